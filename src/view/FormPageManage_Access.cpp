/*
 * Gives indexed access to a document's page slots: pages are built on demand through BuildPage,
 * and the GetBuilt and scene accessors only look at pages that already exist. Geometry and
 * scroll-bar queries go to the document view when one is set, and to the form's scroll area
 * otherwise. The file also works out the fit-width and fit-page zoom for the current row and picks
 * the row a discrete page turn goes to. It maps global rectangles into page coordinates and drains
 * queued page updates a few at a time on a timer. Lookup caches from page to index and from
 * document and page id to page are rebuilt here as well.
 */
#include "view/FormPageManage.h"

#include "view/OfdCommandStack.h"
#include "view/OfdPageId.h"
#include "view/FormOfdPage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdSelectionToolbars.h"
#include "view/OfdViewStatus.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// Pixels between neighbouring pages of one row; a row of n pages has n-1 gaps, so two pages side
// by side add 20 to the fit computation.
const int PageGapInRow = 20;
// Margin above a page of the discrete display and the slack before a scroll leaves it.
const int PageTurnMargin = 60;
// Delay in milliseconds before the queued page updates are drained again.
const int PendingUpdateMs = 100;
// Cap on updates applied per tick; a queue of 12 visible pages drains in three ticks (5, 5, 2).
// Pages skipped as hidden do not count toward it.
const int PendingUpdatesPerTick = 5;
} // namespace

// Negative indexes become 0 and large ones the last page; with no pages a non-negative index
// yields -1, so callers test for an empty slot list first.
int FormPageManage::ClampPageIndex(int index) const
{
    if (index < 0)
        return 0;
    return std::min(index, GetPageCount() - 1);
}

// Rounds down to the first page of the row: with two pages per row, index 5 gives 4. The per-row
// count is kept at 1 or more so the modulo never divides by zero.
int FormPageManage::GetRowStartIndex(int index) const
{
    if (_pageSlots.isEmpty())
        return 0;
    const int perRow = std::max(GetPagesPerRow(), 1);
    const int clamped = ClampPageIndex(index);
    return clamped - clamped % perRow;
}

// Gives -1 only when there are no pages. It gives 0 while no page is known yet or when the stored
// index has fallen out of range after the page count shrank.
int FormPageManage::GetCurrentPageIndex() const
{
    if (_pageSlots.isEmpty())
        return -1;
    if (!_knownPageValid)
        return 0;
    return _knownPageIndex >= 0 && _knownPageIndex < GetPageCount() ? _knownPageIndex : 0;
}

FormOfdPage *FormPageManage::GetCurrentPage() const
{
    return GetPageAt(GetCurrentPageIndex());
}

// Builds the page through BuildPage when it does not exist yet; out-of-range indexes give null.
FormOfdPage *FormPageManage::GetPageAt(int index) const
{
    return index >= 0 && index < _pageSlots.size() ? BuildPage(index) : nullptr;
}

// Unlike GetPageAt, this never builds anything: a slot whose page was not built yet gives null.
FormOfdPage *FormPageManage::GetBuiltPageAt(int index) const
{
    return index >= 0 && index < _pageSlots.size() ? _pageSlots[index].page : nullptr;
}

// The position comes from the laid-out page rectangle, so it does not need the page widget to
// exist.
bool FormPageManage::GetPagePosition(int index, QPoint &position) const
{
    if (index < 0 || index >= _pageSlots.size())
        return false;
    position = PageRectAt(index).topLeft();
    return true;
}

// Calls BuildPage for every slot, so the list holds a page for each index in order.
QVector<FormOfdPage *> FormPageManage::GetPageList() const
{
    QVector<FormOfdPage *> pages;
    pages.reserve(_pageSlots.size());
    for (int index = 0; index < _pageSlots.size(); ++index)
        pages.append(BuildPage(index));
    return pages;
}

int FormPageManage::GetPagesPerRow() const
{
    return _ofdViewStatus ? _ofdViewStatus->GetPagesPerRow() : 1;
}

double FormPageManage::GetViewportWidth() const
{
    // Width and height are those of the document view's viewport when there is one, else of the
    // scroll area's viewport.
    return _docView ? _docView->viewport()->width() : ui->scrollArea->viewport()->width();
}

double FormPageManage::GetViewportHeight() const
{
    return _docView ? _docView->viewport()->height() : ui->scrollArea->viewport()->height();
}

QScrollBar *FormPageManage::VerticalScrollBar() const
{
    return _docView ? _docView->verticalScrollBar() : ui->scrollArea->verticalScrollBar();
}

QScrollBar *FormPageManage::HorizontalScrollBar() const
{
    return _docView ? _docView->horizontalScrollBar() : ui->scrollArea->horizontalScrollBar();
}

