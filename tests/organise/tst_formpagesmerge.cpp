/*
 * A Qt Test suite for the FormPagesMerge page organiser, driven through its public methods and a
 * shown widget. The Organiser helper sizes and shows a form, gives it a shared OfdViewStatus, and
 * then loads a DocSource of blank pages built by Pages. Each test then selects cards, runs
 * clipboard, move, rotate, delete or insert operations, and checks entry order, indexes,
 * selection, card geometry and the modified flag. Some effects are deferred, so several checks use
 * QTRY_ macros that spin the event loop until they hold.
 */
#include "model/OfdFileManage.h"
#include "organise/DocSource.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/InsertPosition.h"
#include "organise/PageMenuInfo.h"
#include "organise/PageMergeAction.h"
#include "support/BlankPagesPackage.h"
#include "support/OrganiserDocument.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
// Millimetres of a page that is the given pixels wide at 96 dpi.
double Mm(double px)
{
    // At 96 px per inch, 96 px gives 25.4 mm and 1200 px gives 317.5 mm, so a page built from
    // Mm(px) reports px as its pixel width.
    return px * 25.4 / 96.0;
}

// Builds a source of count pages, all of one size, which defaults to A4 in millimetres; entries in
// organiser order map back to these page indexes.
QSharedPointer<DocSource> Pages(int count, QSizeF sizeMm = QSizeF(210, 297))
{
    return OrganiserDocSource(BlankPagesPackage(QVector<QSizeF>(count, sizeMm), 1000, 5000),
                              QStringLiteral("/docs/open.ofd"));
}

// A shown organiser of the pages, tall enough that small documents show every card.
struct Organiser
{
    // The widget under test; it owns the cards, and GetShownCard returns null for entries that
    // currently have no card.
    FormPagesMerge form;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();

    // The default 3000 px height leaves room for every row of the small documents used here.
    explicit Organiser(const QSharedPointer<DocSource> &source, QSize size = QSize(900, 3000))
    {
        form.resize(size);
        form.show();
        // The view status is attached before the source is set, so the status already exists when
        // the document loads.
        form.SetViewStatus(status);
        form.SetFileManage(source);
    }
    // Returns the card at an organiser index, or null where no card exists near the view.
    FormMergeItem *Card(int index) const { return form.GetShownCard(index); }
    // Selection is rebuilt from scratch, and each card is added with the additive flag, so the
    // result holds exactly the given indexes.
    void Select(const QList<int> &indexes)
    {
        form.ClearSelection();
        for (int index : indexes)
            form.SelectCard(Card(index), true);
    }
    // Mimics a context-menu request, bound to whichever card is at index when the call is made.
    QSharedPointer<PageMenuInfo> Menu(int kind, int index) const
    {
        auto info = QSharedPointer<PageMenuInfo>::create();
        info->kind = kind;
        info->card = Card(index);
        return info;
    }
    // The source page of every entry, in organiser order.
    QList<int> Order() const { return OrganisedOrder(form); }
};
} // namespace

// Each slot builds its own Organiser, so no state carries over between tests.
class TestFormPagesMerge : public QObject
{
    Q_OBJECT

private slots:
    void loadingSelectsFirstPageAndIsNotAModification();
    void cardScaleAndSize_data();
    void cardScaleAndSize();
    void pageWithoutSceneGetsDefaultCard();
    void columnsFollowTheViewportWidth();
    void onlyCardsNearTheViewExist();
    void renumberingRunsOnceAndMarksModified();
    void ctrlClickAddsAndKeepsSelection();
    void pasteKeepsSelectionOnItsPage();
    void replaceKeepsSelectionOnItsPage_data();
    void replaceKeepsSelectionOnItsPage();
    void cutThenPasteTwiceGivesIndependentCopies();
    void deleteLowersLaterSelection();
    void moveKinds_data();
    void moveKinds();
    void rotationArithmetic();
    void insertIndex_data();
    void insertIndex();
    void blankPageLandsAfterFirstSelected();
};

