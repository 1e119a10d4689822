/*
 * Tests that place seals on a three-page document shown in a page view and follow them through
 * their life. The tests cover where each placement kind starts, how drags are kept to the page,
 * seals placed at found text, following the pointer and dropping, and moving a group together.
 * They also cover deleting from the context menu, embedding a seal as a stamp annotation, the
 * memory used by a large seal picture, keeping a page loaded while it holds seals, and cancelling
 * seals still being placed when the tool changes. Placements go in through
 * SealPlacingPages::PlaceSeals, and the seals on each page are read back through SealPageLayer.
 */
#include "support/FixtureTextPages.h"
#include "support/DragOnPage.h"
#include "support/PagePointInView.h"
#include "support/PeakResident.h"
#include "support/SealPlacementFixture.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/OfdUnits.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "sign/OfdGraphicsNewSeal.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "sign/SealPlacingPages.h"
#include "sign/SealPageLayer.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QScrollBar>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

using namespace SealPlacementFixture;
using FixtureTextPages::Line;

namespace {

// Wraps the given page objects in one page's content XML with a single Body layer; an empty string
// gives a page with no objects.
QString PageContent(const QString &objects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

// Page 1 holds "AB" once, page 2 twice far apart, page 3 no text; A4 pages.
QSharedPointer<OfdFileManage> OpenThreePages()
{
    // The three contents become pages 1 to 3 of one package, which is opened in a shown page view.
    return ShownPageView::Open(FixtureTextPages::Package(
        {PageContent(Line(101, 10, 30, "AB")),
         PageContent(Line(201, 10, 30, "AB") + Line(202, 100, 200, "AB")), PageContent(QString())}));
}

QList<OfdGraphicsNewSeal *> SealsOn(FormPageManage &view, int index)
{
    // Takes a zero-based page index, while placement configs count pages from 1. Only seals still
    // attached to the page's layer are returned, so deleted or embedded seals drop out of the
    // count.
    return SealPageLayer::Of(SceneOf(view, index))->GetLivePlacingSeals("test");
}

bool Near(const QPointF &a, const QPointF &b, double tolerance)
{
    // Compares each axis separately and includes the bounds, so a point off by the tolerance on
    // both axes still counts as near.
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each _data slot supplies the
// rows for the slot of the same name.
class TestOfdGraphicsNewSeal : public QObject
{
    Q_OBJECT

private slots:
    void placementsAtPointsCentreTheSeal();
    void placedSealsStartWhereTheirKindPutsThem_data();
    void placedSealsStartWhereTheirKindPutsThem();
    void draggedSealsKeepToTheirPage_data();
    void draggedSealsKeepToTheirPage();
    void textSealsStayCentredOnTheirRuns();
    void sealFollowsPointerDropsAndDragsItsGroup();
    void droppingASealDropsItsGroupOnEveryPage();
    void contextMenuDeletes_data();
    void contextMenuDeletes();
    void embedTurnsTheSealIntoAStamp();
    void largeSealPictureKeepsToTheBudget();
    void placedSealsKeepThePageLoaded();
    void leavingTheSignatureToolCancelsSealsOnTheirWay();
};

void TestOfdGraphicsNewSeal::placementsAtPointsCentreTheSeal()
{
    // The source is built without a position so the test can check that PlacementsAtPoints leaves
    // it untouched.
    const QSharedPointer<SealPlacement> source =
        MakePlacement(SealPlacementKind::AtText, 0, MakeSeal(41), QStringLiteral("g"), true);
    source->Config->SearchText = QStringLiteral("AB");
    // The points are seal centres in pixels. A centre at (100, 50) mm becomes top-left (80, 30)
    // mm, so the seal is 40 mm on each side. The centre (30, 20) gives X 10 mm.
    const QList<QSharedPointer<SealPlacement>> placements = SealPageLayer::PlacementsAtPoints(
        source, {MmToPx(QPointF(100, 50)), MmToPx(QPointF(30, 20))});
    // One placement is made per point, and each copies the seal, the group and the search text
    // from the source.
    QCOMPARE(placements.size(), 2);
    QCOMPARE(placements.at(0)->Config->X, 80.0);
    QCOMPARE(placements.at(0)->Config->Y, 30.0);
    QCOMPARE(placements.at(1)->Config->X, 10.0);
    QVERIFY(placements.at(0)->Config->Positioned);
    QCOMPARE(placements.at(0)->Seal, source->Seal);
    QCOMPARE(placements.at(1)->Config->GroupId, QStringLiteral("g"));
    QCOMPARE(placements.at(1)->Config->SearchText, QStringLiteral("AB"));
    // Each placement has a configuration of its own.
    QVERIFY(placements.at(0)->Config != placements.at(1)->Config);
    // The source config is copied rather than edited, so it stays unpositioned.
    QVERIFY(!source->Config->Positioned);
}

void TestOfdGraphicsNewSeal::placedSealsStartWhereTheirKindPutsThem_data()
{
    QTest::addColumn<int>("kind");
    // pageNumber counts from 1 as the placement config does, while expectedPage is a zero-based
    // scene index or -1 for no page at all.
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<int>("expectedPage");
    QTest::newRow("single seal on page 2") << int(SealPlacementKind::SinglePage) << 2 << 1;
    QTest::newRow("left riding seal") << int(SealPlacementKind::RidingLeft) << 0 << 0;
    QTest::newRow("right riding seal") << int(SealPlacementKind::RidingRight) << 0 << 0;
    QTest::newRow("bottom riding seal") << int(SealPlacementKind::RidingBottom) << 0 << 0;
    // Page 4 is past the three pages, so no scene gets a seal.
    QTest::newRow("single seal on a missing page") << int(SealPlacementKind::SinglePage) << 4 << -1;
}

// A riding seal goes on the first page only: the signing spreads its slices over the pages.
void TestOfdGraphicsNewSeal::placedSealsStartWhereTheirKindPutsThem()
{
    QFETCH(int, kind);
    QFETCH(int, pageNumber);
    QFETCH(int, expectedPage);
    ShownPageView shown(OpenThreePages());
    // Riding rows pass page number 0, but the seal still lands on the first page.
    const auto placement = MakePlacement(SealPlacementKind(kind), pageNumber);
    SealPlacingPages::Of(&shown.view)->PlaceSeals(placement);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(SealsOn(shown.view, i).size(), i == expectedPage ? 1 : 0);
    // A placement on a missing page is dropped entirely, so there is nothing more to check.
    if (expectedPage < 0)
        return;
    OfdGraphicsNewSeal *seal = SealsOn(shown.view, expectedPage).first();
    OfdPageScene *scene = SceneOf(shown.view, expectedPage);
    QVERIFY(seal->IsPlacing());
    // Placing fills in the one-based page number and the page size in millimetres. The fixture
    // pages are A4, so 210 by 297.
    QCOMPARE(placement->Config->PageNumber, expectedPage + 1);
    QCOMPARE(placement->Config->PageWidth, 210.0f);
    QCOMPARE(placement->Config->PageHeight, 297.0f);
    const QRectF rect = seal->GetSealRect();
    const QRectF page(0, 0, scene->GetPageWidth(), scene->GetPageHeight());
    // Config X and Y hold the seal's top-left corner in millimetres, which converted to pixels
    // must match the item's rect.
    QVERIFY2(Near(MmToPx(QPointF(placement->Config->X, placement->Config->Y)), rect.topLeft(), 0.01),
             "the item draws where the placement says");
    switch (SealPlacementKind(kind)) {
    case SealPlacementKind::SinglePage:
        QVERIFY(Near(rect.center(), page.center(), 1));
        break;
    case SealPlacementKind::RidingLeft:
        QCOMPARE(rect.left(), 0.0);
        QVERIFY(qAbs(rect.center().y() - page.center().y()) <= 1);
        break;
    case SealPlacementKind::RidingRight:
        QVERIFY(qAbs(rect.right() - page.right()) <= 1);
        QVERIFY(qAbs(rect.center().y() - page.center().y()) <= 1);
        break;
    // Reached only by RidingBottom: the seal sits on the bottom edge, centred horizontally.
    default:
        QVERIFY(qAbs(rect.bottom() - page.bottom()) <= 1);
        QVERIFY(qAbs(rect.center().x() - page.center().x()) <= 1);
        break;
    }
}

void TestOfdGraphicsNewSeal::draggedSealsKeepToTheirPage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("drag");
    // A drag of 5000 px is far wider than any page, so the clamp always applies.
    QTest::newRow("single seal far right") << int(SealPlacementKind::SinglePage) << QPointF(5000, 0);
    QTest::newRow("single seal far left") << int(SealPlacementKind::SinglePage) << QPointF(-5000, 0);
    QTest::newRow("right riding seal dragged inwards") << int(SealPlacementKind::RidingRight) << QPointF(-300, 50);
    QTest::newRow("right riding seal dragged off the bottom")
        << int(SealPlacementKind::RidingRight) << QPointF(-300, 5000);
}

void TestOfdGraphicsNewSeal::draggedSealsKeepToTheirPage()
{
    QFETCH(int, kind);
    QFETCH(QPointF, drag);
    ShownPageView shown(OpenThreePages());
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind(kind), 1));
    OfdGraphicsNewSeal *seal = SealsOn(shown.view, 0).first();
    OfdPageScene *scene = SceneOf(shown.view, 0);
    // The seal is taken out of placing mode first, so MoveBy acts as a drag of a seal already put
    // down.
    seal->SetPlacingMode(false);
    const QRectF before = seal->GetSealRect();
    seal->MoveBy(drag.x(), drag.y());
    const QRectF after = seal->GetSealRect();
    const double pageWidth = scene->GetPageWidth();
    const double pageHeight = scene->GetPageHeight();
    // A right riding seal stays flush with the right edge whatever the horizontal drag. Its top
    // follows the vertical drag but stops 20 px above the page bottom. For example, a drag of 5000
    // down ends with the top at pageHeight - 20.
    if (SealPlacementKind(kind) == SealPlacementKind::RidingRight) {
        QVERIFY(qAbs(after.right() - pageWidth) <= 1);
        const double expectedTop = qMin(before.top() + drag.y(), pageHeight - 20);
        QVERIFY2(qAbs(after.top() - expectedTop) <= 1, qPrintable(QString::number(after.top())));
    } else if (drag.x() > 0) {
        QVERIFY(qAbs(after.left() - (pageWidth - 20)) <= 1);
    } else {
        QVERIFY(qAbs(after.right() - 20) <= 1);
    }
}

