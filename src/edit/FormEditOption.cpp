/*
 * Implements the text property panel's wiring. The constructor styles the widget and attaches a
 * move-only frameless helper, then InitControls fills the font and size lists, sizes the layouts
 * and connects every button and box. Each user control builds one EditActionEvent subclass (font,
 * block, model or operation) and passes it to EmitAction, the file's only emitter of
 * SignalEditAction. ShowEditStatus copies a text block into the controls and stamps lastStatusTime
 * before each programmatic write, so the font, size and spacing handlers, which check
 * IsActionValidate, drop the change signals those writes raise. Buttons, the check box and the
 * colour popup are not guarded, and the popup is created on first use.
 */
#include "edit/FormEditOption.h"

#include "annot/CreateTextColorIcon.h"
#include "annot/FormAnnotColor.h"
#include "core/FitToolButtonToText.h"
#include "core/FramelessHelper.h"
#include "core/OfdUnits.h"
#include "edit/EditActionEvent_Block.h"
#include "edit/EditActionEvent_Font.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditCharInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/Ui_FormEditOption.h"
#include "fonts/AppFontFace.h"
#include "fonts/AppFontFamilyIndex.h"
#include "itemedit/EditHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height in pixels handed to the frameless helper in the constructor.
const int TitleBarHeight = 35;
// Spacing factors far beyond any text, so that a block's value is never clamped on display.
const double MaxSpacingFactor = 1000.0;
// Upper bound of the point sizes DisplayFontSize accepts as they are; together with SizeLimitLow
// it forms the closed range [1, 500].
const double SizeLimitHigh = 500.0;
const double SizeLimitLow = 1.0;
// Size shown for a block with no characters whose font size is outside [SizeLimitLow,
// SizeLimitHigh].
const double EmptyBlockSize = 12.0;

// Preset entries of the editable size combo; the user may still type any other number.
const char *const FontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18",
                                 "20", "22", "26", "28", "36", "48", "56", "72"};

// Selectors name objects of the generated form by object name, so renaming a widget in the form
// drops its styling here.
const char PanelStyleSheet[] = R"(
#widgetTitle { border-bottom: 1px solid #E5E7EB; }
#widgetContent { background: transparent; }
#widgetModel, #widgetFont, #widgetParagraph { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }
#labelTitle { color: #111827; font-size: 14px; font-weight: 600; }
#labelModelTitle, #labelFontProperty, #labelParagraphTitle { color: #4B5563; font-size: 11px; font-weight: 700;
    border: none; padding: 0px; }
#pushButtonClose { color: #6B7280; font-size: 16px; border: none; outline: none; border-radius: 8px; }
#pushButtonClose:hover { background: #EEF2F7; color: #111827; }
#pushButtonClose:pressed { background: #E4E9F1; }
#btnModelParagraph, #btnModelLine, #btnModelSelect { border: 1px solid #D6DCE5; background: #F8FAFC; color: #344054;
    font-size: 11px; font-weight: 500; min-height: 58px; padding: 8px 6px 6px 6px; }
