#include "docwindow/FormOfdView.h"
#include "docwindow/StartupDocumentPrefetch.h"

#include "docwindow/OfdViewEdit.h"
#include "docwindow/OfdViewHost.h"
#include "docwindow/SearchStateLabel.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/StartupFrameTrace.h"
#include "core/StartupTrace.h"
#include "docwindow/DocwindowLog.h"
#include "model/OfdFileManage.h"
#include "view/DocPageList.h"
#include "annot/AnnotPageTool.h"
#include "annot/AnnotSelectionToolbars.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"
#include "view/OpeningPagePicture.h"
#include "view/PageOrderMap.h"
#include "view/DocumentSearch.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <utility>

namespace {
const int TitleNameLimit = 30;
// A parse quicker than this never shows the loading texts (laying them out costs more than a small parse).
const int LoadingTextDelayMs = 250;

// The tab text of a document: its base name cut to 30 characters, "*" when modified.
QString FormatTabTitle(const QString &path, bool modified)
{
    QString name = CompleteBaseName(path);
    if (name.size() > TitleNameLimit)
        name = name.left(TitleNameLimit) + QStringLiteral("...");
    if (modified)
        name += QLatin1Char('*');
    return QLatin1Char(' ') + name + QLatin1Char(' ');
}

// Why a package that opened could not be parsed.
QString ParseFailureReason(const QSharedPointer<OfdFileReader> &reader)
{
    return reader->HasRootPart() ? FormOfdView::tr("文档结构已损坏，无法解析")
                                 : FormOfdView::tr("文件包中没有OFD.xml");
}

} // namespace

void FormOfdView::SetDocKind(int kind)
{
    docKind = kind;
    viewStatus->SetOpenMode(kind);
}

bool FormOfdView::OpenFile(const QString &path)
{
    if (!PathExists(path)) {
        OfdNotifier::Instance()->Warning(nullptr, tr("警告"), tr("文件不存在！"));
        return false;
    }
    const StartupDocumentPrefetch::Prefetched prefetched = StartupDocumentPrefetch::Take(path);
    QSharedPointer<OfdFileReader> reader = prefetched.reader;
    if (!reader) {
        reader = QSharedPointer<OfdFileReader>::create();
        if (!reader->Open(path)) {
            ReportOpenFailure(nullptr, path, OfdFileReader::OpenFailureReason(reader->GetOpenFailure()));
            return false;
        }
    }
    StartupTrace(QStringLiteral("startup_file_reader_opened"));
    if (reader->hasEncryptIni()) {
        if (!CheckDocumentPassword(reader))
            return false;
    } else {
        passwordDigest.clear();
    }
    filePath = path;
    StartDeferredOpen(reader, prefetched.hasParse ? &prefetched.parse : nullptr);
    openingPicture = prefetched.openingPicture;
    return true;
}

void FormOfdView::ReportOpenFailure(QWidget *parent, const QString &path, const QString &reason)
{
    // The system's text first, then which file and why, so the user can act on it.
    const QString text = tr("打开文件失败！") + QLatin1Char('\n') + tr("文件：%1").arg(FileNameOf(path))
                         + QLatin1Char('\n') + tr("原因：%1").arg(reason);
    OfdNotifier::Instance()->Warning(parent, tr("警告"), text);
}

bool FormOfdView::OpenFileReader(const QSharedPointer<OfdFileReader> &reader)
{
    StartupDocumentPrefetch::Take(QString());
    StartDeferredOpen(reader);
    return true;
}

void FormOfdView::StartDeferredOpen(const QSharedPointer<OfdFileReader> &reader,
                                    const QFuture<QSharedPointer<OfdFileManage>> *parse)
{
    StartupTrace(QStringLiteral("document_deferred_open_begin"));
    LeaveTool();
    ResetForOpen();
    // The page editor of the page view just dropped is left; the next page view enters anew.
    if (editView)
        editView->SetEditControlsEnabled(false);
    const QString name = FileNameOf(filePath);
    ShowLoadingPage(name.isEmpty() ? tr("请稍候，正在准备第一页。") : tr("正在准备 %1 的第一页。").arg(name),
                    LoadingText_Delayed);
    StartupTrace(QStringLiteral("document_loading_placeholder_shown"));
    parseWatcher = new QFutureWatcher<QSharedPointer<OfdFileManage>>(this);
    connect(parseWatcher, &QFutureWatcherBase::finished, this, [this, reader] { OnParseFinished(reader); });
    openState = OpenState_Parsing;
    StartupTrace(QStringLiteral("document_parse_task_queued"));
    parseWatcher->setFuture(
        parse ? *parse : QtConcurrent::run(QThreadPool::globalInstance(), &StartupDocumentPrefetch::Parse, reader));
}

