#include "app/MainWindow.h"

#include "app/AppStartup.h"

#include "app/AppFileRecord.h"
#include "app/AppLog.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/LaunchMode.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/StartupFrameTrace.h"
#include "core/StartupTrace.h"
#include "creator/ImageFilePages.h"
#include "creator/ImageToOfdConverter.h"
#include "docwindow/FormOfdView.h"
#include "print/FormTextView.h"
#include "services/HTTPManger.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QSslSocket>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

namespace {
// The progress box shows only for a creation that takes longer than this.
const int ImagesProgressDelayMs = 400;

// Runs on the pool: reads the pictures and zips their package.
MainWindow::ImagesPackage BuildImagesPackage(const QStringList &imagePaths)
{
    // Pictures that fail to load are listed by file name in skippedNames. When none load,
    // noPictures is set and no conversion runs.
    MainWindow::ImagesPackage package;
    QStringList skipped;
    const auto pages = ImageFilePages::Load(imagePaths, &skipped);
    for (const QString &path : qAsConst(skipped))
        package.skippedNames << QFileInfo(path).fileName();
    package.noPictures = pages.isEmpty();
    if (!package.noPictures)
        package.bytes = ImageToOfdConverter().CreateOfd(pages);
    return package;
}

// Ids are never reused while the process runs; 0 is the home page.
int fileIdCounter = 0;

// Marks views whose document came from bytes, so that the path lookups skip their names.
const char OpenedFromBytesProperty[] = "openedFromBytes";
const char LinkPrefix[] = "ofd://";
const char FileUrlPrefix[] = "file://";
const char SaveUrlMarker[] = "&saveurl=";
const int LinkPrefixLength = 8;
// Progress is shown in thousandths.
const int ProgressScale = 1000;
const int ProgressMinWidth = 400;
// The late start-up work waits for the first page, or this long after the start-up open.
const int IdleAfterFirstPageMs = 150;
// The late start-up work waits this long after a start-up open that was dispatched, and does not
// wait at all after one that failed.
const int IdleAfterStartupOpenMs = 8000;
const int WarmupAfterOpenMs = 250;
// Downloaded documents' names: long enough for any real name, short enough for a tab.
const int MaxDownloadNameLength = 120;
const int MaxSuffixLength = 16;

// Turns escapes such as "%20" back into characters, reading the input as UTF-8.
QString PercentDecoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// At most MaxDownloadNameLength characters, keeping a short suffix and whole surrogate pairs.
QString CappedName(const QString &name)
{
    if (name.size() <= MaxDownloadNameLength)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 does not count as a suffix, and a suffix longer than MaxSuffixLength is
    // dropped. Example: a 130-character name ending ".ofd" keeps its first 116 characters plus
    // ".ofd", 120 in all. If character 116 is a high surrogate, only 115 are kept, so no pair is
    // split.
    const QString suffix = dot > 0 && name.size() - dot <= MaxSuffixLength ? name.mid(dot) : QString();
    int kept = MaxDownloadNameLength - suffix.size();
    if (name.at(kept - 1).isHighSurrogate())
        --kept;
    return name.left(kept) + suffix;
}
}

