#include "support/FontFixtures.h"
#include "fonts/AppFontFamilyIndex.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontDirectories.h"
#include "fonts/SystemFontLCD.h"
#include "support/TestMain.h"

#include <QThreadPool>

using namespace FontFixtures;

// The installed fonts of a process are walked once, for the font lists' indexes and the
// system font resolver alike, and not at all while the walk kept on disk is valid.
class TestInstalledFontWalk : public QObject
{
    Q_OBJECT

private slots:
    void everyIndexTakesTheKeptWalk()
    {
        QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        const QString names = folder + QStringLiteral("/names.ttf");
        const QString noto = folder + QStringLiteral("/cjk/NotoSansCJK-Regular.ttc");
        QVERIFY(CopyInto(GeneratedPath(QStringLiteral("names.ttf")), names));
        QVERIFY(CopyInto(NotoSansCjkPath(), noto));
        QVERIFY(SettleFolders(folder));
        // An earlier run walked the folders.
        ScannedFontIndex({folder}, ScannedFontIndex::kDefaultFileLimit).WaitUntilScanned();
        QCOMPARE(ScannedFontIndex::WalkCount(), 1);
        // From here on only the kept walk knows what the files hold.
        QVERIFY(Scramble(names));
        QVERIFY(Scramble(noto));

        SetSystemFontDirectories({folder});
        AppFontFamilyIndex *index = AppFontFamilyIndex::Instance();
        QCOMPARE(index->GetFaces().size(), 11);
        QCOMPARE(index->GetFaces().first()->GetFamilyName(), QStringLiteral("宋体"));
        QCOMPARE(FindSystemFontFile(QStringLiteral("宋体"), QString()), names);
        SystemFontLCD *resolver = SystemFontLCD::Instance();
        QVERIFY(resolver->InstalledFamilyNames().contains(QStringLiteral("Noto Sans CJK SC")));
        // Found by its file name; the Simplified Chinese face is picked from the walk's faces.
        const SystemFontLocation location = resolver->FindFontFace(QStringLiteral("Noto Sans CJK SC"));
        QCOMPARE(location.filePath, noto);
        QCOMPARE(location.faceIndex, kNotoSansCjkScFace);
        QCOMPARE(ScannedFontIndex::WalkCount(), 1);
    }

    // The resolver's index comes out before the Type 1 files are read; the font lists and the
    // walk kept on disk have their faces all the same.
    // The start of a fresh account reads no Type 1 file: the first font list to wait reads them.
    void typeOneFacesWaitForTheFontListsAndAreKept()
    {
        QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fonts"));
        const QString typeOne = folder + QStringLiteral("/type1/NimbusSans-Regular.pfb");
        QVERIFY(CopyInto(GeneratedPath(QStringLiteral("names.ttf")), folder + QStringLiteral("/names.ttf")));
        QVERIFY(CopyInto(QStringLiteral("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb"), typeOne));
        QVERIFY(SettleFolders(folder));
        const int walks = ScannedFontIndex::WalkCount();
        auto walk = std::make_shared<ScannedFontIndex>(QStringList{folder}, ScannedFontIndex::kDefaultFileLimit);
        walk->StartInBackground();
        walk->WaitUntilIndexed();
        QVERIFY(walk->FamilyNames().contains(QStringLiteral("宋体")));
        QVERIFY(!walk->FamilyNames().contains(QStringLiteral("Nimbus Sans")));
        QThreadPool::globalInstance()->waitForDone();
        QVector<FontFileFace> faces;
        QVERIFY(walk->FindFileFaces(typeOne, faces));
        QVERIFY(faces.isEmpty());
        // Kept without the Type 1 file, as the earlier walk of the next one only.
        FontScanCache::ScanResult onDisk, earlier;
        QVERIFY(!FontScanCache({folder}, ScannedFontIndex::kDefaultFileLimit).Load(onDisk, &earlier));
        QCOMPARE(earlier.files.size(), 1);
        QCOMPARE(earlier.files.first().path, folder + QStringLiteral("/names.ttf"));
        walk->WaitUntilScanned();
        QVERIFY(FontScanCache({folder}, ScannedFontIndex::kDefaultFileLimit).Load(onDisk, &earlier));
        const auto familiesOf = [typeOne](const QVector<FontScanCache::ScannedFile> &files) {
            for (const FontScanCache::ScannedFile &file : files) {
                if (file.path == typeOne && file.faces.size() == 1)
                    return file.faces.first().familyNames;
            }
            return QStringList();
        };
        QCOMPARE(familiesOf(walk->Files()), QStringList{QStringLiteral("Nimbus Sans")});
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);

        QVERIFY(Scramble(typeOne));
        ScannedFontIndex kept({folder}, ScannedFontIndex::kDefaultFileLimit);
        kept.WaitUntilScanned();
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);
        QCOMPARE(familiesOf(kept.Files()), QStringList{QStringLiteral("Nimbus Sans")});
    }
};

OFD_TEST_MAIN(TestInstalledFontWalk)
#include "tst_installedfontwalk.moc"
