/*
 * Handles toolbar actions for the page view. Each action first passes a chain of gates: a view
 * status, initialization, a non-empty page list, a painted first page for zoom, rotation and text
 * search, and the load life cycle's permission for the action's category. The action is then
 * dispatched by its id range. Zoom, rotation and layout changes all end in ApplyViewChange. That
 * call records an anchor point on a page, gives visible pages a full update and other pages a
 * lightweight resize, lays the pages out, restores the anchor, and queues deferred scene updates
 * for pages left out of view. Actions that keep the current page bring it back after they run. The
 * file also routes annotation change notices to their pages and builds the annotation summary
 * list.
 */
#include "view/FormPageManage.h"

#include "core/ShellServices.h"
#include "model/OfdFileManage.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummaryList.h"
#include "view/DocumentExport.h"
#include "view/DocumentSearch.h"
#include "view/FormOfdPage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageId.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
// Widget updates stay off this long after a zoom or rotation action.
const int UpdatePauseMs = 30;

// Action groups are contiguous ranges of the toolbar action enumeration, with both ends included.
bool InRange(int id, MainToolbarActionType first, MainToolbarActionType last)
{
    return id >= first && id <= last;
}

bool IsZoomAction(int id)
{
    return InRange(id, ToolbarAction_ZoomIn, ToolbarAction_FitPage);
}

bool IsRotateAction(int id)
{
    return InRange(id, ToolbarAction_RotateRight, ToolbarAction_RotateTo);
}

bool IsLayoutAction(int id)
{
    return InRange(id, ToolbarAction_SinglePage, ToolbarAction_DoubleContinuous);
}

bool IsPageIndexAction(int id)
{
    return InRange(id, ToolbarAction_PageFirst, ToolbarAction_PageToNum);
}

// What the load life cycle must have reached before the action may run.
int ActionCategory(int id)
{
    if (IsZoomAction(id) || IsRotateAction(id))
        return OfdViewLifecycle::NeedsFirstPage;
    if (IsLayoutAction(id) || IsPageIndexAction(id))
        return OfdViewLifecycle::NeedsStructure;
    if (id == ToolbarAction_FindText)
        return OfdViewLifecycle::NeedsContent;
    return OfdViewLifecycle::AlwaysAllowed;
}

// These actions are also held back until the first page has been painted, on top of the life-cycle
// gate.
bool NeedsFirstPagePainted(int id)
{
    return IsZoomAction(id) || IsRotateAction(id) || id == ToolbarAction_FindText;
}
} // namespace

// The checks run in order, and the first failing one logs and drops the action. The current page
// is taken before the action runs, because layout actions move pages.
void FormPageManage::DealAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!action)
        return;
    if (!_ofdViewStatus) {
        qCWarning(lcView) << "❌ DealAction BLOCKED: _ofdViewStatus is null";
        return;
    }
    if (!_init) {
        qCWarning(lcView) << "❌ DealAction BLOCKED: Document not initialized yet (_init = false)";
        return;
    }
    if (_pageSlots.isEmpty()) {
        qCWarning(lcView) << "❌ DealAction BLOCKED: Page list is empty";
        return;
    }
    const int id = action->type;
    if (NeedsFirstPagePainted(id) && !_firstPageReady) {
        qCWarning(lcView) << "❌ DealAction BLOCKED: Action requires first page ready, but _firstPageReady = false";
        return;
    }
    const int category = ActionCategory(id);
    const OfdViewLifecycle::ActionGate gate = _lifecycle->GetBlockedMessage(category);
    if (!gate.allowed) {
        qCWarning(lcView).noquote() << "❌ DealAction BLOCKED by lifecycle -"
                             << "Action:" << id << "| Category:" << category << "| Reason:" << gate.message;
        return;
    }
    // KeepsCurrentPage can change the view type for the hand and text-select actions, so it must
    // run even when the page is not needed.
    const bool keepPage = KeepsCurrentPage(id);
    const int page = keepPage ? GetCurrentPageIndex() : -1;
    ExecuteAction(action);
    if (!keepPage)
        return;
    // After the action, the current page is read back from the scroll position. The remembered
    // page is then centred in fit-page mode, or else moved to.
    UpdateCurrentPageFromScroll();
    if (FitZoomKind() == ToolbarAction_FitPage)
        ShowFittedPage(page);
    else
        MoveToPage(page, true);
}

