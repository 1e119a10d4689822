/*
 * Lists the document's review marks in a tree. There is one top row whose cell widget is the
 * show-review check box, one row per page under it, and each page's marks under that, sorted by
 * place. Every row stores a page ID and an annotation ID in two item data roles, with page rows
 * holding annotation ID 0, and a click emits both. UpdatePage and ClearReviews work on the first
 * top row only. The header and tree have no layout and are placed in resizeEvent.
 */
#include "panels/FormOfdPageReview.h"

#include "annot/OfdGraphicsReview.h"
#include "panels/FormHeader.h"
#include "panels/FormOfdPageReviewRoot.h"
#include "panels/ReviewRowInfo.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>

namespace {

// Data roles above Qt::UserRole, so they do not clash with Qt's own roles.
const int PageIdRole = Qt::UserRole + 1;
const int AnnotIdRole = Qt::UserRole + 2;
// The header is 30 high and the tree starts at 36, below it.
const int HeaderHeight = 30;
const int TreeTop = 36;

// Top to bottom, then left to right, then by annotation ID.
QList<ReviewRowInfo> SortedReviews(const QList<OfdGraphicsAnnot *> &annotItems)
{
    QList<ReviewRowInfo> rows;
    for (OfdGraphicsAnnot *annot : annotItems) {
        // Annotations that are not review marks are skipped.
        const auto *review = dynamic_cast<OfdGraphicsReview *>(annot);
        if (!review)
            continue;
        const QRectF rect = review->GetMarkRect();
        rows.append({review->GetAnnotId(), rect.left(), rect.top(), rect.width(), rect.height(), review->GetCaption()});
    }
    // Two marks with the same top of 10 and heights of 5 and 8 compare by bottom, so 15 comes
    // before 18. Exact ties keep their input order.
    std::stable_sort(rows.begin(), rows.end(), [](const ReviewRowInfo &a, const ReviewRowInfo &b) {
        return std::make_tuple(a.top, a.top + a.height, a.left, a.left + a.width, a.annotId)
             < std::make_tuple(b.top, b.top + b.height, b.left, b.left + b.width, b.annotId);
    });
    return rows;
}

} // namespace

// No layout is used: resizeEvent places both children.
FormOfdPageReview::FormOfdPageReview(QWidget *parent)
    : QWidget(parent)
{
    formHeader = new FormHeader(this);
    formHeader->SetTitle(tr("审阅"));
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("QTreeWidget_common"));
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setStyleSheet(QStringLiteral("outline:none"));
    connect(formHeader, &FormHeader::SignalClickClose, this, &FormOfdPageReview::z_header_SignalClickClose);
    connect(tree, &QTreeWidget::itemClicked, this, &FormOfdPageReview::z_itemClicked);
}

void FormOfdPageReview::BuildTree(FormPageManage *pageManage)
{
    // Each call adds another top row; nothing earlier is removed.
    auto *top = new QTreeWidgetItem(tree);
    auto *root = new FormOfdPageReviewRoot;
    tree->setItemWidget(top, 0, root);
    // Connected before the null check, so the box works even with no pages listed.
    connect(root, &FormOfdPageReviewRoot::signalShow, this, &FormOfdPageReview::z_tree_signalShow);
    if (!pageManage)
        return;
    const QVector<FormOfdPage *> pages = pageManage->GetPageList();
    for (int index = 0; index < pages.size(); ++index) {
        auto *pageRow = new QTreeWidgetItem(top, {tr("第 %1 页").arg(index + 1)});
        const int pageId = pages.at(index)->GetPageId();
        pageRow->setData(0, PageIdRole, pageId);
        // The value 0 marks a page row rather than a mark.
        pageRow->setData(0, AnnotIdRole, 0);
        // A page whose scene is not built yet has no marks to list.
        const QSharedPointer<OfdPageScene> scene = pages.at(index)->GetPageScene();
        AddReviewRows(pageRow, pageId, scene ? scene->GetAnnotItems() : QList<OfdGraphicsAnnot *>());
    }
}

void FormOfdPageReview::UpdatePage(int pageId, const QList<OfdGraphicsAnnot *> &annotItems)
{
    QTreeWidgetItem *top = tree->topLevelItem(0);
    // Only the first top row is searched, and only the first page row with that ID is rebuilt. An
    // unknown ID changes nothing.
    for (int row = 0; top && row < top->childCount(); ++row) {
        QTreeWidgetItem *pageRow = top->child(row);
        if (pageRow->data(0, PageIdRole).toInt() != pageId)
            continue;
        // takeChildren detaches the rows and qDeleteAll frees them.
        qDeleteAll(pageRow->takeChildren());
        AddReviewRows(pageRow, pageId, annotItems);
        return;
    }
}

void FormOfdPageReview::ClearReviews()
{
    QTreeWidgetItem *top = tree->topLevelItem(0);
    for (int row = 0; top && row < top->childCount(); ++row)
        qDeleteAll(top->child(row)->takeChildren());
}

void FormOfdPageReview::SetShowChecked(bool value)
{
    QTreeWidgetItem *top = tree->topLevelItem(0);
    // Null when there is no top row or its widget is not the root; then nothing happens.
    if (auto *root = top ? qobject_cast<FormOfdPageReviewRoot *>(tree->itemWidget(top, 0)) : nullptr)
        root->SetChecked(value);
}

void FormOfdPageReview::AddReviewRows(QTreeWidgetItem *pageRow, int pageId, const QList<OfdGraphicsAnnot *> &annotItems)
{
    for (const ReviewRowInfo &info : SortedReviews(annotItems)) {
        auto *row = new QTreeWidgetItem(pageRow, {info.caption});
        row->setData(0, PageIdRole, pageId);
        row->setData(0, AnnotIdRole, info.annotId);
    }
}

void FormOfdPageReview::z_header_SignalClickClose(FormHeader *sender)
{
    Q_UNUSED(sender)
    emit SignalClickClose(this);
}

void FormOfdPageReview::z_tree_signalShow(bool isChecked)
{
    // The box is not tied to a page or mark, so both IDs go out as 0.
    emit SignalShow(0, 0, isChecked);
}

void FormOfdPageReview::z_itemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(column)
    if (!item)
        return;
    const int pageId = item->data(0, PageIdRole).toInt();
    const int objId = item->data(0, AnnotIdRole).toInt();
    // The top row has no data, so both IDs read 0 and its click emits nothing. A page row sends
    // its page ID with object ID 0.
    if (pageId > 0 || objId > 0)
        emit SignalSelectChanged(this, pageId, objId);
}

void FormOfdPageReview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    formHeader->setGeometry(0, 0, width(), HeaderHeight);
    tree->setGeometry(0, TreeTop, width(), qMax(0, height() - HeaderHeight));
}
