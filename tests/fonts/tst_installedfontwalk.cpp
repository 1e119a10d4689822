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
    // The start of a fresh account reads no Type 1 file, nor does the next start: the first font
    // list to wait reads them, and the walk is kept whole.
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
        // Kept at once with the Type 1 file unread, so that the next process walks nothing.
        FontScanCache::ScanResult onDisk;
        QVERIFY(FontScanCache({folder}, ScannedFontIndex::kDefaultFileLimit).Load(onDisk));
        QCOMPARE(onDisk.files.size(), 2);
        QCOMPARE(onDisk.unreadFiles.size(), 1);
        QCOMPARE(onDisk.files.at(onDisk.unreadFiles.first()).path, typeOne);
        const auto familiesOf = [](const QVector<FontScanCache::ScannedFile> &files, const QString &path) {
            for (const FontScanCache::ScannedFile &file : files) {
                if (file.path == path && file.faces.size() == 1)
                    return file.faces.first().familyNames;
            }
            return QStringList();
        };
        const auto hasName = [](const QVector<FontScanCache::ScannedFile> &files, const QString &path,
                                const QString &name) {
            for (const FontScanCache::ScannedFile &file : files) {
                for (const FontFileFace &face : file.faces) {
                    for (const QSharedPointer<FontNameRecord> &record : face.nameRecords) {
                        if (file.path == path && record->text == name)
                            return true;
                    }
                }
            }
            return false;
        };
        const QString names = folder + QStringLiteral("/names.ttf");
        {
            ScannedFontIndex next({folder}, ScannedFontIndex::kDefaultFileLimit);
            next.WaitUntilIndexed();
            QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);
            QVERIFY(next.FamilyNames().contains(QStringLiteral("宋体")));
            next.WaitUntilScanned();
            const QVector<FontScanCache::ScannedFile> files = next.Files();
            QCOMPARE(familiesOf(files, typeOne), QStringList{QStringLiteral("Nimbus Sans")});
            // The kept name tables still belong to the faces they were read from.
            QVERIFY(hasName(files, names, QStringLiteral("宋体")));
        }
        walk->WaitUntilScanned();
        QCOMPARE(familiesOf(walk->Files(), typeOne), QStringList{QStringLiteral("Nimbus Sans")});
        QVERIFY(FontScanCache({folder}, ScannedFontIndex::kDefaultFileLimit).Load(onDisk));
        QVERIFY(onDisk.unreadFiles.isEmpty());
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);

        QVERIFY(Scramble(typeOne));
        ScannedFontIndex kept({folder}, ScannedFontIndex::kDefaultFileLimit);
        kept.WaitUntilScanned();
        QCOMPARE(ScannedFontIndex::WalkCount(), walks + 1);
        QCOMPARE(familiesOf(kept.Files(), typeOne), QStringList{QStringLiteral("Nimbus Sans")});
        QVERIFY(hasName(kept.Files(), names, QStringLiteral("宋体")));
    }
};

OFD_TEST_MAIN(TestInstalledFontWalk)
#include "tst_installedfontwalk.moc"
