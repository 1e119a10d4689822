/*
 * Tests how document text objects are painted. Each test builds a small package of text objects
 * with the fixture's helpers, opens it as a scene of text items, and paints those items into an
 * image measured in millimetres. It then checks where ink falls, what colour it has, and what
 * per-character records and bounds the items report. The helpers below turn short expectation
 * strings into pixel probes, compare images pixel by pixel, and replay a tile recording so that
 * recorded painting can be set against direct painting. Several tests read an engine's image cache
 * size before and after painting, to tell glyph images apart from filled outlines.
 */
#include "TextPageFixture.h"

#include "core/DpiScope.h"
#include "itemedit/EditCharShowInfo.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "fonts/FontEngineRegistry.h"
#include "model/OfdTypeFont.h"
#include "print/OfdToImage.h"
#include "render/OfdGraphicsTextInfo.h"
#include "render/PreloadedGlyphTable.h"
#include "render/TileRecordingDevice.h"
#include "render/TileRenderCmdBuffer.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QSignalSpy>

using namespace TextPageFixture;

namespace {

// One point to sample near a character, given relative to its origin on the baseline, together
// with whether ink must be there.
struct Probe
{
    // Horizontal offset in millimetres; positive values lie to the right of the origin.
    double dx;
    // Vertical offset in millimetres; image y grows downward, so -3.5 is 3.5 mm above the baseline
    // and 1.2 is below it.
    double dy;
    // True when the pixel must count as ink under IsInk, false when it must not.
    bool ink;
};

// Where a glyph rectangle of the fixture fonts at Size 10 mm must and must not show ink,
// relative to the character's origin on the baseline (millimetres).
QVector<Probe> ShapeProbes(const QString &shape)
{
    // A full rectangle has ink at its centre and near two corners (1.8 and 8.2 across, 0.8 and 6.2
    // up), but none 8.6 mm above the baseline and none 1.2 mm below it.
    if (shape == QLatin1String("full"))
        return {{5, -3.5, true}, {1.8, -0.8, true}, {8.2, -6.2, true}, {5, -8.6, false}, {5, 1.2, false}};
    // Only the left half is inked: 2.5 mm in shows ink, 7.5 mm in shows none; "right" is the
    // mirror case.
    if (shape == QLatin1String("left"))
        return {{2.5, -3.5, true}, {7.5, -3.5, false}};
    if (shape == QLatin1String("right"))
        return {{7.5, -3.5, true}, {2.5, -3.5, false}};
    // Ink 5.5 mm above the baseline and none 1.5 mm above it; "bottom" is the reverse.
    if (shape == QLatin1String("top"))
        return {{5, -5.5, true}, {5, -1.5, false}};
    if (shape == QLatin1String("bottom"))
        return {{5, -1.5, true}, {5, -5.5, false}};
    // A glyph with a 1.6 mm outline around it.
    if (shape == QLatin1String("stroked"))
        return {{5, -3.5, true}, {0.5, -3.5, true}, {9.5, -3.5, true}, {5, 1.5, false}};
    // Tests the exact point, as the rotated-CTM row does once the rotation has moved a glyph's ink
    // to a known place.
    if (shape == QLatin1String("dot"))
        return {{0, 0, true}};
    if (shape == QLatin1String("blank"))
        return {{0, 0, false}};
    // An unknown shape yields no probes, which CheckShapes rejects, so a mistyped expectation
    // fails instead of passing silently.
    return {};
}

// Expectations "X Y shape", separated by ';'. The shapes "ink" and "none" ask for ink (or
// none at all) in the character's em box of 10 mm; "dot" and "blank" for ink (or none) at
// the point itself.
void CheckShapes(const QImage &image, const QString &expected)
{
    // SkipEmptyParts lets an expectation end with ';', as the multi-line one in the preload test
    // does, without producing an empty entry.
    for (const QString &part : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified() trims and collapses whitespace, so "; 20 20 left" still splits into exactly
        // three words.
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        QCOMPARE(words.size(), 3);
        const double x = words.at(0).toDouble();
        const double y = words.at(1).toDouble();
        const QString shape = words.at(2);
        // The box spans from 10 mm above the baseline to 2 mm below it; "5 20" gives x 5 to 15 and
        // y 10 to 22.
        const QRectF emBox(x, y - 10, 10, 12);
        if (shape == QLatin1String("ink")) {
            // More than 20 ink pixels count as a drawn character, so a few stray antialiased
            // pixels do not.
            QVERIFY2(InkIn(image, emBox) > 20, qPrintable(part));
            continue;
        }
        if (shape == QLatin1String("none")) {
            QVERIFY2(InkIn(image, emBox) == 0, qPrintable(part));
            continue;
        }
        // A Size of -10 mm: the glyph turned by 180 degrees about its baseline point lies
        // left of the origin.
        if (shape == QLatin1String("flipped")) {
            // For "20 20 flipped" the box at x 10 to 20 must hold ink and the usual box at x 20 to
            // 30 must hold none.
            QVERIFY2(InkIn(image, emBox.translated(-10, 0)) > 20, qPrintable(part));
            QVERIFY2(InkIn(image, emBox) == 0, qPrintable(part));
            continue;
        }
        // All other shapes are checked point by point through ShapeProbes.
        const QVector<Probe> probes = ShapeProbes(shape);
        QVERIFY2(!probes.isEmpty(), qPrintable(part));
        for (const Probe &probe : probes) {
            // PxPoint turns the millimetre point into a pixel; Describe puts the pixel's details
            // into the failure message.
            const QColor color = image.pixelColor(PxPoint(x + probe.dx, y + probe.dy));
            QVERIFY2(IsInk(color) == probe.ink,
                     qPrintable(part + QLatin1String(": ") + Describe(image, x + probe.dx, y + probe.dy)));
        }
    }
}

// The attributes and text are inserted verbatim with no escaping; the two-argument arg()
// substitutes both at once, so a '%2' inside the attributes is not replaced again.
QString Code(const QString &attributes, const QString &text)
{
    return QStringLiteral("<ofd:TextCode %1>%2</ofd:TextCode>").arg(attributes, text);
}

// GlyphCount is derived from the space-separated list, so "3 5 7" gives 3; entries must be
// separated by single spaces, or the empty pieces are counted as well.
QString Glyphs(int position, int count, const QString &glyphs)
{
    return QStringLiteral("<ofd:CGTransform CodePosition=\"%1\" CodeCount=\"%2\" GlyphCount=\"%3\">"
                          "<ofd:Glyphs>%4</ofd:Glyphs></ofd:CGTransform>")
        .arg(position)
        .arg(count)
        .arg(glyphs.split(QLatin1Char(' ')).size())
        .arg(glyphs);
}

// A FillColor element whose value is given as channel numbers, for example "255 0 0" for red.
QString Fill(const QString &value)
{
    return QStringLiteral("<ofd:FillColor Value=\"%1\"/>").arg(value);
}

// The pixel of the rectangle (millimetres) farthest from white in green, where red text shows.
QColor StrongestIn(const QImage &image, const QRectF &rectMm)
{
    // Starts at white, so a rectangle with no coloured pixel reports white.
    QColor strongest(Qt::white);
    // Each millimetre coordinate goes through Px; toRect then rounds to whole pixels.
    const QRect rect = QRectF(Px(rectMm.x()), Px(rectMm.y()), Px(rectMm.width()), Px(rectMm.height())).toRect();
    // right() and bottom() are inclusive, hence the <= in both loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // Red on white keeps red high while green drops, so the lowest green marks the
            // strongest red; at Alpha 128 that pixel is about (255, 127, 127).
            if (color.green() < strongest.green())
                strongest = color;
        }
    }
    return strongest;
}

