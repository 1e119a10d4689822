/*
 * Exercises OfdGraphicsSealTip by painting it into a white image and reading back its pixels or
 * its layout. The tip works out its bubble while painting. Before the first paint its bounding
 * rect is a fixed square; afterwards it is the bubble, placed at the anchor and kept inside the
 * scene. Values are cut to the maximum length set before their line is added, and ApplyInverseZoom
 * scales the tip against the view's zoom around the anchor.
 */
#include "sign/OfdGraphicsSealTip.h"
#include "sign/SealTipLayout.h"
#include "sign/SealTipLine.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsScene>
#include <QPainter>

namespace {

// Paints the tip once into an image of the scene's size, as the view's first paint does.
QImage PaintOnce(OfdGraphicsSealTip &tip, const QSize &size = QSize(800, 600))
{
    // A white ARGB image, so any coloured pixel that ColumnSpan finds comes from the tip.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Translating by the item's position puts item-local drawing at scene coordinates, so pixel
    // columns match scene positions.
    painter.translate(tip.pos());
    tip.paint(&painter, nullptr, nullptr);
    return image;
}

// Leftmost and rightmost columns holding a pixel close to the colour within the rows.
QPair<int, int> ColumnSpan(const QImage &image, const QColor &color, int top, int bottom)
{
    // The span starts inverted, so a band with no matching pixel returns (width, -1); callers
    // check that the right column is positive.
    int left = image.width();
    int right = -1;
    for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by less than 40, which lets antialiased glyph pixels still
            // count as the colour.
            if (qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40
                && qAbs(pixel.blue() - color.blue()) < 40) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

class TestOfdGraphicsSealTip : public QObject
{
    Q_OBJECT

private slots:
    void TitleOnlyBubbleHasItsMargins()
    {
        OfdGraphicsSealTip tip;
        tip.SetAnchor(10, 20);
        tip.SetTitle(QStringLiteral("电子印章信息"));
        // Before any paint the bounding rect is a fixed 2000 by 2000 square at the origin; only
        // painting sets the real bubble.
        QCOMPARE(tip.boundingRect(), QRectF(0, 0, 2000, 2000));
        PaintOnce(tip);
        const QRectF bubble = tip.boundingRect();
        // After painting, the bubble's top-left corner sits exactly on the anchor.
        QCOMPARE(bubble.topLeft(), QPointF(10, 20));
        // The title is wider than the empty columns: it does not widen the bubble.
        QCOMPARE(bubble.width(), 62.0);
        // Only a range is checked here, because the height follows the title font.
        QVERIFY(bubble.height() > 40 && bubble.height() < 80);
    }

    void ValuesAreCutOnlyAfterTheLimit()
    {
        OfdGraphicsSealTip tip;
        const QString longValue(45, QLatin1Char('x'));
        // This line is added before any limit is set, so all 45 characters stay.
        tip.AddLine("a:", longValue, Qt::black, Qt::black);
        tip.SetMaxValueLength(30);
        // This line is added after SetMaxValueLength(30), so only its first 30 characters are
        // kept; the 5-character value below stays whole.
        tip.AddLine("b:", longValue, Qt::black, Qt::black);
        tip.AddLine("c:", "short", Qt::black, Qt::black);
        QCOMPARE(tip.GetLines().at(0)->value, longValue);
        QCOMPARE(tip.GetLines().at(1)->value, longValue.left(30));
        QCOMPARE(tip.GetLines().at(2)->value, QString("short"));
    }

    // Labels end at one x, values start at one x 18 beyond the widest label, and a
    // black label is drawn grey while other label colours stay.
    void ColumnsAreAligned()
    {
        OfdGraphicsSealTip tip;
        tip.SetAnchor(20, 20);
        tip.SetTitle("T");
        const QColor red(255, 0, 0);
        const QColor blue(0, 0, 255);
        tip.AddLine(QStringLiteral("短:"), "WWWW", red, blue);
        tip.AddLine(QStringLiteral("很长的一个标签:"), "MMMM", red, blue);
        tip.AddLine(QStringLiteral("黑色标签:"), "v", Qt::black, blue);
        const QImage image = PaintOnce(tip);
        const QSharedPointer<SealTipLayout> layout = tip.GetLayout();
        QCOMPARE(layout->labelRects.size(), 3);
        const QRectF first = layout->valueRects.at(0);
        const QRectF second = layout->valueRects.at(1);
        // Labels are painted red on the same rows as their blue values, so each value rect's rows
        // bound the red pixels of its label.
        const QPair<int, int> firstLabel = ColumnSpan(image, red, int(first.top()), int(first.bottom()));
        const QPair<int, int> secondLabel = ColumnSpan(image, red, int(second.top()), int(second.bottom()));
        QVERIFY(firstLabel.second > 0 && secondLabel.second > 0);
        // The right edges lie within 2 pixels of each other, so the labels are right-aligned to
        // one x.
        QVERIFY(qAbs(firstLabel.second - secondLabel.second) <= 2);
        // The long label starts more than 20 pixels left of the short one, so the alignment is on
        // the right edge and not the left.
        QVERIFY(secondLabel.first < firstLabel.first - 20);
        const QPair<int, int> firstValue = ColumnSpan(image, blue, int(first.top()), int(first.bottom()));
        const QPair<int, int> secondValue = ColumnSpan(image, blue, int(second.top()), int(second.bottom()));
        QVERIFY(qAbs(firstValue.first - secondValue.first) <= 3);
        QVERIFY(firstValue.first - secondLabel.second >= 14 && firstValue.first - secondLabel.second <= 24);

        const QRectF third = layout->valueRects.at(2);
        // Only columns up to the labels' right edge are scanned, so the blue value (red channel 0)
        // cannot lower the minimum; a label drawn black would give about 0, while grey gives 100
        // to 120.
        int darkest = 255;
        for (int y = int(third.top()); y < int(third.bottom()); ++y) {
            for (int x = 0; x <= secondLabel.second; ++x)
                darkest = qMin(darkest, image.pixelColor(x, y).red());
        }
        QVERIFY2(darkest >= 100 && darkest <= 120, qPrintable(QString::number(darkest)));
    }

    void BubbleIsKeptInsideThePage_data()
    {
        QTest::addColumn<double>("anchorX");
        QTest::addColumn<bool>("rightEdge");
        QTest::newRow("past the right edge") << 450.0 << true;
        QTest::newRow("past the left edge") << -60.0 << false;
    }

    void BubbleIsKeptInsideThePage()
    {
        QFETCH(double, anchorX);
        QFETCH(bool, rightEdge);
        // The scene is 500 by 400 and the tip sits at (10, 10); an anchor of 450 or -60 pushes the
        // bubble past the right or the left edge.
        QGraphicsScene scene(0, 0, 500, 400);
        auto *tip = new OfdGraphicsSealTip;
        scene.addItem(tip);
        tip->setPos(10, 10);
        tip->SetAnchor(anchorX, 30);
        tip->AddLine(QStringLiteral("印章名称:"), QStringLiteral("一枚相当长名字的测试印章"), Qt::black, Qt::black);
        PaintOnce(*tip, QSize(500, 400));
        const QRectF bubble = tip->boundingRect().translated(tip->pos());
        // Pushed right, the bubble stops at 495, 5 short of the scene's 500; pushed left, it stops
        // exactly at 0.
        if (rightEdge)
            QCOMPARE(bubble.right(), 495.0);
        else
            QCOMPARE(bubble.left(), 0.0);
        // Only x is moved: the top stays at pos.y 10 plus anchor y 30, which is 40.
        QCOMPARE(bubble.top(), 40.0);
    }

    void TipKeepsItsScreenSizeAtEveryZoom()
    {
        OfdPageScene scene;
        auto status = QSharedPointer<OfdViewStatus>::create();
        status->SetZoom(2.0);
        scene.SetViewStatus(status);
        auto *tip = new OfdGraphicsSealTip;
        tip->SetAnchor(30, 40);
        // Outside any scene there is no zoom to read, so the scale stays 1.
        tip->ApplyInverseZoom();
        QCOMPARE(tip->scale(), 1.0);
        scene.addItem(tip);
        tip->ApplyInverseZoom();
        // In a scene at zoom 2.0 the scale becomes 1 / 2.0 = 0.5, so the tip keeps its screen
        // size.
        QCOMPARE(tip->scale(), 0.5);
        QCOMPARE(tip->transformOriginPoint(), QPointF(30, 40));
        // The anchor stays where it is on the page.
        QCOMPARE(tip->mapToScene(QPointF(30, 40)), QPointF(30, 40));
    }
};

OFD_TEST_MAIN(TestOfdGraphicsSealTip)
#include "tst_ofdgraphicssealtip.moc"
