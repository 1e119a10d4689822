/*
 * Checks undo across a page editor: three blocks are attached to one OfdEditPage whose view status
 * records file changes, and two of them are selected. UndoWithOthers on one selected block must
 * step back only the other selected block and mark the file as changed.
 */
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/OfdEditPage.h"
#include "support/EditBlockFixture.h"
#include "support/TestMain.h"
#include "view/OfdViewStatus.h"

using namespace EditBlockFixture;

// A text block within its page editor: the other selected blocks follow its undo.
class TestEditTextBlockPage : public QObject
{
    Q_OBJECT

private slots:
    void UndoAlsoUndoesOtherSelectedBlocks();
};

void TestEditTextBlockPage::UndoAlsoUndoesOtherSelectedBlocks()
{
    OfdEditPage page;
    auto viewStatus = QSharedPointer<OfdViewStatus>::create();
    page.SetViewStatus(viewStatus);
    QSharedPointer<EditTextBlock> leader = MakeBlock(QRectF(0, 0, 100, 20), {MakeRow(QStringLiteral("ab"), 0, 0, 10, 20, 10)});
    QSharedPointer<EditTextBlock> follower = MakeBlock(QRectF(0, 50, 100, 20), {MakeRow(QStringLiteral("cd"), 0, 0, 10, 20, 10)});
    QSharedPointer<EditTextBlock> other = MakeBlock(QRectF(0, 90, 100, 20), {MakeRow(QStringLiteral("ef"), 0, 0, 10, 20, 10)});
    for (const auto &block : {leader, follower, other})
        page.AttachTextBlock(block);
    QCOMPARE(leader->GetEditPage(), &page);
    leader->SetSelected(true);
    follower->SetSelected(true);
    // FollowMove gives the follower and the unselected block one undo step each. The modified flag
    // is then cleared, so the check below sees whether the undo sets it again.
    follower->FollowMove(3, 0);
    other->FollowMove(3, 0);
    viewStatus->SetFileModified(false);

    // The leader has nothing to undo; the other selected block still takes its step back.
    leader->UndoWithOthers(MakeCaret());

    // The selected follower is back at x 0 with no redo step, while the unselected block stays at
    // x 3. The file is marked modified even though the leader itself had nothing to undo.
    QCOMPARE(follower->GetBlockRect().topLeft(), QPointF(0, 50));
    QCOMPARE(follower->GetRedoCount(), 0);
    QCOMPARE(other->GetBlockRect().topLeft(), QPointF(3, 90));
    QCOMPARE(leader->GetBlockRect().topLeft(), QPointF(0, 0));
    QVERIFY(viewStatus->IsFileModified());
}

OFD_TEST_MAIN(TestEditTextBlockPage)
#include "tst_edittextblockpage.moc"
