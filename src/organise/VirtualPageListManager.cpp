/*
 * Keeps an ordered list of VirtualPage values and a set of selected indexes; after each insert,
 * move or removal it remaps the set so it names the same pages at their new positions. Each page's
 * selected mark is kept in step with the set by ApplySelected and ClearSelection, and it moves
 * along with its page. The pages' own index fields lag behind: a change calls ScheduleIndexUpdate
 * with the lowest position it touched, and a single-shot timer then renumbers from the lowest such
 * position and emits IndicesUpdated. Changes are announced through PagesChanged, and through
 * SelectionChanged where the selection may have shifted.
 */
#include "organise/VirtualPageListManager.h"

#include <algorithm>

namespace {
// Renumbering waits this long, so that a burst of changes renumbers once.
const int IndexDelayMs = 16;
} // namespace

VirtualPageListManager::VirtualPageListManager(QObject *parent)
    : QObject(parent)
{
    // Single-shot: one timeout per burst, started again only by the next ScheduleIndexUpdate.
    indexTimer.setSingleShot(true);
    connect(&indexTimer, &QTimer::timeout, this, &VirtualPageListManager::OnDelayedIndexUpdate);
}

int VirtualPageListManager::AppendPage(const QSharedPointer<PageSource> &source)
{
    // A page added at the end shifts nothing, so no renumbering is scheduled and the selection
    // stays as it is.
    const int index = pages.size();
    pages.append(VirtualPage(source));
    EmitPagesChanged(PagesChange_Added, {index});
    return index;
}

int VirtualPageListManager::InsertPages(const QList<QSharedPointer<PageSource>> &sources, int at)
{
    if (sources.isEmpty())
        return -1;
    const int count = sources.size();
    // Any position below 0 or past the end appends, so at = -1 puts the pages at the end.
    const int position = at >= 0 && at <= pages.size() ? at : pages.size();
    QList<int> added;
    for (int i = 0; i < count; ++i) {
        VirtualPage page(sources.at(i));
        // The inserted pages get their index at once; only the pages after them wait for
        // renumbering.
        page.index = position + i;
        pages.insert(position + i, page);
        added.append(position + i);
    }
    QSet<int> shifted;
    // Selected indexes at or after the position move up by count: with 2 pages inserted at 3, a
    // selected 5 becomes 7 and a selected 2 stays.
    for (const int index : qAsConst(selection))
        shifted.insert(index >= position ? index + count : index);
    selection = shifted;
    // Inserting at the end leaves no page behind the block, so there is nothing to renumber.
    if (position + count < pages.size())
        ScheduleIndexUpdate(position + count);
    EmitPagesChanged(PagesChange_Added, added);
    return position;
}

void VirtualPageListManager::MovePage(int from, int to, bool before)
{
    if (!IsInList(from) || !IsInList(to) || from == to)
        return;
    // target is the page's final position after it leaves from: moving 2 to after 5 gives 6, less
    // 1 for the slot it vacated, so 5.
    int target = before ? to : to + 1;
    if (from < target)
        --target;
    // From 3 to before 4 gives 4, less 1, so 3: the page is already in place.
    if (target == from)
        return;
    pages.move(from, target);
    QSet<int> moved;
    // The moved page takes target; the pages in between shift one step towards its old place, and
    // their selection follows them.
    for (const int index : qAsConst(selection)) {
        if (index == from)
            moved.insert(target);
        else if (from < target && index > from && index <= target)
            moved.insert(index - 1);
        else if (from > target && index >= target && index < from)
            moved.insert(index + 1);
        else
            moved.insert(index);
    }
    selection = moved;
    const int low = qMin(from, target);
    const int high = qMax(from, target);
    // Pages below low keep their positions, so renumbering starts there.
    ScheduleIndexUpdate(low);
    QList<int> span;
    for (int index = low; index <= high; ++index)
        span.append(index);
    EmitPagesChanged(PagesChange_Moved, span);
}

