/*
 * Runs a frameless stamp-import dialog that loads a PNG or JPEG file, shows a scaled preview, and
 * lets the size in millimetres be set by preset, freely, or locked to the picture's proportions.
 * BuildForm creates the widgets and wires their signals. LoadImageFile keeps the decoded image and
 * its width-to-height ratio, which the two spin-box slots use to keep each other in step while the
 * lock box is ticked. The _updating flag stops one programmatic value change from bouncing back
 * through the other slot. On OK the picture is re-encoded as PNG into a new SealInfo that
 * GetSealInfo hands out.
 */
#include "pictures/DialogAddCustomSeal.h"

#include "core/DialogTheme.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

DialogAddCustomSeal::DialogAddCustomSeal(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    DialogTheme::Apply(this);
    // The flags are set after the form is built; without a system title bar the form's own ✕
    // button is the way to close.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void DialogAddCustomSeal::BuildForm()
{
    setObjectName(QStringLiteral("DialogAddCustomSeal"));
    setWindowTitle(tr("添加图片印章"));
    resize(480, 320);
    // The outer layout holds only the dialogBg frame, with zero margins so the frame fills the
    // dialog; all content lives inside that frame.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QFrame(this);
    background->setObjectName(QStringLiteral("dialogBg"));
    outer->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(2, 0, 2, 0);
    auto *titleLabel = new QLabel(tr("添加图章"), title);
    titleLabel->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(QStringLiteral("✕"), title);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFixedSize(28, 28);
    close->setFocusPolicy(Qt::NoFocus);
    close->setFlat(true);
    // The close button takes no focus and is not auto-default, so Enter in the form does not
    // trigger it.
    close->setAutoDefault(false);
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(close);
    inner->addWidget(title);

    auto *separator = new QFrame(background);
    separator->setFrameShape(QFrame::HLine);
    separator->setMaximumHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color: rgb(220,220,220);"));
    inner->addWidget(separator);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(16, 12, 16, 8);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    auto *load = new QPushButton(tr("选择本地图片"), background);
    load->setObjectName(QStringLiteral("pushButtonLoadImage"));
    load->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 14px; border: 1px solid #ccc; border-radius: 3px; "
                                       "background: #f5f5f5; } QPushButton:hover { background: #e8e8e8; }"));
    auto *loadRow = new QHBoxLayout;
    loadRow->addWidget(load);
    left->addLayout(loadRow);
    auto *hint = new QLabel(tr("图片支持格式：jpg、png，大小不超2M。"), background);
    hint->setStyleSheet(QStringLiteral("color: #999; font-size: 10px;"));
    left->addWidget(hint);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    comboBoxSize = new QComboBox(background);
    comboBoxSize->setObjectName(QStringLiteral("comboBoxSize"));
    // Index 0 is the free size; indexes 1 to 3 map to the Presets table in onComboSizeChanged, so
    // the order here must match it.
    comboBoxSize->addItems({tr("自定义尺寸"), QStringLiteral("40×40 mm"), QStringLiteral("50×50 mm"), QStringLiteral("60×60 mm")});
    auto makeSpin = [background](const char *name) {
        auto *spin = new QDoubleSpinBox(background);
        spin->setObjectName(QLatin1String(name));
        // Each side is limited to 1–200 mm and starts at 40 mm, the same as the first preset.
        spin->setRange(1.0, 200.0);
        spin->setValue(40.0);
        spin->setSuffix(QStringLiteral("mm"));
        return spin;
    };
    spinWidth = makeSpin("spinWidth");
    spinHeight = makeSpin("spinHeight");
    checkLockRatio = new QCheckBox(tr("固定宽高比例"), background);
    checkLockRatio->setObjectName(QStringLiteral("checkLockRatio"));
    grid->addWidget(new QLabel(tr("图章尺寸："), background), 0, 0);
    grid->addWidget(comboBoxSize, 0, 1);
    grid->addWidget(new QLabel(tr("图章宽度："), background), 1, 0);
    grid->addWidget(spinWidth, 1, 1);
    grid->addWidget(new QLabel(tr("图章高度："), background), 2, 0);
    grid->addWidget(spinHeight, 2, 1);
    grid->addWidget(checkLockRatio, 3, 0, 1, 2);
    left->addLayout(grid);
    left->addStretch();
    content->addLayout(left);

    // Shows × until a picture is loaded; LoadImageFile then replaces it with the scaled pixmap.
    labelPreview = new QLabel(QStringLiteral("×"), background);
    labelPreview->setObjectName(QStringLiteral("labelPreview"));
    labelPreview->setFixedSize(140, 140);
    labelPreview->setAlignment(Qt::AlignCenter);
    labelPreview->setStyleSheet(QStringLiteral("border: 1px solid #ddd; background: #fafafa;"));
    content->addWidget(labelPreview);
    inner->addLayout(content);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, -1, 16, 14);
    bottom->addStretch();
    auto *cancel = new QPushButton(tr("取消"), background);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setFixedHeight(30);
    auto *ok = new QPushButton(tr("确定"), background);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setFixedHeight(30);
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    inner->addLayout(bottom);

    // Close and Cancel both reject and leave _sealInfo null; only onOKClicked can accept.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &DialogAddCustomSeal::onOKClicked);
    connect(load, &QPushButton::clicked, this, &DialogAddCustomSeal::onLoadImageClicked);
    connect(comboBoxSize, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogAddCustomSeal::onComboSizeChanged);
    connect(spinWidth, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogAddCustomSeal::onSpinWidthChanged);
    connect(spinHeight, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogAddCustomSeal::onSpinHeightChanged);
}

