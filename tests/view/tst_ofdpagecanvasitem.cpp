#include "core/OfdUnits.h"
#include "model/DocumentPackages.h"
#include "support/SceneMouseRecorder.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/SceneTextInputTarget.h"
#include "view/OfdViewStatus.h"
#include "view/PageTurnProbe.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <cmath>

using namespace DocumentPackages;

namespace {

const QColor red(255, 0, 0);
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor border(200, 200, 200);

const double pageWidthMm = 100;
const double pageHeightMm = 150;

// A 100 x 150 mm page with a red 20 mm square in its top-left corner.
QByteArray CornerPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document", "<ofd:CommonData><ofd:MaxUnitID>50</ofd:MaxUnitID>"
                                    "<ofd:PageArea><ofd:PhysicalBox>0 0 100 150</ofd:PhysicalBox></ofd:PageArea>"
                                    "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData><ofd:Pages>"
                                    "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page></ofd:Pages>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"10\" Type=\"Body\">"
                                "<ofd:PathObject ID=\"11\" Boundary=\"0 0 20 20\" Fill=\"true\" Stroke=\"false\">"
                                "<ofd:FillColor Value=\"255 0 0\"></ofd:FillColor>"
                                "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData>"
                                "</ofd:PathObject></ofd:Layer></ofd:Content>"));
    return builder.Build();
}

double Px(double mm)
{
    return mm * PixelsPerMm();
}

QColor At(const QImage &image, double xMm, double yMm)
{
    return image.pixelColor(int(Px(xMm)), int(Px(yMm)));
}

// The corner page shown by its controller the way the page view shows it. A document
// scene the item is added to must outlive it: the item leaves the scene when destroyed.
struct ShownPage
{
    explicit ShownPage(double rotation = 0, bool build = true)
    {
        status->SetZoom(1.0);
        page.SetPageUsage(1);
        page.SetOfdFileManage(Open(CornerPackage()));
        page.SetPageId(1);
        page.SetViewStatus(status);
        page.InitViewSize();
        if (build) {
            page.ShowViewReal();
            page.ShowPageView(false, 1.0, rotation);
        } else {
            page.CreatePageScene();
            page.TryCreateScene(false);
        }
        canvas.SetFormOfdPage(&page);
        canvas.SetPageScene(page.GetPageScene());
        const bool quarterTurn = int(std::abs(rotation)) % 180 == 90;
        canvas.SetSize(Px(quarterTurn ? pageHeightMm : pageWidthMm), Px(quarterTurn ? pageWidthMm : pageHeightMm));
    }

    OfdPageScene &Scene() const { return *page.GetPageScene(); }

    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
    OfdPageCanvasItem canvas;
};

// Paints the item onto black, so that untouched pixels stay black; a null exposed
// rectangle paints the whole item.
QImage Paint(OfdPageCanvasItem &canvas, const QRectF &exposed = QRectF(), QPainter::RenderHints hints = {})
{
    const QRectF bounds = canvas.boundingRect();
    QImage image(int(std::ceil(bounds.width())) + 2, int(std::ceil(bounds.height())) + 2, QImage::Format_ARGB32);
    image.fill(black);
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    QPainter painter(&image);
    painter.setRenderHints(hints);
    canvas.paint(&painter, &option, nullptr);
    return image;
}


// A focusable scene object that records keys and input-method commits.
// An item typed into without the scene's focus, as the page editor's text block is.
class TypedTarget : public QGraphicsRectItem, public SceneTextInputTarget
{
public:
    TypedTarget() : QGraphicsRectItem(30, 40, 50, 20) {}
    bool IsTextEditing() const override { return editing; }
    void InputText(const QString &text) override { typed += text; }

    bool editing = true;
    QString typed;
};

