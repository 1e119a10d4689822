#ifndef PAGEFILEITEM_H
#define PAGEFILEITEM_H

#include <QIcon>
#include <QWidget>

class QLabel;
class QTreeWidgetItem;

// A navigation entry shown in a tree row: a 20-pixel icon and a label, with an active look
// for the entry whose page is shown. The owner binds the row, catches the tree's clicks and
// tells every entry whether it is the active one; the entry itself reacts to no input.
class PageFileItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int EntryHeight = 46;
    static constexpr int IconSize = 20;

    explicit PageFileItem(QWidget *parent = nullptr);

    void SetTreeItem(QTreeWidgetItem *item) { treeItem = item; }
    // Null until bound.
    QTreeWidgetItem *GetTreeItem() const { return treeItem; }
    virtual void SetActive(bool active) = 0;
    bool IsActive() const { return active; }
    QLabel *GetLogoLabel() const { return labelLogo; }
    QLabel *GetTextLabel() const { return labelText; }

protected:
    // Builds the row of icon and text with the inactive look.
    void BuildRow(const QString &text, const QIcon &normalIcon);
    // Nothing when the state is already the asked one.
    void SwitchLook(bool active, const QIcon &normalIcon, const QIcon &activeIcon);

private:
    void ApplyLook(const QIcon &icon);

    QTreeWidgetItem *treeItem = nullptr;
    QLabel *labelLogo = nullptr;
    QLabel *labelText = nullptr;
    bool active = false;
};

#endif // PAGEFILEITEM_H
