/*
 * Lets the user pick a signature picture and the size it should be placed at. The constructor
 * gathers the picture files of the signature folders into paths and shows them as numbered child
 * rows under one top row of the tree. Clicking a row loads it into selectedPath and selectedImage
 * and fills the millimetre boxes. OK returns either the chosen file or, when the size was changed,
 * a resized copy. The add and delete buttons create a signature through DialogSignManage or remove
 * a file from disk, keeping paths and the rows in step.
 */
#include "pictures/DialogSignSealAnnot.h"
#include "pictures/DialogTitleRow.h"
#include "pictures/PictureListColumn.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "pictures/DialogSignManage.h"
#include "pictures/PictureFiles.h"
#include "pictures/PicturesLog.h"
#include "sign/SignImageDirs.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

DialogSignSealAnnot::DialogSignSealAnnot(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, 45);
    // Runs after BuildForm, so the on_pushButtonAdd_clicked and on_pushButtonDel_clicked slots can
    // find children with matching object names.
    QMetaObject::connectSlotsByName(this);
    treeWidget->setHeaderHidden(true);
    treeWidget->clear();
    paths = LoadSignImages();
    // The single top row must exist before AddRow, which attaches each picture under
    // topLevelItem(0).
    treeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList(tr("署名章列表"))));
    for (int i = 0; i < paths.size(); ++i)
        AddRow(paths[i], i + 1);
    treeWidget->expandAll();
    // The first picture is chosen and shown from the start.
    QTreeWidgetItem *top = treeWidget->topLevelItem(0);
    // top is the row added just above, so it is not null here. With no pictures, nothing is
    // selected and the preview stays empty.
    if (top->childCount() > 0) {
        top->child(0)->setSelected(true);
        // Called directly because setSelected does not emit itemClicked, and this handler is what
        // loads the picture and fills the size boxes.
        treewidgetItemclicked(top->child(0), 0);
    }
}

