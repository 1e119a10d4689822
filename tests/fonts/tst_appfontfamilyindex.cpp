/*
 * Tests the font family index, which turns each face's name-table records into a display family
 * and style, sorts the faces, numbers them and answers lookups by QFont or by face id. Each test
 * adds faces with AddFace, calls Build, and only then reads GetFaces, FindFaceId, FindFace,
 * GetFontByFaceId or DumpFontInfo. The last test fills the process-wide index instead. It points
 * the system font directories at a temporary folder, calls AppFontmanage::Init and runs concurrent
 * system-font lookups against that index.
 */
#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/AppFontFamilyIndex.h"
#include "fonts/AppFontmanage.h"
#include "fonts/SystemFontDirectories.h"
#include "support/TestMain.h"

#include <QThreadPool>
#include <QtConcurrent>

using namespace FontFixtures;

using NameRecords = QVector<QSharedPointer<FontNameRecord>>;
// Registers the record vector as a metatype so a QTest data column can carry it between
// displayNames_data and displayNames.
Q_DECLARE_METATYPE(NameRecords)

class TestAppFontFamilyIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayNames_data();
    void displayNames();
    void facesSortByLanguageThenFamily();
    void familyTableFindsFirstFaceOfEveryName();
    void fontsByFaceId();
    void dumpFontInfoWritesIntoTheDiagnosticFolder();
    void processIndexIsBuiltOnceForEveryThread();
};

namespace {

// Builds one name record. The defaults are platform 3, encoding 1 and language 0x0409, which is
// the Windows Unicode BMP English entry. Name id 1 is the family, 2 the subfamily or style, and 4
// the full name in the OpenType name table.
QSharedPointer<FontNameRecord> Name(int nameId, const QString &text, int language = 0x0409, int platform = 3,
                                    int encoding = 1)
{
    auto record = QSharedPointer<FontNameRecord>::create();
    record->platformId = quint16(platform);
    record->encodingId = quint16(encoding);
    record->languageId = quint16(language);
    record->nameId = quint16(nameId);
    record->text = text;
    return record;
}

// Collects the display family of every face in GetFaces order, so a test can check the whole sort
// with one comparison.
QStringList FamilyOrder(const AppFontFamilyIndex &index)
{
    QStringList names;
    for (const QSharedPointer<AppFontFace> &face : index.GetFaces())
        names.append(face->GetFamilyName());
    return names;
}

} // namespace

void TestAppFontFamilyIndex::initTestCase()
{
    // Stops the run before any slot when the generated fixture folder is empty, since later tests
    // read fonts from it.
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
}

void TestAppFontFamilyIndex::displayNames_data()
{
    QTest::addColumn<NameRecords>("records");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("regular");
    // With no records at all, family and style come out empty and the face still counts as
    // regular.
    QTest::newRow("no names") << NameRecords() << "" << "" << true;
    // The 0x0804 entries win over the English ones for both family and style, and the Chinese
    // style word counts as regular.
    QTest::newRow("simplified chinese first")
        << NameRecords{Name(1, "SimSun"), Name(1, QStringLiteral("宋体"), 0x0804), Name(2, "Regular"),
                       Name(2, QStringLiteral("常规"), 0x0804)}
        << QStringLiteral("宋体") << QStringLiteral("常规") << true;
    // The PRC family here uses encoding 10 and is passed over. The 0x0404 Traditional entry then
    // wins over the English name, and "Bold" is not regular.
    QTest::newRow("PRC in a symbol encoding falls to traditional")
        << NameRecords{Name(1, "MingLiU"), Name(1, QStringLiteral("宋体"), 0x0804, 3, 10),
                       Name(1, QStringLiteral("細明體"), 0x0404), Name(2, "Bold")}
        << QStringLiteral("細明體") << "Bold" << false;
    // With no Chinese entry, the empty first record is skipped and the next family is taken, so
    // "Other" is never used. Lower-case "regular" is not treated as regular.
    QTest::newRow("first entry otherwise")
        << NameRecords{Name(1, ""), Name(1, "Liberation Serif"), Name(1, "Other"), Name(2, "regular")}
        << "Liberation Serif" << "regular" << false;
    QTest::newRow("book is not regular") << NameRecords{Name(1, "DejaVu Sans"), Name(2, "Book")} << "DejaVu Sans"
                                         << "Book" << false;
    // "Normal" counts as regular, unlike "Book" in the row above.
    QTest::newRow("normal") << NameRecords{Name(1, "X"), Name(2, "Normal")} << "X" << "Normal" << true;
}

void TestAppFontFamilyIndex::displayNames()
{
    QFETCH(NameRecords, records);
    // The id 1, the path and face index 0 only fill the constructor; the names come from the
    // records alone.
    const AppFontFace face(1, QStringLiteral("/f.ttf"), 0, records);
    QTEST(face.GetFamilyName(), "family");
    QTEST(face.GetStyleName(), "style");
    QTEST(face.IsRegularStyle(), "regular");
}

