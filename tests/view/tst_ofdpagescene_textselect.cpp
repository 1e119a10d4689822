/*
 * Tests text selection on a page scene built from a fixture of four text objects on three lines.
 * Each test builds the scene either straight from the document (BuiltScene) or through a
 * FormOfdPage controller with a view status (ShownPage), where the text items hide behind a
 * rasterised tile. Selections are given in millimetres, turned into scene pixels by PxRect, then
 * checked through the copied text, the selected object ids, the items' marks and sampled pixels of
 * a render. Tile-mode tests wait for IsTileModeReady before selecting, so the tile has replaced
 * the content items.
 */
#include "render/TextPageFixture.h"
#include "support/DebugCapture.h"
#include "support/FixtureTextPages.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "render/TileRasterizer.h"
#include "render/OfdGraphicsTextInfo.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/TextSelectTextManage.h"

#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

using FixtureTextPages::Line;

// Three lines in four text objects, listed out of reading order:
//   line 1 (baseline 30): 中 16..19, A 26..34 (object 3); A 41..49, B 56..59 (object 2)
//   line 2 (baseline 50): B 11..14, A 26..34 (object 1)
//   line 3 (baseline 70): A 11..19, A 26..34, A 41..49 (object 4)
QByteArray ThreeLines()
{
    // The objects are packaged in the order 1, 2, 3, 4 while reading order is 3, 2, 1, 4, so every
    // expected string checks that the copy is ordered by position on the page rather than by
    // object order.
    return TextPageFixture::Package(Line(1, 10, 50, "BA") + Line(2, 40, 30, "AB") + Line(3, 10, 30, "中A")
                                    + Line(4, 10, 70, "AAA"));
}

QRectF PxRect(const QRectF &mm)
{
    // Each coordinate is scaled by the same factor, so a millimetre rectangle (24, 20, 21, 32)
    // becomes (24f, 20f, 21f, 32f) in scene pixels.
    const double f = PixelsPerMm();
    return QRectF(mm.x() * f, mm.y() * f, mm.width() * f, mm.height() * f);
}

QPoint PxPoint(double xMm, double yMm)
{
    // toPoint rounds to the nearest whole pixel, giving the pixel that pixelColor samples.
    return QPointF(xMm * PixelsPerMm(), yMm * PixelsPerMm()).toPoint();
}

// Expected colour of a selection band; Near allows 8 per channel for blending and ignores alpha.
const QColor selectionBlue(50, 130, 200);

bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// The page rendered as the document view shows it, 200 x 100 mm.
QImage Render(OfdPageScene &scene)
{
    // The image has the page's pixel size, so render maps the scene to it one to one and PxPoint
    // addresses it directly.
    const QRectF source = PxRect(QRectF(0, 0, 200, 100));
    QImage image(source.size().toSize(), QImage::Format_ARGB32);
    // The white fill makes unpainted pixels compare exactly equal to Qt::white.
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    return image;
}

QSharedPointer<OfdPageScene> BuiltScene()
{
    // A scene with no page controller or view status, as the non-tile tests use it; each call
    // opens its own copy of the document.
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(TextPageFixture::OpenDocument(ThreeLines()));
    scene->SetPageId(1);
    scene->TryCreateScene(true);
    return scene;
}

OfdGraphicsText *TextItem(OfdPageScene &scene, int objectId)
{
    QList<OfdGraphicsText *> texts;
    scene.CollectTextItems(texts);
    for (OfdGraphicsText *text : texts) {
        if (text->GetPageItemId() == objectId)
            return text;
    }
    // Returns nullptr when no item carries that object id; the ids 1 to 4 used by the tests all
    // exist.
    return nullptr;
}

