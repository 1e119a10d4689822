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
    // Blocks of the page, each with one line of text.
    auto pageBlock = [&page](const QRectF &rect, const QString &text) {
        QSharedPointer<EditTextBlock> block = page.CreateTextBlockInRect(rect);
        QSharedPointer<EditTextLine> line = MakeRow(text, 0, 0, 10, 20, 10);
        line->SetCharsOrigin(rect.x(), rect.y());
        block->AppendLine(line);
        return block;
    };
    QSharedPointer<EditTextBlock> leader = pageBlock(QRectF(0, 0, 100, 20), QStringLiteral("ab"));
    QSharedPointer<EditTextBlock> follower = pageBlock(QRectF(0, 50, 100, 20), QStringLiteral("cd"));
    QSharedPointer<EditTextBlock> other = pageBlock(QRectF(0, 90, 100, 20), QStringLiteral("ef"));
    QCOMPARE(leader->GetEditPage(), &page);
    leader->SetSelected(true);
    follower->SetSelected(true);
    follower->FollowMove(3, 0);
    other->FollowMove(3, 0);
    viewStatus->SetFileModified(false);

    // The leader has nothing to undo; the other selected block still takes its step back.
    leader->UndoWithOthers(MakeCaret());

    QCOMPARE(follower->GetBlockRect().topLeft(), QPointF(0, 50));
    QCOMPARE(follower->GetRedoCount(), 0);
    QCOMPARE(other->GetBlockRect().topLeft(), QPointF(3, 90));
    QCOMPARE(leader->GetBlockRect().topLeft(), QPointF(0, 0));
    QVERIFY(viewStatus->IsFileModified());
}

OFD_TEST_MAIN(TestEditTextBlockPage)
#include "tst_edittextblockpage.moc"
