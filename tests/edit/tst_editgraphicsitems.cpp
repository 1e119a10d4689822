#include "edit/EditGraphicsPageLine.h"
#include "edit/EditGraphicsSelector.h"
#include "itemedit/EditPageLines.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The scene's rectangle (0, 0, 100, 100) painted zoomed into a white image.
QImage Render(QGraphicsScene &scene, double zoom)
{
    QImage image(int(100 * zoom), int(100 * zoom), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, image.width(), image.height()), QRectF(0, 0, 100, 100));
    return image;
}

// How many pixels of the row are not white.
int InkInRow(const QImage &image, int y)
{
    int ink = 0;
    for (int x = 0; x < image.width(); ++x)
        ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

int InkInColumn(const QImage &image, int x)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

} // namespace

class TestEditGraphicsItems : public QObject
{
    Q_OBJECT

private slots:
    // The rubber band's pen is one scene unit wide, so at zoom 4 its edge is about four
    // device pixels thick; it is dark red and only an outline.
    void SelectorDrawsAnOutlineThatGrowsWithZoom()
    {
        QGraphicsScene scene;
        auto *selector = new EditGraphicsSelector;
        scene.addItem(selector);
        QCOMPARE(selector->boundingRect(), QRectF());
        selector->SetRect(QRectF(20, 20, 50, 40));
        QCOMPARE(selector->boundingRect(), QRectF(20, 20, 50, 40));

        const QImage near = Render(scene, 4);
        // Through the middle of the left edge, across it: the edge's thickness.
        const int row = 4 * 40;
        int thick = 0;
        for (int x = 4 * 15; x < 4 * 25; ++x)
            thick += near.pixel(x, row) != qRgb(255, 255, 255);
        QVERIFY2(thick >= 3 && thick <= 5, qPrintable(QString::number(thick)));
        QCOMPARE(QColor(near.pixel(4 * 20, row)), QColor(Qt::darkRed));
        QCOMPARE(near.pixel(4 * 45, row), qRgb(255, 255, 255));

        const QImage far = Render(scene, 1);
        QVERIFY(InkInColumn(far, 20) > 30);
        QCOMPARE(far.pixel(45, 40), qRgb(255, 255, 255));
    }

    void PageLineItemPaintsNothingAndKeepsTheIndex()
    {
        QGraphicsScene scene;
        auto lines = QSharedPointer<EditPageLines>::create();
        AddPageLine(lines->allLines, 0, 50, 100, 50, 3);
        QWeakPointer<EditPageLines> weak = lines;
        auto *item = new EditGraphicsPageLine;
        item->SetPageLines(lines);
        item->SetRect(QRectF(0, 0, 1024, 1024));
        scene.addItem(item);
        lines.reset();
        QVERIFY(weak);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 1024, 1024));

        const QImage image = Render(scene, 1);
        for (int y = 0; y < image.height(); ++y)
            QCOMPARE(InkInRow(image, y), 0);
        delete item;
        QVERIFY(!weak);
    }
};

QTEST_MAIN(TestEditGraphicsItems)
#include "tst_editgraphicsitems.moc"
