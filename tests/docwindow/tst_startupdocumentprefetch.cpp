/*
 * Checks StartupDocumentPrefetch. Start reads and parses a file on the global thread pool,
 * StartOpeningPicture adds a drawing of its first page, and Take hands the result to an open of
 * the same file. Each test writes a package into the temp directory, starts the prefetch, waits
 * for the pool, then takes by path; a null reader means nothing was handed over. The cases cover
 * another spelling of the path, a second take, another file, a file replaced or removed,
 * password-marked packages, a busy pool and paths that name no file. Cleanup calls Take with an
 * empty path, then waits for the pool.
 */
#include "support/ColouredPagesPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "docwindow/StartupDocumentPrefetch.h"
#include "model/OfdFileManage.h"
#include "view/OpeningPagePicture.h"

#include <QDir>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

namespace {
// Upper bound in milliseconds for the global thread pool to finish its prefetch work.
const int PoolWaitMs = 30000;

// Writes into the temp directory and returns the path, or an empty string if the write failed.
QString Write(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    return WriteFileBytes(path, bytes) ? path : QString();
}
} // namespace

// What a start prefetches goes to the open of that same file, once, and to no other.
class TestStartupDocumentPrefetch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        StartupDocumentPrefetch::Take(QString());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
    }

    void TakenOnceByItsFile()
    {
        const QString path = Write(QStringLiteral("prefetched.ofd"), OfdPackageBuilder::Minimal().Build());
        StartupDocumentPrefetch::Start(path);
        // Waiting for the pool lets the prefetch finish before Take is called.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        // Another spelling of the same file finds it too.
        const StartupDocumentPrefetch::Prefetched taken
            = StartupDocumentPrefetch::Take(QDir::tempPath() + QStringLiteral("/./prefetched.ofd"));
        QVERIFY(taken.reader);
        QVERIFY(taken.hasParse);
        const QSharedPointer<OfdFileManage> parsed = taken.parse.result();
        QVERIFY(parsed);
        QCOMPARE(parsed->GetPageCount(), 1);
        // A result is handed out once: taking the same file again gets nothing.
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
    }

    void NotTaken_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("another file opened first") << "other";
        QTest::newRow("the file replaced since") << "replaced";
        QTest::newRow("the file removed since") << "removed";
    }
    void NotTaken()
    {
        QFETCH(QString, why);
        const QString path = Write(QStringLiteral("named.ofd"), OfdPackageBuilder::Minimal().Build());
        const QString other = Write(QStringLiteral("other.ofd"), OfdPackageBuilder::Minimal().Build());
        StartupDocumentPrefetch::Start(path);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        if (why == QLatin1String("other")) {
            QVERIFY(!StartupDocumentPrefetch::Take(other).reader);
        } else if (why == QLatin1String("replaced")) {
            // Removing the file and renaming the other into its place makes the same path name a
            // different file.
            QVERIFY(QFile::remove(path) && QFile::rename(other, path));
        } else {
            QVERIFY(QFile::remove(path));
        }
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
    }

    // Opened but left unparsed: the window asks for the password first.
    void PasswordPackageIsNotParsed()
    {
        // A package carrying the encryption marker entry.
        const QString path = Write(QStringLiteral("locked.ofd"), OfdPackageBuilder::Minimal()
                                                                      .AddEntry(OfdPackageNames::EncryptMarker, "x")
                                                                      .Build());
        StartupDocumentPrefetch::Start(path);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        const StartupDocumentPrefetch::Prefetched taken = StartupDocumentPrefetch::Take(path);
        QVERIFY(taken.reader);
        QVERIFY(taken.reader->hasEncryptIni());
        // The reader is kept but not parsed, since a password must come first.
        QVERIFY(!taken.hasParse);
    }

    // Asked for once the screen's resolution is known, the first page comes drawn at actual size.
    void OpeningPictureIsTheFirstPageDrawn()
    {
        const QString path = Write(QStringLiteral("pictured.ofd"),
                                   ColouredPagesPackage::Build({QSizeF(100, 150), QSizeF(120, 80)}));
        StartupDocumentPrefetch::Start(path);
        // Asked for after Start; the picture is made from that prefetched document.
        StartupDocumentPrefetch::StartOpeningPicture();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        const StartupDocumentPrefetch::Prefetched taken = StartupDocumentPrefetch::Take(path);
        QVERIFY(taken.reader && taken.hasParse);
        QCOMPARE(taken.openingPicture.resultCount(), 1);
        const QSharedPointer<const OpeningPagePicture> opening = taken.openingPicture.result();
        QVERIFY(opening);
        QCOMPARE(opening->page.document, taken.parse.result());
        QCOMPARE(opening->page.pageId, opening->page.document->GetPageIdAt(0));
        QCOMPARE(opening->page.dpi, DpiScope::CurrentDpi());
        QCOMPARE(opening->zoom, 1.0);
        const QImage &image = opening->picture.image;
        const double pixelsPerMm = DpiScope::CurrentDpi() / 25.4;
        // The page's millimetre size at the current resolution: at 96 dpi, 3.7795 pixels per mm
        // gives 378×567.
        QCOMPARE(image.size(), QSize(qRound(100 * pixelsPerMm), qRound(150 * pixelsPerMm)));
        QVERIFY(!opening->picture.fallback.isNull());
        // The page's colour, and its black square in the top-left corner.
        const int page = ColouredPagesPackage::PageOfColour(image.pixelColor(image.width() / 2, image.height() / 2));
        QCOMPARE(page, 0);
        // Both coordinates use the width, giving a point near the top-left corner that must be
        // dark (grey below 40).
        QVERIFY(qGray(image.pixel(image.width() / 10, image.width() / 10)) < 40);
    }

    // Opened but left unparsed, it is left undrawn too.
    void PasswordPackageIsNotDrawn()
    {
        const QString path = Write(QStringLiteral("locked-pictured.ofd"),
                                   OfdPackageBuilder::Minimal().AddEntry(OfdPackageNames::EncryptMarker, "x").Build());
        StartupDocumentPrefetch::Start(path);
        StartupDocumentPrefetch::StartOpeningPicture();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        const StartupDocumentPrefetch::Prefetched taken = StartupDocumentPrefetch::Take(path);
        QVERIFY(taken.reader && !taken.hasParse);
        // Either no picture result was produced, or the one produced is null.
        QVERIFY(taken.openingPicture.resultCount() == 0 || !taken.openingPicture.result());
    }

    // A pool too busy to begin it leaves the file to the window, and the prefetch does nothing.
    void NotBegunIsLeftToTheWindow()
    {
        const QString path = Write(QStringLiteral("late.ofd"), OfdPackageBuilder::Minimal().Build());
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore release;
        // Every pool thread is filled with a task blocked on the semaphore, so the prefetch cannot
        // begin.
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&release] { release.acquire(); });
        StartupDocumentPrefetch::Start(path);
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
        // Releases every blocked task at once so the pool can drain.
        release.release(pool->maxThreadCount());
        QVERIFY(pool->waitForDone(PoolWaitMs));
        // Even after the pool is free, the prefetch that could not begin yields nothing later.
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
    }

    // A path that names no file starts nothing and leaves what was prefetched before.
    void PathThatIsNoFileStartsNothing()
    {
        const QString path = Write(QStringLiteral("kept.ofd"), OfdPackageBuilder::Minimal().Build());
        StartupDocumentPrefetch::Start(path);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        // A directory and a missing file are started in turn.
        StartupDocumentPrefetch::Start(QDir::tempPath());
        StartupDocumentPrefetch::Start(QDir::tempPath() + QStringLiteral("/missing.ofd"));
        // The earlier prefetch is still there to take.
        QVERIFY(StartupDocumentPrefetch::Take(path).reader);
    }
};

OFD_TEST_MAIN(TestStartupDocumentPrefetch)
#include "tst_startupdocumentprefetch.moc"