void FormPageManage::SetOfdView(FormOfdView *ofdView)
{
    _ofdView = ofdView;
    // The file path is copied from FormOfdView::GetFilePath once the document window exists.
}

// The status gets a pointer back to this manager, and the page-press handler is given the status
// even when it is null.
void FormPageManage::SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus)
{
    _ofdViewStatus = viewStatus;
    if (viewStatus)
        viewStatus->SetPageManage(this);
    _pagePress.SetViewStatus(viewStatus);
}

void FormPageManage::SetCommandStack(OfdCommandStack *commandStack)
{
    // The old stack is disconnected first, so its index changes stop storing annotations once
    // another stack takes over.
    if (_commandStack)
        disconnect(_commandStack, nullptr, this, nullptr);
    _commandStack = commandStack;
    // Every step, its undo and its redo reach the store.
    if (commandStack)
        connect(commandStack, &OfdCommandStack::SignalIndexChanged, this, [this] {
            // Only built pages are visited; a page without a scene has nothing to store.
            for (FormOfdPage *page : BuiltPages()) {
                if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
                    scene->StoreAnnotationChanges();
            }
        });
}

OfdCommandStack *FormPageManage::GetCommandStack() const
{
    return _commandStack.data();
}

void FormPageManage::SetPageTool(OfdPageTool *tool)
{
    _pageTool = tool;
}

OfdPageTool *FormPageManage::GetPageTool() const
{
    return _pageTool.data();
}

void FormPageManage::SetSelectionToolbars(OfdSelectionToolbars *toolbars)
{
    _selectionToolbars = toolbars;
}

OfdSelectionToolbars *FormPageManage::GetSelectionToolbars() const
{
    return _selectionToolbars.data();
}

void FormPageManage::PrepareForClose(const std::function<void()> &done)
{
    // Listeners hear of the close before the preloader winds down. The preloader then gets the
    // callback, and without one it runs at once; a null callback is skipped.
    emit SignalClosing();
    if (_preloader)
        _preloader->prepareForDestruction(done);
    else if (done)
        done();
}

void FormPageManage::SetPageUpdatesEnabled(bool on)
{
    setUpdatesEnabled(on);
}

namespace {
// The zoom at which a row of pages (zoom-1 size, fixed gaps in pixels) fits the area.
double FitRowZoom(int kind, const QSizeF &area, const QSizeF &row, double gaps)
{
    // The gaps are taken off the area before dividing by the row's zoom-1 width. An area 1000 wide
    // with gaps 20 and a row 490 wide gives 2.0. Fit page also takes the height ratio into
    // account: 600 over a row height of 400 gives 1.5, so the minimum, 1.5, wins.
    const double widthZoom = (area.width() - gaps) / row.width();
    if (kind == ToolbarAction_FitWidth)
        return widthZoom;
    return std::min(widthZoom, area.height() / row.height());
}
} // namespace

double FormPageManage::ComputeFitZoom(int kind) const
{
    const double width = GetViewportWidth();
    const double height = GetViewportHeight();
    // A viewport with no size yet keeps the current zoom. Actions other than the two fits, and an
    // empty row, give 1.0.
    if (width <= 0 || height <= 0)
        return _ofdViewStatus ? _ofdViewStatus->GetZoom() : 1.0;
    if (kind != ToolbarAction_FitWidth && kind != ToolbarAction_FitPage)
        return 1.0;
    double gaps = 0;
    const QSizeF row = CurrentRowSize(gaps);
    if (row.width() <= 0 || row.height() <= 0)
        return 1.0;
    // Without a document view the whole viewport is taken as the area, with no allowance for
    // scroll bars.
    if (!_docView)
        return FitRowZoom(kind, QSizeF(width, height), row, gaps);
    // The scroll bars show only where the fitted pages need them, and take room from them:
    // the area is the one whose bars the pages fitted into it need.
    const QSize full = _docView->GetFullViewportSize();
    // A bar's room as the view takes it while shown, else as the bar asks for it.
    const QSize viewport = _docView->viewport()->size();
    // The width the vertical bar would take and the height the horizontal bar would take, measured
    // while each is shown, else from its size hint.
    const int barWidth =
        VerticalScrollBar()->isVisible() ? full.width() - viewport.width() : VerticalScrollBar()->sizeHint().width();
    const int barHeight = HorizontalScrollBar()->isVisible() ? full.height() - viewport.height()
                                                             : HorizontalScrollBar()->sizeHint().height();
    // Works out which bars content of a given zoom would need. The vertical bar comes first; the
    // horizontal bar is judged against the width the vertical bar leaves. The vertical bar is then
    // checked again, because the horizontal one takes height. The result is the area left over.
    const auto areaFor = [&](double zoom) {
        const QSizeF content = ContentSizeAt(zoom);
        bool vertical = content.height() > full.height();
        const bool horizontal = content.width() > full.width() - (vertical ? barWidth : 0);
        vertical = vertical || (horizontal && content.height() > full.height() - barHeight);
        return QSizeF(full.width() - (vertical ? barWidth : 0), full.height() - (horizontal ? barHeight : 0));
    };
    QSizeF area = full;
    // Fits into the area, asks which area that zoom needs, and stops once the two agree. For
    // example, fitting the full area can make the content taller than the view; the vertical bar
    // then narrows the area, and the next pass shrinks the zoom. At most three passes are made.
    for (int pass = 0; pass < 3; ++pass) {
        const QSizeF needed = areaFor(FitRowZoom(kind, area, row, gaps));
        if (needed == area)
            return FitRowZoom(kind, area, row, gaps);
        area = needed;
    }
    // Bars that come and go with the zoom: room for both.
    return FitRowZoom(kind, QSizeF(full.width() - barWidth, full.height() - barHeight), row, gaps);
}

