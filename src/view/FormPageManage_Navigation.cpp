/*
 * Works out which page is current from the scroll position and moves the view to pages in
 * continuous and discrete display. Visible pages come from a binary search over the laid-out rows
 * when the layout tables match the slots, else from a scan. Navigation ends in
 * OnKnownPageViewVary, which records the current page and turn direction, tells the preloader
 * which pages are shown and which lie ahead, informs the tools and emits the page signal on a
 * change. Discrete display shows one row at a time, centred or held by a margin, and wheel notches
 * scroll within a tall page before changing row. Toolbar actions are resolved against the row of a
 * base page.
 */
#include "view/FormPageManage.h"

#include "core/OfdUnits.h"
#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdFileManage.h"
#include "view/FormOfdPage.h"
#include "view/MainToolbarAction.h"
#include "view/NavPerfLog.h"
#include "view/NavPerfScope.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageId.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewStatus.h"
#include "render/PageLayerSelectInfo.h"
#include "view/PageLayerInfo.h"
#include "view/PageLayerSelectInfoManage.h"
#include "view/PageTurnProbe.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QScrollBar>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {
// Margin above a page of the discrete display and the slack before a scroll leaves it.
const int DiscreteMargin = 60;
// One wheel notch in Qt's angle-delta units, eighths of a degree.
const int WheelNotch = 120;
const int LinkJumpDelayMs = 100;
const qint64 DefaultThreshold = -1;
// Rows the turns go on to that are made ready before their keys come.
const int AheadRows = 2;

// Scroll-content pixels, every edge inclusive.
struct ViewportRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The part of the viewport height that the page covers.
float PageShare(const QRect &page, const ViewportRect &viewport)
{
    // A zero-height viewport covers nothing, which also avoids dividing by zero.
    if (viewport.bottom == viewport.top)
        return 0;
    // The page's bottom is made exclusive while the viewport's stays inclusive: viewport 0 to 99
    // and page 50 to 199 give covered 99 - 50 = 49, share 49 / 99.
    const int covered = std::min(viewport.bottom, page.bottom() + 1) - std::max(page.top(), viewport.top);
    return covered > 0 ? float(covered) / float(viewport.bottom - viewport.top) : 0.0f;
}

const char *PageActionName(int actionId)
{
    switch (actionId) {
    case ToolbarAction_PageFirst:
        return "PageFirst";
    case ToolbarAction_PageUp:
        return "PageUp";
    case ToolbarAction_PageDown:
        return "PageDown";
    case ToolbarAction_PageBottom:
        return "PageBottom";
    case ToolbarAction_PageToNum:
        return "PageToNum";
    default:
        return "Other";
    }
}

// Index of the page a link points to, -1 when it is not shown in this view.
int LinkPageIndex(const FormPageManage &view, const QSharedPointer<OfdBookmarkItem> &link)
{
    // A null link or destination counts as not shown.
    if (!link || !link->GetDest())
        return -1;
    // The link's file manage, cast to a document, pairs with the destination's page id for the
    // lookup.
    const auto document = qSharedPointerDynamicCast<OfdFileManage>(link->GetFileManage());
    return view.FindPageIndex(QSharedPointer<OfdPageId>::create(document, link->GetDest()->PageID));
}

// The viewport in content coordinates, document-view pixels, edges inclusive.
ViewportRect CurrentViewport(const QScrollBar *horizontal, const QScrollBar *vertical, double width, double height)
{
    ViewportRect rect;
    rect.left = horizontal->value();
    rect.top = vertical->value();
    // Width and height are truncated: value 300 with height 600.7 gives top 300 and bottom 899.
    rect.right = rect.left + int(width) - 1;
    rect.bottom = rect.top + int(height) - 1;
    return rect;
}

// A page object scrolled to lands this far below the viewport's top.
const int ObjectTopMargin = 40;
} // namespace

