/*
 * Tests the floating tool bar of a document window. Two mapping functions of FormOfdView, tool to
 * view type and view type back to tool, are checked through data rows. Hosted windows on an
 * in-tree invoice sample are then driven with real mouse clicks. BarWindow wraps the hosted window
 * with helpers that open a group list and click a tool row, pick a colour cell, and drag across
 * the first page in page coordinates. The helpers need the invoice open and the bar made before
 * they run. Each test's cleanup resets the user data base and waits for the global thread pool, so
 * no background work carries into the next test.
 */
#include "annot/AnnotPageLayer.h"
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/PagePointInView.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "annot/FloatingGroupButton.h"
#include "annot/FloatingSubToolPopup.h"
#include "annot/FloatingToolBar.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/PopupCloseTracker.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewSign.h"
#include "sign/SignImageDirs.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdCommandStack.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

namespace {
using Tool = FloatingToolBar::ToolType;

// Shared bound, in milliseconds, for opening a document and for draining the global thread pool in
// cleanup.
const int OpenTimeoutMs = 30000;
// Expected result in ViewTypeToTool rows where FloatingToolForViewType must report that the
// current tool stays as it is; it is compared directly with the function's return value.
const int NoChange = -1;

QString InvoicePath()
{
    // Resolved through InTreeCorpusFile, so every GUI test here depends on this sample being in
    // the corpus.
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// A document window on the invoice, driven through its floating tool bar with the mouse.
struct BarWindow : HostedDocumentWindow
{
    // True only when OpenFile accepts the path and the window then reports ready within
    // OpenTimeoutMs; a failed open short-circuits, so no wait follows it.
    bool OpenInvoice() const { return window->OpenFile(InvoicePath()) && WaitOpenReady(OpenTimeoutMs); }
    // Null until the all-tools panel has been shown, which is why callers wait on it with
    // QTRY_VERIFY before using it.
    FloatingToolBar *Bar() const { return window->GetFloatingToolBar(); }
    // Takes the first OfdDocumentView found under the page manager.
    OfdDocumentView *View() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    // Assumes page 0 exists and already has a scene; Drag maps all its points through this scene.
    OfdPageScene *Scene() const { return window->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    int ViewType() const { return window->GetViewStatus()->GetViewType(); }

    // Scans the bar's group buttons and returns the first that holds the tool, or null when none
    // does. Choose uses the result without a check, so it must only be given tools that are on the
    // bar.
    FloatingGroupButton *GroupOf(Tool tool) const
    {
        for (FloatingGroupButton *button : Bar()->GetGroupButtons()) {
            if (button->HasTool(tool))
                return button;
        }
        return nullptr;
    }

    // Opens the tool's group list with a click and clicks the tool's row.
    void Choose(Tool tool) const
    {
        FloatingGroupButton *group = GroupOf(tool);
        // This first click opens the group's popup list, which must exist afterwards because its
        // row rectangle is used next.
        QTest::mouseClick(group, Qt::LeftButton);
        FloatingSubToolPopup *list = group->GetPopup();
        // Clicks the centre of the tool's row, in the list's own coordinates.
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ToolRect(tool).center());
        // A user's next press comes long after the list closed.
        PopupCloseTracker::ClearPopupHidden();
    }

    void PickLineColor(const QString &cell) const
    {
        // Opens the colour popup, finds it by object name among the bar's children, then clicks
        // the cell whose object name ends with the given colour text.
        QTest::mouseClick(Bar()->GetLineColorButton(), Qt::LeftButton);
        auto *popup = Bar()->findChild<QWidget *>(QStringLiteral("ColorPopup"));
        QTest::mouseClick(popup->findChild<QToolButton *>(QStringLiteral("colorCell_") + cell), Qt::LeftButton);
        PopupCloseTracker::ClearPopupHidden();
    }

    // Presses at from, sends four moves at quarter steps with the left button held, and releases
    // at to. For example, from (100,120) to (260,200) passes (140,140), (180,160), (220,180) and
    // (260,200). Every point is in page coordinates and is mapped into the viewport first.
    void Drag(const QPointF &from, const QPointF &to) const
    {
        QWidget *viewport = View()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(View(), Scene(), from));
        for (int step = 1; step <= 4; ++step) {
            // Built by hand so that each move reports the left button as held, as in a real drag.
            QMouseEvent move(QEvent::MouseMove, PagePointInView(View(), Scene(), from + (to - from) * step / 4.0),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, PagePointInView(View(), Scene(), to));
    }
};
} // namespace

class TestFormOfdViewFloatingBar : public QObject
{
    Q_OBJECT

private slots:
    // Clears the user data base that MarkToolsPlaceTheirPicture sets, then fails if pool work is
    // still running after OpenTimeoutMs.
    void cleanup()
    {
        SignImageDirs::SetUserDataBase(QString());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
    }