// The current row's width is the sum of its pages, and its height is that of its tallest page,
// both at zoom 1; the gaps come back through the out-parameter. With two per row, current page 3
// and four pages, pages 2 and 3 are summed and the gaps are 20. A short last row counts only its
// pages. With no pages the size and gaps are 0.
QSizeF FormPageManage::CurrentRowSize(double &gaps) const
{
    const int perRow = std::max(GetPagesPerRow(), 1);
    const int current = std::max(GetCurrentPageIndex(), 0);
    const int first = current - current % perRow;
    const int end = std::min(first + perRow, GetPageCount());
    QSizeF size(0, 0);
    for (int index = first; index < end; ++index) {
        size.rwidth() += PageViewWidth(index);
        size.rheight() = std::max(size.height(), PageViewHeight(index));
    }
    gaps = end > first ? PageGapInRow * (end - first - 1) : 0;
    return size;
}

void FormPageManage::SetViewZoom(double zoom)
{
    // Only a positive zoom reaches the view; without a document view nothing happens.
    if (!_docView || zoom <= 0)
        return;
    // The picture scales about the viewport's centre until the layout follows.
    _docView->ZoomAround(zoom, std::nullopt);
    _docView->viewport()->update();
}

void FormPageManage::ScrollByDelta(int dx, int dy)
{
    if (dy != 0) {
        QScrollBar *bar = VerticalScrollBar();
        // The target is clamped to the bar's range, so the status records a value the bar can
        // actually show.
        const int value = qBound(bar->minimum(), bar->value() + dy, bar->maximum());
        if (_ofdViewStatus)
            _ofdViewStatus->SetScrollValue(value);
        bar->setValue(value);
    }
    if (dx != 0) {
        QScrollBar *bar = HorizontalScrollBar();
        bar->setValue(qBound(bar->minimum(), bar->value() + dx, bar->maximum()));
    }
}

// Picks the page a discrete view turns to, judged by the tallest page of the current row. If the
// viewport is at least as tall as that page, the direction comes from comparing the stored scroll
// value with the bar. Otherwise the view turns forward once the page bottom plus the margin is
// above the viewport bottom, and back once the viewport top plus the margin is above the page top.
// For a page spanning 60 to 1060, a viewport 800 high and top 400 gives bottom 1199, and 1121 <
// 1199 turns forward. The result is not clamped and can be negative or past the last page.
int FormPageManage::DiscreteTargetPage() const
{
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return -1;
    const int current = ClampPageIndex(_ofdViewStatus->GetCurrentPageIndex());
    const int perRow = std::max(GetPagesPerRow(), 1);
    FormOfdPage *page = GetPageAt(_discreteWindow.GetTallestPageOfRow(current));
    if (!page)
        return current;
    const int top = VerticalScrollBar()->value();
    const int bottom = top + int(GetViewportHeight()) - 1;
    const QRect rect = page->GetPageRect();
    if (bottom - top >= rect.bottom() - rect.top())
        return _ofdViewStatus->GetScrollValue() > top ? current - perRow : current + perRow;
    if (rect.bottom() + PageTurnMargin + 1 < bottom)
        return current + perRow;
    if (top + PageTurnMargin < rect.top())
        return current - perRow;
    return current;
}

QRectF FormPageManage::MapGlobalRectToPage(FormOfdPage *page, const QRectF &globalRect) const
{
    if (!_docView || IndexOfPage(page) < 0)
        return globalRect;
    // Goes from global coordinates to viewport coordinates and then to scene coordinates.
    const auto toScene = [this](const QPointF &global) {
        return _docView->mapToScene(_docView->viewport()->mapFromGlobal(global.toPoint()));
    };
    const double zoom = _ofdViewStatus && _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : 1.0;
    // The page rectangle is divided by the zoom to give the page's origin in scene units, and the
    // corners are made relative to it.
    const QPointF origin = QPointF(page->GetPageRect().topLeft()) / zoom;
    const QRectF sceneRect(toScene(globalRect.topLeft()) - origin, toScene(globalRect.bottomRight()) - origin);
    // Normalized so that corners which come out swapped still give a rectangle of positive size.
    return page->MapRectToPage(sceneRect.normalized());
}

