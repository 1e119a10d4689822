/*
 * Exercises FreeTypeFace, which loads one face from bytes or a file, with a collection index, and
 * answers glyph lookups, pixel-sized outlines, boxes, ink, rendered images, CID lookups and
 * name-table entries. initTestCase must run first: it calls the static InitLibrary and checks that
 * the generated fixtures and the installed Noto CJK collection exist. Most rows use generated
 * fixtures with known glyph orders. Others read installed fonts, found by path or through
 * SystemFontLCD. A face that failed to load gives the fixed answers listed in VerifyNeutral.
 */
#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/FontNameRecord.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/SystemFontLCD.h"
#include "support/TestMain.h"

#include <QColor>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

using namespace FontFixtures;

class TestFreeTypeFace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badBytesLeaveNeutralAnswers_data();
    void badBytesLeaveNeutralAnswers();
    void missingFileFailsCleanly();
    void truncatedFontAnswersWithoutCrash_data();
    void truncatedFontAnswersWithoutCrash();
    void fontWithoutOs2Table();
    void charmapChoice_data();
    void charmapChoice();
    void codePointsOutsideBmp();
    void outlineStartingOnControlPoint_data();
    void outlineStartingOnControlPoint();
    void spaceIsValidEmptyOutline();
    void glyphBoxAscentAndRange();
    void glyphInkIsTheOutlinesBounds_data();
    void glyphInkIsTheOutlinesBounds();
    void sizesBeyondFreeTypeAreRefused_data();
    void sizesBeyondFreeTypeAreRefused();
    void renderedImagesCarryColourAndOffsets();
    void cidLookup_data();
    void cidLookup();
    void nameEntriesDecode_data();
    void nameEntriesDecode();
    void familyAndStyleNames();
    void nameRecordTests_data();
    void nameRecordTests();
    void collectionFacesOpenByIndex();
    void probeGlyph();
};

namespace {

// The load result is not checked here, so tests built on it check IsLoaded or a glyph index
// themselves.
QSharedPointer<FreeTypeFace> OpenGenerated(const QString &fileName)
{
    auto face = QSharedPointer<FreeTypeFace>::create();
    face->LoadFromData(GeneratedFont(fileName));
    return face;
}

// What a face with nothing loaded answers: index -1 rather than 0, no glyphs, ascent equal to the
// size asked (12 in, 12 out), invalid outline, empty box and image, and no charmaps, CID names or
// name entries.
void VerifyNeutral(FreeTypeFace &face)
{
    QVERIFY(!face.IsLoaded());
    QCOMPARE(face.GetGlyphIndex('A'), -1);
    QCOMPARE(face.GetGlyphCount(), 0);
    QCOMPARE(face.GetAscent(12.0f), 12.0f);
    QVERIFY(!face.GetGlyphOutline(1, 12.0f).valid);
    QCOMPARE(face.GetGlyphBox(1, 12.0f), QRectF(0, 0, 0, 0));
    QVERIFY(face.RenderGlyphImage(1, Qt::black, 12.0f).isNull());
    QVERIFY(!face.RenderGlyphPremultiplied(1, Qt::black, true, 12.0f).valid);
    QVERIFY(!face.IsSfnt());
    QVERIFY(!face.HasCharmaps());
    QVERIFY(!face.HasCidGlyphNames());
    QCOMPARE(face.GetGlyphIndexByCid(1), -1);
    QCOMPARE(face.GetNameCount(), 0);
    QVERIFY(face.GetFamilyNames().isEmpty());
}

} // namespace

void TestFreeTypeFace::initTestCase()
{
    QVERIFY(FreeTypeFace::InitLibrary());
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
    QVERIFY(QFile::exists(NotoSansCjkPath()));
}

void TestFreeTypeFace::badBytesLeaveNeutralAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray random(4096, '\0');
    // A fixed seed keeps the random bytes the same on every run, so a failure can be repeated.
    QRandomGenerator generator(42);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random") << random;
    // The first 40 bytes keep the SFNT header but cut the table directory short.
    QTest::newRow("table directory cut") << ReadFileBytes(DejaVuSansPath()).left(40);
}

void TestFreeTypeFace::badBytesLeaveNeutralAnswers()
{
    QFETCH(QByteArray, bytes);
    FreeTypeFace face;
    QVERIFY(!face.LoadFromData(bytes));
    VerifyNeutral(face);
}