void TestFormPagesMerge::loadingSelectsFirstPageAndIsNotAModification()
{
    // Loading four pages gives four entries whose index and source page match their position.
    Organiser o(Pages(4));
    QCOMPARE(o.form.GetEntries().size(), 4);
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{0});
    QVERIFY(o.Card(0)->IsSelected());
    QCOMPARE(o.form.GetEntries().at(3).index, 3);
    QCOMPARE(o.form.GetEntries().at(3).source->pageIndex, 3);
    // Forcing any pending renumbering right after load must still leave the file unmodified.
    o.form.FlushIndexUpdate();
    QVERIFY(!o.status->IsFileModified());
}

void TestFormPagesMerge::cardScaleAndSize_data()
{
    QTest::addColumn<QSizeF>("pagePx");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("card");
    // Columns are in px at 96 dpi. The wide page is twice the 1200 px reference width, so its
    // scale halves from 0.18 to 0.09.
    QTest::newRow("wide page is scaled down") << QSizeF(2400, 1200) << 0 << 0.09 << QSize(256, 180);
    QTest::newRow("reference page keeps base scale") << QSizeF(1200, 1200) << 0 << 0.18 << QSize(256, 276);
    QTest::newRow("narrow page") << QSizeF(600, 1200) << 0 << 0.18 << QSize(148, 276);
    QTest::newRow("narrow page turned") << QSizeF(600, 1200) << 90 << 0.18 << QSize(256, 168);
    QTest::newRow("short page keeps card height") << QSizeF(1200, 300) << 0 << 0.18 << QSize(256, 180);
}

void TestFormPagesMerge::cardScaleAndSize()
{
    QFETCH(QSizeF, pagePx);
    QFETCH(int, rotation);
    QFETCH(double, scale);
    QFETCH(QSize, card);
    Organiser o(Pages(1, QSizeF(Mm(pagePx.width()), Mm(pagePx.height()))));
    QCOMPARE(o.form.GetEntries().at(0).source->scene->GetPageWidth(), pagePx.width());
    // Each pass turns the page 90 degrees to the right, so a rotation of 90 makes one call.
    for (int turn = 0; turn < rotation; turn += 90)
        o.form.RotateSelected(PageMerge_RotateRight);
    QVERIFY(qAbs(o.form.GetPageScale(0) - scale) < 1e-9);
    QCOMPARE(o.form.GetCardWidgetSize(0), card);
    // The widget is resized later, so the check waits until the card matches the computed size.
    QTRY_COMPARE(o.Card(0)->size(), card);
    // Bottom-aligned and centred in its cell.
    const QSize cell = o.form.GetCardSize();
    // Cell origin is the 20 px margin. Horizontal centring uses half the spare width, and bottom
    // alignment uses the whole spare height, e.g. a 148 px card in a 256 px cell sits at x = 20 +
    // 54.
    QCOMPARE(o.form.GetCardPosition(0), QPoint(20 + (cell.width() - card.width()) / 2, 20 + cell.height() - card.height()));
}

void TestFormPagesMerge::pageWithoutSceneGetsDefaultCard()
{
    QSharedPointer<DocSource> source = Pages(2);
    // Dropping the second page's scene makes the form fall back to a default card.
    source->scenes[1].reset();
    Organiser o(source);
    QCOMPARE(o.form.GetCardWidgetSize(1), QSize(250, 360));
    QCOMPARE(o.form.GetPageScale(1), 0.18);
    // The cell size stays at the reference 256 by 276 even though this fallback card is taller.
    QCOMPARE(o.form.GetCardSize(), QSize(256, 276));
}

