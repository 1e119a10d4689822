/*
 * Runs the AI assistant sidebar for one document view. The sidebar is created on first use inside
 * the bottom-right area and docked to that area's right edge. The event filter docks it again on
 * every resize of the area. The assistant gets page texts from the page manager once every page's
 * text is ready, or else from an OfdTextWorker on its own thread. Those texts go to the sidebar
 * with the texts of the host's other open views. Page, citation and selection requests from the
 * sidebar come back into search and page navigation, with 1-based page numbers clamped to valid
 * indices.
 */
#include "docwindow/FormOfdView.h"

#include "ai/AiAssistantSidebar.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/OfdViewHost.h"
#include "print/OfdTextWorker.h"
#include "view/FormPageManage.h"
#include "view/DocumentExport.h"
#include "view/DocumentSearch.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

void FormOfdView::ConnectAiSignals()
{
    // Qt::UniqueConnection stops repeated calls from connecting the button twice, which would
    // toggle the sidebar open and shut again on one click.
    connect(ui->btnAIAssistant, &QPushButton::clicked, this, &FormOfdView::ToggleAiSidebar, Qt::UniqueConnection);
    ui->btnAIAssistant->setEnabled(true);
}

void FormOfdView::EnsureAiSidebar()
{
    if (aiSidebar)
        return;
    // Parented to the area, so its geometry is in the area's coordinates, which DockAiSidebar
    // relies on.
    aiSidebar = new AiAssistantSidebar(ui->areaBottom_Right);
    aiSidebar->hide();
    connect(aiSidebar, &AiAssistantSidebar::signalPageRequested, this, &FormOfdView::OnAiPageRequested);
    connect(aiSidebar, &AiAssistantSidebar::signalCitationMatchRequested, this, &FormOfdView::OnAiCitationMatchRequested);
    connect(aiSidebar, &AiAssistantSidebar::signalActionRequested, this, &FormOfdView::RunNamedCommand);
    // Lets eventFilter dock the sidebar again whenever the area is resized.
    ui->areaBottom_Right->installEventFilter(this);
    if (pageManage)
        aiSidebar->setCurrentPage(pageManage->GetCurrentPageIndex());
    RefreshAiDocuments();
    aiSidebar->setDocumentPages(aiContextTexts);
    // Extraction waits for the next event-loop pass and checks again there, so texts that arrive
    // in the meantime are not extracted a second time.
    if (aiContextTexts.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (aiContextTexts.isEmpty())
                StartPageTextExtraction(filePath);
        });
    ApplyAiSelection();
    // Docked once more after pending events have run, so the area's settled size is used.
    QTimer::singleShot(0, this, &FormOfdView::DockAiSidebar);
}

void FormOfdView::ToggleAiSidebar()
{
    // A visible sidebar is only hidden; it keeps its texts and connections for the next show.
    if (aiSidebar && aiSidebar->isVisible()) {
        aiSidebar->hide();
        return;
    }
    EnsureAiSidebar();
    RefreshAiDocuments();
    // Deferred and rechecked for the same reason as in EnsureAiSidebar.
    QTimer::singleShot(0, this, [this] {
        if (aiContextTexts.isEmpty())
            StartPageTextExtraction(filePath);
    });
    DockAiSidebar();
    aiSidebar->show();
    aiSidebar->raise();
}

void FormOfdView::DockAiSidebar()
{
    if (!aiSidebar)
        return;
    const QWidget *area = ui->areaBottom_Right;
    // The sidebar keeps its own width, takes the area's full height and sits at the right edge; an
    // 800x600 area with a 300-wide sidebar gives geometry (500, 0, 300, 600).
    aiSidebar->setGeometry(area->width() - aiSidebar->width(), 0, aiSidebar->width(), area->height());
}

bool FormOfdView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->areaBottom_Right && event->type() == QEvent::Resize)
        DockAiSidebar();
    // Events are passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

void FormOfdView::RefreshAiDocuments()
{
    if (!aiSidebar)
        return;
    QList<AiAssistantSidebar::DocumentRecord> others;
    // Falls back to the shared host instance when this view has no host of its own.
    if (OfdViewHost *shell = host ? host : OfdViewHost::Instance()) {
        for (FormOfdView *view : shell->GetDocumentViews()) {
            if (view == this)
                continue;
            // This may fill the other view's cache through GetAiPageTexts; views that still have
            // no texts are left out.
            const QStringList texts = view->GetAiPageTexts();
            if (!texts.isEmpty())
                others.append({view->GetFilePath(), view->GetDocumentName(), texts});
        }
    }
    aiSidebar->setDocumentInfo(filePath, GetDocumentName());
    aiSidebar->setOtherDocuments(others);
}

QStringList FormOfdView::GetAiPageTexts()
{
    // Only when every page has its text already: collecting would otherwise wait on the pages.
    if (aiContextTexts.isEmpty() && pageManage && pageManage->GetPageCount() > 0 && pageManage->IsAllTextReady())
        aiContextTexts = DocumentExport::Of(pageManage)->CollectPageTexts();
    return aiContextTexts;
}

