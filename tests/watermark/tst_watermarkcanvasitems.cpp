// The design canvas items of a watermark's text and picture: shown at the record's place,
// following the user's drags back into it, and editing the record through their editor.
#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"
#include "watermark/FormImageItemEdit.h"
#include "watermark/FormTextItemEdit.h"
#include "watermark/Ui_FormImageItemEdit.h"
#include "watermark/Ui_FormTextItemEdit.h"
#include "watermark/WatermarkImageItem.h"
#include "watermark/WatermarkTextItem.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Encodes a solid red image as PNG bytes, giving picture records real data the items and editors
// can decode.
QByteArray RedPng(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A shown canvas of 800 x 600 scene pixels, drawn 1:1 from the scene origin.
struct Canvas
{
    // The scene rectangle starts at the origin and matches the view's 800 x 600 size.
    QGraphicsScene scene{0, 0, 800, 600};
    QGraphicsView view{&scene};

    Canvas()
    {
        // No scroll bars, no frame and top-left alignment make scene point (x, y) land on viewport
        // pixel (x, y), so a scene offset in a drag equals the same offset in pixels.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(800, 600);
        view.show();
    }

    // mapFromScene rounds to whole pixels, so points given in fractional scene coordinates can
    // move by up to half a pixel.
    QPoint ToView(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }

    // Presses at from, moves through four evenly spaced points and releases at to; dragging from
    // (0, 0) to (100, 50) moves through (25, 12.5), (50, 25), (75, 37.5) and (100, 50).
    void Drag(const QPointF &from, const QPointF &to)
    {
        QWidget *viewport = view.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ToView(from));
        for (int step = 1; step <= 4; ++step) {
            // The moves are sent as events that carry the held left button, so the scene treats
            // them as a drag of the grabbed item.
            QMouseEvent move(QEvent::MouseMove, ToView(from + (to - from) * step / 4.0), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ToView(to));
    }
};

// The position is in millimetres: the tests expect the item at MmToPx of (10, 20).
QSharedPointer<WartermarkTextInfo> TextRecord()
{
    auto info = QSharedPointer<WartermarkTextInfo>::create();
    info->Text = QStringLiteral("内部资料");
    info->RotationDegree = 0;
    info->PosX = 10;
    info->PosY = 20;
    return info;
}

// The data is 40 x 20 while the record states 120 x 60, so the item is sized from the record and
// "origin size" has a visible change to make.
QSharedPointer<WartermarkImageInfo> PictureRecord()
{
    auto info = QSharedPointer<WartermarkImageInfo>::create();
    info->ImageData = RedPng(40, 20);
    info->WidthPixel = 120;
    info->HeightPixel = 60;
    info->PosX = 10;
    info->PosY = 20;
    return info;
}

} // namespace

class TestWatermarkCanvasItems : public QObject
{
    Q_OBJECT

private slots:
    void textItemMovesWithTheUser();
    void imageItemMovesWithTheUser();
    void textItemEditsOnDoubleClick();
    void imageItemEditsOnDoubleClick();
    void imageItemPaintsPicture();
    void templateTransparencyWithinToleranceChangesNothing();
};

void TestWatermarkCanvasItems::textItemMovesWithTheUser()
{
    Canvas canvas;
    auto *item = new WatermarkTextItem;
    canvas.scene.addItem(item);
    QSignalSpy moved(item, &WatermarkTextItem::SignalWatermarkMoved);
    QSignalSpy changed(item, &WatermarkTextItem::SignalWatermarkChanged);
    const auto info = TextRecord();
    // Setting the record reports one change and no move.
    item->SetTextInfo(info);
    QCOMPARE(item->pos(), MmToPx(QPointF(10, 20)));
    QCOMPARE(item->toPlainText(), info->Text);
    QCOMPARE(changed.count(), 1);
    // Placing the item itself is no move of the user's.
    QCOMPARE(moved.count(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.view));
    // The centre of the text's bounding rectangle in scene coordinates, a point that lies on the
    // item.
    const QPointF grip = item->mapToScene(item->boundingRect().center());
    canvas.Drag(grip, grip + QPointF(100, 50));
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(0).value<WatermarkTextItem *>(), item);
    const QPointF mm = PxToMm(item->pos());
    // The allowance of 1.5 pixels covers the rounding of the grip point to whole viewport pixels.
    QVERIFY(qAbs(item->pos().x() - (MmToPx(QPointF(10, 20)).x() + 100)) < 1.5);
    // The record follows the drag: its position is the item's new position converted back to
    // millimetres.
    QCOMPARE(info->PosX, mm.x());
    QCOMPARE(info->PosY, mm.y());
    // A drag reports moves but no change; the single change is the one from setting the record.
    QCOMPARE(changed.count(), 1);
}

