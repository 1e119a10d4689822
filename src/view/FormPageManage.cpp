/*
 * Builds and drives the page view of one open document: a document view on which each page gets a
 * canvas item made when first asked for, a neighbour-page preloader whose pool tasks only read
 * controllers already built, and a load life cycle that marks rendered pages. Scrolls, wheel zooms
 * and timers meet in timerEvent: a short settle timer updates the current page after scrolling,
 * wheel zooms are debounced before ZoomTo, and tasks queued by PostDeferredTask run on the
 * periodic timer once their delay has passed. The view counts as ready only when the current page
 * is rendered, which releases tile work and turn pictures and may refit a wide first page.
 */
#include "view/FormPageManage.h"

#include "core/LargeBlockMemory.h"
#include "core/StartupFrameTrace.h"
#include "model/OfdFileManage.h"
#include "render/PreloadedGlyphTable.h"
#include "view/DocumentExport.h"
#include "view/FormOfdPage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageId.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/SmoothScrollArea.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Period of the coarse timer that runs due deferred tasks, so a task's delay is met only to within
// about this much.
const int PeriodicTimerMs = 80;
const int ZoomDebounceMs = 150;
// The current page is updated this long after the first scroll change of a burst; later changes in
// that time do not restart the timer.
const int ScrollSettleMs = 32;
// Delay before a current-page update that found the view not ready is tried again.
const int DeferredRetryMs = 10;

// One task at a time on small machines, otherwise half the spare threads within 2..3.
int PreloadTaskCount()
{
    const int threads = QThread::idealThreadCount();
    if (threads <= 2)
        return 1;
    // For example, 8 threads give (8 - 1) / 2 = 3 tasks, while 4 threads give 1, which is raised
    // to 2.
    return (threads - 1) / 2 >= 3 ? 3 : 2;
}
} // namespace

FormPageManage::FormPageManage(QWidget *parent)
    : QWidget(parent)
{
    // Turning pages allocates and frees a page's pictures at a time: they go back to the system.
    LargeBlockMemory::Apply();
    // SetupUi comes first because SetupDocumentView inserts into its horizontal layout and hides
    // its scroll area.
    SetupUi();
    _discreteWindow.SetOwner(this);
    // Its deleter is deleteLater, so the object is destroyed from the event loop rather than at
    // the moment the last pointer drops.
    _lifecycle = QSharedPointer<OfdViewLifecycle>(new OfdViewLifecycle(this), &QObject::deleteLater);
    SetupPreloader();
    SetupTurnPictures();
    connect(_lifecycle.data(), &OfdViewLifecycle::ErrorOccurred, this,
            [](const QString &message) { qCCritical(lcView) << "FormPageManage: Loading error:" << message; });
    SetupDocumentView();
    _zoomDebounce = new QTimer(this);
    _zoomDebounce->setSingleShot(true);
    _zoomDebounce->setInterval(ZoomDebounceMs);
    connect(_zoomDebounce, &QTimer::timeout, this, &FormPageManage::OnZoomDebounce);
    // The periodic timer's id is not kept: timerEvent treats any id other than the settle and
    // pending-update timers as this one.
    startTimer(PeriodicTimerMs, Qt::CoarseTimer);
}

FormPageManage::~FormPageManage()
{
    // The preloader's pool tasks read the page list: stop them before it goes.
    delete _preloader;
    _preloader = nullptr;
    if (_ofdFileManage)
        PreloadedGlyphTable::Instance().EvictDocument(_ofdFileManage->GetInstanceNo());
    // Later: deleting the text-mark tool bar, with the annotations.
    delete ui;
}

