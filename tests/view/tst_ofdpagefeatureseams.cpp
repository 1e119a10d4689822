/*
 * Tests that an OfdPageScene over a two-line text page hands work to its two extension points: the
 * layer provider registered for PageLayerSeals, and a page tool set on the scene or registered as
 * the process fallback. The layer is built and unloaded with the scene, answers the scene's
 * questions and sees each pointer event before the tool. The tool receives presses, moves,
 * releases, double clicks, keys and input in the view types where it serves. Each test builds a
 * fresh scene through BuiltScene, drives it with synthetic scene mouse events, and checks the call
 * logs the fakes keep. init re-registers the providers and clears the fallback before every test,
 * so a registration one test changes does not reach the next.
 */
#include "annot/AnnotPageLayer.h"
#include "render/TextPageFixture.h"
#include "support/FakePageLayer.h"
#include "support/FakePageTool.h"
#include "support/FixtureTextPages.h"
#include "support/TestMain.h"
#include "render/PageLayerSelectInfo.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummary.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"

#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

using FixtureTextPages::Line;

// Two text lines on a 200 x 100 mm page, baselines at 30 and 50 mm.
QSharedPointer<OfdPageScene> BuiltScene(const QSharedPointer<OfdViewStatus> &status)
{
    // Tests read FakePageLayer::Last() right after this call to reach the layer built for this
    // scene.
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(
        TextPageFixture::OpenDocument(TextPageFixture::Package(Line(1, 10, 30, "ABAB") + Line(2, 10, 50, "BABA"))));
    scene->SetPageId(1);
    scene->SetViewStatus(status);
    // Building here means each test starts with the two text items and the fake layer already in
    // place.
    scene->TryCreateScene(true);
    return scene;
}

// Sends one synthetic mouse event straight to the scene, with equal scene and screen positions, so
// no view is needed; sendEvent is synchronous, so the scene has handled it before Send returns.
void Send(OfdPageScene &scene, QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    // Moves report no changed button but keep buttons() held, as a real drag does; press, release
    // and double click report the left button as the one that changed.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    // Starts unaccepted, so whether a handler took the event is left to the scene.
    event.setAccepted(false);
    QApplication::sendEvent(&scene, &event);
}

// Across both text lines, from left of the first to right of the second.
void DragOverText(OfdPageScene &scene)
{
    // 5 mm lies left of the text, which starts at x 10, and 15 mm lies above the first baseline at
    // 30; the end at 80 mm, 55 mm lies right of and below the second line, so the drag spans both
    // lines.
    const QPointF from(5 * PixelsPerMm(), 15 * PixelsPerMm());
    const QPointF to(80 * PixelsPerMm(), 55 * PixelsPerMm());
    Send(scene, QEvent::GraphicsSceneMousePress, from);
    // Exactly two moves between press and release, matching the "move", "move" pairs the tool logs
    // in the tests.
    Send(scene, QEvent::GraphicsSceneMouseMove, (from + to) / 2);
    Send(scene, QEvent::GraphicsSceneMouseMove, to);
    Send(scene, QEvent::GraphicsSceneMouseRelease, to, Qt::NoButton);
}

// The fixture page yields 2 here, one item per text line.
int TextItems(const OfdPageScene &scene)
{
    QList<OfdGraphicsText *> texts;
    scene.CollectTextItems(texts);
    return texts.size();
}

} // namespace

// The two seams of the page: layer providers registered for the process build their layer
// in every scene, the page tool of a scene gets its events; without either the scene still
// shows and selects its page.
class TestOfdPageFeatureSeams : public QObject
{
    Q_OBJECT

private:
    // A fresh status per test, since tests change its view type.
    QSharedPointer<OfdViewStatus> status;

private slots:
    void init()
    {
        status = QSharedPointer<OfdViewStatus>::create();
        // Seals get a fake layer that logs each call; annotations get an empty factory, so no
        // annotation layer is built.
        OfdPageLayerProvider::Register(PageLayerSeals, FakePageLayer::FactoryOf(PageLayerSeals));
        OfdPageLayerProvider::Register(PageLayerAnnots, {});
        // With no fallback, a scene without a tool of its own has none, as
        // BareSceneBuildsItsContent expects.
        OfdPageTool::SetFallback(nullptr);
    }