void TestFreeTypeFace::missingFileFailsCleanly()
{
    FreeTypeFace face;
    QVERIFY(!face.LoadFromFile(QDir::tempPath() + QStringLiteral("/no-such-font.ttf")));
    VerifyNeutral(face);
}

void TestFreeTypeFace::truncatedFontAnswersWithoutCrash_data()
{
    QTest::addColumn<int>("keptBytes");
    QTest::addColumn<bool>("loads");
    const int size = int(QFileInfo(DejaVuSansPath()).size());
    // Half the file loses required tables, so loading fails and the face stays neutral.
    QTest::newRow("half: required tables gone") << size / 2 << false;
    // Only the hinting program at the end is cut: FreeType drops that table and the font still draws.
    QTest::newRow("inside the last table") << size - 100 << true;
}

void TestFreeTypeFace::truncatedFontAnswersWithoutCrash()
{
    QFETCH(int, keptBytes);
    QFETCH(bool, loads);
    const QByteArray whole = ReadFileBytes(DejaVuSansPath());
    FreeTypeFace face;
    QCOMPARE(face.LoadFromData(whole.left(keptBytes)), loads);
    if (!loads) {
        VerifyNeutral(face);
        return;
    }
    // The cut face still maps 'A', builds an outline and renders at 20 pixels.
    const uint glyph = uint(face.GetGlyphIndex('A'));
    QVERIFY(glyph > 0);
    QVERIFY(face.GetGlyphOutline(glyph, 20.0f).valid);
    QVERIFY(face.RenderGlyphPremultiplied(glyph, Qt::black, true, 20.0f).valid);
}

void TestFreeTypeFace::fontWithoutOs2Table()
{
    FreeTypeFace face;
    QVERIFY(face.LoadFromData(GeneratedFont(QStringLiteral("no_os2.ttf"))));
    const int glyph = face.GetGlyphIndex('A');
    QCOMPARE(glyph, 2);
    QVERIFY(face.GetGlyphOutline(uint(glyph), 10.0f).valid);
    // Without an OS/2 table the ascent still comes out at 8 for size 10, and the family name is
    // read from the name table.
    QCOMPARE(face.GetAscent(10.0f), 8.0f);
    QCOMPARE(face.GetFamilyNames(), QList<QString>{QStringLiteral("Fixture No OS2")});
}

void TestFreeTypeFace::charmapChoice_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("glyph");
    // Glyph order: .notdef, space, then the named glyphs.
    QTest::newRow("symbol retries at 0xF000") << "cmap_symbol.ttf" << uint('A') << 2;
    // The 0xF000 retry applies only below 256, so 0x141 finds nothing and gives 0; -1 appears only
    // for an unloaded face.
    QTest::newRow("symbol no retry from 256") << "cmap_symbol.ttf" << 0x141u << 0;
    QTest::newRow("symbol direct private code") << "cmap_symbol.ttf" << 0xF141u << 3;
    // With both a Windows Unicode and a Mac Roman map, the Windows map's glyph 3 is taken.
    QTest::newRow("windows unicode over mac roman") << "cmap_mac_win.ttf" << uint('A') << 3;
    QTest::newRow("last of two mac roman maps") << "cmap_two_mac.ttf" << uint('A') << 3;
    QTest::newRow("unmapped") << "cmap_mac_win.ttf" << uint('Z') << 0;
}

void TestFreeTypeFace::charmapChoice()
{
    QFETCH(QString, file);
    QFETCH(uint, code);
    QFETCH(int, glyph);
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(file);
    QVERIFY(face->IsLoaded());
    QVERIFY(face->HasCharmaps());
    QCOMPARE(face->GetGlyphIndex(code), glyph);
}

void TestFreeTypeFace::codePointsOutsideBmp()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    // Codes are used as full 32-bit values; cutting them to 16 bits would look up 0xF600 and
    // 0x0BB7, which map to 0.
    QCOMPARE(face->GetGlyphIndex(0x1F600), 2);
    QCOMPARE(face->GetGlyphIndex(0x20BB7), 2);
    // The low 16 bits name other characters, which the font does not map.
    QCOMPARE(face->GetGlyphIndex(0xF600), 0);
    QCOMPARE(face->GetGlyphIndex(0x0BB7), 0);

    FreeTypeFace noto;
    // The CJK collection's simplified Chinese face maps U+4E2D.
    QVERIFY(noto.LoadFromFile(NotoSansCjkPath(), kNotoSansCjkScFace));
    QVERIFY(noto.GetGlyphIndex(0x4E2D) > 0);
}