void TestWatermarkCanvasItems::imageItemMovesWithTheUser()
{
    Canvas canvas;
    auto *item = new WatermarkImageItem;
    canvas.scene.addItem(item);
    QSignalSpy moved(item, &WatermarkImageItem::SignalWatermarkMoved);
    const auto info = PictureRecord();
    item->SetImageInfo(info);
    QCOMPARE(item->pos(), MmToPx(QPointF(10, 20)));
    // The bounding rectangle uses the record's 120 x 60, not the picture's own 40 x 20.
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 120, 60));
    QCOMPARE(moved.count(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.view));
    const QPointF start = item->pos();
    // The press lands on the item's centre at (60, 30) from its position, then moves by (100,
    // 100).
    canvas.Drag(start + QPointF(60, 30), start + QPointF(160, 130));
    QVERIFY(!moved.isEmpty());
    QCOMPARE(item->pos(), start + QPointF(100, 100));
    const QPointF mm = PxToMm(item->pos());
    QCOMPARE(info->PosX, mm.x());
    QCOMPARE(info->PosY, mm.y());
}

void TestWatermarkCanvasItems::textItemEditsOnDoubleClick()
{
    Canvas canvas;
    auto *item = new WatermarkTextItem;
    canvas.scene.addItem(item);
    const auto info = TextRecord();
    item->SetTextInfo(info);
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.view));
    // The spy is created after the record is set, so that earlier change is not counted.
    QSignalSpy changed(item, &WatermarkTextItem::SignalWatermarkChanged);
    ModalDialogDriver driver;
    // Guarded: the dialog may be deleted once it closes.
    QPointer<FormTextItemEdit> shown;
    driver.Then("FormTextItemEdit", [&shown](QDialog *dialog) {
        shown = qobject_cast<FormTextItemEdit *>(dialog);
        QSpinBox *rotation = shown->GetUi()->spinBoxRotation;
        rotation->setFocus();
        // Ctrl+A selects the spin box's text, so typing "30" replaces the 0 rather than appending
        // to it.
        QTest::keyClick(rotation, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(rotation, QStringLiteral("30"));
        QTest::mouseClick(shown->GetUi()->pushButtonOk, Qt::LeftButton);
    });
    const QPoint at = canvas.ToView(item->mapToScene(item->boundingRect().center()));
    // The double click opens the editor modally; the driver's step edits and confirms it while
    // this call waits.
    QTest::mouseDClick(canvas.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(driver.Done());
    QVERIFY(shown == nullptr || !shown->isVisible());
    QCOMPARE(info->RotationDegree, 30.0f);
    QVERIFY(!changed.isEmpty());
    QTransform turned;
    turned.rotate(30);
    // The rotation typed into the editor reaches the item as a pure 30-degree rotation.
    QVERIFY(qFuzzyCompare(item->transform(), turned));
    // Exactly one dialog, the text editor, was shown by the double click.
    QCOMPARE(driver.Seen(), QStringList{QStringLiteral("FormTextItemEdit")});
}

void TestWatermarkCanvasItems::imageItemEditsOnDoubleClick()
{
    Canvas canvas;
    auto *item = new WatermarkImageItem;
    canvas.scene.addItem(item);
    const auto info = PictureRecord();
    item->SetImageInfo(info);
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.view));
    QSignalSpy changed(item, &WatermarkImageItem::SignalWatermarkChanged);
    ModalDialogDriver driver;
    QWidget *editorParent = nullptr;
    driver.Then("FormImageItemEdit", [&editorParent](QDialog *dialog) {
        auto *editor = qobject_cast<FormImageItemEdit *>(dialog);
        editorParent = editor->parentWidget();
        QTest::mouseClick(editor->GetUi()->pushButtonOriginSize, Qt::LeftButton);
        QTest::mouseClick(editor->GetUi()->pushButtonClose, Qt::LeftButton);
    });
    // Item-local (60, 30) is the centre of the 120 x 60 item.
    const QPoint at = canvas.ToView(item->mapToScene(QPointF(60, 30)));
    QTest::mouseDClick(canvas.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(driver.Done());
    // The editor's parent is the canvas's top-level window.
    QCOMPARE(editorParent, canvas.view.window());
    // The picture's own size, and the item's shape with it.
    QCOMPARE(info->WidthPixel, 40.0f);
    QCOMPARE(info->HeightPixel, 20.0f);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 40, 20));
    QVERIFY(!changed.isEmpty());
}