void VirtualPageListManager::RemovePages(const QList<int> &indexes)
{
    // Each page once: an index given twice would take the page that moved into its place.
    QList<int> removed;
    for (const int index : indexes) {
        if (IsInList(index))
            removed.append(index);
    }
    if (removed.isEmpty())
        return;
    // Sorted descending so each removal leaves the lower indexes still valid; after sorting,
    // unique drops the duplicates.
    std::sort(removed.begin(), removed.end(), std::greater<int>());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (const int index : qAsConst(removed)) {
        pages.removeAt(index);
        // Removed pages leave the selection before the remaining indexes are shifted down.
        selection.remove(index);
    }
    QSet<int> kept;
    for (const int index : qAsConst(selection))
        kept.insert(index - int(std::count_if(removed.cbegin(), removed.cend(), [index](int r) { return r < index; })));
    selection = kept;
    // Ascending again, so the first entry is the lowest removed index, where renumbering starts,
    // and the signal lists indexes in ascending order.
    std::reverse(removed.begin(), removed.end());
    ScheduleIndexUpdate(removed.first());
    EmitPagesChanged(PagesChange_Removed, removed);
    EmitSelectionChanged();
}

int VirtualPageListManager::RemoveSelectedPages()
{
    const QList<int> selected = GetSelectedIndexes();
    RemovePages(selected);
    // The count is taken before the removal.
    return selected.size();
}

void VirtualPageListManager::SetSelected(int index, bool select)
{
    if (IsInList(index) && ApplySelected(index, select))
        EmitSelectionChanged();
}

void VirtualPageListManager::SetPagesSelected(const QList<int> &indexes, bool select)
{
    bool changed = false;
    for (const int index : indexes) {
        if (IsInList(index))
            changed = ApplySelected(index, select) || changed;
    }
    if (changed)
        EmitSelectionChanged();
}

void VirtualPageListManager::SelectAll()
{
    // SelectionChanged is emitted even when every page was already selected.
    for (int index = 0; index < pages.size(); ++index)
        ApplySelected(index, true);
    EmitSelectionChanged();
}

void VirtualPageListManager::ClearSelection()
{
    if (selection.isEmpty())
        return;
    for (const int index : qAsConst(selection)) {
        if (IsInList(index))
            pages[index].selected = false;
    }
    selection.clear();
    EmitSelectionChanged();
}

