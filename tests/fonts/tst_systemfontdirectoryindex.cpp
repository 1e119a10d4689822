/*
 * Tests an index that walks font folders, opens each face, passes its name records to a sink
 * callback, and answers lookups by family and style. initTestCase builds one temporary tree of
 * copied, generated, broken, empty and linked font files, then scans it once. Every later test
 * reads that shared index and the sink calls it recorded, so they depend on that setup having run
 * first. The checks cover the file listing, the plain family key, the style rules of one file
 * entry, face indexes inside a collection, and repeated scans.
 */
#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/SystemFontDirectoryIndex.h"
#include "support/TestMain.h"

using namespace FontFixtures;

class TestSystemFontDirectoryIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listFontFilesByExtension();
    void plainFamilyKey_data();
    void plainFamilyKey();
    void styleMatching_data();
    void styleMatching();
    void collectionFacesAreIndexedWithTheirIndex_data();
    void collectionFacesAreIndexedWithTheirIndex();
    void lookupsByFamilyAndStyle_data();
    void lookupsByFamilyAndStyle();
    void everyOpenedFaceReachesTheSink();
    void directoryListedTwiceIsScannedTwice();

private:
    // One sink call: the opened file, the face inside it and how many name records came with it,
    // so the tests can count faces and spot files that must never open.
    struct SinkCall
    {
        QString path;
        int faceIndex;
        int recordCount;
    };

    QTemporaryDir fonts;
    // The sink appends to sinkCalls, which is declared after index. The lambda only runs during a
    // scan, and scans start in initTestCase after every member is constructed.
    SystemFontDirectoryIndex index{[this](const QString &path, int faceIndex,
                                          const QVector<QSharedPointer<FontNameRecord>> &records) {
        sinkCalls.append(SinkCall{path, faceIndex, records.size()});
    }};
    QVector<SinkCall> sinkCalls;
};

void TestSystemFontDirectoryIndex::initTestCase()
{
    // An empty generated folder means the fixtures could not be built, and every later comparison
    // would fail for that reason instead.
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
    const QString root = fonts.path();
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    QVERIFY(CopyInto(DejaVuSansPath(), root + QStringLiteral("/a/DejaVuSans.ttf")));
    QVERIFY(CopyInto(dejavu + QStringLiteral("DejaVuSans-Bold.ttf"), root + QStringLiteral("/a/DejaVuSans-Bold.ttf")));
    // A family with bold and oblique files only.
    QVERIFY(CopyInto(dejavu + QStringLiteral("DejaVuSansMono-Bold.ttf"), root + QStringLiteral("/a/m/MonoBold.ttf")));
    QVERIFY(CopyInto(dejavu + QStringLiteral("DejaVuSansMono-Oblique.ttf"), root + QStringLiteral("/a/m/MonoOblique.ttf")));
    // The upper-case extension checks that the listing ignores case in extensions.
    QVERIFY(CopyInto(GeneratedPath(QStringLiteral("outlines.ttf")), root + QStringLiteral("/b/UPPER.TTF")));
    QVERIFY(CopyInto(GeneratedPath(QStringLiteral("names.ttf")), root + QStringLiteral("/b/names.otf")));
    // The listing leaves out .woff even though this copy is a readable font, so it also never
    // reaches the sink.
    QVERIFY(CopyInto(GeneratedPath(QStringLiteral("outlines.ttf")), root + QStringLiteral("/b/web.woff")));
    // 500 bytes of filler with a font extension: it is listed, but it opens no face.
    QVERIFY(WriteFileBytes(root + QStringLiteral("/b/broken.ttf"), QByteArray(500, 'x')));
    // A zero-length .pfb: it is listed by extension, but it has no face to open.
    QVERIFY(WriteFileBytes(root + QStringLiteral("/b/empty.pfb"), QByteArray()));
    // A link rather than a copy, so listing and scanning must follow links into the collection.
    QVERIFY(QFile::link(NotoSansCjkPath(), root + QStringLiteral("/b/noto.ttc")));
    // The missing folder sits between two real ones, so the scan must skip it and still reach the
    // last folder.
    index.ScanSystemFontDirectories({root + QStringLiteral("/a"), root + QStringLiteral("/missing"),
                                     root + QStringLiteral("/b")});
    QVERIFY(index.IsScanned());
}

