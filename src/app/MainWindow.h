#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "docwindow/OfdViewHost.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <functional>
#include <memory>

class FormFirstPage;
class FormOfdView;
class FormTextView;
class FramelessHelper;
class HTTPManger;
class MsgInfo;
class OcrRun;
class MyTabButton;
class PageTabBar;
class ProcessComm;
struct ProcessCommMessage;
class QJsonObject;
class ProcessData;
class QHBoxLayout;
class QProgressDialog;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class UpdateNotifyBar;

// The program's single, frameless main window: a title row with the home tab, the
// document tab strip and the window buttons above a stack of pages. Page 0 is the home
// page; every other page is the document window of one open document, tied to its tab
// by an integer file id. GUI thread only.
class MainWindow : public QMainWindow, public OfdViewHost
{
    Q_OBJECT

public:
    // A document made from pictures, built on the pool for the tab that opens it.
    struct ImagesPackage
    {
        QByteArray bytes;
        QStringList skippedNames;
        bool noPictures = false;
    };

    // The widgets of the window, named as the theme style sheet selects them.
    struct Form
    {
        QWidget *centralWidget = nullptr;
        QVBoxLayout *verticalLayout = nullptr;
        QWidget *topArea = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QHBoxLayout *topArea_Left = nullptr;
        MyTabButton *defaultbtn = nullptr;
        PageTabBar *fileTitleBar = nullptr;
        QHBoxLayout *topArea_Right = nullptr;
        QPushButton *btnMin = nullptr;
        QPushButton *btnNormal = nullptr;
        QPushButton *btnClose = nullptr;
        QHBoxLayout *centerArea = nullptr;
        QStackedWidget *stackedWidget = nullptr;
    };

    // What a document of the window was opened as.
    enum DocKind : int {
        DocKind_Normal = 0,
        DocKind_OcrDoubleLayer = 1,
    };

    // Asks where to save a screenshot, proposing a path; empty when cancelled.
    using SavePathAsker = std::function<QString(QWidget *parent, const QString &proposal, const QString &filter)>;

    static constexpr const char *FileIdProperty = "fileId";
    static constexpr int HomeFileId = 0;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Null before the window is constructed and after it is destroyed.
    static MainWindow *GetInstance();
    const Form *GetForm() const { return ui; }
    // Created on the first call; never null.
    ProcessData *GetProcessData();

    // Pages and tabs (MainWindow.cpp).
    void ShowHomePage() override;
    void EnsureHomePage();
    void RefreshHomePage();
    void SwitchToFileId(int fileId);
    // The first page whose file id is fileId, else -1.
    int IndexOfFileId(int fileId) const;
    // Null when the current page is no document window.
    FormOfdView *CurrentDocumentView() const;
    QList<FormOfdView *> GetDocumentViews() const override;
    void RefreshCurrentViewActions();
    MyTabButton *AddTabButton(const QString &path, int fileId);
    // The view's tab shows its display title.
    void UpdateTabTitle(FormOfdView *view) override;
    void ToggleMaximize();
    // Closes the tab of fileId through the strip, after asking about unsaved changes;
    // false when the user kept it open or no such page exists.
    bool RequestTabClose(int fileId);
    // The stack index that becomes current once the page at closedIndex has gone and
    // pagesLeft pages remain: the home page while fewer than three remain.
    static int NextCurrentIndex(int pagesLeft, int closedIndex);
    // A document window that could not open queues itself here; its tab is closed on the
    // next turn of the event loop.
    void AddPendingClose(FormOfdView *view) override;
    void PostMessage(const QSharedPointer<MsgInfo> &msg);
    // Posted as a refresh message, taken on the next turn of the event loop.
    void PostActionMessage(const QSharedPointer<MainToolbarAction> &action) override;
    CloseAnswer AskClose(QWidget *parent, const QString &fileName, const QString &tipText) override;
    QString FindOtherTabOf(const QString &path, const FormOfdView *asker) const override;
    bool OpenDocumentBytes(const QString &path, const QByteArray &bytes, int docKind) override;
    // Saves the current document window in place, or the current text tab; nothing without one.
    void SaveCurrentFile() override;