    // Each row is named by the tool's integer. A few expected view types are raw integers as the
    // function returns them. The last row passes an out-of-range tool and expects the hand view
    // type as the fallback.
    void ToolToViewType_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("viewType");
        const QList<QPair<Tool, int>> rows = {
            {Tool::ToolSelect, OfdViewType_AnnotSelect},  {Tool::ToolHand, OfdViewType_Hand},
            {Tool::ToolReviewMemo, 21},                   {Tool::ToolTextComment, OfdViewType_TextBox},
            {Tool::ToolReviewReplace, 24},                {Tool::ToolReviewInsert, 23},
            {Tool::ToolTextBox, OfdViewType_TextBox},     {Tool::ToolHighlight, OfdViewType_Highlight},
            {Tool::ToolUnderline, OfdViewType_Underline}, {Tool::ToolStrikeOut, OfdViewType_Strikeout},
            {Tool::ToolSquiggly, OfdViewType_Squiggly},   {Tool::ToolPen, OfdViewType_Pen},
            {Tool::ToolHighlighterPen, OfdViewType_Pen},  {Tool::ToolEraser, OfdViewType_Eraser},
            {Tool::ToolLine, OfdViewType_Line},           {Tool::ToolArrow, OfdViewType_Arrow},
            {Tool::ToolRectangle, OfdViewType_Rect},      {Tool::ToolEllipse, OfdViewType_Ellipse},
            {Tool::ToolPolygon, OfdViewType_Polygon},     {Tool::ToolCloud, OfdViewType_Cloud},
            {Tool::ToolLink, OfdViewType_Link},           {Tool(99), OfdViewType_Hand},
        };
        for (const auto &row : rows)
            QTest::newRow(qPrintable(QString::number(row.first))) << int(row.first) << row.second;
    }

    void ToolToViewType()
    {
        QFETCH(int, tool);
        // QTEST compares the result with the viewType column of the current row.
        QTEST(FormOfdView::FloatingToolViewType(tool), "viewType");
    }