void FormOfdView::SetAiPageTexts(const QStringList &texts)
{
    // Stored even without a sidebar, so GetAiPageTexts can serve other views' sidebars.
    aiContextTexts = texts;
    if (!aiSidebar)
        return;
    aiSidebar->setDocumentPages(texts);
    ApplyAiSelection();
    RefreshAiDocuments();
}

void FormOfdView::StartPageTextExtraction(const QString &path)
{
    if (path.isEmpty())
        return;
    // While an extraction is running, a new request is dropped; a finished thread that was not yet
    // cleared is released first.
    if (aiTextThread) {
        if (aiTextThread->isRunning())
            return;
        aiTextThread->deleteLater();
        aiTextThread = nullptr;
    }
    // Results are applied only while they belong to this path, so output from a thread started for
    // an earlier path is ignored.
    aiTextSourcePath = path;
    // The worker's texts cross threads in a queued signal.
    qRegisterMetaType<QList<QString>>("QList<QString>");
    // The thread is parented to this view. The worker has no parent, so it can move to the thread,
    // and it is deleted when the thread finishes.
    auto *thread = new QThread(this);
    aiTextThread = thread;
    auto *worker = new OfdTextWorker(path);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &OfdTextWorker::doWork);
    // The worker lives in the other thread, so this handler runs queued in this view's thread.
    connect(worker, &OfdTextWorker::signalTextReady, this, [this, path](const QList<QString> &texts) {
        if (path == aiTextSourcePath)
            SetAiPageTexts(texts);
    });
    connect(worker, &OfdTextWorker::signalError, this, [this, path](const QString &message) {
        if (path != aiTextSourcePath)
            return;
        qCWarning(lcDocwindow) << "OfdTextWorker error:" << message;
        if (aiSidebar)
            aiSidebar->showRequestError(message);
    });
    connect(worker, &OfdTextWorker::signalTextReady, thread, &QThread::quit);
    connect(worker, &OfdTextWorker::signalError, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    // Clears aiTextThread only if it still points to this thread, since a newer thread may already
    // have replaced it.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (aiTextThread == thread)
            aiTextThread = nullptr;
        thread->deleteLater();
    });
    thread->start();
}

void FormOfdView::ApplyAiSelection()
{
    if (!aiSidebar)
        return;
    if (aiSelectionText.isEmpty())
        aiSidebar->clearSelectionContext();
    else
        aiSidebar->setSelectionContext(aiSelectionText, aiSelectionStartPage, aiSelectionEndPage);
}

void FormOfdView::OnAiSelectionChanged(const QString &text, int startPage, int endPage)
{
    // Trimmed, so a whitespace-only selection counts as empty and clears the sidebar's selection
    // context.
    aiSelectionText = text.trimmed();
    aiSelectionStartPage = startPage;
    aiSelectionEndPage = endPage;
    ApplyAiSelection();
}

void FormOfdView::OnAiSelectionAskRequested(const QString &text, int startPage, int endPage)
{
    EnsureAiSidebar();
    DockAiSidebar();
    aiSidebar->show();
    aiSidebar->raise();
    aiSidebar->askAboutSelection(text, startPage, endPage, QString());
}

void FormOfdView::OnAiCitationRevealState(int pageNumber, const QString &statusKey, int status,
                                          const QString &detailText, int currentIndex, int totalCount,
                                          const QStringList &matchSummaries)
{
    if (aiSidebar)
        aiSidebar->setCitationMatchResult(pageNumber, statusKey, status, detailText, currentIndex, totalCount,
                                          matchSummaries);
}

int FormOfdView::AiPageIndex(int pageNumber) const
{
    const int count = pageManage ? pageManage->GetPageCount() : 0;
    if (count <= 0)
        return -1;
    // Turns a 1-based page number into a clamped 0-based index: with 10 pages, 0 or less gives 0,
    // 5 gives 4 and 12 gives 9. It returns -1 when there is no page manager or no pages.
    return qMax(0, pageNumber > count ? count - 1 : pageNumber - 1);
}

void FormOfdView::OnAiPageRequested(int pageNumber, const QString &hintText, const QString &statusKey)
{
    const int index = AiPageIndex(pageNumber);
    if (index < 0)
        return;
    DocumentSearch::Of(pageManage)->LocateAiCitation(index, hintText, statusKey);
    // The trimmed hint text also goes into the search box.
    if (ui->searchText && !hintText.trimmed().isEmpty())
        ui->searchText->setText(hintText.trimmed());
    RefreshPageNavigation();
}

void FormOfdView::OnAiCitationMatchRequested(int pageNumber, const QString &statusKey, int step)
{
    const int index = AiPageIndex(pageNumber);
    if (index < 0)
        return;
    DocumentSearch::Of(pageManage)->CycleAiCitation(index, statusKey, step);
    RefreshPageNavigation();
}