// Returns pages with a positive share in ascending share, so the last entry covers most.
// stable_sort keeps index order among equal shares; when every share is equal the list is reversed
// instead, so pages 3 and 4 at 0.5 each end as 4, 3 and the last entry is the lowest index.
QVector<FormPageManage::VisiblePageEntry> FormPageManage::GetVisiblePages() const
{
    QVector<VisiblePageEntry> entries;
    if (_pageSlots.isEmpty())
        return entries;
    const ViewportRect viewport =
        CurrentViewport(HorizontalScrollBar(), VerticalScrollBar(), GetViewportWidth(), GetViewportHeight());
    const auto consider = [&](int index) {
        const float share = PageShare(PageRectAt(index), viewport);
        if (share > 0)
            entries.append({GetPageAt(index), index, share});
        return share;
    };
    if (!_rowIndex.isEmpty() && _pageRects.size() == _pageSlots.size()) {
        // Rows run top to bottom, so their bottoms ascend: the search finds the first row ending
        // at or below the viewport top, and the loop stops at the first row starting below its
        // bottom.
        auto row = std::lower_bound(_rowIndex.cbegin(), _rowIndex.cend(), viewport.top,
                                    [](const LayoutRow &r, int top) { return r.bottom < top; });
        for (; row != _rowIndex.cend() && row->top <= viewport.bottom; ++row) {
            for (int index = row->firstPage; index < row->endPage && index < _pageSlots.size(); ++index)
                consider(index);
        }
    } else {
        // Without tables the scan stops at the first uncovered page below the viewport once some
        // page was found; with several pages per row, only at the first page of a row.
        const int perRow = GetPagesPerRow();
        for (int index = 0; index < _pageSlots.size(); ++index) {
            const bool found = !entries.isEmpty();
            if (consider(index) <= 0 && found && PageRectAt(index).top() > viewport.bottom
                && (perRow < 2 || index % perRow == 0))
                break;
        }
    }
    const bool allEqual = std::all_of(entries.cbegin(), entries.cend(),
                                      [&](const VisiblePageEntry &e) { return e.share == entries.first().share; });
    if (allEqual)
        std::reverse(entries.begin(), entries.end());
    else
        std::stable_sort(entries.begin(), entries.end(),
                         [](const VisiblePageEntry &a, const VisiblePageEntry &b) { return a.share < b.share; });
    return entries;
}

int FormPageManage::GetCurrentPageFromScroll() const
{
    if (_pageSlots.isEmpty())
        return -1;
    // Before a layout exists the entry covering most is taken from GetVisiblePages.
    if (_rowIndex.isEmpty() || _pageRects.size() != _pageSlots.size()) {
        const QVector<VisiblePageEntry> entries = GetVisiblePages();
        return entries.isEmpty() ? -1 : entries.last().index;
    }
    const ViewportRect viewport =
        CurrentViewport(HorizontalScrollBar(), VerticalScrollBar(), GetViewportWidth(), GetViewportHeight());
    int best = -1;
    float bestShare = 0;
    // Among pages covering as much, the current page stays current (several whole pages
    // at a small zoom), else the lowest index is taken.
    const int known = _knownPageValid ? _knownPageIndex : -1;
    const auto winsTie = [known](int index, int other) { return other != known && (index == known || index < other); };
    auto row = std::lower_bound(_rowIndex.cbegin(), _rowIndex.cend(), viewport.top,
                                [](const LayoutRow &r, int top) { return r.bottom < top; });
    for (; row != _rowIndex.cend() && row->top <= viewport.bottom; ++row) {
        for (int index = row->firstPage; index < row->endPage && index < _pageSlots.size(); ++index) {
            const float share = PageShare(PageRectAt(index), viewport);
            if (share <= 0)
                continue;
            // With known page 5 and pages 4 and 5 each covering 0.5, page 4 is taken first, then
            // winsTie(5, 4) holds because 5 is the known page, so 5 is returned. The 1e-6 margin
            // absorbs float rounding between equal shares.
            if (best < 0 || share > bestShare + 1e-6f
                || (std::abs(share - bestShare) <= 1e-6f && winsTie(index, best))) {
                best = index;
                bestShare = std::max(share, bestShare);
            }
        }
    }
    return best;
}

int FormPageManage::GetFirstVisiblePageIndex() const
{
    // Rows hold ascending indexes, so the first visible page in row order is the lowest one.
    int first = -1;
    // With nothing visible the result stays -1.
    for (const VisiblePageEntry &entry : GetVisiblePages())
        first = first < 0 ? entry.index : std::min(first, entry.index);
    return first;
}

