#include "core/FramelessHelper.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRubberBand>

namespace {

const QRect StartGeometry(100, 100, 400, 300);

QString HitFlags(const FramelessHitTest &hit)
{
    QStringList flags;
    const std::pair<bool, const char *> named[] = {
        {hit.any, "any"},          {hit.left, "left"},         {hit.right, "right"},
        {hit.top, "top"},          {hit.bottom, "bottom"},     {hit.topLeft, "topLeft"},
        {hit.bottomLeft, "bottomLeft"}, {hit.topRight, "topRight"}, {hit.bottomRight, "bottomRight"},
        {hit.title, "title"}};
    for (const auto &flag : named) {
        if (flag.first)
            flags << QLatin1String(flag.second);
    }
    return flags.join(QLatin1Char(' '));
}

QList<QRubberBand *> VisibleRubberBands()
{
    QList<QRubberBand *> bands;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (auto *band = qobject_cast<QRubberBand *>(widget); band && band->isVisible())
            bands << band;
    }
    return bands;
}

int RubberBandCount()
{
    int count = 0;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels)
        count += qobject_cast<QRubberBand *>(widget) ? 1 : 0;
    return count;
}

} // namespace

class TitleWindow : public QWidget
{
    Q_OBJECT
public:
    int zoomRequests = 0;
public slots:
    void onBtnMax() { ++zoomRequests; }
};

class TestFramelessHelper : public QObject
{
    Q_OBJECT
private:
    TitleWindow *window = nullptr;
    FramelessHelper *helper = nullptr;