// The seals found at a text are put down on their runs: moving the pointer leaves them there.
void TestOfdGraphicsNewSeal::textSealsStayCentredOnTheirRuns()
{
    // Pointer events need an exposed window with the first page drawn, so the view is given a real
    // size and the test waits for it.
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    auto request = MakePlacement(SealPlacementKind::AtText, 0);
    request->Config->SearchText = QStringLiteral("AB");
    SealPlacingPages::Of(&shown.view)->PlaceSeals(request);
    // Text seals arrive after the search runs. Page 2 has two "AB" runs, and the test waits up to
    // 10 s for both.
    QTRY_COMPARE_WITH_TIMEOUT(SealsOn(shown.view, 1).size(), 2, 10000);
    QTRY_COMPARE(SealsOn(shown.view, 0).size(), 1);
    QCOMPARE(SealsOn(shown.view, 2).size(), 0);
    OfdPageScene *first = SceneOf(shown.view, 0);
    // The pointer is moved on page 1 to show that seals placed at text are already put down and do
    // not follow it.
    MovePointerOnPage(shown.DocView(), first, QPointF(400, 700));
    for (int page = 0; page < 2; ++page) {
        // Search hits and seals are compared by position in their lists, so both must come in the
        // same order.
        const QList<QPointF> runs = SceneOf(shown.view, page)->GetSearch().SearchHitCentres(QStringLiteral("AB"));
        const QList<OfdGraphicsNewSeal *> seals = SealsOn(shown.view, page);
        QCOMPARE(seals.size(), runs.size());
        for (int i = 0; i < seals.size(); ++i) {
            QVERIFY(!seals.at(i)->IsPlacing());
            QVERIFY2(Near(seals.at(i)->GetSealRect().center(), runs.at(i), 1.5),
                     qPrintable(QStringLiteral("page %1 seal %2").arg(page).arg(i)));
            QCOMPARE(seals.at(i)->GetPlacement()->Config->PageNumber, page + 1);
        }
    }
    // The two seals on one page each own a placement, so moving one cannot shift the other.
    QVERIFY(SealsOn(shown.view, 1).at(0)->GetPlacement() != SealsOn(shown.view, 1).at(1)->GetPlacement());
}