void DialogSignSealAnnot::BuildForm()
{
    setObjectName(QStringLiteral("DialogSignSealAnnot"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(725, 523);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DialogTitleRow::Add(this, layout, tr("署名章管理"));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(8, 0, 8, 10);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    treeWidget = PictureListColumn::Add(this, left, tr("选择署名签章"));
    treeWidget->setHeaderLabel(tr("署名章"));
    top->addLayout(left, 1);
    labelImgSeal = new QLabel(this);
    labelImgSeal->setObjectName(QStringLiteral("labelImgSeal"));
    labelImgSeal->setFixedSize(300, 300);
    labelImgSeal->setAlignment(Qt::AlignCenter);
    labelImgSeal->setMargin(1);
    top->addWidget(labelImgSeal);
    content->addLayout(top, 1);

    auto *params = new QHBoxLayout;
    params->setContentsMargins(5, 0, 0, 0);
    checkBox = new QCheckBox(tr("等比例"), this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    auto makeSize = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(50);
        // Each box accepts whole numbers from 1 to 2000, but an empty box still passes while the
        // user is editing, so OnOk checks the values again.
        edit->setValidator(new QIntValidator(1, 2000, edit));
        return edit;
    };
    lineEditHeight = makeSize("lineEditHeight");
    lineEditWidth = makeSize("lineEditWidth");
    params->addWidget(checkBox);
    params->addSpacing(40);
    params->addWidget(new QLabel(tr("高:"), this));
    params->addWidget(lineEditHeight);
    params->addWidget(new QLabel(QStringLiteral("mm"), this));
    params->addSpacing(20);
    params->addWidget(new QLabel(tr("宽:"), this));
    params->addWidget(lineEditWidth);
    params->addWidget(new QLabel(QStringLiteral("mm"), this));
    params->addStretch();
    content->addLayout(params);

    auto *bottom = new QHBoxLayout;
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setMinimumHeight(30);
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setMinimumHeight(30);
    bottom->addStretch(3);
    bottom->addWidget(cancel);
    bottom->addSpacing(60);
    bottom->addWidget(ok);
    bottom->addStretch(1);
    content->addLayout(bottom);
    layout->addLayout(content, 1);

    connect(treeWidget, &QTreeWidget::itemClicked, this, &DialogSignSealAnnot::treewidgetItemclicked);
    connect(ok, &QPushButton::clicked, this, &DialogSignSealAnnot::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only for the user's typing, not for setText. A box filled by OnSizeEdited
    // or by a row click therefore does not trigger another update.
    connect(lineEditWidth, &QLineEdit::textEdited, this, [this] { OnSizeEdited(true); });
    connect(lineEditHeight, &QLineEdit::textEdited, this, [this] { OnSizeEdited(false); });
}

// Goes through the folders in the order SignImageDirs lists them and skips missing ones. It keeps
// only regular files ending in png, jpg or jpeg, in any letter case.
QStringList DialogSignSealAnnot::LoadSignImages()
{
    QStringList found;
    QSet<QString> seen;
    for (const QString &folder : SignImageDirs::ListSignImageDirs()) {
        if (!QDir(folder).exists())
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
        for (const QFileInfo &entry : entries) {
            const QString suffix = entry.suffix().toLower();
            // The cleaned absolute path is the key, so a folder listed twice contributes each file
            // once.
            const QString key = QDir::cleanPath(entry.absoluteFilePath());
            if ((suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
                && !seen.contains(key)) {
                seen.insert(key);
                found.append(entry.absoluteFilePath());
            }
        }
    }
    return found;
}

void DialogSignSealAnnot::AddRow(const QString &path, int number)
{
    // number is the position given by the caller, shown as "署名章 N". The file path is stored in
    // Qt::UserRole for the click and delete handlers.
    auto *row = new QTreeWidgetItem(QStringList(tr("署名章 %1").arg(number)));
    row->setData(0, Qt::UserRole, path);
    treeWidget->topLevelItem(0)->addChild(row);
}

// Only shrinks: a 600 by 200 picture becomes 300 by 100 in the 300 by 300 label, while a 120 by 80
// picture is shown as is.
void DialogSignSealAnnot::ShowPicture(const QImage &image)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // Larger than the preview: shown smaller with its proportions.
    if (pixmap.width() > labelImgSeal->width() || pixmap.height() > labelImgSeal->height())
        pixmap = pixmap.scaled(labelImgSeal->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    labelImgSeal->setPixmap(pixmap);
}

void DialogSignSealAnnot::treewidgetItemclicked(QTreeWidgetItem *item, int)
{
    // The selection is reset first, so clicking the top row leaves no picture chosen.
    selectedPath.clear();
    selectedImage = QImage();
    // The top row has no parent and carries no path, so the preview and size boxes are cleared.
    if (!item || !item->parent()) {
        labelImgSeal->setPixmap(QPixmap());
        lineEditHeight->clear();
        lineEditWidth->clear();
        return;
    }
    selectedPath = item->data(0, Qt::UserRole).toString();
    selectedImage = QImage(selectedPath);
    ShowPicture(selectedImage);
    // The boxes start at the picture's own size, converted to millimetres by
    // PictureFiles::MmOfPixels.
    lineEditHeight->setText(QString::number(PictureFiles::MmOfPixels(selectedImage.height())));
    lineEditWidth->setText(QString::number(PictureFiles::MmOfPixels(selectedImage.width())));
}

void DialogSignSealAnnot::OnSizeEdited(bool widthEdited)
{
    if (!checkBox->isChecked() || selectedImage.isNull())
        return;
    // "等比例": the other box follows at the picture's own proportions.
    const double ratio = double(selectedImage.width()) / selectedImage.height();
    QLineEdit *edited = widthEdited ? lineEditWidth : lineEditHeight;
    QLineEdit *other = widthEdited ? lineEditHeight : lineEditWidth;
    const int value = edited->text().toInt();
    // An empty or zero box gives 0 and leaves the other box alone.
    if (value <= 0)
        return;
    // With a 400 by 200 picture the ratio is 2: typing 50 for width sets height to 25, and typing
    // 30 for height sets width to 60. std::max keeps the result at least 1.
    other->setText(QString::number(std::max(1, qRound(widthEdited ? value / ratio : value * ratio))));
}

void DialogSignSealAnnot::OnOk()
{
    // With nothing selected, the dialog still accepts, leaving selectedPath empty for the caller
    // to see.
    if (selectedPath.isEmpty() || selectedImage.isNull()) {
        selectedPath.clear();
        accept();
        return;
    }
    const int widthMm = lineEditWidth->text().toInt();
    const int heightMm = lineEditHeight->text().toInt();
    // toInt gives 0 for empty text, so an empty box also ends up here.
    if (widthMm < 1 || heightMm < 1) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("宽度和高度必须是 1 到 2000 之间的整数（毫米）。"));
        return;
    }
    // Sizes equal to the picture's own millimetre size keep the original file.
    const bool sameSize = widthMm == PictureFiles::MmOfPixels(selectedImage.width())
                          && heightMm == PictureFiles::MmOfPixels(selectedImage.height());
    if (!sameSize) {
        // The new size goes to a copy; the signature itself stays as the user made it.
        const QSize pixels(std::max(1, PictureFiles::PixelsOfMm(widthMm)), std::max(1, PictureFiles::PixelsOfMm(heightMm)));
        const QImage resized = selectedImage.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The copy's base name is "sign_" plus the current time, and it is saved in the user
        // folder named "stampannot".
        const QString base = QStringLiteral("sign_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
        QString error;
        const QString copy = PictureFiles::SaveNewPng(resized, PictureFiles::UserFolder(QStringLiteral("stampannot")), base, &error);
        if (copy.isEmpty()) {
            qCWarning(lcPictures).noquote() << "[DialogSignSealAnnot::OnOk] resized copy not saved:" << error;
            OfdNotifier::Instance()->Warning(this, tr("提示"), tr("保存调整尺寸后的签名失败：%1").arg(error));
            return;
        }
        // The caller then receives the copy's path instead of the original's.
        selectedPath = copy;
    }
    accept();
}

void DialogSignSealAnnot::on_pushButtonAdd_clicked()
{
    // Runs the creation dialog modally; nothing changes unless it was accepted with a saved path.
    DialogSignManage creator(this);
    if (creator.exec() != QDialog::Accepted || creator.GetSignImagePath().isEmpty())
        return;
    const QString path = creator.GetSignImagePath();
    paths.append(path);
    // The new row is numbered one past the current row count.
    AddRow(path, treeWidget->topLevelItem(0)->childCount() + 1);
}

void DialogSignSealAnnot::on_pushButtonDel_clicked()
{
    QTreeWidgetItem *item = treeWidget->currentItem();
    // Only picture rows can be deleted; the top row, or no current item, is ignored.
    if (!item || !item->parent())
        return;
    const QString path = item->data(0, Qt::UserRole).toString();
    if (path.isEmpty() || !paths.contains(path))
        return;
    // No is passed as the default choice; only an answer of Yes goes on to delete the file.
    if (OfdNotifier::Instance()->Question(this, tr("删除签名"), tr("确定要删除这个签名吗？此操作不可撤销。"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // On failure the file, its row and the list entry stay, and the preview shows "删除失败！".
    if (!QFile::remove(path)) {
        labelImgSeal->setText(tr("删除失败！"));
        return;
    }
    paths.removeAll(path);
    // Clearing the selection keeps OK from returning the path of the deleted file.
    if (path == selectedPath) {
        selectedPath.clear();
        selectedImage = QImage();
    }
    // Deleting the item also removes it from the tree.
    delete item;
    labelImgSeal->setPixmap(QPixmap());
}
