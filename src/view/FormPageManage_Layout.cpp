/*
 * Turns the page order lists of a document view into index-aligned page slots and canvas items,
 * sizes each slot without building its page controller, and lays the slots out in centred rows.
 * ShowPages resets the view state and, on rebuild, clears the old slots before BuildPageList
 * loads, sorts and indexes the new ones and lays them out one per row. Page controllers are made
 * on demand by BuildPage, which gives them the recorded view state and their laid-out rectangle.
 * Layout tables are kept in zoom-1 units beside _layoutZoom; a controller whose size differs from
 * its laid-out rectangle posts one CorrectPageSizes, which lays out again around the current page.
 */
#include "view/FormPageManage.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageId.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/PageTurnPictures.h"
#include "view/PageOrderMap.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QTimer>

#include <algorithm>

namespace {
// View pixels; the layout divides them by the zoom because it works in zoom-1 units.
const int PageGapInRow = 20;
const int PageTopMargin = 20;
const int PageGapBetweenRows = 20;
// Up to this many pages a document is sized from its pages' own areas at open, which costs
// little and never moves the layout; a longer one from the area known without reading them.
const int PagesSizedAtOpen = 100;

// Adding 1 to each coordinate makes qFuzzyCompare, which compares relatively and fails against 0,
// accept values close to 0 as equal.
bool SamePosition(const QPointF &a, const QPointF &b)
{
    return qFuzzyCompare(1 + a.x(), 1 + b.x()) && qFuzzyCompare(1 + a.y(), 1 + b.y());
}

// The same 1-offset comparison for lengths, so 0 and a tiny rounding residue count as the same
// length.
bool SameLength(double a, double b)
{
    return qFuzzyCompare(1 + a, 1 + b);
}
} // namespace

// Every call resets the first-page, opening-picture, lifecycle and preloader state and leaves the
// preloader paused until LoadPageList resumes it. Without rebuild _init stays set, so
// BuildPageList returns at once and the existing slots and layout remain.
void FormPageManage::ShowPages(bool rebuild)
{
    _firstPageReady = false;
    _openingPicture.reset();
    _openingPictureShown = false;
    if (_ofdViewStatus)
        _ofdViewStatus->SetFirstPageShown(false);
    _renderedPages.clear();
    _lifecycle->Reset();
    _lifecycle->SetState(OfdLoadingState::Initializing);
    _preloader->Reset();
    _preloader->Pause();
    if (rebuild) {
        _init = false;
        // Zero makes SetPagesPerRow(1) in BuildPageList lay out again even when one page per row
        // was already in use.
        _layoutPagesPerRow = 0;
        // Pool tasks may still hold pages of the old list.
        _preloader->WaitForRunningTasks();
        ClearPages();
    }
    BuildPageList();
}

// Order matters: tools drop their items while the built controllers still exist, and canvas items
// leave the view's scene before they are deleted. The lookup caches, layout tables and known
// current page are emptied last, so nothing maps to the removed slots afterwards.
void FormPageManage::ClearPages()
{
    ClearSelections();
    // Before the page controllers go, the tools take their items out of the scenes.
    const QList<FormOfdPage *> built = BuiltPages().toList();
    for (OfdPageTool *tool : Tools())
        tool->PagesDropped(built);
    for (OfdPageCanvasItem *item : qAsConst(_canvasItems)) {
        if (item && item->scene() == _docView->scene())
            _docView->scene()->removeItem(item);
        delete item;
    }
    _canvasItems.clear();
    _turnPictures->Reset();
    _picturedPages.clear();
    _draftedPages.clear();
    ClearPagesLayout();
    _pageSlots.clear();
    _pageViewState = PageViewState();
    _pageIndexCache.clear();
    ClearLayoutTables();
    _pageById.clear();
    _knownPageIndex = 0;
    _knownPageValid = false;
}

void FormPageManage::BuildPageList()
{
    // Runs once per load, since only ShowPages with rebuild clears _init. The index caches are
    // rebuilt after LoadPageList has sorted the slots, because sorting changes every index.
    if (_init)
        return;
    _init = true;
    LoadPageList();
    RebuildPageIndexCache();
    RebuildPageIdIndex();
    SetPagesPerRow(1);
    emit SignalPageViewChanged(this);
}

