/*
 * Compares QtTextLineCache::Draw with QPainter::drawText. DrawAt paints a string on a white 120 ×
 * 120 image either way, recording the bounds and, for the cache, whether it drew at all. The tests
 * demand identical pixels and bounds at random places and scales, and separate lines for fonts
 * that differ in any layout property. They also require nothing drawn for text left to drawText,
 * and lines that follow an application font as it is added and removed. Earlier drawings within a
 * test fill the cache that later drawings read.
 */
#include "render/QtTextLineCache.h"
#include "support/TestMain.h"
#include "TextGlyphFixture.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

// The result of one drawing. cached starts true, so drawings made by Qt never read as refused.
struct Drawn
{
    QImage image;
    QRectF bounds;
    bool cached = true;
};

// The text drawn on white at the place, the painter scaled, by Qt or through the cache.
Drawn DrawAt(const QFont &font, const QString &text, const QPointF &place, double scale, bool byQt,
             Qt::LayoutDirection direction = Qt::LeftToRight)
{
    Drawn drawn;
    drawn.image = QImage(120, 120, QImage::Format_ARGB32_Premultiplied);
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setLayoutDirection(direction);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The 10000 × 10000 rect is far larger than any text here, so neither way wraps or clips, and
    // flags 0 keep the default alignment.
    const QRectF rect(place, QSizeF(10000, 10000));
    if (byQt)
        painter.drawText(rect, 0, text, &drawn.bounds);
    else
        drawn.cached = QtTextLineCache::Draw(&painter, rect, text, &drawn.bounds);
    return drawn;
}