void TestWatermarkCanvasItems::imageItemPaintsPicture()
{
    QGraphicsScene scene(0, 0, 400, 300);
    auto *item = new WatermarkImageItem;
    scene.addItem(item);
    auto info = PictureRecord();
    info->PosX = 0;
    info->PosY = 0;
    info->Transparency = 50;
    item->SetImageInfo(info);
    // Set after the record, so the item is drawn at (50, 40) and covers x 50 to 170 and y 40 to
    // 100.
    item->setPos(50, 40);
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The scene is rendered 1:1 into the white image, with no view involved.
        scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
    }
    // Half transparent red inside the 120 x 60 rectangle, white around it.
    const QColor inside = image.pixelColor(110, 70);
    // Transparency 50 over white: green becomes about 255 × (1 - 0.5) = 127.5, while red stays
    // 255.
    QCOMPARE(inside.red(), 255);
    QVERIFY(qAbs(inside.green() - 127) <= 2);
    // These pixels lie left of, right of and below the item's 120 x 60 rectangle.
    QCOMPARE(image.pixelColor(45, 70), QColor(Qt::white));
    QCOMPARE(image.pixelColor(175, 70), QColor(Qt::white));
    QCOMPARE(image.pixelColor(110, 105), QColor(Qt::white));
}

void TestWatermarkCanvasItems::templateTransparencyWithinToleranceChangesNothing()
{
    auto *item = new WatermarkTextItem;
    QGraphicsScene scene;
    scene.addItem(item);
    const auto info = TextRecord();
    item->SetTextInfo(info);
    // Before any template transparency is set, the item is fully opaque.
    QCOMPARE(item->opacity(), 1.0);
    item->SetTemplateTransparency(50);
    // 50 gives an alpha of 255 × (100 - 50) / 100 = 127.5, rounded to 128, so the opacity is
    // 128/255.
    QVERIFY(qAbs(item->opacity() - 128.0 / 255.0) < 1e-6);
    // A value within the float tolerance applies nothing, so a changed record stays unshown.
    info->Text = QStringLiteral("副本");
    item->SetTemplateTransparency(50.0001f);
    // The text is not re-read, so the record's new text is not shown yet.
    QCOMPARE(item->toPlainText(), QStringLiteral("内部资料"));
    item->SetTemplateTransparency(75);
    // A real change re-applies the record, picking up its text along with the new transparency.
    QCOMPARE(item->toPlainText(), QStringLiteral("副本"));
    // 75 gives 255 × 25 / 100 = 63.75, rounded to 64, so the opacity is 64/255.
    QVERIFY(qAbs(item->opacity() - 64.0 / 255.0) < 1e-6);
    // Applying without moving leaves the user's place alone.
    QCOMPARE(item->pos(), MmToPx(QPointF(10, 20)));
}

OFD_TEST_MAIN(TestWatermarkCanvasItems)
#include "tst_watermarkcanvasitems.moc"