// Returns empty for blank input. canonicalFilePath resolves links and "..", but only for files
// that exist; for others the absolute path is cleaned instead. Either way "a/../b.ofd" and "b.ofd"
// compare equal.
QString NormalizePath(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QFileInfo info(trimmed);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// Element 0 is the program, so the path is element 1. Example: "C:\docs\a.ofd" becomes
// "C:/docs/a.ofd".
bool ArgumentToPath(const QStringList &arguments, QString &out)
{
    if (arguments.size() < 2)
        return false;
    out = arguments.at(1);
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return !out.isEmpty();
}

QString DownloadedDocumentName(const QString &serverName, const QString &link)
{
    QString name = serverName.trimmed();
    if (name.isEmpty())
        name = QUrl(link, QUrl::TolerantMode).path();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString safe;
    for (const QChar c : qAsConst(name)) {
        if (IsHiddenNameChar(c))
            continue;
        safe.append(QStringLiteral(":*?\"<>|").contains(c) ? QLatin1Char('_') : c);
    }
    // Leading dots would make a hidden file or a parent reference.
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    safe = CappedName(safe.trimmed());
    return safe.isEmpty() ? QStringLiteral("download.ofd") : safe;
}

// Only a normal document read from disk is matched against open tabs. Bytes and other kinds always
// open in a new view.
bool MainWindow::OpenFile(const QString &path, const QByteArray &bytes, int docKind)
{
    if (docKind == DocKind_Normal && bytes.isEmpty() && ActivateOpenPath(path))
        return true;
    return OpenInNewView(path, bytes, docKind);
}

// Returns the stack index of the first document view showing this local file, or -1 when there is
// none or the path is blank.
int MainWindow::FindTabByPath(const QString &path) const
{
    const QString wanted = NormalizePath(path);
    if (wanted.isEmpty())
        return -1;
    const QList<FormOfdView *> views = GetDocumentViews();
    for (FormOfdView *view : views) {
        // A downloaded document's name is no local path.
        if (!view->property(OpenedFromBytesProperty).toBool() && NormalizePath(view->GetFilePath()) == wanted)
            return ui->stackedWidget->indexOf(view);
    }
    return -1;
}

// Like FindTabByPath, but skips asker and returns the other view's display title, or an empty
// string when there is none.
QString MainWindow::FindOtherTabOf(const QString &path, const FormOfdView *asker) const
{
    const QString wanted = NormalizePath(path);
    if (wanted.isEmpty())
        return QString();
    for (FormOfdView *view : GetDocumentViews()) {
        if (view != asker && !view->property(OpenedFromBytesProperty).toBool() &&
            NormalizePath(view->GetFilePath()) == wanted)
            return view->GetDisplayTitle();
    }
    return QString();
}

bool MainWindow::ActivateOpenPath(const QString &path)
{
    const int index = FindTabByPath(path);
    if (index < 0)
        return false;
    // The tab is found through the page's file id, since stack indexes and tab positions are not
    // tied to each other.
    const int fileId = ui->stackedWidget->widget(index)->property(FileIdProperty).toInt();
    SwitchToFileId(fileId);
    if (QAbstractButton *tab = ui->fileTitleBar->FindButton(fileId))
        tab->setChecked(true);
    RefreshCurrentViewActions();
    AddFileRecord(path);
    return true;
}

bool MainWindow::OpenInNewView(const QString &path, const QByteArray &bytes, int docKind)
{
    // The recent-file store is loaded now unless records are being queued during start-up.
    if (!IsFileRecordDeferred())
        LoadFileRecords();
    const bool fromBytes = !bytes.isEmpty();
    FormOfdView *view = CreateDocumentView(docKind);
    const bool opened =
        fromBytes ? OpenViewFromBytes(view, path, bytes) : view->OpenFile(QFileInfo(path).absoluteFilePath());
    // Deleting a failed view also removes it from the stack it was added to.
    if (!opened) {
        delete view;
        return false;
    }
    AdoptOpenedView(view, path, fromBytes);
    return true;
}

FormOfdView *MainWindow::CreateDocumentView(int docKind)
{
    auto *view = new FormOfdView(this);
    view->SetDocKind(docKind);
    view->SetHost(this);
    ui->stackedWidget->addWidget(view);
    view->BuildViewModeMenu();
    // Warm-up and the font scan run only outside plug-in mode and never while start-up records are
    // queued.
    connect(view, &FormOfdView::SignalDocumentOpened, this, [this] {
        if (GetLaunchMode() == LaunchMode::Plugin || IsFileRecordDeferred())
            return;
        ScheduleRendererWarmup(this, WarmupAfterOpenMs);
        ScheduleFontScan(this);
    });
    connect(view, &FormOfdView::SignalFirstPageReady, this, &MainWindow::SchedulePostStartupIdleAfterShown);
    // The cancel flag is a local here, so its value is not read after OnOfdFileClose returns.
    connect(view, &FormOfdView::signalCloseFile, this, [this](FormOfdView *closing) {
        bool cancelClose = false;
        OnOfdFileClose(closing, ui->stackedWidget->indexOf(closing), cancelClose);
    });
    return view;
}

// The late start-up work (the full theme restyles every widget) waits for the frame that shows
// the first page, so that a busy machine cannot run it first.
void MainWindow::SchedulePostStartupIdleAfterShown(FormOfdView *view)
{
    // With no visible viewport no frame would be painted, so the fallback font load and the idle
    // timer start at once.
    FormPageManage *pages = view ? view->GetPageManage() : nullptr;
    QWidget *viewport = pages ? pages->GetPageViewport() : nullptr;
    if (!viewport || !viewport->isVisible()) {
        AppStartup::StartThemeFontFallbacksLoad();
        SchedulePostStartupIdle(IdleAfterFirstPageMs);
        return;
    }
    // The font load runs even if the window has gone by the time the frame is painted; only the
    // idle timer needs the window.
    const QPointer<MainWindow> self(this);
    StartupFrameTrace::CallAfterFramePainted(viewport, [self] {
        AppStartup::StartThemeFontFallbacksLoad();
        if (self)
            self->SchedulePostStartupIdle(IdleAfterFirstPageMs);
    });
}

// The document is read from memory. name becomes both the reader's path and the tab's display
// name. An encrypted document must pass the password check before it opens, and a refused password
// returns false.
bool MainWindow::OpenViewFromBytes(FormOfdView *view, const QString &name, const QByteArray &bytes)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(bytes)) {
        FormOfdView::ReportOpenFailure(this, name, OfdFileReader::OpenFailureReason(reader->GetOpenFailure()));
        return false;
    }
    reader->SetPath(name);
    if (reader->hasEncryptIni() && !view->CheckDocumentPassword(reader))
        return false;
    view->SetDisplayName(name);
    return view->OpenFileReader(reader);
}