void FormPageManage::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormPageManage"));
    resize(821, 613);
    ui = new Form;
    ui->horizontalLayout = new QHBoxLayout(this);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setSpacing(0);
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->scrollArea = new SmoothScrollArea(this);
    ui->scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui->scrollArea->setWidgetResizable(true);
    ui->scrollAreaWidgetContents = new QWidget();
    ui->scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    ui->scrollAreaWidgetContents->setGeometry(QRect(0, 0, 818, 610));
    ui->verticalLayout = new QVBoxLayout(ui->scrollAreaWidgetContents);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setContentsMargins(30, 30, 30, 30);
    ui->scrollArea->setWidget(ui->scrollAreaWidgetContents);
    ui->horizontalLayout->addWidget(ui->scrollArea);
    setWindowTitle(QStringLiteral("Form"));
    QMetaObject::connectSlotsByName(this);
}

void FormPageManage::SetupPreloader()
{
    _preloader = new OfdPagePreloader(this);
    PreloadConfig config;
    config.preloadAhead = 7;
    config.preloadBehind = 5;
    config.maxCachedPages = 16;
    config.unloadDistance = 12;
    config.asyncLoading = true;
    config.maxConcurrentTasks = PreloadTaskCount();
    _preloader->SetConfig(config);
    // Controllers are made on the GUI thread only; pool tasks find them made.
    _preloader->SetPageMaker([this](int index) { GetPageAt(index); });
    // Off the GUI thread only controllers already built are returned, since GetPageAt may make
    // one; a pool task asking for an unbuilt page gets null.
    _preloader->SetPageProvider([this](int index) {
        return QThread::currentThread() == thread() ? GetPageAt(index) : GetBuiltPageAt(index);
    });
    // A finished load marks the page rendered, offers its turn picture to the scene and repaints
    // the viewport; an index with no page is ignored.
    connect(_preloader, &OfdPagePreloader::PageLoadCompleted, this, [this](int pageIndex, qlonglong) {
        FormOfdPage *page = GetPageAt(pageIndex);
        if (!page)
            return;
        OnPageRendered(page);
        OfferTurnPicture(pageIndex);
        _docView->viewport()->update();
    });
    _preloader->SetShowHold([this](int index) { return TurnPictureHold(index); });
}

void FormPageManage::SetupDocumentView()
{
    _docView = new OfdDocumentView(this);
    // The document view takes the layout's first place and the form's scroll area is hidden, so
    // pages show only in the document view.
    ui->horizontalLayout->insertWidget(0, _docView);
    ui->scrollArea->hide();
    setAttribute(Qt::WA_StyledBackground);
    _docView->setAttribute(Qt::WA_StyledBackground);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayout->setSpacing(0);
    _docView->verticalScrollBar()->setSingleStep(_docView->GetWheelScrollStep());
    _docView->horizontalScrollBar()->setSingleStep(_docView->GetWheelScrollStep());
    _docView->SetHandMode(false);
    layout()->setContentsMargins(0, 0, 0, 0);

    QScrollBar *vertical = _docView->verticalScrollBar();
    connect(vertical, &QScrollBar::valueChanged, this, &FormPageManage::VerticalScrollBarValueChanged);
    connect(vertical, &QScrollBar::sliderPressed, this, [this] { _sliderPressed = true; });
    // Dragging the slider only sets the flag; on release a non-continuous view is forced to the
    // page at the released position.
    connect(vertical, &QScrollBar::sliderReleased, this, [this] {
        _sliderPressed = false;
        if (_ofdViewStatus && !_ofdViewStatus->IsContinuous())
            SyncDiscretePageToScroll(VerticalScrollBar()->value(), true);
    });
    connect(
        _docView, &OfdDocumentView::SignalDocMousePress, this,
        [this](QPointF scenePos, Qt::MouseButtons buttons) {
            // The mouse handlers are direct connections, so the press tracker sees each event
            // while the view emits it and in its order.
            _pagePress.OnDocMousePress(buttons, scenePos.x(), scenePos.y());
        },
        Qt::DirectConnection);
    connect(
        _docView, &OfdDocumentView::SignalDocMouseMove, this,
        [this](QPointF scenePos, Qt::MouseButtons buttons) {
            // A move extends the selection from the press point only when the tracker accepts it
            // as part of a drag.
            if (_pagePress.OnDocMouseMove(buttons))
                SelectInDocRange(QPointF(_pagePress.x, _pagePress.y), scenePos);
        },
        Qt::DirectConnection);
    connect(
        _docView, &OfdDocumentView::SignalDocMouseRelease, this,
        [this](QPointF scenePos, Qt::MouseButtons) {
            // A release that ends no tracked drag leaves the selection and the bar alone.
            if (!_pagePress.OnDocMouseRelease())
                return;
            SelectInDocRange(QPointF(_pagePress.x, _pagePress.y), scenePos);
            // The bar comes once the drag has ended, beside where it ended.
            ShowTextMarkBarAt(_docView->viewport()->mapToGlobal(_docView->mapFromScene(scenePos)));
        },
        Qt::DirectConnection);
    connect(
        _docView, &OfdDocumentView::SignalZoomChanged, this,
        [this](double zoom) {
            // Each zoom step only stores the zoom and its anchor and restarts the single-shot
            // timer, so a burst of wheel steps is laid out once, 150 ms after the last.
            _pendingZoom = zoom;
            _pendingZoomAnchor = _docView->GetWheelZoomAnchor();
            _zoomDebounce->start();
        },
        Qt::DirectConnection);
}

