/*
 * Tests the glyph-path helpers and OfdGraphicsText's glyph caches. The helper rows cover the
 * oversampling factor, appending a path scaled or translated into another, and the
 * finite-rectangle test. The item tests open a package holding one text object and fetch
 * embedded-font outlines by glyph index. They check that a cached pointer is returned again for
 * the same glyph, that missing glyphs are cached as empty paths, and that a negative index gives
 * nothing. Qt-font outlines are checked to be kept separately per pixel size and per full code
 * point in QtGlyphPathTable. The last test reads the page size from FakePageScene.
 */
#include "FakePageScene.h"
#include "TextGlyphFixture.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "render/GlyphPathOps.h"
#include "render/QtGlyphPathTable.h"
#include "support/TestMain.h"

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(QPainterPath)

using namespace TextGlyphFixture;

namespace {

// Describe writes a path as text such as "M(2,2) C(4,4) D(6,6)", with C marking a curve start and
// D its data points, so paths can be compared as strings.
QString Describe(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The letters are indexed by QPainterPath's element type, in the order MoveTo, LineTo,
        // CurveTo and CurveToData.
        static const char *const kNames[] = {"M", "L", "C", "D"};
        parts << QStringLiteral("%1(%2,%3)").arg(QLatin1String(kNames[e.type])).arg(e.x).arg(e.y);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class GlyphCachesTest : public QObject
{
    Q_OBJECT

private:
    // This member keeps the opened package alive while the item is in use; each call to Item
    // replaces it.
    QSharedPointer<OfdFileManage> document;

    // Each call opens a new package with one text object, id 11, in the given font, and returns
    // the item set up for it.
    std::unique_ptr<OfdGraphicsText> Item(int font, const QString &text)
    {
        document = OpenDocument(Package(TextObject(11, font, text)));
        return SetUpItem(TextObjects(document, 1).value(0));
    }

private slots:
    // Without a font folder the embedded-outline tests cannot run, so the whole case fails early.
    void initTestCase() { QVERIFY(!FontFolder().isEmpty()); }

    void OversamplingKeepsRequestsBetween500And5000Pixels_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("factor");
        QTest::newRow("0.05 px") << 0.05 << 100.0;
        QTest::newRow("0.1 px") << 0.1 << 100.0;
        QTest::newRow("20 px") << 20.0 << 25.0;
        QTest::newRow("50 px") << 50.0 << 10.0;
        QTest::newRow("100 px") << 100.0 << 10.0;
        // The rows' products are 5, 10, 500, 500, 1000 and 5000 pixels. The two smallest sizes
        // stop at a factor of 100 even though their products stay below 500.
        QTest::newRow("600 px") << 600.0 << 5000.0 / 600.0;
    }

    void OversamplingKeepsRequestsBetween500And5000Pixels()
    {
        QFETCH(double, size);
        QFETCH(double, factor);
        QCOMPARE(GlyphOversampleFactor(size), factor);
    }

    void PathsAreAppendedScaledOrMoved_data()
    {
        QTest::addColumn<QPainterPath>("source");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<QString>("expected");

        QPainterPath doubleMove;
        doubleMove.moveTo(0, 0);
        doubleMove.moveTo(5, 5);
        doubleMove.lineTo(6, 6);
        QPainterPath curve;
        curve.moveTo(1, 1);
        curve.cubicTo(2, 2, 3, 3, 4, 1);
        curve.closeSubpath();
        // Scaling by 2 turns the move to (5, 5) and the line to (6, 6) into M(10,10) L(12,12).
        QTest::newRow("scaled, move before move dropped") << doubleMove << true << "M(10,10) L(12,12)";
        // closeSubpath adds the final L back to the start point (1, 1), which scales to (2, 2).
        QTest::newRow("scaled curve") << curve << true << "M(2,2) C(4,4) D(6,6) D(8,2) L(2,2)";
        // The source is translated by (1, -1). Its leading move replaces the target's M(9,9), so
        // (5, 5) becomes M(6,4).
        QTest::newRow("moved, move before move dropped") << doubleMove << false << "M(6,4) L(7,5)";
        QTest::newRow("moved curve") << curve << false << "M(2,0) C(3,1) D(4,2) D(5,0) L(2,0)";
        // An empty source appends nothing and leaves the target's own move.
        QTest::newRow("moved empty source") << QPainterPath() << false << "M(9,9)";
    }

    void PathsAreAppendedScaledOrMoved()
    {
        QFETCH(QPainterPath, source);
        QFETCH(bool, scaled);
        QFETCH(QString, expected);
        QPainterPath target;
        target.setFillRule(Qt::OddEvenFill);
        if (scaled) {
            AppendScaledPath(target, source, 2);
        } else {
            target.moveTo(9, 9);
            AppendTranslatedPath(target, source, 1, -1);
        }
        QCOMPARE(Describe(target), expected);
        // The target keeps its own fill rule after the append.
        QCOMPARE(target.fillRule(), Qt::OddEvenFill);
    }

    void FiniteRects_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("finite");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("plain") << QRectF(1, 2, 3, 4) << true;
        // The all-zero empty rectangle still counts as finite.
        QTest::newRow("empty") << QRectF() << true;
        QTest::newRow("NaN x") << QRectF(std::nan(""), 2, 3, 4) << false;
        QTest::newRow("infinite height") << QRectF(1, 2, 3, inf) << false;
    }

