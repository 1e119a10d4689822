/*
 * Exercises the virtual page list manager on plain page sources: moving, removing, inserting and
 * selecting pages, and the delayed renumbering of page indexes. Each case builds a Pages fixture,
 * acts on the manager, then checks the page order, the selected indexes, the selected mark on each
 * page and the signals emitted. Throughout, the selection follows the same pages when they move,
 * and a change is signalled once, or not at all when nothing changed.
 */
#include "organise/VirtualPageListManager.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// A manager holding pages whose sources carry 0 .. count-1 as page index, so that the
// order of the list reads as those numbers.
struct Pages
{
    // Pages are appended, the selection set, and pending renumbering flushed at once, so no
    // delayed IndicesUpdated from setup reaches a test's spies.
    explicit Pages(int count, const QList<int> &selected = {})
    {
        for (int i = 0; i < count; ++i)
            manager.AppendPage(Source(i));
        manager.SetPagesSelected(selected, true);
        manager.FlushIndexUpdate();
    }
    static QSharedPointer<PageSource> Source(int page)
    {
        auto source = QSharedPointer<PageSource>::create();
        // The page index only serves as a label that Order reads back.
        source->pageIndex = page;
        return source;
    }
    QList<int> Order() const
    {
        QList<int> order;
        for (int i = 0; i < manager.GetPageCount(); ++i)
            order.append(manager.GetPageSource(i)->pageIndex);
        return order;
    }
    // The pages whose marks are set, in list order: they must be the selection.
    QList<int> Marked() const
    {
        QList<int> marked;
        for (int i = 0; i < manager.GetPageCount(); ++i) {
            // Reads each page's own flag, so a test can tell that it agrees with
            // GetSelectedIndexes.
            if (manager.GetPage(i)->selected)
                marked.append(i);
        }
        return marked;
    }

    VirtualPageListManager manager;
};
} // namespace

class TestVirtualPageListManager : public QObject
{
    Q_OBJECT

private slots:
    // Registering QList<int> lets QSignalSpy store the selection lists the signals carry.
    void initTestCase() { qRegisterMetaType<QList<int>>(); }