void TestFreeTypeFace::outlineStartingOnControlPoint_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<int>("elementCount");
    // Four control points: starts between the last and first, four quadratics raised to cubics.
    QTest::newRow("only control points") << uint('A') << QPointF(500, 0) << 13;
    // Control, on, control, on: starts at the last point, two quadratics.
    QTest::newRow("last point on curve") << uint('B') << QPointF(0, 0) << 7;
}

void TestFreeTypeFace::outlineStartingOnControlPoint()
{
    QFETCH(uint, code);
    QFETCH(QPointF, start);
    QFETCH(int, elementCount);
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    const int glyph = face->GetGlyphIndex(code);
    QVERIFY(glyph > 0);
    // At 1000 pixels one font unit is one pixel.
    const GlyphOutline outline = face->GetGlyphOutline(uint(glyph), 1000.0f);
    QVERIFY(outline.valid);
    // An advance of 600 at 1000 pixels is 600 font units.
    QCOMPARE(outline.advance, 600.0f);
    QCOMPARE(outline.path.fillRule(), Qt::WindingFill);
    // A QPainterPath cubic takes three elements, so A gives 1 + 4 × 3 = 13 and B gives 1 + 2 × 3 =
    // 7.
    QCOMPARE(outline.path.elementCount(), elementCount);
    QVERIFY(outline.path.elementAt(0).isMoveTo());
    QCOMPARE(QPointF(outline.path.elementAt(0)), start);
    // The last element returns to the start point, closing the contour.
    QCOMPARE(QPointF(outline.path.elementAt(elementCount - 1)), start);
    // y points down: the glyph lies above the baseline.
    QVERIFY(outline.path.contains(QPointF(500, -500)));
    QVERIFY(!outline.path.contains(QPointF(500, 500)));
}

void TestFreeTypeFace::spaceIsValidEmptyOutline()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    const GlyphOutline space = face->GetGlyphOutline(uint(face->GetGlyphIndex(' ')), 1000.0f);
    // A space has a valid outline with no elements and a 250-unit advance, so a glyph without ink
    // is not a failure.
    QVERIFY(space.valid);
    QVERIFY(space.path.isEmpty());
    QCOMPARE(space.advance, 250.0f);
}

void TestFreeTypeFace::glyphBoxAscentAndRange()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("cmap_symbol.ttf"));
    // Glyph "sym": x 100..200, y 0..700 in a 1000-unit em.
    QCOMPARE(face->GetGlyphBox(2, 1000.0f), QRectF(100, -700, 100, 700));
    // At 10 pixels the scale is 10/1000: x 100..200 becomes 1..2 and y 0..700 becomes -7..0 once
    // flipped, giving (1, -7, 1, 7).
    QCOMPARE(face->GetGlyphBox(2, 10.0f), QRectF(1, -7, 1, 7));
    // Ascent scales the same way, 8 at size 10.
    QCOMPARE(face->GetAscent(10.0f), 8.0f);
    // Valid indices run from 0 to the count minus one, so the count itself is out of range.
    const uint outOfRange = uint(face->GetGlyphCount());
    QVERIFY(!face->GetGlyphOutline(outOfRange, 10.0f).valid);
    QCOMPARE(face->GetGlyphBox(outOfRange, 10.0f), QRectF(0, 0, 0, 0));
}

void TestFreeTypeFace::glyphInkIsTheOutlinesBounds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    // Mixes ideographs, full-width punctuation, a digit and Latin letters so both wide and narrow
    // glyphs are compared.
    const QString cjk = QStringLiteral("中文骨国發票（）。，0gA@");
    // Empty family: the fixture outlines (control points only, starting off the curve,
    // one-point contours, a space, a glyph beyond the BMP).
    QTest::newRow("fixture outlines") << QString() << false << QString::fromUcs4(U"ABC \U0001F600");
    QTest::newRow("quadratic CJK face") << QStringLiteral("AR PL UMing CN") << false << cjk;
    QTest::newRow("cubic CJK face") << QStringLiteral("Noto Sans CJK SC") << false << cjk;
    QTest::newRow("synthetic bold") << QStringLiteral("AR PL UKai CN") << true << cjk;
}

