#ifndef FORMANNOT_H
#define FORMANNOT_H

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

struct AnnotItemChangeInfo;
class FormHeader;
class FormPageManage;
class OfdFileManage;
class OfdPageId;
class PageAnnotSummary;
class QMouseEvent;
class QStandardItem;
class QStandardItemModel;
class TreeAnnotItem;
class TreeViewAnnot;

// The side panel "注释": the document's annotations page by page, each with who made it (a
// check box shows or hides it), when, and what kind it is. It reads summaries from the page
// view and sends what the user does back as change records; it never touches the items.
// GUI thread only.
class FormAnnot : public QWidget
{
    Q_OBJECT

public:
    explicit FormAnnot(QWidget *parent = nullptr);
    ~FormAnnot() override;

    void SetFileManage(const QSharedPointer<OfdFileManage> &document);
    void SetPageManage(FormPageManage *pageManage);
    // Rebuilds the whole tree from the page view; nothing without a page view.
    void RefreshAnnots();
    // The page's node is rebuilt now when the panel is shown, else at the next ApplyPendingUpdates.
    void UpdatePageAnnots(const QSharedPointer<OfdPageId> &pageId);
    void ApplyPendingUpdates();

    TreeViewAnnot *GetTreeView() const { return treeView; }
    QStandardItemModel *GetModel() const { return model; }
    // The name shown for an annotation subtype; a text not in the table is shown unchanged.
    static QString SubtypeDisplayName(const QString &subtype);

signals:
    void SignalClickClose(FormAnnot *sender);
    // Sent synchronously: the receiver acts before the panel goes on.
    void SignalAnnotCheckChanged(QSharedPointer<AnnotItemChangeInfo> info);

private slots:
    void OnTreeItemClick(QStandardItem *item, QMouseEvent *event);
    void OnTreeItemChanged(QStandardItem *item);
    void OnItemMouseEvent(QStandardItem *item, QMouseEvent *event);
    void ActionDeleteAnnotClick();

private:
    using PageKey = QPair<OfdFileManage *, int>;

    static PageKey KeyOf(const QSharedPointer<OfdPageId> &pageId);
    void ClearModel();
    TreeAnnotItem *BuildPageNode(const QSharedPointer<PageAnnotSummary> &page) const;
    void RebuildPage(const QSharedPointer<OfdPageId> &pageId);
    int FindPageRow(const QSharedPointer<OfdPageId> &pageId) const;
    int InsertionRow(const QSharedPointer<OfdPageId> &pageId) const;
    bool IsInModel(const TreeAnnotItem *item) const;
    // Whether the current user made every annotation the row names.
    bool MayDelete(const TreeAnnotItem *item) const;
    // Sends the record; page notices arriving meanwhile wait in the pending set.
    void Send(const QSharedPointer<AnnotItemChangeInfo> &info);

    FormHeader *formHeader = nullptr;
    TreeViewAnnot *treeView = nullptr;
    QStandardItemModel *model = nullptr;
    QHash<PageKey, QSharedPointer<OfdPageId>> pendingPages;
    // The page view goes when the document is opened anew.
    QPointer<FormPageManage> pageManage;
    QSharedPointer<OfdFileManage> document;
    TreeAnnotItem *contextRow = nullptr;
    bool propagating = false;
    bool sending = false;
};

#endif // FORMANNOT_H
