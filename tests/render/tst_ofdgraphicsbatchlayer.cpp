/*
 * Checks OfdGraphicsBatchLayer, a single graphics item that holds other OfdGraphicsItem objects
 * and paints them in turn. Items are added with AddItem, set up and measured only by SetupItems,
 * remeasured by ResetItemCaches, and painted by the batch's paint, which culls them against the
 * exposed rectangle and undoes each item's painter changes before the next. CountingItem records
 * its setups, paints and deletion so each test can read what the batch did to it, and PaintBatch
 * gives the batch a white 100 × 100 image to draw into.
 */
#include "FakePageScene.h"
#include "TileCompare.h"

#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

namespace {

// A held item that fills its rectangle black and counts what is done to it.
class CountingItem : public OfdGraphicsItem
{
public:
    // deletions is optional; when given, the destructor increments the counter it points to, which
    // must outlive the item.
    explicit CountingItem(const QRectF &rect, int *deletions = nullptr) : rect(rect), deletions(deletions) {}
    ~CountingItem() override
    {
        if (deletions)
            ++*deletions;
    }

    // Counts calls only; the rectangle is fixed at construction and changed directly through rect.
    void Setup() override { ++setups; }
    QRectF boundingRect() const override { return rect; }
    // Paints black over its rectangle, then leaves a translation of (50, 50) and opacity 0.1 on
    // the painter for the batch to undo.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        ++paints;
        painter->fillRect(rect, Qt::black);
        // The batch restores what an item leaves behind.
        painter->translate(50, 50);
        painter->setOpacity(0.1);
    }

    // Public so a test can change the item's size after setup, as setupMeasuresTheUnionOfItems
    // does.
    QRectF rect;
    int *deletions;
    int setups = 0;
    int paints = 0;
};

// The painter ends when it goes out of scope and the image is thrown away, so only the items'
// counters show what happened.
void PaintBatch(OfdGraphicsBatchLayer &batch, const QStyleOptionGraphicsItem *option)
{
    QImage image = TileCompare::WhiteImage(QSize(100, 100));
    QPainter painter(&image);
    batch.paint(&painter, option, nullptr);
}

} // namespace

class TstOfdGraphicsBatchLayer : public QObject
{
    Q_OBJECT

private slots:
    void startsEmptyAndInert();
    void setupMeasuresTheUnionOfItems();
    void emptyItemsArePaintedButNotCounted();
    void culling_data();
    void culling();
    void itemsPaintInOrderWithRestoredState();
    void heldItemsFollowTheLayerPanel_data();
    void heldItemsFollowTheLayerPanel();
    void kindReachesEveryItem();
    void deletesEveryItemOnce();
};

void TstOfdGraphicsBatchLayer::startsEmptyAndInert()
{
    OfdGraphicsBatchLayer batch;
    // A new batch has a zero rectangle at the origin.
    QCOMPARE(batch.boundingRect(), QRectF(0, 0, 0, 0));
    QVERIFY(!(batch.flags() & QGraphicsItem::ItemIsSelectable));
    QVERIFY(!(batch.flags() & QGraphicsItem::ItemIsMovable));
    QCOMPARE(batch.acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!batch.acceptHoverEvents());
    // Both calls do nothing visible with no items: the rectangle stays zero and the count 0.
    batch.SetupItems();
    batch.ResetItemCaches();
    QCOMPARE(batch.boundingRect(), QRectF(0, 0, 0, 0));
    QCOMPARE(batch.GetItemCount(), 0);
}

