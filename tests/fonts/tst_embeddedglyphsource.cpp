/*
 * Checks EmbeddedGlyphSource, which opens a font from caller-supplied bytes under a string key,
 * turns one glyph at a pixel size into a painter path and bounds, and caches faces by key and
 * glyphs by key, glyph and size. Each test builds a fresh source and first registers the set-up
 * debug line with QTest::ignoreMessage. That hides the line, and the test fails if the line never
 * appears, whether or not Init is called. Result codes seen here are 0 for a drawn glyph, -2 for
 * bytes that do not open, -4 for a glyph past the font and -6 for a glyph with no outline.
 */
#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/EmbeddedGlyphSource.h"
#include "fonts/FreeTypeFace.h"
#include "support/TestMain.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace FontFixtures;

class TestEmbeddedGlyphSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initLogsItsSetUp();
    void loadResults();
    void faceKeyKeepsTheFirstBytes();
    void sizesRoundToPixelsButCacheApart();
    void glyphIsAppendedToTheCallersPath();
    void keysOfDifferentGlyphsNeverMeet();
    void cacheStartsOverPastItsLimit();
    void clearClosesFacesAndGlyphs();
};

namespace {

// The set-up line names the FreeType the program runs with, whatever it was built against.
QByteArray SetUpLine()
{
    // FreeType is opened only to ask its runtime version; if FT_Init_FreeType fails, the numbers
    // stay 0 and the expected line reads 0.0.0.
    FT_Library library = nullptr;
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    if (FT_Init_FreeType(&library) == 0) {
        FT_Library_Version(library, &major, &minor, &patch);
        FT_Done_FreeType(library);
    }
    // The text must match the source's debug output exactly, since ignoreMessage compares the
    // whole message.
    return QStringLiteral("[EmbeddedGlyphSource::ConfigureLibrary] FreeType %1.%2.%3: LCD filter enabled, "
                          "interpreter v40, CJK script")
        .arg(major)
        .arg(minor)
        .arg(patch)
        .toUtf8();
}

// Built once at static initialisation, so every test compares against the same string.
const QByteArray kSetUpMessage = SetUpLine();

// An 8-pixel bitmap font with one glyph, in BDF.
QByteArray BitmapFont()
{
    // The glyph's BBX gives width 8, height 6, x offset 1 and y offset 2. That yields the bounds
    // loadResults expects: left 1, top -(2 + 6) = -8, 8 wide and 6 high, with y pointing down.
    return QByteArrayLiteral("STARTFONT 2.1\n"
                             "FONT -misc-fixture-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                             "SIZE 8 75 75\n"
                             "FONTBOUNDINGBOX 8 8 0 0\n"
                             "STARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
                             "CHARS 1\n"
                             "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 6 1 2\n"
                             "BITMAP\nFF\n81\n81\n81\n81\nFF\nENDCHAR\n"
                             "ENDFONT\n");
}

// Returns only the path and drops the result code and bounds; tests use it to fill the cache or to
// count path elements.
QPainterPath LoadPath(EmbeddedGlyphSource &source, const QString &key, const QByteArray &bytes, uint glyph,
                      float size)
{
    QPainterPath path;
    QRectF bounds;
    source.LoadGlyph(key, bytes, glyph, path, size, bounds);
    return path;
}

} // namespace

void TestEmbeddedGlyphSource::initTestCase()
{
    // Every test below reads generated fonts, so an empty folder stops the run here instead of
    // failing each test separately.
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
}

void TestEmbeddedGlyphSource::initLogsItsSetUp()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    QCOMPARE(source.Init(), 0);
}

