#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "docwindow/StartupDocumentPrefetch.h"
#include "model/OfdFileManage.h"

#include <QDir>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

namespace {
const int PoolWaitMs = 30000;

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
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        // Another spelling of the same file finds it too.
        const StartupDocumentPrefetch::Prefetched taken
            = StartupDocumentPrefetch::Take(QDir::tempPath() + QStringLiteral("/./prefetched.ofd"));
        QVERIFY(taken.reader);
        QVERIFY(taken.hasParse);
        const QSharedPointer<OfdFileManage> parsed = taken.parse.result();
        QVERIFY(parsed);
        QCOMPARE(parsed->GetPageCount(), 1);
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
            QVERIFY(QFile::remove(path) && QFile::rename(other, path));
        } else {
            QVERIFY(QFile::remove(path));
        }
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
    }

    // Opened but left unparsed: the window asks for the password first.
    void PasswordPackageIsNotParsed()
    {
        const QString path = Write(QStringLiteral("locked.ofd"), OfdPackageBuilder::Minimal()
                                                                      .AddEntry(OfdPackageNames::EncryptMarker, "x")
                                                                      .Build());
        StartupDocumentPrefetch::Start(path);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        const StartupDocumentPrefetch::Prefetched taken = StartupDocumentPrefetch::Take(path);
        QVERIFY(taken.reader);
        QVERIFY(taken.reader->hasEncryptIni());
        QVERIFY(!taken.hasParse);
    }

    // A pool too busy to begin it leaves the file to the window, and the prefetch does nothing.
    void NotBegunIsLeftToTheWindow()
    {
        const QString path = Write(QStringLiteral("late.ofd"), OfdPackageBuilder::Minimal().Build());
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore release;
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&release] { release.acquire(); });
        StartupDocumentPrefetch::Start(path);
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
        release.release(pool->maxThreadCount());
        QVERIFY(pool->waitForDone(PoolWaitMs));
        QVERIFY(!StartupDocumentPrefetch::Take(path).reader);
    }

    // A path that names no file starts nothing and leaves what was prefetched before.
    void PathThatIsNoFileStartsNothing()
    {
        const QString path = Write(QStringLiteral("kept.ofd"), OfdPackageBuilder::Minimal().Build());
        StartupDocumentPrefetch::Start(path);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(PoolWaitMs));
        StartupDocumentPrefetch::Start(QDir::tempPath());
        StartupDocumentPrefetch::Start(QDir::tempPath() + QStringLiteral("/missing.ofd"));
        QVERIFY(StartupDocumentPrefetch::Take(path).reader);
    }
};

OFD_TEST_MAIN(TestStartupDocumentPrefetch)
#include "tst_startupdocumentprefetch.moc"
