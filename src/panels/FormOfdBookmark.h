#ifndef FORMOFDBOOKMARK_H
#define FORMOFDBOOKMARK_H

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QWidget>

class FormBookmarkItem;
class OfdBookmarkItem;
class OfdBookmarks;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the bookmark panel asks its window to do.
enum EN_BookmarkAction : int {
    EN_BookmarkAction_Add = 0,
};

// The bookmark side panel: one row per bookmark (the first thousand, and a row saying how many more), with add, delete and clear buttons.
// A click on a row asks the window to go to the bookmark; the user's deletions and
// renamings are reported so that the window keeps the document in step.
class FormOfdBookmark : public QWidget
{
    Q_OBJECT

public:
    explicit FormOfdBookmark(QWidget *parent = nullptr);

    void SetBookmarks(const QSharedPointer<OfdBookmarks> &bookmarks);
    void AddBookmarkItem(const QSharedPointer<OfdBookmarkItem> &bookmark);
    void OnItemClicked(QTreeWidgetItem *item, int column);
    // Remove rows only; the buttons also report what the user removed.
    void DeleteSelected();
    void ClearAll();
    QTreeWidgetItem *GetSelectedTreeItem() const;
    QList<QTreeWidgetItem *> GetRowItems() const;
    QTreeWidget *GetTree() const { return treeWidgetBookmark; }
    QToolButton *GetAddButton() const { return toolButtonAdd; }
    QToolButton *GetDeleteButton() const { return toolButtondel; }
    QToolButton *GetClearButton() const { return toolButtondelAll; }

signals:
    void SignalClickClose(FormOfdBookmark *sender);
    void SignalBookmarkSelected(FormOfdBookmark *sender, QSharedPointer<OfdBookmarkItem> bookmark);
    void SignalBookmarkAction(FormOfdBookmark *sender, EN_BookmarkAction action);
    void SignalBookmarksRemoved(FormOfdBookmark *sender, QList<QSharedPointer<OfdBookmarkItem>> bookmarks);
    void SignalBookmarkRenamed(FormOfdBookmark *sender, QSharedPointer<OfdBookmarkItem> bookmark, QString name);

private:
    void SetupUi();
    QToolButton *MakeHeaderButton(QWidget *parent, const char *name, const char *image, const QString &tip);
    void OnDeleteClicked();
    void OnClearAllClicked();
    static FormBookmarkItem *RowOf(QTreeWidgetItem *item);
    static QTreeWidgetItem *NewTreeItem();
    void SetRow(QTreeWidgetItem *item, const QSharedPointer<OfdBookmarkItem> &bookmark);

    QSharedPointer<OfdBookmarks> bookmarks;
    FormBookmarkItem *currentRow = nullptr;
    QHash<FormBookmarkItem *, QTreeWidgetItem *> rowMap;
    // Bookmarks past the panel's budget, with the row that says how many.
    QList<QSharedPointer<OfdBookmarkItem>> leftOut;
    QTreeWidgetItem *leftOutItem = nullptr;
    QTreeWidget *treeWidgetBookmark = nullptr;
    QToolButton *toolButtonAdd = nullptr;
    QToolButton *toolButtondel = nullptr;
    QToolButton *toolButtondelAll = nullptr;
};

#endif // FORMOFDBOOKMARK_H