// Measuring text takes the box without the path; it must be the path's own, or the
// measured bounds would miss ink.
void TestFreeTypeFace::glyphInkIsTheOutlinesBounds()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    FreeTypeFace face;
    face.SetSyntheticBold(bold);
    if (family.isEmpty()) {
        QVERIFY(face.LoadFromData(GeneratedFont(QStringLiteral("outlines.ttf"))));
    } else {
        // System faces are found by family through SystemFontLCD; a missing family fails with its
        // name in the message.
        const SystemFontLocation location = SystemFontLCD::Instance()->FindFontFace(family);
        QVERIFY2(!location.IsEmpty(), qPrintable(family));
        QVERIFY(face.LoadFromFile(location.filePath, location.faceIndex));
    }
    // A relative tolerance of 1e-9, taken as absolute for values under 1, allows only rounding
    // differences between box and path.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * qMax(1.0, std::fabs(a)); };
    int inked = 0;
    // Fractional sizes as well as whole and very large ones.
    for (const float size : {9.5f, 37.3f, 160.0f, 1000.0f}) {
        for (const uint code : text.toUcs4()) {
            const uint glyph = uint(face.GetGlyphIndex(code));
            const GlyphOutline outline = face.GetGlyphOutline(glyph, size);
            const GlyphInk ink = face.GetGlyphInk(glyph, size);
            const QRectF path = outline.path.boundingRect();
            const QString where = QStringLiteral("U+%1 at %2").arg(code, 0, 16).arg(double(size));
            QVERIFY2(outline.valid && ink.valid, qPrintable(where));
            QCOMPARE(ink.advance, outline.advance);
            // The empty flag must agree with an empty path, as for the space.
            QCOMPARE(ink.empty, outline.path.isEmpty());
            QVERIFY2(near(ink.box.left(), path.left()) && near(ink.box.top(), path.top())
                         && near(ink.box.right(), path.right()) && near(ink.box.bottom(), path.bottom()),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 against %6,%7 %8x%9")
                                    .arg(where)
                                    .arg(ink.box.x()).arg(ink.box.y()).arg(ink.box.width()).arg(ink.box.height())
                                    .arg(path.x()).arg(path.y()).arg(path.width()).arg(path.height())));
            // Counts glyphs with ink, so the test cannot pass on empty outlines alone.
            inked += !ink.empty;
        }
    }
    QVERIFY(inked > 0);
    // An out-of-range glyph gives invalid ink, as it gives an invalid outline.
    QVERIFY(!face.GetGlyphInk(uint(face.GetGlyphCount()), 10.0f).valid);
}

void TestFreeTypeFace::sizesBeyondFreeTypeAreRefused_data()
{
    QTest::addColumn<float>("size");
    QTest::addColumn<bool>("drawn");
    // MaxPixelsPerEm is still drawn; larger, infinite and NaN sizes are refused.
    QTest::newRow("largest em") << FreeTypeFace::MaxPixelsPerEm << true;
    QTest::newRow("past the largest em") << 70000.0f << false;
    QTest::newRow("Size 1e308 as a float") << std::numeric_limits<float>::infinity() << false;
    QTest::newRow("negative infinity") << -std::numeric_limits<float>::infinity() << false;
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << false;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << false;
}

// Sizes that do not fit FreeType's fixed-point numbers never reach the conversion: the glyph
// is refused, and the box and image are the empty ones.
void TestFreeTypeFace::sizesBeyondFreeTypeAreRefused()
{
    QFETCH(float, size);
    QFETCH(bool, drawn);
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    const uint glyph = uint(face->GetGlyphIndex('A'));
    // Every row compares the outline's validity; refused sizes also check that the box and bitmap
    // are empty.
    QCOMPARE(face->GetGlyphOutline(glyph, size).valid, drawn);
    if (drawn)
        return;
    QCOMPARE(face->GetGlyphBox(glyph, size), QRectF(0, 0, 0, 0));
    QVERIFY(!face->RenderGlyphBitmap(glyph, Qt::black, size).valid);
}