// Counts the pixels where any one channel differs by more than the tolerance, walking over a's
// size; a tolerance of 0 demands identical images.
int DifferingPixels(const QImage &a, const QImage &b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > tolerance || qAbs(p.green() - q.green()) > tolerance
                || qAbs(p.blue() - q.blue()) > tolerance)
                ++count;
        }
    }
    return count;
}

// Pixels of b farther than tolerance from a in a channel, and the largest such distance.
QPair<int, int> PixelDistance(const QImage &a, const QImage &b, int tolerance)
{
    int count = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The distance is the largest channel difference: (10, 60, 30) apart gives 60.
            const int distance = qMax(qMax(qAbs(p.red() - q.red()), qAbs(p.green() - q.green())),
                                      qAbs(p.blue() - q.blue()));
            largest = qMax(largest, distance);
            // largest follows every pixel, while count takes only those beyond the tolerance.
            count += distance > tolerance ? 1 : 0;
        }
    }
    return {count, largest};
}

// The item painted under the view into a tile recording and replayed onto white; images
// counts the glyph images the recording holds.
QImage RecordAndReplay(QGraphicsItem *item, const QSize &size, int *images, const QTransform &view = QTransform())
{
    // The recording device is sized in pixels, like the image the recording is replayed onto.
    TileRecordingDevice device(size.width(), size.height());
    {
        // The inner block destroys the painter, which ends painting, before TakeBuffer collects
        // what was recorded.
        QPainter painter(&device);
        painter.setTransform(view);
        // Painted with no style option or widget, as the tests' direct paints are.
        item->paint(&painter, nullptr, nullptr);
    }
    // Reads how many glyph images the buffer holds before it is replayed.
    const TileRenderCmdBuffer buffer = device.TakeBuffer();
    *images = buffer.images.size();
    QImage replayed = WhiteImage(size);
    {
        QPainter painter(&replayed);
        // The replay goes onto a fresh white image of the same size, so it can be compared with a
        // direct paint.
        buffer.Replay(&painter);
    }
    return replayed;
}

// Converts the image's pixel size to millimetres, so InkIn covers the whole image.
int InkPixels(const QImage &image)
{
    return InkIn(image, QRectF(0, 0, image.width() / PixelsPerMm(), image.height() / PixelsPerMm()));
}

// The engine of the installed face that draws the item's text, once the item has painted.
AppFontEngine *InstalledEngine(OfdGraphicsText *item)
{
    // Locates the installed family's face by file path and face index; an empty location gives
    // nullptr, which the callers check with QVERIFY.
    const SystemFontLocation location = item->FindFontFace(item->InstalledFontFamily());
    // The same file and face index select the engine from the registry that caches its glyph
    // images.
    return location.IsEmpty() ? nullptr
                              : FontEngineRegistry::Instance().GetEngineByFile(location.filePath, location.faceIndex);
}

// The characters filled from the installed face's outlines at the exact em size, one at
// each pen position (millimetres): what the item's glyph images must reproduce.
QImage OutlineReference(OfdGraphicsText *item, const QString &text, const QPointF &firstMm, double advanceMm,
                        double sizeMm, const QSize &pixels, const QTransform &view = QTransform())
{
    // Starts white and takes the same view transform as the painted images, so the two line up
    // pixel for pixel.
    QImage image = WhiteImage(pixels);
    QPainter painter(&image);
    painter.setTransform(view);
    // UCS-4 makes a character outside the BMP a single code, and fromUcs4 with a length of 1
    // rebuilds it as one character.
    const QVector<uint> codes = text.toUcs4();
    for (int i = 0; i < codes.size(); ++i) {
        // save and restore keep each character's translation from adding to the next one.
        painter.save();
        // With firstMm (3.3, 12.7), an advance of 4.41 mm and i = 2, the pen stands at 12.12 mm
        // across.
        painter.translate(Px(firstMm.x() + i * advanceMm), Px(firstMm.y()));
        // Drawn in black at an em of Px(sizeMm) pixels, straight from the face's outlines.
        item->DrawTextWithFontFile(&painter, item->InstalledFontFamily(), QString::fromUcs4(&codes.at(i), 1),
                                   Qt::black, nullptr, Px(sizeMm));
        painter.restore();
    }
    return image;
}

