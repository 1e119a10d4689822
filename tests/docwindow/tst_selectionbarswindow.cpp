/*
 * Drives a hosted document window with real mouse input on the first page of a sample invoice, and
 * checks the toolbars that appear over a selection. BarsWindow finds the view, page 0's scene and
 * the selection toolbars. It maps page points to viewport pixels, switches tools through
 * main-toolbar actions, and counts changed pixels between two viewport grabs to tell whether
 * something was drawn. One test drags over four text lines with the text tool and presses each
 * markup button. The other draws a rectangle, selects it, then recolours, restyles and deletes it
 * from the edit bar, checking undo and redo.
 */
#include "annot/AnnotPageLayer.h"
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/ImageDump.h"
#include "support/PagePointInView.h"
#include "support/TestMain.h"

#include "annot/AnnotColorSelector.h"
#include "annot/AnnotEditToolbar.h"
#include "annot/AnnotLineWidthSelector.h"
#include "annot/AnnotSelectionToolbars.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/FormAnnotColor.h"
#include "annot/FormAnnotLineWidth.h"
#include "annot/KeepOnScreen.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/TextMarkToolbar.h"
#include "docwindow/FormOfdView.h"
#include "render/OfdGraphicsText.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdCommandStack.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsView>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

// Upper bound in milliseconds, both for opening the file and for the global thread pool to drain
// after each test.
const int OpenTimeoutMs = 30000;