void FormPageManage::OnZoomDebounce()
{
    // No pending zoom (0) or no view status: nothing to lay out.
    if (_pendingZoom <= 0 || !_ofdViewStatus)
        return;
    _ofdViewStatus->SetZoomMode(OfdViewStatus::ZoomMode_Free);
    // The anchor is set only around ZoomTo, whose layout keeps the wheel point in place; resetting
    // it afterwards keeps other zooms from using it.
    _zoomAnchorPos = _pendingZoomAnchor;
    ZoomTo(_pendingZoom);
    _zoomAnchorPos.reset();
    // Cleared so that a later timeout without a new zoom does nothing.
    _pendingZoom = 0;
    emit SignalPageViewChanged(this);
}

void FormPageManage::GotoPageDest(int pageId, double x, double y, double)
{
    // The page ID is mapped to a list index; an unknown ID, or no document, gives -1 and no
    // scroll. The coordinates are truncated to int and the zoom argument is not used.
    const int index = _ofdFileManage ? _ofdFileManage->GetPageIndexById(pageId) : -1;
    if (index >= 0)
        ScrollToPage(index, int(x), int(y));
}

OfdPageCanvasItem *FormPageManage::CreateCanvasItem(FormOfdPage *page, const QSharedPointer<OfdPageScene> &scene)
{
    if (!page)
        return nullptr;
    auto *item = new OfdPageCanvasItem;
    item->SetFormOfdPage(page);
    // A page without a scene yet gets an item without one; GetCanvasItem hands the scene over once
    // it exists.
    if (scene)
        item->SetPageScene(scene);
    ConnectCanvasItem(item, page);
    return item;
}

void FormPageManage::ConnectCanvasItem(OfdPageCanvasItem *item, FormOfdPage *page)
{
    ConnectModelToolEvents(item);
    connect(item, &OfdPageCanvasItem::SignalCopyDoc, this, [this] { DocumentExport::Of(this)->CopyDocumentText(); });
    connect(
        item, &OfdPageCanvasItem::SignalSelectPageText, this, [this](FormOfdPage *sender) { SelectPageText(sender); },
        Qt::DirectConnection);
    connect(item, &OfdPageCanvasItem::SignalPageMousePress, this, [this] { OnPagePressed(); }, Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalShowAnnotEditMenu, this,
        [this](FormOfdPage *sender, OfdGraphicsItem *annot, QPointF pt) { ShowAnnotEditToolbar(sender, annot, pt); },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalAnnotChanged, this,
        [this, page](FormOfdPage *) {
            // The scene stores the edit before the signal goes out, so the store already holds the
            // change for anything that reacts to it.
            if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
                scene->StoreAnnotationChanges();
            emit SignalAnnotChanged(this, page->MakePageId());
        },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalSceneNeedsRepaint, this,
        [this, item](FormOfdPage *) {
            item->update();
            _docView->viewport()->update();
        },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalMouseDragMove, this,
        [this](QPointF start, QPointF current) {
            QScrollBar *vertical = VerticalScrollBar();
            QScrollBar *horizontal = HorizontalScrollBar();
            // The scroll bars move against the drag: a drag of 30 pixels downward lowers the
            // vertical value by 30, so the content follows the pointer.
            vertical->setValue(vertical->value() - int(current.y() - start.y()));
            horizontal->setValue(horizontal->value() - int(current.x() - start.x()));
        },
        Qt::DirectConnection);
    // Switching the tool after a text box or picture is drawn needs the annotation kinds.
    connect(
        item, &OfdPageCanvasItem::SignalAllTextPaintOver, this,
        [this](FormOfdPage *sender) {
            for (OfdPageTool *tool : Tools())
                tool->PagePainted(sender);
            // Painting all text also counts as the page being rendered, which may mark the first
            // page ready.
            OnPageRendered(sender);
        },
        Qt::DirectConnection);
    connect(
        item, &OfdPageCanvasItem::SignalPageUnloaded, this, [this](FormOfdPage *sender) { OnPageUnloaded(sender); },
        Qt::DirectConnection);
}

