/*
 * Runs the pre-stamping dialog. Impressions made through DialogPreStamp are kept as children of
 * one root item in a tree, each with its StampInfo stored on the item. Clicking a child previews
 * its picture and shows its ID, width and height, while clicking the root resets them. The
 * impression clicked last stays in previewed, and GetSealImagePath writes it to a new PNG file
 * when called.
 */
#include "pictures/DialogPreSeal.h"
#include "pictures/DialogTitleRow.h"
#include "pictures/PictureListColumn.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "pictures/DialogPreStamp.h"
#include "pictures/PictureFiles.h"
#include "pictures/PicturesLog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

DialogPreSeal::DialogPreSeal(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, 45);
    // connectSlotsByName binds on_pushButtonAdd_clicked and on_pushButtonDel_clicked to children
    // with those object names, so it must follow BuildForm.
    QMetaObject::connectSlotsByName(this);
    treeWidget->setHeaderHidden(true);
    treeWidget->clear();
    // This is the single root item. Every impression goes beneath it, which is why an item with no
    // parent is treated as the root.
    treeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList(tr("印模列表"))));
    treeWidget->expandAll();
}

void DialogPreSeal::BuildForm()
{
    setObjectName(QStringLiteral("DialogPreSeal"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(634, 556);
    setStyleSheet(QStringLiteral("QWidget#DialogPreSeal { border: 1px solid rgb(200,200,200); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    DialogTitleRow::Add(this, layout, tr("预盖章"));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(6, 0, 6, 10);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    treeWidget = PictureListColumn::Add(this, left, tr("请选择印模"));
    top->addLayout(left);
    labelImgSeal = new QLabel(this);
    labelImgSeal->setObjectName(QStringLiteral("labelImgSeal"));
    labelImgSeal->setMinimumSize(299, 300);
    labelImgSeal->setAlignment(Qt::AlignCenter);
    labelImgSeal->setMargin(1);
    top->addWidget(labelImgSeal, 1);
    content->addLayout(top, 1);

    auto *details = new QHBoxLayout;
    // Adds a caption label and an empty value label, then returns the value label for ShowDetails
    // to fill.
    auto addPair = [this, details](const QString &text, const char *name) {
        details->addWidget(new QLabel(text, this));
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setMinimumWidth(30);
        details->addWidget(value);
        details->addSpacing(20);
        return value;
    };
    labelID = addPair(QStringLiteral("ID:"), "labelID");
    labelWidth = addPair(tr("宽:"), "labelWidth");
    labelHeight = addPair(tr("高："), "labelHeight");
    details->addStretch();
    content->addLayout(details);

    auto *bottom = new QHBoxLayout;
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setMinimumHeight(30);
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setMinimumHeight(30);
    bottom->addStretch(4);
    bottom->addWidget(cancel);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addStretch(1);
    content->addLayout(bottom);
    layout->addLayout(content, 1);

    connect(treeWidget, &QTreeWidget::itemClicked, this, &DialogPreSeal::treewidgetItemclicked);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogPreSeal::ShowDetails(const QString &id, const QString &width, const QString &height)
{
    labelID->setText(id);
    labelWidth->setText(width);
    labelHeight->setText(height);
}

void DialogPreSeal::on_pushButtonAdd_clicked()
{
    DialogPreStamp entry(this);
    if (entry.exec() != QDialog::Accepted || !entry.GetStampInfo())
        return;
    // The record is copied out of the entry dialog, which is destroyed when this method returns.
    const StampInfo info = *entry.GetStampInfo();
    ShowDetails(info.id, QString::number(info.width), QString::number(info.height));
    auto *item = new QTreeWidgetItem(QStringList(info.name));
    // The whole StampInfo, picture included, is stored on the item under Qt::UserRole for the
    // click handler to read back.
    item->setData(0, Qt::UserRole, QVariant::fromValue(info));
    treeWidget->topLevelItem(0)->addChild(item);
}

void DialogPreSeal::treewidgetItemclicked(QTreeWidgetItem *item, int)
{
    // Every click forgets the path written earlier.
    picturePath.clear();
    // A null item or the root clears the preview, the stored image and the detail labels.
    if (!item || !item->parent()) {
        previewed = QImage();
        labelImgSeal->setPixmap(QPixmap());
        ShowDetails(QString(), QString(), QString());
        return;
    }
    const StampInfo info = item->data(0, Qt::UserRole).value<StampInfo>();
    ShowDetails(info.id, QString::number(info.width), QString::number(info.height));
    // The full-size image is kept for saving; only the displayed pixmap may be shrunk.
    previewed = info.image;
    QPixmap pixmap = QPixmap::fromImage(info.image);
    // Larger than the preview: shown smaller with its proportions; the file keeps its size.
    if (pixmap.width() > labelImgSeal->width() || pixmap.height() > labelImgSeal->height())
        pixmap = pixmap.scaled(labelImgSeal->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // For example, a 600×400 impression in a 299×300 label is shown at about 299×199, while a
    // 200×100 one is shown as it is.
    labelImgSeal->setPixmap(pixmap);
}

void DialogPreSeal::on_pushButtonDel_clicked()
{
    QTreeWidgetItem *item = treeWidget->currentItem();
    // The root cannot be deleted.
    if (!item || !item->parent())
        return;
    // Deleting the item also removes it from the tree; the preview is then cleared whichever
    // impression it showed.
    delete item;
    previewed = QImage();
    labelImgSeal->setPixmap(QPixmap());
    ShowDetails(QString(), QString(), QString());
}

QString DialogPreSeal::GetSealImagePath()
{
    if (previewed.isNull())
        return QString();
    // The base name is preSeal_ plus the time to the second, and each call writes another file,
    // even for the same impression.
    const QString base = QStringLiteral("preSeal_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
    QString error;
    picturePath = PictureFiles::SaveNewPng(previewed, PictureFiles::UserFolder(QStringLiteral("preSeal")), base, &error);
    if (picturePath.isEmpty()) {
        qCWarning(lcPictures).noquote() << "[DialogPreSeal::GetSealImagePath] not saved:" << error;
        // The warning is parented to the dialog's parent widget and includes the error text.
        OfdNotifier::Instance()->Warning(parentWidget(), tr("提示"), tr("保存印模图片失败：%1").arg(error));
    }
    return picturePath;
}