void TestOfdGraphicsNewSeal::sealFollowsPointerDropsAndDragsItsGroup()
{
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    const QSharedPointer<SealInfo> sealInfo = MakeSeal();
    // Pages 1 and 3 share group g1 with true as the last argument. The page 2 placement passes
    // false and is checked below as the ungrouped seal.
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1, sealInfo, QStringLiteral("g1"), true));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 3, sealInfo, QStringLiteral("g1"), true));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 2, sealInfo, QStringLiteral("g1"), false));
    OfdGraphicsNewSeal *other = SealsOn(shown.view, 2).first();
    OfdGraphicsNewSeal *ungrouped = SealsOn(shown.view, 1).first();
    // Only the page 1 seal is left in placing mode, so only it follows the pointer.
    other->SetPlacingMode(false);
    ungrouped->SetPlacingMode(false);
    const QRectF ungroupedBefore = ungrouped->GetSealRect();
    OfdPageScene *scene = SceneOf(shown.view, 0);
    OfdGraphicsNewSeal *seal = SealsOn(shown.view, 0).first();

    MovePointerOnPage(shown.DocView(), scene, QPointF(300, 400));
    // QTRY is used because the seal moves when the move event is handled, not at once.
    QTRY_VERIFY(Near(seal->GetSealRect().center(), QPointF(300, 400), 2));
    // The click lands 20 px off the last move, which shows that the drop puts the seal where the
    // click is.
    ClickOnPage(shown.DocView(), scene, QPointF(320, 420), Qt::LeftButton);
    QVERIFY(!seal->IsPlacing());
    QVERIFY(Near(seal->GetSealRect().center(), QPointF(320, 420), 2));
    // Once dropped, the seal no longer follows the pointer.
    MovePointerOnPage(shown.DocView(), scene, QPointF(100, 100));
    QVERIFY(Near(seal->GetSealRect().center(), QPointF(320, 420), 2));

    DragOnPage(shown.DocView(), scene, QPointF(320, 420), QPointF(380, 460));
    QVERIFY2(Near(seal->GetSealRect().center(), QPointF(380, 460), 3), "the dragged seal follows the hand");
    // Taken by reference, so it reads the config the drag has just updated.
    const SealPlacementConfig &moved = *seal->GetPlacement()->Config;
    // Dragging a dropped seal moves the other g1 seal to the same millimetre position. The
    // ungrouped seal on page 2 stays exactly where it was.
    QCOMPARE(other->GetPlacement()->Config->X, moved.X);
    QCOMPARE(other->GetPlacement()->Config->Y, moved.Y);
    QCOMPARE(ungrouped->GetSealRect(), ungroupedBefore);
}

