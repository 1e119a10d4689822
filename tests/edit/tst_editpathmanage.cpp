/*
 * Tests the page editor's path manager on a page holding one red rectangle path beside a line of
 * text. Each test builds a PathPage rig whose manager is the edit page's own. It selects the
 * viewer's path or pasted copies, then drives the manager through direct calls, toolbar commands,
 * path action messages or its context menu. It then checks the scene items, the path info, the
 * clipboard, the deletion stack and the document's modified flag. The clipboard is cleared before
 * every test, so a clipboard read sees only what that test copied or cut.
 */
#include "core/OfdUnits.h"
#include "edit/EditActionEvent_Path.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditPathManage.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/OfdEditPage.h"
#include "render/EditPathInfo.h"
#include "render/OfdGraphicsPath.h"
#include "support/FixtureTextPages.h"
#include "support/EditedPage.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QAction>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>

// Declared here and registered in initTestCase so that QSignalSpy can store the shared view status
// that the edit page's SignalViewStatus carries, and hand it back as a QVariant.
Q_DECLARE_METATYPE(QSharedPointer<EditViewStatus>)

namespace {

// A red rectangle with a blue outline, 40 x 20 mm at 20, 30 mm.
const QString Rectangle = QStringLiteral(
    "<ofd:PathObject ID=\"50\" Boundary=\"20 30 40 20\" Stroke=\"true\" Fill=\"true\" LineWidth=\"0.5\">"
    "<ofd:FillColor Value=\"255 0 0\"/><ofd:StrokeColor Value=\"0 0 255\"/>"
    "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>");

// The rectangle beside a line of text: a layer of paths alone is drawn as one batch item.
QString PageWithPath()
{
    // The text line keeps the rectangle from sitting in a layer of paths alone, so the rectangle
    // stays a separate OfdGraphicsPath item that ViewerPath can find in the scene.
    return FixtureTextPages::PageContent(Rectangle + FixtureTextPages::Line(101, 20, 200, QStringLiteral("AB")));
}

// The page with a path in the editor; the path manager is the page's own.
struct PathPage : EditedPage
{
    PathPage() : EditedPage(PageWithPath()) {}

    // The viewer's items and the editor's pasted items share this one scene, so the searches below
    // cover both kinds.
    QSharedPointer<OfdPageScene> Scene() const { return page.GetPageScene(); }

    // Returns the first viewer path item the scene lists, or null if the page draws no separate
    // path; the fixture page holds only the one rectangle.
    OfdGraphicsPath *ViewerPath() const
    {
        for (QGraphicsItem *item : Scene()->items()) {
            if (auto *path = dynamic_cast<OfdGraphicsPath *>(item))
                return path;
        }
        return nullptr;
    }

    // A pasted copy of the page's path with its origin at the scene point.
    EditGraphicsPath *Paste(double x, double y)
    {
        // Feeds the viewer path's serialized style straight into CreatePathItem, the same route a
        // clipboard paste takes, but without touching the clipboard.
        return manage->CreatePathItem(ViewerPath()->GetPathInfo()->SerializeStyle(), x, y);
    }

    // Lists only the editor's path items; ContextMenuActsOnTheClickedPath compares two such lists
    // to find the one item a paste added.
    QList<EditGraphicsPath *> EditorPaths() const
    {
        QList<EditGraphicsPath *> paths;
        for (QGraphicsItem *item : Scene()->items()) {
            if (auto *path = dynamic_cast<EditGraphicsPath *>(item))
                paths << path;
        }
        return paths;
    }

    // Tests clear the flag after setting up, so that only the step under test can set it again.
    bool Modified() const { return status->IsFileModified(); }
    void ClearModified() { status->SetFileModified(false); }

    // Initialized after the EditedPage base is built, so the edit page already exists when its
    // path manager is taken.
    QSharedPointer<EditPathManage> manage = edit.GetPathManage();
};

QByteArray ClipboardPath()
{
    // Gives an empty array when the mime data lacks the path format or is null, as
    // UnreadableBytesPasteNothing checks.
    return EditPathManage::ReadPathMimeData(QGuiApplication::clipboard()->mimeData());
}

QMenu *OpenMenu(PathPage &rig, EditPathBase *path, QGraphicsSceneMouseEvent &release)
{
    // The manager pops the menu itself; the test picks it up as the application's active popup,
    // which is null when no menu was shown.
    rig.manage->DealContextMenu(path, &release);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Clicks an entry of a popped-up menu and waits until the menu is gone.
void ClickEntry(QMenu *menu, int index)
{
    // The QPointer becomes null only when the menu object is destroyed, so the wait also demands
    // that the menu be deleted after the click, not merely hidden.
    QPointer<QMenu> guard(menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().at(index)).center());
    QTRY_VERIFY(!guard);
}

QSharedPointer<EditActionEvent_Toolbar> Command(int command)
{
    // Wraps a toolbar command id in the event object that DealToolbarAction takes.
    return QSharedPointer<EditActionEvent_Toolbar>::create(command);
}

} // namespace

class TestEditPathManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QSharedPointer<EditViewStatus>>("QSharedPointer<EditViewStatus>");
    }

    void init()
    {
        // Without this, a path copied by an earlier test would be read back, and the
        // empty-clipboard checks would fail.
        QGuiApplication::clipboard()->clear();
    }

    // The copy keeps shape, pen and brush but not the source's opacity or object id. It lands
    // unselected at the paste point, and the original keeps the selection.
    void ACopiedPathPastesOpaqueWithItsShape()
    {
        PathPage rig;
        QVERIFY(rig.started);
        OfdGraphicsPath *original = rig.ViewerPath();
        QVERIFY(original);
        rig.manage->SelectPath(original);
        // Half opacity is stored as 128 out of 255, since 0.5 times 255 is 127.5 and the check
        // below expects it rounded up.
        rig.manage->SetAlpha(0.5);
        rig.manage->CopySelected();

        // Only the private format: other programs see no picture and no text.
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QVERIFY(mime->hasFormat(EditPathManage::PathMimeType()));
        QVERIFY(!mime->hasImage());
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

        rig.ClearModified();
        const int itemsBefore = rig.Scene()->items().size();
        // Pasting at scene point 300, 400 adds exactly one item to the page's own scene and marks
        // the document modified.
        EditGraphicsPath *pasted = rig.manage->CreatePathItem(ClipboardPath(), 300, 400);
        QVERIFY(pasted);
        QCOMPARE(rig.Scene()->items().size(), itemsBefore + 1);
        QCOMPARE(pasted->scene(), rig.Scene().data());
        QVERIFY(rig.Modified());
        QVERIFY(!pasted->IsSelected());
        QCOMPARE(rig.manage->GetSelectedPath(), original);

        const QSharedPointer<EditPathInfo> from = original->GetPathInfo();
        const QSharedPointer<EditPathInfo> to = pasted->GetPathInfo();
        QCOMPARE(from->GetAlpha(), 128);
        QCOMPARE(to->GetAlpha(), 255);
        QCOMPARE(pasted->GetAlpha(), 1.0);
        QCOMPARE(to->GetObjectId(), 0);
        QCOMPARE(to->GetPathData(), from->GetPathData());
        QCOMPARE(to->GetPen()->color(), QColor(0, 0, 255));
        QCOMPARE(to->GetPen()->widthF(), from->GetPen()->widthF());
        QCOMPARE(to->GetBrush()->color(), QColor(255, 0, 0));
        // The path's own origin lies on the paste point.
        const double mm = PixelsPerMm();
        const QRectF frame = pasted->GetPathRect();
        QCOMPARE(frame.topLeft(), QPointF(300, 400));
        QCOMPARE(frame.size(), QSizeF(40 * mm, 20 * mm));
        QCOMPARE(frame.size(), QSizeF(original->GetWidth(), original->GetHeight()));
    }

    // The rectangle covers 20 to 60 mm across and 30 to 50 mm down, and the copy's origin sits at
    // 40, 40 mm. The copy's top edge therefore crosses the red fill, and pixel 50, 40 mm lies on
    // that green edge. This shows the pasted item is drawn above the page. Pixel 30, 45 mm lies
    // left of the copy, so the original red fill shows there.
    void APastedPathIsSeenAboveThePage()
    {
        PathPage rig;
        const QRectF page(0, 0, rig.Scene()->GetPageWidth(), rig.Scene()->GetPageHeight());
        // The copy's outline runs through the middle of the page's red rectangle, in green.
        const double mm = PixelsPerMm();
        EditGraphicsPath *pasted = rig.Paste(40 * mm, 40 * mm);
        pasted->SetColor(QColor(0, 160, 0));
        QImage image(page.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        rig.Scene()->render(&painter, page, page);
        painter.end();
        QCOMPARE(image.pixelColor(qRound(50 * mm), qRound(40 * mm)), QColor(0, 160, 0));
        QCOMPARE(image.pixelColor(qRound(30 * mm), qRound(45 * mm)), QColor(255, 0, 0));
    }

    // Three inputs that hold no serialized path: nothing, plain text, and bytes labelled as a
    // picture.
    void UnreadableBytesPasteNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a path");
        QTest::newRow("picture") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    }
    void UnreadableBytesPasteNothing()
    {
        QFETCH(QByteArray, bytes);
        PathPage rig;
        rig.ClearModified();
        const int itemsBefore = rig.Scene()->items().size();
        // A failed paste returns null, adds no scene item and leaves the modified flag clear.
        QVERIFY(!rig.manage->CreatePathItem(bytes, 10, 10));
        QCOMPARE(rig.Scene()->items().size(), itemsBefore);
        QVERIFY(!rig.Modified());
        // Mime data of another program holds no path.
        QMimeData foreign;
        foreign.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(EditPathManage::ReadPathMimeData(&foreign).isEmpty());
        QVERIFY(EditPathManage::ReadPathMimeData(nullptr).isEmpty());
    }

    // Cut hides the viewer path and marks its info deleted rather than removing the item. It also
    // drops the selection, pushes one deletion and puts the path on the clipboard. Undo shows and
    // unmarks the path, leaves the selection empty and keeps the clipboard content.
    void CutHidesDeselectsAndUndoRestores()
    {
        PathPage rig;
        OfdGraphicsPath *path = rig.ViewerPath();
        rig.manage->SelectPath(path);
        rig.ClearModified();
        rig.manage->DealToolbarAction(Command(EditActionEvent_Toolbar::Cut));
        QVERIFY(!path->isVisible());
        QVERIFY(path->GetPathInfo()->IsDeleted());
        QVERIFY(!rig.manage->HasSelection());
        QVERIFY(rig.Modified());
        QCOMPARE(rig.manage->GetDeletionCount(), 1);
        QVERIFY(!ClipboardPath().isEmpty());

        rig.manage->DealToolbarAction(Command(EditActionEvent_Toolbar::Undo));
        QVERIFY(path->isVisible());
        QVERIFY(!path->GetPathInfo()->IsDeleted());
        QVERIFY(!rig.manage->HasSelection());
        QCOMPARE(rig.manage->GetDeletionCount(), 0);
        QVERIFY(!ClipboardPath().isEmpty());
        // Nothing left to undo changes nothing.
        rig.manage->UndoDeletion();
        QVERIFY(path->isVisible());
    }

    // Three pasted copies are deleted in turn. Destroying the newest one drops its entry, leaving
    // two, and the newest recorded time does not grow. Undo then brings back the newest remaining
    // deletion first, without reselecting it. Once all are undone no deletion time is valid, and
    // Reset empties the stack.
    void DeletionsComeBackNewestFirstAndGoneItemsAreSkipped()
    {
        PathPage rig;
        EditGraphicsPath *first = rig.Paste(10, 10);
        EditGraphicsPath *second = rig.Paste(200, 10);
        EditGraphicsPath *gone = rig.Paste(10, 300);
        for (EditGraphicsPath *path : {first, second, gone}) {
            rig.manage->SelectPath(path);
            rig.manage->DeleteSelected();
            QVERIFY(!path->isVisible());
        }
        const QDateTime newest = rig.manage->GetLastDeletionTime();
        // The manager must notice an item destroyed behind its back: the count falls from 3 to 2.
        delete gone;
        QCOMPARE(rig.manage->GetDeletionCount(), 2);
        QVERIFY(rig.manage->GetLastDeletionTime() <= newest);

        rig.manage->UndoDeletion();
        QVERIFY(second->isVisible());
        QVERIFY(!first->isVisible());
        QVERIFY(!second->IsSelected());
        rig.manage->UndoDeletion();
        QVERIFY(first->isVisible());
        QVERIFY(!rig.manage->GetLastDeletionTime().isValid());
        rig.manage->SelectPath(first);
        rig.manage->DeleteSelected();
        rig.manage->Reset();
        QCOMPARE(rig.manage->GetDeletionCount(), 0);
    }

    // With nothing selected, every getter returns its default and every setter, path message and
    // toolbar command is ignored. The path keeps its frame and opacity, the document stays
    // unmodified and nothing is copied.
    void WithoutSelectionTheManagerReadsDefaultsAndChangesNothing()
    {
        PathPage rig;
        OfdGraphicsPath *path = rig.ViewerPath();
        const QRectF frame(path->GetX(), path->GetY(), path->GetWidth(), path->GetHeight());
        rig.ClearModified();
        QCOMPARE(rig.manage->GetAlpha(), 1.0);
        QCOMPARE(rig.manage->GetRotation(), 0.0);
        QVERIFY(!rig.manage->GetColor());
        QCOMPARE(rig.manage->GetLineWidth(), 0.0);
        QCOMPARE(rig.manage->GetX(), 0.0);
        QCOMPARE(rig.manage->GetHeight(), 0.0);
        rig.manage->SetX(5);
        rig.manage->SetWidth(5, true);
        rig.manage->SetAlpha(0.2);
        auto action = QSharedPointer<EditActionEvent_Path>::create();
        action->SetX(1);
        rig.manage->DealPathAction(action);
        // Walks every command id from Copy to MoveDown, so each command numbered between them is
        // tried once.
        for (int command = EditActionEvent_Toolbar::Copy; command <= EditActionEvent_Toolbar::MoveDown; ++command)
            rig.manage->DealToolbarAction(Command(command));
        QCOMPARE(QRectF(path->GetX(), path->GetY(), path->GetWidth(), path->GetHeight()), frame);
        QCOMPARE(path->GetAlpha(), 1.0);
        QVERIFY(!rig.Modified());
        QVERIFY(ClipboardPath().isEmpty());
    }

    // One path message sets colour, line width, position and width together. With keep ratio on,
    // doubling the width doubles the height too.
    void PathMessagesApplyTheirValues()
    {
        PathPage rig;
        EditGraphicsPath *path = rig.Paste(50, 50);
        rig.manage->SelectPath(path);
        rig.ClearModified();
        auto action = QSharedPointer<EditActionEvent_Path>::create();
        action->SetColor(Qt::green);
        action->SetLineWidth(6);
        action->SetX(120);
        action->SetY(80);
        action->SetWidth(path->GetWidth() * 2);
        action->SetKeepRatio(true);
        const double height = path->GetHeight();
        rig.manage->DealPathAction(action);
        QCOMPARE(path->GetPathInfo()->GetPen()->color(), QColor(Qt::green));
        QCOMPARE(path->GetLineWidth(), 6.0);
        // The width grows the path about its own origin, which x and y put at 120, 80.
        QCOMPARE(path->GetX(), 120.0);
        QCOMPARE(path->GetY(), 80.0);
        QCOMPARE(path->GetHeight(), height * 2);
        QVERIFY(rig.Modified());
    }

    // Each arrow command moves the selected path by one scene unit. Redo moves nothing and must
    // leave the document unmodified.
    void ArrowCommandsMoveOneUnit_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QPointF>("delta");
        QTest::newRow("left") << int(EditActionEvent_Toolbar::MoveLeft) << QPointF(-1, 0);
        QTest::newRow("right") << int(EditActionEvent_Toolbar::MoveRight) << QPointF(1, 0);
        QTest::newRow("up") << int(EditActionEvent_Toolbar::MoveUp) << QPointF(0, -1);
        QTest::newRow("down") << int(EditActionEvent_Toolbar::MoveDown) << QPointF(0, 1);
        QTest::newRow("redo does nothing") << int(EditActionEvent_Toolbar::Redo) << QPointF(0, 0);
    }
    void ArrowCommandsMoveOneUnit()
    {
        QFETCH(int, command);
        QFETCH(QPointF, delta);
        PathPage rig;
        OfdGraphicsPath *path = rig.ViewerPath();
        rig.manage->SelectPath(path);
        const QPointF before(path->GetX(), path->GetY());
        rig.ClearModified();
        rig.manage->DealToolbarAction(Command(command));
        QCOMPARE(QPointF(path->GetX(), path->GetY()), before + delta);
        // The modified flag must be set exactly when the path moved.
        QCOMPARE(rig.Modified(), !delta.isNull());
    }

    // Disabling the manager drops the selection and refuses new selections until it is enabled
    // again.
    void DisablingDeselectsAndRefusesSelection()
    {
        PathPage rig;
        EditGraphicsPath *path = rig.Paste(50, 50);
        rig.manage->SelectPath(path);
        QVERIFY(path->IsSelected());
        rig.manage->SetEnabled(false);
        QVERIFY(!path->IsSelected());
        QVERIFY(!rig.manage->HasSelection());
        rig.manage->SelectPath(path);
        QVERIFY(!rig.manage->HasSelection());
        rig.manage->SetEnabled(true);
        rig.manage->SelectPath(path);
        QVERIFY(path->IsSelected());
        // A selected item that is destroyed is forgotten.
        delete path;
        QVERIFY(!rig.manage->HasSelection());
    }

    // Collects the editor's path infos, highest z value first, with deleted ones still included
    // and marked. The viewer's own path is not among the two, and a manager with no page yields
    // none.
    void EditorPathsAreCollectedTopFirst()
    {
        PathPage rig;
        EditGraphicsPath *low = rig.Paste(10, 10);
        EditGraphicsPath *high = rig.Paste(20, 20);
        low->setZValue(1);
        high->setZValue(2);
        rig.manage->SelectPath(low);
        rig.manage->DeleteSelected();
        const QVector<QSharedPointer<EditPathInfo>> infos = rig.manage->CollectPathInfos();
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos.at(0), high->GetPathInfo());
        QCOMPARE(infos.at(1), low->GetPathInfo());
        QVERIFY(infos.at(1)->IsDeleted());
        EditPathManage alone;
        QVERIFY(alone.CollectPathInfos().isEmpty());
    }

    void ContextMenuActsOnTheClickedPath()
    {
        PathPage rig;
        EditGraphicsPath *path = rig.Paste(50, 50);
        rig.manage->SelectPath(path);
        rig.manage->CopySelected();
        // Clearing the selection first shows that opening the menu is what selects the clicked
        // path.
        rig.manage->SelectPath(nullptr);
        // The release event supplies the scene point where Paste places the copy and the screen
        // point where the menu pops up.
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(60, 70));
        release.setScreenPos(QPoint(10, 10));
        release.setButton(Qt::RightButton);

        // Paste puts the copied path with its origin where the menu was opened.
        QMenu *menu = OpenMenu(rig, path, release);
        QVERIFY(menu);
        QVERIFY(path->IsSelected());
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Four commands with their shortcut text, a separator, then the properties entry; index 2
        // is Paste and index 3 is Delete.
        QCOMPARE(texts, (QStringList{"复制    Ctrl + C", "剪切    Ctrl + X", "粘贴    Ctrl + V", "删除    ", "-", "属性"}));
        const QList<EditGraphicsPath *> before = rig.EditorPaths();
        ClickEntry(menu, 2);
        const QList<EditGraphicsPath *> after = rig.EditorPaths();
        QCOMPARE(after.size(), before.size() + 1);
        EditGraphicsPath *pasted = nullptr;
        // Keeps the one item of the new list that was not there before the paste.
        for (EditGraphicsPath *item : after)
            pasted = before.contains(item) ? pasted : item;
        QVERIFY(pasted);
        QCOMPARE(pasted->GetPathRect().topLeft(), QPointF(60, 70));

        menu = OpenMenu(rig, path, release);
        QVERIFY(menu);
        ClickEntry(menu, 3);
        QVERIFY(!path->isVisible());
        QCOMPARE(rig.manage->GetDeletionCount(), 1);
        // The menu belongs to the selected path only.
        rig.manage->ShowContextMenu(pasted, &release);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Each manager change emits the edit page's SignalViewStatus with a path status as the second
    // argument. Setting the current opacity again still refreshes the panel but does not modify
    // the document. A rotation does modify it, and ShowProperties reports the properties state.
    void SelectionAndSettingsReportThroughTheEditPage()
    {
        PathPage rig;
        EditGraphicsPath *path = rig.Paste(50, 50);
        rig.manage->SelectPath(path);
        QSignalSpy statuses(&rig.edit, &OfdEditPage::SignalViewStatus);
        rig.ClearModified();
        // The current opacity again: the panel is refreshed, the document stays unmodified.
        rig.manage->SetAlpha(1.0);
        QCOMPARE(statuses.size(), 1);
        auto status = statuses.last().at(1).value<QSharedPointer<EditViewStatus>>().dynamicCast<EditViewStatus_Path>();
        QVERIFY(status);
        QCOMPARE(status->state, int(EditViewStatus::Changed));
        QVERIFY(!rig.Modified());
        rig.manage->SetRotation(15);
        QCOMPARE(statuses.size(), 2);
        QVERIFY(rig.Modified());
        rig.manage->ShowProperties();
        QCOMPARE(statuses.size(), 3);
        status = statuses.last().at(1).value<QSharedPointer<EditViewStatus>>().dynamicCast<EditViewStatus_Path>();
        QVERIFY(status);
        QCOMPARE(status->state, int(EditViewStatus::ShowProperties));
    }
};

OFD_TEST_MAIN(TestEditPathManage)
#include "tst_editpathmanage.moc"
