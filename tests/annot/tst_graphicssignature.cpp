#include "annot/OfdGraphicsSignature.h"
#include "support/TestMain.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

// The placed signature picture: shown at most 300 x 200 in its frame, resized by a corner
// handle down to its smallest frame with the opposite sides kept.
class TestGraphicsSignature : public QObject
{
    Q_OBJECT

private slots:
    void FittedIntoItsFrame_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("wide, made smaller") << QSize(600, 100) << QRectF(0, 0, 320, 106);
        QTest::newRow("small, kept") << QSize(100, 100) << QRectF(0, 0, 120, 156);
    }
    void FittedIntoItsFrame()
    {
        QFETCH(QSize, picture);
        QFETCH(QRectF, frame);
        QPixmap pixmap(picture);
        pixmap.fill(Qt::black);
        const OfdGraphicsSignature item(pixmap, QString());
        QCOMPARE(item.boundingRect(), frame);
        QCOMPARE(item.GetPictureRect(), QRectF(10, 10, frame.width() - 20, frame.height() - 56));
    }

    // Dragging the top-left handle far inwards stops at the smallest frame; the right and
    // bottom sides stay where they were.
    void ResizeStopsAtTheSmallestFrame()
    {
        QPixmap pixmap(200, 150);
        pixmap.fill(Qt::black);
        QGraphicsScene scene;
        auto *item = new OfdGraphicsSignature(pixmap, QString());
        scene.addItem(item);
        item->setPos(50, 60);
        const QRectF before = item->sceneBoundingRect();
        const QPointF handle = item->mapToScene(item->GetPictureRect().topLeft());
        QCOMPARE(item->HitCorner(item->GetPictureRect().topLeft()), int(OfdGraphicsSignature::CornerTopLeft));
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        press.setScenePos(handle);
        press.setPos(item->mapFromScene(handle));
        scene.sendEvent(item, &press);
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setButtons(Qt::LeftButton);
        move.setScenePos(handle + QPointF(500, 500));
        scene.sendEvent(item, &move);
        const QRectF after = item->sceneBoundingRect();
        QCOMPARE(after.size(), QSizeF(80, 116));
        QCOMPARE(after.bottomRight(), before.bottomRight());
    }
};

OFD_TEST_MAIN(TestGraphicsSignature)
#include "tst_graphicssignature.moc"