// Scroll offsets relative to the page's top, divided by the page's zoom and converted with
// MmPerPixel: vertical 1300 with the page top at 1000 at zoom 2 gives 150 before conversion. The
// horizontal value is taken as it is. A missing page or scroll area gives a null point.
QPointF FormPageManage::GetScrollPositionInPage(int pageIndex) const
{
    const FormOfdPage *page = GetPageAt(pageIndex);
    const QAbstractScrollArea *area = _docView ? static_cast<const QAbstractScrollArea *>(_docView) : ui->scrollArea;
    const double zoom = page && page->GetZoom() > 0 ? page->GetZoom() : 1.0;
    if (!page || !area)
        return QPointF();
    const double left = area->horizontalScrollBar()->value() / zoom;
    const double top = (area->verticalScrollBar()->value() - page->GetPageRect().top()) / zoom;
    return QPointF(left, top) * MmPerPixel();
}

void FormPageManage::UpdateCurrentPageFromScroll()
{
    // The pages' rectangles are those of the old zoom until the layout follows the picture.
    if (IsPictureOnlyScaled())
        return;
    // Without a current page the signal still goes out; a page found goes through
    // OnKnownPageViewVary, which emits only on a change.
    const int page = GetCurrentPageFromScroll();
    if (page < 0)
        emit SignalPageIndexChanged(this);
    else
        OnKnownPageViewVary(page);
}

// The turn direction changes only when a known page is replaced by another, so repeated calls for
// the same page keep it. The preloader, turn pictures and tools are updated on every call, the
// signal only on a change.
void FormPageManage::OnKnownPageViewVary(int page)
{
    if (_pageSlots.isEmpty())
        return;
    page = ClampPageIndex(page);
    NavPerfScope scope("OnKnownPageViewVary", page, DefaultThreshold);
    const bool changed = !_knownPageValid || page != _knownPageIndex;
    if (changed && _knownPageValid)
        _turnDirection = page > _knownPageIndex ? 1 : -1;
    _knownPageIndex = page;
    _knownPageValid = true;
    // A page drawn before it became the current one.
    MarkFirstPageReadyIfShown();
    _preloader->OnCurrentPageChanged(page);
    _preloader->SetWantedPages(WantedPages(page));
    WantTurnPictures(page);
    // The turn being made to the page goes on to these: their tiles are not held back.
    PageTurnProbe &probe = PageTurnProbe::Instance();
    // Only the turn the probe was armed for records its ahead range.
    if (probe.targetPage == page) {
        const QPair<int, int> ahead = AheadPages(page);
        probe.aheadFirst = ahead.first;
        probe.aheadLast = ahead.second;
    }
    for (OfdPageTool *tool : Tools())
        tool->PagesShown(this);
    if (changed)
        emit SignalPageIndexChanged(this);
}

// {0, -1} is an empty range, returned when no turn direction is known or the current page's scene
// is not built. If GetRowStartIndex gives 4 with two pages per row, going forward yields pages 6
// to 9 (fewer near the end), going back pages 0 to 3.
QPair<int, int> FormPageManage::AheadPages(int page) const
{
    // Only while the turns find their pages built: slower pages would hold the keys up.
    const QSharedPointer<OfdPageScene> scene = GetPageScene(page);
    if (_turnDirection == 0 || !scene || !scene->IsSceneBuilt())
        return {0, -1};
    const int perRow = std::max(GetPagesPerRow(), 1);
    const int rowStart = GetRowStartIndex(page);
    if (_turnDirection > 0)
        return {rowStart + perRow, std::min(rowStart + (AheadRows + 1) * perRow, GetPageCount()) - 1};
    return {std::max(rowStart - AheadRows * perRow, 0), rowStart - 1};
}

// Shown pages come first in visible-page order, then the ahead range; the two are concatenated as
// they are.
QList<int> FormPageManage::WantedPages(int page) const
{
    QList<int> pages;
    for (const VisiblePageEntry &entry : GetVisiblePages())
        pages.append(entry.index);
    const QPair<int, int> ahead = AheadPages(page);
    for (int index = ahead.first; index <= ahead.second; ++index)
        pages.append(index);
    return pages;
}

