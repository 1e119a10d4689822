#ifndef PAGEITEM_H
#define PAGEITEM_H

#include <QWidget>

class QLabel;
class QTreeWidgetItem;

// One navigation entry of the properties dialog: its text and the marker of the current entry.
class PageItem : public QWidget
{
    Q_OBJECT

public:
    explicit PageItem(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString GetText() const;
    void SetActive(bool active);
    bool IsActive() const;
    void SetTreeItem(QTreeWidgetItem *item) { treeItem = item; }
    QTreeWidgetItem *GetTreeItem() const { return treeItem; }

private:
    QLabel *labelText = nullptr;
    QLabel *labelCurFlag = nullptr;
    QTreeWidgetItem *treeItem = nullptr;
};

#endif // PAGEITEM_H
