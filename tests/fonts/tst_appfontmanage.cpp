/*
 * Tests AppFontmanage, which hands out AppFontEngine objects for font bytes or font files and
 * answers glyph index, outline, metric and rendering queries through them. Engines are matched on
 * content. Equal bytes reach one engine whatever the name or buffer, while bytes that differ in
 * any way get their own engine, even under the same name. File lookups treat a missing file and an
 * unparsable one differently: a missing file is tried again later, an unparsable one stays
 * refused. All slots run against the one fonts member, in declaration order.
 */
#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "fonts/FontEngineRegistry.h"
#include "support/TestMain.h"

#include <QThreadPool>
#include <QtConcurrent>

using namespace FontFixtures;

class TestAppFontmanage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void subsetsWithOneNameAndLengthKeepTheirGlyphs();
    void equalContentSharesOneEngine();
    void manyCopiesOfOneFontStayOnOneEngine();
    void sharedGlyphPathPattern();
    void emptyBytesGiveARegisteredFacelessEngine();
    void codePointsOutsideBmp();
    void fileOperations();
    void refusedFileIsOpenedOnce();
    void collectionFacesGetTheirOwnEngines();
    void concurrentFirstRequestsGetOneEngine();
    void warmUp();

private:
    // One manager serves every slot, so a later test may meet engines created by an earlier one.
    AppFontmanage fonts;
};