void FormPageManage::ScrollToPage(int page, int left, int top)
{
    NavPerfScope scope("ScrollToPage", page, DefaultThreshold);
    // Clamps to the last page, then to 0, so an empty view also asks for page 0.
    if (page >= GetPageCount())
        page = GetPageCount() - 1;
    if (page < 0)
        page = 0;
    FormOfdPage *target = GetPageAt(page);
    if (!target)
        return;
    QScrollBar *vertical = VerticalScrollBar();
    QScrollBar *horizontal = HorizontalScrollBar();
    // Targets are clamped to the scroll bars' ranges; a negative top offset leaves room above the
    // page.
    const int verticalTarget =
        std::max(std::min(target->GetPageRect().top() + top, vertical->maximum()), vertical->minimum());
    const int horizontalTarget =
        std::max(std::min(target->GetPageRect().left() + left, horizontal->maximum()), horizontal->minimum());
    // In discrete display the row start the status holds is recorded, not the page scrolled to,
    // which ShowDiscretePage may have picked as the tallest of the row.
    if (_ofdViewStatus && !_ofdViewStatus->IsContinuous())
        page = _ofdViewStatus->GetCurrentPageIndex();
    // Nothing would move and the known page is the same: no scroll, overlay or notification.
    if (verticalTarget == vertical->value() && horizontalTarget == horizontal->value() && _knownPageValid
        && page == _knownPageIndex)
        return;
    // _programmaticScroll is raised only while the bars are set, and the status gets the scroll
    // value before the bar does.
    _programmaticScroll = true;
    if (_ofdViewStatus)
        _ofdViewStatus->SetScrollValue(verticalTarget);
    vertical->setValue(verticalTarget);
    horizontal->setValue(horizontalTarget);
    _programmaticScroll = false;
    // Without a prepared turn overlay, the one left from an earlier turn is hidden and the new
    // page's tiles are rendered sooner.
    if (PreparePageTurnOverlay(page, horizontalTarget, verticalTarget)) {
        NavPerfLog("PageTurnOverlayShown", page, 0, 0,
                   QString("top=%1 left=%2").arg(verticalTarget).arg(horizontalTarget));
    } else {
        // The image of a page turned away from must not stand for this one.
        if (_docView)
            _docView->HidePageTurnOverlay();
        if (const QSharedPointer<OfdPageScene> scene = GetPageScene(page))
            scene->HurryTileRender();
    }
    // A pending scroll-settle timer is dropped, since the page is recorded directly below.
    if (_scrollSettleTimer) {
        killTimer(_scrollSettleTimer);
        _scrollSettleTimer = 0;
    }
    OnKnownPageViewVary(page);
}

void FormPageManage::MoveToPage(int page, bool forward)
{
    NavPerfScope scope("MoveToPage", page, DefaultThreshold);
    if (!_ofdViewStatus) {
        qCWarning(lcView) << "❌ MoveToPage: _ofdViewStatus is null!";
        return;
    }
    // Continuous display scrolls to the page top; discrete display shows the page's row.
    if (_ofdViewStatus->IsContinuous())
        ScrollToPage(page, 0, 0);
    else
        ShowDiscretePage(page, forward);
}

void FormPageManage::ShowDocumentEdge(bool end)
{
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return;
    const int page = end ? GetPageCount() - 1 : 0;
    if (!_ofdViewStatus->IsContinuous()) {
        // Backwards shows the lower end of a page taller than the viewport.
        ShowDiscretePage(page, !end);
        return;
    }
    // Continuous display scrolls to the bar's end, not to a page rectangle, and still records the
    // first or last page as current.
    QScrollBar *vertical = VerticalScrollBar();
    const int value = end ? vertical->maximum() : vertical->minimum();
    _programmaticScroll = true;
    _ofdViewStatus->SetScrollValue(value);
    vertical->setValue(value);
    _programmaticScroll = false;
    OnKnownPageViewVary(page);
}