QList<int> Sorted(QList<int> ids)
{
    // The order of GetSelectedTextIds is not assumed; sorting lets it compare against ascending
    // lists.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The page shown by its controller with a view status, so that the tile comes.
struct ShownPage
{
    ShownPage()
    {
        status->SetZoom(1.0);
        page.SetPageUsage(1);
        page.SetOfdFileManage(TextPageFixture::OpenDocument(ThreeLines()));
        page.SetPageId(1);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
    }

    OfdPageScene &Scene() const { return *page.GetPageScene(); }

    // Declared before page, so status is built first and destroyed after the controller that holds
    // it.
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
};

} // namespace

class TestOfdPageSceneTextSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without the fixture fonts no glyph would be drawn, and every pixel and text check would
        // be meaningless.
        QVERIFY2(!TextPageFixture::FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    void SelectByRectCopiesTheCharactersInsideInReadingOrder_data()
    {
        QTest::addColumn<QRectF>("rectMm");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("whole page") << QRectF(0, 0, 200, 100) << QString("中AAB\r\nBA\r\nAAA") << QList<int>{1, 2, 3, 4};
        QTest::newRow("middle column of two lines")
            << QRectF(24, 20, 21, 32) << QString("AA\r\nA") << QList<int>{1, 2, 3};
        // x 20..25 falls between glyphs on all three lines, so objects 1, 3 and 4 are touched with
        // no character; object 2 starts at 40. The count is of items, so it is 3 while the text is
        // empty.
        QTest::newRow("between glyphs: items, no characters") << QRectF(20, 20, 5, 60) << QString() << QList<int>{1, 3, 4};
        QTest::newRow("last line only") << QRectF(0, 62, 200, 10) << QString("AAA") << QList<int>{4};
    }

    void SelectByRectCopiesTheCharactersInsideInReadingOrder()
    {
        QFETCH(QRectF, rectMm);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        // The return value is the number of text items touched, not the number of characters.
        QCOMPARE(scene->SelectTextByRect(PxRect(rectMm)), ids.size());
        QCOMPARE(scene->GetSelectedText(), text);
        QCOMPARE(Sorted(scene->GetSelectedTextIds()), ids);
        // True for every row, even the one that copies an empty string, because items were
        // touched.
        QCOMPARE(scene->HasSelectedText(), true);
        // The stored rectangle is exactly the one passed in.
        QCOMPARE(scene->GetSelectionRect(), PxRect(rectMm));
    }

    void SelectByRectMissingTheTextSelectsNothing()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        // y 150..170 lies below the 100 mm page, so no item is touched.
        QCOMPARE(scene->SelectTextByRect(PxRect(QRectF(150, 150, 20, 20))), 0);
        QVERIFY(!scene->HasSelectedText());
        QCOMPARE(scene->GetSelectedText(), QString());
    }

    // A new pass keeps only what it selects: the first pass's items lose their marks.
    void SecondSelectionReplacesTheFirst()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        scene->SelectTextByRect(PxRect(QRectF(0, 62, 200, 10)));
        QVERIFY(TextItem(*scene, 4)->HasSelection());
        scene->SelectTextByRect(PxRect(QRectF(0, 20, 200, 12)));
        QVERIFY(!TextItem(*scene, 4)->HasSelection());
        QCOMPARE(Sorted(scene->GetSelectedTextIds()), (QList<int>{2, 3}));
        QCOMPARE(scene->GetSelectedText(), QString("中AAB"));
    }

    void DragSelectsBetweenPressAndMove()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        // Dragged up and to the left, from inside line 2's "A" to inside line 1's first
        // "A": the text between them in reading order, not the rectangle's column.
        scene->GetDragInfo()->pressScenePos = PxRect(QRectF(30, 47, 0, 0)).topLeft();
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(PxRect(QRectF(30, 27, 0, 0)).topLeft());
        move.setScreenPos(QPoint(7, 9));
        scene->SelectTextByDrag(&move);
        QCOMPARE(scene->GetSelectedText(), QString("AAB\r\nBA"));
        // The rectangle spans press (30, 47) and move (30, 27), normalised to top 27 and height 20
        // with zero width.
        QCOMPARE(scene->GetSelectionRect(), PxRect(QRectF(30, 27, 0, 20)));
        QCOMPARE(scene->GetDragInfo()->lastScreenPos, QPointF(7, 9));
        // The drag info records the move's screen and scene positions.
        QCOMPARE(scene->GetDragInfo()->lastScenePos, move.scenePos());
    }

    void ClearingDropsSelectionAndMarks()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        scene->SelectTextByRect(PxRect(QRectF(0, 0, 200, 100)));
        // An item marked outside a selection pass is cleared as well.
        TextItem(*scene, 4)->SetSelection(true, PxRect(QRectF(0, 0, 200, 100)));
        scene->ClearSelectText();
        QVERIFY(!scene->HasSelectedText());
        QCOMPARE(scene->GetSelectedText(), QString());
        QVERIFY(scene->GetSelectionRect().isNull());
        QVERIFY(scene->selectedItems().isEmpty());
        for (int id = 1; id <= 4; ++id)
            QVERIFY(!TextItem(*scene, id)->HasSelection());
        QVERIFY(!Near(Render(*scene).pixelColor(PxPoint(52.5, 26.5)), selectionBlue));
    }

    void SelectionMarksArePainted()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        scene->SelectTextByRect(PxRect(QRectF(40, 20, 20, 12)));
        const QImage image = Render(*scene);
        // The band of "AB" spans the gap between the glyphs; the glyphs stay dark under it.
        QVERIFY(Near(image.pixelColor(PxPoint(52.5, 26.5)), selectionBlue));
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(45, 26.5))));
        // Object 3 meets the rectangle but none of its characters: no band between 中 and A.
        QCOMPARE(image.pixelColor(PxPoint(22.5, 26.5)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(PxPoint(52.5, 66.5)), QColor(Qt::white));
    }

    void PageTextAndCollectedCharacters()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        QCOMPARE(scene->GetPageText(), QString("中AAB\r\nBA\r\nAAA"));
        QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
        QCOMPARE(scene->CollectPageChars(false, chars).size(), 9);
        // Text drawn by an annotation's own item counts only when asked for.
        TextItem(*scene, 4)->SetItemKind(2);
        chars.clear();
        // With object 4 marked as kind 2 its three A's drop out: 9 − 3 = 6.
        QCOMPARE(scene->CollectPageChars(false, chars).size(), 6);
        // The vector is not cleared before this call, so it keeps the earlier 6 and gains all 9:
        // 15.
        QCOMPARE(scene->CollectPageChars(true, chars).size(), 6 + 9);
        QList<QRectF> rects;
        scene->CollectCharRectsInRect(PxRect(QRectF(24, 20, 21, 32)), rects);
        // One rectangle per character of "AA\r\nA".
        QCOMPARE(rects.size(), 3);
        for (const QRectF &rect : qAsConst(rects))
            QVERIFY(rect.intersects(PxRect(QRectF(24, 20, 21, 32))));
    }

    void TileModeKeepsTheSelectedTextAboveTheTile()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        OfdGraphicsText *line3 = TextItem(scene, 4);
        // In tile mode the tile paints the glyphs and the content items are hidden.
        QVERIFY(!line3->isVisible());

        // Objects 2 and 3 (line 1) and 1 (line 2) meet the rectangle.
        QCOMPARE(scene.SelectTextByRect(PxRect(QRectF(24, 20, 21, 32))), 3);
        QCOMPARE(scene.GetSelectedText(), QString("AA\r\nA"));
        // A touched item is shown again and marked tile-selected so its band paints above the
        // tile.
        QVERIFY(TextItem(scene, 1)->isVisible());
        QVERIFY(TextItem(scene, 1)->IsTileSelected());
        QVERIFY(!line3->isVisible());

        // The tile shows the glyphs, the kept item its band.
        scene.SelectTextByRect(PxRect(QRectF(40, 20, 20, 12)));
        QImage image = Render(scene);
        QVERIFY(Near(image.pixelColor(PxPoint(52.5, 26.5)), selectionBlue));
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(45, 26.5))));
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(15, 66.5))));
        // Object 1 is no longer touched: hidden again, its selection cleared.
        QVERIFY(!TextItem(scene, 1)->isVisible());
        QVERIFY(!TextItem(scene, 1)->HasSelection());
        QVERIFY(!TextItem(scene, 1)->IsTileSelected());

        // An empty selection hides every kept item again.
        QCOMPARE(scene.SelectTextByRect(PxRect(QRectF(150, 150, 20, 20))), 0);
        QVERIFY(!scene.HasSelectedText());
        for (int id = 1; id <= 4; ++id)
            QVERIFY(!TextItem(scene, id)->isVisible());
    }

    void ClearingInTileModeHidesTheKeptText()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        scene.SelectTextByRect(PxRect(QRectF(0, 0, 200, 100)));
        scene.ClearSelectText();
        QVERIFY(!scene.HasSelectedText());
        for (int id = 1; id <= 4; ++id) {
            QVERIFY(!TextItem(scene, id)->isVisible());
            QVERIFY(!TextItem(scene, id)->HasSelection());
            QVERIFY(!TextItem(scene, id)->IsTileSelected());
        }
        QVERIFY(!Near(Render(scene).pixelColor(PxPoint(52.5, 26.5)), selectionBlue));
    }

    // Leaving tile mode, by any of its ways, ends the selection and lets the kept items
    // paint their glyphs again.
    void LeavingTileModeClearsTheSelection_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("DeactivateTileMode") << QStringLiteral("DeactivateTileMode");
        QTest::newRow("SuspendTileMode") << QStringLiteral("SuspendTileMode");
        QTest::newRow("InvalidateTiles") << QStringLiteral("InvalidateTiles");
    }

    void LeavingTileModeClearsTheSelection()
    {
        QFETCH(QString, leave);
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        scene.SelectTextByRect(PxRect(QRectF(40, 20, 20, 12)));
        // The row name picks which way tile mode is left.
        if (leave == QLatin1String("SuspendTileMode"))
            scene.SuspendTileMode();
        else if (leave == QLatin1String("InvalidateTiles"))
            scene.InvalidateTiles();
        else
            scene.DeactivateTileMode();
        QVERIFY(!scene.IsTileModeActive());
        QVERIFY(!scene.HasSelectedText());
        OfdGraphicsText *line1 = TextItem(scene, 2);
        QVERIFY(line1->isVisible());
        QVERIFY(!line1->IsTileSelected());
        QVERIFY(!line1->HasSelection());
        const QImage image = Render(scene);
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(45, 26.5))));
        QCOMPARE(image.pixelColor(PxPoint(52.5, 26.5)), QColor(Qt::white));

        // Off again: nothing changes, not even a new selection.
        scene.SelectTextByRect(PxRect(QRectF(40, 20, 20, 12)));
        scene.DeactivateTileMode();
        QVERIFY(scene.HasSelectedText());
    }

    void UnloadingResetsTheTextState_data()
    {
        QTest::addColumn<bool>("tileMode");
        QTest::addColumn<QString>("refsLine");
        // Leaving tile mode before the items go has already ended the selection.
        QTest::newRow("tile mode") << true << "current: 0 old: 3";
        QTest::newRow("direct painting") << false << "current: 3 old: 0";
    }

    void UnloadingResetsTheTextState()
    {
        QFETCH(bool, tileMode);
        QFETCH(QString, refsLine);
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        if (!tileMode)
            scene.DeactivateTileMode();
        scene.SelectTextByRect(PxRect(QRectF(24, 20, 21, 32)));

        // ignoreMessage makes the test fail unless this exact line is logged; the 3 is the three
        // objects touched by the rectangle above, counted as current or old depending on whether
        // tile mode already ended the pass.
        QTest::ignoreMessage(QtInfoMsg, qPrintable("[TextSelectTextManage] clear selection refs reason: "
                                                   "OfdPageScene::ResetSceneState " + refsLine));
        // Unloading through the controller resets the scene, which must drop the selection along
        // with the items.
        shown.page.ClearSceneCache();
        QVERIFY(!scene.IsSceneBuilt());
        QVERIFY(!scene.HasSelectedText());
        QVERIFY(scene.GetSelectionRect().isNull());
        QVERIFY(!shown.page.HasSelectedText());

        // Built again: a fresh selection, with no stale references to report.
        scene.TryCreateScene(true);
        // Captures the messages logged from here on, so the counts below see only the rebuilt
        // scene.
        DebugCapture capture;
        scene.ClearSelectText();
        QCOMPARE(scene.SelectTextByRect(PxRect(QRectF(0, 62, 200, 10))), 1);
        QCOMPARE(scene.GetSelectedText(), QString("AAA"));
        // No "stale" or "destroyed" message shows that no reference from before the unload
        // survived the rebuild.
        QCOMPARE(capture.Count("stale"), 0);
        QCOMPARE(capture.Count("destroyed"), 0);
    }

    void StaleTileSelectionIsPrunedAndReported()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        scene.SelectTextByRect(PxRect(QRectF(24, 20, 21, 32)));
        // Object 1's item, kept visible as tile-selected, is destroyed while the selection still
        // refers to it.
        delete TextItem(scene, 1);
        QTest::ignoreMessage(QtWarningMsg,
                             "[TextSelectTextManage] StartSelect(old) removed destroyed text item refs: 1 remaining: 2");
        QTest::ignoreMessage(QtWarningMsg, "OfdPageScene::ClearSelectText - page 1 pruned 1 stale tile-selected text pointers");
        scene.ClearSelectText();
        QVERIFY(!scene.HasSelectedText());
        // The surviving kept item is hidden again once the selection ends.
        QVERIFY(!TextItem(scene, 2)->isVisible());
    }

    void ControllerForwardsToTheScene()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        scene.DeactivateTileMode();
        FormOfdPage &page = shown.page;
        // A rectangle wholly above and left of the page touches nothing, so the controller reports
        // false.
        QVERIFY(!page.SelectTextInRect(PxRect(QRectF(-50, -50, 10, 10))));
        QVERIFY(!page.HasSelectedText());
        QVERIFY(page.SelectTextInRect(PxRect(QRectF(0, 62, 200, 10))));
        QCOMPARE(page.GetSelectedTextList(), QString("AAA"));
        QCOMPARE(page.GetSelectionRect(), PxRect(QRectF(0, 62, 200, 10)));
        QCOMPARE(page.GetPageText(), QString("中AAB\r\nBA\r\nAAA"));
        page.ClearSelectText();
        QVERIFY(!page.HasSelectedText());

        // In view pixels: the page at (100, 40) shown at zoom 2.
        page.ShowPageView(false, 2.0, 0);
        page.SetPageRect(QRect(QPoint(100, 40), page.GetPageRect().size()));
        const QRectF line2 = PxRect(QRectF(0, 42, 200, 10));
        const QRectF inView(100 + 2 * line2.x(), 40 + 2 * line2.y(), 2 * line2.width(), 2 * line2.height());
        QVERIFY(page.SelectTextInViewRect(inView));
        QCOMPARE(page.GetSelectedTextList(), QString("BA"));
        // (0, 0, 50, 30) ends before the page's origin (100, 40), so it meets no text.
        QVERIFY(!page.SelectTextInViewRect(QRectF(0, 0, 50, 30)));

        // A controller with no document or scene: every call returns false, empty or a zero
        // rectangle, and clearing does nothing.
        FormOfdPage empty;
        QVERIFY(!empty.SelectTextInRect(QRectF(0, 0, 10, 10)));
        QVERIFY(!empty.SelectTextInViewRect(QRectF(0, 0, 10, 10)));
        QCOMPARE(empty.GetSelectionRect(), QRectF(0, 0, 0, 0));
        QCOMPARE(empty.GetPageText(), QString());
        empty.ClearSelectText();
    }

    // A tile recorded while text is selected over the previous one keeps every glyph and
    // no selection band: after clearing, the page shows its text unmarked.
    void TileRecordedDuringSelectionKeepsTheGlyphs()
    {
        ShownPage shown;
        OfdPageScene &scene = shown.Scene();
        QVERIFY(QTest::qWaitFor([&scene] { return scene.IsTileModeReady(); }));
        scene.SelectTextByRect(PxRect(QRectF(40, 20, 20, 12)));
        // Recording a tile raises the generation; the next check proves a new render began during
        // the selection.
        const int generation = scene.GetTileGeneration();
        QMetaObject::invokeMethod(&scene, "ScheduleTileRender", Qt::DirectConnection);
        QVERIFY(scene.GetTileGeneration() > generation);
        TileRasterizer *rasterizer = scene.findChild<TileRasterizer *>();
        // Waits until the rasteriser has delivered the tile recorded while the band was showing.
        QVERIFY(QTest::qWaitFor([rasterizer] { return !rasterizer->IsBusy(); }));
        QVERIFY(scene.IsTileModeReady());

        scene.ClearSelectText();
        const QImage image = Render(scene);
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(45, 26.5))));
        // (30, 26.5) is inside object 3's A 26..34, an item not selected; its glyph is in the tile
        // too.
        QVERIFY(TextPageFixture::IsInk(image.pixelColor(PxPoint(30, 26.5))));
        // The band was not recorded into the tile, so the gap is white after clearing.
        QCOMPARE(image.pixelColor(PxPoint(52.5, 26.5)), QColor(Qt::white));
    }

    // The manager on its own: items referenced weakly, one entry per added item.
    void ManagerPassesAndDestroyedItems()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene();
        OfdGraphicsText *a = TextItem(*scene, 1);
        OfdGraphicsText *b = TextItem(*scene, 2);
        const QRectF all = PxRect(QRectF(0, 0, 200, 100));
        TextSelectTextManage manage;
        QVERIFY(manage.IsEmptyText());
        QCOMPARE(manage.SelectedTextCount(), 0);
        QCOMPARE(manage.GetCopyText(), QString());

        // A null item is rejected with a warning and adds nothing.
        QTest::ignoreMessage(QtWarningMsg, "[TextSelectTextManage] AddSelectText ignored null text item");
        manage.AddSelectText(nullptr, all);
        QTest::ignoreMessage(QtWarningMsg,
                             "[TextSelectTextManage] AddSelectText called before StartSelect; creating selection list");
        // Adding before StartSelect warns and starts a list itself.
        manage.AddSelectText(a, all);
        manage.AddSelectText(b, all);
        manage.EndSelect();
        QCOMPARE(manage.SelectedTextCount(), 2);
        QCOMPARE(manage.GetCopyText(), QString("AB\r\nBA"));

        manage.StartSelect();
        manage.AddSelectText(b, all);
        manage.EndSelect();
        // The new pass added only b, so a lost its mark.
        QVERIFY(!a->HasSelection());
        QVERIFY(b->HasSelection());
        QCOMPARE(manage.GetCopyTextID(), QList<int>{2});

        delete b;
        QTest::ignoreMessage(QtWarningMsg,
                             "[TextSelectTextManage] SelectedTextCount removed destroyed text item refs: 1 remaining: 0");
        QCOMPARE(manage.SelectedTextCount(), 0);
        QVERIFY(manage.IsEmptyText());

        manage.ClearSelectionRefs();
        QVERIFY(manage.IsEmptyText());
        QTest::ignoreMessage(QtWarningMsg, "[TextSelectTextManage] EndSelect called without active selection list");
        // After ClearSelectionRefs no pass is open, so EndSelect only warns.
        manage.EndSelect();
    }
};

OFD_TEST_MAIN(TestOfdPageSceneTextSelect)
#include "tst_ofdpagescene_textselect.moc"
