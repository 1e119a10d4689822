#include "docwindow/StartupDocumentPrefetch.h"

#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "core/StartupTrace.h"
#include "model/OfdFileManage.h"
#include "view/OfdPageScenePool.h"
#include "view/OfdViewStatus.h"
#include "view/OpeningPagePicture.h"

#include <QFileInfo>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent>

#include <memory>

namespace {

// Opening reads the package's directory, a few milliseconds even for ten thousand pages: the
// window waits no longer than this for a prefetch under way before opening the file itself.
const int OpenWaitMs = 1000;

struct PrefetchState
{
    QString path;
    QMutex lock;
    QWaitCondition opened;
    bool begun = false;
    bool done = false;
    bool dropped = false;
    QSharedPointer<OfdFileReader> reader;
    QFuture<QSharedPointer<OfdFileManage>> parse;
    bool hasParse = false;
    // Set and taken on the GUI thread.
    QFuture<QSharedPointer<const OpeningPagePicture>> picture;
};

std::shared_ptr<PrefetchState> pending;

QString AbsolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// A document opens at actual size unless its first page is wider than its view.
const double OpeningZoom = 1.0;

// Pool thread: once the open under way is done, the first page of the parse.
QSharedPointer<const OpeningPagePicture> PaintOpeningPicture(PrefetchState &state, double dpi,
                                                             const QSharedPointer<OfdViewStatus> &status)
{
    QFuture<QSharedPointer<OfdFileManage>> parse;
    {
        QMutexLocker locker(&state.lock);
        if (!state.done && !state.dropped)
            state.opened.wait(&state.lock, OpenWaitMs);
        if (!state.done || state.dropped || !state.hasParse)
            return {};
        parse = state.parse;
    }
    const QSharedPointer<OfdFileManage> document = parse.result();
    if (!document || document->GetPageCount() < 1)
        return {};
    auto opening = QSharedPointer<OpeningPagePicture>::create();
    opening->page.document = document;
    opening->page.pageId = document->GetPageIdAt(0);
    opening->page.viewStatus = status;
    opening->page.dpi = dpi;
    opening->zoom = OpeningZoom;
    opening->picture = PageTurnPictures::PaintPicture(opening->page, OpeningZoom, false);
    StartupTrace(opening->picture.image.isNull() ? QStringLiteral("opening_picture_declined")
                                                 : QStringLiteral("opening_picture_painted"));
    return opening;
}

void OpenOnPool(const std::shared_ptr<PrefetchState> &state)
{
    {
        const QMutexLocker locker(&state->lock);
        if (state->dropped)
            return;
        state->begun = true;
    }
    auto reader = QSharedPointer<OfdFileReader>::create();
    const bool opened = reader->Open(state->path);
    const QMutexLocker locker(&state->lock);
    if (opened && !state->dropped) {
        state->reader = reader;
        // A package asking for a password is parsed once the window has it unlocked.
        state->hasParse = !reader->hasEncryptIni();
        if (state->hasParse)
            state->parse = QtConcurrent::run(QThreadPool::globalInstance(), &StartupDocumentPrefetch::Parse, reader);
    }
    state->done = true;
    state->opened.wakeAll();
}

} // namespace

void StartupDocumentPrefetch::Start(const QString &path)
{
    const QString absolute = AbsolutePath(path);
    if (absolute.isEmpty() || !QFileInfo(absolute).isFile())
        return;
    Take(QString());
    auto state = std::make_shared<PrefetchState>();
    state->path = absolute;
    pending = state;
    QThreadPool::globalInstance()->start([state] { OpenOnPool(state); });
}

void StartupDocumentPrefetch::StartOpeningPicture()
{
    const std::shared_ptr<PrefetchState> state = pending;
    if (!state)
        return;
    // The pool draws in a scene made here; the view's state is a fresh one, as the view's is.
    OfdPageScenePool::Reserve(1);
    const auto status = QSharedPointer<OfdViewStatus>::create();
    const double dpi = DpiScope::CurrentDpi();
    // The pool waits for the open under way, not the window.
    state->picture = QtConcurrent::run(QThreadPool::globalInstance(),
                                       [state, dpi, status] { return PaintOpeningPicture(*state, dpi, status); });
}

StartupDocumentPrefetch::Prefetched StartupDocumentPrefetch::Take(const QString &path)
{
    const std::shared_ptr<PrefetchState> state = std::move(pending);
    pending.reset();
    if (!state)
        return {};
    QMutexLocker locker(&state->lock);
    const bool wanted = !path.isEmpty() && AbsolutePath(path) == state->path;
    if (wanted && state->begun && !state->done)
        state->opened.wait(&state->lock, OpenWaitMs);
    if (!wanted || !state->done) {
        state->dropped = true;
        state->opened.wakeAll();
        return {};
    }
    // A file put in its place since it was opened is the one to show.
    if (!state->reader || !state->reader->PathHoldsOpenedFile())
        return {};
    return {state->reader, state->parse, state->hasParse, state->picture};
}

QSharedPointer<OfdFileManage> StartupDocumentPrefetch::Parse(const QSharedPointer<OfdFileReader> &reader)
{
    StartupTrace(QStringLiteral("document_parse_begin"));
    const QSharedPointer<OfdFileManage> parsed = OfdFileManage::OpenParsed(reader, 0);
    StartupTrace(parsed ? QStringLiteral("document_parse_finished") : QStringLiteral("document_parse_failed"));
    return parsed;
}