namespace {

// A copy in a buffer of its own, as a second document reading the same font would hold it.
QByteArray OwnCopy(const QByteArray &bytes)
{
    // Building from the raw pointer and size makes a real copy rather than an implicitly shared
    // one. A match found for it must therefore come from equal content.
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace

void TestAppFontmanage::initTestCase()
{
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
}

void TestAppFontmanage::subsetsWithOneNameAndLengthKeepTheirGlyphs()
{
    const QByteArray first = GeneratedFont(QStringLiteral("subset_a.ttf"));
    const QByteArray second = GeneratedFont(QStringLiteral("subset_b.ttf"));
    // Same size and same first 16 bytes, the sfnt header, yet different bytes. A key built from
    // the name and length, or from the header, would confuse the two.
    QCOMPARE(first.size(), second.size());
    QCOMPARE(first.left(16), second.left(16));
    QVERIFY(first != second);
    const QString name = QStringLiteral("Doc_0/Res/font_3.ttf");
    // Glyph order .notdef, space, g1, g2: one subset maps A to g1, the other to g2.
    QCOMPARE(fonts.GetGlyphIndex(name, first, 'A'), 2);
    // The same name and length with the other subset gives glyph 3, so the second request did not
    // reuse the first engine.
    QCOMPARE(fonts.GetGlyphIndex(name, second, 'A'), 3);
    QVERIFY(fonts.GetEngine(name, first) != fonts.GetEngine(name, second));
    // Asking for the first subset again still gives 2, so the second subset did not replace it.
    QCOMPARE(fonts.GetGlyphIndex(name, first, 'A'), 2);
}

void TestAppFontmanage::equalContentSharesOneEngine()
{
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    const QByteArray copy = OwnCopy(bytes);
    QVERIFY(!copy.isSharedWith(bytes));
    AppFontEngine *engine = fonts.GetEngine(QStringLiteral("font_1.ttf"), bytes);
    QVERIFY(engine->HasFace());
    // Another name with an equal copy reaches the engine made for font_1.ttf.
    QCOMPARE(fonts.GetEngine(QStringLiteral("font_7.ttf"), copy), engine);

    // The second document finds the outline the first one stored.
    const QPainterPath path = fonts.GetGlyphPath(QStringLiteral("font_1.ttf"), bytes, 3, 16.0f);
    const QPainterPath *stored = fonts.GetCachedGlyphPath(QStringLiteral("font_1.ttf"), bytes, 3, path, 16.0f);
    QCOMPARE(fonts.GetSharedGlyphPath(QStringLiteral("font_7.ttf"), copy, 3, 16.0f), stored);

    QByteArray longer = bytes;
    longer.append('\0');
    // A single extra trailing zero byte is enough to get a separate engine.
    QVERIFY(fonts.GetEngine(QStringLiteral("font_1.ttf"), longer) != engine);
}

void TestAppFontmanage::manyCopiesOfOneFontStayOnOneEngine()
{
    const QByteArray bytes = GeneratedFont(QStringLiteral("cmap_symbol.ttf"));
    // An empty name is accepted; the match rests on the bytes.
    AppFontEngine *engine = fonts.GetEngine(QString(), bytes);
    QVector<QByteArray> copies;
    for (int i = 0; i < 10; ++i)
        copies.append(OwnCopy(bytes));
    // 3 rounds over 10 separate copies make 30 requests, and each must return the first engine and
    // map 'A' to glyph 2.
    for (int round = 0; round < 3; ++round) {
        for (const QByteArray &copy : copies) {
            QCOMPARE(fonts.GetEngine(QString(), copy), engine);
            QCOMPARE(fonts.GetGlyphIndex(QString(), copy, 'A'), 2);
        }
    }
    QCOMPARE(fonts.GetEngine(QString(), bytes), engine);
}

void TestAppFontmanage::sharedGlyphPathPattern()
{
    const QByteArray bytes = GeneratedFont(QStringLiteral("cmap_two_mac.ttf"));
    const QString name = QStringLiteral("font_9.ttf");
    // Before any outline is stored, the shared lookup returns null and leaves no engine registered
    // for these bytes.
    QVERIFY(!fonts.GetSharedGlyphPath(name, bytes, 2, 20.0f));
    QVERIFY(!FontEngineRegistry::Instance().FindEngine(bytes));

    const QPainterPath path = fonts.GetGlyphPath(name, bytes, 2, 20.0f);
    QVERIFY(!path.isEmpty());
    const QPainterPath *stored = fonts.GetCachedGlyphPath(name, bytes, 2, path, 20.0f);
    QVERIFY(stored);
    QCOMPARE(*stored, path);
    QCOMPARE(fonts.GetSharedGlyphPath(name, bytes, 2, 20.0f), stored);
    // Computing and storing the outline registered an engine for the bytes.
    QVERIFY(FontEngineRegistry::Instance().FindEngine(bytes));
}

void TestAppFontmanage::emptyBytesGiveARegisteredFacelessEngine()
{
    const QString name = QStringLiteral("empty.ttf");
    // Empty bytes still give a non-null engine, just one without a face.
    AppFontEngine *engine = fonts.GetEngine(name, QByteArray());
    QVERIFY(engine);
    QVERIFY(!engine->HasFace());
    // Every query on the faceless engine returns a neutral value. The glyph index is -1 and the
    // count 0. The ascent equals the requested size, 12, and the outline and metrics are empty.
    // The image is null and the bitmap invalid.
    QCOMPARE(fonts.GetGlyphIndex(name, QByteArray(), 'A'), -1);
    QCOMPARE(fonts.GetGlyphCount(name, QByteArray()), 0);
    QCOMPARE(fonts.GetAscent(name, QByteArray(), 12.0f), 12.0f);
    QCOMPARE(fonts.GetGlyphIndexByCid(name, QByteArray(), 3), -1);
    QVERIFY(!fonts.IsSfntFont(name, QByteArray()));
    QVERIFY(!fonts.HasCharmaps(name, QByteArray()));
    QVERIFY(!fonts.HasCidGlyphNames(name, QByteArray()));
    QVERIFY(fonts.GetGlyphPath(name, QByteArray(), 1, 12.0f).isEmpty());
    QCOMPARE(fonts.GetGlyphMetrics(name, QByteArray(), 1, 12.0f), QRectF(0, 0, 0, 0));
    QVERIFY(fonts.RenderGlyphImage(name, QByteArray(), 1, Qt::black, 12.0f).isNull());
    QVERIFY(!fonts.RenderGlyphBitmap(name, QByteArray(), 1, Qt::black, 12.0f).valid);
    QCOMPARE(fonts.GetEngine(name, QByteArray("")), engine);
    // Three bytes that are no font also give an engine without a face instead of null.
    QCOMPARE(fonts.GetEngine(QStringLiteral("random.bin"), QByteArray("\x01\x02\x03", 3))->HasFace(), false);
}

void TestAppFontmanage::codePointsOutsideBmp()
{
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    // Code point 0x20BB7 lies outside the BMP and maps to glyph 2. Its low 16 bits, 0x0BB7, map to
    // 0, so the code point is not cut to 16 bits.
    QCOMPARE(fonts.GetGlyphIndex(QStringLiteral("font_2.ttf"), bytes, 0x20BB7), 2);
    QCOMPARE(fonts.GetGlyphIndex(QStringLiteral("font_2.ttf"), bytes, 0x0BB7), 0);
    QVERIFY(fonts.GetGlyphPathFromFile(GeneratedPath(QStringLiteral("outlines.ttf")), 0x1F600, 20.0f).valid);
}

void TestAppFontmanage::fileOperations()
{
    const QString path = QDir::tempPath() + QStringLiteral("/arrives-later.ttf");
    // For a missing file, the outline is invalid, no engine is returned and the ascent falls back
    // to the requested size of 20.
    QVERIFY(!fonts.GetGlyphPathFromFile(path, 'A', 20.0f).valid);
    QVERIFY(!fonts.GetEngineByFile(path));
    QCOMPARE(fonts.GetAscentFromFile(path, 20.0f), 20.0f);
    // A file that was missing is tried again on the next request.
    QVERIFY(QFile::copy(GeneratedPath(QStringLiteral("outlines.ttf")), path));
    // Once the file exists, the same path loads, because a missing file was not remembered as a
    // failure.
    const GlyphOutline outline = fonts.GetGlyphPathFromFile(path, 'A', 20.0f);
    QVERIFY(outline.valid);
    QVERIFY(!outline.path.isEmpty());
    // At size 20 the loaded font's ascent comes out as 16 instead of the fallback 20.
    QCOMPARE(fonts.GetAscentFromFile(path, 20.0f), 16.0f);
    QVERIFY(fonts.GetEngineByFile(path));
    // Repeated file requests return the same engine pointer.
    QCOMPARE(fonts.GetEngineByFile(path), fonts.GetEngineByFile(path));

    // No glyph for the character: no notdef box either.
    const GlyphOutline unmapped = fonts.GetGlyphPathFromFile(path, 'Z', 20.0f);
    QVERIFY(!unmapped.valid);
    QVERIFY(unmapped.path.isEmpty());
    // An empty path behaves like a missing file: invalid outline, ascent equal to the size.
    QVERIFY(!fonts.GetGlyphPathFromFile(QString(), 'A', 20.0f).valid);
    QCOMPARE(fonts.GetAscentFromFile(QString(), 20.0f), 20.0f);
}

// Text asks for the file on every glyph of every paint.
void TestAppFontmanage::refusedFileIsOpenedOnce()
{
    const QString path = QDir::tempPath() + QStringLiteral("/refused.ttf");
    // 500 bytes of 'x' form a file that exists but cannot be parsed as a font.
    QVERIFY(WriteFileBytes(path, QByteArray(500, 'x')));
    QVERIFY(!fonts.GetEngineByFile(path));
    QVERIFY(!fonts.GetGlyphPathFromFile(path, 'A', 20.0f).valid);
    // Were it opened again, it would now load.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(GeneratedPath(QStringLiteral("outlines.ttf")), path));
    // The path now holds a valid font but stays refused, so the failure is cached per path for
    // this manager.
    QVERIFY(!fonts.GetEngineByFile(path));
    QVERIFY(!fonts.GetGlyphPathFromFile(path, 'A', 20.0f).valid);
    QCOMPARE(fonts.GetAscentFromFile(path, 20.0f), 20.0f);
}

void TestAppFontmanage::collectionFacesGetTheirOwnEngines()
{
    // The second argument picks the face inside the collection, and each face gets its own engine.
    AppFontEngine *japanese = fonts.GetEngineByFile(NotoSansCjkPath(), 0);
    AppFontEngine *simplified = fonts.GetEngineByFile(NotoSansCjkPath(), kNotoSansCjkScFace);
    QVERIFY(japanese && simplified);
    QVERIFY(japanese != simplified);
    // 骨 is drawn differently in Japan and in China: each face maps it to its own glyph.
    QVERIFY(simplified->GetGlyphIndex(0x9AA8) > 0);
    QVERIFY(japanese->GetGlyphIndex(0x9AA8) != simplified->GetGlyphIndex(0x9AA8));
    // Face index 99 is beyond the collection and gives null.
    QVERIFY(!fonts.GetEngineByFile(NotoSansCjkPath(), 99));
}

void TestAppFontmanage::concurrentFirstRequestsGetOneEngine()
{
    const QByteArray bytes = ReadFileBytes(DejaVuSansPath());
    QThreadPool pool;
    // Eight threads make their first request for the same font at the same moment.
    pool.setMaxThreadCount(8);
    QVector<QFuture<AppFontEngine *>> futures;
    for (int i = 0; i < 8; ++i) {
        // Each thread holds its own copy, as documents opened at once would.
        const QByteArray copy = OwnCopy(bytes);
        futures.append(QtConcurrent::run(&pool, [this, copy] {
            AppFontEngine *engine = fonts.GetEngine(QStringLiteral("DejaVuSans"), copy);
            // Returning null unless 'A' maps to a glyph makes a broken engine show up as a
            // mismatch below.
            return fonts.GetGlyphIndex(QStringLiteral("DejaVuSans"), copy, 'A') > 0 ? engine : nullptr;
        }));
    }
    AppFontEngine *first = futures.first().result();
    QVERIFY(first);
    // Every thread must end on the engine the first thread got, so the race creates only one.
    for (QFuture<AppFontEngine *> &future : futures)
        QCOMPARE(future.result(), first);
}

void TestAppFontmanage::warmUp()
{
    // The static warm-up must report success.
    QVERIFY(AppFontmanage::WarmUpFontEngine());
}

OFD_TEST_MAIN(TestAppFontmanage)
#include "tst_appfontmanage.moc"