class InputRecorder : public QGraphicsObject
{
public:
    InputRecorder()
    {
        setFlags(ItemIsFocusable | ItemAcceptsInputMethod);
    }
    QRectF boundingRect() const override { return QRectF(0, 0, 10, 20); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    QList<int> keys;
    QString committed;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys.append(event->key());
        event->ignore();
    }
    void inputMethodEvent(QInputMethodEvent *event) override { committed += event->commitString(); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImSurroundingText)
            return QStringLiteral("周围");
        if (query == Qt::ImAnchorRectangle)
            return QRectF(1, 2, 3, 4);
        return QVariant();
    }
};

// The key presses the item relays to the page view.
struct KeyRelay
{
    explicit KeyRelay(OfdPageCanvasItem *canvas)
    {
        QObject::connect(canvas, &OfdPageCanvasItem::SignalKeyPressEvent,
                         [this](OfdPageScene *sender, QKeyEvent *event, QPointF pos) {
                             calls.append({sender, event, pos});
                         });
    }
    struct Call
    {
        OfdPageScene *sender;
        QKeyEvent *event;
        QPointF pos;
    };
    QList<Call> calls;
};

void Activate(QGraphicsScene &scene)
{
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);
}

} // namespace

class TestOfdPageCanvasItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<OfdGraphicsItem *>("OfdGraphicsItem*");
    }

    // The red corner lands where the rotation takes the page's top-left corner; the
    // rest of the page is white and framed in grey at the item edge.
    void RotationPlacesTheContent_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<bool>("waitForTiles");
        QTest::addColumn<int>("corner"); // 0 top left, 1 top right, 2 bottom right, 3 bottom left
        QTest::newRow("0 rendered") << 0.0 << false << 0;
        QTest::newRow("0 through the tile") << 0.0 << true << 0;
        QTest::newRow("90") << 90.0 << false << 1;
        QTest::newRow("180") << 180.0 << false << 2;
        QTest::newRow("270") << 270.0 << false << 3;
        QTest::newRow("-90 is 270") << -90.0 << false << 3;
        QTest::newRow("450 is 90") << 450.0 << false << 1;
        QTest::newRow("45 unrotated") << 45.0 << false << 0;
    }

    void RotationPlacesTheContent()
    {
        QFETCH(double, rotation);
        QFETCH(bool, waitForTiles);
        QFETCH(int, corner);
        ShownPage shown(rotation);
        QVERIFY(shown.Scene().IsSceneBuilt());
        if (waitForTiles)
            QVERIFY(QTest::qWaitFor([&shown] { return shown.Scene().IsTileModeReady(); }));
        else
            QVERIFY(!shown.Scene().IsTileModeReady());

        const QImage image = Paint(shown.canvas);
        const double width = shown.canvas.boundingRect().width() / PixelsPerMm();
        const double height = shown.canvas.boundingRect().height() / PixelsPerMm();
        const QPointF probes[] = {{10, 10}, {width - 10, 10}, {width - 10, height - 10}, {10, height - 10}};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(At(image, probes[i].x(), probes[i].y()), i == corner ? red : white);
        QCOMPARE(At(image, width / 2, height / 2), white);
        if (corner != 0) {
            QCOMPARE(image.pixelColor(0, int(Px(height / 2))), border);
            QCOMPARE(image.pixelColor(int(Px(width / 2)), 0), border);
        }
        QCOMPARE(image.pixelColor(1, int(Px(height / 2))), white);
    }

    // During a page turn a page whose tile is on its way is blank paper rather than painted
    // item by item on the GUI thread; the tile's arrival repaints it from the tile.
    void TurnedToPageWaitsForItsTile()
    {
        QGraphicsScene document;
        ShownPage shown;
        document.addItem(&shown.canvas);
        PageTurnProbe::Instance().Arm(0);
        QVERIFY(shown.Scene().IsTileComing());
        QCOMPARE(At(Paint(shown.canvas), 10, 10), white);
        QSignalSpy repainted(&document, &QGraphicsScene::changed);
        int repaintsBefore = -1;
        connect(&shown.Scene(), &OfdPageScene::SignalTileArrived, this, [&] { repaintsBefore = repainted.count(); });
        QTRY_VERIFY(repaintsBefore >= 0);
        PageTurnProbe::Instance().clickTimer.invalidate();
        QVERIFY(shown.Scene().IsTileModeReady());
        QVERIFY(!shown.Scene().IsTileComing());
        // Well before the wait for the tile would end and repaint the page anyway.
        QTRY_VERIFY_WITH_TIMEOUT(repainted.count() > repaintsBefore, 200);
        QCOMPARE(At(Paint(shown.canvas), 10, 10), red);
        document.removeItem(&shown.canvas);
    }

    // Only the exposed rectangle is painted, also where a rotated page's source was
    // widened by the margin.
    void PaintingKeepsToTheExposedRect_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::newRow("0") << 0.0;
        QTest::newRow("90") << 90.0;
        QTest::newRow("45") << 45.0;
    }

    void PaintingKeepsToTheExposedRect()
    {
        QFETCH(double, rotation);
        ShownPage shown(rotation);
        const QRectF item = shown.canvas.boundingRect();
        // A 10 mm wide strip through the red corner: left for 0 and 45, right for 90.
        const bool right = rotation == 90;
        const QRectF exposed(right ? item.width() - Px(10) : 0, 0, Px(10), item.height());
        const QImage image = Paint(shown.canvas, exposed);

        const double stripX = right ? item.width() - Px(5) : Px(5);
        QCOMPARE(image.pixelColor(int(stripX), int(Px(5))), red);
        QCOMPARE(image.pixelColor(int(stripX), int(Px(50))), white);
        // Just outside the strip, still inside the red square.
        const int outside = right ? int(exposed.left()) - 2 : int(exposed.right()) + 1;
        QCOMPARE(image.pixelColor(outside, int(Px(5))), black);
        QCOMPARE(image.pixelColor(int(item.width() / 2), int(item.height() / 2)), black);
    }

    // Without a scene, or before it is built, the item is a white framed sheet.
    void UnloadedPageIsAWhiteSheet_data()
    {
        QTest::addColumn<bool>("withScene");
        QTest::addColumn<double>("rotation");
        QTest::newRow("no scene") << false << 0.0;
        QTest::newRow("no scene, 90") << false << 90.0;
        QTest::newRow("scene not built") << true << 0.0;
    }

    void UnloadedPageIsAWhiteSheet()
    {
        QFETCH(bool, withScene);
        QFETCH(double, rotation);
        ShownPage shown(rotation, false);
        QVERIFY(!shown.Scene().IsSceneBuilt());
        if (!withScene)
            shown.canvas.SetPageScene(nullptr);
        shown.page.ShowPageView(false, 1.0, rotation);
        const QImage image = Paint(shown.canvas);
        const QRectF item = shown.canvas.boundingRect();
        QCOMPARE(At(image, 10, 10), white);
        QCOMPARE(image.pixelColor(int(item.width() / 2), int(item.height() / 2)), white);
        QCOMPARE(image.pixelColor(0, int(item.height() / 2)), border);
        QCOMPARE(image.pixelColor(int(item.width() / 2), 0), border);
        QCOMPARE(image.pixelColor(int(item.width()) + 1, int(item.height() / 2)), black);
    }

    // A page not built yet shows its turn picture, or else its draft, stretched over the whole
    // sheet: the picture is its paper, with nothing of what lay beneath showing through.
    void TurnPictureCoversTheSheet_data()
    {
        QTest::addColumn<bool>("draft");
        QTest::addColumn<QSize>("shortBy");
        QTest::newRow("picture") << false << QSize(0, 0);
        QTest::newRow("picture a pixel short") << false << QSize(1, 1);
        QTest::newRow("draft at a quarter") << true << QSize(0, 0);
    }

    void TurnPictureCoversTheSheet()
    {
        QFETCH(bool, draft);
        QFETCH(QSize, shortBy);
        ShownPage shown(0, false);
        const QSize size = shown.canvas.boundingRect().size().toSize() / (draft ? 4 : 1) - shortBy;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(red);
        if (draft)
            shown.canvas.SetTurnDraft(picture);
        else
            shown.canvas.SetTurnPicture(picture, QImage());
        // Smoothed as the page view paints: the frame leaves part of the sheet's last pixels.
        const QImage image = Paint(shown.canvas, QRectF(), QPainter::Antialiasing);
        // Up to the last pixel the sheet touches, where the frame is drawn over the paper.
        const QRect inside = shown.canvas.boundingRect().toAlignedRect().adjusted(1, 1, 0, 0);
        int beneath = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                beneath += qMax(qMax(pixel.red(), pixel.green()), pixel.blue()) < 150;
            }
        QCOMPARE(beneath, 0);
        QCOMPARE(image.pixelColor(inside.center()), red);
        QCOMPARE(image.pixelColor(inside.topLeft()), red);
    }

    void EmptyItemPaintsNothing_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("zero width") << QSizeF(0, 100);
        QTest::newRow("zero height") << QSizeF(100, 0);
        QTest::newRow("negative") << QSizeF(-5, 100);
    }

    void EmptyItemPaintsNothing()
    {
        QFETCH(QSizeF, size);
        ShownPage shown;
        shown.canvas.SetSize(size.width(), size.height());
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(black);
        const QImage before = image;
        QStyleOptionGraphicsItem option;
        QPainter painter(&image);
        shown.canvas.paint(&painter, &option, nullptr);
        painter.end();
        QCOMPARE(image, before);
    }

    // A size equal within fuzzy comparison changes nothing; a new size moves the item's
    // place in the scene index.
    void SetSizeChangesGeometryOnce()
    {
        QGraphicsScene scene;
        auto *canvas = new OfdPageCanvasItem;
        scene.addItem(canvas);
        canvas->SetSize(50, 50);
        QCOMPARE(scene.items(QPointF(100, 100)).size(), 0);
        QSignalSpy changed(&scene, &QGraphicsScene::changed);
        canvas->SetSize(200, 150);
        QCOMPARE(canvas->boundingRect(), QRectF(0, 0, 200, 150));
        QCOMPARE(scene.items(QPointF(100, 100)), QList<QGraphicsItem *>{canvas});
        QVERIFY(changed.wait());
        changed.clear();

        canvas->SetSize(200 * (1 + 1e-14), 150);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        canvas->SetSize(200, 150.5);
        QVERIFY(changed.wait());
        QCOMPARE(canvas->boundingRect().height(), 150.5);
    }

    // Every page signal reaches the page view through the item with its arguments; a
    // page press loses its sender.
    void RelaysThePageSignals()
    {
        FormOfdPage page;
        OfdPageCanvasItem canvas;
        canvas.SetFormOfdPage(&page);
        QSignalSpy copy(&canvas, &OfdPageCanvasItem::SignalCopyDoc);
        QSignalSpy press(&canvas, &OfdPageCanvasItem::SignalPageMousePress);
        QSignalSpy drag(&canvas, &OfdPageCanvasItem::SignalMouseDragMove);
        QSignalSpy menu(&canvas, &OfdPageCanvasItem::SignalShowAnnotEditMenu);
        QSignalSpy unloaded(&canvas, &OfdPageCanvasItem::SignalPageUnloaded);
        QSignalSpy mouse(&canvas, &OfdPageCanvasItem::SignalSceneMouseEvent);
        QSignalSpy others[] = {{&canvas, &OfdPageCanvasItem::SignalSelectPageText},
                               {&canvas, &OfdPageCanvasItem::SignalAnnotChanged},
                               {&canvas, &OfdPageCanvasItem::SignalSceneNeedsRepaint},
                               {&canvas, &OfdPageCanvasItem::SignalDrawAnnotEnd},
                               {&canvas, &OfdPageCanvasItem::SignalAllTextPaintOver}};

        emit page.SignalCopyDoc(&page);
        emit page.SignalPageMousePress(&page);
        emit page.SignalMouseDragMove(QPointF(1, 2), QPointF(3, 4));
        emit page.SignalShowAnnotEditMenu(&page, nullptr, QPointF(5, 6));
        emit page.SignalPageUnloaded(&page);
        const auto record = QSharedPointer<SceneMosueEvent>::create();
        emit page.SignalSceneMouseEvent(record);
        emit page.SignalSelectPageText(&page);
        emit page.SignalAnnotChanged(&page);
        emit page.SignalSceneNeedsRepaint(&page);
        emit page.SignalDrawAnnotEnd(&page, nullptr);
        emit page.SignalAllTextPaintOver(&page);

        QCOMPARE(copy.count(), 1);
        QCOMPARE(copy.first().first().value<FormOfdPage *>(), &page);
        QCOMPARE(press.count(), 1);
        QCOMPARE(press.first().size(), 0);
        QCOMPARE(drag.count(), 1);
        QCOMPARE(drag.first().at(1).toPointF(), QPointF(3, 4));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.first().at(2).toPointF(), QPointF(5, 6));
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(mouse.count(), 1);
        QCOMPARE(mouse.first().first().value<QSharedPointer<SceneMosueEvent>>(), record);
        for (const QSignalSpy &spy : others) {
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.first().first().value<FormOfdPage *>(), &page);
        }
    }

    // Pointer events go to the page, which maps them through the rotation into the page
    // scene; a press takes the keyboard focus and is announced without a sender.
    void MouseEventsReachThePageScene_data()
    {
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QPointF>("expected"); // in millimetres of the page
        // The item point is (10, 20) mm.
        QTest::newRow("0") << 0.0 << QPointF(10, 20);
        QTest::newRow("90") << 90.0 << QPointF(20, pageHeightMm - 10);
        QTest::newRow("180") << 180.0 << QPointF(pageWidthMm - 10, pageHeightMm - 20);
        QTest::newRow("270") << 270.0 << QPointF(pageWidthMm - 20, 10);
    }

    void MouseEventsReachThePageScene()
    {
        QFETCH(double, rotation);
        QFETCH(QPointF, expected);
        QGraphicsScene documentScene;
        ShownPage shown(rotation);
        SceneMouseRecorder recorder;
        shown.Scene().installEventFilter(&recorder);
        Activate(documentScene);
        documentScene.addItem(&shown.canvas);
        shown.canvas.setPos(30, 4000);
        QSignalSpy pressed(&shown.canvas, &OfdPageCanvasItem::SignalPageMousePress);

        const QEvent::Type types[] = {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseMove,
                                      QEvent::GraphicsSceneMouseRelease, QEvent::GraphicsSceneMouseDoubleClick};
        for (QEvent::Type type : types) {
            QGraphicsSceneMouseEvent event(type);
            event.setPos(QPointF(Px(10), Px(20)));
            event.setButton(Qt::LeftButton);
            event.setAccepted(false);
            documentScene.sendEvent(&shown.canvas, &event);
            QVERIFY(event.isAccepted());
        }

        QCOMPARE(pressed.count(), 1);
        QCOMPARE(recorder.events.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(recorder.events[i].first, types[i]);
            const QPointF mm = recorder.events[i].second / PixelsPerMm();
            QVERIFY2(qAbs(mm.x() - expected.x()) < 1e-6 && qAbs(mm.y() - expected.y()) < 1e-6,
                     qPrintable(QString("%1,%2").arg(mm.x()).arg(mm.y())));
        }
    }

    void PressTakesKeyboardFocus()
    {
        QGraphicsScene documentScene;
        Activate(documentScene);
        auto *canvas = new OfdPageCanvasItem;
        documentScene.addItem(canvas);
        canvas->SetSize(100, 100);
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::RightButton);
        documentScene.sendEvent(canvas, &event);
        QVERIFY(event.isAccepted());
        QCOMPARE(documentScene.focusItem(), canvas);
    }

    // Keys go to the page scene's focus item, else to the scene's canvas key handling,
    // which hands them to the page editor in the edit models; without a page scene the
    // item ignores them like any item.
    void KeyPressRouting_data()
    {
        QTest::addColumn<bool>("withScene");
        QTest::addColumn<bool>("editModel");
        QTest::addColumn<bool>("focusItem");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("relayed");
        QTest::newRow("no page scene") << false << true << false << false << 0;
        QTest::newRow("reading model, no focus item") << true << false << false << false << 0;
        QTest::newRow("edit model, no focus item") << true << true << false << true << 1;
        QTest::newRow("focus item") << true << true << true << true << 0;
    }

    void KeyPressRouting()
    {
        QFETCH(bool, withScene);
        QFETCH(bool, editModel);
        QFETCH(bool, focusItem);
        QFETCH(bool, accepted);
        QFETCH(int, relayed);
        QGraphicsScene documentScene;
        ShownPage shown;
        shown.status->SetModelType(editModel ? 1 : 0);
        if (!withScene)
            shown.canvas.SetPageScene(nullptr);
        InputRecorder *recorder = nullptr;
        if (focusItem) {
            recorder = new InputRecorder;
            shown.Scene().addItem(recorder);
            Activate(shown.Scene());
            shown.Scene().setFocusItem(recorder);
        }
        documentScene.addItem(&shown.canvas);
        KeyRelay relay(&shown.canvas);

        QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        documentScene.sendEvent(&shown.canvas, &event);

        QCOMPARE(event.isAccepted(), accepted);
        QCOMPARE(relay.calls.size(), relayed);
        if (relayed) {
            QCOMPARE(relay.calls.first().sender, &shown.Scene());
            QCOMPARE(relay.calls.first().event, &event);
            QCOMPARE(relay.calls.first().pos, QPointF());
        }
        if (recorder)
            QCOMPARE(recorder->keys, QList<int>{Qt::Key_Delete});
    }

    // The relayed key carries the mouse cursor's place on the page item.
    void RelayedKeyCarriesTheCursorPosition()
    {
        QGraphicsScene documentScene(0, 0, 2000, 2000);
        ShownPage shown;
        shown.status->SetModelType(1);
        documentScene.addItem(&shown.canvas);
        shown.canvas.setPos(100, 200);
        QGraphicsView view(&documentScene);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.centerOn(250, 300);
        const QPoint cursor = view.viewport()->mapToGlobal(view.mapFromScene(QPointF(250, 330)));
        QCursor::setPos(cursor);
        QCOMPARE(QCursor::pos(), cursor);
        KeyRelay relay(&shown.canvas);

        QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        documentScene.sendEvent(&shown.canvas, &event);

        QCOMPARE(relay.calls.size(), 1);
        QCOMPARE(relay.calls.first().pos, QPointF(150, 130));
    }

    // Input-method queries reach the page scene's focus item; the cursor rectangle is
    // where that item shows on the document.
    void InputMethodFollowsTheFocusItem()
    {
        QGraphicsScene documentScene;
        ShownPage shown;
        Activate(documentScene);
        documentScene.addItem(&shown.canvas);
        shown.canvas.setPos(100, 5000);
        documentScene.setFocusItem(&shown.canvas);
        QVERIFY(!documentScene.inputMethodQuery(Qt::ImEnabled).toBool());

        auto *recorder = new InputRecorder;
        shown.Scene().addItem(recorder);
        recorder->setPos(30, 40);
        Activate(shown.Scene());
        shown.Scene().setFocusItem(recorder);
        QCOMPARE(documentScene.inputMethodQuery(Qt::ImEnabled), QVariant(true));
        QCOMPARE(documentScene.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(130, 5040, 10, 20));
        // Other queries are the focus item's own answers, placed on the document.
        QCOMPARE(documentScene.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("周围"));
        QCOMPARE(documentScene.inputMethodQuery(Qt::ImAnchorRectangle).toRectF(), QRectF(131, 5042, 3, 4));
        QVERIFY(!documentScene.inputMethodQuery(Qt::ImHints).isValid());

        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("字"));
        documentScene.sendEvent(&shown.canvas, &commit);
        QVERIFY(commit.isAccepted());
        QCOMPARE(recorder->committed, QStringLiteral("字"));

        shown.canvas.SetPageScene(nullptr);
        QVERIFY(!documentScene.inputMethodQuery(Qt::ImEnabled).toBool());
        QInputMethodEvent ignored;
        ignored.setCommitString(QStringLiteral("丢"));
        documentScene.sendEvent(&shown.canvas, &ignored);
        QVERIFY(!ignored.isAccepted());
        QCOMPARE(recorder->committed, QStringLiteral("字"));
    }

    // A new scene cuts what the old one had connected to the item; the page's relays
    // stay.
    // In the edit models committed text reaches the item being typed into without the scene's
    // focus, and the input method stays on for it with its candidates at the item; once it
    // stops editing, or outside the edit models, the base item answers.
    void InputMethodReachesTheEditedBlock_data()
    {
        QTest::addColumn<bool>("editModel");
        QTest::addColumn<bool>("editing");
        QTest::newRow("edit model, typing") << true << true;
        QTest::newRow("edit model, not typing") << true << false;
        QTest::newRow("reading model") << false << true;
    }

    void InputMethodReachesTheEditedBlock()
    {
        QFETCH(bool, editModel);
        QFETCH(bool, editing);
        QGraphicsScene documentScene;
        ShownPage shown;
        shown.status->SetModelType(editModel ? 1 : 0);
        auto *target = new TypedTarget;
        target->editing = editing;
        shown.Scene().addItem(target);
        documentScene.addItem(&shown.canvas);
        Activate(documentScene);
        documentScene.setFocusItem(&shown.canvas);
        const bool takes = editModel && editing;

        QCOMPARE(documentScene.inputMethodQuery(Qt::ImEnabled).toBool(), takes);
        if (takes)
            QCOMPARE(documentScene.inputMethodQuery(Qt::ImCursorRectangle).toRectF(), target->sceneBoundingRect());
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("汉字"));
        documentScene.sendEvent(&shown.canvas, &event);
        QCOMPARE(target->typed, takes ? QStringLiteral("汉字") : QString());
    }

    void SetPageSceneDisconnectsThePreviousScene()
    {
        FormOfdPage page;
        OfdPageCanvasItem canvas;
        canvas.SetFormOfdPage(&page);
        OfdPageScene first;
        OfdPageScene second;
        canvas.SetPageScene(QSharedPointer<OfdPageScene>(&first, [](OfdPageScene *) {}));
        QSignalSpy drag(&canvas, &OfdPageCanvasItem::SignalMouseDragMove);
        QSignalSpy copy(&canvas, &OfdPageCanvasItem::SignalCopyDoc);
        connect(&first, &OfdPageScene::SignalMouseDragMove, &canvas, &OfdPageCanvasItem::SignalMouseDragMove);
        connect(&first, &OfdPageScene::SignalCopyDoc, &canvas, &OfdPageCanvasItem::RequestUpdate);
        connect(&second, &OfdPageScene::SignalMouseDragMove, &canvas, &OfdPageCanvasItem::SignalMouseDragMove);
        emit first.SignalMouseDragMove(QPointF(), QPointF(1, 1));
        QCOMPARE(drag.count(), 1);

        canvas.SetPageScene(QSharedPointer<OfdPageScene>(&second, [](OfdPageScene *) {}));
        QCOMPARE(canvas.GetPageScene().data(), &second);
        emit first.SignalMouseDragMove(QPointF(), QPointF(2, 2));
        QCOMPARE(drag.count(), 1);
        QVERIFY(!disconnect(&first, &OfdPageScene::SignalCopyDoc, &canvas, &OfdPageCanvasItem::RequestUpdate));
        emit second.SignalMouseDragMove(QPointF(), QPointF(3, 3));
        QCOMPARE(drag.count(), 2);
        emit page.SignalCopyDoc(&page);
        QCOMPARE(copy.count(), 1);
    }
};

OFD_TEST_MAIN(TestOfdPageCanvasItem)
#include "tst_ofdpagecanvasitem.moc"
