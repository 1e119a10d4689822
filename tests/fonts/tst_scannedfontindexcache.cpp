/*
 * Tests how the installed-font walk is kept on disk, using temporary font folders built from the
 * system's DejaVu fonts. Each test builds a folder, usually settles it with SettleFolders, lets a
 * ScannedFontIndex walk it, and then checks whether a later index took the kept walk or walked
 * again. It checks this through family lookups, FontScanCache::Load and the static WalkCount.
 * Scramble makes a copied font unreadable, so a family still found afterwards can only have come
 * from the cache.
 */
#include "fonts/FontFamilyNames.h"
#include "fonts/FontScanCache.h"
#include "fonts/ScannedFontIndex.h"
#include "support/FontFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <ctime>
#include <memory>

#include <sys/time.h>

// The folder walk of the installed-font index is kept on disk: a later index of the same
// folders takes it without opening a font file, and any change to the folders walks again.
using namespace FontFixtures;

namespace {

// The tests need these installed DejaVu fonts; they provide two distinct families, DejaVu Sans and
// DejaVu Serif.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
// This cap is well above the most files any test here creates (64), so only
// cacheKeepsTheCapOfTheWalk ever reaches a cap.
const int kFileLimit = 1000;

// Blocks until the walk of the folder has finished and returns the index as a shared pointer, so a
// caller can keep querying it or drop it at once.
std::shared_ptr<ScannedFontIndex> ScannedIndex(const QString &folder)
{
    auto index = std::make_shared<ScannedFontIndex>(QStringList{folder}, kFileLimit);
    index->WaitUntilScanned();
    return index;
}

bool SetFolderTime(const QString &folder, time_t time)
{
    // utimes takes two entries, access time then modification time; both are set to the same whole
    // second.
    const timeval times[2] = {{time, 0}, {time, 0}};
    return ::utimes(QFile::encodeName(folder).constData(), times) == 0;
}

bool HasFamily(const std::shared_ptr<ScannedFontIndex> &index, const QString &family)
{
    // True when a lookup by the family's compact key returns a face; the two false arguments are
    // passed as they stand.
    return !index->FindFaceByFamily(CompactFamilyKey(family), false, false).IsEmpty();
}

} // namespace

