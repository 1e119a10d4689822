#ifndef FORMPAGEMANAGE_H
#define FORMPAGEMANAGE_H

#include "model/OfdActionCallback.h"
#include "view/AnnotLinkParamCallback.h"
#include "view/DiscretePageWindow.h"
#include "view/OfdSaveHandler.h"
#include "view/PagePressTracker.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QTime>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

struct AnnotItemChangeInfo;
class DocPageList;
class FormOfdPage;
class FormOfdView;
class OfdCommandStack;
class OfdDocumentView;
class OfdFileManage;
class OfdFileReader;
class OfdPageCanvasItem;
class OfdPageId;
class AnnotSummaryList;
class OfdPagePreloader;
class PageTurnPictures;
class OfdPageScene;
class OfdPageTool;
class OfdSelectionToolbars;
class OfdViewLifecycle;
class OfdViewStatus;
class QHBoxLayout;
class QLayout;
class QScrollArea;
class QScrollBar;
class QTimer;
class QVBoxLayout;
class MainToolbarAction;
class OfdBookmarkItem;
class PageLayerInfo;
class PageLayerSelectInfoManage;
class CrossPageTextSelection;
class OfdGraphicsItem;
class QImage;
class QFile;
struct OpeningPagePicture;

// The page view of one open document: every page laid out in one continuous document
// view, a light record per page whose controller and canvas item are made when first
// asked for, the load life cycle and the neighbour-page preloader. GUI thread only.
class FormPageManage : public QWidget, public OfdActionCallback, public AnnotLinkParamCallback
{
    Q_OBJECT
    Q_PROPERTY(double rotationDegree READ rotationDegree WRITE SetRotationDegree)

public:
    // Construction and what the document window hands over.
    using DocPageLists = QSharedPointer<QVector<QSharedPointer<DocPageList>>>;

    // The widgets of the form.
    struct Form
    {
        QHBoxLayout *horizontalLayout = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
    };