void FormPageManage::ShowDiscretePage(int page, bool forward)
{
    NavPerfScope scope("ShowDiscretePage", page, DefaultThreshold);
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return;
    page = ClampPageIndex(page);
    const int perRow = GetPagesPerRow();
    // Shows the whole row: with three pages per row, page 7 starts at 6.
    const int rowStart = perRow > 0 ? page - page % perRow : page;
    _ofdViewStatus->SetCurrentPageIndex(rowStart);
    _preloader->OnCurrentPageChanged(rowStart);
    _discreteWindow.ShowRow(rowStart);
    const int tallest = _discreteWindow.GetTallestPageOfRow(page);
    FormOfdPage *tallestPage = GetPageAt(tallest);
    if (!tallestPage)
        return;
    // A page shorter than the viewport is centred (viewport 799 and page 599 scroll to 100 above
    // its top); a taller page shows its top DiscreteMargin below the viewport top going forward,
    // and its bottom DiscreteMargin above the viewport bottom going back.
    const int viewportSpan = int(GetViewportHeight()) - 1;
    const int pageSpan = tallestPage->GetPageRect().bottom() - tallestPage->GetPageRect().top();
    if (viewportSpan >= pageSpan)
        ScrollToPage(tallest, 0, -((viewportSpan - pageSpan) / 2));
    else if (forward)
        ScrollToPage(tallest, 0, -DiscreteMargin);
    else
        ScrollToPage(tallest, 0, pageSpan + DiscreteMargin - viewportSpan);
}

// Prefers the status's page in discrete display, then the known current page, then the page the
// scroll shows, and 0 when none is found.
int FormPageManage::GetActionBasePage() const
{
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return 0;
    const int current = _ofdViewStatus->GetCurrentPageIndex();
    if (!_ofdViewStatus->IsContinuous() && current >= 0 && current < GetPageCount())
        return current;
    if (_knownPageValid && _knownPageIndex >= 0 && _knownPageIndex < GetPageCount())
        return _knownPageIndex;
    return std::max(GetCurrentPageFromScroll(), 0);
}

// Fills target, forward and base for a toolbar page action. Base is the start of the current row
// and a step is one row: with two per row and base 4, PageUp gives 2 and PageDown 6. PageToNum
// takes a one-based number. An unknown action returns false.
bool FormPageManage::ResolvePageAction(int actionId, int pageNumber, int &target, bool &forward, int &base) const
{
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return false;
    base = GetRowStartIndex(GetActionBasePage());
    const int step = std::max(GetPagesPerRow(), 1);
    switch (actionId) {
    case ToolbarAction_PageFirst:
        target = 0;
        break;
    case ToolbarAction_PageUp:
        target = base - step;
        break;
    case ToolbarAction_PageDown:
        target = base + step;
        break;
    case ToolbarAction_PageBottom:
        target = GetPageCount() - 1;
        break;
    case ToolbarAction_PageToNum:
        target = pageNumber - 1;
        break;
    default:
        return false;
    }
    target = ClampPageIndex(target);
    // The target equal to the base also counts as forward.
    forward = target >= base;
    return true;
}

// Action ids from PageFirst through PageBottom compare row starts; PageToNum compares the base
// page and the target themselves; any other id never counts as the same row. An empty view always
// does.
bool FormPageManage::IsSamePageRow(int actionId, int base, int target) const
{
    if (_pageSlots.isEmpty())
        return true;
    if (actionId >= ToolbarAction_PageFirst && actionId <= ToolbarAction_PageBottom)
        return GetRowStartIndex(base) == GetRowStartIndex(target);
    if (actionId == ToolbarAction_PageToNum)
        return ClampPageIndex(GetActionBasePage()) == ClampPageIndex(target);
    return false;
}

bool FormPageManage::CanDoPageAction(int actionId) const
{
    int target = 0;
    int base = 0;
    bool forward = true;
    // Resolves with page number 0 and reports whether the action would leave the current row.
    return ResolvePageAction(actionId, 0, target, forward, base) && !IsSamePageRow(actionId, base, target);
}

void FormPageManage::DealPageIndexAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!_ofdViewStatus) {
        qCWarning(lcView) << "❌ DealPageIndexAction: _ofdViewStatus is null!";
        return;
    }
    if (!action)
        return;
    NavPerfScope scope("DealPageIndexAction", -1, DefaultThreshold);
    int target = 0;
    int base = 0;
    bool forward = true;
    if (!ResolvePageAction(action->type, action->param, target, forward, base)) {
        qCWarning(lcView) << "❌ Unknown action type:" << action->type;
        return;
    }
    // A target in the current row does nothing, so no probe is armed and no turn logged.
    if (IsSamePageRow(action->type, base, target))
        return;
    const QString detail =
        QString("action=%1 base=%2 down=%3").arg(PageActionName(action->type)).arg(base).arg(forward ? 1 : 0);
    // The probe is armed before the move, which ends in OnKnownPageViewVary where the probe's
    // target page is compared.
    PageTurnProbe::Instance().Arm(target);
    if (IsNavProfileEnabled())
        NavPerfLog("PageTurnStart", target, 0, 0, detail);
    MoveToPage(target, forward);
}

