#include "fonts/FontScanCache.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontSearch.h"
#include "support/TestMain.h"

#include <QDir>

// The installed-font index over the system font folders, as the first page of a run
// waits for it: walked (every font file opened) and taken from the kept walk.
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

private:
    static const int kLimit = 50000;
};

OFD_TEST_MAIN(BenchFontIndex)
#include "bench_fontindex.moc"