QList<int> VirtualPageListManager::GetSelectedIndexes() const
{
    QList<int> indexes = selection.values();
    // A QSet has no order, so the indexes are sorted ascending for callers and signals.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

int VirtualPageListManager::GetFirstSelected() const
{
    return selection.isEmpty() ? -1 : *std::min_element(selection.cbegin(), selection.cend());
}

int VirtualPageListManager::GetLastSelected() const
{
    return selection.isEmpty() ? -1 : *std::max_element(selection.cbegin(), selection.cend());
}

bool VirtualPageListManager::MoveSelectionTo(int target, bool before)
{
    const QList<int> selected = GetSelectedIndexes();
    if (selected.isEmpty())
        return false;
    // insertion is the gap the block lands in, clamped to 0..size: the gap before the target, or
    // the one after it.
    const int insertion = qBound(0, before ? target : target + 1, pages.size());
    // A contiguous block that already starts at that gap does not move.
    if (insertion == selected.first() && IsSelectionContiguous())
        return false;
    QList<VirtualPage> taken;
    // Taken from the highest index down so the lower indexes stay valid; prepend keeps the block
    // in list order.
    for (int i = selected.size() - 1; i >= 0; --i)
        taken.prepend(pages.takeAt(selected.at(i)));
    // The gap moves left by one for each taken page that stood before it: selected {1,2} and
    // insertion 5 give point 3, so the block fills 3 and 4.
    const int point =
        insertion - int(std::count_if(selected.cbegin(), selected.cend(), [insertion](int i) { return i < insertion; }));
    selection.clear();
    for (int k = 0; k < taken.size(); ++k) {
        pages.insert(point + k, taken.at(k));
        selection.insert(point + k);
    }
    // Any part of the list may have shifted, so renumbering starts at 0 and the signal lists no
    // indexes.
    ScheduleIndexUpdate(0);
    EmitPagesChanged(PagesChange_Moved, {});
    EmitSelectionChanged();
    return true;
}

int VirtualPageListManager::MoveSelection(int kind)
{
    if (selection.isEmpty())
        return 0;
    const int first = GetFirstSelected();
    const int last = GetLastSelected();
    const int lastPage = pages.size() - 1;
    const bool contiguous = IsSelectionContiguous();
    // atTop holds only for a contiguous block at 0; a scattered selection that includes 0 can
    // still be gathered upwards.
    const bool atTop = first == 0 && contiguous;
    const bool atBottom = last >= lastPage && contiguous;
    bool moved = false;
    switch (kind) {
    case SelectionMove_Top:
        // && short-circuits, so nothing moves when the block already sits at the edge.
        moved = !atTop && MoveSelectionTo(0, true);
        break;
    case SelectionMove_Up:
        // Up places the block before the page above the first selected one; Down places it after
        // the page below the last.
        moved = !atTop && MoveSelectionTo(qMax(0, first - 1), true);
        break;
    case SelectionMove_Down:
        moved = !atBottom && MoveSelectionTo(qMin(lastPage, last + 1), false);
        break;
    case SelectionMove_Bottom:
        moved = !atBottom && MoveSelectionTo(lastPage, false);
        break;
    default:
        break;
    }
    return moved ? 1 : 0;
}

const VirtualPage *VirtualPageListManager::GetPage(int index) const
{
    return IsInList(index) ? &pages.at(index) : nullptr;
}

QSharedPointer<PageSource> VirtualPageListManager::GetPageSource(int index) const
{
    return IsInList(index) ? pages.at(index).source : QSharedPointer<PageSource>();
}

void VirtualPageListManager::Clear()
{
    pages.clear();
    selection.clear();
    // A pending renumbering is dropped, as nothing is left to number.
    pendingIndex = -1;
    indexTimer.stop();
    // Removed with an empty index list stands for every page removed.
    EmitPagesChanged(PagesChange_Removed, {});
    EmitSelectionChanged();
}

void VirtualPageListManager::ScheduleIndexUpdate(int from)
{
    // pendingIndex keeps the lowest start asked for, so one pass covers every change since the
    // last timeout: requests from 5 and then 2 renumber from 2.
    from = qMax(0, from);
    if (pendingIndex < 0 || from < pendingIndex)
        pendingIndex = from;
    // A running timer is not restarted: a stream of changes still renumbers in time.
    if (!indexTimer.isActive())
        indexTimer.start(IndexDelayMs);
}

void VirtualPageListManager::FlushIndexUpdate()
{
    // The timer is stopped so the pending renumbering runs now and does not run again on timeout.
    indexTimer.stop();
    OnDelayedIndexUpdate();
}

void VirtualPageListManager::UpdateIndices(int from)
{
    from = qMax(0, from);
    for (int index = from; index < pages.size(); ++index) {
        pages[index].index = index;
        pages[index].indexUpdated = true;
    }
    // For an empty list the range ends at -1.
    emit IndicesUpdated(from, pages.size() - 1);
}

void VirtualPageListManager::OnDelayedIndexUpdate()
{
    // Nothing is pending after a flush or a Clear.
    if (pendingIndex < 0)
        return;
    const int from = pendingIndex;
    // Reset before renumbering, so a change made by a slot of IndicesUpdated schedules a new pass.
    pendingIndex = -1;
    UpdateIndices(from);
}

bool VirtualPageListManager::IsSelectionContiguous() const
{
    const QList<int> selected = GetSelectedIndexes();
    // An empty selection or a single page counts as contiguous.
    for (int i = 1; i < selected.size(); ++i) {
        if (selected.at(i) != selected.at(i - 1) + 1)
            return false;
    }
    return true;
}

bool VirtualPageListManager::ApplySelected(int index, bool select)
{
    // No change returns false, so callers emit only when the selection really changed.
    if (selection.contains(index) == select)
        return false;
    if (select)
        selection.insert(index);
    else
        selection.remove(index);
    pages[index].selected = select;
    return true;
}

void VirtualPageListManager::EmitPagesChanged(int changeType, const QList<int> &indexes)
{
    emit PagesChanged(changeType, indexes);
}

void VirtualPageListManager::EmitSelectionChanged()
{
    emit SelectionChanged(GetSelectedIndexes());
}