    void ProviderBuildsAndUnloadsWithTheScene()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageLayer *layer = FakePageLayer::Last();
        QVERIFY(layer);
        // The layer is handed the scene's own layer manager.
        QCOMPARE(layer->Layers(), scene->GetLayerManage().data());
        QCOMPARE(layer->calls, (QStringList{"build 1", "built"}));
        QCOMPARE(TextItems(*scene), 2);

        // Across these three steps the layer logs "unloading" and then "unloaded"; building again
        // afterwards logs a fresh "build 1", "built" pair.
        scene->PrepareUnload();
        scene->clear();
        scene->ResetSceneState();
        QCOMPARE(layer->calls, (QStringList{"build 1", "built", "unloading", "unloaded"}));
        scene->TryCreateScene(true);
        // mid(4) skips the four entries left by the first build and the unload.
        QCOMPARE(layer->calls.mid(4), (QStringList{"build 1", "built"}));
    }

    // What the scene asks of its layers reaches the provider, and its answers come back.
    void SceneQuestionsReachTheProvider()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageLayer *layer = FakePageLayer::Last();
        // Clearing the log leaves only what the calls below cause.
        layer->calls.clear();
        // The fake reports HiddenKey as hidden and any other key as shown, and the scene passes
        // the provider's answer on.
        QVERIFY(!scene->IsAnnotShown(FakePageLayer::HiddenKey));
        QVERIFY(scene->IsAnnotShown(FakePageLayer::HiddenKey + 1));

        // The summary comes from the provider, which supplies one annotation of type "Fake".
        const QSharedPointer<PageAnnotSummary> summary = scene->GetPageAnnotSummary();
        QCOMPARE(summary->GetAnnots().size(), 1);
        QCOMPARE(summary->GetAnnots().first()->GetType(), QString("Fake"));

        auto change = QSharedPointer<AnnotItemChangeInfo>::create();
        change->kind = AnnotItemChangeInfo::Delete;
        scene->DealAnnotItemChanged(change);
        scene->RefreshAnnotSelectItem();
        auto display = QSharedPointer<PageLayerSelectInfo>::create();
        display->annotVisible = false;
        scene->SetLayerDisplay(display);
        // One entry per forwarded call: the Delete change logs as "change 2", the select refresh
        // as "frame", and annotVisible false as "display 0"; the visibility and summary questions
        // leave no entry.
        QCOMPARE(layer->calls, (QStringList{"change 2", "frame", "display 0"}));
    }

    // A tool's view type: the scene keeps its drag and hands the rest to the tool.
    void ToolGetsThePointerKeysAndInput()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageTool tool;
        // Setting the tool logs "attach" as its first call.
        scene->SetPageTool(&tool);
        QCOMPARE(scene->GetPageTool(), &tool);
        // AnnotSelect is a view type in which the tool gets the pointer, so the scene's own text
        // selection does not run.
        status->SetViewType(OfdViewType_AnnotSelect);
        QSignalSpy textSelected(scene.data(), &OfdPageScene::SignalSelectPageText);
        DragOverText(*scene);
        // The double click at (300, 300) reaches the tool as well.
        Send(*scene, QEvent::GraphicsSceneMouseDoubleClick, QPointF(300, 300));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(scene.data(), &del);
        QInputMethodEvent input;
        // The tool takes committed input, and the event comes back accepted.
        input.setCommitString("中");
        QApplication::sendEvent(scene.data(), &input);

        QCOMPARE(tool.calls, (QStringList{"attach", "press", "move", "move", "release", "double click",
                                          QString("key %1").arg(Qt::Key_Delete), "input 中"}));
        QVERIFY(input.isAccepted());
        // With the tool taking the drag, the scene's drag ends released and no text selection is
        // signalled.
        QVERIFY(!scene->GetDragInfo()->pressed);
        QCOMPARE(textSelected.count(), 0);
    }

    // Moves the tool leaves select text in reading mode; a hand drag never reaches the tool.
    void SceneKeepsWhatTheToolLeaves()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageTool tool;
        // With takes false the tool declines the events, so the scene goes on to select the text.
        tool.takes = false;
        scene->SetPageTool(&tool);
        QSignalSpy textSelected(scene.data(), &OfdPageScene::SignalSelectPageText);
        DragOverText(*scene);
        // The declined drag selects text and signals the selection twice.
        QCOMPARE(textSelected.count(), 2);
        QVERIFY(scene->HasSelectedText());

        // In the hand view type the scene pans: the tool still sees the two moves but not the
        // press or release, and each move emits a drag-move signal.
        status->SetViewType(OfdViewType_Hand);
        tool.calls.clear();
        QSignalSpy panned(scene.data(), &OfdPageScene::SignalMouseDragMove);
        DragOverText(*scene);
        QCOMPARE(tool.calls, (QStringList{"move", "move"}));
        QCOMPARE(panned.count(), 2);
    }

    // A markup drag ends in the tool with the view type; the scene keeps the drag itself.
    void MarkupDragEndsInTheTool()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageTool tool;
        scene->SetPageTool(&tool);
        // Highlight is a markup view type: the press stays with the scene, the moves reach the
        // tool, and the release ends in a "text" call carrying the view type.
        status->SetViewType(OfdViewType_Highlight);
        // Cleared after attaching, so the tool declines the moves and the selection stays with the
        // scene.
        tool.takes = false;
        DragOverText(*scene);
        QCOMPARE(tool.calls, (QStringList{"attach", "move", "move", QString("text %1").arg(OfdViewType_Highlight)}));
        QVERIFY(scene->HasSelectedText());
    }

    // The control takes presses on its handle only; one elsewhere on it reaches the tool.
    void ControlTakesOnlyPressesOnItsHandle()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageTool tool;
        scene->SetPageTool(&tool);
        status->SetViewType(OfdViewType_AnnotSelect);
        // A press at the handle's centre is taken by the control: one control press is counted and
        // the tool logs nothing beyond "attach".
        Send(*scene, QEvent::GraphicsSceneMousePress, FakePageTool::HandleRect().center());
        QCOMPARE(tool.ControlPresses(), 1);
        QCOMPARE(tool.calls, QStringList{"attach"});
        // The release that ends the handle press does not reach the tool either.
        Send(*scene, QEvent::GraphicsSceneMouseRelease, FakePageTool::HandleRect().center(), Qt::NoButton);
        QCOMPARE(tool.calls, QStringList{"attach"});

        // A press away from the handle leaves the control count at 1 and is logged by the tool.
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(15, 15));
        QCOMPARE(tool.ControlPresses(), 1);
        QCOMPARE(tool.calls.last(), QString("press"));
    }

    // Without a window's tool the fallback serves the scene.
    void FallbackServesSceneWithoutTool()
    {
        // Registered before the scene is built, so the new scene picks it up as its tool.
        auto *fallback = new FakePageTool;
        OfdPageTool::SetFallback(fallback);
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        QCOMPARE(scene->GetPageTool(), fallback);
        status->SetViewType(OfdViewType_AnnotSelect);
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(300, 300));
        // The fallback logs no "attach", unlike a tool set on the scene.
        QCOMPARE(fallback->calls, QStringList{"press"});
        // The fallback is process-wide state, so it is cleared before the next test.
        OfdPageTool::SetFallback(nullptr);
    }

    // A layer's own items come before the tool in every tool: a press, move or release the layer
    // takes never reaches the tool; one it leaves does.
    void LayerTakesThePointerBeforeTheTool_data()
    {
        // Each row gives the view type, the route the fake layer returns for every pointer event,
        // and the calls the tool must log.
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("route");
        QTest::addColumn<QStringList>("toolCalls");
        const QStringList all{"press", "move", "move", "release"};
        // PointerRouteNone lets the events through, so the tool logs all four.
        QTest::newRow("annotation tool, layer leaves it") << int(OfdViewType_AnnotSelect)
                                                          << int(OfdPageLayerProvider::PointerRouteNone) << all;
        // With Taken or Items the layer or its items keep each event, and the tool logs nothing.
        QTest::newRow("annotation tool, layer takes it")
            << int(OfdViewType_AnnotSelect) << int(OfdPageLayerProvider::PointerRouteTaken) << QStringList();
        QTest::newRow("annotation tool, layer's items take it")
            << int(OfdViewType_AnnotSelect) << int(OfdPageLayerProvider::PointerRouteItems) << QStringList();
        // In hand mode a taken drag does not pan either.
        QTest::newRow("hand tool, layer takes it") << int(OfdViewType_Hand)
                                                   << int(OfdPageLayerProvider::PointerRouteTaken) << QStringList();
    }

    void LayerTakesThePointerBeforeTheTool()
    {
        QFETCH(int, viewType);
        QFETCH(int, route);
        QFETCH(QStringList, toolCalls);
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageLayer *layer = FakePageLayer::Last();
        // Every pointer event the scene sees is answered with this route.
        layer->route = OfdPageLayerProvider::PointerRoute(route);
        layer->calls.clear();
        FakePageTool tool;
        scene->SetPageTool(&tool);
        tool.calls.clear();
        status->SetViewType(viewType);
        QSignalSpy panned(scene.data(), &OfdPageScene::SignalMouseDragMove);
        DragOverText(*scene);

        // The layer sees every event whatever route it returns: "pointer 0" for the press,
        // "pointer 1" for each move, "pointer 2" for the release.
        QCOMPARE(layer->calls, (QStringList{"pointer 0", "pointer 1", "pointer 1", "pointer 2"}));
        QCOMPARE(tool.calls, toolCalls);
        // No text is selected in any row, because the tool or the layer took the drag.
        QVERIFY(!scene->HasSelectedText());
        // Only rows where the layer kept the events check that no pan signal was emitted.
        if (route != OfdPageLayerProvider::PointerRouteNone)
            QCOMPARE(panned.count(), 0);
    }

    // A tool change ends the scene's drag and reaches every layer.
    void ToolChangeReachesTheLayers()
    {
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        FakePageLayer *layer = FakePageLayer::Last();
        layer->calls.clear();
        // With no tool, this press starts the scene's own drag.
        Send(*scene, QEvent::GraphicsSceneMousePress, QPointF(30, 30));
        QVERIFY(scene->GetDragInfo()->pressed);
        // Resets the scene's drag, and the layer logs both view types in the order passed.
        scene->ToolChanged(OfdViewType_Picture, OfdViewType_Hand);
        QVERIFY(!scene->GetDragInfo()->pressed);
        QCOMPARE(layer->calls.last(), QString("tool %1 %2").arg(OfdViewType_Picture).arg(OfdViewType_Hand));
    }

    // No provider and no tool: the page is built and text is still selected.
    void BareSceneBuildsItsContent()
    {
        // Overrides init's registration, so this scene has no seal provider and, since init
        // cleared the fallback, no tool.
        OfdPageLayerProvider::Register(PageLayerSeals, {});
        const QSharedPointer<OfdPageScene> scene = BuiltScene(status);
        QVERIFY(!scene->GetLayerManage()->GetProvider(PageLayerSeals));
        QVERIFY(!scene->GetPageTool());
        QCOMPARE(TextItems(*scene), 2);
        QVERIFY(scene->GetAnnotItems().isEmpty());
        // Without an annotation layer the scene has no annotation operations.
        QVERIFY(!AnnotPageLayer::OpersOf(scene.data()));
        // With no provider to ask, any key reads as shown and the summary is empty.
        QVERIFY(scene->IsAnnotShown(FakePageLayer::HiddenKey));
        QVERIFY(scene->GetPageAnnotSummary()->GetAnnots().isEmpty());
        DragOverText(*scene);
        QVERIFY(scene->HasSelectedText());
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(scene.data(), &del);
        // Delete goes unaccepted when there is no tool to take it.
        QVERIFY(!del.isAccepted());
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp.
OFD_TEST_MAIN(TestOfdPageFeatureSeams)
#include "tst_ofdpagefeatureseams.moc"