void FormPageManage::LoadPageList()
{
    // The total over all lists sizes the lifecycle, both reservations and the preloader before any
    // slot exists.
    int total = 0;
    const QVector<QSharedPointer<DocPageList>> lists = _docPageLists ? *_docPageLists : QVector<QSharedPointer<DocPageList>>();
    for (const QSharedPointer<DocPageList> &list : lists) {
        if (list && list->GetPageOrder())
            total += list->GetPageOrder()->GetMappings().size();
    }
    _lifecycle->SetTotalPages(total);
    _pageSlots.reserve(total);
    _canvasItems.reserve(total);
    for (const QSharedPointer<DocPageList> &list : lists)
        CreatePages(list);
    // Lists are appended one after another, so the slots are sorted by mapping position to reach
    // display order; _canvasItems holds only nulls here, so its alignment with the slots is
    // unaffected.
    std::sort(_pageSlots.begin(), _pageSlots.end(),
              [](const PageSlot &a, const PageSlot &b) { return a.position < b.position; });
    _lifecycle->SetState(OfdLoadingState::StructureLoaded);
    _preloader->SetTotalPages(total);
    _preloader->Resume();
    // An empty document still gets the resumed preloader and the StructureLoaded state; only the
    // request for page 0 is skipped.
    if (total < 1) {
        qCWarning(lcView) << "FormPageManage: totalPages is 0 or negative, skip preloading";
        return;
    }
    _preloader->OnCurrentPageChanged(0);
}

// Appends one slot and one null canvas item per mapping of the list. A mapping whose source index
// lies outside the document's pages gets page id -1. The area source follows the document's page
// count: at 80 pages each slot reads GetPageArea(pageId, 0); at 500 the known areas are fetched
// once and indexed by source, with GetKnownPageArea for sources past their end.
void FormPageManage::CreatePages(const QSharedPointer<DocPageList> &docPageList)
{
    if (!docPageList || !docPageList->GetPageOrder())
        return;
    const QSharedPointer<OfdFileManage> document = docPageList->GetDocument();
    const int pageCount = document ? document->GetPageCount() : 0;
    const QVector<QRectF> knownAreas
        = document && pageCount > PagesSizedAtOpen ? document->GetKnownPageAreas() : QVector<QRectF>();
    for (const PageOrderMap::Mapping &mapping : docPageList->GetPageOrder()->GetMappings()) {
        const int source = mapping.sourceIndex;
        const bool known = source >= 0 && source < pageCount;
        PageSlot slot;
        slot.document = document;
        slot.position = mapping.position;
        slot.pageId = known ? document->GetPageIdAt(source) : -1;
        const QRectF area = !document                     ? QRectF()
                            : pageCount <= PagesSizedAtOpen ? document->GetPageArea(slot.pageId, 0)
                            : known && source < knownAreas.size() ? knownAreas.at(source)
                                                                   : document->GetKnownPageArea(slot.pageId);
        // Only a positive area sets the slot size, converted with PixelsPerMm into the zoom-1
        // units the layout uses.
        if (area.width() > 0 && area.height() > 0) {
            slot.width = area.width() * PixelsPerMm();
            slot.height = area.height() * PixelsPerMm();
        }
        // A page whose scene lives on keeps it from the start.
        if (const QSharedPointer<OfdPageScene> scene = docPageList->FindScene(slot.pageId))
            slot.page = NewPage(slot, scene);
        _pageSlots.append(slot);
        // A null item keeps _canvasItems index-aligned with _pageSlots.
        _canvasItems.append(nullptr);
        _lifecycle->MarkPageStructureLoaded(slot.position);
    }
}