void TestFormPagesMerge::columnsFollowTheViewportWidth()
{
    Organiser o(Pages(7), QSize(900, 700));
    // Column pitch is 276, the cell width of 256 plus a 20 px gap, so 880 / 276 gives 3 columns.
    QCOMPARE(o.form.GetColumnCount(), 3); // (900 - 20) / 276
    QCOMPARE(o.form.GetCardPosition(4).x() - o.form.GetCardPosition(3).x(), 276);
    // Seven pages in three columns take three rows. Each row is a 276 cell plus a 20 gap, giving
    // 296, and 40 px of margins are added.
    QCOMPARE(o.form.GetContentHeight(), 3 * 296 + 40);
    o.form.resize(200, 700);
    QCOMPARE(o.form.GetColumnCount(), 1);
    auto *area = o.form.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    // At one column the content is at least as wide as the viewport, and the next card moves down
    // one 296 px row.
    QVERIFY(area->widget()->width() >= area->viewport()->width());
    QCOMPARE(o.form.GetCardPosition(1).y() - o.form.GetCardPosition(0).y(), 296);
}

void TestFormPagesMerge::onlyCardsNearTheViewExist()
{
    Organiser o(Pages(60), QSize(900, 600));
    // One row above and two below the visible rows have cards.
    const int height = o.form.findChild<QScrollArea *>()->viewport()->height();
    // If the viewport is 580 px tall, (580 - 20) / 296 = 1, and adding two rows gives 3 rows of 3
    // cards, so the last card is index 8.
    const int last = 3 * ((height - 20) / 296 + 2) - 1;
    QVERIFY(o.Card(last));
    QVERIFY(!o.Card(last + 1));
    // The page scene is built only for a card in view. The first page gets one, but the last
    // buffered card and far-off page 40 do not.
    QTRY_VERIFY(o.form.GetEntries().at(0).source->scene->IsSceneBuilt());
    QVERIFY(!o.form.GetEntries().at(last).source->scene->IsSceneBuilt());
    QVERIFY(!o.form.GetEntries().at(40).source->scene->IsSceneBuilt());
    // This scrolls to the top of row 10 (entry 30). Row 9 (entries 27 to 29) is kept as the row
    // above, and everything before it is dropped.
    o.form.findChild<QScrollArea *>()->verticalScrollBar()->setValue(20 + 10 * 296);
    QVERIFY(!o.Card(0));
    QVERIFY(!o.Card(26));
    QVERIFY(o.Card(27));
    QVERIFY(o.Card(30));
    QTRY_VERIFY(o.form.GetEntries().at(30).source->scene->IsSceneBuilt());
    // Entry 27 has a card but sits above the view, so its scene stays unbuilt while the visible
    // entry 30 gets one.
    QVERIFY(!o.form.GetEntries().at(27).source->scene->IsSceneBuilt());
}

void TestFormPagesMerge::renumberingRunsOnceAndMarksModified()
{
    Organiser o(Pages(6));
    QSignalSpy modified(o.status.data(), &OfdViewStatus::SignalFileModifyStat);
    o.Select({4});
    o.form.CopySelected();
    // Copy page 4 and paste it before card 1, giving 0,4,1,2,3,4,5. The second paste goes after
    // card 5 (page 4), which adds another 4 before page 5.
    o.form.PasteBefore(o.Menu(PageMenu_PasteBefore, 1));
    o.form.PasteAfter(o.Menu(PageMenu_PasteAfter, 5));
    // Renumbering is deferred: right after the pastes, the new entry still has index -1 and the
    // file is not yet modified.
    QCOMPARE(o.form.GetEntries().at(1).index, -1);
    QVERIFY(!o.status->IsFileModified());
    QTRY_VERIFY(o.status->IsFileModified());
    // Both pastes are covered by a single deferred renumbering pass, which emits exactly one
    // modify signal.
    QCOMPARE(modified.count(), 1);
    for (int i = 0; i < o.form.GetEntries().size(); ++i)
        QCOMPARE(o.form.GetEntries().at(i).index, i);
    QCOMPARE(o.Card(6)->GetIndex(), 6);
    QCOMPARE(o.Order(), (QList<int>{0, 4, 1, 2, 3, 4, 4, 5}));
}