#btnModelParagraph { border-top-left-radius: 8px; border-bottom-left-radius: 8px; border-right: none; }
#btnModelLine { border-radius: 0px; border-left: 1px solid #D6DCE5; border-right: 1px solid #D6DCE5; }
#btnModelSelect { border-top-right-radius: 8px; border-bottom-right-radius: 8px; border-left: none; }
#btnModelParagraph:hover, #btnModelLine:hover, #btnModelSelect:hover { background: #EEF4FF; color: #1A73E8; border-color: #C7D7FE; }
#btnModelParagraph:checked, #btnModelLine:checked, #btnModelSelect:checked { background: #1A73E8; color: white; border-color: #1A73E8; }
QComboBox { border: 1px solid #D6DCE5; border-radius: 8px; padding: 0px 10px; min-height: 34px; background: white;
    color: #111827; font-size: 12px; }
QComboBox:hover { border-color: #1A73E8; }
QComboBox:focus { border: 2px solid #1A73E8; padding: 0px 9px; }
QComboBox::drop-down { width: 24px; border: none; }
QComboBox QAbstractItemView { border: 1px solid #D6DCE5; border-radius: 8px; selection-background-color: #E8F0FE;
    selection-color: #1A73E8; }
QDoubleSpinBox { border: 1px solid #D6DCE5; border-radius: 8px; padding: 0px 8px; min-height: 34px; background: white;
    color: #111827; font-size: 12px; }
QDoubleSpinBox:hover { border-color: #1A73E8; }
QDoubleSpinBox:focus { border: 2px solid #1A73E8; padding: 0px 7px; }
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 18px; border: none; }
#btnFontSizeLarge, #btnFontSizeSmall, #btnFontBold, #btnFontItalic, #btnCharAlignTop, #btnCharAlignCenter,
#btnCharAlignBottom, #btnLineAlignLeft, #btnLineAlignCenter, #btnLineAlignRight, #btnLineAlignJustify,
#btnLineSpacingIcon, #btnLetterSpacingIcon { border: 1px solid transparent; border-radius: 8px; min-width: 32px;
    max-width: 32px; min-height: 32px; max-height: 32px; padding: 0px; }
#btnFontSizeLarge:hover, #btnFontSizeSmall:hover, #btnFontBold:hover, #btnFontItalic:hover, #btnCharAlignTop:hover,
#btnCharAlignCenter:hover, #btnCharAlignBottom:hover, #btnLineAlignLeft:hover, #btnLineAlignCenter:hover,
#btnLineAlignRight:hover, #btnLineAlignJustify:hover, #btnLineSpacingIcon:hover, #btnLetterSpacingIcon:hover {
    background: #EEF2F7; border-color: #D6DCE5; }
#btnFontBold:checked, #btnFontItalic:checked, #btnCharAlignTop:checked, #btnCharAlignCenter:checked,
#btnCharAlignBottom:checked, #btnLineAlignLeft:checked, #btnLineAlignCenter:checked, #btnLineAlignRight:checked {
    background: #E8F0FE; border-color: #A8C7FA; color: #1A73E8; }
#btnFontColor { border: 1.5px solid #D6DCE5; border-right: none; border-top-left-radius: 6px;
    border-bottom-left-radius: 6px; background: white; min-width: 32px; max-width: 32px; min-height: 32px;
    max-height: 32px; padding: 0px; margin: 0px; }
#btnFontColorPulldwon { border: 1.5px solid #D6DCE5; border-top-right-radius: 6px; border-bottom-right-radius: 6px;
    background: #F8F9FA; min-width: 18px; max-width: 18px; min-height: 32px; max-height: 32px; padding: 0px; margin: 0px; }
#btnFontColorPulldwon:hover { background: #E8F0FE; border-color: #1A73E8; }
QCheckBox { font-size: 12px; color: #374151; spacing: 8px; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid #D6DCE5; border-radius: 4px; background: white; }
QCheckBox::indicator:hover { border-color: #1A73E8; background: #F0F6FF; }
QCheckBox::indicator:checked { background: #1A73E8; border-color: #1A73E8; }
)";

// Builds a resource path of the form ":/res/ofdview/<name>.png".
QString OfdViewIconPath(const char *name)
{
    return QStringLiteral(":/res/ofdview/%1.png").arg(QLatin1String(name));
}

// Gives the button its icon and shows only the icon; a button whose icon is missing keeps
// showing its text.
void SetIconOnly(QToolButton *button, const char *name, const QSize &size)
{
    const QString path = OfdViewIconPath(name);
    if (!QFile::exists(path))
        return;
    button->setIcon(QIcon(path));
    button->setIconSize(size);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// A number from trimmed text; ok false when it is none.
double ParseNumber(const QString &text, bool *ok)
{
    return text.trimmed().toDouble(ok);
}

} // namespace

FormEditOption::FormEditOption(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_FormEditOption)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The panel sheet is appended after any sheet the form set, so its rules come later and win on
    // equal specificity.
    setStyleSheet(styleSheet() + QLatin1Char('\n') + QString::fromUtf8(PanelStyleSheet));
    setWindowFlags(Qt::FramelessWindowHint);
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    // Starting the guard clock now means box changes during the first GuardMs milliseconds after
    // construction are dropped as well.
    lastStatusTime = QDateTime::currentDateTime();
    InitControls();
}

FormEditOption::~FormEditOption()
{
    // The QPointer is null if the window already deleted the popup, and deleting null does
    // nothing.
    delete palette.data();
    delete ui;
}

FormAnnotColor *FormEditOption::GetColorPalette() const
{
    return palette.data();
}

void FormEditOption::InitControls()
{
    ui->btnFontSizeLarge->setToolTip(QStringLiteral("增大字号"));
    ui->btnFontSizeSmall->setToolTip(QStringLiteral("减小字号"));
    ui->btnFontColor->setToolTip(QStringLiteral("设置字体颜色"));
    ui->btnFontColorPulldwon->setToolTip(QStringLiteral("选择字体颜色"));
    ui->btnFontBold->setToolTip(QStringLiteral("字体加粗"));
    ui->btnFontItalic->setToolTip(QStringLiteral("字体倾斜"));
    ui->btnCharAlignTop->setToolTip(QStringLiteral("字符 顶端对齐"));
    ui->btnCharAlignCenter->setToolTip(QStringLiteral("字符 居中对齐"));
    ui->btnCharAlignBottom->setToolTip(QStringLiteral("字符 底端对齐"));
    ui->btnLineSpacingIcon->setToolTip(QStringLiteral("行距设置"));
    ui->btnLetterSpacingIcon->setToolTip(QStringLiteral("字符间距设置"));
    ui->btnLineAlignLeft->setToolTip(QStringLiteral("行 左对齐"));
    ui->btnLineAlignCenter->setToolTip(QStringLiteral("行 居中对齐"));
    ui->btnLineAlignRight->setToolTip(QStringLiteral("行 右对齐"));

    // Fills the font list before any signal is connected, so adding items sends no font action.
    FillFontList();
    setMinimumWidth(300);
    ui->widgetTitle->setFixedHeight(42);
    ui->pushButtonClose->setFixedSize(28, 28);
    ui->verticalLayout_2->setContentsMargins(14, 14, 14, 14);
    ui->verticalLayout_2->setSpacing(14);
    for (QVBoxLayout *card : {ui->verticalLayout_3, ui->verticalLayout_4, ui->verticalLayout_5}) {
        card->setContentsMargins(14, 14, 14, 14);
        card->setSpacing(10);
    }
    ui->horizontalLayout_6->setSpacing(8);
    ui->horizontalLayout_4->setSpacing(6);
    ui->comboBoxFont->setMinimumHeight(34);
    ui->comboBoxFontSize->setMinimumSize(78, 34);
    ui->comboBoxFontSize->setMaximumSize(90, 34);
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxLineSpacing, ui->doubleSpinBoxLetterSpacing}) {
        box->setMinimumSize(84, 34);
        box->setMaximumSize(98, 34);
        // The range is wider than any text needs so that a block's value is shown unclamped;
        // OnSpacingText still drops values below 1.
        box->setRange(0.0, MaxSpacingFactor);
    }
    // The paragraph card starts hidden.
    ui->widgetParagraph->hide();

    // Closing only hides the panel; the owner learns of it through SignalClickHide.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, [this] {
        hide();
        emit SignalClickHide(this);
    });
    ConnectModeButtons();
    SetIcons();
    ConnectFontControls();
    ConnectParagraphControls();
}

void FormEditOption::FillFontList()
{
    const AppFontFamilyIndex *index = AppFontFamilyIndex::Instance();
    if (!index)
        return;
    for (const QSharedPointer<AppFontFace> &face : index->GetFaces()) {
        const QString text = face->IsRegularStyle()
                                 ? face->GetFamilyName()
                                 : QStringLiteral("%1 . %2").arg(face->GetFamilyName(), face->GetStyleName());
        ui->comboBoxFont->addItem(text, QString::number(face->GetFaceId()));
    }
}

void FormEditOption::FillSizeList()
{
    for (const char *size : FontSizes)
        ui->comboBoxFontSize->addItem(QLatin1String(size));
}

void FormEditOption::ConnectModeButtons()
{
    // Exclusive: a click checks its button and unchecks the others, and a checked button
    // clicked again stays checked.
    modeGroup = new QButtonGroup(this);
    const QList<QToolButton *> modes = {ui->btnModelParagraph, ui->btnModelLine, ui->btnModelSelect};
    // The loop index is both the mode number sent with the message and the button's id in the
    // group: 0 paragraph, 1 line, 2 select.
    for (int mode = 0; mode < modes.size(); ++mode) {
        QToolButton *button = modes[mode];
        connect(button, &QToolButton::clicked, this, [this, button, mode] {
            EmitEditModel(mode);
            button->setChecked(true);
        });
        modeGroup->addButton(button, mode);
    }
    modeGroup->setExclusive(true);
    // setChecked does not emit clicked, so the initial paragraph mode sends no message.
    ui->btnModelParagraph->setChecked(true);
    const char *const icons[] = {"editParagraph", "editLine", "editSelect"};
    for (int mode = 0; mode < modes.size(); ++mode) {
        FitToolButtonToText(modes[mode]);
        // The icon is set only when the resource exists; the button otherwise shows just its text,
        // fitted by FitToolButtonToText.
        if (QFile::exists(OfdViewIconPath(icons[mode])))
            modes[mode]->setIcon(QIcon(OfdViewIconPath(icons[mode])));
        modes[mode]->setIconSize(QSize(32, 32));
        modes[mode]->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
}

void FormEditOption::SetIcons()
{
    const QList<QPair<QToolButton *, const char *>> icons = {
        {ui->btnFontSizeLarge, "editFontSizeIncrease"}, {ui->btnFontSizeSmall, "editFontSizeDecrease"},
        {ui->btnFontBold, "editBold"},                  {ui->btnFontItalic, "editItalic"},
        {ui->btnCharAlignTop, "editCharAlignTop"},      {ui->btnCharAlignCenter, "editCharAlignCenter"},
        {ui->btnCharAlignBottom, "editCharAlignBottom"}, {ui->btnLineAlignLeft, "editLineAlignLeft"},
        {ui->btnLineAlignCenter, "editLineAlignCenter"}, {ui->btnLineAlignRight, "editLineAlignRight"},
        {ui->btnLineSpacingIcon, "editLineSpacing"},    {ui->btnLetterSpacingIcon, "editLetterSpacing"},
        {ui->btnFontColor, "textColor"},
    };
    for (const auto &entry : icons)
        SetIconOnly(entry.first, entry.second, QSize(24, 24));
    // The justify button gets the fixed size although it has no icon entry above; it is hidden in
    // ConnectParagraphControls.
    for (QToolButton *button : {ui->btnFontSizeLarge, ui->btnFontSizeSmall, ui->btnFontBold, ui->btnFontItalic,
                                ui->btnCharAlignTop, ui->btnCharAlignCenter, ui->btnCharAlignBottom,
                                ui->btnLineAlignLeft, ui->btnLineAlignCenter, ui->btnLineAlignRight,
                                ui->btnLineAlignJustify, ui->btnLineSpacingIcon, ui->btnLetterSpacingIcon})
        button->setFixedSize(32, 32);
    // The pull-down arrow uses a smaller 10 by 10 icon next to the 24 by 24 colour icon.
    SetIconOnly(ui->btnFontColorPulldwon, "editPulldown", QSize(10, 10));
}

void FormEditOption::ConnectFontControls()
{
    connect(ui->btnFontColorPulldwon, &QToolButton::clicked, this, &FormEditOption::ShowColorPalette);
    connect(ui->btnFontSizeLarge, &QToolButton::clicked, this, [this] { StepFontSize(true); });
    connect(ui->btnFontSizeSmall, &QToolButton::clicked, this, [this] { StepFontSize(false); });
    connect(ui->btnFontBold, &QToolButton::clicked, this, [this] {
        auto action = QSharedPointer<EditActionEvent_Font>::create();
        action->SetToggleBold(true);
        EmitAction(action);
    });
    connect(ui->btnFontItalic, &QToolButton::clicked, this, [this] {
        auto action = QSharedPointer<EditActionEvent_Font>::create();
        action->SetToggleItalic(true);
        EmitAction(action);
    });
    // Draws the colour button with the initial colour, black, before any status arrives.
    UpdateColorIcon();
    FillSizeList();
    // Connected only now that both lists are filled, so building them sends nothing.
    connect(ui->comboBoxFont, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FormEditOption::OnFontIndexChanged);
    // Fires on every edit of the size text, typed or set by code, which is why OnFontSizeText
    // checks the guard first.
    connect(ui->comboBoxFontSize, &QComboBox::currentTextChanged, this, &FormEditOption::OnFontSizeText);
}

void FormEditOption::ConnectParagraphControls()
{
    connect(ui->doubleSpinBoxLineSpacing, &QDoubleSpinBox::textChanged, this,
            [this](const QString &text) { OnSpacingText(text, true); });
    connect(ui->doubleSpinBoxLetterSpacing, &QDoubleSpinBox::textChanged, this,
            [this](const QString &text) { OnSpacingText(text, false); });
    const QList<QToolButton *> charAligns = {ui->btnCharAlignTop, ui->btnCharAlignCenter, ui->btnCharAlignBottom};
    for (int align = 0; align < charAligns.size(); ++align) {
        // Index 0 top, 1 centre, 2 bottom; these buttons are not in a button group, so checking
        // one does not uncheck the others.
        connect(charAligns[align], &QToolButton::clicked, this, [this, align] {
            auto action = QSharedPointer<EditActionEvent_Font>::create();
            action->SetCharAlign(align);
            EmitAction(action);
        });
    }
    const QList<QToolButton *> lineAligns = {ui->btnLineAlignLeft, ui->btnLineAlignCenter, ui->btnLineAlignRight};
    // Exclusive group with ids 0 left, 1 centre, 2 right; the justify button is neither grouped
    // nor visible.
    lineAlignGroup = new QButtonGroup(this);
    for (int align = 0; align < lineAligns.size(); ++align) {
        connect(lineAligns[align], &QToolButton::clicked, this, [this, align] {
            auto action = QSharedPointer<EditActionEvent_Font>::create();
            action->SetLineAlign(align);
            EmitAction(action);
        });
        lineAlignGroup->addButton(lineAligns[align], align);
    }
    lineAlignGroup->setExclusive(true);
    ui->btnLineAlignJustify->hide();
    // Wired to clicked, not toggled, so setChecked from ShowEditStatus or SetEmbedded sends no
    // block action.
    connect(ui->checkBoxBlockWidthFixed, &QCheckBox::clicked, this, [this](bool checked) {
        auto action = QSharedPointer<EditActionEvent_Block>::create();
        action->SetWidthFixed(checked);
        EmitAction(action);
    });
}

void FormEditOption::EmitAction(const QSharedPointer<EditActionEvent> &action)
{
    emit SignalEditAction(action);
}

void FormEditOption::EmitEditModel(int mode)
{
    auto action = QSharedPointer<EditActionEvent_Model>::create();
    action->SetModel(mode);
    EmitAction(action);
}

bool FormEditOption::IsActionValidate() const
{
    // Elapsed time must exceed GuardMs strictly: a status at t and a change at t+150 ms gives 150,
    // so the change is dropped; at t+201 ms it is sent.
    return lastStatusTime.msecsTo(QDateTime::currentDateTime()) > GuardMs;
}

void FormEditOption::OnFontIndexChanged(int index)
{
    bool ok = false;
    const int faceId = ui->comboBoxFont->itemData(index).toInt(&ok);
    // The fallback item inserted by SelectFontInCombo carries 0 as data, so selecting it never
    // sends a font.
    if (!ok || faceId == 0 || !IsActionValidate())
        return;
    const AppFontFamilyIndex *fonts = AppFontFamilyIndex::Instance();
    if (!fonts)
        return;
    auto action = QSharedPointer<EditActionEvent_Font>::create();
    action->SetFont(fonts->GetFontByFaceId(faceId));
    EmitAction(action);
}

void FormEditOption::OnFontSizeText(const QString &text)
{
    if (!IsActionValidate())
        return;
    bool ok = false;
    const double size = ParseNumber(text, &ok);
    if (!ok)
        return;
    auto action = QSharedPointer<EditActionEvent_Font>::create();
    action->SetFontSize(size);
    EmitAction(action);
}

void FormEditOption::OnSpacingText(const QString &text, bool line)
{
    bool ok = false;
    // The box shows the locale's decimal point; the value is the same number.
    const QDoubleSpinBox *box = line ? ui->doubleSpinBoxLineSpacing : ui->doubleSpinBoxLetterSpacing;
    double value = ParseNumber(text, &ok);
    if (!ok)
        value = box->locale().toDouble(text.trimmed(), &ok);
    // Values under 1 are dropped even though the box range starts at 0, so "0.5" sends nothing.
    if (!ok || value < 1.0 || !IsActionValidate())
        return;
    auto action = QSharedPointer<EditActionEvent_Font>::create();
    if (line)
        action->SetLineSpacing(value);
    else
        action->SetLetterSpacing(value);
    EmitAction(action);
}

int FormEditOption::SteppedFontSize(double size, bool larger)
{
    return StepToInteger(larger, size);
}

void FormEditOption::StepFontSize(bool larger)
{
    bool ok = false;
    // A size text that is not a number makes both size buttons do nothing.
    const double size = ParseNumber(ui->comboBoxFontSize->currentText(), &ok);
    if (!ok)
        return;
    const int stepped = SteppedFontSize(size, larger);
    // The edit-text change below is the step's own: the guard drops it.
    lastStatusTime = QDateTime::currentDateTime();
    // The int is formatted through the double overload, so 15 becomes "15".
    ui->comboBoxFontSize->setEditText(QString::number(stepped, 'g', 6));
    auto action = QSharedPointer<EditActionEvent_Font>::create();
    action->SetFontSize(stepped);
    EmitAction(action);
}

double FormEditOption::DisplayFontSize(double pointSize, int charCount, double firstCharHeightMm)
{
    // A size inside [1, 500] is shown unchanged, e.g. 10.5 stays 10.5.
    if (pointSize <= SizeLimitHigh && pointSize >= SizeLimitLow)
        return pointSize;
    // pointSizeF is -1 for a font sized in pixels, which lands here; with no characters there is
    // no height to measure.
    if (charCount <= 0)
        return EmptyBlockSize;
    // The first character's height in millimetres is turned into pixels and then into points.
    const double fromHeight = PxToPt(firstCharHeightMm * PixelsPerMm());
    if (fromHeight >= SizeLimitLow && fromHeight <= SizeLimitHigh)
        return fromHeight;
    // If the measured height is also outside the range, the font's own size is shown.
    return pointSize;
}

void FormEditOption::ShowEditStatus(const QSharedPointer<EditViewStatus> &status)
{
    const auto text = status.dynamicCast<EditViewStatus_Text>();
    if (!text || !text->textBlock)
        return;
    const QSharedPointer<EditTextBlock> block = text->textBlock;
    // The clock is restamped before each control write, so the guard window is measured from just
    // before the write that raises the signal.
    lastStatusTime = QDateTime::currentDateTime();
    color = block->GetColor();
    UpdateColorIcon();
    lastStatusTime = QDateTime::currentDateTime();
    const QFont font = block->GetFont();
    // May change the font combo's current index, raising currentIndexChanged, which the guard
    // stamped just above drops.
    SelectFontInCombo(font);
    lastStatusTime = QDateTime::currentDateTime();
    const int count = block->GetCharCount();
    double firstHeight = 0.0;
    if (count > 0) {
        const EditTextBlock::CharList chars = block->GetChars();
        // The null check skips a missing first character, leaving the height 0.
        if (!chars.isEmpty() && chars.first())
            firstHeight = chars.first()->GetHeight();
    }
    // One decimal place, with ".0" removed below: 12.0 becomes "12", 10.5 stays "10.5".
    QString sizeText = QString::number(DisplayFontSize(font.pointSizeF(), count, firstHeight), 'f', 1);
    if (sizeText.endsWith(QLatin1String(".0")))
        sizeText.chop(2);
    ui->comboBoxFontSize->setEditText(sizeText);
    // Covers the two spin box writes below, whose textChanged signals OnSpacingText drops inside
    // the guard window.
    lastStatusTime = QDateTime::currentDateTime();
    ui->checkBoxBlockWidthFixed->setChecked(block->IsWidthFixed());
    ui->doubleSpinBoxLineSpacing->setValue(block->GetLineSpacing());
    ui->doubleSpinBoxLetterSpacing->setValue(block->GetLetterSpacing());
}

void FormEditOption::SelectFontInCombo(const QFont &font)
{
    QComboBox *combo = ui->comboBoxFont;
    // Removes any fallback item left by an earlier status before choosing the current one, so at
    // most one such item exists.
    for (int index = combo->findData(0); index >= 0; index = combo->findData(0))
        combo->removeItem(index);
    const AppFontFamilyIndex *fonts = AppFontFamilyIndex::Instance();
    const int faceId = fonts ? fonts->FindFaceId(font) : 0;
    if (faceId != 0) {
        // If the face id is not in the list, findData returns -1 and the combo shows no selection.
        combo->setCurrentIndex(combo->findData(QString::number(faceId)));
        return;
    }
    // A font not in the index is shown by family name with data 0, which OnFontIndexChanged
    // ignores.
    combo->insertItem(0, font.family(), 0);
    combo->setCurrentIndex(0);
}

void FormEditOption::ShowColorPalette()
{
    if (!palette) {
        // Parented to the top-level window, not to the panel, so it can be positioned within the
        // window; the connections below are made only once.
        palette = new FormAnnotColor(window());
        // A picked colour redraws the button and is sent as an operation action without the guard
        // check.
        connect(palette, &FormAnnotColor::SignalSelectColor, this, [this](FormAnnotColor *, const QColor &picked) {
            color = picked;
            UpdateColorIcon();
            auto action = QSharedPointer<EditActionEvent_Operation>::create();
            action->SetColor(picked);
            EmitAction(action);
        });
        connect(palette, &FormAnnotColor::SignalHide, this, [this](FormAnnotColor *) {
            // When the popup hides, the pull-down button's sheet is replaced by a plain hover
            // rule.
            ui->btnFontColorPulldwon->setStyleSheet(
                QStringLiteral("QToolButton:hover{background-color: rgb(238, 238, 238);}"));
        });
    }
    // Below the pull-down button, kept inside the window (the popup is a window of its own).
    const QWidget *host = window();
    const QToolButton *button = ui->btnFontColorPulldwon;
    const QPoint buttonAt = button->mapToGlobal(QPoint(0, 0));
    const QPoint hostAt = host->mapToGlobal(QPoint(0, 0));
    // Example: button at x 900, width 20, gives 905; window at 0, width 1000, popup width 200,
    // gives 800, so x is 800. Only the right and bottom edges are clamped.
    const int x = qMin(buttonAt.x() + button->width() / 4, hostAt.x() + host->width() - palette->width());
    // The popup overlaps the button's bottom edge by 3 pixels unless the window's bottom edge
    // pushes it up.
    const int y = qMin(buttonAt.y() + button->height() - 3, hostAt.y() + host->height() - palette->height());
    palette->move(x, y);
    palette->setFocus();
    palette->show();
}

void FormEditOption::UpdateColorIcon()
{
    ui->btnFontColor->setIcon(CreateTextColorIcon(color));
}

void FormEditOption::SetEmbedded(bool value)
{
    embedded = value;
    // The dynamic property lets style sheet rules keyed on "embedded" apply after the repolish
    // below.
    setProperty("embedded", value);
    // Only docking changes the widget; SetEmbedded(false) just updates the property and style.
    if (value) {
        // Qt hides a widget whose window flags change, so the owner must show it again after
        // docking.
        setWindowFlags(Qt::Widget);
        setAttribute(Qt::WA_StyledBackground);
        frameless->SetDragMovable(false);
        ui->widgetTitle->hide();
        ui->widgetModel->hide();
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        ui->verticalLayout_2->setSpacing(12);
        // Set without a click, so neither the width-fixed action nor the paragraph mode message is
        // sent.
        ui->checkBoxBlockWidthFixed->setChecked(true);
        ui->btnModelParagraph->setChecked(true);
    }
    // Unpolish and polish force the style to read the sheet again, so rules keyed on the new
    // property value take effect.
    style()->unpolish(this);
    style()->polish(this);
    update();
}
