/*
 * Tests FormPagesMerge's drag-and-drop handling by sending real Qt drag events to the widget. An
 * Organiser fixture shows a tall form over a blank package opened under OpenPath. DragDriver wraps
 * a PageDragData payload as mime data under PageDragMimeType and sends enter, move and drop events
 * at points inside the left or right part of a card. The cases cover telling the form's own cards
 * from foreign ones, refusing drops that would leave the order unchanged, moves and the selection
 * after them, and inserting a page from another file. They also cover foreign files that are
 * malformed, missing or password protected, checked through entry order, selection and the
 * notifier's messages.
 */
#include "core/DocumentPasswordGate.h"
#include "core/OfdFileReader.h"
#include "organise/DocSource.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/PageDragData.h"
#include "support/BlankPagesPackage.h"
#include "support/OrganiserDocument.h"
#include "support/RecordingNotifier.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <limits>

namespace {
// Every Organiser opens its package under this path, so a payload with this path and an index and
// page index matching an entry counts as the form's own card.
const QString OpenPath = QStringLiteral("/docs/open.ofd");

QByteArray Package(int pages)
{
    // Every page gets the same 210 by 297 size; the other two arguments are passed through to the
    // builder unchanged.
    return BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 1000, 5000);
}

// Drives a drag over the workspace as Qt delivers it: enter, move, and drop, each
// carrying the payload; positions in workspace pixels.
struct DragDriver
{
    FormPagesMerge &form;
    QMimeData mime;

    DragDriver(FormPagesMerge &target, const PageDragData &payload) : form(target)
    {
        mime.setData(PageDragMimeType, payload.ToBytes());
    }
    // Each call sends an enter before the move, so a single point can be tested without an earlier
    // drag. The result is whether the move was accepted, which the tests read as whether the form
    // offers a drop there.
    bool Move(const QPoint &point)
    {
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &move);
        return move.isAccepted();
    }
    bool Drop(const QPoint &point)
    {
        // The enter and move are repeated at the drop point so the form sees the same sequence Qt
        // delivers before a drop; only the drop event's acceptance is returned.
        Move(point);
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
        return drop.isAccepted();
    }
};

struct Organiser
{
    FormPagesMerge form;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();

    explicit Organiser(int pages)
    {
        // The form is sized and shown before the document is set, so its cards are laid out with
        // real geometry that the drag points below are taken from.
        form.resize(900, 3000);
        form.show();
        form.SetViewStatus(status);
        form.SetFileManage(OrganiserDocSource(Package(pages), OpenPath));
    }
    FormMergeItem *Card(int index) const { return form.GetShownCard(index); }
    // A third of the width left or right of the card's centre, at the centre's height. For a card
    // 150 wide centred at x 300, that gives 250 for before and 350 for after, which the tests
    // expect to raise the before or the after drop line.
    QPoint BeforeLine(int index) const { return Card(index)->geometry().center() - QPoint(Card(index)->width() / 3, 0); }
    QPoint AfterLine(int index) const { return Card(index)->geometry().center() + QPoint(Card(index)->width() / 3, 0); }
    PageDragData Payload(int index) const
    {
        PageDragData data;
        data.path = OpenPath;
        data.index = index;
        // The page index comes from the entry's own source, so the payload matches an existing
        // entry on path, index and page index alike.
        data.pageIndex = form.GetEntries().at(index).source->pageIndex;
        return data;
    }
    QList<int> Order() const { return OrganisedOrder(form); }
};
} // namespace

class TestFormPagesMergeDrop : public QObject
{
    Q_OBJECT

private slots:
    void foreignDrag_data();
    void foreignDrag();
    void uselessDropsAreRefused_data();
    void uselessDropsAreRefused();
    void dragMovesWithinTheWorkspace_data();
    void dragMovesWithinTheWorkspace();
    void dropInTheGapBesideACard();
    void moveKeepsSelectedPages();
    void foreignDropInsertsPageFromFile();
    void hostileForeignDropsChangeNothing_data();
    void hostileForeignDropsChangeNothing();
    void protectedForeignDropAsksFirst_data();
    void protectedForeignDropAsksFirst();
};

void TestFormPagesMergeDrop::foreignDrag_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<bool>("foreign");
    // With four pages, only the first row matches an entry on all three fields; an index past the
    // list, a negative index, another path or another page index each make the drag foreign.
    QTest::newRow("own card") << OpenPath << 2 << 2 << false;
    QTest::newRow("index beyond the list") << OpenPath << 9 << 2 << true;
    QTest::newRow("negative index") << OpenPath << -1 << 0 << true;
    QTest::newRow("other file") << QStringLiteral("/docs/other.ofd") << 2 << 2 << true;
    QTest::newRow("other page") << OpenPath << 2 << 3 << true;
}

void TestFormPagesMergeDrop::foreignDrag()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(int, pageIndex);
    QFETCH(bool, foreign);
    Organiser o(4);
    PageDragData data;
    data.path = path;
    data.index = index;
    data.pageIndex = pageIndex;
    QCOMPARE(o.form.IsForeignDrag(data), foreign);
}