    void FiniteRects()
    {
        QFETCH(QRectF, rect);
        QFETCH(bool, finite);
        QCOMPARE(IsFiniteRect(rect), finite);
    }

    void CachedGlyphPathsAreTheEmbeddedOutlines()
    {
        const auto item = Item(5, QStringLiteral("A"));
        // This is the pixel size of 10 mm at the current DPI.
        const double size = 10 * PixelsPerMm();
        const QPainterPath *path = item->GetCachedGlyphPath(10);
        QVERIFY(path);
        const QRectF box = path->boundingRect();
        // GlyphOfWidth recovers the glyph index from the box width, so this proves the cached
        // outline is glyph 10's.
        QCOMPARE(GlyphOfWidth(box.width(), size), 10);
        QVERIFY(qAbs(box.top() + 0.7 * size) < 0.01);
        QVERIFY(qAbs(box.bottom()) < 0.01);
        // Getting the same glyph again returns the same pointer, Find returns it too, and
        // GetGlyphPath yields a path with the same bounds.
        QCOMPARE(item->GetCachedGlyphPath(10), path);
        QCOMPARE(item->FindCachedGlyphPath(10), path);
        QCOMPARE(item->GetGlyphPath(10).boundingRect(), box);
    }

    // The item table keeps every glyph as it grows past its first 64 slots.
    void ItemTableKeepsEveryGlyph()
    {
        const auto item = Item(5, QStringLiteral("A"));
        const double size = 10 * PixelsPerMm();
        // Glyphs 2 to 99 make 98 entries, which is more than the first 64 slots.
        for (int glyph = 2; glyph < 100; ++glyph)
            QVERIFY(item->GetCachedGlyphPath(glyph));
        for (int glyph = 2; glyph < 100; ++glyph) {
            const QPainterPath *path = item->FindCachedGlyphPath(glyph);
            QVERIFY(path);
            QCOMPARE(GlyphOfWidth(path->boundingRect().width(), size), glyph);
        }
        // Find never creates entries, so glyph 100, which was never requested, is absent.
        QVERIFY(!item->FindCachedGlyphPath(100));
    }

    void GlyphWithoutOutlineIsCachedEmpty()
    {
        const auto item = Item(5, QStringLiteral("A"));
        // Glyph 150 has no outline and is cached as an empty path under a stable pointer. Glyph 1
        // is empty too, and a negative index gives a null pointer from both Get and Find.
        const QPainterPath *missing = item->GetCachedGlyphPath(150);
        QVERIFY(missing);
        QVERIFY(missing->isEmpty());
        QCOMPARE(item->GetCachedGlyphPath(150), missing);
        const QPainterPath *space = item->GetCachedGlyphPath(1);
        QVERIFY(space && space->isEmpty());
        QVERIFY(!item->GetCachedGlyphPath(-1));
        QVERIFY(!item->FindCachedGlyphPath(-1));
    }

    void NoEmbeddedFontGivesEmptyOutlines()
    {
        // Font 8 gives no embedded outline here, so both path lookups are empty and the metrics
        // are a zero rectangle.
        const auto item = Item(8, QStringLiteral("中"));
        QVERIFY(item->GetGlyphPath(12).isEmpty());
        const QPainterPath *path = item->GetCachedGlyphPath(12);
        QVERIFY(path && path->isEmpty());
        QCOMPARE(item->GetGlyphMetrics(12), QRectF(0, 0, 0, 0));
    }