    // Opening documents (MainWindow_Open.cpp).
    // Activates an open tab of the same file, or opens the path or the bytes in a new tab.
    bool OpenFile(const QString &path, const QByteArray &bytes = QByteArray(), int docKind = DocKind_Normal);
    bool OpenInNewView(const QString &path, const QByteArray &bytes, int docKind);
    // An "ofd://" link, a "file://" URL or a plain path.
    bool OpenLink(const QString &text);
    // What follows the eight characters an "ofd://" link drops: a download address or a
    // percent-encoded path, with an optional "&saveurl=" upload address.
    bool OpenLinkTarget(const QString &target);
    // Starts the download of a linked document; false when it could not start.
    bool DownloadUrl(const QString &url);
    // The document to open after the first paint: argument 1, when it names one.
    void SetStartupArguments(const QStringList &arguments);
    void OpenStartupFile();
    // Opens argument 1 of a later launch; false when there is none.
    bool OpenArguments(const QStringList &arguments);
    // True when at least one file was chosen.
    bool OpenFilesFromDialog() override;
    // Starts the build on the pool; the tab opens, or the user is told why not, when it ends.
    bool OpenImagesAsDocument(const QStringList &imagePaths) override;
    int FindTabByPath(const QString &path) const;
    bool ActivateOpenPath(const QString &path);
    // A new text tab titled after the document title names, showing the page texts.
    FormTextView *ShowTextPages(const QString &title, const QStringList &pages);
    // The OCR command (MainWindow_Ocr.cpp): recognises a chosen OFD file and opens the
    // searchable result in a new " 双层: " tab; false when no file was chosen or a run is going.
    bool RecognizeFileFromDialog();
    QString GetLinkUrl() const { return linkUrl; }
    QString GetSaveUrl() const { return saveUrl; }
    // The active link download, for its progress and cancel.
    HTTPManger *GetDownload() const { return download; }
    // Uploads (MainWindow_Upload.cpp): the file as a multipart form to url behind the progress
    // dialog; the file is removed in every outcome. done (may be empty) gets the outcome in
    // place of the message boxes. False when the upload could not start.
    using UploadDone = std::function<void(bool success, const QByteArray &message)>;
    // Saves the document to a temporary file and uploads it to the link's save address.
    void UploadCurrentFile(FormOfdView *view);
    bool UploadFile(const QString &filePath, const QString &url, const UploadDone &done);
    // A new temporary file path in the application data folder for uploading the document.
    static QString MakeUploadFilePath(const QString &documentPath);
    // Whether an upload answer means success.
    static bool IsUploadAccepted(const QByteArray &answer, QString *detail);
    void ShowProgress(const QString &title, const QString &label, bool stayOnTop);
    void UpdateProgress(qint64 done, qint64 total);
    void HideProgress();
    QProgressDialog *GetProgressDialog() const { return progressDialog.data(); }

    // Start-up tasks (MainWindow_Startup.cpp).
    void OnFirstFramePainted();
    void RunDeferredStartup();
    void RunPostStartupIdle();
    void SchedulePostStartupIdle(int delayMs);
    void SchedulePostStartupIdleAfterShown(FormOfdView *view);
    void ApplyFullTheme();
    void CreateBanners();
    void TriggerOnlineServices();
    // The update banner follows the update manager; its buttons drive it.
    void ConnectUpdateBanner();
    void EnsureDefaultConfigSavedAsync();
    bool IsPostStartupIdleDone() const { return postStartupIdleDone; }
    bool IsOnlineServicesTriggered() const { return onlineServicesTriggered; }
    UpdateNotifyBar *GetUpdateBanner() const { return updateBanner; }

    // Screenshots (MainWindow_Startup.cpp).
    // Saves a grab of window to a file the user picks; nothing on cancel.
    void CaptureScreen(QWidget *window, bool interactive);
    // The user's choice, proposing "screenshot_<time>.png" in the pictures or home folder.
    QString ChooseScreenshotPath(QWidget *parent);
    void SetScreenshotPathAsker(SavePathAsker asker) { screenshotPathAsker = std::move(asker); }

    // The host link of the plug-in mode (MainWindow_Host.cpp).
    // Connects to the host at the "processServerPort=" of the arguments (60000 when none);
    // the host's commands are answered as they come, and the end of the host's connection quits.
    void InitHostLink(const QStringList &arguments);
    // Null until InitHostLink.
    ProcessComm *GetHostLink() const { return hostLink; }
    // A request to the host; nothing without a link.
    void SendToHost(const QByteArray &kind, const QByteArray &body);
    // {"code":code,"desp":message up to its first zero byte}, compact.
    static QByteArray BuildHostReply(int code, const QByteArray &message);
    // The flat text-watermark JSON applied to the current document; false without one or
    // for text that is no such object.
    bool ApplyWatermarkJson(const QString &json);
    bool RemoveWatermarkById(const QString &watermarkId);
    // "showTopArea:false" hides the title row; other keys change nothing.
    void ApplyHostDisplayFlags(const QString &text);
    // The file picker; true when a file was chosen.
    bool PickAndOpenFile();

public slots:
    void onBtnMax();
    // Asks what a modified page needs, then closes the page at index; cancelClose tells
    // whether the user kept it. Other pages and indexes are left alone.
    void TryCloseWidget(int index, bool &cancelClose);
    // The window's own leave checks, the save question for a modified document, then the close.
    void OnOfdFileClose(FormOfdView *view, int index, bool &cancelClose);
    // Only the save question of a modified text tab; the caller closes the page.
    void OnOfdTextClose(FormTextView *textView, int index, bool &cancelClose);
    void OnPostMessage(QSharedPointer<MsgInfo> msg);
    void UrlDownload(int status, QString fileName, QByteArray data);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    using HostReply = std::function<void(int code, const QByteArray &message)>;
    void StopHostLink();
    void OnHostRequests();
    void HandleHostRequest(const ProcessCommMessage &request);
    void HostOpen(const QJsonObject &body, const HostReply &reply);
    void HostSave(const QJsonObject &body, const HostReply &reply);
    void HostUserName(const QJsonObject &body, const HostReply &reply);
    void HostWatermark(const QByteArray &head, const QJsonObject &body, const HostReply &reply);

