#include "annot/AnnotPageLayer.h"
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/ImageDump.h"
#include "support/PagePointInView.h"
#include "support/TestMain.h"

#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "docwindow/FormOfdView.h"
#include "view/OfdCommandStack.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QThreadPool>
#include <QtTest>

namespace {

const int OpenTimeoutMs = 30000;

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// Draws, moves, resizes and deletes annotations with the mouse in a document window,
// as a user does, on the invoice's first page. grab() paints the scene as it stands, so the
// kept pictures need no wait.
struct AnnotWindow : HostedDocumentWindow
{
    OfdDocumentView *View() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene() const { return window->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }

    // A point of the first page (page-scene pixels) in the page view's viewport.
    QPoint ViewportPoint(const QPointF &pagePoint) const { return PagePointInView(View(), Scene(), pagePoint); }

    void Tool(int viewType) const
    {
        window->DealMainToolbarAction(MainToolbarAction::CreateViewType(viewType));
    }

    void Drag(const QPointF &from, const QPointF &to) const { DragOnPage(View(), Scene(), from, to); }

    // The invoice opened and its first page's scene built.
    bool OpenInvoice()
    {
        return exposed && window->OpenFile(InvoicePath()) && WaitOpenReady(OpenTimeoutMs)
               && QTest::qWaitFor([this] { return !window->GetPageManage()->GetPageAt(0)->GetPageScene().isNull(); });
    }
};

} // namespace

class TestAnnotWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    void DrawMoveResizeDeleteUndo()
    {
        AnnotWindow shot;
        QVERIFY(shot.OpenInvoice());
        OfdPageScene *scene = shot.Scene();
        const int before = scene->GetAnnotItems().size();

        shot.Tool(OfdViewType_Rect);
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        shot.Tool(OfdViewType_Arrow);
        shot.Drag(QPointF(300, 240), QPointF(480, 160));
        shot.Tool(OfdViewType_Highlight);
        shot.Drag(QPointF(60, 60), QPointF(700, 95));
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "annot_1_drawn"));
        QCOMPARE(scene->GetAnnotItems().size(), before + 3);
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().at(before);
        OfdGraphicsAnnot *arrow = scene->GetAnnotItems().at(before + 1);
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        QCOMPARE(arrow->GetAnnotKind(), int(AnnotKindArrow));
        QCOMPARE(scene->GetAnnotItems().at(before + 2)->GetAnnotKind(), int(AnnotKindHighlight));

        // Move the rectangle, then resize it by its bottom-right handle.
        shot.Tool(OfdViewType_AnnotSelect);
        shot.Drag(QPointF(180, 120), QPointF(230, 300));
        QCOMPARE(rect->pos(), QPointF(50, 180));
        QTRY_VERIFY(AnnotPageLayer::Of(scene)->GetAnnotSelectItem() && AnnotPageLayer::Of(scene)->GetAnnotSelectItem()->isVisible());
        const QPointF corner = AnnotPageLayer::Of(scene)->GetAnnotSelectItem()->OuterRect().bottomRight();
        shot.Drag(corner, corner + QPointF(60, 30));
        QVERIFY(qAbs(rect->GetBoundaryRect().width() - 220) < 2);
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "annot_2_moved_resized"));

        // Select the arrow and delete it with the Delete key; undo and redo through the window's stack.
        shot.Drag(QPointF(390, 200), QPointF(390, 200));
        QVERIFY(AnnotPageLayer::OpersOf(scene)->IsSelected(arrow));
        QTest::keyClick(shot.View()->viewport(), Qt::Key_Delete);
        QVERIFY(arrow->scene() == nullptr);
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "annot_3_deleted"));
        OfdCommandStack *stack = shot.window->GetPageManage()->GetCommandStack();
        QVERIFY(stack);
        stack->Undo();
        QCOMPARE(arrow->scene(), scene);
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "annot_4_undone"));
        stack->Redo();
        QVERIFY(arrow->scene() == nullptr);
        QVERIFY(shot.window->GetViewStatus()->IsFileModified());
    }

    void ClickWithAShapeToolDrawsNothing_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("rectangle") << int(OfdViewType_Rect);
        QTest::newRow("ellipse") << int(OfdViewType_Ellipse);
        QTest::newRow("line") << int(OfdViewType_Line);
        QTest::newRow("arrow") << int(OfdViewType_Arrow);
    }

    // A click is no drawing: no invisible shape is added, saved or marked as a change.
    void ClickWithAShapeToolDrawsNothing()
    {
        QFETCH(int, tool);
        AnnotWindow shot;
        QVERIFY(shot.OpenInvoice());
        OfdPageScene *scene = shot.Scene();
        const int before = scene->GetAnnotItems().size();

        shot.Tool(tool);
        QTest::mouseClick(shot.View()->viewport(), Qt::LeftButton, Qt::NoModifier, shot.ViewportPoint(QPointF(200, 150)));
        QCOMPARE(scene->GetAnnotItems().size(), before);
        QVERIFY(!shot.window->GetViewStatus()->IsFileModified());
        QVERIFY(!shot.window->GetPageManage()->GetCommandStack()->CanUndo());

        // A drag with the same tool still draws, and marks the document.
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        QCOMPARE(scene->GetAnnotItems().size(), before + 1);
        QVERIFY(shot.window->GetViewStatus()->IsFileModified());
    }
};

OFD_TEST_MAIN(TestAnnotWindow)
#include "tst_annotwindow.moc"