// Characters start at U+4E00 and step by 397 modulo 0x5000, for example U+4E00, U+4F8D, U+511A;
// 397 shares no factor with 0x5000, so up to 20480 characters are all different.
QString DenseCjkLine(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QChar(0x4E00 + (i * 397) % 0x5000));
    return text;
}

// A page of 97.7 x 40 mm: its image, rounded up to whole pixels, scales the page's width
// and height a third of a percent apart, at 96 dpi as at 150 dpi.
const QString UnevenPageBox = QStringLiteral("0 0 97.7 40");

// Three characters 15 mm apart in the fixture's embedded font (font 2, three full
// rectangles) or in the installed Song face (font 5).
QString SpacedCharacters(const QString &fontId, double size)
{
    // Font "2" gets "AAA" and any other id gets the CJK text.
    const QString text = fontId == QLatin1String("2") ? QStringLiteral("AAA") : QStringLiteral("中国田");
    // X 5 with DeltaX "15 15" puts the three characters at 5, 20 and 35 mm on a baseline at 20 mm.
    return TextObject(1, QStringLiteral("Font=\"%1\" Size=\"%2\"").arg(fontId).arg(size),
                      Code(QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"15 15\""), text));
}

// The page's text item in a scene made as an off-screen page makes it.
OfdGraphicsText *PageTextItem(const QSharedPointer<OfdPageScene> &scene)
{
    // Returns the first text item the scene lists, which suits pages holding one text object, and
    // nullptr when there is none.
    for (QGraphicsItem *item : scene->items()) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            return text;
    }
    return nullptr;
}

// The engine whose glyph images draw the item's text: the embedded font's, else the
// installed face's.
AppFontEngine *GlyphImageEngine(OfdGraphicsText *item)
{
    // A font resource with non-empty bytes takes the font manager's engine for that file and those
    // bytes; otherwise the installed face's engine is used.
    const QSharedPointer<OfdTypeFont> font = item->GetFontResource();
    if (font && !font->FontBytes.isEmpty())
        return item->GetFontManage()->GetEngine(font->FontFile, font->FontBytes);
    return InstalledEngine(item);
}

int InkPixelsIn(const QImage &image, const QRect &rect)
{
    int count = 0;
    // Clipping to the image makes a box that is partly off the page count only its visible pixels,
    // and a box wholly outside count 0.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += IsInk(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// Objects of every font kind on one page.
QString MixedPage()
{
    // Objects 11 to 15 cover the embedded character map (font 2), CGTransform glyphs in font 2,
    // the CID font 4, the installed family 5, and font 3, which lacks a cmap, falling back to Qt
    // text.
    return TextObject(11, QStringLiteral("Font=\"2\""), Code(QStringLiteral("X=\"5\" Y=\"15\" DeltaX=\"15 15\""),
                                                            QStringLiteral("AB中")))
        + TextObject(12, QStringLiteral("Font=\"2\""),
                     Glyphs(0, 2, QStringLiteral("6 5"))
                         + Code(QStringLiteral("X=\"55\" Y=\"15\" DeltaX=\"15\""), QStringLiteral("xy")))
        + TextObject(13, QStringLiteral("Font=\"4\""),
                     Glyphs(0, 3, QStringLiteral("3 5 7"))
                         + Code(QStringLiteral("X=\"5\" Y=\"30\" DeltaX=\"15 15\""), QStringLiteral("xyz")))
        + TextObject(14, QStringLiteral("Font=\"5\""),
                     Code(QStringLiteral("X=\"55\" Y=\"30\" DeltaX=\"15\""), QStringLiteral("中国")))
        + TextObject(15, QStringLiteral("Font=\"3\""),
                     Code(QStringLiteral("X=\"5\" Y=\"45\" DeltaX=\"15\""), QStringLiteral("AB")));
}

} // namespace