class TestScannedFontIndexCache : public QObject
{
    Q_OBJECT

private slots:
    void unchangedFoldersAreNotWalkedAgain()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        QVERIFY(CopyInto(kDejaVuSans, folder + QStringLiteral("/nested/Sans.ttf")));
        QVERIFY(SettleFolders(folder));
        // The first walk reads the real file; once the folder is settled, that walk is written to
        // the cache file checked on the next line.
        QVERIFY(HasFamily(ScannedIndex(folder), QStringLiteral("DejaVu Sans")));
        QVERIFY(QFile::exists(FontScanCache({folder}, kFileLimit).FilePath()));
        // FreeType could no longer read the family from the file: only the cache knows it.
        QVERIFY(Scramble(folder + QStringLiteral("/nested/Sans.ttf")));
        const std::shared_ptr<ScannedFontIndex> cached = ScannedIndex(folder);
        QVERIFY(HasFamily(cached, QStringLiteral("DejaVu Sans")));
        // Lookup by file name: the key of "Sans" resolves to nested/Sans.ttf even though the file
        // can no longer be parsed.
        QCOMPARE(cached->FindFileByKey(CompactFamilyKey(QStringLiteral("Sans"))),
                 folder + QStringLiteral("/nested/Sans.ttf"));
    }

    void foldersChangedMomentsAgoAreNotKept()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        QVERIFY(CopyInto(kDejaVuSans, folder + QStringLiteral("/Sans.ttf")));
        // SettleFolders is skipped here, so the walk still finds the family but the test expects
        // no cache file to be written.
        QVERIFY(HasFamily(ScannedIndex(folder), QStringLiteral("DejaVu Sans")));
        QVERIFY(!QFile::exists(FontScanCache({folder}, kFileLimit).FilePath()));
    }

    void changedFoldersAreWalkedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sans");
        QTest::addColumn<bool>("serif");
        // Each row gives the expected presence of DejaVu Sans and DejaVu Serif after the change;
        // only the two add rows bring in Serif.
        QTest::newRow("file added") << "add" << true << true;
        QTest::newRow("file added in a new subfolder") << "add in subfolder" << true << true;
        QTest::newRow("file removed") << "remove" << false << false;
        QTest::newRow("file renamed") << "rename" << true << false;
    }

    void changedFoldersAreWalkedAgain()
    {
        QFETCH(QString, change);
        QFETCH(bool, sans);
        QFETCH(bool, serif);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        const QString nested = folder + QStringLiteral("/nested");
        QVERIFY(CopyInto(kDejaVuSans, nested + QStringLiteral("/Sans.ttf")));
        QVERIFY(SettleFolders(folder));
        QVERIFY(HasFamily(ScannedIndex(folder), QStringLiteral("DejaVu Sans")));
        QVERIFY(QFile::exists(FontScanCache({folder}, kFileLimit).FilePath()));
        // The change is made after the kept walk and the folders are not settled again, so the
        // next index must notice the change by itself.
        if (change == QLatin1String("add"))
            QVERIFY(CopyInto(kDejaVuSerif, nested + QStringLiteral("/Serif.ttf")));
        else if (change == QLatin1String("add in subfolder"))
            QVERIFY(CopyInto(kDejaVuSerif, nested + QStringLiteral("/deeper/Serif.ttf")));
        else if (change == QLatin1String("remove"))
            QVERIFY(QFile::remove(nested + QStringLiteral("/Sans.ttf")));
        else
            QVERIFY(QFile::rename(nested + QStringLiteral("/Sans.ttf"), nested + QStringLiteral("/Renamed.ttf")));
        const std::shared_ptr<ScannedFontIndex> index = ScannedIndex(folder);
        QCOMPARE(HasFamily(index, QStringLiteral("DejaVu Sans")), sans);
        QCOMPARE(HasFamily(index, QStringLiteral("DejaVu Serif")), serif);
        // Only remove and rename take away a file named Sans; for rename the family is still found
        // through Renamed.ttf, but the file-name key finds nothing.
        QCOMPARE(index->FindFileByKey(CompactFamilyKey(QStringLiteral("Sans"))).isEmpty(), change != "add"
                     && change != "add in subfolder");
    }

    // A walk after a change opens only the files that changed: the others keep the faces the
    // kept walk read, and a file rewritten in place is read again.
    void changedFoldersKeepTheFacesOfUnchangedFiles_data()
    {
        QTest::addColumn<bool>("rewrite");
        QTest::newRow("file left as it was") << false;
        QTest::newRow("file rewritten with another font") << true;
    }

    void changedFoldersKeepTheFacesOfUnchangedFiles()
    {
        QFETCH(bool, rewrite);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        const QString sans = folder + QStringLiteral("/nested/Sans.ttf");
        QVERIFY(CopyInto(kDejaVuSans, sans));
        QVERIFY(SettleFolders(folder));
        QVERIFY(HasFamily(ScannedIndex(folder), QStringLiteral("DejaVu Sans")));
        // Removing the file and copying in another font gives the same path new content, which the
        // walk must read again rather than take its kept faces.
        if (rewrite) {
            QVERIFY(QFile::remove(sans));
            QVERIFY(CopyInto(kDejaVuSerif, sans));
        } else {
            // FreeType can no longer read it, though its size and time say it is unchanged.
            const QDateTime modified = QFileInfo(sans).lastModified();
            QVERIFY(Scramble(sans));
            QFile scrambled(sans);
            QVERIFY(scrambled.open(QIODevice::ReadWrite));
            QVERIFY(scrambled.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        // Adding a file changes the folder, so the next index has to walk, but nested/Sans.ttf
        // itself is left with its recorded size and time.
        QVERIFY(CopyInto(kDejaVuSerif, folder + QStringLiteral("/Added.ttf")));
        // Settled at another time than before, so the change shows and the new walk is kept.
        for (const QString &changed : {folder, folder + QStringLiteral("/nested")})
            QVERIFY(SetFolderTime(changed, std::time(nullptr) - 7200));
        // The count is read just before the new index so that the check below sees exactly one
        // more walk.
        const int walks = ScannedFontIndex::WalkCount();
        const std::shared_ptr<ScannedFontIndex> index = ScannedIndex(folder);
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);
        QCOMPARE(HasFamily(index, QStringLiteral("DejaVu Sans")), !rewrite);
        QVERIFY(HasFamily(index, QStringLiteral("DejaVu Serif")));
        QVector<FontFileFace> faces;
        QVERIFY(index->FindFileFaces(sans, faces));
        QCOMPARE(faces.size(), 1);
        // Serif appears on nested/Sans.ttf only in the rewrite row; otherwise the faces come from
        // the kept walk, because the scrambled file cannot be parsed.
        QCOMPARE(faces.first().familyNames.contains(QStringLiteral("DejaVu Serif")), rewrite);
        // The new cache keeps the kept faces' name tables for the font lists.
        QVector<FontScanCache::ScannedFile> files = index->Files();
        // Two files: nested/Sans.ttf and Added.ttf.
        QCOMPARE(files.size(), 2);
        for (const FontScanCache::ScannedFile &file : qAsConst(files))
            QVERIFY2(!file.faces.isEmpty() && !file.faces.first().nameRecords.isEmpty(), qPrintable(file.path));
        // No change since the last walk was kept, so this index must take the cache; WalkCount
        // stays the same and the name tables survive the round trip.
        const std::shared_ptr<ScannedFontIndex> again = ScannedIndex(folder);
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);
        files = again->Files();
        QCOMPARE(files.size(), 2);
        for (const FontScanCache::ScannedFile &file : qAsConst(files))
            QVERIFY2(!file.faces.isEmpty() && !file.faces.first().nameRecords.isEmpty(), qPrintable(file.path));
    }

    // Threads that wait for a walk begun in the background read part of it: each file is read
    // once and every one of them is in the index, whichever thread read it.
    void waitersJoinAWalkBegunInTheBackground()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        // Each file sits in its own folder, f0 to f63, and odd indices get Serif: f1 holds Serif,
        // f2 holds Sans.
        const int files = 64;
        for (int i = 0; i < files; ++i)
            QVERIFY(CopyInto(i % 2 ? kDejaVuSerif : kDejaVuSans, folder + QStringLiteral("/f%1/Font%1.ttf").arg(i)));
        const auto index = std::make_shared<ScannedFontIndex>(QStringList{folder}, kFileLimit);
        index->StartInBackground();
        QVector<QFuture<void>> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.append(QtConcurrent::run([index] { index->WaitUntilScanned(); }));
        index->WaitUntilScanned();
        for (QFuture<void> &waiter : waiters)
            waiter.waitForFinished();
        const QVector<FontScanCache::ScannedFile> scanned = index->Files();
        // If two threads had added the same file, the count would exceed 64; each file must also
        // carry exactly one face.
        QCOMPARE(scanned.size(), files);
        for (const FontScanCache::ScannedFile &file : scanned)
            QVERIFY2(file.faces.size() == 1, qPrintable(file.path));
        QVERIFY(HasFamily(index, QStringLiteral("DejaVu Sans")));
        QVERIFY(HasFamily(index, QStringLiteral("DejaVu Serif")));
    }

    void unreadableCacheIsWalkedAgainAndReplaced_data()
    {
        QTest::addColumn<bool>("damageKeptCache");
        QTest::newRow("not a cache") << false;
        QTest::newRow("kept cache with a damaged byte") << true;
    }

    void unreadableCacheIsWalkedAgainAndReplaced()
    {
        QFETCH(bool, damageKeptCache);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        QVERIFY(CopyInto(kDejaVuSans, folder + QStringLiteral("/Sans.ttf")));
        QVERIFY(SettleFolders(folder));
        const QString cachePath = FontScanCache({folder}, kFileLimit).FilePath();
        // In the not-a-cache row, these plain bytes are written where the cache belongs, without
        // any earlier walk.
        QByteArray bytes = "not a cache";
        if (damageKeptCache) {
            // A real walk first writes a valid cache file, which is then read back and damaged.
            ScannedIndex(folder);
            QFile kept(cachePath);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            bytes = kept.readAll();
            // Inside the list of files, before the closing checksum.
            bytes[bytes.size() - 40] = char(bytes.at(bytes.size() - 40) ^ 0x5A);
            // This is the warning Load must give for the damaged file; Qt Test reports a failure
            // if it never arrives.
            QTest::ignoreMessage(QtWarningMsg, qPrintable("[FontScanCache::Load] Damaged cache " + cachePath));
        }
        // In the not-a-cache row nothing has been walked yet, so the cache folder may not exist.
        QVERIFY(QDir().mkpath(QFileInfo(cachePath).absolutePath()));
        QFile damaged(cachePath);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(damaged.write(bytes), qint64(bytes.size()));
        damaged.close();
        // The walk has to ignore the bad file, read the font and replace the file, which Load then
        // reads back as one complete file.
        QVERIFY(HasFamily(ScannedIndex(folder), QStringLiteral("DejaVu Sans")));
        FontScanCache::ScanResult result;
        QVERIFY(FontScanCache({folder}, kFileLimit).Load(result));
        QCOMPARE(result.files.size(), 1);
        QCOMPARE(result.files.first().path, folder + QStringLiteral("/Sans.ttf"));
        QVERIFY(result.complete);
    }

    void cacheKeepsTheCapOfTheWalk()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("limited"));
        QVERIFY(CopyInto(kDejaVuSans, folder + QStringLiteral("/a/One.ttf")));
        QVERIFY(CopyInto(kDejaVuSerif, folder + QStringLiteral("/b/Two.ttf")));
        QVERIFY(SettleFolders(folder));
        for (int run = 0; run < 2; ++run) {
            // With a cap of 1 only one of the two files is read, on both runs; the second run is
            // expected to give the same warning and the same single family.
            QTest::ignoreMessage(QtWarningMsg, "[SystemFontLCD] Font scan stopped after 1 files");
            ScannedFontIndex index({folder}, 1);
            index.WaitUntilScanned();
            QCOMPARE(index.FamilyNames().size(), 1);
        }
        // Another cap is another walk.
        ScannedFontIndex whole({folder}, kFileLimit);
        whole.WaitUntilScanned();
        // With the larger cap, both One.ttf and Two.ttf are read, giving two families.
        QCOMPARE(whole.FamilyNames().size(), 2);
    }
};

OFD_TEST_MAIN(TestScannedFontIndexCache)
#include "tst_scannedfontindexcache.moc"
