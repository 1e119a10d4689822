#ifndef FORMOFDVIEW_H
#define FORMOFDVIEW_H

#include "core/OfdFileReader.h"
#include "model/SealPlacement.h"
#include "view/MainToolbarAction.h"
#include "view/OfdSaveHandler.h"
#include "view/OfdViewStatus.h"

#include <QFutureWatcher>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class AiAssistantSidebar;
class DocPageList;
class OfdViewFile;
class CustomtagItem;
class FormAnnot;
class FormOfdAttachment;
class FormOfdCustomtag;
class OfdPageScene;
class FormOfdBookmark;
class FormOfdOutline;
class FormOfdPageLayer;
class PageLayerInfo;
class PageLayerSelectInfoManage;
class FormOfdThumbnail;
class FormViewReview;
class OfdBookmarkItem;
class OutlineItem;
class EditActionEvent;
class EditViewStatus;
class OfdEditPageManage;
class OfdViewEdit;
class FormPageManage;
class FormPagesMerge;
struct OpeningPagePicture;
struct PageMergeAction;
class LeftAlignMenu;
class AnnotPageTool;
class OfdViewHost;
class OfdCommandStack;
class OfdFileManage;
class OfdOuline_ActionEventGoto;
class OfdOutlineAction;
class OfdOutlineElem;
class OfdToolManager;
class OfdViewBase;
class OfdViewConvert;
class OfdViewMain;
class OfdViewPage;
class OfdViewSign;
struct PageMergeAction;
class FormSealSelect;
class OfdSignBase;
class SignatureFloatWidget;
class OcrRun;
class OfdViewStatus;
class QAbstractButton;
class QPixmap;
class QPoint;
class QShortcut;
class QAction;
class QFontMetrics;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QThread;
class QTimer;
class QVariantAnimation;
class QToolButton;
class QPushButton;
class QVBoxLayout;
class WatermarkTemplate;
class FloatingToolBar;
class QColor;

// The window of one open document: the top bar with the tool tabs, the centre stack
// with the loading page and the page view, and the side area with its panel buttons
// and page navigation controls. The document is parsed on the global thread pool
// behind the loading page. GUI thread only.
class FormOfdView : public QWidget
{
    Q_OBJECT

public:
    // Where the current open stands.
    enum OpenState : int {
        OpenState_Empty = 0,
        OpenState_Parsing = 1,
        // The page view is shown, its first page not painted yet.
        OpenState_Shown = 2,
        OpenState_Ready = 3,
        OpenState_Failed = 4,
    };

    // The look last given to a page button.
    enum NavButtonLook : int {
        NavButtonLook_None = -1,
        NavButtonLook_Disabled = 0,
        NavButtonLook_Enabled = 1,
    };

    // The tool tabs, in their fixed order.
    enum MainTab : int {
        MainTab_AllTools = 0,
        MainTab_Edit = 1,
        MainTab_OrganisePages = 2,
        MainTab_Sign = 3,
        MainTab_Review = 4,
        MainTab_Convert = 5,
    };