void FormOfdView::ResetForOpen()
{
    // The selection and the page texts belonged to the document shown before.
    aiSelectionText.clear();
    aiSelectionStartPage = -1;
    aiSelectionEndPage = -1;
    aiContextTexts.clear();
    openingPicture = {};
    ApplyAiSelection();
    DropSidePanels();
    docPageLists->clear();
    document.reset();
    DropPagesMerge();
    DropPageView();
    DropParse();
    ResetPendingViewChange();
    RefreshPageNavigation();
}

void FormOfdView::DropPageView()
{
    if (!pageManage)
        return;
    ui->stackedWidgetPage->removeWidget(pageManage);
    // Its late signals must not reach the document opened next.
    pageManage->disconnect(this);
    pageManage->deleteLater();
    pageManage = nullptr;
}

void FormOfdView::DropParse()
{
    if (!parseWatcher)
        return;
    // The task runs on to its end; its result dies with the watcher's future.
    parseWatcher->disconnect(this);
    parseWatcher->deleteLater();
    parseWatcher = nullptr;
}

void FormOfdView::OnParseFinished(const QSharedPointer<OfdFileReader> &reader)
{
    if (!parseWatcher)
        return;
    QFutureWatcher<QSharedPointer<OfdFileManage>> *watcher = parseWatcher;
    parseWatcher = nullptr;
    const QSharedPointer<OfdFileManage> parsed = watcher->result();
    watcher->deleteLater();
    StartupTrace(parsed ? QStringLiteral("document_parse_result_ready") : QStringLiteral("document_parse_result_failed"));
    document = parsed;
    if (!FinalizeOpen(parsed))
        ShowOpenFailure(ParseFailureReason(reader));
}

bool FormOfdView::FinalizeOpen(const QSharedPointer<OfdFileManage> &parsed)
{
    StartupTrace(QStringLiteral("document_finalize_begin"));
    if (!parsed)
        return false;
    BuildDocPageList(parsed);
    pageManage = new FormPageManage(this);
    // Before any page scene exists: every scene takes the stack when it is created.
    pageManage->SetCommandStack(commandStack);
    pageManage->SetPageTool(annotTool);
    pageManage->SetSelectionToolbars(new AnnotSelectionToolbars(pageManage));
    pageManage->SetViewStatus(viewStatus);
    pageManage->SetOfdFileManage(parsed);
    pageManage->SetDocPageLists(docPageLists);
    pageManage->SetOfdView(this);
    pageManage->SetFilePath(filePath);
    InstallEditTool();
    ConnectSigning();
    connect(pageManage, &FormPageManage::SignalRecognizeDocument, this, &FormOfdView::RecognizeDocument);
    connect(pageManage, &FormPageManage::SignalFirstPageReady, this, &FormOfdView::OnFirstPageReady);
    connect(pageManage, &FormPageManage::SignalPageIndexChanged, this, &FormOfdView::OnPageIndexChanged);
    connect(pageManage, &FormPageManage::SignalPageViewChanged, this, &FormOfdView::OnPageViewChanged);
    connect(pageManage, &FormPageManage::SignalLeaveFullScreen, this, [this] { ShowPageView(false); });
    connect(pageManage, &FormPageManage::SignalAiSelectionChanged, this, &FormOfdView::OnAiSelectionChanged);
    connect(pageManage, &FormPageManage::SignalAiSelectionAskRequested, this, &FormOfdView::OnAiSelectionAskRequested);
    DocumentSearch *search = DocumentSearch::Of(pageManage);
    connect(search, &DocumentSearch::SignalAiCitationRevealState, this, &FormOfdView::OnAiCitationRevealState);
    auto *searchState = new SearchStateLabel(pageManage);
    connect(search, &DocumentSearch::SignalSearchState, searchState, &SearchStateLabel::ShowState);
    openState = OpenState_Shown;
    SetNavigationControlsReady(false);
    pageManage->ShowPages(false);
    StartupTrace(QStringLiteral("document_showpages_called"));
    pageManage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui->stackedWidgetPage->addWidget(pageManage);
    ui->stackedWidgetPage->setCurrentWidget(pageManage);
    StartupTrace(QStringLiteral("document_widget_shown"));
    RefreshPageNavigation();
    OnPageViewChanged();
    // A document opened while the edit tab is current goes straight into the page editor.
    if (currentToolTab == MainTab_Edit && editView) {
        editView->SetEditControlsEnabled(true);
        editView->EnterEditModel();
    }
    HandOverOpeningPicture();
    emit SignalDocumentOpened(this, pageManage->GetPageCount());
    StartupTrace(QStringLiteral("document_finalize_end"));
    return true;
}