void TestFormPagesMerge::ctrlClickAddsAndKeepsSelection()
{
    Organiser o(Pages(4));
    // A plain click replaces the selection with just the clicked card.
    QTest::mouseClick(o.Card(2), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{2});
    QVERIFY(!o.Card(0)->IsSelected());
    QTest::mouseClick(o.Card(3), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    // A second Ctrl-click on an already selected card keeps it selected rather than toggling it
    // off.
    QTest::mouseClick(o.Card(3), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QCOMPARE(o.form.GetSelectedIndexes(), (QList<int>{2, 3}));
    QVERIFY(o.Card(3)->IsSelected());
    // A right click does not change the selection.
    QTest::mouseClick(o.Card(1), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(o.form.GetSelectedIndexes(), (QList<int>{2, 3}));
}

void TestFormPagesMerge::pasteKeepsSelectionOnItsPage()
{
    Organiser o(Pages(10));
    o.Select({0, 1});
    o.form.CopySelected();
    o.Select({5});
    // Two pages are pasted before card 0, so selected page 5 moves from index 5 to 7 and stays
    // selected.
    o.form.PasteBefore(o.Menu(PageMenu_PasteBefore, 0));
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{7});
    QCOMPARE(o.form.GetEntries().at(7).source->pageIndex, 5);
    QTRY_VERIFY(o.Card(7)->IsSelected());
    QVERIFY(!o.Card(5)->IsSelected());
    // Paste after the last page appends.
    o.form.PasteAfter(o.Menu(PageMenu_PasteAfter, 11));
    QCOMPARE(o.Order().mid(10), (QList<int>{8, 9, 0, 1}));
}

void TestFormPagesMerge::replaceKeepsSelectionOnItsPage_data()
{
    QTest::addColumn<QList<int>>("copied");
    QTest::addColumn<int>("selectedAfter");
    // Card 2 is replaced, which lies before selected page 7. One page removed and n inserted moves
    // the selection to 7 - 1 + n: 7 for one page, 9 for three, and 6 when the clipboard is empty.
    QTest::newRow("one page") << QList<int>{3} << 7;
    QTest::newRow("three pages") << QList<int>{3, 4, 8} << 9;
    QTest::newRow("empty clipboard only deletes") << QList<int>{} << 6;
}

void TestFormPagesMerge::replaceKeepsSelectionOnItsPage()
{
    QFETCH(QList<int>, copied);
    QFETCH(int, selectedAfter);
    Organiser o(Pages(10));
    o.Select(copied);
    o.form.CopySelected();
    o.Select({7});
    o.form.ReplaceWithClipboard(o.Menu(PageMenu_Replace, 2));
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{selectedAfter});
    QCOMPARE(o.form.GetEntries().at(selectedAfter).source->pageIndex, 7);
    QCOMPARE(o.Order().mid(2, copied.size()), copied);
    // Replacement removes exactly one page and inserts the clipboard contents.
    QCOMPARE(o.form.GetEntries().size(), 9 + copied.size());
}

void TestFormPagesMerge::cutThenPasteTwiceGivesIndependentCopies()
{
    Organiser o(Pages(4));
    o.Select({1});
    o.form.CutSelected();
    QCOMPARE(o.Order(), (QList<int>{0, 2, 3}));
    QVERIFY(o.form.HasClipboardPages());
    // After the cut, card 2 is the last of three entries, so each paste appends.
    o.form.PasteAfter(o.Menu(PageMenu_PasteAfter, 2));
    o.form.PasteAfter(o.Menu(PageMenu_PasteAfter, 3));
    QCOMPARE(o.Order(), (QList<int>{0, 2, 3, 1, 1}));
    const QSharedPointer<PageSource> first = o.form.GetEntries().at(3).source;
    const QSharedPointer<PageSource> second = o.form.GetEntries().at(4).source;
    // Each paste gets its own PageSource while sharing the scene and document, so rotating one
    // copy leaves the other at 0.
    QVERIFY(first != second);
    QCOMPARE(first->scene, second->scene);
    QCOMPARE(first->doc, second->doc);
    o.Select({3});
    o.form.RotateSelected(PageMerge_RotateRight);
    QCOMPARE(o.form.GetEntries().at(3).rotation, 90);
    QCOMPARE(o.form.GetEntries().at(4).rotation, 0);
}

void TestFormPagesMerge::deleteLowersLaterSelection()
{
    Organiser o(Pages(6));
    o.Select({1, 4});
    QSharedPointer<PageMergeAction> action(new PageMergeAction);
    action->kind = PageMerge_Delete;
    // Deletion through a PageMergeAction removes every selected page and clears the selection;
    // with only four entries left, no card 4 exists.
    o.form.DealPageMergeAction(action);
    QCOMPARE(o.Order(), (QList<int>{0, 2, 3, 5}));
    QVERIFY(o.form.GetSelectedIndexes().isEmpty());
    QVERIFY(!o.Card(4));
    // Cards are rebound after deletion, so card 3 now shows source page 5.
    QCOMPARE(o.Card(3)->GetSource()->pageIndex, 5);
    o.Select({3});
    o.form.CopySelected();
    o.Select({3});
    // Replacing card 0 with one page removes one entry and inserts one before the selection, so
    // index 3 is unchanged.
    o.form.ReplaceWithClipboard(o.Menu(PageMenu_Replace, 0));
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{3});
}