// Builds a controller parented to this view and, when a scene is given, links page and scene in
// both directions. Its initial size follows the same 100-page rule as CreatePages, so a fresh
// controller starts from the same area source as its slot.
FormOfdPage *FormPageManage::NewPage(const PageSlot &slot, const QSharedPointer<OfdPageScene> &scene) const
{
    auto *page = new FormOfdPage(const_cast<FormPageManage *>(this));
    page->SetPageUsage(OfdPageSceneContext::DocumentViewPage);
    page->SetPageManage(const_cast<FormPageManage *>(this));
    page->SetOfdFileManage(slot.document);
    page->SetViewStatus(_ofdViewStatus);
    page->SetPageId(slot.pageId);
    if (scene) {
        page->SetPageScene(scene);
        scene->SetFormOfdPage(page);
    }
    page->SetPageIndex(slot.position);
    if (slot.document && slot.document->GetPageCount() > PagesSizedAtOpen)
        page->InitKnownViewSize();
    else
        page->InitViewSize();
    return page;
}

// The controller takes the view state the other pages were shown at and its place in
// the layout, as if it had been there from the start.
FormOfdPage *FormPageManage::BuildPage(int index) const
{
    // Each slot gets at most one controller; later calls return it unchanged.
    PageSlot &slot = _pageSlots[index];
    if (slot.page)
        return slot.page;
    slot.page = NewPage(slot, {});
    const PageViewState &state = _pageViewState;
    // A default state means none was recorded yet, so the controller keeps its own initial view.
    if (!(state == PageViewState()))
        slot.page->ShowPageViewLightweight(state.pageOffset, state.zoom, state.rotation);
    // Caching here spares IndexOfPage a scan of the slots.
    _pageIndexCache.insert(slot.page, index);
    // Before the first layout there is no rectangle to give.
    if (index >= _pageRects.size())
        return slot.page;
    slot.page->SetPageRect(LaidOutRect(index));
    // An area read since the layout moves the pages after this one soon.
    const QRectF &laidOut = _pageRects.at(index);
    // Both sides are zoom-1 lengths: the laid-out one came from the slot's size, the controller's
    // from the area it read. Any difference posts the size check, at most once per event-loop
    // turn.
    if (!SameLength(laidOut.width(), slot.page->GetViewWidth())
        || !SameLength(laidOut.height(), slot.page->GetViewHeight()))
        const_cast<FormPageManage *>(this)->PostPageSizeCheck();
    return slot.page;
}

// Only slots whose controller exists, in slot order; unbuilt slots are skipped, not built.
QVector<FormOfdPage *> FormPageManage::BuiltPages() const
{
    QVector<FormOfdPage *> pages;
    for (const PageSlot &slot : qAsConst(_pageSlots)) {
        if (slot.page)
            pages.append(slot.page);
    }
    return pages;
}

bool FormPageManage::PageViewState::operator==(const PageViewState &other) const
{
    return pageOffset == other.pageOffset && zoom == other.zoom && rotation == other.rotation;
}

// Stores the state shown on built pages. Returns true only when the state changed and at least one
// unbuilt slot has a known size, since only such slots derive their displayed size from the stored
// state in PageViewWidth and PageViewHeight.
bool FormPageManage::RecordPageViewState(const PageViewState &state)
{
    if (state == _pageViewState)
        return false;
    _pageViewState = state;
    return std::any_of(_pageSlots.cbegin(), _pageSlots.cend(),
                       [](const PageSlot &slot) { return !slot.page && slot.width > 0 && slot.height > 0; });
}

// A built page reports its own width; an unbuilt one derives it from its slot size and the stored
// rotation, plus the status's extra page width when the stored state has a page offset.
double FormPageManage::PageViewWidth(int index) const
{
    const PageSlot &slot = _pageSlots.at(index);
    if (slot.page)
        return slot.page->GetViewWidth();
    const PageViewState &state = _pageViewState;
    const double offsetWidth = _ofdViewStatus && state.pageOffset ? _ofdViewStatus->GetExtraPageWidth() : 0;
    return FormOfdPage::DisplayedSize(slot.width, slot.height, state.rotation, offsetWidth).width();
}

// The same derivation as PageViewWidth, without the extra offset width.
double FormPageManage::PageViewHeight(int index) const
{
    const PageSlot &slot = _pageSlots.at(index);
    if (slot.page)
        return slot.page->GetViewHeight();
    return FormOfdPage::DisplayedSize(slot.width, slot.height, _pageViewState.rotation, 0).height();
}