// The picture still being drawn is handed over when done; the page view takes it only while
// its first page is not drawn yet.
void FormOfdView::HandOverOpeningPicture()
{
    using Picture = QFuture<QSharedPointer<const OpeningPagePicture>>;
    const Picture future = std::exchange(openingPicture, {});
    FormPageManage *pages = pageManage;
    const auto handOver = [pages](const Picture &done) {
        if (done.resultCount() > 0)
            pages->SetOpeningPicture(done.result());
    };
    // Done already, it is shown in the view's first frame, not a turn of the event loop later.
    if (future.isFinished()) {
        handOver(future);
        return;
    }
    auto *watcher = new QFutureWatcher<QSharedPointer<const OpeningPagePicture>>(pages);
    connect(watcher, &QFutureWatcherBase::finished, pages, [watcher, handOver] {
        watcher->deleteLater();
        handOver(watcher->future());
    });
    watcher->setFuture(future);
}

void FormOfdView::BuildDocPageList(const QSharedPointer<OfdFileManage> &parsed)
{
    const QSharedPointer<PageOrderMap> order = PageOrderMap::CreateIdentity(parsed->GetPageCount());
    docPageLists->append(QSharedPointer<DocPageList>::create(parsed, order));
}

void FormOfdView::OnFirstPageReady()
{
    if (openState != OpenState_Ready) {
        openState = OpenState_Ready;
        StartupTrace(QStringLiteral("document_first_page_ready"));
    }
    emit SignalFirstPageReady(this);
    SetNavigationControlsReady(true);
    // The tool panel is built once the first page is on the screen (at once in a hidden window),
    // queued behind what the page view does then, which starts the page's tiles and pictures.
    if (pageManage->GetPageViewport() && pageManage->GetPageViewport()->isVisible())
        StartupFrameTrace::CallAfterFramePainted(pageManage->GetPageViewport(), [this] {
            QMetaObject::invokeMethod(this, [this] { EnsureStartTool(); }, Qt::QueuedConnection);
        });
    else
        EnsureStartTool();
    // A document reopened while the organiser tab is current comes back into the organiser; one
    // made while the document was still loading (the tab clicked then) holds none of its pages.
    if (currentToolTab == MainTab_OrganisePages && !IsPagesMergeShown()) {
        if (!viewStatus->IsOrganiseModified())
            DropPagesMerge();
        ShowPagesMerge();
    }
}

void FormOfdView::ShowLoadingPage(const QString &detail, LoadingTextShow show)
{
    if (!loadingPage) {
        loadingPage = new QWidget(this);
        loadingPage->setObjectName(QStringLiteral("ofdLoadingPage"));
        auto *layout = new QVBoxLayout(loadingPage);
        layout->setContentsMargins(48, 48, 48, 48);
        layout->setSpacing(12);
        loadingTitleLabel = new QLabel(tr("正在加载文档"), loadingPage);
        loadingTitleLabel->setObjectName(QStringLiteral("ofdLoadingTitle"));
        loadingTitleLabel->setAlignment(Qt::AlignCenter);
        loadingDetailLabel = new QLabel(loadingPage);
        loadingDetailLabel->setObjectName(QStringLiteral("ofdLoadingDetail"));
        loadingDetailLabel->setAlignment(Qt::AlignCenter);
        loadingDetailLabel->setWordWrap(true);
        layout->addStretch();
        layout->addWidget(loadingTitleLabel);
        layout->addWidget(loadingDetailLabel);
        layout->addStretch();
        ui->stackedWidgetPage->addWidget(loadingPage);
    }
    loadingDetailLabel->setText(detail);
    const bool atOnce = show == LoadingText_AtOnce;
    loadingTitleLabel->setVisible(atOnce);
    loadingDetailLabel->setVisible(atOnce);
    ui->stackedWidgetPage->setCurrentWidget(loadingPage);
    if (!atOnce) {
        // Shown even when another page is current, so the texts are there whenever this page comes back.
        QTimer::singleShot(LoadingTextDelayMs, loadingPage, [this] {
            loadingTitleLabel->show();
            loadingDetailLabel->show();
        });
    }
}

void FormOfdView::ShowOpenFailure(const QString &reason)
{
    openState = OpenState_Failed;
    EnsureStartTool();
    ShowLoadingPage(tr("文档打开失败"), LoadingText_AtOnce);
    ReportOpenFailure(this, filePath, reason);
    // Only this document's tab closes, in every launch mode.
    if (host)
        host->AddPendingClose(this);
}

QString FormOfdView::GetDisplayTitle() const
{
    const QString title = FormatTabTitle(displayPath.isEmpty() ? filePath : displayPath, viewStatus->IsFileModified());
    return docKind == 1 ? tr(" 双层: ") + title : title;
}

QString FormOfdView::GetDocumentName() const
{
    const QString name = FileNameOf(filePath);
    return name.trimmed().isEmpty() ? tr("未命名文档") : name;
}

void FormOfdView::closeAsync(std::function<void()> done)
{
    // A parse still running would otherwise land its document in a view being deleted.
    DropParse();
    // A leave prompt still open holds the completion back until it ends.
    const QPointer<FormOfdView> self(this);
    const auto finish = [self, done] {
        if (self)
            self->FinishClose(done);
        else if (done)
            done();
    };
    if (pageManage)
        pageManage->PrepareForClose(finish);
    else
        finish();
}