void FormPageManage::DealDiscreteWheel(int angleDelta)
{
    // Deltas accumulate across events; each full notch takes one step and the remainder stays.
    // Scrolling down, a negative delta, is forward: -60 twice gives one step and 0 left; -250
    // gives two steps and -10 left.
    _wheelAccumulator += angleDelta;
    while (std::abs(_wheelAccumulator) >= WheelNotch) {
        const bool forward = _wheelAccumulator < 0;
        _wheelAccumulator += forward ? WheelNotch : -WheelNotch;
        StepDiscretePage(forward);
    }
}

// A wheel step first scrolls within the row's tallest page and only then changes row.
void FormPageManage::StepDiscretePage(bool forward)
{
    if (!_ofdViewStatus || !_docView || _pageSlots.isEmpty())
        return;
    const int current = ClampPageIndex(_ofdViewStatus->GetCurrentPageIndex());
    FormOfdPage *page = GetPageAt(_discreteWindow.GetTallestPageOfRow(current));
    if (!page)
        return;
    QScrollBar *vertical = VerticalScrollBar();
    const QRect rect = page->GetPageRect();
    const int step = _docView->GetWheelScrollStep();
    const int viewportSpan = int(GetViewportHeight()) - 1;
    const int pageSpan = rect.bottom() - rect.top();
    const int value = vertical->value();
    bool scrollWithin = false;
    // Tall page: forward scrolls on while the page bottom less the margin reaches past the
    // viewport bottom. With viewport span 799 and the page from 0 to 1999, value 1100 scrolls
    // (1940 >= 1900) but 1200 moves to the next row (1940 < 2000). Backward scrolls on while the
    // page top plus the margin lies above the value.
    if (viewportSpan < pageSpan) {
        scrollWithin = forward ? rect.bottom() - DiscreteMargin + 1 >= value + viewportSpan + 1
                               : rect.top() + DiscreteMargin < value;
    } else {
        // Short page: the scroll value that centres it, kept within the bar; steps scroll on until
        // three steps away from it.
        const int centre =
            qBound(vertical->minimum(), rect.top() - (viewportSpan - pageSpan) / 2, vertical->maximum());
        const int distance = value - centre;
        scrollWithin = forward ? distance < 3 * step : distance > -3 * step;
    }
    if (scrollWithin) {
        const int next =
            forward ? std::min(value + step, vertical->maximum()) : std::max(value - step, vertical->minimum());
        if (next != value) {
            // Raised around setValue so SyncDiscretePageToScroll ignores this in-page scroll.
            _suppressPageSync = true;
            vertical->setValue(next);
            _suppressPageSync = false;
        }
        return;
    }
    const int perRow = std::max(GetPagesPerRow(), 1);
    // When clamping leaves the current page, nothing happens.
    const int row = ClampPageIndex(forward ? current + perRow : current - perRow);
    if (row != current)
        ShowDiscretePage(row, forward);
}

// Ignores continuous display, in-page wheel scrolls, a pressed slider and a value equal to the
// stored one unless forced; otherwise shows the page DiscreteTargetPage picks, forward when it
// lies after the current one.
void FormPageManage::SyncDiscretePageToScroll(int value, bool force)
{
    if (!_ofdViewStatus || _ofdViewStatus->IsContinuous() || _suppressPageSync || _sliderPressed
        || _pageSlots.isEmpty())
        return;
    if (value == _ofdViewStatus->GetScrollValue() && !force)
        return;
    const int current = _ofdViewStatus->GetCurrentPageIndex();
    const int target = ClampPageIndex(DiscreteTargetPage());
    if (target != current)
        ShowDiscretePage(target, current < target);
}

