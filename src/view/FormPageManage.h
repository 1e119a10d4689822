#ifndef FORMPAGEMANAGE_H
#define FORMPAGEMANAGE_H

#include "model/OfdActionCallback.h"
#include "view/AnnotLinkParamCallback.h"
#include "view/CustomtagPageEntry.h"
#include "view/DiscretePageWindow.h"
#include "model/SealPlacement.h"
#include "view/NewSealEvent.h"
#include "view/OfdSaveHandler.h"
#include "view/PagePressTracker.h"
#include "view/PageWatermarkRemoval.h"
#include "view/PdfPagesWriter.h"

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
class OfdXmlSignature;
class SignatureCheck;
class QHBoxLayout;
class QProgressDialog;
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
class OfdEditPageManageBase;
class EditActionEvent;
class QImage;
class QFile;
class WatermarkTemplate;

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
    // The password of the last successful seal login, handed to the signing; may be empty.
    void SetSealPassword(const QString &password) { _sealPassword = password; }
    void SetFilePath(const QString &filePath) { _filePath = filePath; }
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus);
    // The window's undo stack, handed to every page scene created afterwards.
    void SetCommandStack(OfdCommandStack *commandStack);
    OfdCommandStack *GetCommandStack() const;
    // The window's page tool, handed to every page scene bound afterwards.
    void SetPageTool(OfdPageTool *tool);
    // Deletes the annotations selected on the pages, through the window's tool.
    void RemoveSelectedAnnots();
    OfdPageTool *GetPageTool() const;
    // The bars over selected text and a selected annotation; none until the window sets them.
    void SetSelectionToolbars(OfdSelectionToolbars *toolbars);
    OfdSelectionToolbars *GetSelectionToolbars() const;
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return _ofdViewStatus; }
    // Cancels the signature check and stops the preloader; done runs once the preloader has stopped.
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
    double GetCurrentPageWidth() const;
    double GetCurrentPageHeight() const;
    // Makes the page's controller when it does not exist yet.
    FormOfdPage *GetPageAt(int index) const;
    // The page's controller when it exists; null otherwise.
    FormOfdPage *GetBuiltPageAt(int index) const;
    bool GetPagePosition(int index, QPoint &position) const;
    // Every page's controller, made where missing.
    QVector<FormOfdPage *> GetPageList() const;
    int GetPagesPerRow() const;
    int IndexOfPage(FormOfdPage *page) const;
    int IndexOfScene(const QSharedPointer<OfdPageScene> &scene) const;
    int FindPageIndex(const QSharedPointer<OfdPageId> &pageId) const;
    FormOfdPage *FindPageByRef(const QSharedPointer<OfdPageId> &pageId);
    QSharedPointer<OfdPageScene> GetPageScene(int index) const;
    QVector<QSharedPointer<OfdPageScene>> GetAllPageScenes() const;
    QPixmap GetPageImage(int index, float scale) const;
    static QString JoinPageNumbers(const QList<int> &numbers);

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
    // Page editor (FormPageManage_Edit.cpp).
    // Clears every selection, makes the page editor once and hands it the edit type; on entry
    // no page stays in tile mode and the visible pages are offered to the editor once.
    void SetEditMode(int editType, bool on);
    // Makes the page editor; the view cannot name its class, so the document window (or a test)
    // installs how one is made. Until then no editor exists and edit events are dropped.
    using EditPageManageFactory = std::function<QSharedPointer<OfdEditPageManageBase>()>;
    void SetEditPageManageFactory(const EditPageManageFactory &factory);
    // Makes the page editor through the factory when there is none; it gets the view status.
    void CreateEditPageManage();
    // Null until the first edit model or save made it.
    QSharedPointer<OfdEditPageManageBase> GetEditPageManage() const { return _editPageManage; }
    // A property-panel request to the page editor; dropped without one.
    void DealEditAction(const QSharedPointer<EditActionEvent> &action);
    // Offers every visible page to the page editor, which takes those whose text has painted.
    void OfferVisiblePagesToEditor();

    // The signature check (FormPageManage_SignCheck.cpp).
    // Verifies every signature of the document on the global pool behind a busy dialog
    // and shows the verdict; a request while one runs only brings the dialog back.
    void DealCheckSign();
    // Stops the running check without a verdict and closes its dialog: the document closes.
    void CancelSignCheck();
    int GetDocumentSignatures(QVector<QSharedPointer<OfdXmlSignature>> &signatures) const;
    void ShowSignCheckDialog();
    void CloseSignCheckDialog();
    static void ShowSignCheckResult(QWidget *parent, const QString &text);
    bool IsSignCheckRunning() const { return _signCheckRunning; }

    // Search and AI citations.
    // Starts a search, or shows the next hit when the text is the same as before.
    void SearchText(const QString &text);
    void DealSearchAction(const QSharedPointer<MainToolbarAction> &action);
    // Moves on from the last hit shown, page by page; waits for pages whose text has not
    // painted yet.
    void FindNextSearchHit();
    bool ShowSearchHit();
    // Counts the hits of pages not yet read, a few per turn of the event loop.
    void CountSearchHits();
    // Jumps to the page and highlights the first place the quote (or its tail) appears;
    // the outcome goes out through SignalAiCitationRevealState.
    void LocateAiCitation(int pageIndex, const QString &quote, const QString &key);
    void CycleAiCitation(int pageIndex, const QString &key, int step);
    // A page has painted all its text: a waiting search or citation goes on.
    void RetryPendingWork(QObject *page);
    void ConnectTextReadyRetry();
    void ClearAllSearch();

    // Custom-tag highlights.
    using CustomtagTable = QHash<QString, QSharedPointer<CustomtagPageEntry>>;
    // Highlights the page objects of a custom-tag node on their pages and scrolls to them.
    void ShowCustomtagNode(const QSharedPointer<OfdFileManage> &document,
                           const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs);
    // Groups the references by page reference text, in the node's order.
    static void BuildCustomtagHighlights(const QSharedPointer<OfdFileManage> &document,
                                         const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs,
                                         CustomtagTable &table);
    void ScrollToCustomtagHighlight();
    void ClearCustomtagHighlights();
    // Brings the object's top 40 pixels below the viewport's top.
    void ScrollToPageObject(int pageIndex, int objectId);

    // Review marks on the built pages (FormPageManage_Review.cpp).
    // Every built page deletes its review marks, all of them one undoable step.
    void DeleteAllReviewMarks();
    // Shows or hides the review marks of the page with that ID, or of every page, those
    // built later included, for an ID below 1.
    void ShowReviewMarks(int pageId, bool visible);

    // Watermarks on every page (FormPageManage_Watermarks.cpp); each builds the scene of every
    // page that has none yet.
    // Puts the template on the pages its range selects and takes it off the others.
    void SetWatermarkOnPages(const QSharedPointer<WatermarkTemplate> &watermark);
    // Takes the watermark of that ID (every one for an empty ID) off every page; what each page
    // lost, by page index, for RestoreWatermarksOnPages. Empty when no page had it.
    QHash<int, PageWatermarkRemoval> TakeWatermarksFromPages(const QString &watermarkId);
    void RestoreWatermarksOnPages(const QHash<int, PageWatermarkRemoval> &removals);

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

    // Page images, SVG and PDF export.
    struct ImageExportResult
    {
        bool success = false;
        bool canceled = false;
        int pageCount = 0;
        int exportedCount = 0;
        QString basePath;
        QString format;
        QString errorText;
        QString hintText;
        QStringList exportedFiles;
        QList<int> failedPages;
    };
    using PdfExportResult = PdfPagesWriter::Result;
    // One image file per page; pageNumberOffset shifts the numbers in the file names.
    ImageExportResult SaveToImage(const QString &path, const QString &format, int pageNumberOffset);
    // The whole document as one PDF, written beside the target and moved into place only
    // when every page succeeded.
    PdfExportResult SaveToPdfInner(const QString &targetPath);
    // SaveToPdfInner, with a failure reported to the user.
    PdfExportResult ExportPdf(const QString &targetPath);
    // The line a text export writes after the page of that 1-based number.
    static QString PageSeparator(int pageNumber);
    // The image drawn on white when it is not RGB32 already, as JPEG keeps no alpha.
    static QImage FlattenOnWhite(const QImage &image);
    // One "<base><n>.svg" per page; path comes back without its extension.
    int ExportSvg(QString &path);

    // Page text readiness, the document text and whole-document page operations.
    // True when every page's text has painted once (true without pages).
    bool IsAllTextReady() const;
    // Builds the scenes of up to count unpainted pages, cycling through the list.
    bool PrepareTextStep(int count);
    // Writes now when all text is ready, otherwise once the timer has prepared the pages.
    int ExportText(const QString &path);
    void ProcessPendingTextExports();
    // Every page's text in list order; waits up to about five seconds for missing text.
    QStringList CollectPageTexts();
    void CopyDocumentText();
    // The text of every page in a text tab of the shell, titled after the document's path.
    void ShowDocumentAsText();
    // The text of every page in list order, each followed by its page-number separator,
    // written as UTF-8; the page count, whether or not the write succeeded.
    int WriteDocumentText(const QString &path);
    // Unloads the scenes built for export or text of pages the view does not show.
    void ReleaseUnshownScenes();
    static QString NormalizeFilePath(const QString &path);
    void ClearAllSelectText();
    void ClearSearchAndSelection();
    void SetPagesOutOfView(bool outOfView);
    void ShowFirstPages(int n);

    // Seals being placed and the signed file (FormPageManage_Seals.cpp).
    // Signs the package for the placements; empty bytes with the reason in error on failure.
    using SignedPackageMaker =
        std::function<QByteArray(const QVector<QSharedPointer<SealPlacement>> &placements,
                                 const QSharedPointer<OfdFileReader> &reader, const QString &password, QString *error)>;
    void SetSignedPackageMaker(const SignedPackageMaker &maker);
    // Where the signed file goes: the document window's save path; empty when the user
    // cancelled. Without one the document's own file is the target.
    using SavePathProvider = std::function<QString()>;
    void SetSavePathProvider(const SavePathProvider &provider);
    // Puts a chosen seal on its page: a single seal on its page, a riding seal on the first
    // page, a text seal on every page where the text runs once the pages' text is ready.
    void PlaceSeals(const QSharedPointer<SealPlacement> &request);
    // Timer work: text seals placed on two pages per tick.
    void ProcessPendingSealPlacements();
    // A grouped seal moved, or a group or all seals deleted: every page hears of it.
    void DealSealPlaceEvent(const QSharedPointer<NewSealEvent> &event);
    void DealSealDeleteEvent(const QSharedPointer<SealItemEvent> &event);
    // The placements waiting on every page, in page order.
    QVector<QSharedPointer<SealPlacement>> CollectSealPlacements() const;
    // Signs every waiting placement and writes the signed package over the save path
    // through a temporary file; the page asking is not used further. Asks first when the
    // new signature breaks earlier ones; a refusal writes nothing and keeps the seals.
    void WriteSignedFile(FormOfdPage *page);
    // True when no earlier signature breaks, or the user goes on knowing which do.
    bool ConfirmSignaturesBrokenBySigning();