// Each slot opens its own package, so tests share only process-wide state such as engine caches
// and the preloaded glyph table.
class TestTextPaint : public QObject
{
    Q_OBJECT

private slots:
    // Every test needs the fixture fonts, so a missing font folder stops the run before any test
    // starts.
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    // Each row pairs the objects of one page with a CheckShapes expectation string.
    void glyphsStandWhereTheDocumentPutsThem_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("expected");
        // Three characters at 5, 20 and 35 mm on a baseline at 20 mm.
        const QString at20 = QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"15 15\"");
        // In font 2, A, B and 中 map to the full, left and right rectangles; nothing is drawn at 50
        // because there is no fourth character.
        QTest::newRow("embedded font, character map")
            << TextObject(1, QStringLiteral("Font=\"2\""), Code(at20, QStringLiteral("AB中")))
            << "5 20 full; 20 20 left; 35 20 right; 50 20 none";
        // "g 3 10" repeats 10 three times, so the four A's stand at 5, 15, 25 and 35, with nothing
        // at 45.
        QTest::newRow("DeltaX repeat")
            << TextObject(1, QStringLiteral("Font=\"2\""),
                          Code(QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"g 3 10\""), QStringLiteral("AAAA")))
            << "5 20 full; 15 20 full; 25 20 full; 35 20 full; 45 20 none";
        // Glyph ids 6 and 5 replace the codes x and y, giving the bottom and top shapes.
        QTest::newRow("CGTransform glyphs")
            << TextObject(1, QStringLiteral("Font=\"2\""), Glyphs(0, 2, QStringLiteral("6 5")) + Code(at20, "xy"))
            << "5 20 bottom; 20 20 top; 35 20 none";
        // CodePosition 1 and CodeCount 1 cover only x; A and B keep their character-map glyphs.
        QTest::newRow("CGTransform over part of the text")
            << TextObject(1, QStringLiteral("Font=\"2\""), Glyphs(1, 1, QStringLiteral("5")) + Code(at20, "AxB"))
            << "5 20 full; 20 20 top; 35 20 left";
        // Glyph 120 is beyond the font, so A's glyph comes from the character map.
        QTest::newRow("CGTransform glyph out of range, character map wins")
            << TextObject(1, QStringLiteral("Font=\"2\""), Glyphs(0, 1, QStringLiteral("120")) + Code(at20, "A"))
            << "5 20 full";
        QTest::newRow("CID font")
            << TextObject(1, QStringLiteral("Font=\"4\""), Glyphs(0, 3, QStringLiteral("3 5 7")) + Code(at20, "xyz"))
            << "5 20 left; 20 20 full; 35 20 top";
        // Font 3 has no cmap, but the CGTransform glyphs 3 and 4 still give the left and right
        // shapes.
        QTest::newRow("font without cmap, CGTransform")
            << TextObject(1, QStringLiteral("Font=\"3\""), Glyphs(0, 2, QStringLiteral("3 4")) + Code(at20, "xy"))
            << "5 20 left; 20 20 right";
        // With neither a cmap nor a CGTransform, only the presence of ink can be checked.
        QTest::newRow("font without cmap, no CGTransform: Qt text")
            << TextObject(1, QStringLiteral("Font=\"3\""), Code(at20, QStringLiteral("AB")))
            << "5 20 ink; 20 20 ink; 35 20 none";
        QTest::newRow("installed family")
            << TextObject(1, QStringLiteral("Font=\"5\""), Code(at20, QStringLiteral("中国")))
            << "5 20 ink; 20 20 ink; 35 20 none";
        // 𠮷 is two UTF-16 units but one character, so A takes the second position at 20 mm.
        QTest::newRow("character outside the BMP, embedded")
            << TextObject(1, QStringLiteral("Font=\"2\""), Code(at20, QStringLiteral("𠮷A")))
            << "5 20 top; 20 20 full; 35 20 none";
        QTest::newRow("character outside the BMP, installed")
            << TextObject(1, QStringLiteral("Font=\"5\""), Code(at20, QStringLiteral("𠮷中")))
            << "5 20 ink; 20 20 ink; 35 20 none";
        // DeltaY moves each character 12 mm down: baselines at 12, 24 and 36, and nothing to the
        // right.
        QTest::newRow("vertical reading, DeltaY")
            << TextObject(1, QStringLiteral("Font=\"2\""),
                          Code(QStringLiteral("X=\"5\" Y=\"12\" DeltaY=\"12 12\""), QStringLiteral("AB中")))
            << "5 12 full; 5 24 left; 5 36 right; 20 12 none";
        // (x, y) of the object becomes (40 - y, x) on the page.
        QTest::newRow("rotated CTM")
            << TextObject(1, QStringLiteral("Font=\"2\" CTM=\"0 1 -1 0 40 0\""),
                          Code(QStringLiteral("X=\"5\" Y=\"20\""), QStringLiteral("B")))
            << "23.5 7.5 dot; 23.5 12.5 blank; 7.5 16.5 blank";
        // The glyph is squeezed into the left half of its box, while DeltaX still puts the second
        // A at 20.
        QTest::newRow("HScale 0.5")
            << TextObject(1, QStringLiteral("Font=\"2\" HScale=\"0.5\""), Code(at20, QStringLiteral("AA")))
            << "5 20 left; 20 20 left";
        // The stroke comes from DrawParam 30 of the package; the "stroked" shape expects ink past
        // the glyph's own edges.
        QTest::newRow("stroke through DrawParam, embedded")
            << TextObject(1, QStringLiteral("Font=\"2\" DrawParam=\"30\""), Code(at20, QStringLiteral("AB")))
            << "5 20 stroked";
        QTest::newRow("stroke through DrawParam, installed family")
            << TextObject(1, QStringLiteral("Font=\"5\" DrawParam=\"30\""), Code(at20, QStringLiteral("中")))
            << "5 20 ink";
        // With Fill off and no stroke requested, neither font kind leaves any ink.
        QTest::newRow("unfilled text, embedded")
            << TextObject(1, QStringLiteral("Font=\"2\" Fill=\"false\""), Code(at20, QStringLiteral("AB")))
            << "5 20 none; 20 20 none";
        QTest::newRow("unfilled text, installed family")
            << TextObject(1, QStringLiteral("Font=\"5\" Fill=\"false\""), Code(at20, QStringLiteral("中A")))
            << "5 20 none; 20 20 none";
        // X is 20, so the flipped glyph's ink lies between 10 and 20 mm.
        QTest::newRow("negative Size")
            << TextObject(1, QStringLiteral("Font=\"2\" Size=\"-10\""),
                          Code(QStringLiteral("X=\"20\" Y=\"20\""), QStringLiteral("A")))
            << "20 20 flipped";
    }

    void glyphsStandWhereTheDocumentPutsThem()
    {
        QFETCH(QString, objects);
        QFETCH(QString, expected);
        // OpenScene makes one item for each text object; the single-object rows expect exactly
        // one.
        const TextScene page = OpenScene(objects);
        QVERIFY(page.document);
        QCOMPARE(page.items.size(), 1);
        // The first paint rebuilds the records; the second draws as later paints do (batched).
        const QImage first = Paint(page.items);
        // Keep saves the image under the row's name and must report success.
        QVERIFY(ImageDump::Keep(first, QStringLiteral("textpaint_") + QString::fromLatin1(QTest::currentDataTag())));
        CheckShapes(first, expected);
        const QImage second = Paint(page.items);
        CheckShapes(second, expected);
        // A per-channel tolerance of 40 allows for antialiasing differences between the two paints
        // but catches any glyph that moved.
        QCOMPARE(DifferingPixels(first, second, 40), 0);
    }

    void fillColourAndAlpha_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("fontId");
        QTest::addColumn<QColor>("expected");
        // Rows with Alpha 0 and Alpha 5 expect full red; Alpha 128 expects red blended halfway
        // toward white.
        QTest::newRow("embedded, red") << QString() << "2" << QColor(255, 0, 0);
        QTest::newRow("Alpha 5 is opaque") << "Alpha=\"5\"" << "2" << QColor(255, 0, 0);
        QTest::newRow("Alpha 0 is opaque") << "Alpha=\"0\"" << "2" << QColor(255, 0, 0);
        QTest::newRow("Alpha 128") << "Alpha=\"128\"" << "2" << QColor(255, 127, 127);
        QTest::newRow("installed family, red") << QString() << "5" << QColor(255, 0, 0);
    }

    void fillColourAndAlpha()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, fontId);
        QFETCH(QColor, expected);
        // Font 2 paints A as a full rectangle; the installed family paints 一.
        const QString text = fontId == QLatin1String("2") ? QStringLiteral("A") : QStringLiteral("一");
        const TextScene page = OpenScene(TextObject(1, QStringLiteral("Font=\"%1\" %2").arg(fontId, attributes),
                                                    Fill(QStringLiteral("255 0 0"))
                                                        + Code(QStringLiteral("X=\"5\" Y=\"20\""), text)));
        // Looks at x 5 to 15 and y 10 to 20 mm, the part of the em box above the baseline.
        const QColor found = StrongestIn(Paint(page.items), QRectF(5, 10, 10, 10));
        // Each channel may be off by 3, to allow for rounding when blending.
        QVERIFY2(qAbs(found.red() - expected.red()) <= 3 && qAbs(found.green() - expected.green()) <= 3
                     && qAbs(found.blue() - expected.blue()) <= 3,
                 qPrintable(QStringLiteral("found %1").arg(found.name())));
    }

    void strokeOnlyDrawsTheOutline()
    {
        // Fill off and stroke on, with a 0.6 mm line in blue.
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"2\" Fill=\"false\" Stroke=\"true\" LineWidth=\"0.6\""),
            QStringLiteral("<ofd:StrokeColor Value=\"0 0 255\"/>") + Code(QStringLiteral("X=\"5\" Y=\"20\""), "A")));
        const QImage image = Paint(page.items);
        // The glyph's left edge lies at x 6 mm; its inside stays empty.
        const QColor edge = image.pixelColor(PxPoint(6, 16.5));
        // A blue stroke: much blue and little red.
        QVERIFY2(edge.blue() > 150 && edge.red() < 120, Describe(image, 6, 16.5));
        // The glyph's centre stays pure white, so nothing fills the inside.
        QVERIFY2(image.pixelColor(PxPoint(10, 16.5)) == QColor(Qt::white), Describe(image, 10, 16.5));
    }

    void preloadedAndComputedGlyphsPaintTheSame()
    {
        // Both scenes open the same bytes as separate documents, so the only difference between
        // them is the preloading step.
        const QByteArray package = Package(MixedPage());
        TextScene computed;
        computed.document = OpenDocument(package);
        computed.objects = PageObjects(computed.document);
        computed.scene = std::make_unique<FakePageScene>();
        computed.scene->document = computed.document;
        AddTextItems(computed);

        TextScene preloaded;
        preloaded.document = OpenDocument(package);
        preloaded.objects = PageObjects(preloaded.document);
        preloaded.scene = std::make_unique<FakePageScene>();
        preloaded.scene->document = preloaded.document;
        // Preloading stores a glyph list for each object in the process-wide table.
        for (const QSharedPointer<OfdPageItem> &object : qAsConst(preloaded.objects))
            PreloadTextGlyphData(object.dynamicCast<OfdPageItemText>(), preloaded.document->GetAppFontmanage());
        for (const QSharedPointer<OfdPageItem> &object : qAsConst(preloaded.objects))
            QVERIFY(PreloadedGlyphTable::Instance().Contains(object));
        AddTextItems(preloaded);
        // Set-up took the preloaded lists.
        for (const QSharedPointer<OfdPageItem> &object : qAsConst(preloaded.objects))
            QVERIFY(!PreloadedGlyphTable::Instance().Contains(object));

        // One item for each of the five objects in MixedPage.
        QCOMPARE(preloaded.items.size(), 5);
        // Both the first paint and a later one must match between the two scenes.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage a = Paint(computed.items);
            const QImage b = Paint(preloaded.items);
            // Tolerance 0: the two scenes must give identical pixels.
            QCOMPARE(DifferingPixels(a, b, 0), 0);
            CheckShapes(b, QStringLiteral("5 15 full; 20 15 left; 35 15 right; 55 15 bottom; 70 15 top;"
                                          "5 30 left; 20 30 full; 35 30 top; 55 30 ink; 70 30 ink;"
                                          "5 45 ink; 20 45 ink"));
        }
    }

    void tileRecordingUsesGlyphImagesAtTheRecordedScale()
    {
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"2\""), Code(QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"15 15\""), "AB中")));
        const QImage direct = Paint(page.items);
        int images = 0;
        // Recorded into a 400 × 200 pixel tile under the identity view.
        const QImage replayed = RecordAndReplay(page.First(), QSize(400, 200), &images);
        // One glyph image for each of the three characters.
        QCOMPARE(images, 3);
        CheckShapes(replayed, QStringLiteral("5 20 full; 20 20 left; 35 20 right"));
        // Glyph images differ from filled outlines only along the edges.
        QVERIFY(DifferingPixels(direct, replayed, 100) < 40);
    }

    // Installed-font text is drawn from the installed face's glyph images, each rendered at
    // the quarter-pixel phase where its origin falls; it matches the face's outlines filled
    // at the same places up to antialiasing along the edges. The Hei face: FreeType darkens
    // the edges where the Ming face's strokes overlap, which filled outlines do not.
    void installedTextDrawsFromGlyphImages_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("size");
        QTest::newRow("small text") << 1.0 << 4.2;
        QTest::newRow("small text zoomed") << 2.5 << 4.2;
        QTest::newRow("heading") << 1.0 << 9.5;
    }

    void installedTextDrawsFromGlyphImages()
    {
        QFETCH(double, zoom);
        QFETCH(double, size);
        // With a size of 4.2 mm the advance is 4.41 mm, which keeps neighbouring glyphs from
        // touching.
        const double advance = size * 1.05;
        const QString text = DenseCjkLine(20);
        // "g 19 advance" gives 19 equal gaps for the 20 characters.
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"8\" Size=\"%1\"").arg(size),
            Code(QStringLiteral("X=\"3.3\" Y=\"12.7\" DeltaX=\"g 19 %1\"").arg(advance), text)));
        QCOMPARE(page.items.size(), 1);
        AppFontEngine *engine = InstalledEngine(page.First());
        QVERIFY(engine);
        // The image covers 130 × 20 mm, scaled by the zoom; at 2.5 that is Px(130) × 2.5 by Px(20)
        // × 2.5 pixels.
        const QSize pixels = (QSizeF(Px(130), Px(20)) * zoom).toSize();
        const QTransform view = QTransform::fromScale(zoom, zoom);
        const int cached = engine->GetImageCacheBytes();
        const QImage images = Paint(page.items, pixels, view);
        // A larger cache shows that the paint made glyph images instead of filling outlines.
        QVERIFY(engine->GetImageCacheBytes() > cached);
        const QImage outlines =
            OutlineReference(page.First(), text, QPointF(3.3, 12.7), advance, size, pixels, view);
        const int ink = InkPixels(outlines);
        QVERIFY(ink > 200);
        // Ink must agree within 5%: 1000 ink pixels in the reference allow 950 to 1050.
        QVERIFY2(qAbs(InkPixels(images) - ink) <= ink / 20,
                 qPrintable(QStringLiteral("%1 ink pixels, %2 in outlines").arg(InkPixels(images)).arg(ink)));
        // Pixels more than 48 apart in a channel may number at most a fortieth of the reference
        // ink, and none may be more than 96 apart.
        const QPair<int, int> distance = PixelDistance(outlines, images, 48);
        QVERIFY2(distance.first <= ink / 40 && distance.second <= 96,
                 qPrintable(QStringLiteral("%1 pixels apart, at most by %2").arg(distance.first).arg(distance.second)));
        // Later paints take the cached images and draw the same pixels.
        QCOMPARE(DifferingPixels(images, Paint(page.items, pixels, view), 0), 0);
    }

    void installedTextUnderRotationKeepsOutlines()
    {
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"5\""), Code(QStringLiteral("X=\"40\" Y=\"20\" DeltaX=\"15\""), "中国")));
        AppFontEngine *engine = InstalledEngine(page.First());
        QVERIFY(engine);
        const int cached = engine->GetImageCacheBytes();
        QTransform turned;
        // The turn is 30 degrees about a point 200 pixels to the right, which keeps the text
        // inside the image.
        turned.translate(200, 0).rotate(30);
        const QImage image = Paint(page.items, QSize(400, 300), turned);
        // Under rotation no glyph images are made; an unchanged cache shows the text was filled
        // from outlines.
        QCOMPARE(engine->GetImageCacheBytes(), cached);
        QVERIFY(InkPixels(image) > 100);
    }

    // Glyph images are set unscaled, so a recorder that scales unevenly (condensed text)
    // records the outlines instead; either way the replay matches them.
    void tileRecordingTakesInstalledGlyphImages_data()
    {
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<int>("images");
        // Two installed glyph images when unscaled, none when the view halves only the width.
        QTest::newRow("unscaled") << QTransform() << 2;
        QTest::newRow("condensed") << QTransform::fromScale(0.5, 1) << 0;
    }

    void tileRecordingTakesInstalledGlyphImages()
    {
        QFETCH(QTransform, view);
        QFETCH(int, images);
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"5\""), Code(QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"15\""), "中国")));
        int recorded = 0;
        const QImage replayed = RecordAndReplay(page.First(), QSize(400, 200), &recorded, view);
        QCOMPARE(recorded, images);
        // The reference uses the same view, an advance of 15 mm and an em of 10 mm.
        const QImage outlines =
            OutlineReference(page.First(), QStringLiteral("中国"), QPointF(5, 20), 15, 10, QSize(400, 200), view);
        const int ink = InkPixels(outlines);
        QVERIFY(ink > 100);
        const QPair<int, int> distance = PixelDistance(outlines, replayed, 48);
        // At most a fortieth of the reference ink may differ by more than 48 in a channel.
        QVERIFY2(distance.first <= ink / 40,
                 qPrintable(QStringLiteral("%1 pixels apart of %2 ink").arg(distance.first).arg(ink)));
    }

    void offScreenPagesAtEveryResolution_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("fontId");
        QTest::newRow("embedded, 96 dpi") << 96.0 << "2";
        QTest::newRow("embedded, 150 dpi") << 150.0 << "2";
        QTest::newRow("installed, 96 dpi") << 96.0 << "5";
        QTest::newRow("installed, 150 dpi") << 150.0 << "5";
    }

    // Off-screen page images show each character inside the box its record gives and
    // nothing in the gap to the next, at the screen resolution as at a print resolution.
    void offScreenPagesAtEveryResolution()
    {
        QFETCH(double, dpi);
        QFETCH(QString, fontId);
        // The resolution holds for the rest of the test.
        const DpiScope scope(dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(Package(SpacedCharacters(fontId, 10), UnevenPageBox), 0));
        const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(0);
        OfdGraphicsText *item = PageTextItem(scene);
        QVERIFY(item);
        const QVector<QSharedPointer<OfdGraphicsTextInfo>> records = item->GetCharInfos();
        QCOMPARE(records.size(), 3);
        const QImage image = toImage.GetPageImage(0, 1.0f).toImage();
        QVERIFY(ImageDump::Keep(image, QStringLiteral("textpaint_offscreen_%1").arg(QTest::currentDataTag())));
        // Image pixels per scene unit, taken separately for each axis.
        const QTransform toImagePixels = QTransform::fromScale(image.width() / scene->GetPageWidth(),
                                                               image.height() / scene->GetPageHeight());
        // The test requires the page image to scale unevenly, so that case is really exercised.
        QVERIFY2(qAbs(toImagePixels.m11() - toImagePixels.m22()) > 0.001, "the page image scales evenly");
        for (int i = 0; i < records.size(); ++i) {
            // Each record's box is mapped into image pixels and widened to whole pixels.
            const QRect box = toImagePixels.mapRect(records.at(i)->sceneRect).toAlignedRect();
            // At least a tenth of each box must be ink.
            QVERIFY2(InkPixelsIn(image, box) > box.width() * box.height() / 10, qPrintable(QString::number(i)));
            if (i + 1 == records.size())
                continue;
            const QRect next = toImagePixels.mapRect(records.at(i + 1)->sceneRect).toAlignedRect();
            // The gap runs from 2 px past one box's right edge to 2 px before the next box's left
            // edge, over both boxes' heights; edges at 80 and 120 give x 82 to 118.
            const QRect gap(QPoint(box.right() + 2, qMin(box.top(), next.top())),
                            QPoint(next.left() - 2, qMax(box.bottom(), next.bottom())));
            // A gap this wide makes the empty-gap check meaningful.
            QVERIFY(gap.width() > 10);
            QCOMPARE(InkPixelsIn(image, gap), 0);
        }
        const int textTop = toImagePixels.mapRect(records.at(0)->sceneRect).toAlignedRect().top();
        // Nothing may be drawn above the first box, less a 2 pixel margin.
        QCOMPARE(InkPixelsIn(image, QRect(0, 0, image.width(), textTop - 2)), 0);
    }

    // Off-screen text takes its glyph images from the glyph cache at the screen resolution
    // as at others, even though the page image scales a little unevenly: the engine caches
    // new images. A fill of outlines would leave its cache as it was.
    void offScreenTextTakesGlyphImages_data() { offScreenPagesAtEveryResolution_data(); }

    void offScreenTextTakesGlyphImages()
    {
        QFETCH(double, dpi);
        QFETCH(QString, fontId);
        const DpiScope scope(dpi);
        OfdToImage toImage;
        // A size no other test draws, so that every image is new.
        QVERIFY(toImage.ParseOfdData(Package(SpacedCharacters(fontId, 7.7), UnevenPageBox), 0));
        const QSharedPointer<OfdPageScene> scene = toImage.GetPageScene(0);
        OfdGraphicsText *item = PageTextItem(scene);
        QVERIFY(item);
        // The engine whose cache should grow: the embedded font's engine for font 2, the installed
        // face's engine for font 5.
        AppFontEngine *engine = GlyphImageEngine(item);
        QVERIFY(engine);
        const int cached = engine->GetImageCacheBytes();
        QVERIFY(!toImage.GetPageImage(0, 1.0f).isNull());
        QVERIFY2(engine->GetImageCacheBytes() > cached, "the text was filled from outlines");
    }

    void badInputDrawsWhatItCanAndNeverCrashes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("deltaX");
        QTest::addColumn<int>("records");
        // Unusable fonts still give one record for each character.
        QTest::newRow("missing font resource") << "Font=\"99\"" << "AB" << "15" << 2;
        QTest::newRow("garbage font bytes") << "Font=\"6\"" << "AB" << "15" << 2;
        QTest::newRow("font file missing from the package") << "Font=\"7\"" << "AB" << "15" << 2;
        // Size 0 gives no records at all.
        QTest::newRow("Size 0") << "Font=\"2\" Size=\"0\"" << "AB" << "15" << 0;
        QTest::newRow("negative Size") << "Font=\"2\" Size=\"-4\"" << "AB" << "15" << 2;
        // A DeltaX shorter than the text still gives a record for each of the five characters.
        QTest::newRow("TextCode longer than its DeltaX") << "Font=\"2\"" << "AAAAA" << "15" << 5;
        // An empty DeltaX on a single A; this row's CGTransform is added below.
        QTest::newRow("CGTransform beyond the text") << "Font=\"2\"" << "A" << "" << 1;
    }

    void badInputDrawsWhatItCanAndNeverCrashes()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, text);
        QFETCH(QString, deltaX);
        QFETCH(int, records);
        // Only the last row's data tag adds glyphs at CodePosition 3 for four codes, past the end
        // of the one-character text.
        const QString glyphs = QTest::currentDataTag() == QByteArray("CGTransform beyond the text")
            ? Glyphs(3, 4, QStringLiteral("2 2 2 2"))
            : QString();
        const TextScene page = OpenScene(TextObject(
            1, attributes,
            glyphs + Code(QStringLiteral("X=\"5\" Y=\"20\" DeltaX=\"%1\"").arg(deltaX), text)));
        QCOMPARE(page.items.size(), 1);
        const QImage image = Paint(page.items);
        // What is painted is not checked; painting must only finish without crashing.
        Q_UNUSED(image);
        QCOMPARE(page.First()->GetCharInfos().size(), records);
        // The bounds hold the Boundary whatever the characters gave.
        QVERIFY(page.First()->boundingRect().contains(QRectF(0, 0, Px(100), Px(50))));
    }

    void sizeZeroPaintsNothing()
    {
        const TextScene page = OpenScene(
            TextObject(1, QStringLiteral("Font=\"5\" Size=\"0\""), Code(QStringLiteral("X=\"5\" Y=\"20\""), "中")));
        // No ink anywhere in the 100 × 50 mm area.
        QCOMPARE(InkIn(Paint(page.items), QRectF(0, 0, 100, 50)), 0);
        // The bounds are exactly that area's rectangle, with no growth from characters.
        QCOMPARE(page.First()->boundingRect(), QRectF(0, 0, Px(100), Px(50)));
    }

    void boundsOfAnItemWithoutCharacters()
    {
        // At 25.4 dpi a millimetre is a pixel.
        DpiScope dpi(25.4);
        const TextScene page = OpenScene(QStringLiteral(
            "<ofd:TextObject ID=\"1\" Boundary=\"20 30 10 5\" Font=\"2\" Size=\"3\">"
            "<ofd:TextCode X=\"0\" Y=\"3\"></ofd:TextCode></ofd:TextObject>"));
        // The Boundary 20 30 10 5 grown by 4 on every side: x 16, y 26, width 18, height 13.
        QCOMPARE(page.First()->boundingRect(), QRectF(16, 26, 18, 13));
    }

    void firstPaintIsAnnouncedOnce()
    {
        FakePageScene scene;
        const QSharedPointer<OfdFileManage> document =
            OpenDocument(Package(TextObject(1, QStringLiteral("Font=\"2\""), Code("X=\"5\" Y=\"20\"", "A"))));
        const OfdPageObjectList objects = PageObjects(document);
        // The scene takes ownership of the item once it is added.
        auto *item = new OfdGraphicsText;
        item->SetPageItem(objects.value(0));
        scene.addItem(item);
        // The spy must exist before Setup, or the announcement would be missed.
        QSignalSpy spy(item, &OfdGraphicsItem::signalFirstPaintOver);
        item->Setup();
        // Setup announces the first paint once.
        QCOMPARE(spy.count(), 1);
        Paint({item});
        Paint({item});
        // Later paints do not announce it again.
        QCOMPARE(spy.count(), 1);
    }

    void editedCharactersAreMovedHiddenAndRecoloured()
    {
        const TextScene page = OpenScene(TextObject(
            1, QStringLiteral("Font=\"2\""), Code("X=\"5\" Y=\"20\" DeltaX=\"15 15\"", "AB中")));
        OfdGraphicsText *item = page.First();
        auto moved = QSharedPointer<EditCharShowInfo>::create();
        moved->SetCharIndex(0);
        // Moves A 15 mm down, so it shows at (5, 35) instead of (5, 20).
        moved->SetOffset(0, Px(15));
        moved->SetColor(QColor(255, 0, 0));
        auto hidden = QSharedPointer<EditCharShowInfo>::create();
        hidden->SetCharIndex(1);
        // B is hidden, leaving nothing at 20.
        hidden->SetVisible(false);
        item->AddEditCharInfo(moved);
        item->AddEditCharInfo(hidden);
        const QImage image = Paint(page.items);
        CheckShapes(image, QStringLiteral("5 20 none; 5 35 full; 20 20 none; 35 20 right"));
        QCOMPARE(StrongestIn(image, QRectF(5, 25, 10, 10)), QColor(255, 0, 0));
        const QVector<QSharedPointer<OfdGraphicsTextInfo>> records = item->GetCharInfos();
        // The hidden character has no record; the remaining two keep their indices 0 and 2.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0)->charIndex, 0);
        // The moved A's box lies in its new place, 3.5 mm above the new baseline at 35.
        QVERIFY(records.at(0)->sceneRect.contains(PxPoint(10, 31.5)));
        QCOMPARE(records.at(1)->charIndex, 2);
        // The edit list remembers where each edited character was painted.
        QCOMPARE(moved->GetTransform().dy(), Px(15));
    }

    void recordsCarryWholeCharactersAndGlyphFlags()
    {
        const TextScene page = OpenScene(
            TextObject(1, QStringLiteral("Font=\"2\""),
                       Glyphs(1, 1, QStringLiteral("5")) + Code("X=\"5\" Y=\"20\" DeltaX=\"15 15\"", "𠮷xA"))
            + TextObject(2, QStringLiteral("Font=\"2\""), Code("X=\"5\" Y=\"40\" DeltaX=\"15\"", "AB")));
        const QVector<QSharedPointer<OfdGraphicsTextInfo>> records = page.First()->GetCharInfos();
        QCOMPARE(records.size(), 3);
        // A character outside the BMP stays whole in one record.
        QCOMPARE(records.at(0)->text, QStringLiteral("𠮷"));
        QCOMPARE(records.at(1)->text, QStringLiteral("x"));
        // Only the CGTransform's own glyphs count where the object has one.
        QCOMPARE(records.at(0)->embeddedGlyph, false);
        // Only x, covered by the CGTransform at position 1, is marked.
        QCOMPARE(records.at(1)->embeddedGlyph, true);
        QCOMPARE(records.at(2)->embeddedGlyph, false);
        // Without a CGTransform the embedded font's character map gives the glyphs.
        for (const QSharedPointer<OfdGraphicsTextInfo> &record : page.items.at(1)->GetCharInfos())
            QVERIFY(record->embeddedGlyph);
        for (int i = 0; i < 3; ++i) {
            // Indices count characters, not UTF-16 units: 𠮷 is 0 and x is 1.
            QCOMPARE(records.at(i)->charIndex, i);
            // The boxes are the glyph rectangles at the characters' positions.
            const QRectF box = records.at(i)->sceneRect;
            // Each box holds the point 5 mm into its character and 5 mm above the baseline, for
            // example (25, 15) mm for i = 1.
            QVERIFY2(box.contains(QPointF(Px(5 + 15 * i + 5), Px(15))),
                     qPrintable(QStringLiteral("%1: %2 %3 %4 %5")
                                    .arg(i)
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())));
        }
    }
};

OFD_TEST_MAIN(TestTextPaint)
#include "tst_textpaint.moc"