    // Sends a mouse event at a screen point, as the window system would.
    void Mouse(QEvent::Type type, const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, window->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    void Drag(const QPoint &from, const QPoint &to)
    {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    void Hover(const QPoint &global)
    {
        const QPoint local = window->mapFromGlobal(global);
        QHoverEvent event(QEvent::HoverMove, local, local);
        QApplication::sendEvent(window, &event);
    }

private slots:
    void init()
    {
        window = new TitleWindow;
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window->setMinimumSize(200, 150);
        window->setGeometry(StartGeometry);
        helper = new FramelessHelper(window);
        helper->Attach(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->geometry(), StartGeometry);
    }
    void cleanup()
    {
        delete window;
        FramelessHelper::SetEdgeWidth(5);
        FramelessHelper::SetTitleBarHeight(30);
    }

    void HitTestEdges_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("flags");
        QTest::newRow("3 px inside the left border") << QPoint(103, 200) << "any left";
        QTest::newRow("edge width inside the left border") << QPoint(105, 200) << "any left";
        QTest::newRow("6 px inside the left border") << QPoint(106, 200) << "";
        QTest::newRow("top border alone is title") << QPoint(300, 100) << "top title";
        QTest::newRow("top-left corner") << QPoint(102, 104) << "any left top topLeft title";
        QTest::newRow("top-right corner") << QPoint(498, 101) << "any right top topRight title";
        QTest::newRow("bottom-left corner") << QPoint(100, 399) << "any left bottom bottomLeft";
        QTest::newRow("one past the bottom-right") << QPoint(500, 400) << "any right bottom bottomRight";
        QTest::newRow("last title row") << QPoint(300, 130) << "title";
        QTest::newRow("below the title band") << QPoint(300, 131) << "";
    }
    void HitTestEdges()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, flags);
        FramelessHitTest hit;
        FramelessHelper::HitTestEdges(hit, point, StartGeometry);
        QCOMPARE(HitFlags(hit), flags);
        hit.Clear();
        QCOMPARE(HitFlags(hit), QString(flags.contains(QLatin1String("title")) ? "title" : ""));
    }

    void ProcessWideValuesIgnoreZero()
    {
        FramelessHelper::SetTitleBarHeight(40);
        FramelessHelper::SetTitleBarHeight(0);
        FramelessHelper::SetEdgeWidth(6);
        FramelessHelper::SetEdgeWidth(0);
        QCOMPARE(FramelessHelper::TitleBarHeight(), 40);
        QCOMPARE(FramelessHelper::EdgeWidth(), 6);
        FramelessHelper other;
        QVERIFY(other.IsDragMovable() && other.IsEdgeResizable());
        QVERIFY(!other.IsResizeRubberBand() && !other.IsMoveRubberBand());
    }

    void TitleDragMovesWindow()
    {
        Drag(QPoint(300, 115), QPoint(350, 165));
        QCOMPARE(window->geometry(), StartGeometry.translated(50, 50));
    }

    // A dialog's move-only helper: it moves the dialog by its title band (of the given
    // height) and leaves its size alone at the edges.
    void MoveOnlyHelperMovesButNeverResizes()
    {
        helper->Detach(window);
        delete helper;
        helper = FramelessHelper::AttachMoveOnly(window, 40);
        QCOMPARE(helper->parent(), window);
        QCOMPARE(FramelessHelper::TitleBarHeight(), 40);
        QVERIFY(!helper->IsEdgeResizable() && !helper->IsMoveRubberBand() && !helper->IsResizeRubberBand());
        Drag(QPoint(300, 135), QPoint(320, 145));
        QCOMPARE(window->geometry(), StartGeometry.translated(20, 10));
        Drag(QPoint(123, 250), QPoint(83, 250));
        QCOMPARE(window->geometry(), StartGeometry.translated(20, 10));
    }

    void TopBorderShowsResizeCursorButDrags()
    {
        Hover(QPoint(300, 100));
        QCOMPARE(window->cursor().shape(), Qt::SizeVerCursor);
        Drag(QPoint(300, 100), QPoint(320, 140));
        QCOMPARE(window->geometry(), StartGeometry.translated(20, 40));
    }

    void LeftEdgeCursorAndResize()
    {
        Hover(QPoint(103, 200));
        QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
        Hover(QPoint(106, 200));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
        Hover(QPoint(103, 200));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window, &leave);
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

        Drag(QPoint(103, 200), QPoint(83, 260));
        QCOMPARE(window->geometry(), QRect(QPoint(83, 100), StartGeometry.bottomRight()));
    }

    void TopLeftResizeStopsAtMinimumWidth()
    {
        Mouse(QEvent::MouseButtonPress, QPoint(102, 102));
        Mouse(QEvent::MouseMove, QPoint(90, 90));
        QCOMPARE(window->geometry(), QRect(QPoint(90, 90), StartGeometry.bottomRight()));
        // 150 px would be narrower than the minimum width: the left side stays, the top follows.
        Mouse(QEvent::MouseMove, QPoint(350, 95));
        Mouse(QEvent::MouseButtonRelease, QPoint(350, 95));
        QCOMPARE(window->geometry(), QRect(QPoint(90, 95), StartGeometry.bottomRight()));
    }

    void ZoomedWindowNeitherMovesNorResizes()
    {
        window->setProperty("max", true);
        Drag(QPoint(300, 115), QPoint(350, 165));
        Drag(QPoint(103, 200), QPoint(60, 200));
        QCOMPARE(window->geometry(), StartGeometry);
    }

    void DisabledTitleDragOnChild()
    {
        auto *title = new QLabel(window);
        title->setGeometry(0, 0, 200, 30);
        title->setProperty("framelessDisableTitleDrag", true);
        title->show();
        Drag(QPoint(150, 110), QPoint(200, 160));
        QCOMPARE(window->geometry(), StartGeometry);
        Drag(QPoint(400, 110), QPoint(450, 160));
        QCOMPARE(window->geometry(), StartGeometry.translated(50, 50));
    }

    void MoveRubberBandMovesOnRelease()
    {
        helper->SetMoveRubberBand(true);
        Mouse(QEvent::MouseButtonPress, QPoint(300, 115));
        Mouse(QEvent::MouseMove, QPoint(340, 175));
        QCOMPARE(window->geometry(), StartGeometry);
        const QList<QRubberBand *> bands = VisibleRubberBands();
        QCOMPARE(bands.size(), 1);
        QCOMPARE(bands.first()->geometry(), StartGeometry.translated(40, 60));
        Mouse(QEvent::MouseButtonRelease, QPoint(340, 175));
        QVERIFY(VisibleRubberBands().isEmpty());
        QCOMPARE(window->geometry(), StartGeometry.translated(40, 60));
    }

    void DoubleClickInTitleBand_data()
    {
        QTest::addColumn<int>("localY");
        QTest::addColumn<int>("zoomRequests");
        QTest::newRow("last title row") << 29 << 1;
        QTest::newRow("title height") << 30 << 0;
    }
    void DoubleClickInTitleBand()
    {
        QFETCH(int, localY);
        QFETCH(int, zoomRequests);
        Mouse(QEvent::MouseButtonDblClick, StartGeometry.topLeft() + QPoint(200, localY));
        QCOMPARE(window->zoomRequests, 0); // queued
        QCoreApplication::processEvents();
        QCOMPARE(window->zoomRequests, zoomRequests);
    }

    void DetachRestoresWindow()
    {
        const Qt::WindowFlags attachedFlags = window->windowFlags();
        window->setWindowFlags(attachedFlags | Qt::WindowStaysOnTopHint);
        window->show();
        helper->Detach(window);
        QCOMPARE(window->windowFlags(), attachedFlags);
        QVERIFY(!window->hasMouseTracking());
        QVERIFY(!window->testAttribute(Qt::WA_Hover));
        window->show();
        const QRect before = window->geometry();
        Drag(QPoint(300, 115), QPoint(350, 165));
        QCOMPARE(window->geometry(), before);
    }

    void HelperDiesWithItsWindow()
    {
        helper->SetResizeRubberBand(true);
        QCOMPARE(RubberBandCount(), 1);
        // Flags that differ from the attached ones would be restored on a live detach.
        window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
        window->show();
        // The helper is the window's child: the window's death must neither crash nor leak the band.
        delete window;
        window = nullptr;
        QCOMPARE(RubberBandCount(), 0);
    }

    void HelperOutlivesItsWindow()
    {
        FramelessHelper standalone;
        standalone.SetMoveRubberBand(true);
        auto *other = new QWidget;
        standalone.Attach(other);
        QCOMPARE(RubberBandCount(), 1);
        delete other;
        // The dead window is forgotten at once, with its band; the helper's end touches nothing.
        QCOMPARE(RubberBandCount(), 0);
    }
};

OFD_TEST_MAIN(TestFramelessHelper)
#include "tst_framelesshelper.moc"
