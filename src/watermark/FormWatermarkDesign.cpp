/*
 * Builds one watermark in a frameless dialog: a text or picture source, its look, rotation,
 * transparency, alignment, tiling, optional scaling to the page and the pages it covers.
 * ConnectAlpha, ConnectHandlers and ConnectTextHandlers wire the controls to handlers that write
 * into textItem, imageItem or member state and then call RefreshPreview. LoadTemplate fills every
 * control from a template, and BuildTemplate reads them back into a new WatermarkTemplate holding
 * one item. OnOk hands that on as resultTemplate and can also store a copy under a new id. Text
 * and picture each keep their own opacity, which is swapped into the shared slider and spin box
 * whenever the source changes.
 */
#include "watermark/FormWatermarkDesign.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdInputDialogs.h"
#include "core/OfdNotifier.h"
#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "print/PageRangeSpec.h"
#include "print/PrintPreviewGraphicsView.h"
#include "view/OfdPageScene.h"
#include "watermark/FormWatermarkTemplate.h"
#include "watermark/Ui_FormWatermarkDesign.h"
#include "watermark/WatermarkLog.h"
#include "watermark/WatermarkTemplateManage.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QtMath>

namespace {

constexpr int TitleBarHeight = 35;
// On a screen lower than SmallDesktopHeight pixels, the dialog is shrunk to SmallDialogHeight.
constexpr int SmallDesktopHeight = 800;
constexpr int SmallDialogHeight = 600;
constexpr float DefaultRotation = -45;
constexpr float DefaultTransparency = 50;
constexpr double DefaultFontPoints = 36;
// A chosen picture larger than this many pixels on either side is shrunk to fit; smaller pictures
// keep their size.
constexpr int MaxPictureSide = 200;
// A scaled text never goes below this size: 0 would mean the automatic size.
constexpr double MinScaledFontMm = 0.5;
const QColor DefaultTextColor(192, 192, 192, 255);

// Angles of the rotation combo box's leading entries, by index.
const QList<float> RotationAngles = {45, -45, 90, 0};
// Tile spacings by tile mode index; BuildTemplate uses the same value for both axes.
const QList<float> TileSpaces = {130, 90, 70};

QString Tr(const char *text)
{
    return FormWatermarkDesign::tr(text);
}

QString DefaultFontFamily()
{
    // When the application font has no family, a fixed family is picked by system language.
    const QString family = QApplication::font().family().trimmed();
    if (!family.isEmpty())
        return family;
    return QLocale::system().language() == QLocale::Chinese ? QStringLiteral("sans-serif") : QStringLiteral("Arial");
}

// The index of the tile table whose spacing lies nearest, the lower index on a tie.
int NearestTileIndex(float space)
{
    int best = 0;
    for (int i = 1; i < TileSpaces.size(); ++i) {
        // The strict comparison keeps the earlier index on a tie. For example, a space of 110 is
        // 20 from both 130 and 90, so index 0 stays.
        if (qAbs(TileSpaces.at(i) - space) < qAbs(TileSpaces.at(best) - space))
            best = i;
    }
    return best;
}

// Folds two transparencies as their opacities multiply.
float CombinedTransparency(float outer, float inner)
{
    // For example, outer 50 and inner 20 leave 0.5 × 0.8 = 0.4 opacity, so 60 is returned.
    const double product = (1.0 - outer / 100.0) * (1.0 - inner / 100.0);
    // A product above 1 yields 0; a product of 0 or below yields 100.
    if (product > 1)
        return 0;
    return product > 0 ? float((1.0 - product) * 100.0) : 100.0f;
}

// The size of a text at a font of one unit, in that unit: widest line by lines.
QSizeF TextSizePerUnit(const WartermarkTextInfo &item)
{
    QFont font(item.FontName);
    // Measured at 100 pixels and then divided by 100, the result is a size per unit of font size.
    font.setPixelSize(100);
    font.setBold(item.IsBold);
    font.setItalic(item.IsItalic);
    const QFontMetricsF metrics(font);
    QString text = item.Text;
    // Both \r\n and a lone \r become \n, so all three line endings split the same way.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    // Height is the number of lines times the line spacing, and width is the widest line.
    return QSizeF(width / 100.0, lines.size() * metrics.lineSpacing() / 100.0);
}

void SetIndexHeld(QComboBox *box, int index)
{
    // Blocked, so putting the index back reaches no connected handler.
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(index);
}

} // namespace