    void GlyphBoxesComeFromTheEmbeddedFont()
    {
        const auto item = Item(5, QStringLiteral("A"));
        const double size = 10 * PixelsPerMm();
        const QRectF box = item->GetGlyphMetrics(10);
        // The box must be about 0.14 of the size wide, with its top about 0.7 of the size above
        // the baseline, within 1 pixel.
        QVERIFY2(qAbs(box.width() - 0.14 * size) < 1.0, qPrintable(QString::number(box.width())));
        QVERIFY2(qAbs(box.top() + 0.7 * size) < 1.0, qPrintable(QString::number(box.top())));
        QCOMPARE(item->GetGlyphMetrics(-1), QRectF(0, 0, 0, 0));
    }

    // Print and PDF output draw at another DPI: an outline made for the screen must not
    // be reused there, though the Qt font's point size is the same.
    void QtOutlinesAreKeptPerPixelSize()
    {
        const auto screen = Item(8, QStringLiteral("中"));
        const auto other = Item(8, QStringLiteral("中"));
        const QPainterPath *atScreen = screen->GetQtGlyphPath(QStringLiteral("中"));
        QVERIFY(!atScreen->isEmpty());
        // Two items at the same DPI share one table entry, so they get the same pointer.
        QCOMPARE(other->GetQtGlyphPath(QStringLiteral("中")), atScreen);

        // For the rest of the test the DPI is 300. The point size stays the same, but the outline
        // is a new entry about 300 / 96 ≈ 3.1 times taller.
        DpiScope print(300);
        const auto printed = Item(8, QStringLiteral("中"));
        QCOMPARE(printed->GetQtFont().pointSizeF(), screen->GetQtFont().pointSizeF());
        const QPainterPath *atPrint = printed->GetQtGlyphPath(QStringLiteral("中"));
        QVERIFY(atPrint != atScreen);
        const double ratio = atPrint->boundingRect().height() / atScreen->boundingRect().height();
        QVERIFY2(qAbs(ratio - 300.0 / 96.0) < 0.2, qPrintable(QString::number(ratio)));
    }

    void SupplementaryCharactersAreTheirOwnQtOutlines()
    {
        const auto item = Item(8, QStringLiteral("中"));
        const QString first = QString::fromUcs4(U"\U00020BB7");
        const QString second = QString::fromUcs4(U"\U00020BB8");
        // Both characters are surrogate pairs with the same first UTF-16 unit; the table must
        // still grow by two separate entries.
        QCOMPARE(first.at(0), second.at(0));
        const int before = QtGlyphPathTable::Count();
        const QPainterPath *a = item->GetQtGlyphPath(first);
        const QPainterPath *b = item->GetQtGlyphPath(second);
        QVERIFY(a != b);
        QCOMPARE(QtGlyphPathTable::Count(), before + 2);
        QCOMPARE(item->GetQtGlyphPath(first), a);
        QVERIFY(!a->isEmpty());
    }

    void QtOutlineWithoutQtFontIsEmpty()
    {
        OfdGraphicsText item;
        // An item with no Qt font still returns a non-null empty path.
        const QPainterPath *path = item.GetQtGlyphPath(QStringLiteral("x"));
        QVERIFY(path && path->isEmpty());
    }

    void PageSizeComesFromThePageScene()
    {
        FakePageScene scene;
        scene.pageWidth = 100.3;
        scene.pageHeight = 50.7;
        OfdGraphicsText item;
        // Outside a scene the page size is (0, 0).
        QCOMPARE(item.GetPageSizePx(), QSizeF(0, 0));
        scene.addItem(&item);
        // Single precision is all the size promises.
        const QSizeF size = item.GetPageSizePx();
        QVERIFY(qAbs(size.width() - 100.3) < 1e-4 && qAbs(size.height() - 50.7) < 1e-4);
        // The stack item is taken back out so the scene does not hold it when the test returns.
        scene.removeItem(&item);
    }
};

OFD_TEST_MAIN(GlyphCachesTest)
#include "tst_glyphcaches.moc"