void TestEmbeddedGlyphSource::loadResults()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    QPainterPath path;
    QRectF bounds;
    // Bytes that cannot be opened give -2 and leave no face stored under the key.
    QCOMPARE(source.LoadGlyph(QStringLiteral("junk"), QByteArray("junk"), 1, path, 10.0f, bounds), -2);
    QVERIFY(!source.FindFace(QStringLiteral("junk")));
    QCOMPARE(source.LoadGlyph(QStringLiteral("empty"), QByteArray(), 1, path, 10.0f, bounds), -2);
    // A glyph index past the font's glyphs gives -4, yet the face stays stored under F and the
    // path is left empty.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 500, path, 10.0f, bounds), -4);
    QVERIFY(source.FindFace(QStringLiteral("F")));
    QVERIFY(path.isEmpty());

    // The glyph "allOff" spans the whole em: 0..10 pixels right and up at size 10.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 3, path, 10.0f, bounds), 0);
    // x runs 0..10 and y runs -10..0, because the path's y axis points down from the baseline.
    QCOMPARE(bounds, QRectF(0, -10, 10, 10));
    QVERIFY(!path.isEmpty());

    QRectF bitmapBounds;
    QPainterPath bitmapPath;
    // A bitmap-only font has no outline: the call returns -6 but still reports the bitmap's
    // bounds, and nothing is cached for that glyph.
    QCOMPARE(source.LoadGlyph(QStringLiteral("bitmap"), BitmapFont(), 1, bitmapPath, 8.0f, bitmapBounds), -6);
    QCOMPARE(bitmapBounds, QRectF(1, -8, 8, 6));
    QVERIFY(bitmapPath.isEmpty());
    QVERIFY(!source.LookupCachedGlyph(QStringLiteral("bitmap"), 1, bitmapPath, bitmapBounds, 8.0f));
}

void TestEmbeddedGlyphSource::faceKeyKeepsTheFirstBytes()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    const QPainterPath first = LoadPath(source, QStringLiteral("F"), bytes, 4, 20.0f);
    QPainterPath path;
    QRectF bounds;
    // Different bytes under the same key: the cached face answers.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), QByteArray("other"), 4, path, 21.0f, bounds), 0);
    // The same element count shows the face first opened under F drew the glyph; the second bytes
    // played no part.
    QCOMPARE(path.elementCount(), first.elementCount());
}

void TestEmbeddedGlyphSource::sizesRoundToPixelsButCacheApart()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    QRectF at10;
    QRectF at104;
    QRectF at105;
    QPainterPath path;
    // Sizes round to whole pixels before drawing: 10.4 draws as 10 and 10.5 as 11, so the first
    // two bounds match and the third is one pixel larger each way.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 3, path, 10.0f, at10), 0);
    path = QPainterPath();
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 3, path, 10.4f, at104), 0);
    path = QPainterPath();
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 3, path, 10.5f, at105), 0);
    QCOMPARE(at104, at10);
    QCOMPARE(at105, QRectF(0, -11, 11, 11));

    QRectF bounds;
    // The cache keys on the exact float size, so 10.0, 10.4 and 10.5 are three entries even though
    // two of them draw alike.
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("F"), 3, path, bounds, 10.0f));
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("F"), 3, path, bounds, 10.4f));
    QCOMPARE(bounds, at10);
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("F"), 3, path, bounds, 10.5f));
    QCOMPARE(bounds, at105);
    QRectF untouched(1, 2, 3, 4);
    // 10.2 was never loaded, so the lookup misses even though it would draw at 10 pixels; a miss
    // leaves the bounds argument as it was.
    QVERIFY(!source.LookupCachedGlyph(QStringLiteral("F"), 3, path, untouched, 10.2f));
    QCOMPARE(untouched, QRectF(1, 2, 3, 4));
}