signals:
    void SignalPageIndexChanged(FormPageManage *formOfd);
    void SignalAnnotChanged(FormPageManage *sender, QSharedPointer<OfdPageId> pageId);
    void SignalPageViewChanged(FormPageManage *sender);
    void SignalAiSelectionChanged(QString text, int startPageIndex, int endPageIndex);
    void SignalAiSelectionAskRequested(QString text, int startPageIndex, int endPageIndex);
    void SignalAiCitationRevealState(int pageNumber, QString statusKey, int status, QString detailText,
                                     int currentIndex, int totalCount, QStringList matchSummaries);
    void SignalFirstPageReady();
    // The document search: the text, the place of the hit shown (1-based, 0 when none was
    // found) and the number of hits (0 until every page has been read).
    void SignalSearchState(QString text, int current, int total);
    // A text or SVG export file could not be written.
    void SignalExportWriteFailed(QString path);
    // Escape in the full-screen page view: the document window takes the view back.
    void SignalLeaveFullScreen();
    // The signed package was written to path: the document window opens it again.
    void SignalSignedFileWritten(QString path);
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
    // The pages' mouse and key events in the edit models go to the page editor.
    void ConnectEditEvents(OfdPageCanvasItem *item);
    void RemoveEditPages();
    void OnPageUnloaded(FormOfdPage *page);
    void RunDueDeferredTasks();

    // Geometry and zoom.
    QScrollBar *VerticalScrollBar() const;
    QScrollBar *HorizontalScrollBar() const;
    void OnZoomDebounce();
    void RefitZoom(int kind);
    void MarkFirstPageReady();
    void FitWideFirstPage();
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

    // Search and AI citations.
    void ScrollToSearchHit(int pageIndex, FormOfdPage *page, int hit);
    bool ReadSearchHits(int index);
    void PostSearchCount();
    void EmitSearchState();
    void EmitCitationState(int pageNumber, const QString &key, int status, const QString &detail,
                           FormOfdPage *page = nullptr, int currentIndex = -1, int totalCount = 0);

    // Custom-tag highlights.
    FormOfdPage *FindCustomtagPage(const QSharedPointer<CustomtagPageEntry> &entry);

    // Text selection: the text-mark bar at the point, or hidden when the selection is blank.
    void ShowTextMarkBarAt(const QPoint &globalPoint);
    void HideTextMarkBar();

    // Export.
    // Writes one page image; false with the reason logged.
    static bool WritePageImage(QImage image, const QString &file, const QString &format);

    // The form and what the document window handed over.
    Form *ui = nullptr;
    QSharedPointer<OfdViewStatus> _ofdViewStatus;
    QSharedPointer<OfdFileManage> _ofdFileManage;
    DocPageLists _docPageLists;
    FormOfdView *_ofdView = nullptr;
    QString _sealPassword;
    bool _signCheckRunning = false;
    QPointer<QProgressDialog> _signCheckDialog;
    // Shared with the running check's pool task, which nothing waits for.
    QSharedPointer<SignatureCheck> _signCheck;
    QPointer<QObject> _signCheckWatcher;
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
    int _renderedCount = 0;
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

    // Search and AI citations.
    QString _searchText;
    int _searchPageIndex = 0;
    // The next hit to show on _searchPageIndex.
    int _searchHitIndex = 0;
    int _searchMissCount = 0;
    bool _searchWaiting = false;
    QPointer<FormOfdPage> _searchPage;
    // Hits per page of the running search, -1 where the page has not been read yet.
    QVector<int> _searchHitCounts;
    bool _searchCountPosted = false;
    int _pendingCitationPage = -1;
    QString _pendingCitationQuote;
    QString _pendingCitationKey;

    // Custom-tag highlights.
    CustomtagTable _customtagHighlights;

    // Text selection across pages.
    QSharedPointer<CrossPageTextSelection> _textSelection;
    PagePressTracker _pagePress;

    // Page text readiness.
    int _textPrepareCursor = 0;
    QStringList _pendingTextExports;

    // Seals at a text, waiting for the pages' text; nextPage is the next page index to visit.
    struct PendingSealPlacement
    {
        QSharedPointer<SealPlacement> request;
        int nextPage = 0;
    };
    QVector<PendingSealPlacement> _pendingSealPlacements;
    SignedPackageMaker _signedPackageMaker;
    SavePathProvider _savePathProvider;

    // Page editor.
    EditPageManageFactory _editPageManageFactory;
    QSharedPointer<OfdEditPageManageBase> _editPageManage;
    // The visible pages have not been offered to the editor yet.
    bool _editPagesStale = true;
};

#endif // FORMPAGEMANAGE_H