    // The widgets of the form, named as style sheets select them.
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QWidget *widgetTopBar = nullptr;
        QHBoxLayout *horizontalLayout_topBar = nullptr;
        QTabBar *mainTabBar = nullptr;
        QFrame *frameUndoSep = nullptr;
        QWidget *frameUndoRedoWrap = nullptr;
        QPushButton *btnUndo = nullptr;
        QPushButton *btnRedo = nullptr;
        QSpacerItem *topBarSpacer = nullptr;
        QLineEdit *searchText = nullptr;
        QPushButton *btnTextSearch = nullptr;
        QPushButton *btnFileCreate = nullptr;
        QPushButton *btnFilePrint = nullptr;
        QPushButton *btnFileSave = nullptr;
        QPushButton *btnDocProperty = nullptr;
        QPushButton *btnAIAssistant = nullptr;
        QWidget *widgetLine = nullptr;
        QWidget *areaBottom = nullptr;
        QHBoxLayout *horizontalLayout_2 = nullptr;
        QWidget *areaTop = nullptr;
        QWidget *topToolWidget = nullptr;
        QVBoxLayout *verticalLayout_topTool = nullptr;
        QWidget *areaBottom_Right = nullptr;
        QStackedWidget *stackedWidgetPage = nullptr;
        QWidget *areaBottom_Left = nullptr;
        QHBoxLayout *horizontalLayout_3 = nullptr;
        QWidget *leftBarView = nullptr;
        QScrollArea *scrollAreaLeftBar = nullptr;
        QStackedWidget *stackedWidgetLeftBar = nullptr;
        QWidget *leftBarEnum = nullptr;
        QPushButton *btnOutline = nullptr;
        QPushButton *btnThumb = nullptr;
        QPushButton *btnCustomFlag = nullptr;
        QPushButton *btnPageBookmark = nullptr;
        QPushButton *btnAnnotation = nullptr;
        QPushButton *btnPageLayer = nullptr;
        QPushButton *btnAttachment = nullptr;
        QLineEdit *lineEditRightCurrentPage = nullptr;
        QLabel *labelRightTotalPages = nullptr;
        QLabel *labelRightZoom = nullptr;
        QPushButton *btnRightPageUp = nullptr;
        QPushButton *btnRightPageDown = nullptr;
        QPushButton *btnRightRotate = nullptr;
        QToolButton *btnRightSinglePage = nullptr;
        QPushButton *btnRightZoomIn = nullptr;
        QPushButton *btnRightZoomOut = nullptr;
    };

    explicit FormOfdView(QWidget *parent = nullptr);
    ~FormOfdView() override;

    const Form *GetForm() const { return ui; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }
    QString GetFilePath() const { return filePath; }
    // Null until an open succeeds.
    FormPageManage *GetPageManage() const { return pageManage; }
    QSharedPointer<OfdFileManage> GetDocument() const { return document; }
    OpenState GetOpenState() const { return openState; }
    // True exactly while a parse runs; page actions are refused meanwhile.
    bool IsParsing() const { return parseWatcher != nullptr; }

    // The least width of a tool tab: 72, or the trimmed text's advance plus 52.
    static int MinimumTabWidth(const QFontMetrics &metrics, const QString &text);

    // Enables zoom, search and rotate once ready and the page view shows its first page.
    void SetNavigationControlsReady(bool ready);
    // Keeps the four tool tabs readable, scrolling them only when nothing else helps.
    void FitTopBar();

    // Opening (FormOfdView_Open.cpp).
    // The shell that opened the window; its tab is closed there when the document fails to open.
    void SetHost(OfdViewHost *value) { host = value; }
    void SetDocKind(int kind);
    // The path under which a document opened from bytes is shown and saved.
    void SetDisplayName(const QString &name) { filePath = name; }
    bool OpenFile(const QString &path);
    // False, with nothing changed, when the package's password is not given.
    bool CheckDocumentPassword(const QSharedPointer<OfdFileReader> &reader);
    static bool AskDocumentPassword(QWidget *parent, const QString &digest);
    // The password question of a package another road reads (the gate's asker): a damaged
    // record is refused with its reason.
    static bool AskPackagePassword(QWidget *parent, const QString &fileName, const QByteArray &recordBytes);
    void ReportUndecryptablePages();
    // "打开文件失败！" with the file's name and the reason, under a warning icon.
    static void ReportOpenFailure(QWidget *parent, const QString &path, const QString &reason);
    bool OpenFileReader(const QSharedPointer<OfdFileReader> &reader);
    // The parse already under way for the reader, when there is one.
    void StartDeferredOpen(const QSharedPointer<OfdFileReader> &reader,
                           const QFuture<QSharedPointer<OfdFileManage>> *parse = nullptr);
    QString GetDisplayTitle() const;
    QString GetDocumentName() const;
    // Runs done once the page view's background work has stopped; done may be empty.
    void closeAsync(std::function<void()> done);

    // Action dispatch (FormOfdView_Dispatch.cpp).
    // Every command of the window's panels, keys and bars comes through here.
    void DealMainToolbarAction(const QSharedPointer<MainToolbarAction> &action);
    // Seal, stamp, watermark and protection ids; other ids go back to the dispatcher.
    void DealSealAction(const QSharedPointer<MainToolbarAction> &action);
    // An empty watermark changes nothing.
    void SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark);
    // Whether any page lost the watermark.
    bool RemoveWatermark(const QString &watermarkId);
    // Commands requested by name ("export_pdf"); false for a name it does not know.
    bool RunNamedCommand(const QString &name);
    // The AI side bar; null until first used.
    AiAssistantSidebar *GetAiSidebar() const { return aiSidebar; }
    // The page texts of this document for the AI side bar; empty while not yet extracted.
    QStringList GetAiPageTexts();
    void SearchFromBox();
    void SearchText(const QString &text);
    // The seal password the last accepted login took; empty without one. The page view
    // needs it to sign when the document is written.
    QString GetSealPassword() const { return sealLoginText; }
    // Null until the first signing; kept for later signings.
    FormSealSelect *GetSealSelect() const { return sealSelect.data(); }
    // The placements the seal chooser gave at its last acceptance; null before one.
    SealPlacementList GetChosenPlacements() const { return chosenPlacements; }
    // Null until the signature tab was first shown.
    OfdViewSign *GetSignPanel() const { return signPanel; }
    // Null until the page-organise tab was first shown.
    OfdViewPage *GetPageToolPanel() const { return pageToolView; }
    // Null until the convert tool was first activated.
    OfdViewConvert *GetConvertPanel() const { return convertView; }
    // Edit events are dropped while no page view is shown.
    void SendEditAction(const QSharedPointer<EditActionEvent> &event);
    void InsertTextAtClick();
    void InsertImageAtClick();
    // Re-emits a status of the page editor for the property panels as SignalEditViewStatus.
    void EmitEditViewStatus(OfdEditPageManage *sender, const QSharedPointer<EditViewStatus> &viewStatus);
    // Null until the edit tab was first shown.
    OfdViewEdit *GetEditPanel() const { return editView; }
    // Follows each Goto event of an outline entry's action.
    void RunOutlineAction(const QSharedPointer<OfdOutlineElem> &element, const QSharedPointer<OfdOutlineAction> &action);
    // "XYZ" and the fit kinds are followed; false when nothing moved.
    bool GotoOutlineEvent(const QSharedPointer<OfdOutlineElem> &element,
                          const QSharedPointer<OfdOuline_ActionEventGoto> &destination);

    // Page navigation, view modes and zoom (FormOfdView_Navigation.cpp).
    // Takes zoom and rotation ids: the picture scales at once, the page view's layout
    // follows once the requests stop. False for any other id.
    bool CoalesceViewChange(const QSharedPointer<MainToolbarAction> &action);
    void ResetPendingViewChange();
    // Page moves 22..26 straight to the page view; false when refused.
    bool DealPageIndexAction(int actionId, int param);
    void RefreshPageNavigation();
    void UpdatePageNavigation(int currentIndex, int pageCount);
    void FitPageNumbers(const QString &total);
    static constexpr qreal MinPageNumberPoints = 6;
    // 0 without a page view.
    int GetPageCount() const;
    int GetCurrentPageIndex() const;
    // The page view alone on the whole screen, or back in the window.
    void ShowPageView(bool fullScreen);
    // Called by the main window once the window is set up.
    void BuildViewModeMenu();

    // Side panels (FormOfdView_SidePanels.cpp).
    // The panels beside the page view, by the id their button carries.
    enum SidePanelId : int {
        SidePanel_None = 0,
        SidePanel_Thumbnails = 1,
        SidePanel_Outline = 2,
        SidePanel_CustomTags = 3,
        SidePanel_Layers = 4,
        SidePanel_Attachments = 5,
        SidePanel_AnnotList = 6,
        SidePanel_Bookmarks = 7,
    };
    void OnSideButtonClicked(QObject *button);
    void ShowSidePanel(int id);
    void HideSidePanel();
    QObject *FindSidePanel(int id) const;
    int GetCurrentSidePanel() const { return currentSidePanel; }
    int GetSideAreaWidth() const { return sideAreaWidth; }
    void ToggleThumbnails();
    void ToggleOutline();
    void ToggleBookmarks();
    void ToggleAttachments();
    void ToggleCustomTags();
    void ToggleLayers();
    // Null until first opened.
    FormOfdThumbnail *GetThumbnailPanel() const { return thumbnailPanel; }
    // Null until the create button was first clicked.
    OfdViewFile *GetFilePanel() const { return fileView; }
    FormOfdOutline *GetOutlinePanel() const { return outlinePanel; }
    FormOfdBookmark *GetBookmarkPanel() const { return bookmarkPanel; }
    FormOfdAttachment *GetAttachmentPanel() const { return attachmentPanel; }
    FormOfdCustomtag *GetCustomTagPanel() const { return customTagPanel; }
    FormOfdPageLayer *GetLayerPanel() const { return layerPanel; }
    FormAnnot *GetAnnotListPanel() const { return annotListPanel; }
    // Highlights the objects of a custom-tag node and its descendants on the pages.
    void EventShowCustomtagNode(FormOfdCustomtag *sender, CustomtagItem *item);
    // Keeps edited custom-tag text as the tag file's new content for the next save.
    void EventCustomtagDataModify(FormOfdCustomtag *sender, const QByteArray &xmlData);
    // The (page ID, object ID) of the text selected on the pages.
    QList<QPair<int, int>> SelectedTextRefs() const;
    // Makes a bookmark of the current page and lists it.
    void AddBookmarkAtCurrentPage();

    // Tools, panels and undo (FormOfdView_Tools.cpp).
    // False when the tab is refused or its subsystem is missing; the tab bar then stays put.
    bool SwitchMainTab(int index);
    // Every panel refreshes its buttons.
    void UpdateActionStates();
    OfdCommandStack *CurrentUndoStack() const;
    void UpdateUndoRedoButtons();
    void OnUndo();
    void OnRedo();
    // Asks the main window to refresh the current window's buttons once the action has run.
    static void PostActionMessage(const QSharedPointer<MainToolbarAction> &action);
    // The page-organise panel's requests.
    void DealPageOrganiserAction(const QSharedPointer<PageMergeAction> &action);

    // ---- Saving, exporting and printing (FormOfdView_File.cpp) ----
    // The answer of a leave prompt.
    enum LeaveAnswer : int {
        LeaveAnswer_Cancel = 0,
        LeaveAnswer_Save = 1,
        // "不保存(N)" or the close button.
        LeaveAnswer_Discard = 2,
    };
    // Answers the leave prompts in place of the modal dialog; an empty function brings the dialog back.
    using LeavePromptHook = std::function<LeaveAnswer(FormOfdView *window, const QString &tipText)>;
    static void SetLeavePromptHook(const LeavePromptHook &hook);

    // Saves in place, or as a new file; true when written.
    bool SaveFile(bool saveAs);
    // Writes to path with no dialog, message or change of paths and flags; false for an empty path.
    bool SaveFileTo(const QString &path);
    // The target of a save in place; empty when the user cancels the dialog.
    QString GetSavePath();
    QString AskOfdSavePath();
    // Empty when cancelled or without a page view.
    QString AskImageSavePath(const QString &format);
    void ExportToPdf();
    void ExportToText();
    void ExportToSvg();
    void ExportToImages(const QString &format);
    // The file commands, ids 28 to 34; other ids are ignored.
    void DealFileAction(const QSharedPointer<MainToolbarAction> &action);
    // The export commands, ids 35 to 42; other ids are ignored.
    void DealExportAction(const QSharedPointer<MainToolbarAction> &action);
    void Print();
    void ShowDocumentProperties(bool withParent);
    // Review marks (FormOfdView_Review.cpp).
    // Null until the review tab was first shown.
    FormViewReview *GetReviewPanel() const { return reviewPanel; }
    // The selected annotations are deleted, as one undoable step.
    void RemoveSelectedAnnots();
    // Every review mark of the built pages is deleted, each page as one undoable step.
    void RemoveAllReviewMarks();
    // Checked: review marks stay shown when the review tab is left.
    void KeepReviewMarksShown(bool keep);

    // Puts the tab bar back on the tab without starting a switch.
    void RestoreMainTab(int index);
    // The leave prompts of the tool tabs; true means go on.
    bool LeaveEditTab();
    bool LeavePageOrganiserTab();
    bool LeaveSignatureTab();
    // The page editor's prompt and the current tool tab's; true means go on.
    bool ConfirmLeave();
    // Asks the leave prompts, then emits signalCloseFile.
    void RequestClose();
    void OnSaveButtonClicked();
    void OnPropertyButtonClicked();
    void OnPrintButtonClicked();
    bool IsSavePromptActive() const { return savePromptActive; }
    // True once a close has arrived during a leave prompt: the window is closing.
    bool IsClosingAfterPrompt() const { return closeRequestedDuringPrompt; }
    // ---- end of saving, exporting and printing ----

    // ---- Floating annotation tool bar (FormOfdView_FloatingBar.cpp) ----
    // The view type a tool of the bar chooses; the hand's for a tool without one.
    static int FloatingToolViewType(int tool);
    // The bar's tool for a view type; -1 where the bar stays as it is.
    static int FloatingToolForViewType(int viewType, int currentTool);
    // Null until the all-tools panel was first shown.
    FloatingToolBar *GetFloatingToolBar() const { return floatingToolBar; }
    // Shows the view type on the bar without sending it back.
    void SyncFloatingToolBar(int viewType);
    void OnFloatingToolChanged(int tool);
    // The defaults of new annotations, the active tool and the selected annotations take them.
    void OnFloatingColorWidthChanged(const QColor &color, float width);
    void OnViewTypeChanged(int oldType, int newType);
    void DeleteSelectedAnnots();
    // ---- end of the floating annotation tool bar ----