// Built controllers keep their own rounded rectangle; unbuilt slots use the laid-out one, and
// before any layout the result is an empty QRect.
QRect FormPageManage::PageRectAt(int index) const
{
    if (const FormOfdPage *page = _pageSlots.at(index).page)
        return page->GetPageRect();
    return index < _pageRects.size() ? LaidOutRect(index) : QRect();
}

// Scales the zoom-1 rectangle by the layout zoom and rounds each field: (10.4, 20, 100.2, 50) at
// zoom 1.5 becomes (16, 30, 150, 75).
QRect FormPageManage::LaidOutRect(int index) const
{
    const QRectF &rect = _pageRects.at(index);
    const double z = _layoutZoom;
    return QRect(qRound(z * rect.x()), qRound(z * rect.y()), qRound(z * rect.width()), qRound(z * rect.height()));
}

// Values below 1 become 1, and an unchanged count does nothing. After laying out again it posts
// two current-page updates, one after 10 ms and one after the settle delay.
void FormPageManage::SetPagesPerRow(int pagesPerRow)
{
    pagesPerRow = std::max(pagesPerRow, 1);
    if (pagesPerRow == _layoutPagesPerRow)
        return;
    _layoutPagesPerRow = pagesPerRow;
    ClearPagesLayout();
    LayoutPages(pagesPerRow);
    PostDeferredTask(DeferredViewTask::UpdateCurrentPage, 10, QString());
    PostDeferredTask(DeferredViewTask::UpdateCurrentPage, GetLayoutSettleDelay(0), QString());
}

double FormPageManage::LayoutZoom() const
{
    // A missing status or a non-positive zoom lays out at 1.
    const double zoom = _ofdViewStatus ? _ofdViewStatus->GetZoom() : 1.0;
    return zoom > 0 ? zoom : 1.0;
}

// Sums page widths in zoom-1 units with a gap of PageGapInRow / zoom between neighbours, so the
// gap stays 20 view pixels at any zoom: pages of 100 and 120 at zoom 2 give 100 + 10 + 120 = 230,
// which is 460 view pixels.
double FormPageManage::RowWidth(int first, int end, double zoom) const
{
    double width = 0;
    for (int index = first; index < end; ++index)
        width += PageViewWidth(index) + (index > first ? PageGapInRow / zoom : 0);
    return width;
}

double FormPageManage::RowHeight(int first, int end) const
{
    double height = 0;
    for (int index = first; index < end; ++index)
        height = std::max(height, PageViewHeight(index));
    return height;
}

// Gives view pixels at the given zoom with the count GetPagesPerRow returns: the widest row, and a
// height of the top margin plus each row's height and following gap. Three pages, two per row,
// heights 100, 80 and 120 at zoom 1 give 20 + (100 + 20) + (120 + 20) = 280.
QSizeF FormPageManage::ContentSizeAt(double zoom) const
{
    const int perRow = std::max(GetPagesPerRow(), 1);
    const int count = _pageSlots.size();
    QSizeF size(0, PageTopMargin);
    for (int first = 0; first < count; first += perRow) {
        const int end = std::min(first + perRow, count);
        size.setWidth(std::max(size.width(), RowWidth(first, end, zoom) * zoom));
        size.rheight() += RowHeight(first, end) * zoom + PageGapBetweenRows;
    }
    return size;
}

// The size is set each time, the position only when it moved beyond the fuzzy comparison, and an
// item in another scene or in none is moved into the view's scene.
void FormPageManage::PlaceCanvasItem(OfdPageCanvasItem *item, double x, double y, double width, double height)
{
    item->SetSize(width, height);
    if (!SamePosition(item->pos(), QPointF(x, y)))
        item->setPos(x, y);
    QGraphicsScene *viewScene = _docView->scene();
    if (item->scene() == viewScene)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    viewScene->addItem(item);
}

