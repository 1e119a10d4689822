/*
 * Checks how a document makes the fonts embedded in its package usable by the application font
 * database. Asking for a family installs the font only when that family is not already available,
 * keeps it while the document lives, and removes it when the document is destroyed, whichever
 * thread drops it. Each test opens a small package built in memory with two fixture font files. It
 * then compares the family name returned and whether QFontDatabase lists that family.
 */
#include "DocumentPackages.h"

#include "core/OfdCommon.h"
#include "fonts/AppFontMatcher.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QFutureSynchronizer>
#include <QFutureWatcher>
#include <QtConcurrent>

using namespace DocumentPackages;

namespace {

// Entry paths inside the built package; UniqueFamily is the family the unique fixture is expected
// to report once installed.
const QString UniquePath = QStringLiteral("Doc_0/Res/unique.ttf");
const QString TwinPath = QStringLiteral("Doc_0/Res/twin.ttf");
const QString UniqueFamily = QStringLiteral("Pelmora Embedded Unique");

QByteArray FixtureFont(const QString &name)
{
    return ReadFileBytes(TestSourcePath(QStringLiteral("model/data/fonts/") + name));
}

QByteArray PackageWithFonts()
{
    // A minimal package with the two fixture fonts added as entries under Doc_0/Res.
    return OfdPackageBuilder::Minimal()
        .SetEntry(UniquePath, FixtureFont("doc_unique.ttf"))
        .SetEntry(TwinPath, FixtureFont("doc_twin.ttf"))
        .Build();
}

bool FamilyInstalled(const QString &family)
{
    return QFontDatabase().families().contains(family);
}

// Runs the task on the pool while this (GUI) thread keeps serving queued calls.
template<typename Task>
void RunOnPoolServingEvents(Task task)
{
    // Waits in a local event loop rather than blocking, so calls the pool task queues to this
    // thread still run; blocking here would leave a task that waits on this thread unfinished.
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(task));
    // The future may already be done when set; checking first keeps exec from waiting for a
    // finished signal that is not coming.
    if (!watcher.isFinished())
        loop.exec();
}

} // namespace

class TestDocFontRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!FixtureFont("doc_unique.ttf").isEmpty());
        // Every test below relies on the family being absent at the start, otherwise installation
        // and removal could not be seen.
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    // The family is installed by the first request, answered the same on the second, and removed
    // only when reset drops the document.
    void FontOfAMissingFamilyIsRegisteredForTheDocumentsLife()
    {
        auto document = Open(PackageWithFonts());
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), UniqueFamily);
        QVERIFY(FamilyInstalled(UniqueFamily));
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), UniqueFamily);
        QCOMPARE(document->GetDocumentFontData(UniquePath), FixtureFont("doc_unique.ttf"));
        document.reset();
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    void PoolThreadsRegisterOnTheGuiThreadOnce()
    {
        auto document = Open(PackageWithFonts());
        QStringList families;
        QMutex mutex;
        // The outer task runs on the pool so this thread stays free to serve queued calls, while
        // six pool requests ask for the family at once; each must get it.
        RunOnPoolServingEvents([&] {
            QFutureSynchronizer<void> requests;
            for (int i = 0; i < 6; ++i) {
                requests.addFuture(QtConcurrent::run([&] {
                    const QString family = document->GetDocumentFontFamily(UniquePath);
                    QMutexLocker locker(&mutex);
                    families.append(family);
                }));
            }
        });
        QCOMPARE(families.size(), 6);
        QCOMPARE(families.count(UniqueFamily), 6);
        // A second registration would outlive the document.
        document.reset();
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    void DocumentDestroyedOnAPoolThreadRemovesItsFonts()
    {
        auto document = Open(PackageWithFonts());
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), UniqueFamily);
        // The last reference is dropped on a pool thread; sendPostedEvents then delivers what that
        // thread queued to this one, so the removal has taken place before the check.
        RunOnPoolServingEvents([&] { document.reset(); });
        QCoreApplication::sendPostedEvents();
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    void AvailableFamilyIsNotRegistered()
    {
        // Registered before the document opens, so a family spelling of the twin font already
        // counts as available and nothing is installed for it.
        AppFontMatcher::Instance()->RegisterFamily("Pelmora Second");
        const auto document = Open(PackageWithFonts());
        // The first spelling, trimmed, was tried first and names the family.
        QCOMPARE(document->GetDocumentFontFamily(TwinPath), QString("Pelmora Twin"));
        QVERIFY(!FamilyInstalled("Pelmora Twin"));
        QCOMPARE(document->GetDocumentFontData(TwinPath), FixtureFont("doc_twin.ttf"));
    }

    void DataRequestedFirstIsNeverRegistered()
    {
        // Asking for the bytes first leaves the font uninstalled, and a later family request comes
        // back empty.
        const auto document = Open(PackageWithFonts());
        QCOMPARE(document->GetDocumentFontData(UniquePath), FixtureFont("doc_unique.ttf"));
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), QString());
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    void MissingFontFileHasNoFamily()
    {
        const auto document = Open(PackageWithFonts());
        // A path with no entry gives an empty family and empty data; a second missing path must
        // give empty data too.
        QCOMPARE(document->GetDocumentFontFamily("Doc_0/Res/missing.ttf"), QString());
        QVERIFY(document->GetDocumentFontData("Doc_0/Res/missing.ttf").isEmpty());
        QVERIFY(document->GetDocumentFontData("Doc_0/Res/other-missing.ttf").isEmpty());
    }

    void TwoDocumentsEachKeepTheirOwnRegistration()
    {
        // Both documents ask for the same family; it stays installed until the last of them is
        // destroyed.
        auto first = Open(PackageWithFonts());
        auto second = Open(PackageWithFonts());
        QCOMPARE(first->GetDocumentFontFamily(UniquePath), UniqueFamily);
        QCOMPARE(second->GetDocumentFontFamily(UniquePath), UniqueFamily);
        first.reset();
        QVERIFY(FamilyInstalled(UniqueFamily));
        second.reset();
        QVERIFY(!FamilyInstalled(UniqueFamily));
    }

    void RegistryOutlivesTheOpenSequence()
    {
        // Parsing again after the family was installed keeps the installation and the same answer.
        const auto document = Open(PackageWithFonts());
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), UniqueFamily);
        QVERIFY(document->ParseFile());
        QCOMPARE(document->GetDocumentFontFamily(UniquePath), UniqueFamily);
    }
};

OFD_TEST_MAIN(TestDocFontRegistry)
#include "tst_docfontregistry.moc"