void TestAppFontFamilyIndex::facesSortByLanguageThenFamily()
{
    AppFontFamilyIndex index;
    index.AddFace(QStringLiteral("/zeta.ttf"), {Name(1, "Zeta")});
    index.AddFace(QStringLiteral("/alpha.ttf"), {Name(1, "Alpha"), Name(10, QStringLiteral("说明"), 0x0804)});
    index.AddFace(QStringLiteral("/both.ttf"),
                  {Name(1, "Omega"), Name(1, QStringLiteral("欧米伽"), 0x0804), Name(4, "x", 0x0404)});
    index.AddFace(QStringLiteral("/nameless.ttf"), {});
    index.AddFace(QStringLiteral("/hk.ttf"), {Name(1, "Kappa"), Name(1, QStringLiteral("卡帕"), 0x0C04)});
    index.AddFace(QStringLiteral("/beta.ttf"), {Name(1, "Beta"), Name(1, "beta-lower", 0x0004, 1, 0)});
    // Faces are sorted inside Build, after all AddFace calls.
    index.Build();
    // Language 0x0004 ranks as Simplified Chinese but is no PRC entry: "Beta" stays the display name.
    const QStringList expected = {QStringLiteral("欧米伽"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                  QStringLiteral("卡帕"), QString(), QStringLiteral("Zeta")};
    // Faces with any Simplified Chinese record come first: Omega through its family, Alpha through
    // a description record, Beta through language 0x0004. The 0x0C04 face follows, then the
    // nameless face, with the English-only Zeta last.
    QCOMPARE(FamilyOrder(index), expected);
    // The nameless face is identified by path because its display family is empty.
    QCOMPARE(index.GetFaces().at(4)->GetFilePath(), QStringLiteral("/nameless.ttf"));
}

void TestAppFontFamilyIndex::familyTableFindsFirstFaceOfEveryName()
{
    AppFontFamilyIndex index;
    // Both family records of this face, English and Chinese, become keys that find it.
    index.AddFace(QStringLiteral("/simsun.ttc"), {Name(1, "SimSun"), Name(1, QStringLiteral("宋体"), 0x0804)});
    // The second face has the same family name, but the first face added keeps the "SimSun" key.
    index.AddFace(QStringLiteral("/other-simsun.ttf"), {Name(1, "SimSun")});
    index.AddFace(QStringLiteral("/nameless.ttf"), {Name(4, "Full name only")});
    index.Build();
    const QList<QSharedPointer<AppFontFace>> faces = index.GetFaces();
    QCOMPARE(faces.first()->GetFilePath(), QStringLiteral("/simsun.ttc"));
    const int id = faces.first()->GetFaceId();
    // The sorted first face is /simsun.ttc, so its id is what every SimSun lookup must return.
    QCOMPARE(index.FindFaceId(QFont(QStringLiteral("SimSun"))), id);
    QCOMPARE(index.FindFaceId(QFont(QStringLiteral("宋体"))), id);
    QFont bold(QStringLiteral("SimSun"));
    bold.setBold(true);
    bold.setItalic(true);
    // Bold and italic on the QFont do not change which face is found; only the family name is
    // matched.
    QCOMPARE(index.FindFaceId(bold), id);
    // A full name (id 4) is not a family key, and 0 means no face was found.
    QCOMPARE(index.FindFaceId(QFont(QStringLiteral("Full name only"))), 0);
    // Family matching is case sensitive: "simsun" finds nothing.
    QCOMPARE(index.FindFaceId(QFont(QStringLiteral("simsun"))), 0);
    // FindFace hands back the same shared face object that GetFaces holds, including for the
    // duplicate-named face.
    QCOMPARE(index.FindFace(faces.at(1)->GetFaceId()), faces.at(1));
}

void TestAppFontFamilyIndex::fontsByFaceId()
{
    AppFontFamilyIndex index;
    index.AddFace(QStringLiteral("/a.ttf"), {Name(1, "Alpha Sans"), Name(2, "Bold")});
    index.AddFace(QStringLiteral("/b.ttf"), {Name(1, "Beta Sans")});
    index.Build();
    const QList<QSharedPointer<AppFontFace>> faces = index.GetFaces();
    QVERIFY(faces.at(0)->GetFaceId() >= 1);
    // Ids follow the sorted order without gaps; for example, a first id of 1 makes the second 2.
    QCOMPARE(faces.at(1)->GetFaceId(), faces.at(0)->GetFaceId() + 1);
    // The font carries the face's display family and style name.
    const QFont font = index.GetFontByFaceId(faces.at(0)->GetFaceId());
    QCOMPARE(font.family(), QStringLiteral("Alpha Sans"));
    QCOMPARE(font.styleName(), QStringLiteral("Bold"));
    // Id 0 and an id past the last face both give a default QFont rather than failing.
    QCOMPARE(index.GetFontByFaceId(0), QFont());
    QCOMPARE(index.GetFontByFaceId(faces.at(1)->GetFaceId() + 1000), QFont());
}

void TestAppFontFamilyIndex::dumpFontInfoWritesIntoTheDiagnosticFolder()
{
    AppFontFamilyIndex index;
    index.AddFace(QStringLiteral("/fonts/simsun.ttc"),
                  {Name(1, "SimSun"), Name(1, QStringLiteral("宋体"), 0x0804), Name(2, "Regular")});
    index.Build();
    // The dump path is fixed under the home folder. The next check requires that folder to be
    // absent, so DumpFontInfo must create it.
    QCOMPARE(AppFontFamilyIndex::DumpFontInfoPath(), QDir::homePath() + QStringLiteral("/.rarevuzur/fontInfo.txt"));
    QVERIFY(!QDir(QDir::homePath() + QStringLiteral("/.rarevuzur")).exists());
    QVERIFY(index.DumpFontInfo());
    // Traced from the one face, each line ends in CRLF. A star rule and the file path come first,
    // then the display family. Next comes every family record followed by " |", then " ** " with
    // the style, then every style record followed by " |".
    const QString expected = QStringLiteral("\r\n**************\r\n/fonts/simsun.ttc\r\n宋体\r\nSimSun |宋体 |\r\n"
                                            " ** Regular\r\nRegular |\r\n");
    QCOMPARE(ReadFileText(AppFontFamilyIndex::DumpFontInfoPath()), expected);
}

void TestAppFontFamilyIndex::processIndexIsBuiltOnceForEveryThread()
{
    QTemporaryDir folder;
    // Copies the generated fixture and links the CJK collection into a private folder.
    QVERIFY(QFile::copy(GeneratedPath(QStringLiteral("names.ttf")), folder.filePath(QStringLiteral("names.ttf"))));
    QVERIFY(QFile::link(NotoSansCjkPath(), folder.filePath(QStringLiteral("noto.ttc"))));
    // Makes that folder the only system font directory, so the index can hold only these two
    // files.
    SetSystemFontDirectories({folder.path()});
    QCOMPARE(SystemFontDirectories(), QStringList{folder.path()});

    // Init runs before the lookups, which then race on first use of the process-wide index.
    AppFontmanage::Init();
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QVector<QFuture<QSharedPointer<SystemFontFile>>> lookups;
    for (int i = 0; i < 4; ++i) {
        // Four pooled threads ask for the same family at once, and each must get the SC face of
        // the linked collection.
        lookups.append(QtConcurrent::run(&pool, [] {
            return FindSystemFontFace(QStringLiteral("Noto Sans CJK SC"), QString());
        }));
    }
    // Read while the lookups may still be running; the checks after the results show it is the
    // index they filled.
    AppFontFamilyIndex *index = AppFontFamilyIndex::Instance();
    for (QFuture<QSharedPointer<SystemFontFile>> &lookup : lookups) {
        const QSharedPointer<SystemFontFile> face = lookup.result();
        QVERIFY(face);
        QCOMPARE(face->faceIndex, kNotoSansCjkScFace);
        QCOMPARE(face->filePath, folder.filePath(QStringLiteral("noto.ttc")));
    }
    // The Chinese family of the fixture file resolves to its copied path.
    QCOMPARE(FindSystemFontFile(QStringLiteral("宋体"), QString()), folder.filePath(QStringLiteral("names.ttf")));

    // One fixture face and every face of the collection, Chinese names first.
    const QList<QSharedPointer<AppFontFace>> faces = index->GetFaces();
    // One fixture face plus the collection's faces gives 11, so the collection holds 10.
    // Duplicates from the parallel lookups would raise this count.
    QCOMPARE(faces.size(), 11);
    // The fixture's Chinese family sorts ahead of the collection's English SC family.
    QCOMPARE(faces.first()->GetFamilyName(), QStringLiteral("宋体"));
    QCOMPARE(faces.at(1)->GetFamilyName(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(faces.at(1)->GetFaceIndex(), kNotoSansCjkScFace);
    // Resolving a family to an id and back to a face reaches collection face index 5.
    QCOMPARE(index->FindFace(index->FindFaceId(QFont(QStringLiteral("Noto Sans Mono CJK JP"))))->GetFaceIndex(), 5);

    // A second Init, once the global pool is idle, must keep the same index object with the same
    // 11 faces rather than rebuilding or appending.
    AppFontmanage::Init();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCOMPARE(AppFontFamilyIndex::Instance(), index);
    QCOMPARE(index->GetFaces().size(), 11);
}

OFD_TEST_MAIN(TestAppFontFamilyIndex)
#include "tst_appfontfamilyindex.moc"