FormWatermarkDesign::FormWatermarkDesign(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FormWatermarkDesign)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    DialogTheme::Apply(this);
    FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    // The icons sit in the static library, whose resources nothing else would pull in.
    static const bool iconsRegistered = [] {
        Q_INIT_RESOURCE(textstyle);
        return true;
    }();
    Q_UNUSED(iconsRegistered)
    const QList<QPair<QToolButton *, const char *>> icons = {
        {ui->toolButtonTextColor, ":/res/ofdview/textColor.png"},
        {ui->toolButtonTextBold, ":/res/ofdview/textBold.png"},
        {ui->toolButtonTextItalic, ":/res/ofdview/textItalic.png"},
    };
    for (const auto &icon : icons) {
        icon.first->setIcon(QIcon(QString::fromLatin1(icon.second)));
        icon.first->setIconSize(QSize(20, 20));
    }
    SetupPreview();
    // Only the slider and tile check are wired before the defaults load. The other handlers
    // connect after LoadTemplate has run.
    ConnectAlpha();
    ui->comboBoxVertAlign->addItems({Tr("顶部"), Tr("居中"), Tr("底部")});
    ui->comboBoxHorAlign->addItems({Tr("左边"), Tr("居中"), Tr("右边")});
    ui->doubleSpinBoxTextSize->setMinimum(0);
    // Value 0 shows as the special text and stands for the automatic size, which ReadTextControls
    // stores as 0.
    ui->doubleSpinBoxTextSize->setSpecialValueText(Tr("自动"));
    // Without keyboard tracking, the value and the preview change only when typing ends, not on
    // each digit.
    ui->doubleSpinBoxTextSize->setKeyboardTracking(false);
    ui->toolButtonTextUnderline->setToolTip(Tr("Underline watermark text is not supported in this version."));

    // The starting design is an empty template with the default rotation and transparency. With no
    // items, LoadTemplate fills in the default text.
    auto defaults = QSharedPointer<WatermarkTemplate>::create();
    defaults->RotationDegree = DefaultRotation;
    defaults->Transparency = DefaultTransparency;
    // Both sources start at the same opacity.
    textOpacity = imageOpacity = int(DefaultTransparency);
    LoadTemplate(defaults);
    ConnectHandlers();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().height() < SmallDesktopHeight)
        resize(width(), SmallDialogHeight);
}

FormWatermarkDesign::~FormWatermarkDesign()
{
    // The view drops its scene before previewPage is deleted.
    if (previewView)
        previewView->SetPreviewScene(nullptr);
    delete previewPage;
    delete ui;
}

void FormWatermarkDesign::SetPageInfo(int count, int current)
{
    // Used by SelectedPageIndexes and by the custom range prompt. Set these before a page range is
    // chosen.
    pageCount = count;
    currentPageIndex = current;
}

void FormWatermarkDesign::ConnectAlpha()
{
    // The slider and spin box mirror each other, and the blocker stops the mirrored control from
    // firing back. The value goes to the opacity of the current source.
    connect(ui->sliderAlpha, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(ui->spinBoxAlpha);
        ui->spinBoxAlpha->setValue(value);
        (sourceIsText ? textOpacity : imageOpacity) = value;
        RefreshPreview();
    });
    connect(ui->checkBoxTile, &QCheckBox::stateChanged, this, [this](int state) {
        // A tile mode can be chosen only while tiling is on.
        ui->comboBoxTileMode->setEnabled(state == Qt::Checked);
        RefreshPreview();
    });
}