// Ids matching no branch, and text recognition without a loaded document, do nothing.
void FormPageManage::ExecuteAction(const QSharedPointer<MainToolbarAction> &action)
{
    const int id = action->type;
    if (IsZoomAction(id)) {
        DealZoomAction(action);
    } else if (IsRotateAction(id)) {
        DealRotateAction(action);
    } else if (IsLayoutAction(id)) {
        DealPageView(action);
    } else if (IsPageIndexAction(id)) {
        DealPageIndexAction(action);
    } else if (id == ToolbarAction_FindText) {
        DocumentSearch::Of(this)->SearchText(action->text);
    } else if (id == ToolbarAction_ShowText) {
        DocumentExport::Of(this)->ShowDocumentAsText();
    } else if (id == ToolbarAction_Screenshot) {
        ShellServices::CaptureScreen(window(), action->param != 0);
    } else if (id == ToolbarAction_SetViewType) {
        // The annotation text is set before the view type, then every built page refreshes its
        // annotation selection for the new type.
        _ofdViewStatus->SetAnnotText(action->text);
        _ofdViewStatus->SetViewType(action->param);
        for (FormOfdPage *page : BuiltPages())
            page->RefreshAnnotSelectItem();
    } else if (id == ToolbarAction_RecognizeText && _ofdFileManage) {
        // Recognition lives above the page view: the document window runs it.
        emit SignalRecognizeDocument(_ofdFileManage->GetFilePath());
    }
}

// Tells whether the page shown before the action must be restored afterwards. Hand and text-select
// switch the view type and restore nothing. A single or double layout action restores the page
// when the row width changes, and always for the plain page variant; for example, SingleContinuous
// while already one per row gives false. Zoom through full-screen, find through export, and
// signature placement give false; everything else gives true.
bool FormPageManage::KeepsCurrentPage(int actionId)
{
    if (actionId == ToolbarAction_Hand || actionId == ToolbarAction_TextSelect) {
        if (_ofdViewStatus)
            _ofdViewStatus->SetViewType(actionId == ToolbarAction_Hand ? OfdViewType_Hand : OfdViewType_TextSelect);
        return false;
    }
    if (InRange(actionId, ToolbarAction_SinglePage, ToolbarAction_SingleContinuous))
        return GetPagesPerRow() != 1 || actionId == ToolbarAction_SinglePage;
    if (InRange(actionId, ToolbarAction_DoublePage, ToolbarAction_DoubleContinuous))
        return GetPagesPerRow() != 2 || actionId == ToolbarAction_DoublePage;
    return !(InRange(actionId, ToolbarAction_ZoomIn, ToolbarAction_FullScreen)
             || InRange(actionId, ToolbarAction_FindText, ToolbarAction_ExportSvg)
             || actionId == ToolbarAction_PlaceSignature);
}

void FormPageManage::DealZoomAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!_ofdViewStatus || !action)
        return;
    // Widget updates stay off while the zoom is applied and are switched back on by a deferred
    // task after the pause. The page is taken first so that fit page can centre the one that was
    // shown.
    SetPageUpdatesEnabled(false);
    const int page = GetCurrentPageIndex();
    const double zoom = _ofdViewStatus->ZoomForAction(action);
    _ofdViewStatus->SetZoom(zoom);
    _ofdViewStatus->SetZoomModeForAction(action->type);
    ZoomTo(zoom);
    if (action->type == ToolbarAction_FitPage)
        ShowFittedPage(page);
    PostDeferredTask(DeferredViewTask::EnableUpdates, UpdatePauseMs, QString());
}

void FormPageManage::DealRotateAction(const QSharedPointer<MainToolbarAction> &action)
{
    if (!_ofdViewStatus || !action)
        return;
    const int rotation = _ofdViewStatus->RotationForAction(action);
    // An unchanged rotation returns before updates are switched off, so they are never left off
    // without a task to restore them.
    if (rotation == _ofdViewStatus->GetRotation())
        return;
    _ofdViewStatus->SetRotation(rotation);
    SetPageUpdatesEnabled(false);
    _rotationDegree = rotation;
    ApplyRotation(rotation);
    PostDeferredTask(DeferredViewTask::EnableUpdates, UpdatePauseMs, QString());
}