void FormPageManage::LayoutPages(int pagesPerRow)
{
    // Without a view, a scene or any slot the previous tables stay as they are.
    if (!_docView || _pageSlots.isEmpty() || !_docView->scene())
        return;
    const double z = LayoutZoom();
    const int perRow = std::max(pagesPerRow, 1);
    const int count = _pageSlots.size();
    // Canvas items lacking a scene take the one their built page holds.
    for (int index = 0; index < std::min(count, _canvasItems.size()); ++index) {
        OfdPageCanvasItem *item = _canvasItems[index];
        const FormOfdPage *page = _pageSlots[index].page;
        if (item && page && !item->GetPageScene() && page->GetPageScene())
            item->SetPageScene(page->GetPageScene());
    }
    double widest = 0;
    for (int first = 0; first < count; first += perRow)
        widest = std::max(widest, RowWidth(first, std::min(first + perRow, count), z));
    // A width of 1 keeps the scene rectangle non-empty when every page width is 0.
    if (widest <= 0)
        widest = 1;

    QVector<LayoutRow> rows;
    rows.reserve((count + perRow - 1) / perRow);
    QVector<QRectF> rects(count);
    // Positions are zoom-1 units, so the view-pixel top margin is divided by the zoom.
    double y = PageTopMargin / z;
    double heightBefore = 0;
    for (int first = 0; first < count; first += perRow) {
        const int end = std::min(first + perRow, count);
        const double rowHeight = RowHeight(first, end);
        // Rows narrower than the widest are centred: widest 300 and row width 200 start the row at
        // x = 50.
        double x = std::max((widest - RowWidth(first, end, z)) * 0.5, 0.0);
        const int top = qRound(z * y);
        for (int index = first; index < end; ++index) {
            const double w = PageViewWidth(index);
            const double h = PageViewHeight(index);
            // Built controllers get the rounded view-pixel rectangle; the same values in zoom-1
            // units go to _pageRects.
            if (FormOfdPage *page = _pageSlots[index].page)
                page->SetPageRect(QRect(qRound(z * x), top, qRound(z * w), qRound(z * h)));
            if (index < _canvasItems.size() && _canvasItems[index])
                PlaceCanvasItem(_canvasItems[index], x, y, w, h);
            rects[index] = QRectF(x, y, w, h);
            x += w + PageGapInRow / z;
        }
        // Row top and bottom are view pixels, the form GetVisiblePages compares with scroll
        // values; heightBefore sums the earlier rows' heights without gaps.
        rows.append({first, end, top, qRound(z * (y + rowHeight)), rowHeight, heightBefore});
        heightBefore += rowHeight;
        y += rowHeight + PageGapBetweenRows / z;
    }
    // The scene is in zoom-1 units and SetZoomFactor scales it; y ends after the last row's gap,
    // as the height in ContentSizeAt does.
    const QRectF sceneRect(0, 0, widest, y);
    if (_docView->scene()->sceneRect() != sceneRect)
        _docView->scene()->setSceneRect(sceneRect);
    // The tables are replaced together and sized to the slot count, which GetVisiblePages and
    // CorrectPageSizes check before using them.
    _rowIndex = rows;
    _pageRects = rects;
    _layoutZoom = z;
    _docView->SetZoomFactor(z);
}

// Several BuildPage calls in one event-loop turn post a single CorrectPageSizes.
void FormPageManage::PostPageSizeCheck()
{
    if (_pageSizeCheckPosted)
        return;
    _pageSizeCheckPosted = true;
    QTimer::singleShot(0, this, &FormPageManage::CorrectPageSizes);
}

// Pages are laid out at the size known without reading them; a page read since at another
// size moves the pages after it, while the current page stays where the user sees it.
void FormPageManage::CorrectPageSizes()
{
    // Cleared first, so a size change found during or after this pass can post another check.
    _pageSizeCheckPosted = false;
    // No layout yet, one made for another slot count, or no page whose size changed: nothing to
    // correct.
    if (!_docView || _pageRects.size() != _pageSlots.size() || !HasResizedPage())
        return;
    // The anchor is taken from the old rectangles before LayoutPages replaces them.
    const ViewAnchor anchor = CaptureCurrentPageAnchor();
    LayoutPages(std::max(_layoutPagesPerRow, 1));
    KeepViewAnchor(anchor);
}