void TestFormPagesMerge::moveKinds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("block at top stays") << 5 << QList<int>{0, 1} << int(PageMerge_MoveTop) << QList<int>{0, 1, 2, 3, 4}
                                        << QList<int>{0, 1};
    QTest::newRow("gapped block to top") << 5 << QList<int>{0, 2} << int(PageMerge_MoveTop)
                                         << QList<int>{0, 2, 1, 3, 4} << QList<int>{0, 1};
    QTest::newRow("block at bottom stays") << 5 << QList<int>{3, 4} << int(PageMerge_MoveDown)
                                           << QList<int>{0, 1, 2, 3, 4} << QList<int>{3, 4};
    QTest::newRow("down one") << 5 << QList<int>{1} << int(PageMerge_MoveDown) << QList<int>{0, 2, 1, 3, 4}
                              << QList<int>{2};
    // Moving up gathers the selection into one block starting one place above its first page:
    // pages 2 and 4 become entries 1 and 2.
    QTest::newRow("up one") << 5 << QList<int>{2, 4} << int(PageMerge_MoveUp) << QList<int>{0, 2, 4, 1, 3}
                            << QList<int>{1, 2};
    QTest::newRow("to bottom") << 5 << QList<int>{0, 2} << int(PageMerge_MoveBottom) << QList<int>{1, 3, 4, 0, 2}
                               << QList<int>{3, 4};
    // A kind that is not a move leaves both order and selection unchanged.
    QTest::newRow("other kind") << 5 << QList<int>{2} << int(PageMerge_Delete) << QList<int>{0, 1, 2, 3, 4}
                                << QList<int>{2};
}

void TestFormPagesMerge::moveKinds()
{
    QFETCH(int, count);
    QFETCH(QList<int>, selected);
    QFETCH(int, kind);
    QFETCH(QList<int>, order);
    QFETCH(QList<int>, selectedAfter);
    Organiser o(Pages(count));
    o.Select(selected);
    o.form.MoveSelectedPages(kind);
    QCOMPARE(o.Order(), order);
    QCOMPARE(o.form.GetSelectedIndexes(), selectedAfter);
    for (int index : selectedAfter)
        QVERIFY(o.Card(index)->IsSelected());
    // After a move, card 0 is rebound to the source now at entry 0.
    QCOMPARE(o.Card(0)->GetSource(), o.form.GetEntries().at(0).source);
}

