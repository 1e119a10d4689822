/*
 * Tests OfdPagePreloader, which keeps a window of pages around the current one prepared and shown.
 * It queues requests by priority and age, prepares pages inline or on the thread pool within a
 * task limit, shows the current page before its neighbours, and unloads far pages after a delay. A
 * 50-page package built once in memory gives every page a template, a text object in an embedded
 * font and an image, so preparation has real work to do. PreloadRig wires FormOfdPage controllers
 * to the preloader through a recording provider, and GatedDocument blocks page reads so tests can
 * hold tasks mid-run. The tests check page states, pending counts and the preloader's signals.
 */
#include "support/DebugCapture.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdXmlPage.h"
#include "render/PreloadedGlyphTable.h"
#include "view/FormOfdPage.h"
#include "view/NavPerfLog.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QThreadPool>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Pages in the package and controllers in a default rig; 50 is also the first index the preloader
// rejects as out of range.
constexpr int PageCount = 50;
// One template shared by every page; the async test checks that pool preparation parsed it.
constexpr int TemplateId = 900;

// A 4 x 4 red PNG encoded in memory, the image every page shows.
QByteArray PngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every page uses a template and holds a text object in an embedded font and an image.
QByteArray PreloadPackage()
{
    QString pages;
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    for (int i = 0; i < PageCount; ++i) {
        // Page ids start at 1 while part folders start at 0; GetPageIdAt maps an index to its id.
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(i + 1).arg(i);
        // Object ids step by 10 per page from 1000: page i uses 1000 + 10i for its layer, plus 1
        // for the text and plus 2 for the image, so page 49 tops out at 1492, under MaxUnitID
        // 2000.
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part(QStringLiteral("Page"),
                            QStringLiteral("<ofd:Template TemplateID=\"%1\" ZOrder=\"Background\"/>"
                                           "<ofd:Content><ofd:Layer ID=\"%2\">"
                                           "<ofd:TextObject ID=\"%3\" Boundary=\"20 20 100 10\" Font=\"2\" Size=\"5\">"
                                           "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"3 3\">AAA</ofd:TextCode></ofd:TextObject>"
                                           "<ofd:ImageObject ID=\"%4\" Boundary=\"20 40 20 20\" CTM=\"20 0 0 20 0 0\" "
                                           "ResourceID=\"3\"/></ofd:Layer></ofd:Content>")
                                .arg(TemplateId)
                                .arg(1000 + 10 * i)
                                .arg(1001 + 10 * i)
                                .arg(1002 + 10 * i)));
    }
    // Declares the A4 page area, both resource files, the template and the page list.
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Document"),
                        QStringLiteral("<ofd:CommonData><ofd:MaxUnitID>2000</ofd:MaxUnitID>"
                                       "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                       "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                       "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                                       "<ofd:TemplatePage ID=\"%1\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"
                                       "</ofd:CommonData><ofd:Pages>%2</ofd:Pages>")
                            .arg(TemplateId)
                            .arg(pages)));
    // The font resource points at an embedded TrueType file read from the test sources.
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Res"),
                        QStringLiteral("<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"Pelmora Embedded Unique\">"
                                       "<ofd:FontFile>doc_unique.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"),
                        QStringLiteral(" BaseLoc=\"Res\"")));
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Res"),
                        QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"3\" Type=\"Image\" Format=\"PNG\">"
                                       "<ofd:MediaFile>image.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"),
                        QStringLiteral(" BaseLoc=\"Res\"")));
    builder.SetXml(QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Page"),
                        QStringLiteral("<ofd:Content><ofd:Layer ID=\"5\"><ofd:PathObject ID=\"6\" Boundary=\"0 0 10 10\">"
                                       "<ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>"
                                       "</ofd:Layer></ofd:Content>")));
    builder.SetEntry(QStringLiteral("Doc_0/Res/doc_unique.ttf"),
                     ReadFileBytes(TestSourcePath(QStringLiteral("model/data/fonts/doc_unique.ttf"))));
    builder.SetEntry(QStringLiteral("Doc_0/Res/image.png"), PngBytes());
    return builder.Build();
}

const QByteArray &Package()
{
    // Built on first use, then shared by every document the tests open.
    static const QByteArray package = PreloadPackage();
    return package;
}

// A document whose page parts can be held back, so that preparation tasks stay running.
class GatedDocument : public OfdFileManage
{
public:
    // Blocks each page read while the gate is closed, counting the caller first so a test can wait
    // until a given number of tasks are stuck here; the actual read runs after the lock is
    // released, so released readers do not queue on the mutex.
    QSharedPointer<OfdXmlPage> GetPage(int pageId) override
    {
        {
            std::unique_lock<std::mutex> lock(gateMutex);
            if (!open) {
                ++waiting;
                // Wakes WaitForWaiting, which waits on the same condition variable.
                gateChanged.notify_all();
                // The predicate guards against spurious wakeups; only SetOpen(true) lets the
                // caller through.
                gateChanged.wait(lock, [this] { return open; });
            }
        }
        return OfdFileManage::GetPage(pageId);
    }