// A text page takes the next file id like a document view. It gets no bytes flag and no
// recent-file record.
FormTextView *MainWindow::ShowTextPages(const QString &title, const QStringList &pages)
{
    auto *textView = new FormTextView(this);
    textView->SetPageTexts(title, pages);
    const int fileId = ++fileIdCounter;
    textView->setProperty(FileIdProperty, fileId);
    ui->stackedWidget->addWidget(textView);
    AddTabButton(title, fileId)->SetTabText(textView->GetTitle());
    SwitchToFileId(fileId);
    return textView;
}

void MainWindow::AdoptOpenedView(FormOfdView *view, const QString &path, bool fromBytes)
{
    // Pre-increment, so the first document gets id 1 and 0 stays with the home page.
    const int fileId = ++fileIdCounter;
    view->setProperty(FileIdProperty, fileId);
    view->setProperty(OpenedFromBytesProperty, fromBytes);
    AddTabButton(path, fileId);
    // Connected so the tab title follows the document's modified state.
    connect(view, &FormOfdView::SignalFileModifyStat, this, &MainWindow::UpdateTabTitle);
    SwitchToFileId(fileId);
    if (!fromBytes)
        AddFileRecord(QFileInfo(path).absoluteFilePath());
}

bool MainWindow::OpenLink(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.startsWith(QLatin1String(LinkPrefix), Qt::CaseInsensitive))
        return OpenLinkTarget(text.mid(LinkPrefixLength));
    QString rest = text;
    if (rest.startsWith(QLatin1String(FileUrlPrefix), Qt::CaseInsensitive))
        rest = rest.mid(int(qstrlen(FileUrlPrefix)));
    return OpenFile(PercentDecoded(rest));
}