void FormPageManage::OnPageUnloaded(FormOfdPage *page)
{
    for (OfdPageTool *tool : Tools())
        tool->PageUnloaded(page);
    // Leaving the rendered set lets the page's next render go through OnPageRendered again.
    _renderedPages.remove(page);
}

OfdPageCanvasItem *FormPageManage::GetCanvasItem(int index)
{
    // Both lists are checked, since they may differ in size; out of range gives null.
    if (index < 0 || index >= _pageSlots.size() || index >= _canvasItems.size())
        return nullptr;
    // GetPageAt makes the controller when missing, so asking for an item builds the page.
    FormOfdPage *page = GetPageAt(index);
    OfdPageCanvasItem *item = _canvasItems[index];
    if (!item) {
        item = CreateCanvasItem(page, page->GetPageScene());
        _canvasItems[index] = item;
    } else if (!item->GetPageScene() && page->GetPageScene()) {
        item->SetPageScene(page->GetPageScene());
    }
    const double zoom = LayoutZoom();
    // The position is divided by the layout zoom; for example, a page left edge of 300 at layout
    // zoom 1.5 places the item at 200. Every call places the item again, so items follow a new
    // layout when next asked for.
    PlaceCanvasItem(item, page->GetPageRect().left() / zoom, page->GetPageRect().top() / zoom, page->GetViewWidth(),
                    page->GetViewHeight());
    return item;
}

void FormPageManage::OnPageRendered(QObject *page)
{
    // Each page counts once until it is unloaded; null is ignored.
    if (!page || _renderedPages.contains(page))
        return;
    _renderedPages.insert(page);
    auto *formPage = qobject_cast<FormOfdPage *>(page);
    // A page not found in the list is not marked in the life cycle but can still make the view
    // ready.
    const int index = formPage ? IndexOfPage(formPage) : -1;
    if (index >= 0)
        _lifecycle->MarkPageRendered(index);
    MarkFirstPageReadyIfShown();
    if (index >= 0 && index < _canvasItems.size()) {
        if (OfdPageCanvasItem *item = GetCanvasItem(index))
            item->update();
    }
}

void FormPageManage::PostDeferredTask(DeferredViewTask::Type type, int delayMs, const QString &text)
{
    auto task = QSharedPointer<DeferredViewTask>::create();
    task->type = type;
    // The creation time is compared with the delay by RunDueDeferredTasks.
    task->created = QTime::currentTime();
    task->delayMs = delayMs;
    task->text = text;
    _deferredTasks.append(task);
}

