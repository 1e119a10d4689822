/*
 * Panel for the selected image of an edited page: opacity and rotation sliders, extraction to a
 * file, replacement from a file, and horizontal and vertical flips. ShowEditStatus keeps the
 * status sent up from the page and fills the sliders without sending values back. Each action then
 * asks SelectedImageManage again and does nothing when no image is selected. The panel is a
 * frameless window that stays on top and moves by its title strip, or, after SetEmbedded(true), a
 * plain child widget without a title.
 */
#include "edit/FormEditImage.h"

#include "core/FileReplace.h"
#include "core/FitToolButtonToText.h"
#include "core/FramelessHelper.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "edit/EditActionEvent.h"
#include "edit/EditImageManage.h"
#include "edit/EditInsertImage.h"
#include "edit/EditLog.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/Ui_FormEditImage.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

// Height of the top strip that drags the floating window.
const int TitleBarHeight = 35;
// IsActionValidate accepts an action only after more than this many milliseconds since the last
// status was shown.
const qint64 GuardMs = 200;

// Style sheet applied only in embedded mode.
const char EmbeddedContentStyle[] = "#widgetContent { background-color: rgb(255,255,255); border:0; }\n"
                                    "#widgetOperation QToolButton { min-height: 58px; padding: 6px 4px; }\n"
                                    "#checkBoxImageRate { color: #666666; padding-top: 4px; }";

// Shared by both dialogs; on extraction the chosen suffix picks the output format.
QString ImageFilter()
{
    return FormEditImage::tr("图片 (*.png *.bmp *.jpg)");
}

} // namespace

FormEditImage::FormEditImage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_FormEditImage)
{
    // The generated widgets must exist before anything below touches them.
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    // The helper is kept so that embedding can switch dragging off later.
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    ui->checkBoxImageRate->setChecked(true);
    connect(ui->horizontalSliderAlpha, &QSlider::valueChanged, this, &FormEditImage::OnAlphaChanged);
    connect(ui->horizontalSliderRotation, &QSlider::valueChanged, this, &FormEditImage::OnRotationChanged);
    InitButtons();
    // Close only hides the panel and tells the owner which panel was hidden.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, [this] {
        hide();
        emit SignalClickHide(this);
    });
}

FormEditImage::~FormEditImage()
{
    delete ui;
}

