/*
 * Handles page drags over the organiser's card area and carries out the drop. Drag events map the
 * cursor into scroll-area contents coordinates, find the card under or just beside it, and light
 * that card's before or after drop line. dropEvent later finds the card again by its lit line, so
 * a drop depends on the lines the last move event left. A payload whose index, path and page do
 * not match the entry at that index counts as foreign, and its page is read from its file and
 * inserted. Otherwise the entry is moved and the selection renumbered.
 */
#include "organise/FormPagesMerge.h"

#include "organise/FormMergeItem.h"
#include "organise/OrganiseLog.h"
#include "organise/PageDragData.h"
#include "print/PageRangeSpec.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <limits>

bool FormPagesMerge::IsForeignDrag(const PageDragData &payload) const
{
    if (payload.index < 0 || payload.index >= entries.size())
        return true;
    const PageEntry &entry = entries.at(payload.index);
    // The payload matches only when the entry at its index has a source with the same path and
    // page number, and its own index equals the payload's.
    return !entry.source || entry.source->path != payload.path || entry.index != payload.index
        || entry.source->pageIndex != payload.pageIndex;
}

QPoint FormPagesMerge::ContentsPoint(const QPointF &eventPosition) const
{
    // Adds the scroll offsets, because card geometries are in contents coordinates: a cursor at
    // viewport x 10 with the content scrolled 200 to the right gives contents x 210.
    return eventPosition.toPoint()
         + QPoint(scrollArea->horizontalScrollBar()->value(), scrollArea->verticalScrollBar()->value());
}

FormMergeItem *FormPagesMerge::CardAt(const QPoint &point) const
{
    // An exact hit returns at once. Otherwise the first visible card whose rows strictly contain
    // the y, and whose left or right edge is under 50 pixels away in x, is kept as a fallback, so
    // a cursor in the gap between cards still picks one.
    FormMergeItem *beside = nullptr;
    for (FormMergeItem *card : qAsConst(shownCards)) {
        if (!card->isVisible())
            continue;
        const QRect rect = card->geometry();
        if (rect.contains(point))
            return card;
        const bool withinRows = rect.top() < point.y() && point.y() < rect.top() + rect.height() - 1;
        const bool nearEdge = std::abs(point.x() - rect.left()) < 50 || std::abs(point.x() - rect.right()) <= 49;
        if (!beside && withinRows && nearEdge)
            beside = card;
    }
    return beside;
}

FormMergeItem *FormPagesMerge::ShowDropIndicator(const QPointF &eventPosition)
{
    const QPoint point = ContentsPoint(eventPosition);
    FormMergeItem *card = CardAt(point);
    if (!card)
        return nullptr;
    const QRect rect = card->geometry();
    // Compares the distance to the left edge with the distance to the right edge. On a card at x
    // 100 with width 80, x 130 is 30 from the left and 50 from the right, so the before line
    // shows.
    if (point.x() - rect.left() < rect.left() + rect.width() - point.x())
        card->ShowBeforeDropLine(true);
    else
        card->ShowAfterDropLine(true);
    return card;
}

void FormPagesMerge::HideDropLines()
{
    for (FormMergeItem *card : qAsConst(shownCards)) {
        card->ShowBeforeDropLine(false);
        card->ShowAfterDropLine(false);
    }
}

// Returns the card lit by the most recent dragMoveEvent, or null once HideDropLines has run.
FormMergeItem *FormPagesMerge::FindCardWithDropLine() const
{
    for (auto it = shownCards.cbegin(); it != shownCards.cend(); ++it) {
        if (it.value()->IsDropLineVisible())
            return it.value();
    }
    return nullptr;
}

bool FormPagesMerge::IsUsefulDrop(FormMergeItem *card, int sourceIndex) const
{
    const int target = FindCardIndex(card);
    // Dropping a card on itself, or on a card not in the list, changes nothing.
    if (target < 0 || sourceIndex == target)
        return false;
    // Source 5 dropped after card 4 would land back at 5, and source 3 dropped before card 4 stays
    // at 3, so both are refused.
    if (card->IsAfterDropLineVisible())
        return sourceIndex != target + 1;
    if (card->IsBeforeDropLineVisible())
        return target != sourceIndex + 1;
    return true;
}

QSharedPointer<PageDragData> FormPagesMerge::DecodeDrag(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(PageDragMimeType))
        return nullptr;
    return QSharedPointer<PageDragData>::create(PageDragData::FromBytes(mime->data(PageDragMimeType)));
}