void FormPageManage::RunDeferredTask(const QSharedPointer<DeferredViewTask> &task)
{
    switch (task->type) {
    case DeferredViewTask::UpdateCurrentPage:
        // The current page is taken from the scroll once the view is visible with canvas items, or
        // when there are no pages; otherwise the task reposts itself and is retried until the view
        // is ready.
        if (_pageSlots.isEmpty() || (_docView->isVisible() && !_canvasItems.isEmpty()))
            UpdateCurrentPageFromScroll();
        else
            PostDeferredTask(DeferredViewTask::UpdateCurrentPage, DeferredRetryMs, QString());
        break;
    case DeferredViewTask::SetScrollValue:
        // toInt gives 0 for text that is not a number, which scrolls to the top.
        VerticalScrollBar()->setValue(task->text.toInt());
        break;
    case DeferredViewTask::EnableUpdates:
        SetPageUpdatesEnabled(true);
        break;
    case DeferredViewTask::GotoLinkDest:
        GotoLinkDest();
        break;
    }
}

void FormPageManage::RunDueDeferredTasks()
{
    const QTime now = QTime::currentTime();
    // Walking backwards keeps the indices still to visit valid after remove(i), and tasks appended
    // while a task runs lie past the current index, so they wait for the next tick.
    for (int i = _deferredTasks.size() - 1; i >= 0; --i) {
        const QSharedPointer<DeferredViewTask> task = _deferredTasks[i];
        if (task->created.msecsTo(now) < task->delayMs)
            continue;
        _deferredTasks.remove(i);
        RunDeferredTask(task);
    }
}

void FormPageManage::timerEvent(QTimerEvent *event)
{
    // The settle and pending-update timers are killed when they fire and their ids zeroed, so the
    // next burst starts a new one.
    if (event->timerId() == _scrollSettleTimer) {
        killTimer(_scrollSettleTimer);
        _scrollSettleTimer = 0;
        UpdateCurrentPageFromScroll();
        return;
    }
    if (event->timerId() == _pendingUpdateTimer) {
        killTimer(_pendingUpdateTimer);
        _pendingUpdateTimer = 0;
        ApplyPendingPageUpdates();
        return;
    }
    // Any other id is the periodic timer started in the constructor.
    RunDueDeferredTasks();
}

void FormPageManage::VerticalScrollBarValueChanged(int value)
{
    // While a zoom only scales the picture the pages' rectangles are those of the old zoom;
    // the layout of the new zoom holds its anchor and sets the current page.
    if (_programmaticScroll || IsPictureOnlyScaled() || (_docView && _docView->IsKeepingPoint()))
        return;
    // A user scroll restarts the tile idle timer and moves the discrete page without force; the
    // current page follows when the settle timer fires.
    RestartTileIdleTimer();
    SyncDiscretePageToScroll(value, false);
    if (!_scrollSettleTimer)
        _scrollSettleTimer = startTimer(ScrollSettleMs, Qt::CoarseTimer);
}

void FormPageManage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Nothing is refitted before the view status, the pages and the initial load are in place.
    if (!_ofdViewStatus || _pageSlots.isEmpty() || !_init)
        return;
    // ToolbarAction_FitWidth or ToolbarAction_FitPage while the zoom follows the viewport, 0
    // otherwise.
    const int kind = FitZoomKind();
    // The document view and its viewport were resized before this widget.
    if (!kind && !_firstPageReady)
        ShowOpeningPicture();
    // After the resize, so the viewport has its new size. A wide first page is fitted as soon as
    // the viewport has a size, so that it is drawn once, at the zoom it settles at.
    if (kind)
        QMetaObject::invokeMethod(this, [this, kind] { RefitZoom(kind); }, Qt::QueuedConnection);
    else if (!_firstPageReady)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs, since the first page may have become
                // ready or the widget hidden meanwhile.
                if (!_firstPageReady && isVisible())
                    FitWideFirstPage();
            },
            Qt::QueuedConnection);
}

void FormPageManage::RefitZoom(int kind)
{
    if (!_ofdViewStatus)
        return;
    // Read before the zoom changes, so the fitted page is the one shown before it.
    const int page = GetCurrentPageIndex();
    const double zoom = ComputeFitZoom(kind);
    _ofdViewStatus->SetZoom(zoom);
    ZoomTo(zoom);
    if (kind == ToolbarAction_FitPage)
        ShowFittedPage(page);
}