    // Opening releases every blocked reader at once; closing affects only reads that start later.
    void SetOpen(bool value)
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        open = value;
        gateChanged.notify_all();
    }

    // True once that many callers wait at the closed gate.
    bool WaitForWaiting(int count)
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        // Gives up after 5 seconds and returns false, so a stuck task fails the test instead of
        // hanging it.
        return gateChanged.wait_for(lock, std::chrono::seconds(5), [this, count] { return waiting >= count; });
    }

private:
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    // Starts open; tests close it after the document is opened.
    bool open = true;
    int waiting = 0;
};

// Opens the shared package into a new document of the given type, or returns null if the reader or
// parsing fails.
template <class Document>
QSharedPointer<Document> OpenAs()
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(Package()))
        return {};
    QSharedPointer<Document> document(new Document);
    // The document gets a weak pointer to itself before it is parsed.
    document->SetWeakSelf(document);
    document->SetDocIndex(0);
    document->SetFileReader(reader);
    return document->ParseFile() ? document : QSharedPointer<Document>();
}

// Every config caches at most 16 pages and uses an unload distance of 12 unless a test changes
// them.
PreloadConfig Config(int ahead, int behind, bool async, int maxTasks = 3)
{
    PreloadConfig config;
    config.preloadAhead = ahead;
    config.preloadBehind = behind;
    config.asyncLoading = async;
    config.maxConcurrentTasks = maxTasks;
    config.maxCachedPages = 16;
    config.unloadDistance = 12;
    return config;
}

// Page controllers over a document, reached by the preloader through a provider that
// records who asked for which page.
struct PreloadRig
{
    // With a null document the controllers get no file or page id; the queue-order tests pass null
    // and look only at the order the provider is asked in.
    explicit PreloadRig(const QSharedPointer<OfdFileManage> &document, int controllers = PageCount)
        : document(document)
    {
        for (int index = 0; index < controllers; ++index) {
            auto page = QSharedPointer<FormOfdPage>::create();
            page->SetPageUsage(1);
            page->SetViewStatus(status);
            page->SetPageIndex(index);
            if (document) {
                page->SetOfdFileManage(document);
                page->SetPageId(document->GetPageIdAt(index));
                page->InitViewSize();
            }
            pages.append(page);
        }
        preloader = std::make_unique<OfdPagePreloader>();
        // Total pages is always PageCount, however many controllers exist; the provider returns
        // null past the last controller, which is how FailedPageIsQueuedAgainOnlyOnRequest makes
        // page 45 fail.
        preloader->SetTotalPages(PageCount);
        // The provider may run on pool threads, so its records are guarded by recordMutex; every
        // request is recorded, including those answered with null.
        preloader->SetPageProvider([this](int index) -> FormOfdPage * {
            QMutexLocker locker(&recordMutex);
            providerOrder.append(index);
            providerThreads.insert(QThread::currentThread());
            return index >= 0 && index < pages.size() ? pages.at(index).data() : nullptr;
        });
    }

    // Returns a copy taken under the lock, so callers read it while tasks keep recording.
    QList<int> ProviderOrder()
    {
        QMutexLocker locker(&recordMutex);
        return providerOrder;
    }

    QSet<QThread *> ProviderThreads()
    {
        QMutexLocker locker(&recordMutex);
        return providerThreads;
    }

    int State(int index) { return preloader->GetPageState(index); }

    // Makes the page current and waits until it and its neighbours are shown.
    bool ShowAround(int current)
    {
        // Processes events until the current page and its neighbours, clamped to the document,
        // reach Shown, or qWaitFor's timeout runs out; 40 checks 39 to 41, 0 checks only 0 and 1.
        preloader->OnCurrentPageChanged(current);
        return QTest::qWaitFor([&] {
            for (int index = qMax(0, current - 1); index <= qMin(PageCount - 1, current + 1); ++index) {
                if (State(index) != OfdPagePreloader::Shown)
                    return false;
            }
            return true;
        });
    }

    QSharedPointer<OfdFileManage> document;
    // One view status shared by all controllers; a test can give one page its own.
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    QMutex recordMutex;
    QList<int> providerOrder;
    QSet<QThread *> providerThreads;
    // Declared after the pages: the preloader, whose tasks read them, goes first.
    QList<QSharedPointer<FormOfdPage>> pages;
    std::unique_ptr<OfdPagePreloader> preloader;
};

// Parses the page part on demand and returns its objects of one type; the async test reaches the
// warmed image and text through it.
QList<QSharedPointer<OfdPageItem>> PageObjects(const QSharedPointer<OfdFileManage> &document, int index, int type)
{
    QList<QSharedPointer<OfdPageItem>> objects;
    const QSharedPointer<OfdXmlPage> page = document->GetPage(document->GetPageIdAt(index));
    page->EnsureParsed();
    const QSharedPointer<OfdPageObjectList> all = page->GetAllPageItems();
    for (const QSharedPointer<OfdPageItem> &object : *all) {
        if (object->GetType() == type)
            objects.append(object);
    }
    return objects;
}

bool IsParsed(const QSharedPointer<OfdFileManage> &document, int index)
{
    // A page counts as parsed once its part has layers; the tests expect false here before
    // preparation, so GetPage alone does not parse.
    return !document->GetPage(document->GetPageIdAt(index))->GetLayers().isEmpty();
}