// Compares each laid-out rectangle with the size the slot reports now, which catches both
// controllers that read another area and unbuilt slots whose stored view state changed. Needs an
// entry in _pageRects for every slot.
bool FormPageManage::HasResizedPage() const
{
    for (int index = 0; index < _pageSlots.size(); ++index) {
        const QRectF &laidOut = _pageRects.at(index);
        if (!SameLength(laidOut.width(), PageViewWidth(index)) || !SameLength(laidOut.height(), PageViewHeight(index)))
            return true;
    }
    return false;
}

// The current page's top-left corner and the viewport's, as a point of that page.
FormPageManage::ViewAnchor FormPageManage::CaptureCurrentPageAnchor() const
{
    // A default anchor is returned when no current page is known or it lies outside the laid-out
    // table.
    ViewAnchor anchor;
    const int page = GetCurrentPageIndex();
    if (page < 0 || page >= _pageRects.size())
        return anchor;
    anchor.page = page;
    anchor.viewportPos = QPoint(0, 0);
    // The scene point under the viewport's top-left corner, less the page's top-left in the same
    // zoom-1 scene units.
    anchor.offset = _docView->mapToScene(QPoint(0, 0)) - _pageRects.at(page).topLeft();
    return anchor;
}

void FormPageManage::ClearLayoutTables()
{
    _rowIndex.clear();
    _pageRects.clear();
}

// Looks in the cache first, then scans the slots and caches the hit; a null page or one not in the
// list gives -1 and is not cached.
int FormPageManage::IndexOfPage(FormOfdPage *page) const
{
    const auto cached = _pageIndexCache.constFind(page);
    if (cached != _pageIndexCache.constEnd())
        return cached.value();
    for (int index = 0; page && index < _pageSlots.size(); ++index) {
        if (_pageSlots[index].page == page) {
            _pageIndexCache.insert(page, index);
            return index;
        }
    }
    return -1;
}

int FormPageManage::FindPageIndex(const QSharedPointer<OfdPageId> &pageId) const
{
    // Linear search on document pointer and page id; a null id gives -1.
    for (int index = 0; pageId && index < _pageSlots.size(); ++index) {
        const PageSlot &slot = _pageSlots[index];
        if (slot.document == pageId->_ofdFileManage && slot.pageId == pageId->_pageId)
            return index;
    }
    return -1;
}

// Cached by the document's raw pointer and page id. On a miss the index comes from FindPageIndex
// and the controller from GetPageAt, and the pair is cached for the next call.
FormOfdPage *FormPageManage::FindPageByRef(const QSharedPointer<OfdPageId> &pageId)
{
    if (!pageId)
        return nullptr;
    const QPair<OfdFileManage *, int> key(pageId->_ofdFileManage.data(), pageId->_pageId);
    if (FormOfdPage *page = _pageById.value(key))
        return page;
    const int index = FindPageIndex(pageId);
    if (index < 0)
        return nullptr;
    FormOfdPage *page = GetPageAt(index);
    _pageById.insert(key, page);
    return page;
}

void FormPageManage::ReloadAnnotations()
{
    const QSharedPointer<OfdFileManage> document = GetOfdFileManage();
    if (!document)
        return;
    document->ReloadAnnotations();
    // Only built pages hold scenes to update.
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->AdoptSavedAnnotations();
    }
}

// Only pages made so far can hold a scene; making the others would cost a long document dearly.
void FormPageManage::StoreAnnotations()
{
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->StoreAnnotations();
    }
}

// Elapsed milliseconds are divided as integers by 1000, so the log shows whole seconds.
void FormPageManage::ForceInitPaint()
{
    QElapsedTimer timer;
    timer.start();
    // The first show builds the scene items, which FormOfdPage::EnsureSceneItems would repeat.
    for (FormOfdPage *page : GetPageList())
        page->ShowViewReal();
    qCDebug(lcView) << "ForceInitPaint:" << timer.elapsed() / 1000;
}