    explicit FormPageManage(QWidget *parent = nullptr);
    ~FormPageManage() override;

    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &ofdFileManage) { _ofdFileManage = ofdFileManage; }
    void SetDocPageLists(const DocPageLists &docPageLists) { _docPageLists = docPageLists; }
    void SetOfdView(FormOfdView *ofdView);
    void SetFilePath(const QString &filePath) { _filePath = filePath; }
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus);
    // The window's undo stack, handed to every page scene created afterwards.
    void SetCommandStack(OfdCommandStack *commandStack);
    OfdCommandStack *GetCommandStack() const;
    // The window's page tool, handed to every page scene bound afterwards.
    void SetPageTool(OfdPageTool *tool);
    // The window's tool of the edit models; none until the window sets it.
    void SetModelTool(OfdPageTool *tool);
    OfdPageTool *GetModelTool() const;
    // Deletes the annotations selected on the pages, through the window's tool.
    void RemoveSelectedAnnots();
    OfdPageTool *GetPageTool() const;
    // The bars over selected text and a selected annotation; none until the window sets them.
    void SetSelectionToolbars(OfdSelectionToolbars *toolbars);
    OfdSelectionToolbars *GetSelectionToolbars() const;
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return _ofdViewStatus; }
    // Tells the helpers (SignalClosing) and stops the preloader; done runs once the preloader has stopped.
    void PrepareForClose(const std::function<void()> &done);

    // Saving (FormPageManage_Save.cpp).
    // Kept for the next save, whose writer applies it to the written package; may be empty.
    void SetPasswordDigest(const QString &digest);
    // The encrypt.ini text the next save writes; empty for a document without password.
    QString GetPasswordDigest() const;
    // The opened document; null before the window hands it over.
    QSharedPointer<OfdFileManage> GetOfdFileManage() const { return _ofdFileManage; }
    // Writes the document through the installed writer (OfdSaveHandler) to path and remembers
    // path as the last save path; true when written. The report, when given, says why the save
    // failed, for the user, and what else the save did.
    bool SaveDocument(const QString &path, OfdSaveHandler::Report *report = nullptr);

    // Callbacks of the document model and annotation links.
    // AnnotLinkParamCallback
    QSharedPointer<AnnotLinkParam> AskAnnotLinkParam() override;
    void FollowAnnotLink(const AnnotLinkParam &link) override;
    // OfdActionCallback
    void GotoPageDest(int pageId, double x, double y, double zoom) override;
    void OpenAttachmentDest(int attachId, bool newWindow) override;
    // Puts what every page scene holds unsaved of its annotations and watermarks into the
    // document's annotation store, which the writers, printing and export read.
    void StoreAnnotations();
    // After a save into the opened file: the document reads its annotations anew and the pages
    // take them as theirs.
    void ReloadAnnotations();

    // Page list and layout.
    // One row of the last layout.
    struct LayoutRow
    {
        int firstPage = 0;
        int endPage = 0;
        // View pixels at the layout's zoom.
        int top = 0;
        int bottom = 0;
        // Zoom-1 units: the tallest page of the row and the rows above it, gaps left out.
        double height = 0;
        double heightBefore = 0;
    };
    void ShowPages(bool rebuild);
    // The picture of the first page drawn while the window was made (after ShowPages): shown
    // once the viewport holds the page, if it is still what the page would show then.
    void SetOpeningPicture(const QSharedPointer<const OpeningPagePicture> &opening);
    void ClearPages();
    void BuildPageList();
    void LoadPageList();
    void CreatePages(const QSharedPointer<DocPageList> &docPageList);
    void SetPagesPerRow(int pagesPerRow);
    void LayoutPages(int pagesPerRow);
    void ClearLayoutTables();
    void ClearPagesLayout();
    // A page read at a size other than the one it was laid out at is laid out again soon.
    void PostPageSizeCheck();
    void RebuildPageIndexCache();
    void RebuildPageIdIndex();
    int GetLayoutSettleDelay(int mode) const;
    void ForceInitPaint();

    // Page access.
    int GetPageCount() const { return _pageSlots.size(); }
    // The widget the pages are painted on; null before the view is set up.
    QWidget *GetPageViewport() const;
    int ClampPageIndex(int index) const;
    int GetRowStartIndex(int index) const;
    int GetCurrentPageIndex() const;
    FormOfdPage *GetCurrentPage() const;
    // Makes the page's controller when it does not exist yet.
    FormOfdPage *GetPageAt(int index) const;
    // The page's controller when it exists; null otherwise.
    FormOfdPage *GetBuiltPageAt(int index) const;
    bool GetPagePosition(int index, QPoint &position) const;
    // Every page's controller, made where missing.
    QVector<FormOfdPage *> GetPageList() const;
    int GetPagesPerRow() const;
    int IndexOfPage(FormOfdPage *page) const;
    int FindPageIndex(const QSharedPointer<OfdPageId> &pageId) const;
    FormOfdPage *FindPageByRef(const QSharedPointer<OfdPageId> &pageId);
    QSharedPointer<OfdPageScene> GetPageScene(int index) const;
    // The document and page ID of the page, without making its controller; null outside the list.
    QSharedPointer<OfdPageId> GetPageRef(int index) const;
    QPixmap GetPageImage(int index, float scale) const;

    // Canvas items and painted pages.
    OfdPageCanvasItem *CreateCanvasItem(FormOfdPage *page, const QSharedPointer<OfdPageScene> &scene);
    // Creates the item when missing and places it at the page's layout position.
    OfdPageCanvasItem *GetCanvasItem(int index);
    void OnPageRendered(QObject *page);
    void SetPageUpdatesEnabled(bool on);
    void RepaintAllPages();
    void RestartPendingUpdateTimer();
    void ApplyPendingPageUpdates();

    // Deferred view tasks, run by the periodic timer.
    // A piece of view work run by the periodic timer once its delay has passed.
    struct DeferredViewTask
    {
        enum Type : int {
            UpdateCurrentPage = 0,
            // Sets the vertical scroll value to text, a decimal integer.
            SetScrollValue = 3,
            EnableUpdates = 4,
            GotoLinkDest = 5,
        };
        Type type = UpdateCurrentPage;
        QTime created;
        int delayMs = 0;
        QString text;
    };
    void PostDeferredTask(DeferredViewTask::Type type, int delayMs, const QString &text);
    void RunDeferredTask(const QSharedPointer<DeferredViewTask> &task);

    // Geometry, zoom and scrolling.
    double GetViewportWidth() const;
    double GetViewportHeight() const;
    // 7 fits the current row's width into the viewport, 8 the whole row, with the scroll
    // bars the fitted pages will need.
    double ComputeFitZoom(int kind) const;
    void SetViewZoom(double zoom);
    void ScrollByDelta(int dx, int dy);
    // The page the discrete display moves to after a scroll; not clamped.
    int DiscreteTargetPage() const;
    QRectF MapGlobalRectToPage(FormOfdPage *page, const QRectF &globalRect) const;

    // Navigation and the current page.
    // A page that covers part of the viewport; share is the covered part of its height.
    struct VisiblePageEntry
    {
        FormOfdPage *page = nullptr;
        int index = -1;
        float share = 0;
    };
    // Ascending by share, so the last entry covers most; all-equal shares descend by index.
    QVector<VisiblePageEntry> GetVisiblePages() const;
    int GetCurrentPageFromScroll() const;
    int GetFirstVisiblePageIndex() const;
    // Where the view's top left stands in the page, in millimetres of the page: the point a
    // bookmark of the current view goes back to.
    QPointF GetScrollPositionInPage(int pageIndex) const;
    void UpdateCurrentPageFromScroll();
    void OnKnownPageViewVary(int page);
    // Shows the point (left, top) of the page, measured from its top-left corner, at the
    // viewport's top-left corner.
    void ScrollToPage(int page, int left, int top);
    void MoveToPage(int page, bool forward);
    // The bottom of the last page (end) or the top of the first, whatever page is current.
    void ShowDocumentEdge(bool end);
    void ShowDiscretePage(int page, bool forward);
    int GetActionBasePage() const;
    // Page-index actions 22..26: first, previous, next, last, page number.
    bool ResolvePageAction(int actionId, int pageNumber, int &target, bool &forward, int &base) const;
    bool IsSamePageRow(int actionId, int base, int target) const;
    bool CanDoPageAction(int actionId) const;
    void DealPageIndexAction(const QSharedPointer<MainToolbarAction> &action);
    // The document view's wheel handler in discrete mode: angle deltas turn into steps.
    void DealDiscreteWheel(int angleDelta);
    void StepDiscretePage(bool forward);
    void SyncDiscretePageToScroll(int value, bool force);
    void GotoPageLayer(const QSharedPointer<PageLayerInfo> &info);
    // Hands every page its record of the layer panel's state, then goes to the page the user changed.
    void ApplyPageLayerState(const QSharedPointer<PageLayerSelectInfoManage> &manage);
    void DealAnnotLink(const QSharedPointer<OfdBookmarkItem> &link);
    void GotoLinkDest();

    // Page-turn image.
    // Hands the document view an image of the page as it will look at the scroll values
    // (left, top): the part of its ready tile that the viewport will show; false when refused.
    bool PreparePageTurnOverlay(int page, int left, int top);

    // Actions, zoom and rotation.
    // Tool-bar and menu actions of the document window; refused, and only logged, while
    // the document is not loaded far enough for them.
    void DealAction(const QSharedPointer<MainToolbarAction> &action);
    void DealZoomAction(const QSharedPointer<MainToolbarAction> &action);
    void DealRotateAction(const QSharedPointer<MainToolbarAction> &action);
    void DealPageView(const QSharedPointer<MainToolbarAction> &action);
    // Whether the page shown before the action is shown again after it. Actions 1 and 2
    // switch to the hand and the text tool here.
    bool KeepsCurrentPage(int actionId);
    // A change from the annotation list: kind 1 turns to the page, the page's scene takes the others.
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);
    // One summary per page of the list, in page order, each with its index; with a filter only
    // the pages of its document (and of its page ID when that is above 0). Never null.
    QSharedPointer<AnnotSummaryList> GetAnnotSummaryList(const QSharedPointer<OfdPageId> &filter) const;
    void ZoomTo(double zoom);
    // Re-shows every page at the arguments and lays them out again; true when any page changed.
    bool ApplyViewChange(bool doublePageFlag, double zoom, double rotation);
    void ApplyRotation(double rotation);
    double rotationDegree() const { return _rotationDegree; }
    void SetRotationDegree(double angle);
    // Model change (FormPageManage_Edit.cpp).
    // Clears every selection and tells both tools; in an edit model no page stays in tile mode.
    void ChangeModel(int modelType);

    // Brings the object's top 40 pixels below the viewport's top.
    void ScrollToPageObject(int pageIndex, int objectId);

    // Review marks on the built pages (FormPageManage_Review.cpp).
    // Every built page deletes its review marks, all of them one undoable step.
    void DeleteAllReviewMarks();
    // Shows or hides the review marks of the page with that ID, or of every page, those
    // built later included, for an ID below 1.
    void ShowReviewMarks(int pageId, bool visible);

    // View type and text selection across pages.
    // Reaction to a tool change; old = new re-applies hand mode and cursor only.
    void DealViewTypeChange(int oldType, int newType);
    void ResetForViewTypeChange(int oldType, int newType);
    void ClearSelections();
    // A page reports selected text: the selection grows over neighbours that take text too.
    void SelectPageText(FormOfdPage *page);
    // A drag over the document view from one point to another, in document-view scene
    // coordinates: the text between them in reading order, over as many pages as it runs.
    void SelectInDocRange(const QPointF &from, const QPointF &to);
    void ShowTextMarkToolbar(FormOfdPage *page);
    void CreateMarkupFromSelection(int kind);
    void CopySelectionToClipboard();
    // Asks the assistant about the selected text; the selection stays.
    void AskAiAboutSelection();
    void ShowAnnotEditToolbar(FormOfdPage *sender, OfdGraphicsItem *annot, const QPointF &pt);
    void OnPagePressed();
    QSharedPointer<CrossPageTextSelection> GetTextSelection() const { return _textSelection; }

    // Page text readiness and whole-document page operations.
    // True when every page's text has painted once (true without pages).
    bool IsAllTextReady() const;
    // Builds the scenes of up to count unpainted pages, cycling through the list.
    bool PrepareTextStep(int count);
    // Unloads the scenes built for export or text of pages the view does not show.
    void ReleaseUnshownScenes();
    void ClearAllSelectText();