bool MainWindow::OpenLinkTarget(const QString &target)
{
    QString rest = target;
    // Both addresses are cleared on each call, so a save address from an earlier link never
    // carries over.
    linkUrl.clear();
    saveUrl.clear();
    const int marker = rest.indexOf(QLatin1String(SaveUrlMarker), 0, Qt::CaseInsensitive);
    if (marker > 0) {
        const QString address = rest.mid(marker + int(qstrlen(SaveUrlMarker)));
        rest = rest.left(marker);
        const QString decoded = PercentDecoded(address);
        saveUrl = decoded.isEmpty() ? address : decoded;
    }
    // The test "http" also matches "https"; DownloadUrl checks the scheme exactly.
    if (rest.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) {
        linkUrl = rest;
        return DownloadUrl(rest);
    }
    return OpenFile(PercentDecoded(rest));
}

bool MainWindow::DownloadUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        OfdNotifier::Instance()->Show(QMessageBox::Warning, this, tr("错误"), tr("无效 URL:") + url,
                                      QMessageBox::Abort, QMessageBox::Abort);
        return false;
    }
    if (scheme == QLatin1String("https") && !QSslSocket::supportsSsl()) {
        OfdNotifier::Instance()->Warning(this, tr("警告"),
                                         tr("网络调用出错！不支持ssl,version: ")
                                             + QSslSocket::sslLibraryBuildVersionString());
        return false;
    }
    // A new download cancels the running one, so only one download is active at a time.
    if (download)
        download->cancel();
    auto *manager = new HTTPManger(this);
    download = manager;
    const QString label = tr("正在加载......") + QString(11, QLatin1Char(' ')) + QLatin1Char('\n');
    ShowProgress(tr("下载文件"), label, false);
    connect(manager, &HTTPManger::sigProgress, this, &MainWindow::UpdateProgress);
    // The dialog is shared, but each connection ends when its manager is deleted, so cancel
    // reaches only the live download.
    connect(progressDialog.data(), &QProgressDialog::canceled, manager, &HTTPManger::cancel);
    // download is cleared only while it still points at this manager, so a late signal from a
    // cancelled manager leaves a newer one in place.
    const auto finish = [this, manager] {
        if (download == manager)
            download = nullptr;
        manager->deleteLater();
    };
    connect(manager, &HTTPManger::sigCanceled, this, [this, finish] {
        HideProgress();
        finish();
    });
    connect(manager, &HTTPManger::sigHTTPError, this, [this, finish](const QString &error) {
        HideProgress();
        OnDownloadFailed(tr("Download failed: ") + error);
        finish();
    });
    connect(manager, &HTTPManger::sigReplyFinished, this,
            [this, finish](int status, const QString &fileName, const QByteArray &data) {
                // The manager is released before the document opens. OpenFile may show dialogs,
                // and download must not still point at this manager while they run.
                finish();
                UrlDownload(status, fileName, data);
            });
    // When the request cannot start, the dialog is hidden and the manager released here, because
    // none of its signals will come.
    if (!manager->download(parsed, QString())) {
        HideProgress();
        finish();
        return false;
    }
    return true;
}

void MainWindow::OnDownloadFailed(const QString &message)
{
    // Only the message: no tab exists yet, and other documents stay open in every mode.
    qCWarning(lcApp) << "[MainWindow::DownloadUrl]" << UrlsForLog(message);
    OfdNotifier::Instance()->Warning(this, tr("错误"), message);
}

void MainWindow::UrlDownload(int status, QString fileName, QByteArray data)
{
    HideProgress();
    // A non-zero status counts as failure, and the message names linkUrl rather than the server's
    // file name.
    if (status != 0) {
        OnDownloadFailed(tr("下载失败!") + linkUrl);
        return;
    }
    if (!OpenFile(DownloadedDocumentName(fileName, linkUrl), data, DocKind_Normal))
        return;
    // It exists nowhere on disk yet: closing asks, and saving must choose a place.
    if (FormOfdView *view = CurrentDocumentView())
        view->GetViewStatus()->SetFileModified(true);
}

// Only the second argument is used. If the first frame has been painted and the window is visible,
// the open is posted to the next turn of the event loop; otherwise the path waits in startupPath
// for OpenStartupFile.
void MainWindow::SetStartupArguments(const QStringList &arguments)
{
    QString path;
    if (!ArgumentToPath(arguments, path))
        return;
    startupPath = path;
    hasStartupPath = true;
    if (firstFramePainted && isVisible())
        QTimer::singleShot(0, this, &MainWindow::OpenStartupFile);
}