void FormPageManage::GotoPageLayer(const QSharedPointer<PageLayerInfo> &info)
{
    if (!info)
        return;
    // The first slot with the layer's document and page id is shown.
    for (int index = 0; index < _pageSlots.size(); ++index) {
        const PageSlot &slot = _pageSlots[index];
        if (slot.document == info->GetDocument() && slot.pageId == info->GetPageId()) {
            MoveToPage(index, true);
            return;
        }
    }
}

void FormPageManage::ApplyPageLayerState(const QSharedPointer<PageLayerSelectInfoManage> &manage)
{
    if (!manage)
        return;
    int currentIndex = -1;
    // Each slot with a layer record gets that display and a scene update; afterwards the view
    // moves to the first slot whose record is the manager's current page.
    for (int index = 0; index < _pageSlots.size(); ++index) {
        const PageSlot &slot = _pageSlots[index];
        const QSharedPointer<PageLayerSelectInfo> record = manage->FindPage(slot.document, slot.pageId);
        if (!record)
            continue;
        FormOfdPage *page = GetPageAt(index);
        page->SetLayerDisplay(record);
        page->UpdateScene();
        if (currentIndex < 0 && record == manage->GetCurrentPage())
            currentIndex = index;
    }
    if (currentIndex >= 0)
        MoveToPage(currentIndex, true);
}

void FormPageManage::DealAnnotLink(const QSharedPointer<OfdBookmarkItem> &link)
{
    // Unresolvable links and links to pages outside this view are dropped before anything changes.
    if (LinkPageIndex(*this, link) < 0)
        return;
    const QSharedPointer<OfdBookmarkDest> dest = link->GetDest();
    // The zoom is applied first: an XYZ destination's own zoom, FitH the width fit, FitV the page
    // fit; other kinds neither zoom nor jump.
    if (dest->IsXYZ())
        ZoomTo(dest->Zoom);
    else if (dest->IsFitH())
        ZoomTo(ComputeFitZoom(ToolbarAction_FitWidth));
    else if (dest->IsFitV())
        ZoomTo(ComputeFitZoom(ToolbarAction_FitPage));
    else
        return;
    // The jump is posted LinkJumpDelayMs later with the link stored, and GotoLinkDest resolves its
    // page again then.
    _lastLinkAction = link;
    PostDeferredTask(DeferredViewTask::GotoLinkDest, LinkJumpDelayMs, QString());
}

void FormPageManage::GotoLinkDest()
{
    const int index = LinkPageIndex(*this, _lastLinkAction);
    if (index < 0)
        return;
    const QSharedPointer<OfdBookmarkDest> dest = _lastLinkAction->GetDest();
    // Destination offsets are converted with PixelsPerMm and scaled by the zoom below; FitH keeps
    // only the top offset and FitV only the left one.
    int left = int(PixelsPerMm() * dest->Left);
    int top = int(PixelsPerMm() * dest->Top);
    if (!dest->IsXYZ()) {
        if (dest->IsFitH())
            left = 0;
        else if (dest->IsFitV())
            top = 0;
    }
    // The zoom in effect, not the destination's: a fit zoom or a clamped one differs from it.
    const double zoom = _ofdViewStatus && _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : dest->Zoom;
    ScrollToPage(index, int(left * zoom), int(top * zoom));
}

void FormPageManage::ScrollToPageObject(int pageIndex, int objectId)
{
    FormOfdPage *page = GetPageAt(pageIndex);
    QPoint position;
    if (!page || !GetPagePosition(pageIndex, position))
        return;
    const QRectF objectRect = page->GetObjectViewRect(objectId);
    // The view rectangle is turned about the page origin; its distance from the top of
    // the page turned the same way is where it shows on the displayed page.
    double pageTop = 0;
    if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene()) {
        QTransform transform;
        transform.rotate(page->GetRotation());
        transform.scale(page->GetZoom(), page->GetZoom());
        pageTop = transform.mapRect(QRectF(0, 0, scene->GetPageWidth(), scene->GetPageHeight())).top();
    }
    // pageTop is 0 at rotation 0 and 90; at 180 with page height 800 and zoom 1 it is -800, so an
    // object whose turned top is -700 sits 100 below the page top, and the viewport top is set
    // ObjectTopMargin above it.
    const int target = qRound(position.y() + objectRect.top() - pageTop - ObjectTopMargin);
    VerticalScrollBar()->setValue(target);
}
