/*
 * Collects a stamp impression for the caller: a picture file, a name, an ID, and a width and
 * height in millimetres. The constructor builds the widgets, then lets connectSlotsByName wire the
 * load and import slots by object name; OK is connected explicitly. The load button puts the
 * file's picture into the member loaded and into the preview label. OK checks the fields in a
 * fixed order, scales loaded to the entered millimetre size and fills the StampInfo that
 * GetStampInfo hands out, then accepts.
 */
#include "pictures/DialogPreStamp.h"
#include "pictures/DialogTitleRow.h"

#include "core/FramelessHelper.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "pictures/PictureFiles.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogPreStamp::DialogPreStamp(QWidget *parent)
    : QDialog(parent)
    , stampInfo(QSharedPointer<StampInfo>::create())
{
    // Registers StampInfo with the meta-type system under its own name, so it can be carried in a
    // QVariant or a queued signal.
    qRegisterMetaType<StampInfo>("StampInfo");
    // The form must exist before connectSlotsByName below, because that call matches slots only to
    // children already present under the matching object names.
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, 45);
    // Wires on_pushButtonLoadImage_clicked and on_pushButtonImport_clicked through their object
    // names. on_pushButtonOk has no signal part in its name, so BuildForm connects it explicitly
    // at its end.
    QMetaObject::connectSlotsByName(this);
}

void DialogPreStamp::BuildForm()
{
    setObjectName(QStringLiteral("DialogPreStamp"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(644, 542);
    // The object-name selector keeps the grey border on the dialog itself rather than on every
    // child widget.
    setStyleSheet(QStringLiteral("QWidget#DialogPreStamp { border: 2px solid rgb(200, 200, 200); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DialogTitleRow::Add(this, layout, tr("添加印模"));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(9, 9, 9, 12);
    auto *buttons = new QHBoxLayout;
    const QString buttonStyle = QStringLiteral("QPushButton \n{\n\tpadding:8px 20px 8px 20px;\n}\n");
    auto *load = new QPushButton(tr("上传印模图片"), this);
    load->setObjectName(QStringLiteral("pushButtonLoadImage"));
    load->setStyleSheet(buttonStyle);
    auto *import = new QPushButton(tr("从签章组件导入"), this);
    import->setObjectName(QStringLiteral("pushButtonImport"));
    import->setStyleSheet(buttonStyle);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(import);
    buttons->addStretch();
    content->addLayout(buttons);

    auto *middle = new QHBoxLayout;
    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(new QLabel(tr("预览"), this));
    labelImage = new QLabel(this);
    labelImage->setObjectName(QStringLiteral("labelImage"));
    // The preview stretches the picture to the label's size, so it is drawn without keeping its
    // proportions.
    labelImage->setScaledContents(true);
    labelImage->setMinimumSize(200, 200);
    previewColumn->addWidget(labelImage, 1);
    middle->addLayout(previewColumn, 1);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(12);
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    lineEditName = makeEdit("lineEditName");
    lineEditID = makeEdit("lineEditID");
    lineEditWidth = makeEdit("lineEditWidth");
    lineEditHeight = makeEdit("lineEditHeight");
    // Returns a row layout holding the box followed by an "mm" label; addRow accepts that layout
    // as the field.
    auto withUnit = [this](QLineEdit *edit) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(edit);
        row->addWidget(new QLabel(QStringLiteral("mm"), this));
        return row;
    };
    form->addRow(tr("名称："), lineEditName);
    form->addRow(tr("ID："), lineEditID);
    form->addRow(tr("宽："), withUnit(lineEditWidth));
    form->addRow(tr("高："), withUnit(lineEditHeight));
    middle->addLayout(form);
    content->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setMinimumHeight(30);
    bottom->addStretch(3);
    bottom->addWidget(ok);
    bottom->addStretch(1);
    content->addLayout(bottom);
    layout->addLayout(content, 1);

    connect(ok, &QPushButton::clicked, this, &DialogPreStamp::on_pushButtonOk);
}

void DialogPreStamp::on_pushButtonLoadImage_clicked()
{
    // An empty path, as from a cancelled chooser, leaves the current picture untouched.
    const QString path = ChooseOpenFile(nullptr, tr("文件对话框！"), QString(), tr("图片 (*.png *.jpg *.bmp)"));
    if (!path.isEmpty())
        LoadImageFile(path);
}

bool DialogPreStamp::LoadImageFile(const QString &path)
{
    // The previous picture is replaced even when the file cannot be read. The null image then
    // clears the preview, and OK later stops at the "印模不能为空" warning.
    loaded = QImage(path);
    labelImage->setPixmap(QPixmap::fromImage(loaded));
    return !loaded.isNull();
}

void DialogPreStamp::on_pushButtonImport_clicked()
{
    OfdNotifier::Instance()->Show(QMessageBox::Information, nullptr, tr("警告"), tr("未检测到签章组件！"),
                                  QMessageBox::Ok, QMessageBox::Ok);
}

double DialogPreStamp::ReadMm(QLineEdit *edit, const QString &what)
{
    bool number = false;
    const double mm = edit->text().trimmed().toDouble(&number);
    // The text is trimmed first and both bounds are inclusive. " 25 " gives 25 and "500" passes,
    // while "0.5", "501" or "abc" warn and return 0.
    if (number && mm >= 1 && mm <= MaxMm)
        return mm;
    OfdNotifier::Instance()->Warning(nullptr, tr("警告"), tr("%1必须是 1 到 %2 之间的数字（毫米）！").arg(what).arg(MaxMm));
    return 0;
}

void DialogPreStamp::on_pushButtonOk()
{
    // The checks run in this order and only the first failure is reported. With no picture and an
    // empty name, the user sees just the picture warning.
    const struct
    {
        bool empty;
        QString message;
    } checks[] = {
        {loaded.isNull(), tr("印模不能为空！")},
        {lineEditName->text().isEmpty(), tr("名称不能为空！")},
        {lineEditID->text().isEmpty(), tr("ID不能为空！")},
        {lineEditWidth->text().isEmpty(), tr("宽度不能为空！")},
        {lineEditHeight->text().isEmpty(), tr("高度不能为空！")},
    };
    for (const auto &check : checks) {
        if (check.empty) {
            OfdNotifier::Instance()->Warning(nullptr, tr("警告"), check.message);
            return;
        }
    }
    // ReadMm has already shown its warning when it returns 0, so these early returns need no
    // message of their own.
    const double width = ReadMm(lineEditWidth, tr("宽度"));
    if (width <= 0)
        return;
    const double height = ReadMm(lineEditHeight, tr("高度"));
    if (height <= 0)
        return;
    // std::max keeps each side at least one pixel, so the scaled image is never empty.
    const QSize pixels(std::max(1, PictureFiles::PixelsOfMm(width)), std::max(1, PictureFiles::PixelsOfMm(height)));
    // IgnoreAspectRatio stretches the picture to exactly the entered box, even where that changes
    // its proportions.
    stampInfo->image = loaded.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    stampInfo->name = lineEditName->text();
    stampInfo->id = lineEditID->text();
    // The stored sizes are truncated to whole millimetres: 12.7 becomes 12, although the image was
    // scaled for 12.7.
    stampInfo->width = int(width);
    stampInfo->height = int(height);
    // The caller reads the result through GetStampInfo, which returns the same shared object
    // created in the constructor.
    accept();
}
