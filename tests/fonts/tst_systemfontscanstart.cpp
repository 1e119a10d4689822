#include "support/FontFixtures.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontDirectories.h"
#include "support/TestMain.h"

using namespace FontFixtures;

// The walk of the installed fonts starts at launch on the pool, asked by no lookup, and is
// the one the lookups of the first text then take.
class TestSystemFontScanStart : public QObject
{
    Q_OBJECT

private slots:
    void launchWalkServesTheLookups()
    {
        QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        const QString names = folder + QStringLiteral("/names.ttf");
        QVERIFY(CopyInto(GeneratedPath(QStringLiteral("names.ttf")), names));
        SetSystemFontDirectories({folder});

        StartSystemFontScan();
        StartSystemFontScan();
        QTRY_COMPARE(ScannedFontIndex::WalkCount(), 1);
        QCOMPARE(FindSystemFontFile(QStringLiteral("宋体"), QString()), names);
        QCOMPARE(ScannedFontIndex::WalkCount(), 1);
    }
};

OFD_TEST_MAIN(TestSystemFontScanStart)
#include "tst_systemfontscanstart.moc"