void FormWatermarkDesign::ConnectHandlers()
{
    connect(ui->spinBoxAlpha, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        const QSignalBlocker blocker(ui->sliderAlpha);
        ui->sliderAlpha->setValue(value);
        (sourceIsText ? textOpacity : imageOpacity) = value;
        RefreshPreview();
    });
    connect(ui->comboBoxTileMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        // A mode change alters nothing shown while tiling is off.
        if (ui->checkBoxTile->isChecked())
            RefreshPreview();
    });
    // Chosen by the user (also again): the custom choices ask for their value.
    connect(ui->comboBoxRotation, QOverload<int>::of(&QComboBox::activated), this,
            &FormWatermarkDesign::OnRotationActivated);
    connect(ui->comboBoxApplyTo, QOverload<int>::of(&QComboBox::activated), this,
            &FormWatermarkDesign::OnApplyToActivated);
    // These also fire when a later LoadTemplate sets the alignment indexes, so a loaded template
    // refreshes the preview.
    for (QComboBox *box : {ui->comboBoxVertAlign, ui->comboBoxHorAlign})
        connect(box, &QComboBox::currentTextChanged, this, [this] { RefreshPreview(); });
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxVertOffset, ui->doubleSpinBoxHorOffset})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { RefreshPreview(); });
    connect(ui->spinBoxScale, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { RefreshPreview(); });
    // Toggling the page scale enables or disables the text size and the scale percent.
    connect(ui->checkBoxScale, &QCheckBox::stateChanged, this, [this] {
        UpdateSourceControls();
        RefreshPreview();
    });
    // Only the button switched on reacts, so one source switch leads to one call.
    connect(ui->radioButtonSourceText, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnSourceToggled(true);
    });
    connect(ui->radioButtonSourceImage, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnSourceToggled(false);
    });
    ConnectTextHandlers();
    connect(ui->pushButtonBrowseImage, &QPushButton::clicked, this, &FormWatermarkDesign::ChooseImage);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &FormWatermarkDesign::OnOk);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &FormWatermarkDesign::OnCancel);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &FormWatermarkDesign::OnCancel);
    connect(ui->pushButtonLoadTemplate, &QPushButton::clicked, this, &FormWatermarkDesign::LoadStoredTemplate);
}

void FormWatermarkDesign::ConnectTextHandlers()
{
    // Each text handler first checks updatingControls, so the writes ShowTextItem makes aren't
    // read back into textItem halfway through.
    const auto readAndRefresh = [this] {
        if (updatingControls)
            return;
        ReadTextControls();
        RefreshPreview();
    };
    connect(ui->lineEditText, &QLineEdit::textChanged, this, readAndRefresh);
    connect(ui->doubleSpinBoxTextSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, readAndRefresh);
    connect(ui->fontComboBoxText, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (updatingControls)
            return;
        textItem->FontName = font.family();
        RefreshPreview();
    });
    connect(ui->toolButtonTextBold, &QToolButton::clicked, this, [this] {
        if (updatingControls)
            return;
        // Bold and italic toggle the item itself, then redraw the buttons from it through
        // ShowTextItem.
        textItem->IsBold = !textItem->IsBold;
        ShowTextItem();
        RefreshPreview();
    });
    connect(ui->toolButtonTextItalic, &QToolButton::clicked, this, [this] {
        if (updatingControls)
            return;
        textItem->IsItalic = !textItem->IsItalic;
        ShowTextItem();
        RefreshPreview();
    });
    // Underline only refreshes the preview; nothing stores it.
    connect(ui->toolButtonTextUnderline, &QToolButton::clicked, this, [this] {
        if (!updatingControls)
            RefreshPreview();
    });
    connect(ui->toolButtonTextColor, &QToolButton::clicked, this, &FormWatermarkDesign::ChooseTextColor);
}

void FormWatermarkDesign::SetAlphaControls(int value)
{
    // Both controls are blocked, so setting one neither sets the other back nor stores the value
    // into an opacity.
    const QSignalBlocker spinBlocker(ui->spinBoxAlpha);
    const QSignalBlocker sliderBlocker(ui->sliderAlpha);
    ui->spinBoxAlpha->setValue(value);
    ui->sliderAlpha->setValue(value);
}

