#ifndef FORMOFDPAGEREVIEW_H
#define FORMOFDPAGEREVIEW_H

#include <QList>
#include <QWidget>

class FormHeader;
class FormPageManage;
class OfdGraphicsAnnot;
class QTreeWidget;
class QTreeWidgetItem;

// The side panel "审阅": the review marks of the document page by page, and a check box
// that asks the owner to show or hide them.
class FormOfdPageReview : public QWidget
{
    Q_OBJECT

public:
    explicit FormOfdPageReview(QWidget *parent = nullptr);

    // Appends a top row with one row per page and the page's review marks below it.
    void BuildTree(FormPageManage *pageManage);
    // Rebuilds the review rows of one page under the first top row.
    void UpdatePage(int pageId, const QList<OfdGraphicsAnnot *> &annotItems);
    void ClearReviews();
    void SetShowChecked(bool value);
    QTreeWidget *GetTree() const { return tree; }

signals:
    void SignalClickClose(FormOfdPageReview *sender);
    void SignalShow(int pageId, int objId, bool isChecked);
    void SignalSelectChanged(FormOfdPageReview *sender, int pageId, int objId);

private slots:
    void z_header_SignalClickClose(FormHeader *sender);
    void z_tree_signalShow(bool isChecked);
    void z_itemClicked(QTreeWidgetItem *item, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void AddReviewRows(QTreeWidgetItem *pageRow, int pageId, const QList<OfdGraphicsAnnot *> &annotItems);

    FormHeader *formHeader = nullptr;
    QTreeWidget *tree = nullptr;
};

#endif // FORMOFDPAGEREVIEW_H