// The view is ready once the page it opens on is drawn: the page below it may come first.
void FormPageManage::MarkFirstPageReadyIfShown()
{
    if (_firstPageReady || _pageSlots.isEmpty())
        return;
    // The current page, not whichever page rendered first, decides readiness.
    FormOfdPage *current = GetCurrentPage();
    if (current && _renderedPages.contains(current))
        MarkFirstPageReady();
}

void FormPageManage::MarkFirstPageReady()
{
    // Runs once; later calls return at once.
    if (_firstPageReady)
        return;
    _firstPageReady = true;
    _openingPicture.reset();
    // When the opening picture already marked the first frame, it is not marked again.
    if (!_openingPictureShown)
        StartupFrameTrace::MarkFramePainted(_docView->viewport(), QStringLiteral("first_page_on_screen"));
    StartupFrameTrace::CallAfterFramePainted(_docView->viewport(), [this] { OnFirstPageShown(); });
    emit SignalFirstPageReady();
    // Since the flag is now set, a wide first page is fitted through DealAction.
    FitWideFirstPage();
    // The first keys may come before the frame that shows the page: the pages they turn to are
    // drawn while it is painted. A view not shown (a tab behind another) waits for its frame.
    if (_docView->viewport()->isVisible())
        WantTurnPictures(_knownPageValid ? _knownPageIndex : 0);
}

// The first page is on the screen: the tiles and pictures it did not need may take the GUI
// thread and the pool now.
void FormPageManage::OnFirstPageShown()
{
    if (_ofdViewStatus)
        _ofdViewStatus->SetFirstPageShown(true);
    // Only pages already built are hurried; none is made here.
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->HurryTileRender();
    }
    // The first keys find pictures of the pages they turn to, whether the view scrolled yet or not.
    WantTurnPictures(_knownPageValid ? _knownPageIndex : 0);
}

QWidget *FormPageManage::GetPageViewport() const
{
    return _docView ? _docView->viewport() : nullptr;
}

// A document opens at actual size unless its first page is wider than the viewport, which
// would show only part of it: it then opens fitted to the width.
void FormPageManage::FitWideFirstPage()
{
    FormOfdPage *first = GetPageAt(0);
    // Only at zoom exactly 1.0 and for a first page wider than the viewport: a page 1200 pixels
    // wide in a 1000-pixel viewport is fitted, one 900 wide is not.
    if (!first || !_ofdViewStatus || _ofdViewStatus->GetZoom() != 1.0
        || first->GetPageRect().width() <= GetViewportWidth())
        return;
    const auto fit = QSharedPointer<MainToolbarAction>::create(ToolbarAction_FitWidth);
    if (_firstPageReady) {
        DealAction(fit);
        return;
    }
    // Nothing is drawn yet: the zoom is set without the actions' gates and update pause.
    const double zoom = _ofdViewStatus->ZoomForAction(fit);
    _ofdViewStatus->SetZoom(zoom);
    _ofdViewStatus->SetZoomModeForAction(fit->type);
    ZoomTo(zoom);
}

bool FormPageManage::IsPictureOnlyScaled() const
{
    // For example, view zoom 1.5 while the layout is still at 1.0 means a wheel zoom scaled the
    // picture and the debounced ZoomTo has not run; qFuzzyCompare absorbs rounding.
    return _docView && !_pageSlots.isEmpty() && !qFuzzyCompare(_docView->GetZoomFactor(), LayoutZoom());
}

int FormPageManage::FitZoomKind() const
{
    if (!_ofdViewStatus)
        return 0;
    switch (_ofdViewStatus->GetEffectiveZoomMode()) {
    case OfdViewStatus::ZoomMode_FitWidth:
        return ToolbarAction_FitWidth;
    case OfdViewStatus::ZoomMode_FitPage:
        return ToolbarAction_FitPage;
    default:
        return 0;
    }
}

void FormPageManage::keyPressEvent(QKeyEvent *event)
{
    // Escape only leaves full screen; other keys, and Escape outside full screen, go on to
    // QWidget.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        emit SignalLeaveFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}