void TestEmbeddedGlyphSource::glyphIsAppendedToTheCallersPath()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    // Elements added by one glyph, measured at size 30 so this load does not create the size-31
    // entry used below.
    const int glyphElements = LoadPath(source, QStringLiteral("F"), bytes, 4, 30.0f).elementCount();
    QPainterPath path;
    path.addRect(100, 100, 5, 5);
    const int rectElements = path.elementCount();
    QRectF bounds;
    // LoadGlyph appends to the caller's path instead of replacing it, so the rectangle's elements
    // stay in front.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 4, path, 31.0f, bounds), 0);
    QCOMPARE(path.elementCount(), rectElements + glyphElements);
    QPainterPath cached;
    cached.addEllipse(0, 0, 1, 1);
    // The cached entry holds the caller's whole path after the load, rectangle included, and a
    // lookup replaces the ellipse rather than appending to it.
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("F"), 4, cached, bounds, 31.0f));
    QCOMPARE(cached, path);
}

void TestEmbeddedGlyphSource::keysOfDifferentGlyphsNeverMeet()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = ReadFileBytes(DejaVuSansPath());
    // Glyph 12 of "X" and glyph 1 of "2X" at one size would both read "12X10" run together.
    const QPainterPath twelve = LoadPath(source, QStringLiteral("X"), bytes, 12, 10.0f);
    const QPainterPath one = LoadPath(source, QStringLiteral("2X"), bytes, 1, 10.0f);
    // Different paths show the two loads did not share one cache entry.
    QVERIFY(twelve != one);
    QPainterPath path;
    QRectF bounds;
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("2X"), 1, path, bounds, 10.0f));
    QCOMPARE(path, one);
    QVERIFY(source.LookupCachedGlyph(QStringLiteral("X"), 12, path, bounds, 10.0f));
    QCOMPARE(path, twelve);
}

void TestEmbeddedGlyphSource::cacheStartsOverPastItsLimit()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    const QString key = QStringLiteral("F");
    // Steps of 0.0001 keep each size a distinct float near 10, so every load adds a new entry for
    // the same key and glyph.
    auto sizeOf = [](int i) { return 10.0f + float(i) * 0.0001f; };
    // 50001 loads, with size steps 0 through 50000, all stay cached.
    for (int i = 0; i < 50001; ++i)
        LoadPath(source, key, bytes, 3, sizeOf(i));
    QPainterPath path;
    QRectF bounds;
    QVERIFY(source.LookupCachedGlyph(key, 3, path, bounds, sizeOf(0)));
    QVERIFY(source.LookupCachedGlyph(key, 3, path, bounds, sizeOf(50000)));
    // The next new entry goes past the limit: the cache is emptied, and the entry that triggered
    // the reset is not kept either.
    LoadPath(source, key, bytes, 3, sizeOf(50001));
    QVERIFY(!source.LookupCachedGlyph(key, 3, path, bounds, sizeOf(0)));
    QVERIFY(!source.LookupCachedGlyph(key, 3, path, bounds, sizeOf(50001)));
    // After the reset, entries are cached again from empty.
    LoadPath(source, key, bytes, 3, sizeOf(50002));
    QVERIFY(source.LookupCachedGlyph(key, 3, path, bounds, sizeOf(50002)));
}

void TestEmbeddedGlyphSource::clearClosesFacesAndGlyphs()
{
    QTest::ignoreMessage(QtDebugMsg, kSetUpMessage.constData());
    EmbeddedGlyphSource source;
    const QByteArray bytes = GeneratedFont(QStringLiteral("outlines.ttf"));
    LoadPath(source, QStringLiteral("F"), bytes, 3, 12.0f);
    // Clear drops both the stored faces and the cached glyphs.
    source.Clear();
    QVERIFY(!source.FindFace(QStringLiteral("F")));
    QPainterPath path;
    QRectF bounds;
    QVERIFY(!source.LookupCachedGlyph(QStringLiteral("F"), 3, path, bounds, 12.0f));
    // The bytes are opened again and the load succeeds as on first use.
    QCOMPARE(source.LoadGlyph(QStringLiteral("F"), bytes, 3, path, 12.0f, bounds), 0);
}

OFD_TEST_MAIN(TestEmbeddedGlyphSource)
#include "tst_embeddedglyphsource.moc"