    bool OpenImagesPackage(const ImagesPackage &package);
    // Construction (MainWindow_Form.cpp).
    void SetupUi();
    void StartMaximized();
    void ShowWindowState();
    void BuildTopArea();
    void AddFirstPage();
    void InstallFrameless();
    void SetFramelessNoDrag();
    void ApplyTitleBarStyle();
    void ClearWindowShadow();

    // Pages and tabs (MainWindow.cpp).
    void OnSwitchTab(int direction);
    // Ctrl+Tab and Ctrl+PgDown, Ctrl+Shift+Tab and Ctrl+PgUp, wherever the focus is in the window.
    void InstallTabKeys();
    // The next (1) or previous (-1) tab of the title row, the home tab included, wrapping.
    void CycleTab(int direction);
    void OnTabCloseRequested(int closeFileId, int activateFileId);
    void ClosePendingViews();
    // False when the user keeps the page: cancelled, or chose to save and the save failed.
    bool ConfirmClosePage(QWidget *page);
    bool ConfirmCloseDocument(FormOfdView *view);
    // Removes the page and its tab now and shows the page NextCurrentIndex picks.
    void ClosePageAt(int index);
    // Hidden and out of the stack already; a document window first stops its background work.
    void ReleasePage(QWidget *page);

    // Opening documents (MainWindow_Open.cpp).
    FormOfdView *CreateDocumentView(int docKind);
    bool OpenViewFromBytes(FormOfdView *view, const QString &name, const QByteArray &bytes);
    void AdoptOpenedView(FormOfdView *view, const QString &path, bool fromBytes);
    void OnDownloadFailed(const QString &message);
    void LoadFileRecords();
    bool IsFileRecordDeferred() const;
    void AddFileRecordDeferred(const QString &path);
    void AddFileRecord(const QString &path);
    void FlushDeferredFileRecords();

    Form *ui = nullptr;
    FramelessHelper *frameless = nullptr;
    std::unique_ptr<ProcessData> processData;
    FormFirstPage *homePage = nullptr;
    QWidget *homePlaceholder = nullptr;
    QList<FormOfdView *> pendingClose;
    // The recognition the OCR command runs; it ends with the window.
    QPointer<OcrRun> ocrRun;
    QSharedPointer<QProgressDialog> progressDialog;
    HTTPManger *download = nullptr;
    UpdateNotifyBar *updateBanner = nullptr;
    SavePathAsker screenshotPathAsker;
    ProcessComm *hostLink = nullptr;

    QString linkUrl;
    QString saveUrl;
    QString startupPath;
    bool hasStartupPath = false;
    bool recordsLoaded = false;
    bool deferRecords = false;
    QStringList deferredRecordPaths;

    bool firstFramePainted = false;
    bool deferredStartupPosted = false;
    bool deferredStartupDone = false;
    bool postStartupIdleDone = false;
    bool themeApplied = false;
    // The normal size and place of a window made maximized, for its first restore.
    QRect normalOnStart;
    bool bannersCreated = false;
    bool onlineServicesArmed = false;
    bool onlineServicesTriggered = false;
};

// The canonical path of an existing file, else its absolute path, cleaned; empty for a
// blank path. Two paths name the same document exactly when these are equal.
QString NormalizePath(const QString &path);
// Argument 1 with "\" turned into "/"; false when there is none.
bool ArgumentToPath(const QStringList &arguments, QString &out);
// The local name of a downloaded document: only the last segment of the server's name,
// or of the link when the server gave none, without control, format or path characters,
// at most 120 characters with its suffix kept; "download.ofd" when nothing is left.
QString DownloadedDocumentName(const QString &serverName, const QString &link);

// Once per process: the font engine and a common family are warmed up on a private
// one-thread pool delayMs after the call; nothing for a null context.
void ScheduleRendererWarmup(QObject *context, int delayMs);
// Once per process: the installed-font scan starts one second after the call.
void ScheduleFontScan(QObject *context);

#endif // MAINWINDOW_H