void FormPageManage::DealPageView(const QSharedPointer<MainToolbarAction> &action)
{
    if (!_ofdViewStatus)
        return;
    // The status takes the layout first, and the cached pages-per-row of the layout is cleared
    // before the new count is set.
    _ofdViewStatus->ApplyLayoutAction(action);
    _layoutPagesPerRow = 0;
    SetPagesPerRow(_ofdViewStatus->GetPagesPerRow());
    // A fitted zoom fits the new rows.
    const int fit = FitZoomKind();
    // A fit mode fits the new row, which may now hold a different number of pages; otherwise the
    // stored zoom is applied again.
    ZoomTo(fit ? ComputeFitZoom(fit) : _ofdViewStatus->GetZoom());
    ApplyWheelMode();
    const int current = GetCurrentPageIndex();
    // A discrete layout shows only the current page, while a continuous one marks every built page
    // as back in view.
    if (!_ofdViewStatus->IsContinuous() && current >= 0)
        ShowDiscretePage(current, true);
    if (_ofdViewStatus->IsContinuous()) {
        for (FormOfdPage *page : BuiltPages())
            page->SetOutOfView(false);
    }
    if (current >= 0)
        _preloader->OnCurrentPageChanged(current);
}

// Continuous pages scroll smoothly; discrete pages turn by whole wheel notches.
void FormPageManage::ApplyWheelMode()
{
    if (!_docView)
        return;
    const bool continuous = _ofdViewStatus->IsContinuous();
    _docView->_smoothScrollEnabled = continuous;
    if (continuous) {
        _docView->_wheelHandler = nullptr;
        return;
    }
    // Leftover wheel notches from an earlier discrete period are dropped, so they cannot turn a
    // page the moment the mode returns.
    _wheelAccumulator = 0;
    _docView->_wheelHandler = [this](int angleDelta) { DealDiscreteWheel(angleDelta); };
}

void FormPageManage::ZoomTo(double zoom)
{
    if (!_ofdViewStatus || zoom <= 0)
        return;
    // The pages follow the stored, clamped zoom, which the layout reads too.
    const double stored = _ofdViewStatus->SetZoom(zoom);
    ApplyViewChange(_ofdViewStatus->IsDoublePageFlag(), stored, _ofdViewStatus->GetRotation());
}

void FormPageManage::ApplyRotation(double rotation)
{
    if (!_ofdViewStatus)
        return;
    ApplyViewChange(_ofdViewStatus->IsDoublePageFlag(), _ofdViewStatus->GetZoom(), rotation);
}

QSet<FormOfdPage *> FormPageManage::VisiblePageSet() const
{
    QSet<FormOfdPage *> pages;
    for (const VisiblePageEntry &entry : GetVisiblePages())
        pages.insert(entry.page);
    return pages;
}

// A page without a scene cannot be shown in full yet; it still takes the new size so
// the layout places it right.
void FormPageManage::ShowVisiblePage(FormOfdPage *page, bool doublePageFlag, double zoom, double rotation)
{
    if (page->GetPageScene())
        page->ShowPageView(doublePageFlag, zoom, rotation);
    else
        page->ShowPageViewLightweight(doublePageFlag, zoom, rotation);
}