void TstOfdGraphicsBatchLayer::setupMeasuresTheUnionOfItems()
{
    OfdGraphicsBatchLayer batch;
    auto *first = new CountingItem(QRectF(10, 10, 20, 20));
    auto *moved = new CountingItem(QRectF(0, 0, 10, 10));
    // moved is placed by its transform, so the batch must map each rectangle through it: (0, 0,
    // 10, 10) moved by (60, 70) covers 60..70 by 70..80.
    moved->setTransform(QTransform::fromTranslate(60, 70));
    batch.AddItem(first);
    batch.AddItem(moved);
    // Adding neither sets up nor measures.
    QCOMPARE(first->setups, 0);
    QCOMPARE(batch.boundingRect(), QRectF(0, 0, 0, 0));

    batch.SetupItems();
    QCOMPARE(first->setups, 1);
    QCOMPARE(moved->setups, 1);
    // The union of (10, 10)-(30, 30) and (60, 70)-(70, 80) runs from (10, 10) to (70, 80): 60 by
    // 70.
    QCOMPARE(batch.boundingRect(), QRectF(10, 10, 60, 70));
    QCOMPARE(batch.GetItemCount(), 2);

    // The new rectangle counts only after ResetItemCaches, which remeasures without calling Setup
    // again.
    first->rect = QRectF(-5, 0, 10, 10);
    batch.ResetItemCaches();
    // The new (-5, 0)-(5, 10) pulls the left and top edges out: (-5, 0) to (70, 80), 75 by 80.
    QCOMPARE(batch.boundingRect(), QRectF(-5, 0, 75, 80));
    QCOMPARE(first->setups, 1);
}

void TstOfdGraphicsBatchLayer::emptyItemsArePaintedButNotCounted()
{
    OfdGraphicsBatchLayer batch;
    auto *empty = new CountingItem(QRectF());
    batch.AddItem(new CountingItem(QRectF(10, 10, 5, 5)));
    batch.AddItem(empty);
    batch.SetupItems();
    // An empty rectangle adds nothing to the union.
    QCOMPARE(batch.boundingRect(), QRectF(10, 10, 5, 5));

    QStyleOptionGraphicsItem option;
    // Far from the other item; the empty item is painted all the same, so empty items are not
    // culled.
    option.exposedRect = QRectF(80, 80, 10, 10);
    PaintBatch(batch, &option);
    QCOMPARE(empty->paints, 1);
}

void TstOfdGraphicsBatchLayer::culling_data()
{
    QTest::addColumn<QRectF>("exposed");
    QTest::addColumn<QRectF>("itemRect");
    QTest::addColumn<bool>("painted");
    // The exposed area runs from 40 to 60 on both axes.
    const QRectF exposed(40, 40, 20, 20);
    QTest::newRow("inside") << exposed << QRectF(45, 45, 5, 5) << true;
    // A left edge of 67 lies 7 past the exposed right edge and is still painted; at 69, 9 past,
    // the item is culled.
    QTest::newRow("7 pixels right") << exposed << QRectF(67, 45, 5, 5) << true;
    QTest::newRow("9 pixels right") << exposed << QRectF(69, 45, 5, 5) << false;
    // A bottom edge of 33 is 7 above the exposed top; at 26 the bottom is 31, 9 above, and the
    // item is culled.
    QTest::newRow("7 pixels above") << exposed << QRectF(45, 28, 5, 5) << true;
    QTest::newRow("9 pixels above") << exposed << QRectF(45, 26, 5, 5) << false;
    // Zero-height rectangles are still tested for overlap: the line at y 50 crosses the exposed
    // area, the one at y 90 does not.
    QTest::newRow("flat line crossing") << exposed << QRectF(0, 50, 100, 0) << true;
    QTest::newRow("flat line far away") << exposed << QRectF(0, 90, 100, 0) << false;
    // An empty exposed rectangle culls nothing.
    QTest::newRow("no exposed rectangle") << QRectF() << QRectF(90, 90, 5, 5) << true;
}

void TstOfdGraphicsBatchLayer::culling()
{
    QFETCH(QRectF, exposed);
    QFETCH(QRectF, itemRect);
    QFETCH(bool, painted);
    OfdGraphicsBatchLayer batch;
    auto *item = new CountingItem(itemRect);
    batch.AddItem(item);
    batch.SetupItems();
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    PaintBatch(batch, &option);
    QCOMPARE(item->paints, painted ? 1 : 0);
    // Without a style option nothing is culled.
    PaintBatch(batch, nullptr);
    QCOMPARE(item->paints, painted ? 2 : 1);
}