// The opacity shown belongs to the source it was set for.
void FormWatermarkDesign::OnSourceToggled(bool text)
{
    // Before the switch, the value on screen is saved into the source being left; choosing the
    // same source again saves nothing.
    if (sourceIsText != text)
        (sourceIsText ? textOpacity : imageOpacity) = ui->spinBoxAlpha->value();
    sourceIsText = text;
    SetAlphaControls(text ? textOpacity : imageOpacity);
    UpdateSourceControls();
    RefreshPreview();
}

void FormWatermarkDesign::OnRotationActivated(int index)
{
    // The custom entry asks for an angle, starting from the last custom angle or from the angle
    // chosen before.
    if (index == Rotation_Custom) {
        bool ok = false;
        const double start = lastRotationIndex == Rotation_Custom ? customRotation : RotationAngles.value(lastRotationIndex);
        const double angle =
            AskNumberInput(this, Tr("自定义旋转"), Tr("旋转角度（度，顺时针为正）:"), start, -360, 360, 1, &ok);
        // On cancel, the combo box goes back to the previous choice without firing handlers.
        if (!ok) {
            SetIndexHeld(ui->comboBoxRotation, lastRotationIndex);
            return;
        }
        customRotation = float(angle);
    }
    lastRotationIndex = index;
    RefreshPreview();
}

void FormWatermarkDesign::OnApplyToActivated(int index)
{
    if (index == Pages_Custom) {
        bool ok = false;
        const QString text =
            AskTextInput(this, Tr("自定义页面范围"), Tr("页码范围（如 1,3,5-8）:"), customRangeText, &ok);
        // A cancelled prompt gives an empty list without parsing.
        const QList<int> numbers = ok ? ParsePageRange(text, pageCount) : QList<int>();
        // An empty list covers both a cancelled prompt and a range with no valid page. Only the
        // second gets a warning, and either way the previous choice comes back.
        if (numbers.isEmpty()) {
            if (ok) {
                qCWarning(lcWatermark) << "[FormWatermarkDesign::OnApplyToActivated] no page in range" << text;
                OfdNotifier::Instance()->Warning(this, Tr("提示"), Tr("页码范围无效，请重新输入。"));
            }
            SetIndexHeld(ui->comboBoxApplyTo, lastApplyToIndex);
            return;
        }
        customRangeText = text;
        customPages.clear();
        // Stored one lower than typed: "1,3" becomes indexes 0 and 2.
        for (int number : numbers)
            customPages.append(number - 1);
    }
    lastApplyToIndex = index;
    RefreshPreview();
}

QString FormWatermarkDesign::EnsureWatermarkId()
{
    // Made once and then kept, so every template BuildTemplate makes carries the same id.
    if (watermarkId.isEmpty())
        watermarkId = NewWatermarkId();
    return watermarkId;
}

float FormWatermarkDesign::RotationOfChoice() const
{
    const int index = ui->comboBoxRotation->currentIndex();
    if (index == Rotation_Custom)
        return customRotation;
    // An index that is neither in the table nor the custom entry, such as -1 on an empty box,
    // falls back to DefaultRotation.
    return index >= 0 && index < RotationAngles.size() ? RotationAngles.at(index) : DefaultRotation;
}

