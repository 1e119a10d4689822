/*
 * Edits a watermark image's size, rotation and transparency in a frameless dialog. Each spin-box
 * change writes straight into the shared WartermarkImageInfo and emits SignalImageInfoChanged with
 * the dialog; until SetImageInfo supplies an info, every handler returns without effect. With the
 * keep-rate box checked, a width or height edit recomputes the other side from the decoded
 * picture's proportions, and ShowSize writes that value back under ignoreSpinChange so the box's
 * own textChanged does not start the opposite recomputation. The dialog centres on its owner the
 * first time it is shown.
 */
#include "watermark/FormImageItemEdit.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "model/WartermarkImageInfo.h"
#include "watermark/CentreOnOwner.h"
#include "watermark/Ui_FormImageItemEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

const int TitleBandHeight = 35;

// The other side of a picture kept in its proportions; the current value when the picture
// has no size (it did not decode), so the box is not set to nonsense.
float ProportionalSide(float side, int pictureSide, int pictureOtherSide, float current)
{
    if (pictureSide <= 0 || pictureOtherSide <= 0)
        return current;
    // Truncates toward zero: a 400×200 picture at width 150 gives height 200 * 150 / 400 = 75, and
    // width 155 gives 77.5, stored as 77.
    return static_cast<float>(static_cast<long long>(double(pictureOtherSide) * side / pictureSide));
}

} // namespace

FormImageItemEdit::FormImageItemEdit(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_FormImageItemEdit)
{
    ui->setupUi(this);
    DialogTheme::Apply(this);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    // The window has no system title bar, so the helper is given the height of the dialog's own
    // title band.
    FramelessHelper::AttachMoveOnly(this, TitleBandHeight);
    ConnectControls();
}

FormImageItemEdit::~FormImageItemEdit()
{
    delete ui;
}

void FormImageItemEdit::ConnectControls()
{
    // textChanged fires for typing as well as for setValue, so each handler parses the text
    // itself.
    connect(ui->spinBoxWidth, &QSpinBox::textChanged, this, &FormImageItemEdit::OnWidthText);
    connect(ui->spinBoxHeight, &QSpinBox::textChanged, this, &FormImageItemEdit::OnHeightText);
    connect(ui->checkBoxRate, &QCheckBox::clicked, this, &FormImageItemEdit::OnRateClicked);
    connect(ui->pushButtonOriginSize, &QPushButton::clicked, this, &FormImageItemEdit::OnOriginSize);
    connect(ui->spinBoxRotation, &QSpinBox::textChanged, this, &FormImageItemEdit::OnRotationText);
    connect(ui->spinBoxAlpha, &QSpinBox::textChanged, this, &FormImageItemEdit::OnAlphaText);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

void FormImageItemEdit::SetImageInfo(const QSharedPointer<WartermarkImageInfo> &info)
{
    imageInfo = info;
    if (!imageInfo)
        return;
    ui->spinBoxWidth->setValue(static_cast<int>(imageInfo->WidthPixel));
    ui->spinBoxHeight->setValue(static_cast<int>(imageInfo->HeightPixel));
    ui->spinBoxRotation->setValue(static_cast<int>(imageInfo->RotationDegree));
    ui->spinBoxAlpha->setValue(static_cast<int>(imageInfo->Transparency));
}

void FormImageItemEdit::ShowSize(QSpinBox *box, float pixels)
{
    // The flag stops OnWidthText and OnHeightText from treating this programmatic value as user
    // input, which would recompute the side that was just set.
    ignoreSpinChange = true;
    box->setValue(static_cast<int>(pixels));
    ignoreSpinChange = false;
}

void FormImageItemEdit::KeepRate(bool fromWidth)
{
    // Callers check imageInfo first; a picture that fails to decode has size 0, and
    // ProportionalSide then leaves the other side as it was.
    const QImage picture = imageInfo->GetImage();
    if (fromWidth) {
        imageInfo->HeightPixel = ProportionalSide(imageInfo->WidthPixel, picture.width(), picture.height(),
                                                  imageInfo->HeightPixel);
        ShowSize(ui->spinBoxHeight, imageInfo->HeightPixel);
    } else {
        imageInfo->WidthPixel = ProportionalSide(imageInfo->HeightPixel, picture.height(), picture.width(),
                                                 imageInfo->WidthPixel);
        ShowSize(ui->spinBoxWidth, imageInfo->WidthPixel);
    }
}

void FormImageItemEdit::OnWidthText(const QString &text)
{
    bool ok = false;
    // Text that is not a non-negative integer leaves the width unchanged.
    const uint width = text.trimmed().toUInt(&ok);
    if (ignoreSpinChange || !imageInfo || !ok)
        return;
    // Stored before keep-rate, so KeepRate reads the new width when it derives the height.
    imageInfo->WidthPixel = width;
    if (ui->checkBoxRate->isChecked())
        KeepRate(true);
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::OnHeightText(const QString &text)
{
    bool ok = false;
    const uint height = text.trimmed().toUInt(&ok);
    if (ignoreSpinChange || !imageInfo || !ok)
        return;
    imageInfo->HeightPixel = height;
    if (ui->checkBoxRate->isChecked())
        KeepRate(false);
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::OnRateClicked(bool checked)
{
    // Unchecking keeps the current size; checking fits the height to the current width.
    if (!checked || !imageInfo)
        return;
    KeepRate(true);
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::OnOriginSize()
{
    if (!imageInfo)
        return;
    const QImage picture = imageInfo->GetImage();
    // A picture that does not decode has no size of its own to go back to.
    if (picture.isNull())
        return;
    imageInfo->WidthPixel = picture.width();
    imageInfo->HeightPixel = picture.height();
    ShowSize(ui->spinBoxWidth, imageInfo->WidthPixel);
    ShowSize(ui->spinBoxHeight, imageInfo->HeightPixel);
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::OnRotationText(const QString &text)
{
    bool ok = false;
    const float degrees = text.trimmed().toFloat(&ok);
    if (!imageInfo || !ok)
        return;
    // Rotation and transparency take any number the text parses to; they do not interact with
    // keep-rate.
    imageInfo->RotationDegree = degrees;
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::OnAlphaText(const QString &text)
{
    bool ok = false;
    const float transparency = text.trimmed().toFloat(&ok);
    if (!imageInfo || !ok)
        return;
    imageInfo->Transparency = transparency;
    emit SignalImageInfoChanged(this);
}

void FormImageItemEdit::showEvent(QShowEvent *event)
{
    // Centres only on the first show, so a dialog the user has moved stays where it is when shown
    // again.
    if (!centred) {
        centred = true;
        CentreOnOwner(this);
    }
    QDialog::showEvent(event);
}
