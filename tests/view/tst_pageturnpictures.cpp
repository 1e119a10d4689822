#include "model/DocumentPackages.h"
#include "support/TestMain.h"

#include "view/OfdViewStatus.h"
#include "view/PageTurnPictures.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <utility>

using namespace DocumentPackages;

namespace {
QMutex orderMutex;
QStringList order;

void Record(const QString &what)
{
    QMutexLocker locker(&orderMutex);
    order << what;
}

// Pictures of the first page of a small document, whatever page is asked, drawn on a global pool
// of one thread held busy until Release; the pages asked and the paints are recorded in order.
struct HeldPictures
{
    QSharedPointer<OfdFileManage> document = Open(OfdPackageBuilder::Minimal().Build());
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    PageTurnPictures pictures;
    QList<int> asked;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore release;
    bool released = false;

    HeldPictures()
    {
        status->SetZoom(1.0);
        pictures.SetPageSource([this](int index, OfdPageRenderer::OffscreenPage &page) {
            asked << index;
            page.document = document;
            page.pageId = document ? document->GetPageIdAt(0) : -1;
            page.viewStatus = status;
            return page.pageId >= 0;
        });
        PageTurnPictures::SetPaintHook([](bool draft) { Record(draft ? "draft" : "picture"); });
        order.clear();
        pool->setMaxThreadCount(1);
        QSemaphore busy;
        pool->start([&busy, this] {
            busy.release();
            release.acquire();
        });
        busy.acquire();
    }

    ~HeldPictures()
    {
        Release();
        pool->waitForDone(30000);
        pool->setMaxThreadCount(threads);
        PageTurnPictures::SetPaintHook(nullptr);
    }

    void Release()
    {
        if (!std::exchange(released, true))
            release.release();
    }
};
} // namespace

class TestPageTurnPictures : public QObject
{
    Q_OBJECT
private slots:
    // On a pool busy with other work, the draft of the page the turns go on to runs first, then
    // its picture, and only then the work that was waiting before them.
    void DraftAndPictureGoAheadOfWaitingWork()
    {
        HeldPictures held;
        QVERIFY(held.document);
        QSignalSpy drafts(&held.pictures, &PageTurnPictures::SignalDraftReady);
        QSignalSpy pictured(&held.pictures, &PageTurnPictures::SignalPictureReady);
        held.pool->start([] { Record("other"); });
        held.pictures.Want({0}, 1.0);
        held.Release();
        QVERIFY(held.pool->waitForDone(30000));

        QCOMPARE(order, QStringList({"draft", "picture", "other"}));
        QTRY_COMPARE(drafts.count(), 1);
        QTRY_COMPARE(pictured.count(), 1);
        QVERIFY(!pictured.first().at(1).value<QImage>().isNull());
    }

    // The page the next turn shows gets its draft and its picture before the pages after it get
    // theirs, then the drafts of those pages come before their pictures.
    void NextPageIsDrawnBeforeThePagesAfterIt()
    {
        HeldPictures held;
        QVERIFY(held.document);
        QSignalSpy pictured(&held.pictures, &PageTurnPictures::SignalPictureReady);
        held.pictures.Want({3, 4, 5}, 1.0);
        held.Release();
        QTRY_COMPARE(pictured.count(), 3);
        QVERIFY(held.pool->waitForDone(30000));

        QCOMPARE(held.asked.mid(0, 2), QList<int>({3, 3}));
        QCOMPARE(order, QStringList({"draft", "picture", "draft", "draft", "picture", "picture"}));
        QCOMPARE(pictured.first().at(0).toInt(), 3);
    }
};

OFD_TEST_MAIN(TestPageTurnPictures)
#include "tst_pageturnpictures.moc"