QSharedPointer<WatermarkTemplate> FormWatermarkDesign::BuildTemplate(bool copyItems)
{
    // Reads the text controls first, so textItem holds what is typed.
    ReadTextControls();
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = EnsureWatermarkId();
    watermark->AlginVert = ui->comboBoxVertAlign->currentIndex();
    watermark->AlginHor = ui->comboBoxHorAlign->currentIndex();
    watermark->RotationDegree = RotationOfChoice();
    watermark->Transparency = ui->spinBoxAlpha->value();
    watermark->IsTile = ui->checkBoxTile->isChecked();
    if (watermark->IsTile) {
        const int mode = ui->comboBoxTileMode->currentIndex();
        watermark->TileMode = mode;
        // A mode outside the table takes the first spacing; with tiling off, the mode is -1 and
        // the spacing 0.
        watermark->TileHorSpace = watermark->TileVertSpace = TileSpaces.value(mode, TileSpaces.first());
    } else {
        watermark->TileMode = -1;
        watermark->TileHorSpace = watermark->TileVertSpace = 0;
    }
    watermark->VertAlignOffset = float(ui->doubleSpinBoxVertOffset->value());
    watermark->HorAlignOffset = float(ui->doubleSpinBoxHorOffset->value());
    watermark->PageRange = SelectedPageIndexes();
    // Scaled against the template's rotation plus the item's own, since both turn the box that
    // must fit the page.
    const QSharedPointer<WartermarkItem> item = SourceItem(copyItems, watermark->RotationDegree);
    if (item)
        watermark->AddItem(item);
    return watermark;
}

// The dialog's item, or a copy when asked for or when the page scale resizes it, so that
// the item the controls show keeps its own size.
QSharedPointer<WartermarkItem> FormWatermarkDesign::SourceItem(bool copyItems, float rotation) const
{
    // An empty size makes ScaleToPage return 0, which callers read as no scaling.
    const QSizeF page = ui->checkBoxScale->isChecked() ? ScalePageSizeMm() : QSizeF();
    const int percent = ui->spinBoxScale->value();
    if (sourceIsText) {
        if (!textItem || textItem->Text.trimmed().isEmpty())
            return nullptr;
        const QSizeF unit = TextSizePerUnit(*textItem);
        // Scaling a per-unit size gives the font size directly. A text 3 × 1.2 units at 0° on a
        // 210 × 297 mm page at 50 % gives 0.5 × min(70, 247.5) = 35 mm.
        const double size = ScaleToPage(unit.width(), unit.height(), rotation + textItem->RotationDegree,
                                        page.width(), page.height(), percent);
        // With no copy asked for and no scaling, the dialog's own item is returned and shared.
        if (!copyItems && size <= 0)
            return textItem;
        auto copy = QSharedPointer<WartermarkTextInfo>::create(*textItem);
        if (size > 0)
            copy->FontSize = float(qMax(size, MinScaledFontMm));
        return copy;
    }
    if (!imageItem || imageItem->ImageData.isEmpty())
        return nullptr;
    // The page is converted to pixels to match the picture's pixel sizes. The result is a factor
    // applied to both sides.
    const double factor = ScaleToPage(imageItem->WidthPixel, imageItem->HeightPixel,
                                      rotation + imageItem->RotationDegree, page.width() * PixelsPerMm(),
                                      page.height() * PixelsPerMm(), percent);
    if (!copyItems && factor <= 0)
        return imageItem;
    auto copy = QSharedPointer<WartermarkImageInfo>::create(*imageItem);
    if (factor > 0) {
        copy->WidthPixel = float(copy->WidthPixel * factor);
        copy->HeightPixel = float(copy->HeightPixel * factor);
    }
    return copy;
}

double FormWatermarkDesign::ScaleToPage(double itemWidth, double itemHeight, double degrees, double pageWidth,
                                        double pageHeight, int percent)
{
    // Any size or percent of 0 or less gives 0, which callers read as no scaling.
    if (itemWidth <= 0 || itemHeight <= 0 || pageWidth <= 0 || pageHeight <= 0 || percent <= 0)
        return 0;
    const double radians = qDegreesToRadians(degrees);
    const double cosine = qAbs(qCos(radians));
    const double sine = qAbs(qSin(radians));
    // The rotated bounding box is w·|cos|+h·|sin| wide and w·|sin|+h·|cos| high. For example, 100
    // × 50 at 90° gives 50 × 100, and on a 200 × 300 page at 100 % the factor is min(4, 3) = 3.
    const double boxWidth = itemWidth * cosine + itemHeight * sine;
    const double boxHeight = itemWidth * sine + itemHeight * cosine;
    return percent / 100.0 * qMin(pageWidth / boxWidth, pageHeight / boxHeight);
}