// Returns whether any page or the recorded state changed. The visible set and the anchor are taken
// before anything moves, because the layout that follows changes both. Widget updates stay off for
// the whole pass so intermediate sizes are never painted.
bool FormPageManage::ApplyViewChange(bool doublePageFlag, double zoom, double rotation)
{
    if (!_ofdViewStatus || _pageSlots.isEmpty())
        return false;
    const QSet<FormOfdPage *> visibleBefore = VisiblePageSet();
    const ViewAnchor anchor = CaptureViewAnchor(_zoomAnchorPos);
    if (_docView)
        _docView->setUpdatesEnabled(false);
    setUpdatesEnabled(false);
    // Queued updates are dropped because every page is brought to the new state again below.
    _pendingUpdatePages.clear();

    bool changed = RecordPageViewState({doublePageFlag, zoom, rotation});
    // Pages that were visible and have a scene get the full update now. The others only take the
    // new size, and those with a scene are queued to finish later through the drain timer.
    for (FormOfdPage *page : BuiltPages()) {
        if (visibleBefore.contains(page) && page->GetPageScene()) {
            changed |= page->ShowPageView(doublePageFlag, zoom, rotation);
        } else if (page->ShowPageViewLightweight(doublePageFlag, zoom, rotation)) {
            changed = true;
            if (page->GetPageScene())
                _pendingUpdatePages.append(page);
        }
    }
    if (!_pendingUpdatePages.isEmpty())
        RestartPendingUpdateTimer();

    if (_docView) {
        // Pages are laid out in rows of the cached pages-per-row, or one per row while none is
        // cached.
        LayoutPages(_layoutPagesPerRow > 0 ? _layoutPagesPerRow : 1);
        KeepViewAnchor(anchor);
        const QSet<FormOfdPage *> visibleAfter = VisiblePageSet();
        // Pages that came into view get their first full showing; pages that stayed visible finish
        // any scene updates still pending.
        for (FormOfdPage *page : visibleAfter) {
            if (!visibleBefore.contains(page))
                ShowVisiblePage(page, doublePageFlag, zoom, rotation);
            else if (page->GetPageScene())
                page->ApplyPendingSceneUpdates();
        }
        // Canvas items are repainted only for pages visible before or after the change, and only
        // for indexes present in both lists.
        for (int index = 0; index < _pageSlots.size() && index < _canvasItems.size(); ++index) {
            FormOfdPage *page = _pageSlots[index].page;
            if (_canvasItems[index] && (visibleBefore.contains(page) || visibleAfter.contains(page)))
                _canvasItems[index]->update();
        }
    }

    setUpdatesEnabled(true);
    if (_docView) {
        _docView->setUpdatesEnabled(true);
        _docView->viewport()->update();
        const QPointer<QWidget> viewport = _docView->viewport();
        // A second repaint runs on the next event-loop pass. The QPointer skips it if the viewport
        // has been destroyed by then.
        QTimer::singleShot(0, this, [viewport] {
            if (viewport)
                viewport->update();
        });
    }
    // The current page follows what the new zoom shows.
    if (_ofdViewStatus->IsContinuous())
        UpdateCurrentPageFromScroll();
    return changed;
}

FormPageManage::ViewAnchor FormPageManage::CaptureViewAnchor(const std::optional<QPoint> &viewportPos) const
{
    ViewAnchor anchor;
    // An empty anchor is returned while the page rectangles are missing or out of step with the
    // slots.
    if (!_docView || _pageRects.size() != _pageSlots.size() || _pageRects.isEmpty())
        return anchor;
    // The anchor is the given viewport position, or the viewport centre, held as an offset from
    // the nearest page's top-left corner.
    const QPointF scenePoint = _docView->mapToScene(viewportPos ? *viewportPos : _docView->GetViewportCentre());
    anchor.page = NearestPage(scenePoint);
    anchor.offset = scenePoint - _pageRects[anchor.page].topLeft();
    anchor.viewportPos = viewportPos;
    return anchor;
}

// Pages keep their zoom-1 size in the scene while the gaps between them change with the
// zoom, so the anchor is a point of a page, not of the scene.
void FormPageManage::KeepViewAnchor(const ViewAnchor &anchor)
{
    // An anchor with no page, or one past the current rectangles, leaves the scroll position as it
    // is.
    if (anchor.page < 0 || anchor.page >= _pageRects.size())
        return;
    // The flag is set only for the duration of the view's own scroll, and the stored scroll value
    // is synchronised with the bar afterwards.
    _programmaticScroll = true;
    _docView->KeepScenePoint(_pageRects[anchor.page].topLeft() + anchor.offset, anchor.viewportPos);
    _programmaticScroll = false;
    _ofdViewStatus->SetScrollValue(VerticalScrollBar()->value());
}

// The page whose rectangle holds the point, else the closest one.
int FormPageManage::NearestPage(const QPointF &scenePoint) const
{
    // Distance is zero inside a rectangle and squared outside it. For the point (50, 1200) and the
    // rectangle from (0, 0) to (100, 1000), dx is 0 and dy is 200, giving 40000. Ties keep the
    // lower index, and with no rectangles the result is 0.
    int nearest = 0;
    double best = -1;
    for (int index = 0; index < _pageRects.size(); ++index) {
        const QRectF &rect = _pageRects[index];
        const double dx = std::max({rect.left() - scenePoint.x(), 0.0, scenePoint.x() - rect.right()});
        const double dy = std::max({rect.top() - scenePoint.y(), 0.0, scenePoint.y() - rect.bottom()});
        const double distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = index;
        }
    }
    return nearest;
}