signals:
    void SignalPageIndexChanged(FormPageManage *formOfd);
    void SignalAnnotChanged(FormPageManage *sender, QSharedPointer<OfdPageId> pageId);
    void SignalPageViewChanged(FormPageManage *sender);
    void SignalAiSelectionChanged(QString text, int startPageIndex, int endPageIndex);
    void SignalAiSelectionAskRequested(QString text, int startPageIndex, int endPageIndex);
    void SignalFirstPageReady();
    // Escape in the full-screen page view: the document window takes the view back.
    void SignalLeaveFullScreen();
    // The page view closes: helpers made for it stop their work.
    void SignalClosing();
    // The user asked for text recognition of the document's package file.
    void SignalRecognizeDocument(QString path);

public slots:
    void VerticalScrollBarValueChanged(int value);

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Construction.
    void SetupUi();
    void SetupPreloader();
    void SetupDocumentView();

    // Page records and layout.
    // One page of the list; the controller is made when first asked for, so that a long
    // document opens without one object per page.
    struct PageSlot
    {
        FormOfdPage *page = nullptr;
        QSharedPointer<OfdFileManage> document;
        int pageId = -1;
        int position = 0;
        // Zoom-1 pixels known at open; the controller's own size once it exists.
        double width = -1;
        double height = -1;
    };
    // The double-page flag, zoom and rotation the pages were last shown at, which a
    // controller made later takes.
    struct PageViewState
    {
        bool pageOffset = false;
        double zoom = 1.0;
        double rotation = 0.0;
        bool operator==(const PageViewState &other) const;
    };
    FormOfdPage *NewPage(const PageSlot &slot, const QSharedPointer<OfdPageScene> &scene) const;
    FormOfdPage *BuildPage(int index) const;
    QVector<FormOfdPage *> BuiltPages() const;
    // Records the state for the controllers made later; true when a page not built yet
    // changes its size by it.
    bool RecordPageViewState(const PageViewState &state);
    double PageViewWidth(int index) const;
    double PageViewHeight(int index) const;
    // Where the last layout placed the page, in document-view pixels.
    QRect PageRectAt(int index) const;
    QRect LaidOutRect(int index) const;
    double LayoutZoom() const;
    double RowWidth(int first, int end, double zoom) const;
    double RowHeight(int first, int end) const;
    void PlaceCanvasItem(OfdPageCanvasItem *item, double x, double y, double width, double height);
    static void EmptyLayout(QLayout *layout);

    // Canvas items and deferred view tasks.
    void ConnectCanvasItem(OfdPageCanvasItem *item, FormOfdPage *page);
    // The pages' mouse and key events in the edit models go to the model tool.
    void ConnectModelToolEvents(OfdPageCanvasItem *item);
    // Both tools, when set.
    QList<OfdPageTool *> Tools() const;
    void OnPageUnloaded(FormOfdPage *page);
    void RunDueDeferredTasks();

    // Geometry and zoom.
    QScrollBar *VerticalScrollBar() const;
    QScrollBar *HorizontalScrollBar() const;
    void OnZoomDebounce();
    void RefitZoom(int kind);
    void MarkFirstPageReady();
    // Marks it once the current page is among the pages drawn.
    void MarkFirstPageReadyIfShown();
    void OnFirstPageShown();
    void FitWideFirstPage();
    void ShowOpeningPicture();
    bool OpeningPictureFits(const OpeningPagePicture &opening, const FormOfdPage &first) const;
    // A zoom has scaled the document view's picture and the layout has not followed yet.
    bool IsPictureOnlyScaled() const;
    // 7 or 8 while the zoom follows the viewport, 0 otherwise.
    int FitZoomKind() const;
    // Zoom-1 size of the pages of the current row, and the gaps between them in pixels.
    QSizeF CurrentRowSize(double &gaps) const;
    // Pixel size of the laid-out pages at the zoom.
    QSizeF ContentSizeAt(double zoom) const;
    // A point of a page, in zoom-1 units from its top-left corner, and the viewport
    // position it shows at (none: the centre).
    struct ViewAnchor
    {
        int page = -1;
        QPointF offset;
        std::optional<QPoint> viewportPos;
    };
    ViewAnchor CaptureViewAnchor(const std::optional<QPoint> &viewportPos) const;
    ViewAnchor CaptureCurrentPageAnchor() const;
    void CorrectPageSizes();
    bool HasResizedPage() const;
    void KeepViewAnchor(const ViewAnchor &anchor);
    int NearestPage(const QPointF &scenePoint) const;
    // A fitted page is shown whole: its row in the middle of the viewport.
    void ShowFittedPage(int page);
    // The first and last page of the rows after the page's row in the direction of the turns,
    // which the turns go on to; first > last when there are none, the current page has not
    // moved yet or the page is not built.
    QPair<int, int> AheadPages(int page) const;
    // The pages the preloader is to show beyond the page's neighbours: those the viewport
    // shows and those the turns go on to.
    QList<int> WantedPages(int page) const;
    // Pictures of the page and of those the turns go on to, made on the pool for pages that
    // do not show sharp yet, and kept on their canvas items for a few pages only.
    void SetupTurnPictures();
    void WantTurnPictures(int page);
    void OnTurnPictureReady(int index, const QImage &picture, const QImage &fallback);
    void OnTurnDraftReady(int index, const QImage &draft);
    // Where in the list the page the turns are farthest from is: behind them first, then ahead.
    int FarthestTurnPage(const QList<int> &pages, int index) const;
    // The page's scene, once built, takes its picture as its tile instead of recording one.
    void OfferTurnPicture(int index);
    // While the keys come, a page with a picture, made or on its way, waits for its scene.
    int TurnPictureHold(int index) const;

    // Actions.
    void ExecuteAction(const QSharedPointer<MainToolbarAction> &action);
    void ApplyWheelMode();
    QSet<FormOfdPage *> VisiblePageSet() const;
    void ShowVisiblePage(FormOfdPage *page, bool doublePageFlag, double zoom, double rotation);

    // Text selection: the text-mark bar at the point, or hidden when the selection is blank.
    void ShowTextMarkBarAt(const QPoint &globalPoint);
    void HideTextMarkBar();


    // The form and what the document window handed over.
    Form *ui = nullptr;
    QSharedPointer<OfdViewStatus> _ofdViewStatus;
    QSharedPointer<OfdFileManage> _ofdFileManage;
    DocPageLists _docPageLists;
    FormOfdView *_ofdView = nullptr;
    QPointer<OfdCommandStack> _commandStack;
    QPointer<OfdPageTool> _pageTool;
    QPointer<OfdSelectionToolbars> _selectionToolbars;
    QString _filePath;
    QString _passwordDigest;

    // Pages, their canvas items and the load state.
    bool _init = false;
    bool _pageSizeCheckPosted = false;
    // Controllers are made on first access, from const accessors too.
    mutable QVector<PageSlot> _pageSlots;
    PageViewState _pageViewState;
    QSharedPointer<OfdViewLifecycle> _lifecycle;
    OfdPagePreloader *_preloader = nullptr;
    PageTurnPictures *_turnPictures = nullptr;
    // Pages whose canvas item holds a turn picture, oldest first.
    QList<int> _picturedPages;
    // The same for drafts.
    QList<int> _draftedPages;
    OfdDocumentView *_docView = nullptr;
    QList<OfdPageCanvasItem *> _canvasItems;
    bool _firstPageReady = false;
    QSharedPointer<const OpeningPagePicture> _openingPicture;
    // The opening picture marked the first page on the screen.
    bool _openingPictureShown = false;
    QSet<QObject *> _renderedPages;
    int _pendingUpdateTimer = 0;
    QList<FormOfdPage *> _pendingUpdatePages;

    // Layout tables.
    int _layoutPagesPerRow = 0;
    mutable QHash<FormOfdPage *, int> _pageIndexCache;
    QVector<LayoutRow> _rowIndex;
    QVector<QRectF> _pageRects;
    double _layoutZoom = 1.0;
    QHash<QPair<OfdFileManage *, int>, FormOfdPage *> _pageById;

    // Deferred view tasks.
    QVector<QSharedPointer<DeferredViewTask>> _deferredTasks;

    // Zoom and rotation.
    QTimer *_zoomDebounce = nullptr;
    double _pendingZoom = 0;
    // Where the pending wheel zoom is anchored; read by the layout of that zoom only.
    std::optional<QPoint> _zoomAnchorPos;
    QPoint _pendingZoomAnchor;
    double _rotationDegree = 0;

    // Navigation and the current page.
    DiscretePageWindow _discreteWindow;
    int _scrollSettleTimer = 0;
    bool _programmaticScroll = false;
    int _knownPageIndex = 0;
    bool _knownPageValid = false;
    // Whither the current page moved last: 1 towards the end, -1 towards the start, 0 before
    // it first moves.
    int _turnDirection = 0;
    bool _sliderPressed = false;
    int _wheelAccumulator = 0;
    bool _suppressPageSync = false;
    QSharedPointer<OfdBookmarkItem> _lastLinkAction;

    // Text selection across pages.
    QSharedPointer<CrossPageTextSelection> _textSelection;
    PagePressTracker _pagePress;

    // Page text readiness.
    int _textPrepareCursor = 0;

    QPointer<OfdPageTool> _modelTool;
};

#endif // FORMPAGEMANAGE_H