// The invoice window driven with the mouse on its first page, as a user does.
struct BarsWindow : HostedDocumentWindow
{
    // The first OfdDocumentView found among the page manager's children is the one every helper
    // maps points through.
    OfdDocumentView *View() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    // Callers must first wait until page 0's scene exists, as both tests do with QTRY_VERIFY; the
    // helpers all work on that one page.
    OfdPageScene *Scene() const { return window->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    QPoint ViewportPoint(const QPointF &pagePoint) const { return PagePointInView(View(), Scene(), pagePoint); }
    AnnotSelectionToolbars *Bars() const
    {
        // dynamic_cast gives null when there are no selection toolbars or they are of another
        // type, so tests check the result before using it.
        return dynamic_cast<AnnotSelectionToolbars *>(window->GetPageManage()->GetSelectionToolbars());
    }

    // The tool is switched by sending the same main-toolbar action a toolbar click would.
    void Tool(int viewType) const { window->DealMainToolbarAction(MainToolbarAction::CreateViewType(viewType)); }

    // Both points are page-scene coordinates; DragOnPage turns them into viewport mouse events.
    void Drag(const QPointF &from, const QPointF &to) const { DragOnPage(View(), Scene(), from, to); }

    // A click is a zero-length drag: press and release at the same page point.
    void Click(const QPointF &at) const { Drag(at, at); }

    // Viewport pixels of the page rectangle that differ between two pictures of the viewport.
    int ChangedPixels(const QImage &before, const QImage &after, const QRectF &pageRect) const
    {
        // The corners are mapped separately, so the rectangle is normalized in case the mapping
        // flips it, widened by one pixel on each side to catch antialiased edges, and clipped to
        // the image so pixel() stays in range; after must be at least as large as before.
        const QRect area = QRect(ViewportPoint(pageRect.topLeft()), ViewportPoint(pageRect.bottomRight()))
                               .normalized()
                               .adjusted(-1, -1, 1, 1)
                               .intersected(before.rect());
        int changed = 0;
        // QRect's bottom and right are inclusive, so a 10×4 area compares all 40 pixels.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        return changed;
    }

    // Text lines of the page, wide enough to drag over, top to bottom, none overlapping another.
    QList<QRectF> TextLines() const
    {
        QList<OfdGraphicsText *> items;
        Scene()->CollectTextItems(items);
        QList<QRectF> lines;
        for (OfdGraphicsText *item : items) {
            const QRectF rect = item->sceneBoundingRect();
            // Items narrower than 60 or shorter than 6 scene units are too small to drag across
            // reliably.
            if (rect.width() < 60 || rect.height() < 6)
                continue;
            // Two rects overlap when their vertical spans come within 4 units: a kept line with
            // top 100 and bottom 110 rejects one whose top is 113, since 113 < 114. Where two
            // items overlap, the one CollectTextItems lists first is kept.
            const bool overlaps = std::any_of(lines.cbegin(), lines.cend(), [&rect](const QRectF &line) {
                return line.top() < rect.bottom() + 4 && rect.top() < line.bottom() + 4;
            });
            if (!overlaps)
                lines.append(rect);
        }
        // Sorted by top edge, so index 0 is the topmost line.
        std::sort(lines.begin(), lines.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
        return lines;
    }
};

// Point at fractions of the rect's width and height from its top-left: for rect (10, 20, 100×10),
// fx 0.98 and fy 0.9 give (108, 29).
QPointF Inside(const QRectF &rect, double fx, double fy)
{
    return QPointF(rect.left() + rect.width() * fx, rect.top() + rect.height() * fy);
}

} // namespace

class TestSelectionBarsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Work left on the global pool by one test is not allowed to run on into the next.
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // A text drag with the text tool brings the bar beside where it ended; each markup
    // button makes its markup over the selected text, drawn on the page and undoable.
    void TextBarMarksTheSelection()
    {
        BarsWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();
        QVERIFY(!shot.window->GetViewStatus()->IsFileModified());
        const QColor toolColor = shot.window->GetViewStatus()->GetAnnotColor();
        const QList<QRectF> lines = shot.TextLines();
        // One line is needed for each of the four markup buttons; on failure the message shows how
        // many lines were found.
        QVERIFY2(lines.size() >= 4, qPrintable(QString::number(lines.size())));

        struct Case
        {
            int button;
            int kind;
        };
        // Case i pairs the index of the button pressed on line i with the annotation kind that
        // press must make.
        const Case cases[] = {{0, AnnotKindHighlight}, {1, AnnotKindUnderline}, {2, AnnotKindStrikeout},
                              {3, AnnotKindSquiggly}};
        shot.Tool(OfdViewType_TextSelect);
        // Annotations already on the page are counted, so later indexes refer only to the markups
        // this test adds.
        const int start = scene->GetAnnotItems().size();
        for (int i = 0; i < 4; ++i) {
            const QRectF line = lines.at(i);
            const QImage before = shot.View()->viewport()->grab().toImage();
            const int count = scene->GetAnnotItems().size();
            const QPointF end = Inside(line, 0.98, 0.9);
            // The drag runs from near the line's top-left to near its bottom-right and stays
            // inside it.
            shot.Drag(Inside(line, 0.02, 0.1), end);
            QVERIFY(shot.Bars());
            TextMarkToolbar *bar = shot.Bars()->GetTextMarkToolbar();
            QVERIFY(bar && bar->isVisible());
            const QPoint released = shot.View()->viewport()->mapToGlobal(shot.ViewportPoint(end));
            // Beside where the drag ended, moved in where the screen ends.
            QVERIFY((bar->pos() - KeepOnScreen(released + QPoint(5, 5), bar->size())).manhattanLength() <= 2);
            // Even after KeepOnScreen, the bar must stay within 300 Manhattan pixels of the
            // release point.
            QVERIFY((bar->pos() - released).manhattanLength() < 300);
            if (i == 0)
                QVERIFY(ImageDump::Keep(bar->grab().toImage(), "selectionbars_1_textbar"));

            const QList<QToolButton *> buttons{bar->HighlightButton(), bar->UnderlineButton(), bar->StrikeOutButton(),
                                               bar->SquigglyButton()};
            QTest::mouseClick(buttons.at(cases[i].button), Qt::LeftButton);
            // Pressing a markup button hides the bar at once.
            QVERIFY(!bar->isVisible());
            // Waits until exactly one annotation has been added, and takes it as the newest item
            // in the list.
            QTRY_COMPARE(scene->GetAnnotItems().size(), count + 1);
            OfdGraphicsAnnot *markup = scene->GetAnnotItems().last();
            QCOMPARE(markup->GetAnnotKind(), cases[i].kind);
            QVERIFY(markup->sceneBoundingRect().intersects(line));
            QVERIFY(shot.window->GetViewStatus()->IsFileModified());
            const QImage after = shot.View()->viewport()->grab().toImage();
            // More than 20 changed pixels inside the markup's bounds shows it was painted, not
            // only added to the scene.
            QVERIFY2(shot.ChangedPixels(before, after, markup->sceneBoundingRect()) > 20, "markup not drawn");
        }
        // The first three new markups (highlight, underline, strikeout) must carry these colours;
        // the squiggly's colour is not checked.
        QCOMPARE(scene->GetAnnotItems().at(start)->GetColor(), QColor(255, 255, 0));
        QCOMPARE(scene->GetAnnotItems().at(start + 1)->GetColor(), QColor(0, 175, 80));
        QCOMPARE(scene->GetAnnotItems().at(start + 2)->GetColor(), QColor(255, 0, 0));
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "selectionbars_2_markups"));
        // The tools keep their own colour.
        QCOMPARE(shot.window->GetViewStatus()->GetAnnotColor(), toolColor);
        // One undo removes only the squiggly, leaving three of the four markups.
        shot.window->GetPageManage()->GetCommandStack()->Undo();
        QCOMPARE(scene->GetAnnotItems().size(), start + 3);
    }

    // One annotation selected with the select tool gets the edit bar: its palette recolours,
    // its width popup restyles a shape, its delete button deletes, and undo brings each back.
    void EditBarRecoloursRestylesDeletes()
    {
        BarsWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();
        OfdCommandStack *stack = shot.window->GetPageManage()->GetCommandStack();

        shot.Tool(OfdViewType_Rect);
        // Drawing with the rectangle tool from page point (100, 120) to (260, 200).
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        const QColor drawn = rect->GetColor();

        shot.Tool(OfdViewType_AnnotSelect);
        // (130, 120) lies on the rectangle's top edge; the same point is clicked each time to
        // select it again.
        shot.Click(QPointF(130, 120));
        QVERIFY(AnnotPageLayer::OpersOf(scene)->IsSelected(rect));
        QTRY_VERIFY(shot.Bars() && shot.Bars()->GetAnnotEditToolbar());
        AnnotEditToolbar *bar = shot.Bars()->GetAnnotEditToolbar();
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->GetAnnot(), rect);
        QVERIFY(ImageDump::Keep(bar->grab().toImage(), "selectionbars_3_editbar"));

        // Recolour from the palette's standard row.
        QTest::mouseClick(bar->ColorButton(), Qt::LeftButton);
        // Opening the palette hides the edit bar, as checked next.
        FormAnnotColor *palette = bar->ColorPopup();
        QVERIFY(palette && palette->isVisible());
        QVERIFY(!bar->isVisible());
        QVERIFY(ImageDump::Keep(palette->grab().toImage(), "selectionbars_4_palette"));
        // The eighth swatch in the standard row; its colour is the one expected after the click.
        AnnotColorSelector *swatch = palette->StandardSwatches().at(7);
        // The click is sent to the palette view's viewport at the swatch's centre, mapped from
        // palette-scene coordinates.
        QTest::mouseClick(palette->StandardView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          palette->StandardView()->mapFromScene(swatch->sceneBoundingRect().center()));
        QCOMPARE(rect->GetColor(), QColor(1, 112, 192));
        QVERIFY(shot.window->GetViewStatus()->IsFileModified());
        QVERIFY(ImageDump::Keep(shot.host.grab().toImage(), "selectionbars_5_recoloured"));

        // Restyle the width.
        shot.Click(QPointF(130, 120));
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(bar->LineWidthButton()->isVisible());
        QTest::mouseClick(bar->LineWidthButton(), Qt::LeftButton);
        FormAnnotLineWidth *widths = bar->LineWidthPopup();
        QVERIFY(widths && widths->isVisible());
        // Swatch 2 starts out marked as selected, matching the starting width of 2 restored by the
        // undo below.
        QVERIFY(widths->Swatches().at(2)->IsWidthSelected());
        AnnotLineWidthSelector *five = widths->Swatches().at(5);
        QTest::mouseClick(widths->View()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          widths->View()->mapFromScene(five->sceneBoundingRect().center()));
        QCOMPARE(rect->GetLineWidth(), 5.0f);
        // Undo works last-in first-out: the first undo reverts the width, the second the colour.
        stack->Undo();
        QCOMPARE(rect->GetLineWidth(), 2.0f);
        stack->Undo();
        QCOMPARE(rect->GetColor(), drawn);

        // Delete from the bar; undo brings the rectangle back.
        shot.Click(QPointF(130, 120));
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(bar->DeleteButton(), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        // Deleting takes the item out of the scene but leaves the object alive, since undo puts
        // back this same pointer.
        QVERIFY(rect->scene() == nullptr);
        QVERIFY(!scene->GetAnnotItems().contains(rect));
        // The bar also drops its reference to the deleted annotation.
        QVERIFY(!bar->GetAnnot());
        stack->Undo();
        QCOMPARE(rect->scene(), scene);
        stack->Redo();
        QVERIFY(rect->scene() == nullptr);
    }
};

OFD_TEST_MAIN(TestSelectionBarsWindow)
#include "tst_selectionbarswindow.moc"