// The current page, or the first page that has a copy.
QSizeF FormWatermarkDesign::ScalePageSizeMm() const
{
    return scalePageMm;
}

QList<int> FormWatermarkDesign::SelectedPageIndexes() const
{
    QList<int> pages;
    // Indexes start at 0, so odd pages 1, 3, 5 are indexes 0, 2, 4. Any choice other than current,
    // custom, odd or even gives every page.
    switch (ui->comboBoxApplyTo->currentIndex()) {
    case Pages_Current:
        pages.append(currentPageIndex);
        return pages;
    case Pages_Custom:
        return customPages;
    case Pages_Odd:
    case Pages_Even:
        for (int page = ui->comboBoxApplyTo->currentIndex() == Pages_Odd ? 0 : 1; page < pageCount; page += 2)
            pages.append(page);
        return pages;
    default:
        for (int page = 0; page < pageCount; ++page)
            pages.append(page);
        return pages;
    }
}

void FormWatermarkDesign::ReadTextControls()
{
    if (!textItem)
        return;
    textItem->Text = ui->lineEditText->text();
    textItem->FontName = ui->fontComboBoxText->currentFont().family();
    const double points = ui->doubleSpinBoxTextSize->value();
    // 0 or less is the automatic size, stored as 0; other sizes go from points to millimetres.
    textItem->FontSize = points <= 0 ? 0.0f : float(PtToMm(points));
}

void FormWatermarkDesign::ShowTextItem()
{
    if (!textItem)
        return;
    // Raised around the writes, so the text handlers ignore the signals those writes cause.
    updatingControls = true;
    ui->lineEditText->setText(textItem->Text);
    QFont font;
    font.setFamily(textItem->FontName);
    ui->fontComboBoxText->setCurrentFont(font);
    ui->doubleSpinBoxTextSize->setValue(MmToPtRounded(1, textItem->FontSize));
    ui->toolButtonTextBold->setChecked(textItem->IsBold);
    ui->toolButtonTextItalic->setChecked(textItem->IsItalic);
    ui->toolButtonTextUnderline->setChecked(false);
    // The colour is shown as the button's thick bottom border.
    ui->toolButtonTextColor->setStyleSheet(
        QStringLiteral("QToolButton#toolButtonTextColor {border: 1px solid #d9d9d9;border-bottom: 3px solid %1;"
                       "background: #ffffff;border-radius: 3px;}")
            .arg(textItem->Color.name()));
    updatingControls = false;
}

void FormWatermarkDesign::ShowImageItem()
{
    if (!imageItem)
        return;
    updatingControls = true;
    ui->lineEditImageFile->setText(imageItem->ImageFileName);
    updatingControls = false;
}

// The text size gives way to the page scale while that is on.
void FormWatermarkDesign::UpdateSourceControls()
{
    ui->radioButtonSourceText->setChecked(sourceIsText);
    ui->radioButtonSourceImage->setChecked(!sourceIsText);
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->lineEditText, ui->fontComboBoxText,
                                                            ui->toolButtonTextColor, ui->toolButtonTextBold,
                                                            ui->toolButtonTextItalic})
        widget->setEnabled(sourceIsText);
    ui->doubleSpinBoxTextSize->setEnabled(sourceIsText && !ui->checkBoxScale->isChecked());
    ui->spinBoxScale->setEnabled(ui->checkBoxScale->isChecked());
    ui->toolButtonTextUnderline->setEnabled(false);
    ui->lineEditImageFile->setEnabled(!sourceIsText);
    ui->pushButtonBrowseImage->setEnabled(!sourceIsText);
}

void FormWatermarkDesign::ResetTextItem(bool defaultText)
{
    // Resets the item in place; it gets the default text only when defaultText is set.
    textItem->Text = defaultText ? Tr("水印") : QString();
    textItem->Color = DefaultTextColor;
    textItem->IsBold = false;
    textItem->IsItalic = false;
    textItem->FontName = DefaultFontFamily();
    textItem->FontSize = float(PtToMm(DefaultFontPoints));
    // The item's own rotation and transparency are zero, leaving those to the template's values.
    textItem->PosX = textItem->PosY = 0;
    textItem->RotationDegree = 0;
    textItem->Transparency = 0;
}

