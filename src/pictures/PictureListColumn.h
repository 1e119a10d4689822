#ifndef PICTURELISTCOLUMN_H
#define PICTURELISTCOLUMN_H

#include <QString>

class QBoxLayout;
class QTreeWidget;
class QWidget;

// The left column of the picture list dialogs: a caption with the "+" ("pushButtonAdd") and "-"
// ("pushButtonDel") buttons above the list of pictures ("treeWidget").
namespace PictureListColumn {
QTreeWidget *Add(QWidget *parent, QBoxLayout *column, const QString &caption);
}

#endif // PICTURELISTCOLUMN_H