    void MovePageTakesThePageBeforeOrAfterTheTarget_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("selection");
        // Pages 0 and 3 are selected in a list of five.
        QTest::newRow("0 after 3") << 0 << 3 << false << QList<int>{1, 2, 3, 0, 4} << QList<int>{2, 3};
        QTest::newRow("0 before 3") << 0 << 3 << true << QList<int>{1, 2, 0, 3, 4} << QList<int>{2, 3};
        // 4 before 0: page 4 goes to the front, pushing page 0 to 1 and page 3 to 4.
        QTest::newRow("4 before 0") << 4 << 0 << true << QList<int>{4, 0, 1, 2, 3} << QList<int>{1, 4};
        QTest::newRow("3 after 0") << 3 << 0 << false << QList<int>{0, 3, 1, 2, 4} << QList<int>{0, 1};
        QTest::newRow("0 after the last") << 0 << 4 << false << QList<int>{1, 2, 3, 4, 0} << QList<int>{2, 4};
        // A move onto the same place, or with an index outside the list, here and in the next
        // three rows, leaves order and selection alone and emits nothing.
        QTest::newRow("onto itself") << 2 << 2 << true << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 3};
        QTest::newRow("after the page before it") << 3 << 2 << false << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 3};
        QTest::newRow("from outside") << 5 << 0 << true << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 3};
        QTest::newRow("to outside") << 0 << -1 << true << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 3};
    }
    void MovePageTakesThePageBeforeOrAfterTheTarget()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, before);
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, selection);
        Pages pages(5, {0, 3});
        QSignalSpy changed(&pages.manager, &VirtualPageListManager::PagesChanged);
        pages.manager.MovePage(from, to, before);
        QCOMPARE(pages.Order(), order);
        QCOMPARE(pages.manager.GetSelectedIndexes(), selection);
        QCOMPARE(pages.Marked(), selection);
        // A real move emits PagesChanged once, with PagesChange_Moved as its first argument.
        QCOMPARE(changed.size(), (order == QList<int>{0, 1, 2, 3, 4} ? 0 : 1));
        if (!changed.isEmpty())
            QCOMPARE(changed.first().at(0).toInt(), int(PagesChange_Moved));
    }

    void RemovePagesKeepsTheSelectionOnTheSamePages_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("selection");
        // Pages 0, 2 and 4 are selected in a list of five.
        QTest::newRow("1 and 3") << QList<int>{1, 3} << QList<int>{0, 2, 4} << QList<int>{0, 1, 2};
        QTest::newRow("a selected page") << QList<int>{2} << QList<int>{0, 1, 3, 4} << QList<int>{0, 3};
        // A repeated index removes its page once; indexes outside the list are skipped while the
        // rest are still removed.
        QTest::newRow("given twice, removed once") << QList<int>{1, 1} << QList<int>{0, 2, 3, 4}
                                                   << QList<int>{0, 1, 3};
        QTest::newRow("outside the list: skipped") << QList<int>{-1, 7, 3} << QList<int>{0, 1, 2, 4}
                                                   << QList<int>{0, 2, 3};
        QTest::newRow("every page") << QList<int>{4, 3, 2, 1, 0} << QList<int>{} << QList<int>{};
    }
    void RemovePagesKeepsTheSelectionOnTheSamePages()
    {
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, selection);
        Pages pages(5, {0, 2, 4});
        QSignalSpy selectionChanged(&pages.manager, &VirtualPageListManager::SelectionChanged);
        pages.manager.RemovePages(removed);
        QCOMPARE(pages.Order(), order);
        QCOMPARE(pages.manager.GetSelectedIndexes(), selection);
        QCOMPARE(pages.Marked(), selection);
        // Every row emits SelectionChanged exactly once, carrying the new selected indexes.
        QCOMPARE(selectionChanged.size(), 1);
        QCOMPARE(selectionChanged.first().at(0).value<QList<int>>(), selection);
    }

    void RemovingNothingChangesNothing()
    {
        Pages pages(3, {1});
        QSignalSpy changed(&pages.manager, &VirtualPageListManager::PagesChanged);
        pages.manager.RemovePages({});
        pages.manager.RemovePages({-1, 3});
        // An empty list and a list of only outside indexes remove nothing and emit no
        // PagesChanged.
        QCOMPARE(changed.size(), 0);
        // RemoveSelectedPages returns how many pages it removed: 1 here, then 0 once nothing is
        // selected.
        QCOMPARE(pages.manager.RemoveSelectedPages(), 1);
        QCOMPARE(pages.Order(), (QList<int>{0, 2}));
        QCOMPARE(pages.manager.RemoveSelectedPages(), 0);
    }

    void MoveSelectionMovesTheBlock_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("selection");
        const QList<int> unchanged{0, 1, 2, 3, 4};
        // Kinds as used here: 0 to the top, 1 up, 2 down, 3 to the bottom; the result is 1 when
        // the order changed and 0 otherwise.
        QTest::newRow("up: 0 and 1 are at the top") << QList<int>{0, 1} << 1 << 0 << unchanged << QList<int>{0, 1};
        // Up: the selected pages are gathered into one block placed just before the page above the
        // first of them, so 2 and 4 go before 1, giving 0 2 4 1 3.
        QTest::newRow("up: 2 and 4") << QList<int>{2, 4} << 1 << 1 << QList<int>{0, 2, 4, 1, 3} << QList<int>{1, 2};
        QTest::newRow("top: 0 and 1 are there") << QList<int>{0, 1} << 0 << 0 << unchanged << QList<int>{0, 1};
        QTest::newRow("top: 0 and 2") << QList<int>{0, 2} << 0 << 1 << QList<int>{0, 2, 1, 3, 4} << QList<int>{0, 1};
        QTest::newRow("down: 3 and 4 are at the bottom") << QList<int>{3, 4} << 2 << 0 << unchanged
                                                         << QList<int>{3, 4};
        QTest::newRow("down: 1") << QList<int>{1} << 2 << 1 << QList<int>{0, 2, 1, 3, 4} << QList<int>{2};
        // Down: the block goes just after the page below the last selected one, so 1 and 3 go
        // after 4, giving 0 2 4 1 3.
        QTest::newRow("down: 1 and 3") << QList<int>{1, 3} << 2 << 1 << QList<int>{0, 2, 4, 1, 3}
                                       << QList<int>{3, 4};
        QTest::newRow("bottom: 0") << QList<int>{0} << 3 << 1 << QList<int>{1, 2, 3, 4, 0} << QList<int>{4};
        QTest::newRow("bottom: 2 and 4") << QList<int>{2, 4} << 3 << 1 << QList<int>{0, 1, 3, 2, 4}
                                         << QList<int>{3, 4};
        QTest::newRow("an unknown kind") << QList<int>{2} << 7 << 0 << unchanged << QList<int>{2};
        QTest::newRow("nothing selected") << QList<int>{} << 0 << 0 << unchanged << QList<int>{};
    }
    void MoveSelectionMovesTheBlock()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, kind);
        QFETCH(int, result);
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, selection);
        Pages pages(5, selected);
        QSignalSpy changed(&pages.manager, &VirtualPageListManager::PagesChanged);
        QCOMPARE(pages.manager.MoveSelection(kind), result);
        QCOMPARE(pages.Order(), order);
        QCOMPARE(pages.manager.GetSelectedIndexes(), selection);
        QCOMPARE(pages.Marked(), selection);
        // PagesChanged is emitted once per actual move, so its count equals the result.
        QCOMPARE(changed.size(), result);
    }

    void MoveSelectionToClampsTheTarget()
    {
        Pages pages(4, {1});
        // Targets are clamped: 99 becomes the last page, so page 1 goes after it; -5 becomes the
        // first, so page 1 goes back before page 0.
        QVERIFY(pages.manager.MoveSelectionTo(99, false));
        QCOMPARE(pages.Order(), (QList<int>{0, 2, 3, 1}));
        QVERIFY(pages.manager.MoveSelectionTo(-5, true));
        QCOMPARE(pages.Order(), (QList<int>{1, 0, 2, 3}));
        QCOMPARE(pages.manager.GetSelectedIndexes(), QList<int>{0});
    }

    // Inserted pages push the selected pages after them along; the selection stays on them.
    void InsertPagesKeepsTheSelectionOnTheSamePages_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<int>>("selection");
        QTest::newRow("at 1") << 1 << 1 << QList<int>{0, 10, 11, 1, 2} << QList<int>{0, 4};
        QTest::newRow("at 0") << 0 << 0 << QList<int>{10, 11, 0, 1, 2} << QList<int>{2, 4};
        QTest::newRow("at the end") << 3 << 3 << QList<int>{0, 1, 2, 10, 11} << QList<int>{0, 2};
        // A position beyond the end, or a negative one, appends, and the returned position is then
        // 3.
        QTest::newRow("beyond the end") << 9 << 3 << QList<int>{0, 1, 2, 10, 11} << QList<int>{0, 2};
        QTest::newRow("negative") << -1 << 3 << QList<int>{0, 1, 2, 10, 11} << QList<int>{0, 2};
    }
    void InsertPagesKeepsTheSelectionOnTheSamePages()
    {
        QFETCH(int, at);
        QFETCH(int, position);
        QFETCH(QList<int>, order);
        QFETCH(QList<int>, selection);
        Pages pages(3, {0, 2});
        QSignalSpy changed(&pages.manager, &VirtualPageListManager::PagesChanged);
        QCOMPARE(pages.manager.InsertPages({Pages::Source(10), Pages::Source(11)}, at), position);
        QCOMPARE(pages.Order(), order);
        QCOMPARE(pages.manager.GetSelectedIndexes(), selection);
        QCOMPARE(pages.Marked(), selection);
        // Inserted pages get their index set at once, without waiting for the delayed renumbering.
        QCOMPARE(pages.manager.GetPage(position)->index, position);
        QCOMPARE(pages.manager.GetPage(position + 1)->index, position + 1);
        QCOMPARE(changed.size(), 1);
        // The second argument of PagesChanged lists the positions of the inserted pages.
        QCOMPARE(changed.first().at(1).value<QList<int>>(), (QList<int>{position, position + 1}));
        // An empty insert returns -1.
        QCOMPARE(pages.manager.InsertPages({}, 0), -1);
    }

    // Two schedules inside the delay renumber once, from the lower index.
    void RenumberingWaitsAndRunsOnceFromTheLowest()
    {
        Pages pages(8);
        pages.manager.AppendPage(Pages::Source(8));
        // An appended page keeps index -1 until renumbering reaches it.
        QCOMPARE(pages.manager.GetPage(8)->index, -1);
        QSignalSpy updated(&pages.manager, &VirtualPageListManager::IndicesUpdated);
        pages.manager.ScheduleIndexUpdate(5);
        pages.manager.ScheduleIndexUpdate(2);
        QVERIFY(updated.isEmpty());
        // wait blocks until the signal arrives or its default time runs out, which shows the
        // renumbering is delayed rather than done at once.
        QVERIFY(updated.wait());
        pages.manager.FlushIndexUpdate();
        QCOMPARE(updated.size(), 1);
        // The single emission carries 2, the lower of the two scheduled indexes, and 8; the flush
        // just before emitted nothing more.
        QCOMPARE(updated.first(), (QList<QVariant>{2, 8}));
        QCOMPARE(pages.manager.GetPage(8)->index, 8);
        QVERIFY(pages.manager.GetPage(8)->indexUpdated);
    }

    void SelectionReportsOnlyChanges()
    {
        Pages pages(3);
        QSignalSpy selectionChanged(&pages.manager, &VirtualPageListManager::SelectionChanged);
        pages.manager.SetSelected(1, true);
        // Selecting a page that is already selected, or an index outside the list, emits nothing.
        pages.manager.SetSelected(1, true);
        pages.manager.SetSelected(7, true);
        QCOMPARE(selectionChanged.size(), 1);
        pages.manager.ToggleSelected(2);
        QCOMPARE(pages.manager.GetFirstSelected(), 1);
        QCOMPARE(pages.manager.GetLastSelected(), 2);
        // Pages 1 and 2 are already selected and 9 is outside, so the count stays at 2.
        pages.manager.SetPagesSelected({1, 2, 9}, true);
        QCOMPARE(selectionChanged.size(), 2);
        pages.manager.SelectAll();
        QCOMPARE(selectionChanged.last().at(0).value<QList<int>>(), (QList<int>{0, 1, 2}));
        QCOMPARE(pages.Marked(), (QList<int>{0, 1, 2}));
        pages.manager.ClearSelection();
        QCOMPARE(pages.Marked(), QList<int>{});
        QCOMPARE(pages.manager.GetFirstSelected(), -1);
        const int reports = selectionChanged.size();
        // Clearing an empty selection emits nothing.
        pages.manager.ClearSelection();
        QCOMPARE(selectionChanged.size(), reports);
    }

    void ClearDropsPagesAndPendingRenumbering()
    {
        Pages pages(4, {1});
        QSignalSpy updated(&pages.manager, &VirtualPageListManager::IndicesUpdated);
        QSignalSpy changed(&pages.manager, &VirtualPageListManager::PagesChanged);
        pages.manager.ScheduleIndexUpdate(0);
        pages.manager.Clear();
        QCOMPARE(pages.manager.GetPageCount(), 0);
        QVERIFY(pages.manager.GetSelectedIndexes().isEmpty());
        // An empty manager answers null for pages and sources that are not there.
        QVERIFY(!pages.manager.GetPage(0));
        QVERIFY(!pages.manager.GetPageSource(0));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toInt(), int(PagesChange_Removed));
        // Clear dropped the renumbering scheduled before it, so flushing emits nothing.
        pages.manager.FlushIndexUpdate();
        QVERIFY(updated.isEmpty());
    }
};

OFD_TEST_MAIN(TestVirtualPageListManager)
#include "tst_virtualpagelistmanager.moc"