void FormEditImage::InitButtons()
{
    const QList<QPair<QToolButton *, const char *>> buttons = {
        {ui->btnExtractImage, "editImageExtract"},
        {ui->btnReplacImage, "editImageReplace"},
        {ui->btnHorFlip, "editImageHorFlip"},
        {ui->btnVertFlip, "editImageVertFlip"},
    };
    for (const auto &entry : buttons) {
        FitToolButtonToText(entry.first);
        // Each icon is looked up in the Qt resources under its button's name.
        const QString icon = QStringLiteral(":/res/ofdview/%1.png").arg(QLatin1String(entry.second));
        // Without its picture the button keeps the whole row for its text.
        if (!QFile::exists(icon)) {
            entry.first->setToolButtonStyle(Qt::ToolButtonTextOnly);
            continue;
        }
        entry.first->setIcon(QIcon(icon));
        entry.first->setIconSize(QSize(32, 32));
        entry.first->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    connect(ui->btnExtractImage, &QToolButton::clicked, this, &FormEditImage::ExtractImage);
    connect(ui->btnReplacImage, &QToolButton::clicked, this, &FormEditImage::ReplaceImage);
    connect(ui->btnHorFlip, &QToolButton::clicked, this, [this] {
        // A flip acts only when an image is selected at click time.
        if (const QSharedPointer<EditImageManage> manage = SelectedImageManage())
            manage->FlipHorizontal();
    });
    connect(ui->btnVertFlip, &QToolButton::clicked, this, [this] {
        if (const QSharedPointer<EditImageManage> manage = SelectedImageManage())
            manage->FlipVertical();
    });
}

// Passing false only stores the flag; flags, title and style set by an earlier true stay as they
// are.
void FormEditImage::SetEmbedded(bool value)
{
    embedded = value;
    if (!value)
        return;
    // Qt hides a widget whose window flags change, so the panel has to be shown again once it is
    // placed.
    setWindowFlags(Qt::Widget);
    frameless->SetDragMovable(false);
    ui->widgetTitle->hide();
    ui->widgetContent->setStyleSheet(QLatin1String(EmbeddedContentStyle));
    for (QToolButton *button : {ui->btnExtractImage, ui->btnReplacImage, ui->btnHorFlip, ui->btnVertFlip})
        button->setIconSize(QSize(28, 28));
}

// Null when there is no status, no manager, or no selected image in the manager.
QSharedPointer<EditImageManage> FormEditImage::SelectedImageManage() const
{
    if (!currentStatus || !currentStatus->imageManage || !currentStatus->imageManage->HasSelection())
        return {};
    return currentStatus->imageManage;
}

// A status without a selected image drops the stored one and leaves the sliders showing their old
// values.
void FormEditImage::ShowEditStatus(const QSharedPointer<EditViewStatus_Image> &status)
{
    const QSharedPointer<EditImageManage> manage = status ? status->imageManage : QSharedPointer<EditImageManage>();
    if (!manage || !manage->HasSelection()) {
        currentStatus.reset();
        return;
    }
    // Timestamp that IsActionValidate measures from.
    lastStatusTime = QDateTime::currentDateTime();
    currentStatus = status;
    // For example an alpha of 0.456 shows as 46.
    const int percent = AlphaToPercent(manage->GetAlpha());
    {
        // Showing the values must not send them back to the image.
        const QSignalBlocker blocker(ui->horizontalSliderAlpha);
        ui->horizontalSliderAlpha->setValue(percent);
    }
    ui->labelAlpha->setText(QStringLiteral("%1%").arg(percent));
    const double rotation = manage->GetRotation();
    {
        const QSignalBlocker blocker(ui->horizontalSliderRotation);
        // The slider truncates the rotation while the label keeps the shortest exact form: 12.5
        // sets the slider to 12 and the label to 12.5度.
        ui->horizontalSliderRotation->setValue(int(rotation));
    }
    ui->labelRotationDegree->setText(
        QStringLiteral("%1度").arg(QString::number(rotation, 'g', QLocale::FloatingPointShortest)));
}

bool FormEditImage::IsActionValidate() const
{
    // Before any status has been shown the span is 0, so no action is accepted.
    const qint64 span = lastStatusTime.isNull() ? 0 : lastStatusTime.msecsTo(QDateTime::currentDateTime());
    qCDebug(lcEdit) << "FormEditImage::IsActionValidate span:" << span;
    return span > GuardMs;
}

// The label follows the slider even when no image is selected.
void FormEditImage::OnAlphaChanged(int value)
{
    ui->labelAlpha->setText(QStringLiteral("%1%").arg(value));
    if (const QSharedPointer<EditImageManage> manage = SelectedImageManage())
        manage->SetAlpha(PercentToAlpha(value));
}

void FormEditImage::OnRotationChanged(int value)
{
    ui->labelRotationDegree->setText(QStringLiteral("%1度").arg(value));
    if (const QSharedPointer<EditImageManage> manage = SelectedImageManage())
        manage->SetRotation(double(value));
}

bool FormEditImage::ExtractImage()
{
    if (!SelectedImageManage())
        return false;
    const QString path = ChooseSaveFile(this, tr("保存图片"), QString(), ImageFilter());
    // The dialog ran an event loop: the selection may have changed or gone meanwhile.
    const QSharedPointer<EditImageManage> manage = SelectedImageManage();
    if (path.isEmpty() || !manage)
        return false;
    // The image comes as PNG; no data means nothing to save.
    const QByteArray png = manage->GetPngData();
    if (png.isEmpty())
        return false;
    const QByteArray bytes = EncodeForSuffix(png, path);
    QString error;
    // An empty encoding or a failed write both end in a warning that shows the error text when
    // there is one, otherwise the path.
    if (bytes.isEmpty() || !WriteFileThroughTemp(path, bytes, &error, MissingFolder::Refuse)) {
        qCWarning(lcEdit) << "[FormEditImage::ExtractImage] not written:" << path << error;
        OfdNotifier::Instance()->Warning(this, tr("提取图片"),
                                         tr("图片保存失败：%1").arg(error.isEmpty() ? path : error));
        return false;
    }
    return true;
}

bool FormEditImage::ReplaceImage()
{
    if (!SelectedImageManage())
        return false;
    const QString path = ChooseOpenFile(this, tr("打开图片"), QString(), ImageFilter());
    if (path.isEmpty())
        return false;
    // The file is decoded only to check it: a file that cannot be read as an image leaves the
    // current image untouched, and the raw bytes are what gets stored.
    const QByteArray bytes = ReadFileBytes(path);
    QString error;
    if (EditInsertImage::Decode(bytes, &error).isNull()) {
        OfdNotifier::Instance()->Warning(this, tr("替换图片"), error);
        return false;
    }
    // The open dialog also ran an event loop, so the selection is fetched again.
    const QSharedPointer<EditImageManage> manage = SelectedImageManage();
    if (!manage)
        return false;
    manage->ReplaceImage(bytes);
    return true;
}

// jpg or jpeg gives JPEG and bmp gives BMP; any other suffix, or none, keeps the PNG bytes.
// Returns empty when the PNG does not load or the writer fails.
QByteArray FormEditImage::EncodeForSuffix(const QByteArray &png, const QString &path)
{
    QImage image;
    if (!image.loadFromData(png))
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray format = "PNG";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "JPEG";
    else if (suffix == QLatin1String("bmp"))
        format = "BMP";
    // PNG needs no re-encoding; the original bytes are returned.
    if (format == "PNG")
        return png;
    // Neither format keeps transparency: transparent parts become white, not black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter is scoped so that it finishes before the image is written.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(flat)) {
        qCWarning(lcEdit) << "[FormEditImage::EncodeForSuffix]" << format << writer.errorString();
        return {};
    }
    return bytes;
}

// Clamps to 0..100 and rounds to the nearest integer: 1.2 gives 100, -0.1 gives 0, 0.123 gives 12.
int AlphaToPercent(double alpha)
{
    if (alpha <= 0.0)
        return 0;
    if (alpha >= 1.0)
        return 100;
    return int(std::floor(alpha * 100.0 + 0.5));
}

// 46 gives 0.46. There is no clamping, so the slider's range bounds the result.
double PercentToAlpha(int percent)
{
    return percent / 100.0;
}