void TestFormPagesMerge::rotationArithmetic()
{
    Organiser o(Pages(3));
    o.Select({1});
    // Turning left from 0 gives 270 rather than a negative angle.
    o.form.RotateSelected(PageMerge_RotateLeft);
    QCOMPARE(o.form.GetEntries().at(1).rotation, 270);
    QCOMPARE(o.Card(1)->GetRotation(), 270);
    o.form.RotateSelected(PageMerge_RotateRight);
    o.form.RotateSelected(PageMerge_RotateRight);
    QCOMPARE(o.form.GetEntries().at(1).rotation, 90);
    o.form.RotateSelected(PageMerge_RotateLeft);
    o.form.RotateSelected(PageMerge_RotateLeft);
    o.form.RotateSelected(PageMerge_RotateRight);
    // From 90, two left turns give 0 and then 270, and a right turn gives 360. So right turns add
    // 90, and 360 only goes back to 90 on the next right turn.
    QCOMPARE(o.form.GetEntries().at(1).rotation, 360);
    o.form.RotateSelected(PageMerge_RotateRight);
    QCOMPARE(o.form.GetEntries().at(1).rotation, 90);
    QCOMPARE(o.form.GetEntries().at(0).rotation, 0);
    QVERIFY(o.status->IsFileModified());
    // A portrait page turned is a landscape card once the delayed layout ran.
    const QSize card = o.form.GetCardWidgetSize(1);
    QVERIFY(card.width() > card.height());
    QTRY_COMPARE(o.Card(1)->size(), card);
    // The card hover buttons act on their own page only.
    emit o.Card(2)->signalActionRotateLeft(o.Card(2));
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{2});
    QCOMPARE(o.form.GetEntries().at(2).rotation, 270);
}

void TestFormPagesMerge::insertIndex_data()
{
    QTest::addColumn<bool>("hasPosition");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::newRow("empty list") << true << 1 << 3 << 0 << 0;
    QTest::newRow("no position appends") << false << 0 << 0 << 5 << 5;
    QTest::newRow("after last page") << true << 1 << -1 << 5 << 5;
    QTest::newRow("before last page") << true << 0 << -1 << 5 << 4;
    // Any mode other than 1 behaves like "before". Page -1 stands for the last page, so "before"
    // gives count - 1.
    QTest::newRow("other mode before last") << true << 7 << -1 << 5 << 4;
    QTest::newRow("after page 2") << true << 1 << 2 << 5 << 3;
    QTest::newRow("before page 2") << true << 0 << 2 << 5 << 2;
    // Page indexes past the end are clamped, so either mode appends at count.
    QTest::newRow("after beyond end") << true << 1 << 9 << 5 << 5;
    QTest::newRow("before beyond end") << true << 0 << 9 << 5 << 5;
}

void TestFormPagesMerge::insertIndex()
{
    QFETCH(bool, hasPosition);
    QFETCH(int, mode);
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(int, index);
    QSharedPointer<InsertPosition> position;
    if (hasPosition) {
        position = QSharedPointer<InsertPosition>::create();
        position->mode = mode;
        position->pageIndex = page;
    }
    // A null position means no anchor, and the index equals count, an append.
    QCOMPARE(FormPagesMerge::GetInsertIndex(position, count), index);
}

void TestFormPagesMerge::blankPageLandsAfterFirstSelected()
{
    Organiser o(Pages(5));
    // Selection order is 3 then 1, yet the blank page goes after page 1, at entry 2, and the
    // selection shifts 3 to 4.
    o.Select({3, 1});
    o.form.InsertBlankPage();
    QCOMPARE(o.form.GetEntries().size(), 6);
    const PageEntry &blank = o.form.GetEntries().at(2);
    QCOMPARE(blank.source->path, QStringLiteral("空白页"));
    // The blank page's scene is created on demand, and only then are its A4 millimetre sizes read.
    blank.source->scene->TryCreateScene(false);
    QVERIFY(qAbs(blank.source->scene->GetPageWidthMm() - 210) < 0.01);
    QVERIFY(qAbs(blank.source->scene->GetPageHeightMm() - 297) < 0.01);
    QCOMPARE(o.form.GetSelectedIndexes(), (QList<int>{1, 4}));
    o.form.ClearSelection();
    // With nothing selected, the blank page is appended at the end.
    o.form.InsertBlankPage();
    QCOMPARE(o.form.GetEntries().last().source->path, QStringLiteral("空白页"));
    QCOMPARE(o.form.GetEntries().size(), 7);
}

OFD_TEST_MAIN(TestFormPagesMerge)
#include "tst_formpagesmerge.moc"
