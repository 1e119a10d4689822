#include "docwindow/StartupDocumentPrefetch.h"

#include "core/OfdFileReader.h"
#include "core/StartupTrace.h"
#include "model/OfdFileManage.h"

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
};

std::shared_ptr<PrefetchState> pending;

QString AbsolutePath(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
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
        return {};
    }
    // A file put in its place since it was opened is the one to show.
    if (!state->reader || !state->reader->PathHoldsOpenedFile())
        return {};
    return {state->reader, state->parse, state->hasParse};
}

QSharedPointer<OfdFileManage> StartupDocumentPrefetch::Parse(const QSharedPointer<OfdFileReader> &reader)
{
    StartupTrace(QStringLiteral("document_parse_begin"));
    const QSharedPointer<OfdFileManage> parsed = OfdFileManage::OpenParsed(reader, 0);
    StartupTrace(parsed ? QStringLiteral("document_parse_finished") : QStringLiteral("document_parse_failed"));
    return parsed;
}