void TestSystemFontDirectoryIndex::listFontFilesByExtension()
{
    QStringList names;
    // ListFontFiles recurses into subfolders and returns full paths. They are made relative and
    // sorted so directory order doesn't matter.
    for (const QString &path : SystemFontDirectoryIndex::ListFontFiles(fonts.path()))
        names.append(QDir(fonts.path()).relativeFilePath(path));
    names.sort();
    // Nine entries: web.woff is left out, while the broken and empty files stay, because listing
    // goes by extension alone.
    const QStringList expected = {QStringLiteral("a/DejaVuSans-Bold.ttf"), QStringLiteral("a/DejaVuSans.ttf"),
                                  QStringLiteral("a/m/MonoBold.ttf"),      QStringLiteral("a/m/MonoOblique.ttf"),
                                  QStringLiteral("b/UPPER.TTF"),           QStringLiteral("b/broken.ttf"),
                                  QStringLiteral("b/empty.pfb"),           QStringLiteral("b/names.otf"),
                                  QStringLiteral("b/noto.ttc")};
    QCOMPARE(names, expected);
    // A folder that doesn't exist gives an empty list, not an error.
    QVERIFY(SystemFontDirectoryIndex::ListFontFiles(fonts.path() + QStringLiteral("/missing")).isEmpty());
}

void TestSystemFontDirectoryIndex::plainFamilyKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    // The rows show that the key drops ASCII spaces, hyphens and underscores anywhere and
    // lowercases the rest. Tabs and the full-width space U+3000 stay. A name of only spaces gives
    // an empty key.
    QTest::newRow("spaces and case") << " NOTO SANS CJK SC " << "notosanscjksc";
    QTest::newRow("hyphen and underscore") << "noto-sans-cjk_sc" << "notosanscjksc";
    QTest::newRow("inner tab stays") << "A\tB" << "a\tb";
    QTest::newRow("full-width space stays") << QStringLiteral("宋\u3000体") << QStringLiteral("宋\u3000体");
    QTest::newRow("blank") << "  " << "";
}

void TestSystemFontDirectoryIndex::plainFamilyKey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(SystemFontDirectoryIndex::PlainFamilyKey(name), key);
}

void TestSystemFontDirectoryIndex::styleMatching_data()
{
    QTest::addColumn<QStringList>("styles");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("hasStyle");
    QTest::addColumn<bool>("matches");
    // HasStyle compares names without case. An empty request hits only an empty style or "Normal"
    // spelled exactly. MatchesStyle also lets "Regular" and "Normal" stand for each other, but
    // only when the request uses exactly that spelling. An entry with no styles matches an empty
    // request.
    QTest::newRow("no styles, empty asked") << QStringList() << "" << false << true;
    QTest::newRow("empty style name") << QStringList{""} << "" << true << true;
    QTest::newRow("Normal for empty") << QStringList{"Bold", "Normal"} << "" << true << true;
    QTest::newRow("lower-case regular is not regular") << QStringList{"regular"} << "" << false << false;
    QTest::newRow("case-insensitive named style") << QStringList{"Bold"} << "bOLD" << true << true;
    QTest::newRow("Regular finds Normal") << QStringList{"Normal"} << "Regular" << false << true;
    QTest::newRow("Normal finds Regular") << QStringList{"Regular"} << "Normal" << false << true;
    QTest::newRow("regular lower case finds no Normal") << QStringList{"Normal"} << "regular" << false << false;
    QTest::newRow("regular lower case finds Regular") << QStringList{"Regular"} << "regular" << true << true;
    QTest::newRow("bold and italic only") << QStringList{"Bold", "Italic"} << "" << false << false;
}

void TestSystemFontDirectoryIndex::styleMatching()
{
    QFETCH(QStringList, styles);
    QFETCH(QString, asked);
    // A bare entry with only its style list set; no real font is needed for these rules.
    SystemFontFile file;
    file.styleNames = styles;
    QTEST(file.HasStyle(asked), "hasStyle");
    QTEST(file.MatchesStyle(asked), "matches");
}

void TestSystemFontDirectoryIndex::collectionFacesAreIndexedWithTheirIndex_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("faceIndex");
    // All rows point into the one linked collection. The first face is 0 and the last is 9. Every
    // spelling of one family, including the run-together one, must reach the same face through the
    // plain key.
    QTest::newRow("first face") << "Noto Sans CJK JP" << 0;
    QTest::newRow("simplified chinese") << "Noto Sans CJK SC" << kNotoSansCjkScFace;
    QTest::newRow("plain key") << "noto-sans-cjk_sc" << kNotoSansCjkScFace;
    QTest::newRow("blanks and case") << " NOTO SANS CJK SC " << kNotoSansCjkScFace;
    QTest::newRow("run together") << "NotoSansCJKSC" << kNotoSansCjkScFace;
    QTest::newRow("last face") << "Noto Sans Mono CJK HK" << 9;
}