QFont PixelFont(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    // PreferAntialias matches the TextAntialiasing hint that DrawAt sets on the painter.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

class TestQtTextLineCache : public QObject
{
    Q_OBJECT

private slots:
    // The same pixels and bounds as drawText, laid out the first time and drawn from the cache
    // after, at other places and scales.
    void DrawsAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("undirected");
        QTest::newRow("letter") << "A" << 17 << false << false;
        QTest::newRow("digit, bold") << "8" << 15 << true << false;
        QTest::newRow("descender, small") << "g" << 9 << false << false;
        QTest::newRow("space") << " " << 12 << false << false;
        QTest::newRow("trailing space") << "a " << 12 << false << false;
        QTest::newRow("ligature pair") << "fi" << 26 << false << false;
        QTest::newRow("ideograph from a fallback face") << "中" << 17 << false << false;
        QTest::newRow("right-to-left letter") << "א" << 17 << false << false;
        // The painters of recording and measuring devices: the text has its own direction.
        QTest::newRow("letter, painter without direction") << "A" << 17 << false << true;
        QTest::newRow("right-to-left letters, painter without direction") << "אב" << 17 << false << true;
    }

    void DrawsAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, undirected);
        const QFont font = PixelFont(QFont().family(), pixels, bold);
        const Qt::LayoutDirection direction = undirected ? Qt::LayoutDirectionAuto : Qt::LeftToRight;
        // The fixed seed of 11 gives the same places and scales on every run.
        QRandomGenerator random(11);
        for (int i = 0; i < 12; ++i) {
            const QPointF place(random.bounded(50.0), random.bounded(50.0));
            // The first four drawings stay at scale 1; the rest take a scale in [0.5, 2.5), since
            // bounded(2.0) returns values from 0 up to but not including 2.
            const double scale = i < 4 ? 1.0 : 0.5 + random.bounded(2.0);
            // Qt draws first and the cache second, with the same painter setup.
            const Drawn expected = DrawAt(font, text, place, scale, true, direction);
            const Drawn drawn = DrawAt(font, text, place, scale, false, direction);
            // Every row must be drawn by the cache, not handed back to drawText.
            QVERIFY(drawn.cached);
            QCOMPARE(drawn.bounds, expected.bounds);
            QVERIFY2(drawn.image == expected.image, qPrintable(QStringLiteral("at %1, %2, scale %3")
                                                                   .arg(place.x()).arg(place.y()).arg(scale)));
        }
    }

    // A font that lays the text out otherwise has a line of its own, never one laid out for
    // the font it was drawn in before.
    void FontsApartHaveLinesApart_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("size") << 0;
        QTest::newRow("weight") << 1;
        QTest::newRow("italic") << 2;
        QTest::newRow("letter spacing") << 3;
        QTest::newRow("word spacing") << 4;
        QTest::newRow("no kerning") << 5;
        QTest::newRow("stretch") << 6;
        QTest::newRow("small capitals") << 7;
        QTest::newRow("family") << 8;
    }

    void FontsApartHaveLinesApart()
    {
        QFETCH(int, change);
        const QString text = QStringLiteral("AV a");
        // A fixed family lets the last case switch to its serif sibling.
        const QFont base = PixelFont(QStringLiteral("DejaVu Sans"), 18, false);
        QFont other = base;
        switch (change) {
        // Each case changes one property of the base. The changes are 18 → 19 pixels, Black
        // weight, italic, 3 pixels of absolute letter spacing, 6 of word spacing, no kerning,
        // Condensed stretch, small capitals, or the serif family.
        case 0: other.setPixelSize(19); break;
        case 1: other.setWeight(QFont::Black); break;
        case 2: other.setItalic(true); break;
        case 3: other.setLetterSpacing(QFont::AbsoluteSpacing, 3); break;
        case 4: other.setWordSpacing(6); break;
        case 5: other.setKerning(false); break;
        case 6: other.setStretch(QFont::Condensed); break;
        case 7: other.setCapitalization(QFont::SmallCaps); break;
        default: other.setFamily(QStringLiteral("DejaVu Serif")); break;
        }
        const QPointF place(5, 20);
        // Drawing the base first puts its line in the cache, where the next drawing would find it
        // if the change were ignored.
        QVERIFY(DrawAt(base, text, place, 1.0, false).cached);
        const Drawn expected = DrawAt(other, text, place, 1.0, true);
        const Drawn drawn = DrawAt(other, text, place, 1.0, false);
        QVERIFY(drawn.cached);
        QCOMPARE(drawn.bounds, expected.bounds);
        QVERIFY(drawn.image == expected.image);
        // The change must show in Qt's own pixels too; otherwise the equality above would prove
        // nothing.
        QVERIFY(drawn.image != DrawAt(base, text, place, 1.0, true).image);
    }

    // What drawText lays out otherwise is left to it: nothing is drawn.
    void LeavesOtherTextToDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decoration");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("right-to-left painter") << "A" << 0 << true;
        QTest::newRow("point-sized font") << "A" << 1 << false;
        QTest::newRow("underline") << "A" << 2 << false;
        QTest::newRow("line break") << "A\nB" << 0 << false;
        QTest::newRow("tab") << "A\tB" << 0 << false;
        QTest::newRow("long text") << "The quick brown fox jumps" << 0 << false;
    }

    void LeavesOtherTextToDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, decoration);
        QFETCH(bool, rightToLeft);
        QFont font = PixelFont(QFont().family(), 16, false);
        // A point size replaces the pixel size that PixelFont set.
        if (decoration == 1)
            font.setPointSize(12);
        // Underline is set only in row 2 and cleared in every other row.
        font.setUnderline(decoration == 2);
        const Drawn drawn =
            DrawAt(font, text, QPointF(10, 10), 1.0, false, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Refused text must leave the image exactly white.
        QVERIFY(!drawn.cached);
        QImage white(drawn.image.size(), drawn.image.format());
        white.fill(Qt::white);
        QCOMPARE(drawn.image, white);
    }

    // A document's font is its family's face while it is added, and no longer once it is
    // removed: lines laid out meanwhile go with it.
    void FollowsRemovedFonts()
    {
        const QByteArray bytes = TextGlyphFixture::FontBytes(QStringLiteral("text_cmap.ttf"));
        QVERIFY(!bytes.isEmpty());
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        QVERIFY(id >= 0);
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        QVERIFY(!family.isEmpty());
        const QFont font = PixelFont(family, 20, false);
        const QPointF place(12.25, 30.5);
        const Drawn added = DrawAt(font, QStringLiteral("A"), place, 1.0, false);
        // While added, the cache draws the document's face just as Qt does.
        QCOMPARE(added.image, DrawAt(font, QStringLiteral("A"), place, 1.0, true).image);
        QVERIFY(QFontDatabase::removeApplicationFont(id));
        // After removal Qt draws with another face. The cache must follow, and the image must
        // differ, showing the removed face was really in use before.
        const Drawn removed = DrawAt(font, QStringLiteral("A"), place, 1.0, false);
        QCOMPARE(removed.image, DrawAt(font, QStringLiteral("A"), place, 1.0, true).image);
        QVERIFY(removed.image != added.image);
    }
};

OFD_TEST_MAIN(TestQtTextLineCache)
#include "tst_qttextlinecache.moc"