void DialogAddCustomSeal::onLoadImageClicked()
{
    const QString path = ChooseOpenFile(this, tr("选择图片"), QString(), tr("图片文件 (*.png *.jpg *.jpeg)"));
    // An empty path means the chooser was cancelled, and nothing changes.
    if (!path.isEmpty())
        LoadImageFile(path);
}

bool DialogAddCustomSeal::LoadImageFile(const QString &path)
{
    // The limit is 2,097,152 bytes, so a file one byte larger is refused. A missing file reports
    // size 0 and passes here, but the decode below then fails.
    if (QFileInfo(path).size() > MaxFileBytes) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("图片文件不能超过 2MB。"));
        return false;
    }
    const QImage image(path);
    // A null image means the file could not be read as a picture; the earlier image and ratio stay
    // as they were.
    if (image.isNull()) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("无法读取图片，请选择有效的 jpg/png 文件。"));
        return false;
    }
    _image = image;
    // Width over height, e.g. 800×400 gives 2.0; the image is non-null here, so the height is not
    // zero.
    _aspectRatio = double(image.width()) / image.height();
    // The preview keeps the proportions inside the 140×140 label: an 800×400 picture shows as
    // 140×70.
    labelPreview->setPixmap(QPixmap::fromImage(image).scaled(labelPreview->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
    return true;
}

void DialogAddCustomSeal::onComboSizeChanged(int index)
{
    // Index 0 has no preset; its 0.0 entry is never read because of the range check below.
    static const double Presets[] = {0.0, 40.0, 50.0, 60.0};
    if (index < 1 || index > 3)
        return;
    // The flag keeps the width change from resizing the height by the locked ratio before the
    // height is set, so a preset always gives a square.
    _updating = true;
    spinWidth->setValue(Presets[index]);
    spinHeight->setValue(Presets[index]);
    _updating = false;
}

void DialogAddCustomSeal::onSpinWidthChanged(double value)
{
    // Nothing follows the width while the lock is off, while a preset or the other slot is
    // writing, or without a positive ratio. Before any picture is loaded the ratio is 1.0, so a
    // ticked lock keeps the sides equal.
    if (_updating || !checkLockRatio->isChecked() || _aspectRatio <= 0)
        return;
    _updating = true;
    // With a ratio of 2.0, a width of 60 mm sets the height to 30 mm; the spin box clamps the
    // result to 1–200 mm.
    spinHeight->setValue(value / _aspectRatio);
    _updating = false;
}

void DialogAddCustomSeal::onSpinHeightChanged(double value)
{
    if (_updating || !checkLockRatio->isChecked() || _aspectRatio <= 0)
        return;
    _updating = true;
    // This mirrors the width slot: a 30 mm height at ratio 2.0 sets the width to 60 mm.
    spinWidth->setValue(value * _aspectRatio);
    _updating = false;
}

void DialogAddCustomSeal::onOKClicked()
{
    // OK does nothing but warn until a picture has been loaded.
    if (_image.isNull()) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("请先选择一张图片。"));
        return;
    }
    if (spinWidth->value() <= 0 || spinHeight->value() <= 0) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("宽度和高度必须大于 0。"));
        return;
    }
    auto info = QSharedPointer<SealInfo>::create();
    // Each accepted import gets a fresh UUID, without braces, as its Id.
    info->Id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The name carries the month, day and time to the second.
    info->Name = QStringLiteral("自定义_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss")));
    info->ImageType = QStringLiteral("png");
    // The buffer writes straight into the record's ImageData, so a JPEG source is stored as PNG
    // bytes, which matches the fixed ImageType.
    QBuffer buffer(&info->ImageData);
    buffer.open(QIODevice::WriteOnly);
    _image.save(&buffer, "PNG");
    // The int conversion drops the fraction: 40.7 mm is stored as 40.
    info->Width = int(spinWidth->value());
    info->Height = int(spinHeight->value());
    // The record is stored before accept(), so the caller can read it through GetSealInfo once
    // exec returns.
    _sealInfo = info;
    accept();
}