// A seal placed on several pages follows the pointer on one page; the click that drops it
// drops the whole group at the same place, and an ungrouped seal keeps following.
void TestOfdGraphicsNewSeal::droppingASealDropsItsGroupOnEveryPage()
{
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    const QSharedPointer<SealInfo> sealInfo = MakeSeal();
    for (int page = 1; page <= 3; ++page)
        SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, page, sealInfo, QStringLiteral("g2"), true));
    // The seal on page 3 in group g3, with false as the last argument, plays the part of the seal
    // outside the group.
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 3, sealInfo, QStringLiteral("g3"), false));
    QList<OfdGraphicsNewSeal *> group;
    for (int page = 0; page < 3; ++page) {
        QTRY_VERIFY(!SealsOn(shown.view, page).isEmpty());
        group.append(SealsOn(shown.view, page).first());
        QVERIFY(group.last()->IsPlacing());
    }
    // It was placed after the group's page 3 seal, so it is last on that page while the group
    // member is first.
    OfdGraphicsNewSeal *alone = SealsOn(shown.view, 2).last();
    QVERIFY(alone != group.last());
    const QRectF aloneBefore = alone->GetSealRect();
    OfdPageScene *scene = SceneOf(shown.view, 0);

    MovePointerOnPage(shown.DocView(), scene, QPointF(300, 400));
    QTRY_VERIFY(Near(group.first()->GetSealRect().center(), QPointF(300, 400), 2));
    ClickOnPage(shown.DocView(), scene, QPointF(320, 420), Qt::LeftButton);
    const SealPlacementConfig &dropped = *group.first()->GetPlacement()->Config;
    for (OfdGraphicsNewSeal *seal : group) {
        QVERIFY(!seal->IsPlacing());
        QVERIFY(Near(seal->GetSealRect().center(), QPointF(320, 420), 2));
        QCOMPARE(seal->GetPlacement()->Config->X, dropped.X);
        QCOMPARE(seal->GetPlacement()->Config->Y, dropped.Y);
    }
    // The pointer moved only on page 1, so this seal is still placing and has not moved.
    QVERIFY(alone->IsPlacing());
    QCOMPARE(alone->GetSealRect(), aloneBefore);
}