void TestFormPagesMergeDrop::uselessDropsAreRefused_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("useful");
    // With six cards, card 3 dropped just before card 4, just after card 2, or onto itself would
    // land where it already is, so the move is refused and no line shows. After card 4 or before
    // card 2 changes the order.
    QTest::newRow("before the next card") << 3 << 4 << true << false;
    QTest::newRow("after the previous card") << 3 << 2 << false << false;
    QTest::newRow("onto itself") << 3 << 3 << true << false;
    QTest::newRow("after the next card") << 3 << 4 << false << true;
    QTest::newRow("before the previous card") << 3 << 2 << true << true;
}

void TestFormPagesMergeDrop::uselessDropsAreRefused()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(bool, before);
    QFETCH(bool, useful);
    Organiser o(6);
    DragDriver drag(o.form, o.Payload(dragged));
    const QPoint point = before ? o.BeforeLine(target) : o.AfterLine(target);
    QCOMPARE(drag.Move(point), useful);
    // The target card shows a drop line exactly when the move was accepted, and for an accepted
    // move it is the line on the side that was aimed at.
    QCOMPARE(o.Card(target)->IsDropLineVisible(), useful);
    if (useful)
        QCOMPARE(before ? o.Card(target)->IsBeforeDropLineVisible() : o.Card(target)->IsAfterDropLineVisible(), true);
    drag.Drop(point);
    // The drop is delivered even when refused, and the order must stay 0 to 5 exactly in the
    // refused cases.
    QCOMPARE(o.Order() == (QList<int>{0, 1, 2, 3, 4, 5}), !useful);
}

void TestFormPagesMergeDrop::dragMovesWithinTheWorkspace_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QList<int>>("order");
    // Dragging card 0 after the last of five cards puts it at the end. With eight cards, dropping
    // it before card 5 puts it at position 4, just ahead of page 5.
    QTest::newRow("after the last card") << 5 << 4 << false << QList<int>{1, 2, 3, 4, 0};
    QTest::newRow("before card 5") << 8 << 5 << true << QList<int>{1, 2, 3, 4, 0, 5, 6, 7};
}

void TestFormPagesMergeDrop::dragMovesWithinTheWorkspace()
{
    QFETCH(int, count);
    QFETCH(int, target);
    QFETCH(bool, before);
    QFETCH(QList<int>, order);
    Organiser o(count);
    DragDriver drag(o.form, o.Payload(0));
    QVERIFY(drag.Drop(before ? o.BeforeLine(target) : o.AfterLine(target)));
    QCOMPARE(o.Order(), order);
    // The moved card becomes the only selection, at its new position; order.indexOf(0) is 4 in
    // both rows.
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{order.indexOf(0)});
    for (int i = 0; i < count; ++i)
        QVERIFY(!o.Card(i) || !o.Card(i)->IsDropLineVisible());
    // Polled, so the modified flag may be set some time after the drop returns.
    QTRY_VERIFY(o.status->IsFileModified());
    // The moved entry's index field is renumbered to its new position in the list.
    QCOMPARE(o.form.GetEntries().at(order.indexOf(0)).index, order.indexOf(0));
}

void TestFormPagesMergeDrop::dropInTheGapBesideACard()
{
    Organiser o(6);
    const QRect left = o.Card(3)->geometry();
    const QRect right = o.Card(4)->geometry();
    // Precondition: the two cards are at least two pixels apart, so the midpoint lies in neither
    // card.
    QVERIFY(right.left() - left.right() > 1);
    const QPoint gap((left.right() + right.left()) / 2, left.center().y());
    DragDriver drag(o.form, o.Payload(0));
    // A point in the gap must still be accepted and must show the line after card 3 or before card
    // 4.
    QVERIFY(drag.Move(gap));
    QVERIFY(o.Card(3)->IsAfterDropLineVisible() || o.Card(4)->IsBeforeDropLineVisible());
}

void TestFormPagesMergeDrop::moveKeepsSelectedPages()
{
    Organiser o(6);
    o.form.ClearSelection();
    o.form.SelectCard(o.Card(1), true);
    o.form.SelectCard(o.Card(3), true);
    // Entry 1 goes after entry 4, giving 0 2 3 4 1 5. The selection follows the pages: page 1 is
    // now at 4 and page 3 at 2.
    o.form.MoveEntry(1, 4, false);
    QCOMPARE(o.Order(), (QList<int>{0, 2, 3, 4, 1, 5}));
    QCOMPARE(o.form.GetSelectedIndexes(), (QList<int>{2, 4}));
    QVERIFY(o.Card(2)->IsSelected());
    QVERIFY(o.Card(4)->IsSelected());
    QVERIFY(!o.Card(1)->IsSelected());
}