void FormWatermarkDesign::LoadTemplate(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark)
        return;
    // loadingTemplate stays true for the whole call and is restored on every return path.
    const QScopedValueRollback<bool> loading(loadingTemplate, true);
    // Created on the first load only; later loads replace or reset them.
    if (!textItem)
        textItem = QSharedPointer<WartermarkTextInfo>::create();
    if (!imageItem)
        imageItem = QSharedPointer<WartermarkImageInfo>::create();
    ui->checkBoxTile->setChecked(watermark->IsTile);
    ui->comboBoxTileMode->setEnabled(watermark->IsTile);
    int tileIndex = 0;
    if (watermark->IsTile) {
        // A stored mode in range is used as is; otherwise the nearest spacing picks it. Spacings
        // 100 and 80 use 100, nearest to 90, so index 1.
        tileIndex = watermark->TileMode >= 0 && watermark->TileMode < TileSpaces.size()
                        ? watermark->TileMode
                        : NearestTileIndex(qMax(watermark->TileHorSpace, watermark->TileVertSpace));
    }
    // Set with signals blocked, so the mode handler doesn't fire.
    SetIndexHeld(ui->comboBoxTileMode, tileIndex);
    // Unknown alignments act as the start of the axis, as the page item lays them out.
    ui->comboBoxVertAlign->setCurrentIndex(watermark->VertAlign());
    ui->doubleSpinBoxVertOffset->setValue(watermark->VertAlignOffset);
    ui->comboBoxHorAlign->setCurrentIndex(watermark->HorAlign());
    ui->doubleSpinBoxHorOffset->setValue(watermark->HorAlignOffset);

    QSharedPointer<WartermarkTextInfo> foundText;
    QSharedPointer<WartermarkImageInfo> foundImage;
    // The first text item in the list is the one kept.
    for (const QSharedPointer<WartermarkItem> &item : qAsConst(watermark->ListItem)) {
        if (!foundText)
            foundText = item.dynamicCast<WartermarkTextInfo>();
    }
    for (const QSharedPointer<WartermarkItem> &item : qAsConst(watermark->ListItem)) {
        if (const auto image = item.dynamicCast<WartermarkImageInfo>()) {
            foundImage = image;
            if (!foundText)
                break;
        }
    }
    // With no text item, an empty template gets the default text, while a template holding only
    // other items gets an empty text.
    const bool empty = watermark->ListItem.isEmpty();
    if (foundText)
        textItem = foundText;
    else
        ResetTextItem(empty);
    imageItem = foundImage ? foundImage : QSharedPointer<WartermarkImageInfo>::create();
    // Text is the source unless the template has a picture and no text.
    sourceIsText = foundText || !foundImage;
    // A stored design keeps its own sizes.
    if (!empty)
        ui->checkBoxScale->setChecked(false);

    // With exactly one item, its rotation and transparency are folded into the template's and
    // zeroed on the item. The single rotation and opacity controls then show the whole effect:
    // template 30° plus item 15° becomes 45°, found in the angle table.
    if (watermark->ListItem.size() == 1) {
        WartermarkItem *only = foundText ? static_cast<WartermarkItem *>(foundText.data()) : foundImage.data();
        if (only) {
            watermark->RotationDegree += only->RotationDegree;
            watermark->Transparency = CombinedTransparency(watermark->Transparency, only->Transparency);
            only->RotationDegree = 0;
            only->Transparency = 0;
        }
    }
    (sourceIsText ? textOpacity : imageOpacity) = qFloor(watermark->Transparency + 0.5f);

    // An angle not in the table selects the custom entry and keeps the angle as the custom value.
    const int rotationIndex = RotationAngles.indexOf(watermark->RotationDegree);
    lastRotationIndex = rotationIndex >= 0 ? rotationIndex : int(Rotation_Custom);
    if (lastRotationIndex == Rotation_Custom)
        customRotation = watermark->RotationDegree;
    SetIndexHeld(ui->comboBoxRotation, lastRotationIndex);
    // Only the current source's opacity was taken from the template; the other keeps its earlier
    // value.
    SetAlphaControls(sourceIsText ? textOpacity : imageOpacity);
    ShowTextItem();
    ShowImageItem();
    UpdateSourceControls();
}