void TestOfdGraphicsNewSeal::contextMenuDeletes_data()
{
    QTest::addColumn<QString>("action");
    // left holds the expected seal count on each page after the chosen action on page 1's seal.
    // Group g1 sits on pages 1 and 3, and g2 on page 2.
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("this seal") << QStringLiteral("删除") << QList<int>{0, 1, 1};
    QTest::newRow("its group") << QStringLiteral("删除本组") << QList<int>{0, 1, 0};
    QTest::newRow("all seals") << QStringLiteral("全部删除") << QList<int>{0, 0, 0};
}

void TestOfdGraphicsNewSeal::contextMenuDeletes()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, left);
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    const QSharedPointer<SealInfo> sealInfo = MakeSeal();
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1, sealInfo, QStringLiteral("g1"), true));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 2, sealInfo, QStringLiteral("g2"), true));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 3, sealInfo, QStringLiteral("g1"), true));
    OfdPageScene *scene = SceneOf(shown.view, 0);
    // The left click drops the page 1 seal under the pointer, so the right click at the same point
    // hits it and opens its menu.
    ClickOnPage(shown.DocView(), scene, QPointF(300, 400), Qt::LeftButton);
    ClickOnPage(shown.DocView(), scene, QPointF(300, 400), Qt::RightButton);
    // The menu opens as a popup, so the test waits until it becomes the active popup widget.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *chosen = MenuAction(menu, action);
    QVERIFY(chosen);
    chosen->trigger();
    // Triggering an action from code does not hide the popup, so it is closed here before
    // counting.
    menu->close();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(SealsOn(shown.view, i).size(), left.at(i));
    // The placements collected for signing must match the seals left on the pages.
    QCOMPARE(SealPlacingPages::Of(&shown.view)->CollectSealPlacements().size(), left.at(0) + left.at(1) + left.at(2));
}

