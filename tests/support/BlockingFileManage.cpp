/*
 * Holds the first worker-thread read: it signals held and waits on released, which Release opens
 * once; main-thread reads are not counted and pass straight through.
 */
#include "support/BlockingFileManage.h"

#include <QCoreApplication>
#include <QThread>

QByteArray BlockingFileManage::ReadFile(const QString &path)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread() && ++workerReads == 1) {
        held.release();
        released.acquire();
    }
    return FakeFileManage::ReadFile(path);
}

bool BlockingFileManage::WaitHeld(int timeoutMs)
{
    return held.tryAcquire(1, timeoutMs);
}

void BlockingFileManage::Release()
{
    if (!releasedOnce.exchange(true))
        released.release();
}