    // Rows give a view type, the bar's current tool and the expected tool, with NoChange where the
    // tool must stay. The pen rows show that the current tool decides between pen and highlighter
    // pen. The blank rows show that a current check mark is kept while any other tool gives
    // select.
    void ViewTypeToTool_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("currentTool");
        QTest::addColumn<int>("tool");
        QTest::newRow("hand") << int(OfdViewType_Hand) << int(Tool::ToolSelect) << int(Tool::ToolHand);
        QTest::newRow("text select") << int(OfdViewType_TextSelect) << int(Tool::ToolHand) << int(Tool::ToolSelect);
        QTest::newRow("annot select") << int(OfdViewType_AnnotSelect) << int(Tool::ToolHand) << int(Tool::ToolSelect);
        QTest::newRow("eraser") << int(OfdViewType_Eraser) << int(Tool::ToolSelect) << int(Tool::ToolEraser);
        QTest::newRow("none keeps") << int(OfdViewType_None) << int(Tool::ToolPen) << NoChange;
        QTest::newRow("line") << int(OfdViewType_Line) << int(Tool::ToolSelect) << int(Tool::ToolLine);
        QTest::newRow("arrow") << int(OfdViewType_Arrow) << int(Tool::ToolSelect) << int(Tool::ToolArrow);
        QTest::newRow("rect") << int(OfdViewType_Rect) << int(Tool::ToolSelect) << int(Tool::ToolRectangle);
        QTest::newRow("ellipse") << int(OfdViewType_Ellipse) << int(Tool::ToolSelect) << int(Tool::ToolEllipse);
        QTest::newRow("pen after highlighter") << int(OfdViewType_Pen) << int(Tool::ToolHighlighterPen)
                                               << int(Tool::ToolHighlighterPen);
        QTest::newRow("pen after pen") << int(OfdViewType_Pen) << int(Tool::ToolPen) << int(Tool::ToolPen);
        QTest::newRow("pen after select") << int(OfdViewType_Pen) << int(Tool::ToolSelect) << int(Tool::ToolPen);
        QTest::newRow("cloud") << int(OfdViewType_Cloud) << int(Tool::ToolSelect) << int(Tool::ToolCloud);
        QTest::newRow("polyline keeps") << int(OfdViewType_Polyline) << int(Tool::ToolLine) << NoChange;
        QTest::newRow("polygon") << int(OfdViewType_Polygon) << int(Tool::ToolSelect) << int(Tool::ToolPolygon);
        QTest::newRow("squiggly") << int(OfdViewType_Squiggly) << int(Tool::ToolSelect) << int(Tool::ToolSquiggly);
        QTest::newRow("link") << int(OfdViewType_Link) << int(Tool::ToolSelect) << int(Tool::ToolLink);
        QTest::newRow("picture") << int(OfdViewType_Picture) << int(Tool::ToolPen) << int(Tool::ToolSelect);
        QTest::newRow("mark picture keeps mark") << int(OfdViewType_Blank) << int(Tool::ToolCheckMark)
                                                 << int(Tool::ToolCheckMark);
        QTest::newRow("signature picture") << int(OfdViewType_Blank) << int(Tool::ToolPen) << int(Tool::ToolSelect);
        QTest::newRow("text box") << int(OfdViewType_TextBox) << int(Tool::ToolSelect) << int(Tool::ToolTextBox);
        QTest::newRow("highlight") << int(OfdViewType_Highlight) << int(Tool::ToolSelect) << int(Tool::ToolHighlight);
        QTest::newRow("underline") << int(OfdViewType_Underline) << int(Tool::ToolSelect)
                                   << int(Tool::ToolUnderline);
        QTest::newRow("strike-out") << int(OfdViewType_Strikeout) << int(Tool::ToolSelect)
                                    << int(Tool::ToolStrikeOut);
        QTest::newRow("review 21") << 21 << int(Tool::ToolPen) << int(Tool::ToolSelect);
        QTest::newRow("review 22 keeps") << 22 << int(Tool::ToolPen) << NoChange;
        QTest::newRow("review 24") << 24 << int(Tool::ToolPen) << int(Tool::ToolSelect);
        QTest::newRow("beyond 24 keeps") << 25 << int(Tool::ToolPen) << NoChange;
    }

    void ViewTypeToTool()
    {
        QFETCH(int, viewType);
        QFETCH(int, currentTool);
        QTEST(FormOfdView::FloatingToolForViewType(viewType, currentTool), "tool");
    }

    // The bar appears beside the all-tools panel; its lists choose the page view's tool, which
    // draws; a colour picked restyles the selection only; the eraser deletes the selection.
    void BarDrivesThePageView()
    {
        BarWindow shot;
        // The host must be on screen before clicks, since the events go to shown widgets.
        QVERIFY(shot.exposed);
        QVERIFY(shot.OpenInvoice());
        QTRY_VERIFY(shot.Bar() && shot.Bar()->isVisible());
        QCOMPARE(shot.Bar()->parentWidget(), shot.window->GetForm()->areaBottom_Right);
        // Expected offset of the bar inside its parent area.
        QCOMPARE(shot.Bar()->pos(), QPoint(16, 80));
        QTRY_VERIFY(shot.Scene());
        OfdPageScene *scene = shot.Scene();
        // Counted before drawing, so that the new rectangle shows as exactly one more item, the
        // last in the list.
        const int before = scene->GetAnnotItems().size();

        shot.Choose(Tool::ToolRectangle);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Rect));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolRectangle);
        // Nothing selected: the colour becomes the default of new annotations, nothing is modified.
        shot.PickLineColor(QStringLiteral("#1179EE"));
        QCOMPARE(shot.window->GetViewStatus()->GetAnnotColor(), QColor(QStringLiteral("#1179EE")));
        QVERIFY(!shot.window->GetViewStatus()->IsFileModified());

        // Drawn in page coordinates while the rectangle tool is active.
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        QCOMPARE(scene->GetAnnotItems().size(), before + 1);
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        QCOMPARE(rect->GetColor(), QColor(QStringLiteral("#1179EE")));
        // The new annotation is left selected; the later colour pick and the eraser both act on
        // this selection.
        QVERIFY(AnnotPageLayer::OpersOf(scene)->IsSelected(rect));

        // As after a save: a colour picked now restyles the selected rectangle and marks the document.
        shot.window->GetViewStatus()->SetFileModified(false);
        shot.PickLineColor(QStringLiteral("#D63434"));
        QCOMPARE(rect->GetColor(), QColor(QStringLiteral("#D63434")));
        QVERIFY(shot.window->GetViewStatus()->IsFileModified());
        // Keeps a grab of the host for inspection; the check fails only if the image cannot be
        // kept.
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "floatingbar_1_recoloured"));

        // Choosing another tool sends that tool's style but leaves the selection as it is.
        shot.Choose(Tool::ToolPen);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Pen));
        QCOMPARE(rect->GetColor(), QColor(QStringLiteral("#D63434")));

        shot.Choose(Tool::ToolEraser);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Eraser));
        // Choosing the eraser while something is selected deletes the selection at once and takes
        // it off the scene.
        QVERIFY(!scene->GetAnnotItems().contains(rect));
        QVERIFY(rect->scene() == nullptr);
        // This undo reverses only the deletion; the colour change stays until the next undo.
        shot.window->GetPageManage()->GetCommandStack()->Undo();
        QCOMPARE(rect->scene(), scene);
        // The colour picked for the selection was a step of its own.
        shot.window->GetPageManage()->GetCommandStack()->Undo();
        QCOMPARE(rect->GetColor(), QColor(QStringLiteral("#1179EE")));
        QCOMPARE(rect->scene(), scene);
    }

    // A view type set elsewhere shows on the bar without coming back as a choice.
    void ViewTypeShowsOnBar()
    {
        BarWindow shot;
        QVERIFY(shot.OpenInvoice());
        QTRY_VERIFY(shot.Bar());
        shot.Choose(Tool::ToolHighlighterPen);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Pen));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolHighlighterPen);
        // Sets the view type from outside the bar. The bar follows it, checking the ellipse group
        // and unchecking the pen group.
        shot.window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Ellipse));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolEllipse);
        QVERIFY(shot.GroupOf(Tool::ToolEllipse)->isChecked());
        QCOMPARE(shot.GroupOf(Tool::ToolEllipse)->CurrentTool(), Tool::ToolEllipse);
        QVERIFY(!shot.GroupOf(Tool::ToolPen)->isChecked());
        // None maps to no change, so the bar keeps the ellipse as its current tool.
        shot.window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_None));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolEllipse);

        shot.Choose(Tool::ToolLink);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Link));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolLink);
        // With the link tool, the line colour button is hidden.
        QVERIFY(shot.Bar()->GetLineColorButton()->isHidden());
    }

    // A mark tool places its picture, made once in the user's symbols folder; without a
    // usable folder nothing changes.
    void MarkToolsPlaceTheirPicture()
    {
        // A temporary data base, removed when the test ends; cleanup also clears the setting.
        QTemporaryDir data;
        SignImageDirs::SetUserDataBase(data.path());
        BarWindow shot;
        QVERIFY(shot.OpenInvoice());
        QTRY_VERIFY(shot.Bar());
        shot.Choose(Tool::ToolCheckMark);
        QCOMPARE(shot.ViewType(), int(OfdViewType_Blank));
        // For a mark tool, the view status annot text holds the path of the generated picture.
        const QString path = shot.window->GetViewStatus()->GetAnnotText();
        QCOMPARE(path, data.path() + QStringLiteral("/PelmoraRAREvuzur/config/symbols/check.png"));
        QImage mark(path);
        QCOMPARE(mark.size(), QSize(48, 48));
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolCheckMark);
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "floatingbar_2_mark"));
        // A picture once made is reused as it is.
        QVERIFY(WriteFileBytes(path, "kept"));
        QCOMPARE(OfdViewSign::SymbolImagePath(QStringLiteral("✓"), QStringLiteral("check")), path);
        QCOMPARE(ReadFileBytes(path), QByteArray("kept"));

        shot.Choose(Tool::ToolSelect);
        QCOMPARE(shot.ViewType(), int(OfdViewType_AnnotSelect));
        // The folder is read-only while locked lives. With the data base pointed at it, no picture
        // can be made, so choosing the cross mark leaves the view type at annot select.
        QVERIFY(QDir().mkpath(data.path() + QStringLiteral("/locked")));
        ReadOnlyFolder locked(data.path() + QStringLiteral("/locked"));
        QVERIFY(locked.IsActive());
        SignImageDirs::SetUserDataBase(data.path() + QStringLiteral("/locked"));
        shot.Choose(Tool::ToolCrossMark);
        QCOMPARE(shot.ViewType(), int(OfdViewType_AnnotSelect));
    }

    // The bar is made on the first showing of the all-tools panel, a turn of the event loop later.
    void BarComesWithTheAllToolsPanel()
    {
        BarWindow shot;
        QVERIFY(shot.exposed);
        // The bar is not made with the window; QTRY waits through the event-loop turn after the
        // panel first shows.
        QTRY_VERIFY(shot.Bar() && shot.Bar()->isVisible());
        QCOMPARE(shot.Bar()->GetCurrentTool(), Tool::ToolSelect);
        // Exactly one bar lives under the area, so showing the panel does not make a second bar.
        QCOMPARE(shot.window->GetForm()->areaBottom_Right->findChildren<FloatingToolBar *>().size(), 1);
    }
};

OFD_TEST_MAIN(TestFormOfdViewFloatingBar)
#include "tst_formofdviewfloatingbar.moc"