void TestOfdGraphicsNewSeal::embedTurnsTheSealIntoAStamp()
{
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    OfdPageScene *scene = SceneOf(shown.view, 0);
    ClickOnPage(shown.DocView(), scene, QPointF(300, 400), Qt::LeftButton);
    const QRectF sealRect = SealsOn(shown.view, 0).first()->GetSealRect();
    // The menu is built directly and deleted by the test, so no popup is needed.
    QMenu *menu = SealsOn(shown.view, 0).first()->BuildContextMenu();
    QVERIFY(menu);
    MenuAction(menu, QStringLiteral("嵌入"))->trigger();
    delete menu;
    // Embedding removes the placing seal and puts one annotation on the page at the same centre,
    // within 2 px. It also marks the file as modified.
    QCOMPARE(SealsOn(shown.view, 0).size(), 0);
    QCOMPARE(scene->GetAnnotItems().size(), 1);
    QVERIFY(Near(scene->GetAnnotItems().first()->sceneBoundingRect().center(), sealRect.center(), 2));
    QVERIFY(shown.status->IsFileModified());
    // The picture goes with the annotation: nothing was written under the working folder.
    QVERIFY(!QDir(QStringLiteral("config/stampannot")).exists());
    const QImage page = shown.view.GetPageAt(0)->GetPageImage(1).toImage();
    // Samples the point 0.45 of the seal's height above its centre, near its top edge. For a seal
    // 151 px high that is 67 px above the centre. The rendered page image must be red there.
    const QColor ring = page.pixelColor(sealRect.center().toPoint() - QPoint(0, int(sealRect.height() * 0.45)));
    QVERIFY2(ring.red() > 150 && ring.green() < 120, qPrintable(ring.name()));
}

// A back-end's seal picture of many pixels is decoded for the size it is drawn at, placed
// and embedded alike: no page keeps it whole, however many pages it goes on.
void TestOfdGraphicsNewSeal::largeSealPictureKeepsToTheBudget()
{
    // A red square of 8000 x 8000 one-bit pixels: a few kB of PNG, 244 MiB decoded whole.
    QImage square(8000, 8000, QImage::Format_Mono);
    // Colour index 0 is white and index 1 is red, so filling with 1 makes every pixel red.
    square.setColorTable({qRgb(255, 255, 255), qRgb(220, 0, 0)});
    square.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && square.save(&buffer, "PNG"));
    // The decoded square is dropped so only its PNG bytes stay in memory while the peak is
    // measured.
    square = QImage();
    const QSharedPointer<SealInfo> seal = MakeSeal();
    seal->ImageData = png;
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    // All three scenes are built before the peak is taken, so building them is not counted as
    // growth.
    for (int page = 0; page < 3; ++page)
        SceneOf(shown.view, page);
    // Resident memory growth is measured from this point onwards.
    const PeakResident peak;
    for (int page = 1; page <= 3; ++page)
        SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, page, seal, QStringLiteral("big"), true));
    OfdPageScene *scene = SceneOf(shown.view, 0);
    // One click drops all three seals of group "big" together.
    ClickOnPage(shown.DocView(), scene, QPointF(300, 400), Qt::LeftButton);
    for (int page = 0; page < 3; ++page) {
        QTRY_VERIFY(!SealsOn(shown.view, page).isEmpty());
        const QRectF sealRect = SealsOn(shown.view, page).first()->GetSealRect();
        const QImage image = shown.view.GetPageAt(page)->GetPageImage(1).toImage();
        const QColor centre = image.pixelColor(sealRect.center().toPoint());
        QVERIFY2(centre.red() > 180 && centre.green() < 60, qPrintable(centre.name()));
    }
    // One picture decoded at a time, none kept whole: three kept whole would pass 700 MiB.
    if (peak.IsActive())
        QVERIFY2(peak.GrowthMib() < 400, qPrintable(QString::number(peak.GrowthMib())));
    const QRectF sealRect = SealsOn(shown.view, 0).first()->GetSealRect();
    QMenu *menu = SealsOn(shown.view, 0).first()->BuildContextMenu();
    QVERIFY(menu);
    MenuAction(menu, QStringLiteral("嵌入"))->trigger();
    delete menu;
    QCOMPARE(scene->GetAnnotItems().size(), 1);
    const auto *stamp = dynamic_cast<OfdGraphicsAnnotImage *>(scene->GetAnnotItems().first());
    QVERIFY(stamp);
    const QSize kept = stamp->GetPixmap().size();
    // The embedded stamp keeps at most four times the drawn size plus one pixel of rounding. For a
    // 151 px seal that is at most 605 px on a side.
    QVERIFY2(!kept.isEmpty() && kept.width() <= 4 * sealRect.width() + 1 && kept.height() <= 4 * sealRect.height() + 1,
             qPrintable(QStringLiteral("%1 x %2").arg(kept.width()).arg(kept.height())));
}

