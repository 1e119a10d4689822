#ifndef BLOCKINGFILEMANAGE_H
#define BLOCKINGFILEMANAGE_H

#include "support/FakeFileManage.h"

#include <QSemaphore>

#include <atomic>

// A document whose reads on worker threads are counted, the first of them held until the
// test releases it, so that a test acts while a pool task is inside a read. Release it
// before it goes: a held worker would wait for ever.
class BlockingFileManage : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;

    QByteArray ReadFile(const QString &path) override;

    // Waits until a worker is held in its first read; false on time-out.
    bool WaitHeld(int timeoutMs);
    // Lets the held read go on; later reads are not held. Once is enough.
    void Release();
    int GetWorkerReads() const { return workerReads.load(); }

private:
    QSemaphore held;
    QSemaphore released;
    std::atomic<int> workerReads{0};
    std::atomic<bool> releasedOnce{false};
};

#endif // BLOCKINGFILEMANAGE_H