void TestFreeTypeFace::renderedImagesCarryColourAndOffsets()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    const uint glyph = uint(face->GetGlyphIndex('A'));
    const QColor colour(200, 100, 50, 10);

    const GlyphBitmap straight = face->RenderGlyphBitmap(glyph, colour, 20.0f);
    QVERIFY(straight.valid);
    QCOMPARE(straight.image.format(), QImage::Format_ARGB32);
    QCOMPARE(straight.left, 0);
    // Offsets placing the bitmap: left 0 and top 20 at size 20.
    QCOMPARE(straight.top, 20);
    const GlyphBitmap premultiplied = face->RenderGlyphPremultiplied(glyph, colour, true, 20.0f);
    QVERIFY(premultiplied.valid);
    QCOMPARE(premultiplied.image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(premultiplied.image.size(), straight.image.size());
    bool partialCoverage = false;
    for (int y = 0; y < straight.image.height(); ++y) {
        for (int x = 0; x < straight.image.width(); ++x) {
            const QRgb plain = straight.image.pixel(x, y);
            // The premultiplied image is read straight from its scan line so its stored bytes are
            // compared.
            const QRgb mixed = reinterpret_cast<const QRgb *>(premultiplied.image.constScanLine(y))[x];
            const uint v = uint(qAlpha(plain));
            partialCoverage = partialCoverage || (v > 0 && v < 255);
            // The colour's own alpha plays no part.
            QCOMPARE(plain & 0xFFFFFFu, 0xC86432u);
            QCOMPARE(uint(qAlpha(mixed)), v);
            // Each premultiplied channel is colour × coverage / 255 rounded to nearest: coverage
            // 128 gives red (200 × 128 + 127) / 255 = 100.
            QCOMPARE(uint(qRed(mixed)), (200 * v + 127) / 255);
            QCOMPARE(uint(qGreen(mixed)), (100 * v + 127) / 255);
            QCOMPARE(uint(qBlue(mixed)), (50 * v + 127) / 255);
        }
    }
    // At least one pixel must be partly covered, or the rounding above would be tested only at 0
    // and 255.
    QVERIFY(partialCoverage);
    // Half a pixel is too small to render, so the premultiplied call fails.
    QVERIFY(!face->RenderGlyphPremultiplied(glyph, colour, true, 0.5f).valid);
    // RenderGlyphImage gives the same image as the straight bitmap.
    QCOMPARE(face->RenderGlyphImage(glyph, colour, 20.0f), straight.image);

    // A glyph without ink renders no image but still tells its offsets.
    const GlyphBitmap space = face->RenderGlyphBitmap(uint(face->GetGlyphIndex(' ')), colour, 20.0f);
    QVERIFY(!space.valid);
    QVERIFY(space.image.isNull());
}

void TestFreeTypeFace::cidLookup_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("faceIndex");
    QTest::addColumn<bool>("hasCidNames");
    QTest::addColumn<uint>("cid");
    QTest::addColumn<int>("glyph");
    const QString names = GeneratedPath(QStringLiteral("cid_names.ttf"));
    // Glyph order: .notdef, space, cid00123, C456, CID, C12a, CIDx1, C123.
    QTest::newRow("later glyph with the same CID wins") << names << 0 << true << 123u << 7;
    QTest::newRow("C and digits") << names << 0 << true << 456u << 3;
    // No glyph is named for CID 5, so the SFNT face uses 5 itself as the glyph index.
    QTest::newRow("sfnt falls back to the CID as glyph") << names << 0 << true << 5u << 5;
    // 12 has no qualifying name and no glyph at that index among the 8, so the answer is -1.
    QTest::newRow("C12a does not qualify") << names << 0 << true << 12u << -1;
    // 8 equals the glyph count, one past the last index.
    QTest::newRow("beyond the glyph count") << names << 0 << true << 8u << -1;
    // OpenType CFF faces are not flagged CID-keyed; as SFNT faces their glyph is the CID.
    QTest::newRow("CFF collection face") << NotoSansCjkPath() << kNotoSansCjkScFace << false << 1000u << 1000;
    QTest::newRow("ordinary glyph names") << DejaVuSansPath() << 0 << false << 36u << 36;
    const QString type1 = QStringLiteral("/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb");
    // A Type 1 file from the system fonts; without CID names its glyph index is the CID, as for
    // the SFNT faces.
    QTest::newRow("type 1 without CID names") << type1 << 0 << false << 3u << 3;
}

