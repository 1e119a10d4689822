#include "render/TextOutlineCache.h"
#include "support/TestMain.h"
#include "TextGlyphFixture.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

QPainterPath QtOutline(const QPointF &point, const QFont &font, const QString &text)
{
    QPainterPath path;
    path.addText(point, font, text);
    return path;
}

// The largest distance between matching elements; infinity when the shapes differ.
double Distance(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
        return qInf();
    double worst = 0;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element x = a.elementAt(i);
        const QPainterPath::Element y = b.elementAt(i);
        if (x.type != y.type)
            return qInf();
        worst = qMax(worst, qMax(std::fabs(x.x - y.x), std::fabs(x.y - y.y)));
    }
    return worst;
}

} // namespace

class TestTextOutlineCache : public QObject
{
    Q_OBJECT

private slots:
    // Moved from the origin, the outline lands where Qt would set it, at any place, the first
    // time and from the cache; Qt truncates places to 1/64 pixel, so an outline moved by the
    // exact place would be off by up to that.
    void OutlineIsQtsAtEveryPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("letter") << "A" << 17 << false;
        QTest::newRow("digits, bold") << "08" << 15 << true;
        QTest::newRow("ligature pair") << "fi" << 12 << false;
        QTest::newRow("ideograph from a fallback face") << "中" << 26 << false;
    }

    void OutlineIsQtsAtEveryPlace()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFont font;
        font.setPixelSize(pixels);
        font.setBold(bold);
        QRandomGenerator random(7);
        for (int i = 0; i < 200; ++i) {
            const QPointF place(random.bounded(2000.0), random.bounded(3000.0));
            const QPainterPath expected = QtOutline(place, font, text);
            QVERIFY(!expected.isEmpty());
            QVERIFY2(Distance(TextOutlineCache::Outline(place, font, text), expected) < 1e-9,
                     qPrintable(QStringLiteral("at %1, %2").arg(place.x()).arg(place.y())));
        }
        // A place just short of a 64th is set on the 64th below it.
        const QPointF nearStep(10 + 63.9 / 64, 20 + 0.9 / 64);
        QVERIFY(Distance(TextOutlineCache::Outline(nearStep, font, text), QtOutline(nearStep, font, text)) < 1e-9);
    }

    // Lines under or through the text, places off the positive quarter and long texts are
    // Qt's own outline.
    void OtherTextIsOutlinedByQt_data()
    {
        QTest::addColumn<QPointF>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decoration");
        QTest::newRow("underline") << QPointF(10.3, 40.7) << "Ab" << 1;
        QTest::newRow("strike-out") << QPointF(10.3, 40.7) << "Ab" << 2;
        QTest::newRow("left of the origin") << QPointF(-10.3, 40.7) << "Ab" << 0;
        QTest::newRow("above the origin") << QPointF(10.3, -0.2) << "Ab" << 0;
        QTest::newRow("long text") << QPointF(10.3, 40.7) << "The quick brown fox jumps" << 0;
    }

    void OtherTextIsOutlinedByQt()
    {
        QFETCH(QPointF, place);
        QFETCH(QString, text);
        QFETCH(int, decoration);
        QFont font;
        font.setPixelSize(16);
        font.setUnderline(decoration == 1);
        font.setStrikeOut(decoration == 2);
        const QPainterPath expected = QtOutline(place, font, text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Distance(TextOutlineCache::Outline(place, font, text), expected), 0.0);
    }

    // A document's font is its family's outline while it is added, and no longer once it is
    // removed: the outlines made meanwhile go with it.
    void OutlineFollowsRemovedFonts()
    {
        const QByteArray bytes = TextGlyphFixture::FontBytes(QStringLiteral("text_cmap.ttf"));
        QVERIFY(!bytes.isEmpty());
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        QVERIFY(id >= 0);
        const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
        QVERIFY(!family.isEmpty());
        const auto outline = [&family](bool cached) {
            QFont font(family);
            font.setPixelSize(20);
            const QPointF place(12.25, 30.5);
            return cached ? TextOutlineCache::Outline(place, font, QStringLiteral("A"))
                          : QtOutline(place, font, QStringLiteral("A"));
        };
        const QPainterPath added = outline(true);
        QVERIFY(Distance(added, outline(false)) < 1e-9);
        QVERIFY(QFontDatabase::removeApplicationFont(id));
        const QPainterPath removed = outline(true);
        QVERIFY(Distance(removed, outline(false)) < 1e-9);
        QVERIFY(Distance(removed, added) > 0.01);
    }
};

OFD_TEST_MAIN(TestTextOutlineCache)
#include "tst_textoutlinecache.moc"
