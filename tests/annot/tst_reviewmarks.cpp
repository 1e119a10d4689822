/*
 * Checks review marks: that the factory builds each review kind, where the memo box and its
 * callout pointer are placed, the caption and who may edit the memo, that typing and dragging set
 * the modified flag, a round trip through annotation XML and back through GraphicsItemLayerManage,
 * refusal of unreadable paths, lookup by annotation id, and clearing marks as one undo step on one
 * page or across pages. Page bundles a scene with its view status and undo stack; DrawMark adds a
 * mark to the scene and then calls BeginDraw, SetTextRect, UpdateDraw and FinishDraw in that order
 * over two text line rectangles.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnotRect.h"
#include "annot/OfdGraphicsReview.h"
#include "annot/OfdGraphicsReviewEdit.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "support/AnnotParseBack.h"
#include "support/BlankPagesPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QtTest>

#include <memory>

namespace {

// Fixed creator and time, so the caption and the stored date can be compared exactly.
const QString Creator = QStringLiteral("张三");
const QString Date = QStringLiteral("2026-01-02 03:04:05");
// Two text lines, the second 24 lower and narrower; together they span x 300 to 500 and y 400 to
// 444, the mark rectangle checked in the drag test.
const QList<QRectF> TextLines = {QRectF(300, 400, 200, 20), QRectF(300, 424, 120, 20)};

// Coordinates come back through XML text as doubles, so each is compared within 0.01.
bool Near(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 0.01 && qAbs(a.y() - b.y()) < 0.01 && qAbs(a.width() - b.width()) < 0.01
           && qAbs(a.height() - b.height()) < 0.01;
}

// A page scene with its view status and the window's undo stack.
struct Page
{
    Page()
    {
        // The status and the stack are set before any drawing, since edits report through them.
        scene->SetViewStatus(status);
        scene->SetCommandStack(&stack);
    }

    // A mark drawn over the text lines and finished, as the review tool leaves it.
    OfdGraphicsReview *Draw(int kind, const QList<QRectF> &lines = TextLines)
    {
        // The modified flag is cleared after drawing, so tests see only the change they make next.
        OfdGraphicsReview *mark = DrawMark(scene.get(), kind, lines);
        status->SetFileModified(false);
        return mark;
    }

    static OfdGraphicsReview *DrawMark(OfdPageScene *scene, int kind, const QList<QRectF> &lines = TextLines)
    {
        // The cast holds only for review kinds; callers pass kinds from AnnotKindReviewFirst to
        // AnnotKindReviewLast.
        auto *mark = static_cast<OfdGraphicsReview *>(CreateAnnotItem(kind));
        mark->SetPageScene(scene);
        AnnotPageLayer::Of(scene)->AddAnnotItem(mark);
        mark->BeginDraw(lines.first().topLeft());
        mark->SetTextRect(lines);
        mark->UpdateDraw(true, lines.last().bottomRight());
        mark->FinishDraw(lines.last().bottomRight());
        return mark;
    }

    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    OfdCommandStack stack;
    // Declared last so it is destroyed first, while the stack it points to still exists.
    std::unique_ptr<OfdPageScene> scene = std::make_unique<OfdPageScene>();
};

void SendKey(OfdGraphicsReview *mark, int key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // Sent through the scene to the memo's edit item, so that item's own key handling runs.
    mark->scene()->sendEvent(mark->GetRemarkEdit(), &press);
}

} // namespace

class TestReviewMarks : public QObject
{
    Q_OBJECT

private slots:
    // A fixed DPI, so any size the review items take from the screen is the same on every machine.
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    void FactoryMakesEveryReviewKind()
    {
        for (int kind = AnnotKindReviewFirst; kind <= AnnotKindReviewLast; ++kind) {
            std::unique_ptr<OfdGraphicsAnnot> item(CreateAnnotItem(kind));
            QVERIFY(dynamic_cast<OfdGraphicsReview *>(item.get()));
            QCOMPARE(item->GetAnnotKind(), kind);
            // Kind k maps from tool type OfdViewType_ReviewFirst + (k - AnnotKindReviewFirst).
            QCOMPARE(AnnotKindFromToolType(OfdViewType_ReviewFirst + kind - AnnotKindReviewFirst), kind);
        }
        // A kind outside the review range, 99, still gets the memo subtype.
        QCOMPARE(OfdGraphicsReview(99).GetSubtype(), QString("ReviewMemo"));
    }

    // Page 800 x 1000; the memo box is 250 x 100 with a 20 high caption above it.
    void MemoBoxPlacement_data()
    {
        QTest::addColumn<QRectF>("mark");
        QTest::addColumn<QRectF>("expected");
        // The box goes to the page edge nearer the text: left at x 10 for text starting at 100,
        // right at 800 - 250 - 10 = 540 for text ending at 750, and right when both sides have
        // 300.
        QTest::newRow("above the text, left edge") << QRectF(100, 500, 200, 20) << QRectF(10, 380, 250, 100);
        // Below the text the box top is 40 under it, room for the 20 high caption: 120 becomes 160
        // here, 160 becomes 200 in the last row.
        QTest::newRow("text high up: below it") << QRectF(100, 100, 200, 20) << QRectF(10, 160, 250, 100);
        QTest::newRow("text near the right edge") << QRectF(600, 500, 150, 20) << QRectF(540, 380, 250, 100);
        QTest::newRow("as much room either side") << QRectF(300, 500, 200, 20) << QRectF(540, 380, 250, 100);
        // Text filling most of the page's height leaves no room on either side, so the box goes to
        // the top-left margin at (10, 10).
        QTest::newRow("no room above or below") << QRectF(100, 130, 200, 735) << QRectF(10, 10, 250, 100);
        QTest::newRow("just 140 above: below") << QRectF(100, 140, 200, 20) << QRectF(10, 200, 250, 100);
    }
    void MemoBoxPlacement()
    {
        QFETCH(QRectF, mark);
        QFETCH(QRectF, expected);
        QCOMPARE(OfdGraphicsReview::PlaceRemarkRect(mark, QSizeF(800, 1000)), expected);
    }

    // The pointer's tip is the corner of the text nearest the box; its base is 10 long on
    // the box's facing edge, kept on that edge.
    void CalloutCorner_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<QRectF>("mark");
        QTest::addColumn<QPolygonF>("expected");
        // Each polygon starts at one end of the base, runs round the box and ends at the other
        // end, then the tip; with the tip at y 102 the base would span 97 to 107 on the right edge
        // and is kept on it as 100 to 110.
        const QRectF box(100, 100, 100, 120);
        QTest::newRow("left of the text, clear of it")
            << box << QRectF(230, 150, 50, 100)
            << QPolygonF({{200, 145}, {200, 100}, {100, 100}, {100, 220}, {200, 220}, {200, 155}, {230, 150}});
        QTest::newRow("right of the text, tie takes the bottom")
            << box << QRectF(0, 140, 60, 40)
            << QPolygonF({{100, 175}, {100, 100}, {200, 100}, {200, 220}, {100, 220}, {100, 185}, {60, 180}});
        QTest::newRow("10 left but well above: above wins")
            << box << QRectF(210, 250, 50, 20)
            << QPolygonF({{190, 220}, {100, 220}, {100, 100}, {200, 100}, {200, 220}, {200, 220}, {210, 250}});
        QTest::newRow("below the text")
            << box << QRectF(120, 40, 40, 20)
            << QPolygonF({{155, 100}, {100, 100}, {100, 220}, {200, 220}, {200, 100}, {165, 100}, {160, 60}});
        QTest::newRow("tip 2 below the top edge")
            << box << QRectF(240, 102, 50, 300)
            << QPolygonF({{200, 100}, {200, 100}, {100, 100}, {100, 220}, {200, 220}, {200, 110}, {240, 102}});
        QTest::newRow("overlapping: the plain outline")
            << box << QRectF(150, 150, 100, 20) << QPolygonF({{100, 100}, {200, 100}, {200, 220}, {100, 220}});
    }
    void CalloutCorner()
    {
        QFETCH(QRectF, box);
        QFETCH(QRectF, mark);
        QFETCH(QPolygonF, expected);
        QCOMPARE(OfdGraphicsReview::CalloutFor(box, mark), expected);
    }

    void CaptionAndAuthorOnlyEditing()
    {
        // The kind after the memo, the removal mark; its caption joins a kind label, the creator
        // and the time, and its memo cannot be edited.
        OfdGraphicsReview removal(AnnotKindReviewFirst + 1);
        removal.SetDateAndCreator(Creator, Date);
        QCOMPARE(removal.GetCaption(), QString("删除-张三 2026-01-02 03:04:05"));
        QCOMPARE(removal.GetLastModDate(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        removal.SetTextRect(TextLines);
        removal.InitRemarkEdit();
        QCOMPARE(removal.GetRemarkEdit()->textInteractionFlags(), Qt::NoTextInteraction);
        OfdGraphicsReview own(AnnotKindReviewFirst);
        own.SetTextRect(TextLines);
        own.InitRemarkEdit();
        QCOMPARE(own.GetRemarkEdit()->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextEditable);
        // With no creator set, the current user's name is used.
        QCOMPARE(own.GetCreator(), CurrentUserName());
    }

    // Typing in the memo changes the document like the input method does; a caret move does not.
    void TypingInTheMemoModifiesTheDocument()
    {
        Page page;
        OfdGraphicsReview *mark = page.Draw(AnnotKindReviewFirst);
        // Drawing leaves the memo's edit focused, so key events reach it; the edited flag is
        // cleared so the later check sees only the typing.
        QVERIFY(mark->GetRemarkEdit()->hasFocus());
        mark->SetEdited(false);
        // A caret move changes no text and leaves the flag unset.
        SendKey(mark, Qt::Key_Left);
        QVERIFY(!page.status->IsFileModified());
        SendKey(mark, Qt::Key_A, QStringLiteral("a"));
        QCOMPARE(mark->GetRemark(), QString("a"));
        QVERIFY(page.status->IsFileModified());
        QVERIFY(mark->IsEdited());
        page.status->SetFileModified(false);
        // An input method commit with no preedit text appends its committed string as a key press
        // would.
        QInputMethodEvent composed(QString(), {});
        composed.setCommitString(QStringLiteral("批"));
        page.scene->sendEvent(mark->GetRemarkEdit(), &composed);
        QCOMPARE(mark->GetRemark(), QString("a批"));
        QVERIFY(page.status->IsFileModified());
    }

    // A drag moves the memo box and its caption; the tint and the callout's tip stay on the text.
    void DraggingMovesOnlyTheMemo()
    {
        Page page;
        OfdGraphicsReview *mark = page.Draw(AnnotKindReviewFirst);
        // Without a page the box stands left of the text, its pointer at the text's nearer corner.
        const QRectF box = mark->RemarkBoxRect();
        // With the box left of the text, the tip is the top-left corner of the first line.
        QCOMPARE(mark->CalloutPolygon().last(), QPointF(300, 400));
        // The drag is measured from the origin saved here.
        mark->SaveDragOrigin();
        mark->MoveBy(-5, 300);
        QCOMPARE(mark->RemarkBoxRect(), box.translated(-5, 300));
        // The item itself does not move; only the memo box and its caption do.
        QCOMPARE(mark->pos(), QPointF());
        QCOMPARE(mark->GetMarkRect(), QRectF(300, 400, 200, 44));
        // Moved 300 down, the box now lies below the text, so the tip becomes the text's
        // bottom-left corner, (300, 444).
        QCOMPARE(mark->CalloutPolygon().last(), QPointF(300, 444));
        QVERIFY(page.status->IsFileModified());
        // A point in the memo box is at distance 0, a point on the tinted text at 1e10.
        QCOMPARE(mark->DistanceTo(mark->RemarkBoxRect().center()), 0.0);
        QCOMPARE(mark->DistanceTo(mark->GetMarkRect().center()), 1e10);
    }

    void XmlRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subtype");
        // Indexed by kind minus AnnotKindReviewFirst: nine names for the nine review kinds.
        const char *const names[] = {"ReviewMemo",     "ReviewRemove",   "ReviewInsert",
                                     "ReviewReplace",  "ReviewMove",     "ReviewRowBig",
                                     "ReviewRowSmall", "ReviewBackward", "ReviewForward"};
        for (int kind = AnnotKindReviewFirst; kind <= AnnotKindReviewLast; ++kind)
            QTest::newRow(names[kind - AnnotKindReviewFirst]) << kind << QString(names[kind - AnnotKindReviewFirst]);
    }
    void XmlRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QString, subtype);
        Page page;
        OfdGraphicsReview *mark = page.Draw(kind);
        // A distinct id for each row, to check that it comes back.
        mark->SetAnnotId(60 + kind);
        mark->SetDateAndCreator(Creator, Date);
        // A memo with an empty middle line, to check blank lines survive the round trip.
        mark->GetRemarkEdit()->setPlainText(QStringLiteral("第一行\n\n第三行"));
        const XmlNodePtr node = mark->CreateAnnotNode();
        QVERIFY(node);
        const QSharedPointer<OfdXmlAnnotation> file = ParseAnnotationBack(node);
        QVERIFY(file);
        const QSharedPointer<OfdXmlAnnot> annot = file->GetAnnots().first();
        // Every review kind is stored as Highlight, told apart only by Subtype.
        QCOMPARE(annot->GetType(), QString("Highlight"));
        QCOMPARE(annot->GetSubtype(), subtype);
        QCOMPARE(annot->GetCreator(), Creator);
        // Stored as the schema's date; the caption drawn in the appearance keeps the time.
        QCOMPARE(annot->GetLastModDate(), Date.left(10));

        // Memo lines 1 and 3 are written two line pitches apart, then the caption line.
        const XmlNodePtr appearance = annot->GetNode()->GetChild("Appearance");
        QList<QRectF> lines;
        for (const XmlNodePtr &child : appearance->GetChildren()) {
            if (child->GetName() != "TextObject")
                continue;
            const QStringList b = child->GetAttribute("Boundary").split(' ');
            lines.append(QRectF(b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble()));
        }
        QCOMPARE(lines.size(), 3);
        QVERIFY(qAbs(lines[1].y() - lines[0].y() - 2 * lines[0].height()) < 0.001);

        GraphicsItemLayerManage layers;
        layers.SetScene(page.scene.get());
        // Read back the way a page's annotation file is read.
        layers.ParseAnnot(file);
        QCOMPARE(layers.GetAnnotItems().size(), 1);
        auto *rebuilt = dynamic_cast<OfdGraphicsReview *>(layers.GetAnnotItems().first());
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->GetAnnotKind(), kind);
        QCOMPARE(rebuilt->GetAnnotId(), 60 + kind);
        QCOMPARE(rebuilt->GetCaption(), mark->GetCaption());
        QCOMPARE(rebuilt->GetRemark(), QString("第一行\n\n第三行"));
        QCOMPARE(rebuilt->GetTextRects().size(), TextLines.size());
        for (int i = 0; i < TextLines.size(); ++i)
            QVERIFY(Near(rebuilt->GetTextRects().at(i), TextLines.at(i)));
        // Read as stored: hidden until review marks are shown, replaced in place when saved.
        QVERIFY(!rebuilt->isVisible());
        QVERIFY(rebuilt->GetSourceAnnot());
        QVERIFY(!rebuilt->IsEdited());
    }

    void UnreadableMarksAreNotBuilt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not a rectangle") << "M 1 1 L 1 5 L 9 6 L 9 1 C";
        QTest::newRow("token count") << "M 1 1 L 1 5 L 9 5 L 9 1";
        QTest::newRow("not a number") << "M 1 x L 1 5 L 9 5 L 9 1 C";
    }
    void UnreadableMarksAreNotBuilt()
    {
        QFETCH(QString, path);
        Page page;
        OfdGraphicsReview *mark = page.Draw(AnnotKindReviewFirst);
        const XmlNodePtr node = mark->CreateAnnotNode();
        // The mark's rectangle path is replaced: the rows break its shape, drop the closing C, or
        // put a letter where a number goes.
        node->GetChild("Appearance")->GetChild("PathObject")->GetChild("AbbreviatedData")->SetText(path);
        GraphicsItemLayerManage layers;
        layers.SetScene(page.scene.get());
        layers.ParseAnnot(ParseAnnotationBack(node));
        // No item is built from an unreadable path, not even a partial one.
        QVERIFY(layers.GetAnnotItems().isEmpty());
    }

    void FindReviewMarkRectByAnnotationId()
    {
        Page page;
        OfdGraphicsReview *mark = page.Draw(AnnotKindReviewFirst + 3);
        mark->SetAnnotId(12);
        auto *rect = new OfdGraphicsAnnotRect;
        rect->SetAnnotId(13);
        AnnotPageLayer::Of(page.scene.get())->AddAnnotItem(rect);
        // Only a review mark answers; a rectangle annotation with id 13 and an unknown id 14 both
        // give a null rectangle.
        QCOMPARE(page.scene->FindReviewMarkRect(12), mark->GetMarkRect());
        QVERIFY(page.scene->FindReviewMarkRect(13).isNull());
        QVERIFY(page.scene->FindReviewMarkRect(14).isNull());
        mark->SetAnnotId(0);
        // Id 0 finds nothing, even when a mark carries it.
        QVERIFY(page.scene->FindReviewMarkRect(0).isNull());
    }

    // Clearing the review marks leaves the other annotations and is undone in one step.
    void DeleteReviewMarksIsOneUndoStep()
    {
        Page page;
        OfdGraphicsReview *first = page.Draw(AnnotKindReviewFirst);
        OfdGraphicsReview *second = page.Draw(AnnotKindReviewLast);
        auto *rect = new OfdGraphicsAnnotRect;
        AnnotPageLayer::Of(page.scene.get())->AddAnnotItem(rect);
        // Only the review marks go; the rectangle annotation stays.
        page.scene->DeleteReviewMarks();
        QCOMPARE(page.scene->GetAnnotItems(), (QList<OfdGraphicsAnnot *>{rect}));
        QVERIFY(page.status->IsFileModified());
        page.stack.Undo();
        QCOMPARE(page.scene->GetAnnotItems().size(), 3);
        QVERIFY(page.scene->GetAnnotItems().contains(first) && page.scene->GetAnnotItems().contains(second));
        // One undo brings both marks back and no other step is left.
        QVERIFY(!page.stack.CanUndo());
        // Nothing to clear: no step.
        Page empty;
        // A scene without marks pushes no step.
        empty.scene->DeleteReviewMarks();
        QVERIFY(!empty.stack.CanUndo());
    }

    // "清除修订" over two pages is one step: one undo brings both pages' marks back.
    void ClearingEveryPageIsOneUndoStep()
    {
        ShownPageView shown(ShownPageView::Open(BlankPagesPackage(QVector<QSizeF>(2, QSizeF(210, 297)), 30, 40)));
        OfdCommandStack stack;
        shown.view.SetCommandStack(&stack);
        QList<QPair<OfdPageScene *, OfdGraphicsReview *>> marks;
        for (FormOfdPage *formPage : shown.view.GetPageList()) {
            const QSharedPointer<OfdPageScene> scene = formPage->GetOrCreatePageScene();
            QVERIFY(scene);
            // Both scenes share one stack, so the clear can be a single step across pages.
            scene->SetCommandStack(&stack);
            marks.append({scene.data(), Page::DrawMark(scene.data(), AnnotKindReviewFirst)});
        }
        QCOMPARE(marks.size(), 2);
        shown.view.DeleteAllReviewMarks();
        for (const auto &mark : marks)
            QVERIFY(!mark.first->GetAnnotItems().contains(mark.second));
        QCOMPARE(stack.UndoText(), QString("清除修订"));
        stack.Undo();
        for (const auto &mark : marks)
            QVERIFY(mark.first->GetAnnotItems().contains(mark.second));
        // One undo restored both pages' marks, and no step is left.
        QVERIFY(!stack.CanUndo());
        stack.Redo();
        for (const auto &mark : marks)
            QVERIFY(!mark.first->GetAnnotItems().contains(mark.second));
    }

    void ShownFlagShowsAndHidesEveryMark()
    {
        Page page;
        OfdGraphicsReview *mark = page.Draw(AnnotKindReviewFirst);
        // Returns true for a scene holding marks; hiding takes the memo edit with it.
        QVERIFY(page.scene->SetReviewMarksShown(false));
        QVERIFY(!mark->isVisible() && !mark->GetRemarkEdit()->isVisible());
        QVERIFY(page.scene->SetReviewMarksShown(true));
        QVERIFY(mark->isVisible() && mark->GetRemarkEdit()->isVisible());
        Page empty;
        // A scene with no marks returns false.
        QVERIFY(!empty.scene->SetReviewMarksShown(true));
    }
};

OFD_TEST_MAIN(TestReviewMarks)
#include "tst_reviewmarks.moc"