void TestFreeTypeFace::cidLookup()
{
    QFETCH(QString, path);
    QFETCH(int, faceIndex);
    QFETCH(bool, hasCidNames);
    QFETCH(uint, cid);
    QFETCH(int, glyph);
    FreeTypeFace face;
    QVERIFY(face.LoadFromFile(path, faceIndex));
    QCOMPARE(face.HasCidGlyphNames(), hasCidNames);
    QCOMPARE(face.GetGlyphIndexByCid(cid), glyph);
}

void TestFreeTypeFace::nameEntriesDecode_data()
{
    QTest::addColumn<int>("nameId");
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("windows unicode") << 1 << 3 << 1 << 0x0804 << QStringLiteral("宋体");
    // The Windows Unicode text ends at the first zero code unit, leaving A.
    QTest::newRow("windows unicode stops at a zero unit") << 3 << 3 << 1 << 0x0409 << QStringLiteral("A");
    QTest::newRow("windows PRC") << 4 << 3 << 3 << 0x0804 << QStringLiteral("黑体");
    QTest::newRow("windows PRC with padded latin") << 6 << 3 << 3 << 0x0804 << QStringLiteral("Sim黑");
    QTest::newRow("windows Big5") << 4 << 3 << 4 << 0x0404 << QStringLiteral("明體");
    // An encoding outside the cases above is read as UTF-8.
    QTest::newRow("windows other encoding as utf-8") << 8 << 3 << 10 << 0x0409 << QStringLiteral("Ucs4");
    QTest::newRow("mac simplified chinese") << 5 << 1 << 25 << 33 << QStringLiteral("楷体");
    QTest::newRow("mac roman up to NUL") << 6 << 1 << 0 << 0 << QStringLiteral("Mac");
    // A trailing odd byte in the UTF-16 data is dropped.
    QTest::newRow("unicode platform, odd byte ignored") << 7 << 0 << 3 << 0 << QStringLiteral("Uni");
}

void TestFreeTypeFace::nameEntriesDecode()
{
    QFETCH(int, nameId);
    QFETCH(int, platform);
    QFETCH(int, encoding);
    QFETCH(int, language);
    QFETCH(QString, text);
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("names.ttf"));
    QVERIFY(face->GetNameCount() > 0);
    int found = 0;
    for (const QSharedPointer<FontNameRecord> &record : face->GetNameRecords()) {
        if (record->nameId == nameId && record->platformId == platform && record->encodingId == encoding
            && record->languageId == language) {
            QCOMPARE(record->text, text);
            ++found;
        }
    }
    // Exactly one record must carry each ID combination, so a duplicate entry fails as well as a
    // missing one.
    QCOMPARE(found, 1);
}

void TestFreeTypeFace::familyAndStyleNames()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("names.ttf"));
    // Table order, each text once: Mac English, then Windows 0x0404, 0x0409 (a repeat), 0x0804.
    const QList<QString> families = {QStringLiteral("Fixture Names"), QStringLiteral("細明體"), QStringLiteral("宋体")};
    // Families come in table order with repeated text removed; style names likewise.
    QCOMPARE(face->GetFamilyNames(), families);
    QCOMPARE(face->GetStyleNames(), QList<QString>{QStringLiteral("Regular")});
    int nameId = 0;
    const int last = face->GetNameCount() - 1;
    // GetNameText returns the record's text and writes its name ID to the out argument.
    QCOMPARE(face->GetNameText(last, nameId), face->GetNameRecord(last)->text);
    QCOMPARE(nameId, int(face->GetNameRecord(last)->nameId));
    // An index past the last record yields a null pointer.
    QVERIFY(!face->GetNameRecord(last + 1));
}

