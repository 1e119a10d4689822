/*
 * Tracks which row of pages is in view when the page view turns a row at a time, and marks pages
 * out of view or in view as the row changes. firstShown and lastShown hold the shown range, both
 * -1 before any row is shown, so ShowRow hides only the pages of the old row.
 */
#include "view/DiscretePageWindow.h"

#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"

#include <algorithm>

int DiscretePageWindow::GetRowStart(int index) const
{
    const int perRow = _owner ? _owner->GetPagesPerRow() : 1;
    // With 3 pages per row, index 7 gives 7 - 1 = 6; a zero or negative count leaves the index
    // unchanged, and with no owner the count is 1.
    return perRow > 0 ? index - index % perRow : index;
}

void DiscretePageWindow::ShowRow(int rowStart)
{
    if (!_owner || _owner->GetPagesPerRow() < 1)
        return;
    // The last row may be short: with 10 pages and 4 per row, rowStart 8 gives last 9.
    const int last = std::min(rowStart + _owner->GetPagesPerRow(), _owner->GetPageCount()) - 1;
    if (rowStart == firstShown && last == lastShown)
        return;
    // The index >= 0 test skips this loop before any row is shown, while firstShown is still -1.
    for (int index = firstShown; index >= 0 && index <= lastShown; ++index) {
        FormOfdPage *page = _owner->GetPageAt(index);
        if (page && (index < rowStart || index > last))
            page->SetOutOfView(true);
    }
    for (int index = rowStart; index <= last; ++index) {
        if (FormOfdPage *page = _owner->GetPageAt(index))
            page->SetOutOfView(false);
    }
    firstShown = rowStart;
    lastShown = last;
}

int DiscretePageWindow::GetTallestPageOfRow(int index) const
{
    if (!_owner || _owner->GetPagesPerRow() < 2)
        return index;
    const int start = GetRowStart(index);
    const int end = std::min(start + _owner->GetPagesPerRow(), _owner->GetPageCount());
    int tallest = index;
    double tallestHeight = -1;
    for (int row = start; row < end; ++row) {
        FormOfdPage *page = _owner->GetPageAt(row);
        // A strictly greater height is needed, so the first of equal heights is kept; the starting
        // value of -1 lets even a zero-height page win.
        if (page && page->GetViewHeight() > tallestHeight) {
            tallest = row;
            tallestHeight = page->GetViewHeight();
        }
    }
    return tallest;
}