void FormWatermarkDesign::ChooseTextColor()
{
    QColorDialog dialog(this);
    dialog.setCurrentColor(textItem->Color);
    // The colour is stored only when the modal dialog is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    textItem->Color = dialog.selectedColor();
    ShowTextItem();
    RefreshPreview();
}

void FormWatermarkDesign::ChooseImage()
{
    const QString path = ChooseOpenFile(nullptr, ChooseImageCaption(), QString(), Tr("图片 (*.png *.bmp *.jpg)"));
    // A file that doesn't load as a picture is ignored, and the previous picture stays.
    if (path.isEmpty() || QPixmap(path).isNull())
        return;
    auto item = QSharedPointer<WartermarkImageInfo>::create();
    item->ImageData = ReadFileBytes(path);
    item->ImageFileName = path;
    const QImage image = item->GetImage();
    const float w = image.width();
    const float h = image.height();
    // Larger pictures are shrunk until the longer side is MaxPictureSide, keeping proportions: 800
    // × 400 becomes 200 × 100.
    if (w <= MaxPictureSide && h <= MaxPictureSide) {
        item->WidthPixel = w;
        item->HeightPixel = h;
    } else if (w > h) {
        item->WidthPixel = MaxPictureSide;
        item->HeightPixel = h * MaxPictureSide / w;
    } else {
        item->HeightPixel = MaxPictureSide;
        item->WidthPixel = w * MaxPictureSide / h;
    }
    imageItem = item;
    ShowImageItem();
    // Checking the radio button runs OnSourceToggled, which refreshes the preview itself.
    if (sourceIsText)
        ui->radioButtonSourceImage->setChecked(true);
    else
        RefreshPreview();
}

void FormWatermarkDesign::OnOk()
{
    const QSharedPointer<WatermarkTemplate> watermark = BuildTemplate(true);
    // Without an item (blank text, or a picture with no data), OK ends the dialog as Cancel does.
    if (watermark->ListItem.isEmpty()) {
        resultTemplate.reset();
        ClearPreviewWatermark();
        reject();
        return;
    }
    if (ui->checkBoxSaveAsCustom->isChecked()) {
        // Built a second time, so the stored template is its own object; it also gets a fresh id.
        const QSharedPointer<WatermarkTemplate> stored = BuildTemplate(true);
        stored->WatermarkId = NewWatermarkId();
        WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
        if (!store->Add(stored) || !store->SaveAll()) {
            qCWarning(lcWatermark) << "[FormWatermarkDesign::OnOk] the template was not stored in" << store->Folder();
            // A failed store only warns, and the watermark is still returned.
            OfdNotifier::Instance()->Warning(this, Tr("提示"), Tr("自定义水印保存失败，水印仍会添加到文档。"));
        }
    }
    resultTemplate = watermark;
    accept();
}

void FormWatermarkDesign::OnCancel()
{
    resultTemplate.reset();
    ClearPreviewWatermark();
    reject();
}

void FormWatermarkDesign::LoadStoredTemplate()
{
    FormWatermarkTemplate chooser(this);
    chooser.BuildViews();
    chooser.exec();
    const QSharedPointer<WatermarkTemplate> chosen = chooser.GetSelectedTemplate();
    const QSharedPointer<WatermarkTemplate> copy = chosen ? chosen->Clone() : nullptr;
    // A chooser closed without a selection changes nothing.
    if (!copy)
        return;
    // The loaded template takes this dialog's id, and any earlier result is dropped.
    copy->WatermarkId = EnsureWatermarkId();
    ClearPreviewWatermark();
    LoadTemplate(copy);
    resultTemplate.reset();
    RefreshPreview();
}