void FormPageManage::ShowFittedPage(int page)
{
    if (page < 0 || _pageSlots.isEmpty())
        return;
    // Outside a continuous document view, or while the rectangles lag the slots, the page is
    // simply moved to.
    if (!_ofdViewStatus->IsContinuous() || !_docView || _pageRects.size() != _pageSlots.size()) {
        MoveToPage(page, true);
        return;
    }
    page = ClampPageIndex(page);
    const int first = GetRowStartIndex(page);
    const int end = std::min(first + std::max(GetPagesPerRow(), 1), GetPageCount());
    // The union of the row's rectangles is centred in the viewport, so a row of two pages is
    // fitted as a whole.
    QRectF row;
    for (int index = first; index < end; ++index)
        row |= _pageRects[index];
    _programmaticScroll = true;
    _docView->KeepScenePoint(row.center(), std::nullopt);
    _programmaticScroll = false;
    _ofdViewStatus->SetScrollValue(VerticalScrollBar()->value());
    OnKnownPageViewVary(page);
}

// Unlike ApplyViewChange, this keeps no anchor and queues no deferred updates. Visible pages are
// shown at the angle at once, hidden ones only take their new size, and only visible canvas items
// are repainted.
void FormPageManage::SetRotationDegree(double angle)
{
    _rotationDegree = angle;
    const bool doublePageFlag = _ofdViewStatus && _ofdViewStatus->IsDoublePageFlag();
    const double zoom = _ofdViewStatus ? _ofdViewStatus->GetZoom() : 1.0;
    const QSet<FormOfdPage *> visible = VisiblePageSet();
    RecordPageViewState({doublePageFlag, zoom, angle});
    for (FormOfdPage *page : BuiltPages()) {
        if (visible.contains(page))
            ShowVisiblePage(page, doublePageFlag, zoom, angle);
        else
            page->ShowPageViewLightweight(doublePageFlag, zoom, angle);
    }
    if (!_docView)
        return;
    LayoutPages(_layoutPagesPerRow > 0 ? _layoutPagesPerRow : 1);
    for (int index = 0; index < _pageSlots.size() && index < _canvasItems.size(); ++index) {
        if (_canvasItems[index] && visible.contains(_pageSlots[index].page))
            _canvasItems[index]->update();
    }
    _docView->viewport()->update();
}

void FormPageManage::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    // Change notices without a page are ignored, and those for a page this manager does not hold
    // are logged and dropped.
    if (!change || !change->page)
        return;
    const QSharedPointer<OfdPageId> pageId = change->page->MakePageId();
    FormOfdPage *page = FindPageByRef(pageId);
    if (!page) {
        qCWarning(lcView) << "[FormPageManage::DealAnnotItemChanged] page not found" << change->page->GetPageId();
        return;
    }
    // Only activation is handled here, by scrolling to the page unless it is already current;
    // every other kind goes to the page itself.
    if (change->kind != AnnotItemChangeInfo::Activate) {
        page->DealAnnotItemChanged(change);
        return;
    }
    const int index = FindPageIndex(pageId);
    if (index >= 0 && index != GetCurrentPageIndex())
        ScrollToPage(index, 0, 0);
}

// A page without a controller has no drawn annotations: unless its document stores some for
// it, its summary is empty and no controller is made for it.
QSharedPointer<AnnotSummaryList> FormPageManage::GetAnnotSummaryList(const QSharedPointer<OfdPageId> &filter) const
{
    // A filter keeps only its document's slots, narrowed to one page only when its page id is
    // positive. A slot without a built page is built only if its document stores annotations for
    // it. Otherwise, or when the summary has a negative page id, an empty summary carrying the
    // slot's document and page id stands in. Every entry gets its slot index.
    auto list = QSharedPointer<AnnotSummaryList>::create();
    for (int index = 0; index < _pageSlots.size(); ++index) {
        const PageSlot &slot = _pageSlots[index];
        if (filter && (slot.document != filter->_ofdFileManage || (filter->_pageId > 0 && slot.pageId != filter->_pageId)))
            continue;
        QSharedPointer<PageAnnotSummary> summary;
        if (slot.page || (slot.document && slot.document->HasPageAnnotations(slot.pageId)))
            summary = GetPageAt(index)->GetPageAnnotSummary();
        if (!summary || summary->GetPageId() < 0) {
            summary = QSharedPointer<PageAnnotSummary>::create();
            summary->document = slot.document;
            summary->SetPageId(slot.pageId);
        }
        summary->pageIndex = index;
        list->Add(summary);
    }
    return list;
}