signals:
    void signalCloseFile(FormOfdView *formOfdView);
    void SignalFileModifyStat(FormOfdView *sender);
    void SignalDocumentOpened(FormOfdView *sender, int pageCount);
    void SignalFirstPageReady(FormOfdView *sender);
    // Every status of the page editor: what is selected and how it looks.
    void SignalEditViewStatus(FormOfdView *sender, QSharedPointer<EditViewStatus> viewStatus);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Construction and layout (FormOfdView.cpp, FormOfdView_Form.cpp).
    void SetupUi();
    void SetupIcons();
    void BuildTopBar();
    void BuildBottomArea();
    void BuildSideButtons();
    void InitTabBar();
    void InitSplitter();
    void InitShortcuts();
    void AddShortcut(const QKeySequence &key, const std::function<void()> &handler);
    // The page, zoom and rotation keys act only on a shown document.
    void RunViewAction(int actionId);
    void ShowDocumentEdge(bool end);
    void ScrollPageView(int dx, int dy);
    void FocusSearchBox();
    void PostFitTopBar();
    void CollapseSideArea();
    void ApplyTopBarSpacing(int spacing, int spacerWidth, int searchMin, int searchMax);
    void SetTabBarWidth(int tabsWidth);
    int TabsTotalWidth() const;
    int TopBarFixedWidth() const;

    // Tools, panels and undo (FormOfdView_Tools.cpp).
    void InitTools();
    void InitUndoRedo();
    void EnsureStartTool();
    void ShowMainToolPanel();
    void ShowFilePanel();
    void ShowToolPanel(OfdViewBase *panel);
    // The review tab shows the review marks of every page; leaving it hides them unless kept.
    void ShowReviewPanel();
    void ShowSignPanel();
    void ShowConvertPanel();
    void ShowPageToolPanel();
    // The edit panel; the editing models start only on a shown document.
    void ShowEditPanel();
    // The page view's tool of the edit models is the page editor, which lives with the view.
    void InstallEditTool();
    void LeaveReviewPanel();
    void ShowDocumentView();
    void OpenMergeFiles();
    // The page organiser in the centre stack, made from the open document on first use.
    void ShowPagesMerge();
    bool IsPagesMergeShown() const;
    bool WritePagesMerge(const QString &target);
    void DropPagesMerge();

    // ---- Saving, exporting and printing (FormOfdView_File.cpp) ----
    void InitFileActions();
    void SaveCurrentTab();
    // The writer of the document: the organiser while it is shown, else the page view. The
    // report, when given, says why it failed, for the user, and what else the save did.
    bool WriteDocument(const QString &target, OfdSaveHandler::Report *report);
    // The failure box: the file, the cause and the offer to save elsewhere; true when a save-as
    // that the user chose there succeeded.
    bool ReportSaveFailure(const QString &target, const QString &cause);
    // True, after telling the user, when another tab holds the target's file.
    bool IsOpenInOtherTab(const QString &target);
    // After a page-editor save onto the shown file: the document read again from the new package, views rebuilt (FormOfdView_Reload.cpp).
    void ReloadAfterEditSave(const QString &path);
    // The document's folder and name without its suffix, where export dialogs start.
    QString ExportStartPath() const;
    void ShowExportFailure(const QStringList &files);
    void OnExportWriteFailed(const QString &path);
    bool LeaveMainTab(int tab);
    // Runs the modal prompt; true when a close arrived meanwhile and has been taken care of.
    bool PromptOvertakenByClose(const QString &tipText, LeaveAnswer *answer);
    LeaveAnswer ExecLeavePrompt(const QString &tipText);
    bool LeaveWithReopen(const QString &tipText);
    void LeaveEditModel();
    // What closeAsync does once the background work has stopped.
    void FinishClose(const std::function<void()> &done);
    // ---- end of saving, exporting and printing ----

    // Opening and closing (FormOfdView_Open.cpp).
    void OnParseFinished(const QSharedPointer<OfdFileReader> &reader);
    bool FinalizeOpen(const QSharedPointer<OfdFileManage> &parsed);
    void HandOverOpeningPicture();
    void BuildDocPageList(const QSharedPointer<OfdFileManage> &parsed);
    void OnFirstPageReady();
    // The texts of the page come after a short delay, or at once when asked: a quick parse
    // replaces the page before they would be laid out.
    enum LoadingTextShow { LoadingText_Delayed, LoadingText_AtOnce };
    void ShowLoadingPage(const QString &detail, LoadingTextShow show);
    void ShowOpenFailure(const QString &reason);
    void ResetForOpen();
    void DropPageView();
    void DropParse();

    // Action dispatch (FormOfdView_Dispatch.cpp).
    void InitSearchControls();
    void DealCheckSign();
    bool EnsureSealLogin();
    bool DealAddSeal();
    // Hands the chooser's placements to the page view when the chooser was accepted.
    void PlaceChosenSeals(int result);
    // The page view signs through the writer and saves where the window saves.
    void ConnectSigning();
    void OnSignedFileWritten(const QString &path);

    // Text recognition of the document (FormOfdView_Ocr.cpp): the result opens in a new tab
    // and/or a text tab, as the settings choose.
    void RecognizeDocument(const QString &path);
    void OpenOcrResult(const QString &path, const QByteArray &bytes);
    bool DealPickPicture(int actionId);
    bool DealAddWatermark();
    bool DealClearWatermarks();
    bool DealEncryptDocument();

    // Floating annotation tool bar (FormOfdView_FloatingBar.cpp).
    void CreateFloatingToolBar();
    void ShowFloatingToolBarDeferred();
    // Shown beside the all-tools panel only; made one event-loop turn after its first showing.
    void PlaceFloatingToolBar(OfdViewBase *panel);
    bool IsMainToolPanelCurrent() const;
    // The scene of the first annotation changed; null when none was.
    OfdPageScene *RestyleSelectedAnnots(const QColor &color, float width);
    // Pictures being placed (FormOfdView_Picture.cpp).
    void OnPictureViewTypeChanged(EN_OfdViewType oldType, EN_OfdViewType newType);
    QPixmap PlacingPicture(int viewType, const QString &path, QPoint &hotSpot) const;
    void EnablePlacingEscape(bool enable);
    void DropSignatureFloat();
    // The deactivation of every tool.
    void LeaveTool();

    // Side panels (FormOfdView_SidePanels.cpp).
    void SetupSideButtons();
    QList<QPushButton *> SideButtons() const;
    void SetSideButtonChecked(QObject *button);
    void AnimateSidePane(int width);
    void AddSidePanel(QWidget *panel, int id);
    FormOfdThumbnail *CreateThumbnailPanel();
    void ToggleAnnotList();
    FormAnnot *CreateAnnotListPanel();
    void FitThumbnailWidth();
    void OnThumbnailSelectPage(FormOfdThumbnail *sender, int pageIndex);
    void OnPageViewChanged();
    void OnSplitterMoved(int pos, int index);
    void StartSplitterSettle(int ms);
    void EventOutlineAction(FormOfdOutline *sender, OutlineItem *item, const QSharedPointer<OfdOutlineAction> &action);
    void OnBookmarkSelected(const QSharedPointer<OfdBookmarkItem> &bookmark);
    void OnBookmarksRemoved(const QList<QSharedPointer<OfdBookmarkItem>> &bookmarks);
    void OnBookmarkRenamed(const QSharedPointer<OfdBookmarkItem> &bookmark, const QString &name);
    // Closes the pane and drops every panel of the document shown before.
    void DropSidePanels();

    // The AI assistant side bar (FormOfdView_Ai.cpp).
    void EnsureAiSidebar();
    void ToggleAiSidebar();
    void DockAiSidebar();
    void RefreshAiDocuments();
    void SetAiPageTexts(const QStringList &texts);
    void StartPageTextExtraction(const QString &path);
    void ApplyAiSelection();
    void ConnectAiSignals();
    void OnAiPageRequested(int pageNumber, const QString &hintText, const QString &statusKey);
    void OnAiCitationMatchRequested(int pageNumber, const QString &statusKey, int step);
    void OnAiSelectionChanged(const QString &text, int startPage, int endPage);
    void OnAiSelectionAskRequested(const QString &text, int startPage, int endPage);
    void OnAiCitationRevealState(int pageNumber, const QString &statusKey, int status, const QString &detailText,
                                 int currentIndex, int totalCount, const QStringList &matchSummaries);
    int AiPageIndex(int pageNumber) const;

    // Page navigation, view modes and zoom (FormOfdView_Navigation.cpp).
    void InitViewControls();
    void InitPageButtons();
    void BuildViewModeEntries();
    void AddViewModeEntry(const QString &text, const char *icon, bool checkable, const std::function<void()> &run);
    void ApplyPendingViewChange();
    void OnPageIndexChanged();
    void OnPageNumberEntered();
    void SendViewAction(int actionId);
    static QIcon LoadNavIcon(const QString &path);
    static void SetNavButtonState(QAbstractButton *button, bool enabled, const QIcon &icon, const QIcon &disabledIcon,
                                  NavButtonLook &state);

    Form *ui = nullptr;
    bool shownOnce = false;
    bool fitTopBarPosted = false;
    QSplitter *splitter = nullptr;
    int docKind = 0;
    OfdViewHost *host = nullptr;
    QString displayPath;
    // The annotation tools of the window's pages, with the selected annotations of this
    // document that every page scene shares.
    AnnotPageTool *annotTool = nullptr;
    // Every panel created so far, children of the tool column.
    QList<OfdViewBase *> toolPanels;
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<QVector<QSharedPointer<DocPageList>>> docPageLists;
    FormPageManage *pageManage = nullptr;
    FormPagesMerge *pagesMerge = nullptr;
    QWidget *loadingPage = nullptr;
    QLabel *loadingTitleLabel = nullptr;
    QLabel *loadingDetailLabel = nullptr;
    QFutureWatcher<QSharedPointer<OfdFileManage>> *parseWatcher = nullptr;
    // The first page drawn while the window was made, for the page view to show first.
    QFuture<QSharedPointer<const OpeningPagePicture>> openingPicture;
    QSharedPointer<OfdViewStatus> viewStatus;
    QString filePath;
    QString passwordDigest;
    int ctrlHeld = 0;
    OfdCommandStack *commandStack = nullptr;
    OfdToolManager *toolManager = nullptr;
    OfdViewMain *mainToolView = nullptr;
    FormViewReview *reviewPanel = nullptr;
    OfdViewSign *signPanel = nullptr;
    OfdViewConvert *convertView = nullptr;
    OfdViewPage *pageToolView = nullptr;
    OfdViewEdit *editView = nullptr;
    // Signing: the configured back-end once initialised, the kept chooser and password.
    QSharedPointer<OfdSignBase> signProvider;
    QSharedPointer<FormSealSelect> sealSelect;
    QString sealLoginText;
    SealPlacementList chosenPlacements;
    bool keepReviewMarksShown = false;
    // The file panel, shown as a popup under the create button; made on first use.
    OfdViewFile *fileView = nullptr;
    int currentToolTab = MainTab_AllTools;
    OpenState openState = OpenState_Empty;

    // Saving, exporting and printing: the close deferral while a leave prompt runs.
    bool savePromptActive = false;
    // Changes were pending when the signature tab was entered: leaving it then asks nothing,
    // as its "don't save" reopens the file and would drop them.
    bool pendingBeforeSignTab = false;
    // Set once a close arrived during a prompt; the window is closing from then on.
    bool closeRequestedDuringPrompt = false;
    std::function<void()> pendingClose;
    // Collects the failed files of an export running now; null outside one.
    QStringList *exportFailures = nullptr;

    // Page navigation, view modes and zoom (FormOfdView_Navigation.cpp).
    // Applies the pending zoom and rotation once the requests stop.
    QTimer *viewChangeTimer = nullptr;
    bool zoomPending = false;
    int zoomActionId = ToolbarAction_ZoomTo;
    double pendingZoom = 1.0;
    bool rotationPending = false;
    int pendingRotation = 0;
    QIcon pageUpIcon;
    QIcon pageUpDisabledIcon;
    QIcon pageDownIcon;
    QIcon pageDownDisabledIcon;
    NavButtonLook pageUpEnabledState = NavButtonLook_None;
    NavButtonLook pageDownEnabledState = NavButtonLook_None;
    // Null until the view controls are set up.
    LeftAlignMenu *viewModeMenu = nullptr;
    QAction *doublePageEntry = nullptr;

    // Side panels (FormOfdView_SidePanels.cpp).
    bool sideButtonsReady = false;
    // The width of the pane when last open; 0 before the first opening.
    int sideAreaWidth = 0;
    QVariantAnimation *sidePanelAnimation = nullptr;
    int currentSidePanel = SidePanel_None;
    // Children of the panel stack once made.
    FormOfdThumbnail *thumbnailPanel = nullptr;
    FormOfdOutline *outlinePanel = nullptr;
    FormOfdBookmark *bookmarkPanel = nullptr;
    FormOfdAttachment *attachmentPanel = nullptr;
    FormOfdCustomtag *customTagPanel = nullptr;
    FormOfdPageLayer *layerPanel = nullptr;
    FormAnnot *annotListPanel = nullptr;
    // Resizes the thumbnails once a splitter drag pauses.
    QTimer *splitterSettleTimer = nullptr;

    // Floating annotation tool bar: a child of the page area once made.
    FloatingToolBar *floatingToolBar = nullptr;
    bool floatingToolBarPending = false;
    // The tool last taken from or given to the bar, put back when a choice is refused.
    int floatingTool = 1; // the hand
    // The copy of the picture being placed that follows the pointer; null otherwise.
    QPointer<SignatureFloatWidget> signatureFloat;

    // The AI side bar, a child of the document area once made, and what it is fed.
    AiAssistantSidebar *aiSidebar = nullptr;
    QThread *aiTextThread = nullptr;
    QStringList aiContextTexts;
    QString aiTextSourcePath;
    QString aiSelectionText;
    int aiSelectionStartPage = -1;
    int aiSelectionEndPage = -1;
    // Escape ends the placing of a picture; enabled only while one is placed.
    QShortcut *placingEscape = nullptr;
    // The recognition under way; it ends when this window closes.
    QPointer<OcrRun> ocrRun;
};

#endif // FORMOFDVIEW_H