QPixmap FormPageManage::GetPageImage(int index, float scale) const
{
    if (index < 0 || index >= _pageSlots.size()) {
        qCWarning(lcView) << "GetPageImage: invalid pageIndex" << index;
        return {};
    }
    // Builds the page if needed before asking it for an image.
    return GetPageAt(index)->GetPageImage(scale);
}

QSharedPointer<OfdPageScene> FormPageManage::GetPageScene(int index) const
{
    if (index < 0 || index >= _pageSlots.size()) {
        qCWarning(lcView) << "GetPageScene: invalid pageIndex" << index;
        return {};
    }
    // Only an already built page has a scene; an unbuilt slot gives null instead of building the
    // page.
    const FormOfdPage *page = _pageSlots[index].page;
    return page ? page->GetPageScene() : QSharedPointer<OfdPageScene>();
}

QSharedPointer<OfdPageId> FormPageManage::GetPageRef(int index) const
{
    if (index < 0 || index >= _pageSlots.size())
        return {};
    const PageSlot &slot = _pageSlots.at(index);
    // A new id object is made on each call from the slot's document and page id, without building
    // the page.
    return QSharedPointer<OfdPageId>::create(slot.document, slot.pageId);
}

void FormPageManage::RepaintAllPages()
{
    for (FormOfdPage *page : BuiltPages()) {
        if (page->GetPageScene())
            page->GetPageScene()->RequestRepaint();
    }
    // Null entries in the canvas item list are skipped.
    for (OfdPageCanvasItem *item : qAsConst(_canvasItems)) {
        if (item)
            item->update();
    }
    if (_docView)
        _docView->viewport()->update();
}

void FormPageManage::RestartPendingUpdateTimer()
{
    // Killing the previous timer keeps at most one drain timer running.
    if (_pendingUpdateTimer)
        killTimer(_pendingUpdateTimer);
    _pendingUpdateTimer = startTimer(PendingUpdateMs, Qt::CoarseTimer);
}

void FormPageManage::ApplyPendingPageUpdates()
{
    int applied = 0;
    // Null and hidden pages are dropped from the queue without using up the per-tick budget.
    while (!_pendingUpdatePages.isEmpty() && applied < PendingUpdatesPerTick) {
        FormOfdPage *page = _pendingUpdatePages.takeFirst();
        if (!page || !page->IsViewShown())
            continue;
        page->ApplyPendingSceneUpdates();
        ++applied;
    }
    // If pages are still queued, the timer is armed again for the rest.
    if (!_pendingUpdatePages.isEmpty())
        RestartPendingUpdateTimer();
}

// Maps each built page to its slot index; unbuilt slots are left out, so lookups of pages built
// later need another rebuild.
void FormPageManage::RebuildPageIndexCache()
{
    _pageIndexCache.clear();
    for (int index = 0; index < _pageSlots.size(); ++index) {
        if (FormOfdPage *page = _pageSlots[index].page)
            _pageIndexCache.insert(page, index);
    }
}

void FormPageManage::RebuildPageIdIndex()
{
    _pageById.clear();
    // The key pairs the page's document with its page id, so equal page ids in different documents
    // stay apart.
    for (FormOfdPage *page : BuiltPages())
        _pageById.insert(qMakePair(page->GetOfdFileManage().data(), page->GetPageId()), page);
}

// In mode 0 the delay grows with the page count: 300 pages give 200 + 320 = 520. Mode 2 steps from
// 200 up to 800 as the count passes 10, 50, 200 and 500, and any other mode gets 160.
int FormPageManage::GetLayoutSettleDelay(int mode) const
{
    const int count = GetPageCount();
    if (mode == 0)
        return int(count / 1.5) + 320;
    if (mode != 2)
        return 160;
    if (count < 10)
        return 200;
    if (count < 50)
        return 400;
    if (count < 200)
        return 500;
    return count < 500 ? 600 : 800;
}

void FormPageManage::ClearPagesLayout()
{
    EmptyLayout(ui->verticalLayout);
}

void FormPageManage::EmptyLayout(QLayout *layout)
{
    // Takes items from the front until none are left, deleting each item's widget and emptying any
    // nested layout before the item itself is deleted.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        if (item->layout())
            EmptyLayout(item->layout());
        delete item;
    }
}

void FormPageManage::RemoveSelectedAnnots()
{
    if (_pageTool)
        _pageTool->DeleteSelection();
}
