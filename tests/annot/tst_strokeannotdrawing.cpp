/*
 * Tests for drawing stroke annotations (pen, polyline, polygon and cloud) by sending synthetic
 * mouse events to a page scene built over a minimal one-page package. Each test gets a fresh view
 * status, command stack and scene from init. The view type chosen on the status selects the tool,
 * and the scene's annotation layer holds the item being drawn, the selection and the selection
 * frame. The tests check the points placed, the colour and width taken from the status, selection
 * after drawing, resize and move through the frame, and undo and redo on the command stack.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnotStrokes.h"
#include "view/OfdCommandStack.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsSceneMouseEvent>

namespace {

using Points = QList<QPointF>;

// Presses and double-clicks hold the left button, releases let it go, moves hold what is given.
void Send(OfdPageScene &scene, QEvent::Type type, const QPointF &pos, Qt::MouseButtons held = Qt::NoButton)
{
    const bool move = type == QEvent::GraphicsSceneMouseMove;
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    // A move carries no triggering button; its held buttons come from the caller.
    event.setButton(move ? Qt::NoButton : Qt::LeftButton);
    if (move)
        event.setButtons(held);
    else
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    // The event starts unaccepted, like a fresh event, so the scene's handlers decide whether to
    // take it.
    event.setAccepted(false);
    QApplication::sendEvent(&scene, &event);
}

void Click(OfdPageScene &scene, const QPointF &pos)
{
    Send(scene, QEvent::GraphicsSceneMousePress, pos);
    Send(scene, QEvent::GraphicsSceneMouseRelease, pos);
}

// What the pointer sends for a double-click: a click, then the double-click and its release.
void DoubleClick(OfdPageScene &scene, const QPointF &pos)
{
    Click(scene, pos);
    Send(scene, QEvent::GraphicsSceneMouseDoubleClick, pos);
    Send(scene, QEvent::GraphicsSceneMouseRelease, pos);
}

void Drag(OfdPageScene &scene, const QPointF &from, const QPointF &to)
{
    Send(scene, QEvent::GraphicsSceneMousePress, from);
    // Two moves, to the midpoint and then to the end, each with the left button held.
    Send(scene, QEvent::GraphicsSceneMouseMove, (from + to) / 2, Qt::LeftButton);
    Send(scene, QEvent::GraphicsSceneMouseMove, to, Qt::LeftButton);
    Send(scene, QEvent::GraphicsSceneMouseRelease, to);
}

// Returns the first stroke's points, or an empty list for items that are not strokes or have no
// strokes.
Points PlacedPoints(OfdGraphicsAnnot *annot)
{
    auto *strokes = dynamic_cast<OfdGraphicsAnnotStrokes *>(annot);
    return strokes && !strokes->GetStrokes().isEmpty() ? strokes->GetStrokes().first()->points : Points();
}

// An L-shaped path whose bounding box is 120 by 80 starting at (100, 300).
const Points vertices{QPointF(100, 300), QPointF(220, 300), QPointF(220, 380)};

} // namespace

class TestStrokeAnnotDrawing : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test in init.
    QSharedPointer<OfdViewStatus> status;
    std::unique_ptr<OfdCommandStack> stack;
    QSharedPointer<OfdPageScene> scene;

    // Draws with the tool: vertices clicked for the point lists, one drag for the pen.
    OfdGraphicsAnnot *DrawWith(int viewType)
    {
        status->SetViewType(viewType);
        if (viewType == OfdViewType_Pen) {
            // The pen records the press, the held move and the release as its three points.
            Send(*scene, QEvent::GraphicsSceneMousePress, vertices.at(0));
            Send(*scene, QEvent::GraphicsSceneMouseMove, vertices.at(1), Qt::LeftButton);
            Send(*scene, QEvent::GraphicsSceneMouseRelease, vertices.at(2));
        } else {
            // Each vertex is placed by a click, buttonless moves in between drive the rubber band,
            // and a double-click on the last vertex closes the drawing.
            Click(*scene, vertices.at(0));
            Send(*scene, QEvent::GraphicsSceneMouseMove, vertices.at(1));
            Click(*scene, vertices.at(1));
            Send(*scene, QEvent::GraphicsSceneMouseMove, vertices.at(2));
            DoubleClick(*scene, vertices.at(2));
        }
        // Returns the most recently added annotation, or null when none was made.
        return scene->GetAnnotItems().isEmpty() ? nullptr : scene->GetAnnotItems().constLast();
    }

private slots:
    void init()
    {
        status = QSharedPointer<OfdViewStatus>::create();
        stack = std::make_unique<OfdCommandStack>();
        scene = QSharedPointer<OfdPageScene>::create();
        // Loads a minimal package and shows its page 1, wired to the per-test status and command
        // stack.
        scene->SetOfdFileManage(OpenOfdDocument(OfdPackageBuilder::Minimal().Build()));
        scene->SetPageId(1);
        scene->SetViewStatus(status);
        scene->SetCommandStack(stack.get());
        scene->TryCreateScene(true);
    }

    void cleanup()
    {
        // The stack is destroyed first, then the scene; the status is replaced in the next init.
        stack.reset();
        scene.reset();
    }

    void Tools_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("kind");
        // Pairs each drawing view type with the annotation kind it should produce; the resize test
        // reuses these rows.
        QTest::newRow("pen") << int(OfdViewType_Pen) << int(AnnotKindPen);
        QTest::newRow("polyline") << int(OfdViewType_Polyline) << int(AnnotKindPolyline);
        QTest::newRow("polygon") << int(OfdViewType_Polygon) << int(AnnotKindPolygon);
        QTest::newRow("cloud") << int(OfdViewType_Cloud) << int(AnnotKindCloud);
    }

    // Each tool makes its kind with the view's colour and width, one undoable addition,
    // selected and framed afterwards.
    void Tools()
    {
        QFETCH(int, viewType);
        QFETCH(int, kind);
        OfdGraphicsAnnot *annot = DrawWith(viewType);
        QVERIFY(annot);
        QCOMPARE(scene->GetAnnotItems().size(), 1);
        QCOMPARE(annot->GetAnnotKind(), kind);
        // Exactly three points: the click, double-click and release on the last vertex add only
        // one point.
        QCOMPARE(PlacedPoints(annot), vertices);
        QVERIFY(annot->IsFinished());
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetDrawingAnnot());
        QCOMPARE(annot->GetColor(), status->GetAnnotColor());
        QCOMPARE(annot->GetLineWidth(), status->GetLineWidth());
        QVERIFY(annot->GetAnnotId() > 0);
        QVERIFY(status->IsFileModified());
        QCOMPARE(AnnotPageLayer::OpersOf(scene.data())->GetSelectedAnnots(), (QList<OfdGraphicsAnnot *>{annot}));
        // Polled with QTRY_VERIFY, because the selection frame may not be visible right after the
        // drawing ends.
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        // One undo removes the item and leaves nothing else to undo; redo puts the same item back
        // into this scene.
        stack->Undo();
        QVERIFY(scene->GetAnnotItems().isEmpty());
        QVERIFY(!stack->CanUndo());
        stack->Redo();
        QCOMPARE(annot->scene(), scene.data());
    }

    // While a point list is drawn, the outline follows the pointer to the next vertex;
    // a release stays with the item and a new press adds to it.
    void RubberBand()
    {
        status->SetViewType(OfdViewType_Polygon);
        Click(*scene, vertices.at(0));
        OfdGraphicsAnnot *annot = AnnotPageLayer::Of(scene.data())->GetDrawingAnnot();
        QVERIFY(annot);
        Send(*scene, QEvent::GraphicsSceneMouseMove, QPointF(300, 500));
        // The outline already reaches from (100, 300) to the pointer at (300, 500), although only
        // the first vertex has been placed.
        QCOMPARE(annot->GetBoundaryRect(), QRectF(100, 300, 200, 200));
        QCOMPARE(PlacedPoints(annot), Points{vertices.at(0)});
        Click(*scene, vertices.at(1));
        // The second click adds to the same item, and no undo step exists while the drawing is
        // open.
        QCOMPARE(AnnotPageLayer::Of(scene.data())->GetDrawingAnnot(), annot);
        QCOMPARE(scene->GetAnnotItems().size(), 1);
        QVERIFY(!stack->CanUndo());
        DoubleClick(*scene, vertices.at(2));
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetDrawingAnnot());
        // When the drawing ends, the outline shrinks back to the vertices' 120 by 80 box.
        QCOMPARE(annot->GetBoundaryRect(), QRectF(100, 300, 120, 80));
    }

    // The frame's corner handle stretches the outline; a drag moves it, kept on the page,
    // and one undo puts it back.
    void ResizeAndMove_data()
    {
        Tools_data();
    }

    void ResizeAndMove()
    {
        QFETCH(int, viewType);
        OfdGraphicsAnnot *annot = DrawWith(viewType);
        QTRY_VERIFY(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem() && AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        const QRectF before = annot->GetBoundaryRect();
        const QRectF outer = AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->OuterRect();
        // Dragging the frame's outer bottom-right handle by (60, 40) stretches the item by that
        // much.
        Drag(*scene, outer.bottomRight(), outer.bottomRight() + QPointF(60, 40));
        const QRectF after = annot->GetBoundaryRect();
        // The cloud's scallops keep their size, so only its vertices follow the frame exactly.
        const double tolerance = viewType == OfdViewType_Cloud ? 8 : 1e-6;
        QVERIFY(std::abs(after.width() - before.width() - 60) <= tolerance);
        QVERIFY(std::abs(after.height() - before.height() - 40) <= tolerance);
        // The first vertex, at the top-left, stays where it is because the stretch pulls from the
        // opposite corner.
        QVERIFY(QLineF(PlacedPoints(annot).first(), vertices.first()).length() <= tolerance);
        QCOMPARE(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->GetFrameRect(), annot->mapRectToScene(annot->boundingRect()));

        status->SetViewType(OfdViewType_AnnotSelect);
        // The select tool drags the item far past the top-left, and it stops with its boundary at
        // the page's left and top edges, 0 and 0.
        Drag(*scene, vertices.first(), vertices.first() + QPointF(-400, -900));
        const QRectF moved = annot->mapRectToScene(annot->GetBoundaryRect());
        QVERIFY(std::abs(moved.left()) < 1e-6);
        QVERIFY(std::abs(moved.top()) < 1e-6);
        // One undo reverts only the move and restores the item's position to the origin.
        stack->Undo();
        QCOMPARE(annot->pos(), QPointF(0, 0));
    }

    // A polyline left open by a change of tool ends as it stands, and the new tool draws.
    void ToolChangeEndsOpenDrawing()
    {
        status->SetViewType(OfdViewType_Polyline);
        Click(*scene, vertices.at(0));
        Click(*scene, vertices.at(1));
        OfdGraphicsAnnot *polyline = AnnotPageLayer::Of(scene.data())->GetDrawingAnnot();
        QVERIFY(polyline);
        // Changing the tool closes the open polyline with the two vertices it already has.
        status->SetViewType(OfdViewType_Rect);
        Drag(*scene, QPointF(300, 500), QPointF(400, 560));
        QCOMPARE(PlacedPoints(polyline), vertices.mid(0, 2));
        QVERIFY(polyline->IsFinished());
        QCOMPARE(scene->GetAnnotItems().size(), 2);
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        // The rectangle comes from the drag (300,500)-(400,560), which is 100 by 60.
        QCOMPARE(rect->GetBoundaryRect(), QRectF(300, 500, 100, 60));
        // Each item is a separate undo step, so two undos clear the page.
        stack->Undo();
        stack->Undo();
        QVERIFY(scene->GetAnnotItems().isEmpty());
    }

    // A press with the pen and no drag keeps one point: nothing to paint or write.
    void PenClick()
    {
        status->SetViewType(OfdViewType_Pen);
        Click(*scene, vertices.first());
        // A pen press without a drag still leaves one item on the scene.
        QCOMPARE(scene->GetAnnotItems().size(), 1);
        OfdGraphicsAnnot *annot = scene->GetAnnotItems().first();
        QCOMPARE(PlacedPoints(annot), Points{vertices.first()});
        QVERIFY(annot->boundingRect().isEmpty());
        QVERIFY(!annot->CreateAnnotNode());
    }
};

OFD_TEST_MAIN(TestStrokeAnnotDrawing)
#include "tst_strokeannotdrawing.moc"