// "10|9 11|..." into groups of pages.
QList<QSet<int>> Groups(const QString &text)
{
    // "10|9 11" gives {10} then {9, 11}; SkipEmptyParts drops empty pieces between spaces.
    QList<QSet<int>> groups;
    for (const QString &group : text.split(QLatin1Char('|'))) {
        QSet<int> pages;
        for (const QString &page : group.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pages.insert(page.toInt());
        groups.append(pages);
    }
    return groups;
}

// Request times are in milliseconds; lets the next request be strictly newer.
void NextMillisecond()
{
    // Yields until the millisecond clock ticks, so two requests separated by this call never share
    // a timestamp.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    while (QDateTime::currentMSecsSinceEpoch() == now)
        std::this_thread::yield();
}

} // namespace

class TestOfdPagePreloader : public QObject
{
    Q_OBJECT

private slots:
    // Inline preparation runs the queue in its served order, which the provider records.
    void WindowAndPrioritiesFollowTheCurrentPage_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("groups");
        // Groups are distance tiers from the current page, served in order: 0, 1, 2 to 3, 4 to 10,
        // then 11 and beyond; the middle row's window is 5 to 17 (5 behind and 7 ahead of 10), and
        // 14, four ahead, lands in the fourth group.
        QTest::newRow("middle") << 7 << 5 << 30 << 10 << "10|9 11|7 8 12 13|5 6 14 15 16 17";
        // The first-page row is clipped at 0 and the last-page row at 29.
        QTest::newRow("first page, nothing behind") << 7 << 5 << 30 << 0 << "0|1|2 3|4 5 6 7";
        QTest::newRow("last page, nothing ahead") << 7 << 5 << 30 << 29 << "29|28|26 27|24 25";
        // With one page in total, only page 0 is queued.
        QTest::newRow("one page") << 7 << 5 << 1 << 0 << "0";
        QTest::newRow("wide window reaches distant") << 12 << 0 << 40 << 5 << "5|6|7 8|9 10 11 12 13 14 15|16 17";
        QTest::newRow("default window") << 3 << 3 << 30 << 2 << "2|1 3|0 4 5";
    }

    void WindowAndPrioritiesFollowTheCurrentPage()
    {
        QFETCH(int, ahead);
        QFETCH(int, behind);
        QFETCH(int, total);
        QFETCH(int, current);
        QFETCH(QString, groups);
        PreloadRig rig(nullptr);
        // Inline preparation with a task limit of 100, so the whole window can be served at once.
        rig.preloader->SetConfig(Config(ahead, behind, false, 100));
        rig.preloader->SetTotalPages(total);
        // Pausing first lets the queued window be counted before anything is served.
        rig.preloader->Pause();
        rig.preloader->OnCurrentPageChanged(current);

        const QList<QSet<int>> expected = Groups(groups);
        int windowSize = 0;
        for (const QSet<int> &group : expected)
            windowSize += group.size();
        QCOMPARE(rig.preloader->GetPendingTaskCount(), windowSize);
        QVERIFY(rig.ProviderOrder().isEmpty());

        // Inline mode serves the queue within Resume, so the order is complete when it returns.
        rig.preloader->Resume();
        const QList<int> order = rig.ProviderOrder();
        QCOMPARE(order.size(), windowSize);
        int position = 0;
        for (const QSet<int> &group : expected) {
            const QList<int> served = order.mid(position, group.size());
            // The order within a group is not fixed, so each slice is compared as a set.
            QCOMPARE(QSet<int>(served.cbegin(), served.cend()), group);
            position += group.size();
        }
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 0);
    }

    void RepeatedOrInvalidPageChangeChangesNothing()
    {
        PreloadRig rig(nullptr);
        rig.preloader->SetConfig(Config(2, 2, false, 100));
        rig.preloader->Pause();
        rig.preloader->OnCurrentPageChanged(5);
        // The window 3 to 7 around page 5 is five tasks.
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 5);

        // Demoted by hand; a repeated change to page 5 must not re-prioritise it.
        rig.preloader->RequestPreload(5, OfdPagePreloader::Distant);
        rig.preloader->OnCurrentPageChanged(5);
        QTest::ignoreMessage(QtWarningMsg, "[OfdPagePreloader] Invalid page index: -1");
        // Out-of-range indices only log a warning; ignoreMessage makes these exact warnings
        // expected.
        rig.preloader->OnCurrentPageChanged(-1);
        QTest::ignoreMessage(QtWarningMsg, "[OfdPagePreloader] Invalid page index: 50");
        rig.preloader->OnCurrentPageChanged(PageCount);
        // Neither the repeat nor the invalid changes added or removed a task.
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 5);

        rig.preloader->Resume();
        const QList<int> order = rig.ProviderOrder();
        QCOMPARE(order.size(), 5);
        // Page 5, demoted to Distant, is served last, so the repeat left its demotion in place.
        QCOMPARE(order.last(), 5);
    }

    void PageChangeIsTimedWhenProfiling()
    {
        // Sets both profiling variables, and the reset makes the settings be read again.
        qputenv("PELMORAOFD_NAV_PROFILE", "1");
        qputenv("PELMORAOFD_NAV_PROFILE_MS", "0");
        ResetNavProfileSettings();
        PreloadRig rig(nullptr);
        rig.preloader->Pause();
        {
            DebugCapture capture;
            rig.preloader->OnCurrentPageChanged(7);
            rig.preloader->OnCurrentPageChanged(7);
            // A repeated change to the same page still logs its timing, so two lines are captured.
            QCOMPARE(capture.Count(QStringLiteral("[NAVPERF] PreloaderOnCurrentPageChanged page 7 ms")), 2);
        }
        // Unset and read again so later tests run without profiling.
        qunsetenv("PELMORAOFD_NAV_PROFILE");
        qunsetenv("PELMORAOFD_NAV_PROFILE_MS");
        ResetNavProfileSettings();
    }

    void RequestsAreServedByPriorityThenAgeWithoutDuplicates()
    {
        PreloadRig rig(nullptr);
        // Zero ahead and behind, so only explicit requests are queued.
        rig.preloader->SetConfig(Config(0, 0, false, 100));
        rig.preloader->Pause();
        rig.preloader->RequestPreload(3, OfdPagePreloader::Near);
        NextMillisecond();
        rig.preloader->RequestPreload(5, OfdPagePreloader::Near);
        rig.preloader->RequestPreload(8, OfdPagePreloader::Far);
        NextMillisecond();
        // Re-prioritised: counts as newer than page 8.
        rig.preloader->RequestPreload(3, OfdPagePreloader::Far);
        // A repeat at the same priority is absorbed and keeps page 8's older time.
        rig.preloader->RequestPreload(8, OfdPagePreloader::Far);
        rig.preloader->RequestPreload(9, OfdPagePreloader::Current);
        // PageCount and -1 are out of range and are ignored.
        rig.preloader->RequestPreload(PageCount, OfdPagePreloader::Current);
        rig.preloader->RequestPreload(-1, OfdPagePreloader::Current);
        // Four distinct pages are queued: 3, 5, 8 and 9.
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 4);
        QVERIFY(rig.preloader->HasPendingWork());

        rig.preloader->Resume();
        // Current before Near before Far; among the Far pages, 8 is older than the re-prioritised
        // 3.
        QCOMPARE(rig.ProviderOrder(), QList<int>({9, 5, 8, 3}));
        QVERIFY(!rig.preloader->HasPendingWork());
    }

    void OnlyTheCurrentPageMayExceedTheTaskLimit()
    {
        const QSharedPointer<GatedDocument> document = OpenAs<GatedDocument>();
        QVERIFY(document);
        PreloadRig rig(document);
        // Async preparation with a limit of three running tasks.
        rig.preloader->SetConfig(Config(0, 0, true, 3));
        QSignalSpy progress(rig.preloader.get(), &OfdPagePreloader::PreloadProgressUpdated);
        // Closing the gate makes each started task block in GetPage, so they stay running.
        document->SetOpen(false);

        rig.preloader->Pause();
        for (int page : {20, 21, 22})
            rig.preloader->RequestPreload(page, OfdPagePreloader::Near);
        rig.preloader->Resume();
        // All three tasks have reached the gate, and their pages show as Loading.
        QVERIFY(document->WaitForWaiting(3));
        for (int page : {20, 21, 22})
            QCOMPARE(rig.State(page), int(OfdPagePreloader::Loading));
        // Progress comes as two values: the first stays 0 while none finish, and the second counts
        // the requests so far, 3 here, then 4 and 6 below.
        QCOMPARE(progress.takeLast(), QVariantList({0, 3}));

        // An Adjacent request at the limit stays queued as NotLoaded.
        rig.preloader->RequestPreload(30, OfdPagePreloader::Adjacent);
        rig.preloader->ExecutePreloadTasks();
        QCOMPARE(rig.State(30), int(OfdPagePreloader::NotLoaded));
        QCOMPARE(progress.takeLast(), QVariantList({0, 4}));

        // A Current request may start a fourth task beyond the limit.
        rig.preloader->RequestPreload(31, OfdPagePreloader::Current);
        rig.preloader->ExecutePreloadTasks();
        QCOMPARE(rig.State(31), int(OfdPagePreloader::Loading));
        QCOMPARE(rig.State(30), int(OfdPagePreloader::NotLoaded));

        // A second Current request may not, so 32 waits with 30 and two tasks stay pending.
        rig.preloader->RequestPreload(32, OfdPagePreloader::Current);
        rig.preloader->ExecutePreloadTasks();
        QCOMPARE(rig.State(32), int(OfdPagePreloader::NotLoaded));
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 2);
        QCOMPARE(progress.takeLast(), QVariantList({0, 6}));

        // A page still being prepared cannot be unloaded.
        rig.preloader->UnloadPage(20);
        QCOMPARE(rig.State(20), int(OfdPagePreloader::Loading));

        // No current page: urgent requests are settled as prepared when their show is due.
        document->SetOpen(true);
        for (int page : {20, 21, 22, 30, 31, 32})
            QTRY_COMPARE(rig.State(page), int(OfdPagePreloader::Prepared));
        // After all six settle, nothing is queued or running.
        QVERIFY(!rig.preloader->HasPendingWork());
    }

    void PreparationWarmsTheModelAndReportsOnTheGuiThread_data()
    {
        QTest::addColumn<bool>("async");
        QTest::newRow("on the pool") << true;
        QTest::newRow("inline") << false;
    }

    void PreparationWarmsTheModelAndReportsOnTheGuiThread()
    {
        QFETCH(bool, async);
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        QVERIFY(document);
        PreloadRig rig(document);
        // The window is 0 to 3 with nothing behind: 0 is current, 1 a neighbour to show, 2 and 3
        // only prepared, 4 outside.
        rig.preloader->SetConfig(Config(3, 0, async, 2));
        QList<QThread *> completedOn;
        QList<qlonglong> loadTimes;
        // Records the thread and load time of each completion; with this as the context object,
        // the lambda runs on the GUI thread.
        connect(rig.preloader.get(), &OfdPagePreloader::PageLoadCompleted, this, [&](int, qlonglong loadTime) {
            completedOn.append(QThread::currentThread());
            loadTimes.append(loadTime);
        });
        for (int page = 0; page <= 4; ++page)
            QVERIFY(!IsParsed(document, page));

        rig.preloader->OnCurrentPageChanged(0);
        QTRY_COMPARE(rig.State(1), int(OfdPagePreloader::Shown));
        QCOMPARE(rig.State(0), int(OfdPagePreloader::Shown));
        QTRY_COMPARE(rig.State(3), int(OfdPagePreloader::Prepared));
        QCOMPARE(rig.State(2), int(OfdPagePreloader::Prepared));
        QCOMPARE(rig.State(4), int(OfdPagePreloader::NotLoaded));
        QVERIFY(rig.pages.at(0)->IsViewShown());
        QVERIFY(rig.pages.at(1)->IsViewShown());
        QVERIFY(!rig.pages.at(2)->IsViewShown());
        // Only the two shown pages complete, and both report on the GUI thread even when the pool
        // prepared them.
        QCOMPARE(completedOn, QList<QThread *>({qApp->thread(), qApp->thread()}));
        for (qlonglong loadTime : loadTimes)
            QVERIFY(loadTime >= 0);

        QVERIFY(!IsParsed(document, 4));
        QVERIFY(rig.ProviderThreads().contains(qApp->thread())); // the GUI thread shows pages
        // The provider runs on other threads only in async mode.
        QCOMPARE(rig.ProviderThreads().size() > 1, async);
        // A prepared page that no scene has read: warmed only when the pool prepared it.
        QCOMPARE(IsParsed(document, 2), async);
        if (!async)
            return;
        // Pool preparation also parses the shared template.
        QVERIFY(!document->GetTemplatePage(TemplateId)->GetLayers().isEmpty());
        const auto image = PageObjects(document, 3, OfdPageItem::TypeImage).first().staticCast<OfdPageItemImage>();
        // The image was decoded ahead of any scene, so a decoded picture is waiting to be taken.
        QVERIFY(!image->TakeDecodedPicture().image.isNull());
        const QSharedPointer<OfdPageItem> text = PageObjects(document, 2, OfdPageItem::TypeText).first();
        // The text's glyphs were placed in the process-wide preloaded glyph table.
        QVERIFY(PreloadedGlyphTable::Instance().Contains(text));

        // Forgetting a prepared page drops the glyphs no scene will take.
        rig.preloader->UnloadPage(2);
        QCOMPARE(rig.State(2), int(OfdPagePreloader::NotLoaded));
        QVERIFY(!PreloadedGlyphTable::Instance().Contains(text));
    }

    void CurrentPageIsShownFirstThenOneNeighbourPerTimeout()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        // Inline preparation with the default limit of 3; the window is 9 to 11.
        rig.preloader->SetConfig(Config(1, 1, false));
        QList<int> shownOrder;
        bool neighbourShownEarly = false;
        connect(rig.preloader.get(), &OfdPagePreloader::PageLoadCompleted, this, [&](int page, qlonglong) {
            // When page 10 completes, records whether a neighbour was already shown, which must
            // not be the case.
            if (page == 10)
                neighbourShownEarly = rig.pages.at(9)->IsViewShown() || rig.pages.at(11)->IsViewShown();
            shownOrder.append(page);
        });
        rig.preloader->OnCurrentPageChanged(10);
        QTRY_COMPARE(shownOrder.size(), 3);
        QCOMPARE(shownOrder.first(), 10);
        QVERIFY(!neighbourShownEarly);
        QCOMPARE(QSet<int>(shownOrder.cbegin(), shownOrder.cend()), QSet<int>({9, 10, 11}));
        // The memory stats count the three cached pages and estimate them at 6 MB.
        QCOMPARE(rig.preloader->GetMemoryStats().cachedPages, 3);
        QCOMPARE(rig.preloader->GetMemoryStats().estimatedMemoryMB, 6);
        QCOMPARE(rig.preloader->GetMemoryStats().totalPages, PageCount);
    }

    void PagesLeftBehindBeforeTheirShowStayPrepared()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        // The window 3 to 7 around page 5, with room for five tasks.
        rig.preloader->SetConfig(Config(2, 2, false, 5));
        rig.preloader->OnCurrentPageChanged(5);
        // Deliver the prepared pages but let no show timer fire yet.
        QCoreApplication::sendPostedEvents(rig.preloader.get());
        for (int page : {4, 5, 6})
            QCOMPARE(rig.State(page), int(OfdPagePreloader::Loading));
        QCOMPARE(rig.State(3), int(OfdPagePreloader::Prepared));

        // 4 leaves the window; 5 is two pages away when its turn comes.
        rig.preloader->OnCurrentPageChanged(7);
        // Page 4, now three behind 7, stays prepared and is not shown.
        QCOMPARE(rig.State(4), int(OfdPagePreloader::Prepared));
        QCoreApplication::sendPostedEvents(rig.preloader.get());
        QTRY_COMPARE(rig.State(8), int(OfdPagePreloader::Shown));
        QTRY_COMPARE(rig.State(5), int(OfdPagePreloader::Prepared));
        QCOMPARE(rig.State(7), int(OfdPagePreloader::Shown));
        QCOMPARE(rig.State(6), int(OfdPagePreloader::Shown));

        for (int page : {3, 4, 5})
            QVERIFY(!rig.pages.at(page)->IsViewShown());
        // Page 9, two ahead of 7, is prepared but not shown.
        QCOMPARE(rig.State(9), int(OfdPagePreloader::Prepared));
    }

    void UnloadedPageWaitingForItsShowIsNotShown()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        rig.preloader->SetConfig(Config(1, 1, false));
        QSignalSpy unloaded(rig.preloader.get(), &OfdPagePreloader::PageUnloaded);
        rig.preloader->OnCurrentPageChanged(5);
        // Posted results are delivered, so 4, 5 and 6 wait for their shows.
        QCoreApplication::sendPostedEvents(rig.preloader.get());
        // Unloading 6 before its show cancels that show.
        rig.preloader->UnloadPage(6);
        QCOMPARE(rig.State(6), int(OfdPagePreloader::NotLoaded));
        // After a neighbour has been shown, 6 is still not loaded.
        QTRY_COMPARE(rig.State(4), int(OfdPagePreloader::Shown));
        QCOMPARE(rig.State(6), int(OfdPagePreloader::NotLoaded));
        QVERIFY(!rig.pages.at(6)->IsViewShown());
        QVERIFY(unloaded.isEmpty()); // it had never been shown
    }

    void FarPagesAreUnloadedAfterTheDelay_data()
    {
        QTest::addColumn<int>("returnTo");
        QTest::addColumn<QList<int>>("unloaded");
        QTest::addColumn<QList<int>>("kept");
        // The shows around 5, 8 and 40 cover 4 to 9 and 39 to 41; from 20, pages more than 12 away
        // go, while 8 and 9, at 12 and 11, stay.
        QTest::newRow("stays at 20") << -1 << QList<int>{4, 5, 6, 7, 39, 40, 41} << QList<int>{8, 9};
        // Returning to 6 before the delay ends: only 39 to 41, 33 or more pages from 6, go.
        QTest::newRow("back at 6 within the delay") << 6 << QList<int>{39, 40, 41} << QList<int>{4, 5, 7, 8, 9};
    }

    void FarPagesAreUnloadedAfterTheDelay()
    {
        QFETCH(int, returnTo);
        QFETCH(QList<int>, unloaded);
        QFETCH(QList<int>, kept);
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        PreloadConfig config = Config(1, 1, false);
        // A very large unload distance while showing, so nothing goes during setup.
        config.unloadDistance = 100;
        rig.preloader->SetConfig(config);
        for (int current : {5, 8, 40})
            QVERIFY(rig.ShowAround(current));
        config.unloadDistance = 12;
        rig.preloader->SetConfig(config);
        QSignalSpy unloadedSpy(rig.preloader.get(), &OfdPagePreloader::PageUnloaded);

        rig.preloader->OnCurrentPageChanged(20);
        QCOMPARE(rig.State(40), int(OfdPagePreloader::Shown)); // not at once
        if (returnTo >= 0)
            rig.preloader->OnCurrentPageChanged(returnTo);
        // Waits through the delay until 40 has gone.
        QTRY_COMPARE(rig.State(40), int(OfdPagePreloader::NotLoaded));
        for (int page : unloaded) {
            QCOMPARE(rig.State(page), int(OfdPagePreloader::NotLoaded));
            QTRY_VERIFY(!rig.pages.at(page)->IsViewShown());
        }
        for (int page : kept) {
            QCOMPARE(rig.State(page), int(OfdPagePreloader::Shown));
            QVERIFY(rig.pages.at(page)->IsViewShown());
        }
        QList<int> reported;
        // The first argument of each PageUnloaded signal is the page index.
        for (const QList<QVariant> &signal : qAsConst(unloadedSpy))
            reported.append(signal.at(0).toInt());
        for (int page : unloaded)
            QVERIFY(reported.contains(page));
        for (int page : kept)
            QVERIFY(!reported.contains(page));
    }

    // Pages the view wants beyond the neighbours (the rows a turn goes on to, the pages a small
    // zoom shows) are shown after the current page, and stay while wanted however far the
    // current page goes; once not wanted they go as any far page.
    void WantedPagesAreShownAtOnceAndKeptWhileWanted()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        rig.preloader->SetConfig(Config(1, 1, false));
        QList<int> shownOrder;
        connect(rig.preloader.get(), &OfdPagePreloader::PageLoadCompleted, this,
                [&](int page, qlonglong) { shownOrder.append(page); });
        rig.preloader->OnCurrentPageChanged(10);
        // 13 and 14 lie outside the window 9 to 11 but are shown because they are wanted.
        rig.preloader->SetWantedPages({13, 14});
        QTRY_COMPARE(rig.State(14), int(OfdPagePreloader::Shown));
        QCOMPARE(rig.State(13), int(OfdPagePreloader::Shown));
        // The current page is still shown first.
        QCOMPARE(shownOrder.first(), 10);

        rig.preloader->OnCurrentPageChanged(40);
        // After the move to 40, 13 is no longer wanted and goes like any far page, while 14 stays
        // although it is 26 pages away.
        rig.preloader->SetWantedPages({14});
        QTRY_COMPARE(rig.State(13), int(OfdPagePreloader::NotLoaded));
        QCOMPARE(rig.State(14), int(OfdPagePreloader::Shown));
        QVERIFY(rig.pages.at(14)->IsViewShown());
    }

    // What a page left behind goes with it: the scene's items and tile, and the parsed page
    // part with its pictures, also for a page that was only prepared; kept pages keep theirs.
    void UnloadedPagesReleaseWhatTheyLeftBehind()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        // The window 4 to 8 around page 5 with async preparation; 8 is only prepared.
        rig.preloader->SetConfig(Config(3, 1, true, 2));
        QVERIFY(rig.ShowAround(5));
        QTRY_COMPARE(rig.State(8), int(OfdPagePreloader::Prepared));
        const QSharedPointer<OfdPageScene> scene = rig.pages.at(5)->GetPageScene();
        // Tile mode readiness is awaited so its release can be checked.
        QTRY_VERIFY(scene->IsTileModeReady());
        // Weak pointers only, so they turn null once the document drops the parsed parts.
        const QWeakPointer<OfdXmlPage> shownPart = document->GetPage(document->GetPageIdAt(5));
        const QWeakPointer<OfdXmlPage> preparedPart = document->GetPage(document->GetPageIdAt(8));
        QVERIFY(IsParsed(document, 5) && IsParsed(document, 8));

        // From 40, both 5 and 8 are beyond the unload distance of 12.
        rig.preloader->OnCurrentPageChanged(40);
        QTRY_VERIFY(!rig.pages.at(5)->IsViewShown());
        QTRY_COMPARE(rig.State(8), int(OfdPagePreloader::NotLoaded));
        // The scene object survives, but its items and tile are gone.
        QVERIFY(scene->items().isEmpty());
        QVERIFY(!scene->IsTileModeReady());
        QVERIFY(shownPart.isNull());
        QVERIFY(preparedPart.isNull());
        QTRY_VERIFY(rig.pages.at(40)->IsViewShown());
        QVERIFY(IsParsed(document, 40));

        // Coming back reads the page again.
        QVERIFY(rig.ShowAround(5));
        QVERIFY(!scene->items().isEmpty());
        QVERIFY(IsParsed(document, 5));
    }

    void PageWithEditsKeepsItsScene()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        rig.preloader->SetConfig(Config(1, 1, false));
        const auto editing = QSharedPointer<OfdViewStatus>::create();
        // Only page 11 gets a status with edits.
        editing->SetEditModified(true);
        rig.pages.at(11)->SetViewStatus(editing);
        QVERIFY(rig.ShowAround(10));

        // The warning names page 12, the page id of index 11, since ids start at 1.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("ClearSceneCache - Page 12 is in edit mode, skip unload"));
        rig.preloader->UnloadPage(11);
        rig.preloader->UnloadPage(9);
        // The preloader forgets 11 all the same, but its scene and view stay; page 9 unloads
        // normally.
        QCOMPARE(rig.State(11), int(OfdPagePreloader::NotLoaded));
        QTRY_VERIFY(!rig.pages.at(9)->IsViewShown());
        QVERIFY(rig.pages.at(11)->IsViewShown());
        QVERIFY(rig.pages.at(11)->GetPageScene()->items().size() > 0);
    }

    void CacheLimitGrowsAfterEachFinishedTask_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<int>("limit");
        // Rows give start, task count and final limit; each finished task adds 2 while the limit
        // is below 20: 15 to 17 to 19 to 21 stops after three of five tasks, while 16 to 18 to 20
        // stops at 20.
        QTest::newRow("one task") << 15 << 1 << 17;
        QTest::newRow("odd start stops past 19") << 15 << 5 << 21;
        QTest::newRow("even start stops at 20") << 16 << 5 << 20;
        QTest::newRow("small start") << 5 << 2 << 9;
    }

    void CacheLimitGrowsAfterEachFinishedTask()
    {
        QFETCH(int, start);
        QFETCH(int, tasks);
        QFETCH(int, limit);
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        // One task at a time, so the tasks finish one by one.
        PreloadConfig config = Config(0, 0, true, 1);
        config.maxCachedPages = start;
        rig.preloader->SetConfig(config);
        rig.preloader->Pause();
        for (int page = 20; page < 20 + tasks; ++page)
            rig.preloader->RequestPreload(page, OfdPagePreloader::Far);
        rig.preloader->Resume();
        QTRY_VERIFY(!rig.preloader->HasPendingWork());
        QCOMPARE(rig.preloader->GetConfig().maxCachedPages, limit);
        // No task is left running.
        QCOMPARE(rig.preloader->GetMemoryStats().activeTasks, 0);
    }

    void FailedPageIsQueuedAgainOnlyOnRequest()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        // Only 45 controllers, so the provider returns null for page 45 and its preparation fails.
        PreloadRig rig(document, 45);
        rig.preloader->SetConfig(Config(1, 1, true));
        QTest::ignoreMessage(QtWarningMsg, "[OfdPagePreloader] Failed to get page object: 45");
        rig.preloader->OnCurrentPageChanged(44);
        QTRY_COMPARE(rig.State(45), int(OfdPagePreloader::Failed));
        QTRY_COMPARE(rig.State(44), int(OfdPagePreloader::Shown));
        QTRY_COMPARE(rig.State(43), int(OfdPagePreloader::Shown));

        // Reset keeps page states: 44 is still Shown, and the failed 45 is not queued again by a
        // page change.
        rig.preloader->Reset();
        rig.preloader->Pause();
        QCOMPARE(rig.State(44), int(OfdPagePreloader::Shown));
        rig.preloader->OnCurrentPageChanged(44); // still current: nothing happens
        rig.preloader->OnCurrentPageChanged(45);
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 1); // page 46 only
        rig.preloader->RequestPreload(45, OfdPagePreloader::Current);
        // An explicit request queues the failed page again.
        QCOMPARE(rig.preloader->GetPendingTaskCount(), 2);
    }

    void ShutdownWaitsForRunningTasksAndShowsNothingAfterwards()
    {
        const QSharedPointer<GatedDocument> document = OpenAs<GatedDocument>();
        PreloadRig rig(document);
        rig.preloader->SetConfig(Config(1, 1, true, 3));
        QSignalSpy completed(rig.preloader.get(), &OfdPagePreloader::PageLoadCompleted);
        // The closed gate keeps the three window tasks running.
        document->SetOpen(false);
        rig.preloader->OnCurrentPageChanged(10);
        QVERIFY(document->WaitForWaiting(3));

        bool ready = false;
        // The callback runs only after running tasks end, so ready stays false while they are
        // blocked.
        rig.preloader->prepareForDestruction([&ready] { ready = true; });
        QVERIFY(!ready);
        document->SetOpen(true);
        QTRY_VERIFY(ready);
        QCoreApplication::processEvents();
        // Tasks that finish after the close emit no completion and show no page.
        QVERIFY(completed.isEmpty());
        for (int page : {9, 10, 11}) {
            QVERIFY(rig.State(page) != OfdPagePreloader::Shown);
            QVERIFY(!rig.pages.at(page)->IsViewShown());
        }
    }

    // Results posted by tasks that ended before the shutdown must not build scenes of a
    // closing document.
    void ShutdownDropsResultsAlreadyPosted()
    {
        const QSharedPointer<OfdFileManage> document = OpenAs<OfdFileManage>();
        PreloadRig rig(document);
        rig.preloader->SetConfig(Config(1, 1, true, 3));
        QSignalSpy completed(rig.preloader.get(), &OfdPagePreloader::PageLoadCompleted);
        rig.preloader->OnCurrentPageChanged(10);
        // Waits for the pool, so the tasks have ended but their results are still posted events.
        QThreadPool::globalInstance()->waitForDone();

        bool ready = false;
        bool workLeft = true;
        // The tasks' own finished signals are still queued: the close must not wait for them.
        rig.preloader->prepareForDestruction([&] {
            ready = true;
            // Nothing is pending by the time the callback runs.
            workLeft = rig.preloader->HasPendingWork();
        });
        QVERIFY(ready); // nothing running: called before returning
        QVERIFY(!workLeft);
        // Delivering the posted results afterwards builds no scene.
        QCoreApplication::processEvents();
        QVERIFY(completed.isEmpty());
        QVERIFY(!rig.pages.at(10)->IsViewShown());
    }

    void DestroyingWhilePreparingIsSafe()
    {
        const QSharedPointer<GatedDocument> document = OpenAs<GatedDocument>();
        PreloadRig rig(document);
        // A wider window, with three tasks blocked at the gate.
        rig.preloader->SetConfig(Config(3, 3, true, 3));
        document->SetOpen(false);
        rig.preloader->OnCurrentPageChanged(10);
        QVERIFY(document->WaitForWaiting(3));

        // The gate opens only once the destructor has begun waiting for the tasks.
        std::atomic<bool> deleting{false};
        // Spins until the flag is set just before the reset, then opens the gate while the
        // destructor waits.
        std::thread opener([&] {
            while (!deleting.load())
                std::this_thread::yield();
            document->SetOpen(true);
        });
        deleting = true;
        // Destroying the preloader waits for its tasks, and the member order in PreloadRig keeps
        // the pages alive past it.
        rig.preloader.reset();
        opener.join();
        // Any results the tasks posted are delivered, yet no page is shown.
        QCoreApplication::processEvents();
        for (const QSharedPointer<FormOfdPage> &page : qAsConst(rig.pages))
            QVERIFY(!page->IsViewShown());
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
OFD_TEST_MAIN(TestOfdPagePreloader)
#include "tst_ofdpagepreloader.moc"
