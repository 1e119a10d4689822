#include "fonts/FontFileFaces.h"
#include "fonts/FontScanCache.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontSearch.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

#include <sys/time.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
// Sets the folder's time that many seconds in the past: changed, and settled long enough ago
// for the walk to be kept.
bool AgeFolder(const QString &folder, int seconds)
{
    const time_t past = std::time(nullptr) - seconds;
    const timeval times[2] = {{past, 0}, {past, 0}};
    return ::utimes(QFile::encodeName(folder).constData(), times) == 0;
}
} // namespace

// The installed-font index over the system font folders, as the first page of a run
// waits for it: walked (every font file opened), taken from the kept walk, and walked again
// after a folder changed (only changed files opened).
class BenchFontIndex : public QObject
{
    Q_OBJECT

private slots:
    void walked()
    {
        const QStringList folders = GetFontSearchDirectories();
        int families = 0;
        QBENCHMARK {
            QDir(FontScanCache::CacheFolder()).removeRecursively();
            ScannedFontIndex index(folders, kLimit);
            index.WaitUntilScanned();
            families = index.FamilyNames().size();
        }
        QVERIFY(families > 0);
    }

    void cached()
    {
        const QStringList folders = GetFontSearchDirectories();
        ScannedFontIndex(folders, kLimit).WaitUntilScanned();
        int families = 0;
        QBENCHMARK {
            ScannedFontIndex index(folders, kLimit);
            index.WaitUntilScanned();
            families = index.FamilyNames().size();
        }
        QVERIFY(families > 0);
    }

    void walkedAfterAChange()
    {
        QTemporaryDir changing;
        const QStringList folders = GetFontSearchDirectories() + QStringList{changing.path()};
        QVERIFY(AgeFolder(changing.path(), 7200));
        ScannedFontIndex(folders, kLimit).WaitUntilScanned();
        int families = 0;
        int round = 0;
        QBENCHMARK {
            ++round;
            QFile note(changing.filePath(QStringLiteral("note%1.txt").arg(round)));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.close();
            QVERIFY(AgeFolder(changing.path(), 3600 + round));
            ScannedFontIndex index(folders, kLimit);
            index.WaitUntilScanned();
            families = index.FamilyNames().size();
        }
        QVERIFY(families > 0);
    }

    // One thread's share of a walk: the faces of every installed font file, read as the walk
    // reads them (plain OpenType and TrueType files from their tables) and through FreeType alone.
    void readFaces_data()
    {
        QTest::addColumn<bool>("freeTypeOnly");
        QTest::newRow("as the walk reads") << false;
        QTest::newRow("FreeType alone") << true;
    }

    void readFaces()
    {
        QFETCH(bool, freeTypeOnly);
        QStringList files;
        for (const QString &folder : GetFontSearchDirectories()) {
            QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories);
            while (found.hasNext()) {
                const QString path = found.next();
                if (IsListedFontFileName(path))
                    files.append(path);
            }
        }
        FT_Library library = nullptr;
        QCOMPARE(FT_Init_FreeType(&library), 0);
        int faces = 0;
        QBENCHMARK {
            faces = 0;
            for (const QString &path : qAsConst(files))
                faces += (freeTypeOnly ? ReadFreeTypeFileFaces(library, path) : ReadFontFileFaces(library, path)).size();
        }
        FT_Done_FreeType(library);
        QVERIFY(faces >= files.size() / 2);
    }

private:
    static const int kLimit = 50000;
};

OFD_TEST_MAIN(BenchFontIndex)
#include "bench_fontindex.moc"