// A page holding seals being placed is not unloaded when it scrolls away.
void TestOfdGraphicsNewSeal::placedSealsKeepThePageLoaded()
{
    ShownPageView shown(OpenThreePages(), QSize(900, 1000));
    QVERIFY(shown.exposed);
    QVERIFY(shown.WaitFirstPage());
    // Page 3 never gets a seal: building and clearing it shows that ClearSceneCache unloads a page
    // with no seals.
    FormOfdPage *withoutSeal = shown.view.GetPageAt(2);
    SceneOf(shown.view, 2);
    withoutSeal->ClearSceneCache();
    QVERIFY(!withoutSeal->GetPageScene()->IsSceneBuilt());

    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    OfdPageScene *scene = SceneOf(shown.view, 0);
    ClickOnPage(shown.DocView(), scene, QPointF(300, 400), Qt::LeftButton);
    // Page 1 is cleared while scrolled away. Coming back, its scene must still be built with the
    // dropped seal at the same place.
    shown.Bar()->setValue(shown.Bar()->maximum());
    shown.view.GetPageAt(0)->ClearSceneCache();
    shown.Bar()->setValue(0);
    QVERIFY(scene->IsSceneBuilt());
    QCOMPARE(SealsOn(shown.view, 0).size(), 1);
    QVERIFY(Near(SealsOn(shown.view, 0).first()->GetSealRect().center(), QPointF(300, 400), 2));
    // Keeping the page loaded also keeps its placement in the collected list, with no duplicate
    // added.
    QCOMPARE(SealPlacingPages::Of(&shown.view)->CollectSealPlacements().size(), 1);
}

void TestOfdGraphicsNewSeal::leavingTheSignatureToolCancelsSealsOnTheirWay()
{
    ShownPageView shown(OpenThreePages());
    // Three seals go on page 1, and only the first is then put down.
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    SealPlacingPages::Of(&shown.view)->PlaceSeals(MakePlacement(SealPlacementKind::SinglePage, 1));
    SealsOn(shown.view, 0).first()->SetPlacingMode(false);
    // This type change keeps all three seals, including the two still placing.
    shown.view.DealViewTypeChange(OfdViewType_TextSelect, OfdViewType_Hand);
    QCOMPARE(SealsOn(shown.view, 0).size(), 3);
    // This change, involving OfdViewType_Blank, removes the two seals still placing and keeps the
    // dropped one. It also leaves no override cursor set.
    shown.view.DealViewTypeChange(OfdViewType_Blank, OfdViewType_TextSelect);
    QCOMPARE(SealsOn(shown.view, 0).size(), 1);
    QVERIFY(!SealsOn(shown.view, 0).first()->IsPlacing());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The moc output is included at the end because the test class with Q_OBJECT is declared in this
// .cpp file.
OFD_TEST_MAIN(TestOfdGraphicsNewSeal)
#include "tst_ofdgraphicsnewseal.moc"