void MainWindow::OpenStartupFile()
{
    if (!hasStartupPath || startupPath.isEmpty())
        return;
    // The stored path is cleared before opening, so a second call does nothing.
    const QString path = startupPath;
    startupPath.clear();
    hasStartupPath = false;
    StartupTrace(QStringLiteral("startup_open_begin"));
    // Recent-file records stay queued until the late start-up work is done, unless it is already
    // done.
    if (!postStartupIdleDone)
        deferRecords = true;
    const bool ok = OpenLink(path);
    StartupTrace(ok ? QStringLiteral("startup_open_dispatched") : QStringLiteral("startup_open_dispatch_failed"));
    SchedulePostStartupIdle(ok ? IdleAfterStartupOpenMs : 0);
}

// Opens the second argument through OpenLink with no start-up timing or record deferral.
bool MainWindow::OpenArguments(const QStringList &arguments)
{
    QString path;
    if (!ArgumentToPath(arguments, path))
        return false;
    return OpenLink(path);
}

bool MainWindow::OpenImagesAsDocument(const QStringList &imagePaths)
{
    if (imagePaths.isEmpty())
        return false;
    // Decoding photos and zipping them takes seconds for a long list: off the GUI thread.
    auto *watcher = new QFutureWatcher<ImagesPackage>(this);
    // A range of 0 to 0 shows a busy bar, and the dialog appears only after ImagesProgressDelayMs.
    auto *progress = new QProgressDialog(tr("正在从图像创建文档……"), tr("取消"), 0, 0, this);
    progress->setWindowTitle(tr("从图像创建"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(ImagesProgressDelayMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cancelling does not stop the pool work; it only drops its result when it arrives.
    const auto cancelled = QSharedPointer<bool>::create(false);
    connect(progress, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
    // The cursor, dialog and watcher are cleaned up whether or not the work was cancelled.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, progress, cancelled] {
        QApplication::restoreOverrideCursor();
        progress->deleteLater();
        watcher->deleteLater();
        if (!*cancelled)
            OpenImagesPackage(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(BuildImagesPackage, imagePaths));
    // True means the work has started; the result is reported later by OpenImagesPackage.
    return true;
}

bool MainWindow::OpenImagesPackage(const ImagesPackage &package)
{
    const QString names = package.skippedNames.join(tr("、"));
    // When no picture could be read, the warning lists every file name and no document is made.
    if (package.noPictures) {
        OfdNotifier::Instance()->Warning(this, tr("警告"), tr("所选图像都无法读取：%1").arg(names));
        return false;
    }
    // Opened under an untitled name, and without a path it is never matched to an open tab.
    if (package.bytes.isEmpty() || !OpenFile(tr("未命名"), package.bytes, DocKind_Normal)) {
        qCWarning(lcApp) << "[MainWindow::OpenImagesAsDocument] the document could not be made or opened";
        OfdNotifier::Instance()->Warning(this, tr("警告"), tr("从图像创建文档失败！"));
        return false;
    }
    // The new document exists nowhere on disk yet: closing it asks to save it.
    if (FormOfdView *view = CurrentDocumentView())
        view->GetViewStatus()->SetFileModified(true);
    // Skipped pictures are reported only after the document has opened.
    if (!names.isEmpty())
        OfdNotifier::Instance()->Warning(this, tr("警告"), tr("以下图像无法读取，已跳过：%1").arg(names));
    return true;
}

bool MainWindow::OpenFilesFromDialog()
{
    activateWindow();
    const QStringList files = ChooseOfdFiles(AppFileRecord::GetInstance()->GetLastOpenDir());
    for (const QString &file : files)
        OpenFile(file);
    // True when any file was chosen, even if some of them failed to open.
    return !files.isEmpty();
}

void MainWindow::ShowProgress(const QString &title, const QString &label, bool stayOnTop)
{
    // The dialog is made once and reused. With auto close and auto reset off, it stays until
    // HideProgress.
    if (!progressDialog) {
        progressDialog.reset(new QProgressDialog);
        progressDialog->setAutoClose(false);
        progressDialog->setAutoReset(false);
    }
    progressDialog->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    progressDialog->setWindowModality(Qt::WindowModal);
    // Width stays between ProgressMinWidth and half the window; in a window narrower than 800 both
    // limits are 400.
    progressDialog->setMaximumWidth(qMax(ProgressMinWidth, width() / 2));
    progressDialog->setMinimumWidth(ProgressMinWidth);
    progressDialog->setMinimumDuration(0);
    progressDialog->setWindowTitle(title);
    progressDialog->setLabelText(label);
    progressDialog->setCancelButtonText(tr("取消"));
    progressDialog->setRange(0, 0);
    progressDialog->setValue(0);
    progressDialog->show();
}

void MainWindow::UpdateProgress(qint64 done, qint64 total)
{
    if (!progressDialog)
        return;
    // An unknown total switches to the busy bar.
    if (total <= 0) {
        progressDialog->setRange(0, 0);
        return;
    }
    if (progressDialog->maximum() != ProgressScale)
        progressDialog->setRange(0, ProgressScale);
    // Example: 512 of 2048 bytes gives 250. qBound keeps the value within 0 to 1000 if done
    // exceeds total.
    progressDialog->setValue(int(qBound<qint64>(0, done * ProgressScale / total, ProgressScale)));
}

void MainWindow::HideProgress()
{
    if (!progressDialog)
        return;
    progressDialog->hide();
    // Reset so that the next ShowProgress starts from an empty bar.
    progressDialog->setRange(0, ProgressScale);
    progressDialog->setValue(0);
}

void MainWindow::LoadFileRecords()
{
    // Loads only once per window; a second call returns at once.
    if (recordsLoaded)
        return;
    recordsLoaded = true;
    StartupTrace(QStringLiteral("file_records_load_begin"));
    // Read on the pool: the window goes on, and the home page's lists fill when the records arrive.
    AppFileRecord *store = AppFileRecord::GetInstance();
    connect(store, &AppFileRecord::SignalRecordsLoaded, this,
            [] { StartupTrace(QStringLiteral("file_records_load_end")); });
    store->StartLoad();
}

bool MainWindow::IsFileRecordDeferred() const
{
    // True only after a start-up open has begun and before the late start-up work is done.
    return deferRecords && !postStartupIdleDone;
}

void MainWindow::AddFileRecordDeferred(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Paths are stored absolute, and one already queued is not queued again.
    if (absolute.isEmpty() || deferredRecordPaths.contains(absolute))
        return;
    deferredRecordPaths.append(absolute);
    StartupTrace(QStringLiteral("file_record_add_deferred"));
}

void MainWindow::AddFileRecord(const QString &path)
{
    if (IsFileRecordDeferred()) {
        AddFileRecordDeferred(path);
        return;
    }
    LoadFileRecords();
    AppFileRecord::GetInstance()->AddRecord(QFileInfo(path).absoluteFilePath());
}

void MainWindow::FlushDeferredFileRecords()
{
    // The queue is copied and emptied before the records are added, which keeps the order in which
    // the paths were opened.
    if (deferredRecordPaths.isEmpty())
        return;
    LoadFileRecords();
    const QStringList paths = deferredRecordPaths;
    deferredRecordPaths.clear();
    for (const QString &path : paths)
        AppFileRecord::GetInstance()->AddRecord(path);
    StartupTrace(QStringLiteral("file_records_deferred_flushed"));
}

bool MainWindow::OpenDocumentBytes(const QString &path, const QByteArray &bytes, int docKind)
{
    if (!OpenFile(path, bytes, docKind))
        return false;
    // The tab names the kind, " 双层: " for a recognised document.
    if (docKind != DocKind_Normal)
        UpdateTabTitle(CurrentDocumentView());
    return true;
}