void TstOfdGraphicsBatchLayer::itemsPaintInOrderWithRestoredState()
{
    OfdGraphicsBatchLayer batch;
    batch.AddItem(new CountingItem(QRectF(0, 0, 10, 10)));
    batch.AddItem(new CountingItem(QRectF(20, 0, 10, 10)));
    batch.SetupItems();
    QImage image = TileCompare::WhiteImage(QSize(100, 100));
    QPainter painter(&image);
    batch.paint(&painter, nullptr, nullptr);
    painter.end();
    // The second item is drawn where it lies, opaque, despite the first item's changes.
    QCOMPARE(image.pixelColor(25, 5), QColor(Qt::black));
    // Had the first item's translation stayed, the second item would cover (70, 50)-(80, 60),
    // including (75, 55).
    QCOMPARE(image.pixelColor(75, 55), QColor(Qt::white));
}

void TstOfdGraphicsBatchLayer::heldItemsFollowTheLayerPanel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<bool>("contentShown");
    QTest::addColumn<bool>("painted");
    // Without a layer selection the item paints; with one, kind 0 follows contentVisible, and kind
    // 1 is not painted even when content is shown.
    QTest::newRow("no selection") << 0 << false << false << true;
    QTest::newRow("page content shown") << 0 << true << true << true;
    QTest::newRow("page content hidden") << 0 << true << false << false;
    QTest::newRow("template not listed") << 1 << true << true << false;
}

void TstOfdGraphicsBatchLayer::heldItemsFollowTheLayerPanel()
{
    QFETCH(int, kind);
    QFETCH(bool, hasSelection);
    QFETCH(bool, contentShown);
    QFETCH(bool, painted);
    FakePageScene scene;
    scene.setSceneRect(0, 0, 100, 100);
    if (hasSelection) {
        scene.selection = QSharedPointer<PageLayerSelectInfo>::create();
        scene.selection->contentVisible = contentShown;
    }
    auto *batch = new OfdGraphicsBatchLayer;
    batch->AddItem(new CountingItem(QRectF(10, 10, 30, 30)));
    // The kind is set after the item is added and before setup.
    batch->SetItemKind(kind);
    batch->SetupItems();
    scene.addItem(batch);

    QImage image = TileCompare::WhiteImage(QSize(100, 100));
    QPainter painter(&image);
    // Rendered through the scene, so the batch paints as it would on a page, with the row's
    // selection in place.
    scene.render(&painter, QRectF(0, 0, 100, 100), scene.sceneRect());
    painter.end();
    // (20, 20) lies inside the held item's rectangle (10, 10, 30, 30).
    QCOMPARE(image.pixelColor(20, 20) == QColor(Qt::black), painted);
}

void TstOfdGraphicsBatchLayer::kindReachesEveryItem()
{
    OfdGraphicsBatchLayer batch;
    auto *first = new CountingItem(QRectF(0, 0, 1, 1));
    auto *second = new CountingItem(QRectF(0, 0, 1, 1));
    batch.AddItem(first);
    batch.AddItem(second);
    // Set after both items were added and without SetupItems, yet each item reports the new kind.
    batch.SetItemKind(1);
    QCOMPARE(first->GetItemKind(), 1);
    QCOMPARE(second->GetItemKind(), 1);
}

void TstOfdGraphicsBatchLayer::deletesEveryItemOnce()
{
    int deletions = 0;
    {
        FakePageScene scene;
        auto *batch = new OfdGraphicsBatchLayer;
        for (int i = 0; i < 3; ++i)
            batch->AddItem(new CountingItem(QRectF(i, i, 1, 1), &deletions));
        batch->SetupItems();
        scene.addItem(batch);
        // The held items are not scene items themselves; only the batch is.
        QCOMPARE(scene.items().size(), 1);
    }
    // Leaving the block destroys the scene, which deletes the batch, and each of the three items
    // is deleted exactly once.
    QCOMPARE(deletions, 3);
}

OFD_TEST_MAIN(TstOfdGraphicsBatchLayer)
#include "tst_ofdgraphicsbatchlayer.moc"
