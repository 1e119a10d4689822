/*
 * Keeps the list of pages that hold one text selection and grows it across page boundaries.
 * SelectFromPage clears the other pages, then walks backwards and forwards from the dragged page,
 * asking each neighbour to select inside the same global drag rectangle and stopping at the first
 * that takes no text. Earlier pages are prepended, so the list stays in page order. The list holds
 * guarded pointers, so Pages may yield null entries, and every reader here skips them.
 */
#include "view/CrossPageTextSelection.h"

#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"

#include <QStringList>

void CrossPageTextSelection::Clear()
{
    // Pages that still hold text are cleared before the list is emptied; when none has a selection
    // the walk is skipped.
    if (CountPagesWithSelection() > 0) {
        for (FormOfdPage *page : Pages())
            if (page && page->HasSelectedText())
                page->ClearSelectText();
    }
    _pages.clear();
}

int CrossPageTextSelection::CountPagesWithSelection() const
{
    int count = 0;
    for (FormOfdPage *page : Pages())
        count += page && page->HasSelectedText();
    return count;
}

QString CrossPageTextSelection::SelectedText() const
{
    QStringList texts;
    for (FormOfdPage *page : Pages()) {
        const QString text = page ? page->GetSelectedTextList() : QString();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Pages with no selected text add no empty line: two pages with text "a" and "b" give "a\r\nb"
    // with no trailing separator.
    return texts.join(QStringLiteral("\r\n"));
}

bool CrossPageTextSelection::SelectInNeighbour(int index, const QRectF &globalRect)
{
    FormOfdPage *neighbour = _owner->GetPageAt(index);
    if (!neighbour)
        return false;
    // A rectangle that meets the page may still cover no character.
    if (!neighbour->SelectTextInRect(_owner->MapGlobalRectToPage(neighbour, globalRect)) ||
        !neighbour->HasSelectedText())
        return false;
    return true;
}

void CrossPageTextSelection::SelectFromPage(FormOfdPage *page)
{
    // Every other listed page loses its selection, while the given page keeps its own.
    for (FormOfdPage *listed : Pages())
        if (listed && listed != page)
            listed->ClearSelectText();
    _pages.clear();
    if (!page || !_owner)
        return;
    const QRectF rect = page->GetMouseDragRect();
    const int index = _owner->IndexOfPage(page);
    // Walks down from the page before and prepends, so pages stay in ascending order; when index
    // is -1 the loop starts at -2 and does not run.
    for (int i = index - 1; i >= 0 && SelectInNeighbour(i, rect); --i)
        _pages.prepend(_owner->GetPageAt(i));
    _pages.append(page);
    // A page the view does not know is listed alone, with no forward neighbours.
    if (index < 0)
        return;
    for (int i = index + 1; i < _owner->GetPageCount() && SelectInNeighbour(i, rect); ++i)
        _pages.append(_owner->GetPageAt(i));
}

QPair<int, int> CrossPageTextSelection::PageRange() const
{
    int first = -1;
    int last = -1;
    if (_owner) {
        for (FormOfdPage *page : Pages()) {
            if (!page)
                continue;
            const int index = _owner->IndexOfPage(page);
            if (first < 0)
                first = index;
            last = index;
        }
    }
    // first comes from the first listed page and last from the last; the swap keeps first no
    // larger than last if the list is out of page order.
    if (first > last)
        qSwap(first, last);
    return {first, last};
}

QList<FormOfdPage *> CrossPageTextSelection::Pages() const
{
    QList<FormOfdPage *> pages;
    for (const QPointer<FormOfdPage> &page : _pages)
        pages.append(page.data());
    return pages;
}

void CrossPageTextSelection::AddPage(FormOfdPage *page)
{
    if (page && !_pages.contains(page))
        _pages.append(page);
}