void TestSystemFontDirectoryIndex::collectionFacesAreIndexedWithTheirIndex()
{
    QFETCH(QString, family);
    QFETCH(int, faceIndex);
    // FindSystemFontFace returns the whole entry so its face index can be checked.
    // FindSystemFontFile with "Regular" must then give the same path.
    const QSharedPointer<SystemFontFile> face = index.FindSystemFontFace(family, QString());
    QVERIFY(face);
    QCOMPARE(face->faceIndex, faceIndex);
    QCOMPARE(face->filePath, fonts.path() + QStringLiteral("/b/noto.ttc"));
    QCOMPARE(index.FindSystemFontFile(family, QStringLiteral("Regular")), face->filePath);
}

void TestSystemFontDirectoryIndex::lookupsByFamilyAndStyle_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("file");
    // DejaVu calls its regular style "Book", which is no regular synonym here.
    QTest::newRow("book is not regular") << "DejaVu Sans" << "" << "";
    // The regular file is found only when its own style name is asked for.
    QTest::newRow("book") << "DejaVu Sans" << "Book" << "a/DejaVuSans.ttf";
    QTest::newRow("bold") << "DejaVu Sans" << "Bold" << "a/DejaVuSans-Bold.ttf";
    // The family and style lookups both ignore case and spacing.
    QTest::newRow("bold in lower case") << "dejavusans" << "bold" << "a/DejaVuSans-Bold.ttf";
    // This family has only bold and oblique files, so an empty style finds nothing rather than
    // falling back to another style.
    QTest::newRow("no regular file") << "DejaVu Sans Mono" << "" << "";
    QTest::newRow("oblique") << "DejaVu Sans Mono" << "Oblique" << "a/m/MonoOblique.ttf";
    QTest::newRow("upper-case extension") << "Fixture Outlines" << "Regular" << "b/UPPER.TTF";
    // Both names come from one generated file, so a file is indexed under more than one family
    // name from its records.
    QTest::newRow("chinese family name") << QStringLiteral("宋体") << "" << "b/names.otf";
    QTest::newRow("traditional family name") << QStringLiteral("細明體") << "" << "b/names.otf";
    QTest::newRow("unknown family") << "Nowhere Sans" << "" << "";
    // An empty family gives no path, just as an unknown one does.
    QTest::newRow("empty family") << "" << "" << "";
}

void TestSystemFontDirectoryIndex::lookupsByFamilyAndStyle()
{
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, file);
    // An empty row means no match, which FindSystemFontFile reports as a null QString. Otherwise
    // the relative name is joined onto the temporary root.
    const QString expected = file.isEmpty() ? QString() : fonts.path() + QLatin1Char('/') + file;
    QCOMPARE(index.FindSystemFontFile(family, style), expected);
}

void TestSystemFontDirectoryIndex::everyOpenedFaceReachesTheSink()
{
    // Four DejaVu files, two generated fonts and ten collection faces; the broken and empty files never open.
    QCOMPARE(sinkCalls.size(), 16);
    QVector<int> notoFaces;
    for (const SinkCall &call : qAsConst(sinkCalls)) {
        // Every face that opened must have delivered at least one name record.
        QVERIFY(call.recordCount > 0);
        QVERIFY(!call.path.endsWith(QLatin1String("broken.ttf")));
        if (call.path.endsWith(QLatin1String("noto.ttc")))
            notoFaces.append(call.faceIndex);
    }
    // Collection faces arrive in order, one sink call per face.
    QCOMPARE(notoFaces, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The scan runs once.
    index.ScanSystemFontDirectories({fonts.path()});
    // The count is still 16, so scanning an already scanned index opens nothing and calls no sink.
    QCOMPARE(sinkCalls.size(), 16);
}

void TestSystemFontDirectoryIndex::directoryListedTwiceIsScannedTwice()
{
    int faces = 0;
    // A fresh index, so its counter sees only this scan.
    SystemFontDirectoryIndex twice(
        [&faces](const QString &, int, const QVector<QSharedPointer<FontNameRecord>> &) { ++faces; });
    const QString folder = fonts.path() + QStringLiteral("/a");
    // The same folder twice, once with a trailing slash. The four faces under a/ and a/m open
    // twice, giving 8 calls, so folder spellings are not merged.
    twice.ScanSystemFontDirectories({folder, folder + QLatin1Char('/')});
    QCOMPARE(faces, 8);
    // Despite the duplicate entries, the lookup returns the path under the first spelling.
    QCOMPARE(twice.FindSystemFontFile(QStringLiteral("DejaVu Sans"), QStringLiteral("Book")),
             folder + QStringLiteral("/DejaVuSans.ttf"));
}

// Q_OBJECT is declared in this source file, so its generated .moc must be included here.
OFD_TEST_MAIN(TestSystemFontDirectoryIndex)
#include "tst_systemfontdirectoryindex.moc"
