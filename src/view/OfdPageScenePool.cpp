#include "view/OfdPageScenePool.h"

#include "view/OfdPageScene.h"
#include "view/ViewLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QThread>
#include <QVector>

namespace {
struct SceneStore
{
    QMutex lock;
    int made = 0;
    QVector<OfdPageScene *> idle;
};

SceneStore &Store()
{
    static SceneStore store;
    return store;
}
} // namespace

void OfdPageScenePool::Reserve(int count)
{
    if (QThread::currentThread() != qApp->thread()) {
        qCWarning(lcView) << "[OfdPageScenePool::Reserve] called off the GUI thread";
        return;
    }
    SceneStore &store = Store();
    const QMutexLocker locker(&store.lock);
    for (; store.made < count; ++store.made) {
        auto *scene = new OfdPageScene;
        // No thread owns it until a job takes it into its own.
        scene->moveToThread(nullptr);
        store.idle.append(scene);
    }
}

OfdPageScenePool::Lease::Lease()
{
    SceneStore &store = Store();
    {
        const QMutexLocker locker(&store.lock);
        if (store.idle.isEmpty())
            return;
        scene = store.idle.takeLast();
    }
    scene->moveToThread(QThread::currentThread());
}

OfdPageScenePool::Lease::~Lease()
{
    if (!scene)
        return;
    scene->ClearForReuse();
    // No event loop runs here: the calls the scene queued for itself (polishing, dirty items,
    // updates) run now rather than pile up from page to page.
    QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
    scene->moveToThread(nullptr);
    SceneStore &store = Store();
    const QMutexLocker locker(&store.lock);
    store.idle.append(scene);
}