void FormPagesMerge::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(PageDragMimeType)) {
        event->ignore();
        return;
    }
    // Any drag with the right format is accepted: with the proposed action when it is over a card
    // or comes from elsewhere, and as a move for this widget's own drag over empty space, so later
    // move events still arrive.
    if (CardAt(ContentsPoint(event->posF())) || event->source() != this) {
        event->acceptProposedAction();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void FormPagesMerge::dragMoveEvent(QDragMoveEvent *event)
{
    // Lines from the previous position are cleared first, so only one card is lit at a time.
    HideDropLines();
    FormMergeItem *card = ShowDropIndicator(event->posF());
    if (!card) {
        event->ignore();
        return;
    }
    const QSharedPointer<PageDragData> payload = DecodeDrag(event->mimeData());
    if (!payload) {
        event->ignore();
        HideDropLines();
        return;
    }
    // Foreign pages may go anywhere; internal moves are accepted only where the page would
    // actually change place.
    if (IsForeignDrag(*payload)) {
        event->acceptProposedAction();
        return;
    }
    if (IsUsefulDrop(card, payload->index)) {
        event->acceptProposedAction();
        return;
    }
    // The lines are hidden again, so a drop here finds no card and is ignored.
    event->ignore();
    HideDropLines();
}

void FormPagesMerge::dropEvent(QDropEvent *event)
{
    const QSharedPointer<PageDragData> payload = DecodeDrag(event->mimeData());
    // The target comes from the lit line, not from the drop position.
    FormMergeItem *card = payload ? FindCardWithDropLine() : nullptr;
    if (!card) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (IsForeignDrag(*payload))
        InsertDroppedPage(*payload, card);
    else
        MoveEntry(payload->index, FindCardIndex(card), card->IsBeforeDropLineVisible());
    HideDropLines();
}

void FormPagesMerge::MoveEntry(int from, int to, bool before)
{
    const StepScope step(this);
    const int n = entries.size();
    if (from < 0 || to < 0 || std::max(from, to) >= n)
        return;
    const bool wasSelected = selection.contains(from);
    // Converts the card position into the index after removal. With 5 entries, moving 1 after card
    // 3 gives 3+1-1=3, so [A,B,C,D,E] becomes [A,C,D,B,E]; moving 3 before card 0 gives 0 and
    // [D,A,B,C,E].
    const int target = std::clamp(to + (before ? 0 : 1) - (from < to ? 1 : 0), 0, n - 1);
    // Released before the move, so that no card writes its state into another page's entry.
    for (int index = std::min(from, target); index <= std::max(from, target); ++index)
        ReleaseCard(index);
    entries.insert(target, entries.takeAt(from));
    QSet<int> moved;
    // Selected indexes between the old and new place shift one step toward the old place, and the
    // moved page keeps its selection at its new index. With {1,2} selected and 1 moved to 3, 2
    // becomes 1 and 1 becomes 3.
    for (int index : qAsConst(selection)) {
        if (index == from)
            continue;
        if (from < target && index >= from + 1 && index <= target)
            moved.insert(index - 1);
        else if (from >= target && index >= target && index <= from - 1)
            moved.insert(index + 1);
        else
            moved.insert(index);
    }
    if (wasSelected)
        moved.insert(target);
    selection = moved;
    // Indexes from the lower changed position onward are out of date.
    ScheduleIndexUpdate(std::min(from, target));
    Relayout();
    RefreshVisibleCards();
}

void FormPagesMerge::InsertDroppedPage(const PageDragData &payload, FormMergeItem *card)
{
    const StepScope step(this);
    // Foreign payloads are untrusted: a page number past the int range would wrap.
    if (payload.pageIndex < 0 || payload.pageIndex >= std::numeric_limits<int>::max()) {
        qCWarning(lcOrganise) << "[FormPagesMerge::InsertDroppedPage] page index out of range" << payload.pageIndex;
        return;
    }
    PageRangeSpec spec;
    spec.sourceName = payload.path;
    spec.sourceData = ReadPackageFile(payload.path);
    spec.useRange = 1;
    // The range names one page, counted from 1: page index 4 gives the range "5" with a page count
    // of 5.
    spec.pageCount = payload.pageIndex + 1;
    spec.rangeText = QString::number(payload.pageIndex + 1);
    // A file that reads as empty adds nothing.
    if (spec.sourceData.isEmpty())
        return;
    const QList<PageEntry> list = BuildEntriesFromRangeSpec(spec);
    const int target = FindCardIndex(card);
    if (list.isEmpty() || target < 0)
        return;
    // The page goes after the card unless its before line is lit.
    const int position = target + (card->IsBeforeDropLineVisible() ? 0 : 1);
    InsertEntries(position, list);
    AfterInsert(position, list.size());
}