void TestFreeTypeFace::nameRecordTests_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("simplifiedLanguage");
    QTest::addColumn<bool>("traditionalLanguage");
    QTest::addColumn<bool>("simplifiedEntry");
    QTest::addColumn<bool>("traditionalEntry");
    QTest::addColumn<bool>("latin");
    QTest::newRow("win unicode PRC") << 3 << 1 << 0x0804 << true << false << true << false << false;
    QTest::newRow("win PRC encoding") << 3 << 3 << 0x0804 << true << false << true << false << false;
    // The language alone is simplified Chinese, but encoding 10 does not make it a simplified
    // entry.
    QTest::newRow("win symbol PRC") << 3 << 10 << 0x0804 << true << false << false << false << false;
    QTest::newRow("mac simplified") << 1 << 25 << 0x0804 << true << false << true << false << false;
    QTest::newRow("unicode platform PRC") << 0 << 3 << 0x0804 << true << false << true << false << false;
    // Language 0x0004 counts as simplified Chinese language but not as a simplified entry, and is
    // also taken as Latin.
    QTest::newRow("language 0x0004") << 3 << 1 << 0x0004 << true << false << false << false << true;
    // Traditional Chinese entries also count as Latin in these rows, while simplified ones do not.
    QTest::newRow("taiwan") << 3 << 1 << 0x0404 << false << true << false << true << true;
    QTest::newRow("hong kong big5") << 3 << 4 << 0x0C04 << false << true << false << true << true;
    QTest::newRow("singapore counts as traditional") << 3 << 1 << 0x1004 << false << true << false << true << true;
    QTest::newRow("mac traditional") << 1 << 2 << 0x0404 << false << true << false << true << true;
    QTest::newRow("english") << 3 << 1 << 0x0409 << false << false << false << false << true;
    QTest::newRow("english in PRC encoding") << 3 << 3 << 0x0409 << false << false << false << false << true;
    // Japanese in the PRC encoding is neither Chinese nor Latin.
    QTest::newRow("japanese in PRC encoding") << 3 << 3 << 0x0411 << false << false << false << false << false;
    QTest::newRow("mac roman") << 1 << 0 << 0 << false << false << false << false << true;
}

void TestFreeTypeFace::nameRecordTests()
{
    QFETCH(int, platform);
    QFETCH(int, encoding);
    QFETCH(int, language);
    FontNameRecord record;
    record.platformId = quint16(platform);
    record.encodingId = quint16(encoding);
    record.languageId = quint16(language);
    // Records are built by hand with name ID 1, so only platform, encoding and language vary
    // between rows.
    record.nameId = 1;
    QTEST(record.IsSimplifiedChineseLanguage(), "simplifiedLanguage");
    QTEST(record.IsTraditionalChineseLanguage(), "traditionalLanguage");
    QTEST(record.IsSimplifiedChineseEntry(), "simplifiedEntry");
    QTEST(record.IsTraditionalChineseEntry(), "traditionalEntry");
    QTEST(record.IsLatinEntry(), "latin");
    QVERIFY(record.IsFamilyName());
    QVERIFY(!record.IsStyleName());
}

void TestFreeTypeFace::collectionFacesOpenByIndex()
{
    const QByteArray bytes = ReadFileBytes(NotoSansCjkPath());
    FreeTypeFace first;
    QVERIFY(first.LoadFromData(bytes));
    // The installed collection holds 10 faces; index 0 carries the Japanese family and
    // kNotoSansCjkScFace the simplified Chinese one.
    QCOMPARE(first.GetFaceCount(), 10);
    QVERIFY(first.GetFamilyNames().contains(QStringLiteral("Noto Sans CJK JP")));
    FreeTypeFace simplified;
    QVERIFY(simplified.LoadFromData(bytes, kNotoSansCjkScFace));
    QVERIFY(simplified.GetFamilyNames().contains(QStringLiteral("Noto Sans CJK SC")));
    FreeTypeFace beyond;
    // Index 10 equals the face count, so the load fails.
    QVERIFY(!beyond.LoadFromData(bytes, 10));
    // A face opens once: a second load on the same object is refused.
    QVERIFY(!simplified.LoadFromData(bytes, 0));
    // The refused second load leaves the face already open in place.
    QVERIFY(simplified.GetFamilyNames().contains(QStringLiteral("Noto Sans CJK SC")));
}

void TestFreeTypeFace::probeGlyph()
{
    const QSharedPointer<FreeTypeFace> face = OpenGenerated(QStringLiteral("outlines.ttf"));
    // ProbeGlyph returns 0 for a glyph that loads, 2 for an index at the glyph count and 1 when no
    // face is loaded.
    QCOMPARE(face->ProbeGlyph(uint(face->GetGlyphIndex('A')), 12.0f), 0);
    QCOMPARE(face->ProbeGlyph(uint(face->GetGlyphCount()), 12.0f), 2);
    FreeTypeFace empty;
    QCOMPARE(empty.ProbeGlyph(0, 12.0f), 1);
}

OFD_TEST_MAIN(TestFreeTypeFace)
#include "tst_freetypeface.moc"
