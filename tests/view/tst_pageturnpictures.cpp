#include "model/DocumentPackages.h"
#include "support/TestMain.h"

#include "view/OfdViewStatus.h"
#include "view/PageTurnPictures.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

using namespace DocumentPackages;

namespace {
QMutex orderMutex;
QStringList order;

void Record(const QString &what)
{
    QMutexLocker locker(&orderMutex);
    order << what;
}
} // namespace

class TestPageTurnPictures : public QObject
{
    Q_OBJECT
private slots:
    // On a pool busy with other work, the draft of the page the turns go on to runs first, then
    // its picture, and only then the work that was waiting before them.
    void DraftAndPictureGoAheadOfWaitingWork()
    {
        const QSharedPointer<OfdFileManage> document = Open(OfdPackageBuilder::Minimal().Build());
        QVERIFY(document);
        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(1.0);
        PageTurnPictures pictures;
        pictures.SetPageSource([&](int, OfdPageRenderer::OffscreenPage &page) {
            page.document = document;
            page.pageId = document->GetPageIdAt(0);
            page.viewStatus = status;
            return page.pageId >= 0;
        });
        QSignalSpy drafts(&pictures, &PageTurnPictures::SignalDraftReady);
        QSignalSpy pictured(&pictures, &PageTurnPictures::SignalPictureReady);
        PageTurnPictures::SetPaintHook([](bool draft) { Record(draft ? "draft" : "picture"); });
        order.clear();

        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore busy;
        QSemaphore release;
        pool->start([&] {
            busy.release();
            release.acquire();
        });
        busy.acquire();
        pool->start([] { Record("other"); });
        pictures.Want({0}, 1.0);
        release.release();
        QVERIFY(pool->waitForDone(30000));
        pool->setMaxThreadCount(threads);
        PageTurnPictures::SetPaintHook(nullptr);

        QCOMPARE(order, QStringList({"draft", "picture", "other"}));
        QTRY_COMPARE(drafts.count(), 1);
        QTRY_COMPARE(pictured.count(), 1);
        QVERIFY(!pictured.first().at(1).value<QImage>().isNull());
    }

    // The page the next turn shows gets its draft and its picture before the pages after it get
    // theirs, then the drafts of those pages come before their pictures.
    void NextPageIsDrawnBeforeThePagesAfterIt()
    {
        const QSharedPointer<OfdFileManage> document = Open(OfdPackageBuilder::Minimal().Build());
        QVERIFY(document);
        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(1.0);
        PageTurnPictures pictures;
        QList<int> asked;
        pictures.SetPageSource([&](int index, OfdPageRenderer::OffscreenPage &page) {
            asked << index;
            page.document = document;
            page.pageId = document->GetPageIdAt(0);
            page.viewStatus = status;
            return page.pageId >= 0;
        });
        QSignalSpy pictured(&pictures, &PageTurnPictures::SignalPictureReady);
        PageTurnPictures::SetPaintHook([](bool draft) { Record(draft ? "draft" : "picture"); });
        order.clear();

        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore busy;
        QSemaphore release;
        pool->start([&] {
            busy.release();
            release.acquire();
        });
        busy.acquire();
        pictures.Want({3, 4, 5}, 1.0);
        release.release();
        QTRY_COMPARE(pictured.count(), 3);
        QVERIFY(pool->waitForDone(30000));
        pool->setMaxThreadCount(threads);
        PageTurnPictures::SetPaintHook(nullptr);

        QCOMPARE(asked.mid(0, 2), QList<int>({3, 3}));
        QCOMPARE(order, QStringList({"draft", "picture", "draft", "draft", "picture", "picture"}));
        QCOMPARE(pictured.first().at(0).toInt(), 3);
    }
};

OFD_TEST_MAIN(TestPageTurnPictures)
#include "tst_pageturnpictures.moc"