void TestFormPagesMergeDrop::foreignDropInsertsPageFromFile()
{
    QTemporaryDir folder;
    const QString other = folder.filePath(QStringLiteral("other.ofd"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BlankPagesPackage({QSizeF(100, 100), QSizeF(150, 120)}, 1000, 5000));
    file.close();
    Organiser o(3);
    o.form.ClearSelection();
    o.form.SelectCard(o.Card(2), true);
    PageDragData data;
    data.path = other;
    data.index = 7; // beyond this organiser's pages: another window's card
    data.pageIndex = 1;
    DragDriver drag(o.form, data);
    // Dropped after card 0, the page becomes entry 1. The selected card 2 is pushed to 3, as the
    // last check expects.
    QVERIFY(drag.Drop(o.AfterLine(0)));
    QCOMPARE(o.form.GetEntries().size(), 4);
    const QSharedPointer<PageSource> page = o.form.GetEntries().at(1).source;
    QCOMPARE(page->path, other);
    QCOMPARE(page->pageIndex, 1);
    page->scene->TryCreateScene(false);
    // Page 1 of the other file is 150 wide, so the width shows that the page named by pageIndex
    // was loaded. The scene is created first so the width can be read.
    QVERIFY(qAbs(page->scene->GetPageWidthMm() - 150) < 0.01);
    QCOMPARE(o.form.GetSelectedIndexes(), QList<int>{3});
}

void TestFormPagesMergeDrop::hostileForeignDropsChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pageIndex");
    // Page indexes out of range either way, and files that are not usable packages; a drop of each
    // must leave the three entries as they were.
    QTest::newRow("page past the int range") << Package(2) << std::numeric_limits<int>::max();
    QTest::newRow("page past the file") << Package(2) << 2;
    QTest::newRow("negative page") << Package(2) << -3;
    QTest::newRow("not an OFD file") << QByteArray("plain text, not a package") << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("larger than any package") << QByteArray("PK") << 0;
}

void TestFormPagesMergeDrop::hostileForeignDropsChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pageIndex);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dropped.ofd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Sparse: refused by its size before a byte is read.
    if (QTest::currentDataTag() == QByteArray("larger than any package"))
        QVERIFY(file.resize(OfdFileReader::MaxPackageBytes + 1));
    file.close();
    Organiser o(3);
    PageDragData data;
    data.path = path;
    // Index 50 lies past the three entries, so the drag counts as foreign and the file is read
    // from disk.
    data.index = 50;
    data.pageIndex = pageIndex;
    DragDriver drag(o.form, data);
    drag.Drop(o.AfterLine(1));
    QCOMPARE(o.Order(), (QList<int>{0, 1, 2}));
    // The same payload, now naming a file that does not exist in the folder.
    data.path = folder.filePath(QStringLiteral("missing.ofd"));
    DragDriver missing(o.form, data);
    missing.Drop(o.AfterLine(1));
    QCOMPARE(o.form.GetEntries().size(), 3);
}

void TestFormPagesMergeDrop::protectedForeignDropAsksFirst_data()
{
    QTest::addColumn<bool>("shell");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("pages");
    // Without an asker, or when the asker gives no password, nothing is inserted. With the
    // password given, inserting also depends on the notifier's answer: No keeps three entries and
    // Yes adds the page.
    QTest::newRow("nobody to ask") << false << false << int(QMessageBox::Yes) << 3;
    QTest::newRow("password not given") << true << false << int(QMessageBox::Yes) << 3;
    QTest::newRow("unprotected copy declined") << true << true << int(QMessageBox::No) << 3;
    QTest::newRow("password and leave") << true << true << int(QMessageBox::Yes) << 4;
}

void TestFormPagesMergeDrop::protectedForeignDropAsksFirst()
{
    QFETCH(bool, shell);
    QFETCH(bool, password);
    QFETCH(int, answer);
    QFETCH(int, pages);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("locked.ofd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SecuredPackages::ProtectedPackage(QStringLiteral("Abc123")));
    file.close();
    QStringList asked;
    if (shell)
        DocumentPasswordGate::SetAsker([&](QWidget *, const QString &name, const QByteArray &record) {
            // Records the file name and the first eight characters of the record, separated by a
            // bar; the check below expects "locked.ofd|" (11 characters) plus 8, which is 19.
            asked.append(name + QLatin1Char('|') + QString::fromLatin1(record).left(8));
            // Returning password stands for whether the user gave the password.
            return password;
        });
    RecordingNotifier::Current()->messages.clear();
    RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);
    Organiser o(3);
    PageDragData data;
    data.path = path;
    data.index = 9;
    data.pageIndex = 1;
    DragDriver drag(o.form, data);
    drag.Drop(o.AfterLine(0));
    // The default asker is restored before the checks, so later code never calls this lambda,
    // which refers to locals of this test.
    DocumentPasswordGate::SetAsker(DocumentPasswordGate::Asker());
    QCOMPARE(o.form.GetEntries().size(), pages);
    QCOMPARE(asked.size(), shell ? 1 : 0);
    if (shell)
        QVERIFY(asked.first().startsWith(QStringLiteral("locked.ofd|")) && asked.first().size() == 19);
    // The leave to store them unprotected is asked only once the password was given.
    QCOMPARE(RecordingNotifier::Current()->messages.size(), password ? 1 : 0);
}

OFD_TEST_MAIN(TestFormPagesMergeDrop)
#include "tst_formpagesmerge_drop.moc"
