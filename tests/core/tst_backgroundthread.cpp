#include "core/BackgroundThread.h"
#include "support/TestMain.h"

#include <QThread>
#include <QtTest>

#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
int OwnNiceness()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    return errno == 0 ? nice : -100;
}
} // namespace

class TestBackgroundThread : public QObject
{
    Q_OBJECT
private slots:
    // A worker goes below the GUI thread once, however often it is asked and whoever made it;
    // the GUI thread and the threads it makes keep their priority.
    void WorkerRunsBelowTheGuiThreadOnce()
    {
        const int guiBefore = OwnNiceness();
        BackgroundThread::RunBelowGui();
        QCOMPARE(OwnNiceness(), guiBefore);

        int before = -100;
        int afterFirst = -100;
        int afterSecond = -100;
        int madeByWorker = -100;
        QThread *worker = QThread::create([&] {
            before = OwnNiceness();
            BackgroundThread::RunBelowGui();
            afterFirst = OwnNiceness();
            BackgroundThread::RunBelowGui();
            afterSecond = OwnNiceness();
            // A thread the lowered worker starts, as a pool thread starts more, goes no lower.
            QThread *child = QThread::create([&] {
                BackgroundThread::RunBelowGui();
                madeByWorker = OwnNiceness();
            });
            child->start();
            child->wait();
            delete child;
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(before, guiBefore);
        QCOMPARE(afterFirst, qMin(before + BackgroundThread::NicenessStep, 19));
        QCOMPARE(afterSecond, afterFirst);
        QCOMPARE(madeByWorker, afterFirst);

        int fresh = -100;
        QThread *other = QThread::create([&] { fresh = OwnNiceness(); });
        other->start();
        QVERIFY(other->wait(10000));
        delete other;
        QCOMPARE(fresh, guiBefore);
    }
};

OFD_TEST_MAIN(TestBackgroundThread)
#include "tst_backgroundthread.moc"
