/*
 * Builds the left column of the picture list dialogs: a caption row with "+" and "-" buttons, then
 * a white picture list with 32-pixel icons. The buttons and list get fixed object names
 * ("pushButtonAdd", "pushButtonDel", "treeWidget"). A dialog built with QMetaObject's name-based
 * connections can therefore reach them as on_pushButtonAdd_clicked and so on.
 */
#include "pictures/PictureListColumn.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace PictureListColumn {

namespace {

// A 40-pixel-wide button carrying the given object name and tooltip.
QPushButton *SmallButton(QWidget *parent, const QString &text, const QString &name, const QString &tip)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedWidth(40);
    button->setToolTip(tip);
    return button;
}

} // namespace

QTreeWidget *Add(QWidget *parent, QBoxLayout *column, const QString &caption)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, parent);
    label->setMinimumWidth(120);
    row->addWidget(label);
    row->addWidget(SmallButton(parent, QStringLiteral("+"), QStringLiteral("pushButtonAdd"), QObject::tr("添加")));
    row->addWidget(SmallButton(parent, QStringLiteral("-"), QStringLiteral("pushButtonDel"), QObject::tr("删除")));
    column->addLayout(row);

    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("treeWidget"));
    tree->setIconSize(QSize(32, 32));
    tree->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: white; border: 1px solid #ccc; } QTreeWidget::item { margin: 4px; } "
        "QTreeWidget::item:hover { background: rgba(0, 160, 230, 40); } "
        "QTreeWidget::item:selected { background: rgb(0, 160, 230); } QTreeWidget::branch { background: transparent; }"));
    column->addWidget(tree);
    return tree;
}

} // namespace PictureListColumn
