/*
 * Tests OfdDocumentView, a QGraphicsView that scrolls by wheel through a QPropertyAnimation, zooms
 * on Ctrl+wheel and pans in hand mode. It also reports mouse events in scene coordinates, covers
 * itself with a page-turn overlay widget and feeds PageTurnProbe timing of page turns. The helpers
 * send events straight to the viewport with QApplication::sendEvent, so each is handled before the
 * call returns. ShowView gives a known scroll range by fixing the scene rect and the view size.
 * Paint tests render the viewport without its children over a marker colour to find pixels nothing
 * painted. Profiling and the probe are process-wide, so cleanup turns both off after each test.
 */
#include "support/DebugCapture.h"
#include "support/TestMain.h"

#include "core/StartupTrace.h"
#include "view/NavPerfLog.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/PageTurnProbe.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>

namespace {


// Turns navigation profiling on or off and resets the cache, so the next query sees the change.
void SetNavProfile(bool on)
{
    if (on) {
        qputenv("PELMORAOFD_NAV_PROFILE", "1");
    } else {
        qunsetenv("PELMORAOFD_NAV_PROFILE");
    }
    ResetNavProfileSettings();
}

// Builds a wheel event at the viewport centre. pixel is the pixel delta and angle the angle delta
// in eighths of a degree, usually 120 per notch.
QWheelEvent MakeWheel(const QWidget *viewport, const QPoint &angle, const QPoint &pixel = QPoint(),
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos(viewport->width() / 2, viewport->height() / 2);
    return QWheelEvent(pos, viewport->mapToGlobal(pos), pixel, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                       false);
}

// Sends a wheel event to the view's viewport; returns whether it was accepted.
bool SendWheel(OfdDocumentView &view, const QPoint &angle, const QPoint &pixel = QPoint(),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is handled synchronously, so the accepted flag read next is the one the view left.
    QWheelEvent event = MakeWheel(view.viewport(), angle, pixel, modifiers);
    QApplication::sendEvent(view.viewport(), &event);
    return event.isAccepted();
}

// pos is in viewport coordinates. button is the one that caused the event and buttons are those
// held after it, so a release passes NoButton.
void SendMouse(OfdDocumentView &view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QWidget *viewport = view.viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The view's QPropertyAnimation child, which these tests drive as the scroll animation; null if
// the view has none.
QPropertyAnimation *ScrollAnimation(OfdDocumentView &view)
{
    return view.findChild<QPropertyAnimation *>();
}

// The page-turn overlay: the only widget the view puts into its viewport.
QWidget *Overlay(OfdDocumentView &view)
{
    // Null while no overlay has been created, which OverlayIgnoresBadInput relies on.
    return view.viewport()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

// Shows the view at the given size over a scene of the given size.
void ShowView(OfdDocumentView &view, const QSize &viewSize, const QSizeF &sceneSize)
{
    // A fixed scene rect makes the scroll range follow from the sizes: a 2000-high scene under a
    // 1000-high viewport gives a maximum of 1000.
    view.scene()->setSceneRect(QRectF(QPointF(0, 0), sceneSize));
    view.resize(viewSize);
    view.show();
    // QVERIFY here returns only from this helper, but the failure is still recorded for the test.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Paints only the viewport itself, without its children.
QImage PaintViewportOnly(OfdDocumentView &view)
{
    // Starts transparent, so a pixel nothing paints stays transparent.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty render flags leave out child widgets, such as the overlay, and the window background,
    // so only the viewport's own paint reaches the image.
    view.viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Paints the viewport, without its children, over a colour no paint of the view uses.
QImage PaintViewportOver(OfdDocumentView &view, const QColor &marker)
{
    // The marker colour is opaque and fills the image first, so any pixel left unpainted keeps it.
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(marker);
    view.viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Pixels with any of the marker in them: the view, its background and its white, framed pages
// are all grey.
int TintedPixels(const QImage &image)
{
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts when red or blue differs from green by more than 2. Greys have equal
            // channels, while the magenta marker (255, 0, 255) differs by 255.
            tinted += qAbs(qRed(pixel) - qGreen(pixel)) > 2 || qAbs(qBlue(pixel) - qGreen(pixel)) > 2;
        }
    return tinted;
}

const QColor Red(255, 0, 0);
const QColor Green(0, 200, 0);
// The grey the tests expect wherever the view shows no page.
const QColor ViewBackground(248, 248, 248);

} // namespace

class TestOfdDocumentView : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy needs this metatype to store the buttons argument of the mouse signals.
    void initTestCase() { qRegisterMetaType<Qt::MouseButtons>(); }
    // Runs after each test, so one test's profiling or armed probe does not reach the next.
    void cleanup()
    {
        SetNavProfile(false);
        PageTurnProbe::Instance().armed = false;
    }

    void WheelStep_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("pageStep");
        QTest::addColumn<int>("step");
        // The rows fit a step of 15% of the viewport height, held between 96 and 180. So 1000
        // gives 150, 500 would give 75 and gives 96, and 1500 would give 225 and gives 180.
        QTest::newRow("1000 px") << 1000 << false << 150;
        QTest::newRow("500 px, lower bound") << 500 << false << 96;
        QTest::newRow("1500 px, upper bound") << 1500 << false << 180;
        // A viewport with no height falls back to 120, also in page-step mode.
        QTest::newRow("no height") << 0 << false << 120;
        // Page-step mode gives 880 for a 1000-pixel viewport.
        QTest::newRow("page step") << 1000 << true << 880;
        QTest::newRow("page step without height") << 0 << true << 120;
    }
    void WheelStep()
    {
        QFETCH(int, height);
        QFETCH(bool, pageStep);
        QFETCH(int, step);
        OfdDocumentView view;
        view.SetPageStepWheel(pageStep);
        view.viewport()->resize(400, height);
        QCOMPARE(view.GetWheelScrollStep(), step);
    }

    void WheelScrollDelta_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("delta");
        // One notch of 120 moves one step, 150 for a 1000-pixel viewport, with the sign flipped:
        // wheel up scrolls back.
        QTest::newRow("wheel up scrolls towards the start") << QPoint(0, 120) << QPoint() << -150;
        QTest::newRow("wheel down") << QPoint(0, -120) << QPoint() << 150;
        // Partial notches scale, so 60 is half a notch, or 75 pixels.
        QTest::newRow("half notch") << QPoint(0, 60) << QPoint() << -75;
        QTest::newRow("horizontal only") << QPoint(120, 0) << QPoint() << 0;
        // A pixel delta, when given, is used instead of the angle, with its y flipped.
        QTest::newRow("pixel delta") << QPoint(0, 120) << QPoint(0, 40) << -40;
        // Even a pixel delta with no y part wins, giving 0 though the angle has one.
        QTest::newRow("horizontal pixel delta wins") << QPoint(0, 120) << QPoint(7, 0) << 0;
    }
    void WheelScrollDelta()
    {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixel);
        QFETCH(int, delta);
        OfdDocumentView view;
        view.viewport()->resize(400, 1000);
        const QWheelEvent event = MakeWheel(view.viewport(), angle, pixel);
        QCOMPARE(view.WheelScrollDelta(&event), delta);
    }

    void QuickNotchesAddUpWithinRange()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 1000), QSizeF(300, 2000));
        QCOMPARE(view.viewport()->height(), 1000);
        QScrollBar *bar = view.verticalScrollBar();
        // A 2000-high scene minus a 1000-high viewport.
        QCOMPARE(bar->maximum(), 1000);
        QPropertyAnimation *animation = ScrollAnimation(view);
        QVERIFY(animation);

        for (int notch = 1; notch <= 3; ++notch) {
            QVERIFY(SendWheel(view, QPoint(0, -120)));
            QCOMPARE(animation->state(), QAbstractAnimation::Running);
            // Each notch adds 150 to the animation's target, not to the bar's current value: 150,
            // then 300, then 450.
            QCOMPARE(animation->endValue().toInt(), 150 * notch);
        }
        QCOMPARE(animation->startValue().toInt(), bar->value());
        for (int notch = 0; notch < 5; ++notch) {
            SendWheel(view, QPoint(0, -120));
        }
        // Five more notches would pass 1000, so the target is held at the maximum.
        QCOMPARE(animation->endValue().toInt(), bar->maximum());
        QVERIFY(QTest::qWaitFor([&] { return animation->state() == QAbstractAnimation::Stopped; }));
        QCOMPARE(bar->value(), bar->maximum());

        for (int notch = 0; notch < 10; ++notch) {
            SendWheel(view, QPoint(0, 120));
        }
        // Ten notches back would go far below 0, so the target stops at 0.
        QCOMPARE(animation->endValue().toInt(), 0);

        // A wheel event without a usable delta does nothing.
        animation->stop();
        const int before = bar->value();
        QVERIFY(SendWheel(view, QPoint(120, 0)));
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(bar->value(), before);
    }

    void PressingScrollBarStopsAnimation()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 1000), QSizeF(300, 3000));
        QPropertyAnimation *animation = ScrollAnimation(view);
        SendWheel(view, QPoint(0, -120));
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        // Pressing the slider stops the wheel animation at once.
        view.verticalScrollBar()->setSliderDown(true);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    }

    void CtrlWheelZooms()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 1000), QSizeF(300, 3000));
        QSignalSpy zoomed(&view, &OfdDocumentView::SignalZoomChanged);
        // One notch zooms by 1.0015 raised to the angle, 120, which is about 1.197.
        const double notch = std::pow(1.0015, 120);
        const QPoint wheelPos(view.viewport()->width() / 2, view.viewport()->height() / 2);
        const QPointF underWheel = view.mapToScene(wheelPos);

        QVERIFY(SendWheel(view, QPoint(0, 120), QPoint(), Qt::ControlModifier));
        QCOMPARE(zoomed.count(), 1);
        QCOMPARE(zoomed.last().at(0).toDouble(), notch);
        QCOMPARE(view.transform().m11(), notch);
        QCOMPARE(view.transform().m22(), notch);
        // The point under the wheel stays there, within a pixel.
        QVERIFY(std::abs(view.mapToScene(wheelPos).y() - underWheel.y()) * notch <= 1);
        // The view keeps the wheel position as its zoom anchor.
        QCOMPARE(view.GetWheelZoomAnchor(), wheelPos);

        for (int i = 0; i < 40; ++i) {
            SendWheel(view, QPoint(0, 120), QPoint(), Qt::ControlModifier);
        }
        // 41 notches would pass 64, so the zoom stops at 64.
        QCOMPARE(zoomed.last().at(0).toDouble(), 64.0);
        QCOMPARE(view.transform().m11(), 64.0);

        for (int i = 0; i < 80; ++i) {
            SendWheel(view, QPoint(0, -120), QPoint(), Qt::ControlModifier);
        }
        // 80 notches down from 64 would go below 0.01, so the zoom stops there.
        QCOMPARE(zoomed.last().at(0).toDouble(), 0.01);
        QCOMPARE(view.transform().m11(), 0.01);

        // No vertical delta: accepted, nothing zooms.
        const int count = zoomed.count();
        QVERIFY(SendWheel(view, QPoint(120, 0), QPoint(), Qt::ControlModifier));
        QCOMPARE(zoomed.count(), count);
        // After the wheel zooms, the view's own transformation anchor is AnchorViewCenter.
        QCOMPARE(view.transformationAnchor(), QGraphicsView::AnchorViewCenter);
    }

    void ZoomStopsScrollAnimation()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 1000), QSizeF(300, 3000));
        QPropertyAnimation *animation = ScrollAnimation(view);
        SendWheel(view, QPoint(0, -120));
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        // SetZoomFactor stops the wheel animation and leaves a plain scale of 2.
        view.SetZoomFactor(2.0);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(view.transform(), QTransform::fromScale(2.0, 2.0));
    }

    void WheelWithoutSmoothScroll()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 1000), QSizeF(300, 3000));
        view._smoothScrollEnabled = false;
        QScrollBar *bar = view.verticalScrollBar();

        // Without a handler the base view scrolls at once.
        QVERIFY(SendWheel(view, QPoint(0, -120)));
        QVERIFY(bar->value() > 0);
        QCOMPARE(ScrollAnimation(view)->state(), QAbstractAnimation::Stopped);

        QList<int> handled;
        // With a handler set, the handler gets the vertical angle delta as sent (-240, 120), not a
        // step, and the view does not scroll.
        view._wheelHandler = [&handled](int angle) { handled << angle; };
        const int before = bar->value();
        QVERIFY(SendWheel(view, QPoint(0, -240)));
        QVERIFY(SendWheel(view, QPoint(0, 120)));
        // There is no vertical angle delta, so the handler is not called, even with a vertical
        // pixel delta.
        QVERIFY(SendWheel(view, QPoint(120, 0), QPoint(0, 30)));
        QCOMPARE(handled, QList<int>({-240, 120}));
        QCOMPARE(bar->value(), before);
    }

    void HandModePans()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 400), QSizeF(2000, 2000));
        QScrollBar *vertical = view.verticalScrollBar();
        QScrollBar *horizontal = view.horizontalScrollBar();
        // Both bars start at 500, so a pan can go either way.
        vertical->setValue(500);
        horizontal->setValue(500);
        QSignalSpy pressed(&view, &OfdDocumentView::SignalDocMousePress);
        QSignalSpy moved(&view, &OfdDocumentView::SignalDocMouseMove);
        QSignalSpy released(&view, &OfdDocumentView::SignalDocMouseRelease);
        QSignalSpy scrolled(&view, &OfdDocumentView::SignalScrolled);

        // Hand mode makes the view non-interactive.
        view.SetHandMode(true);
        QVERIFY(!view.isInteractive());
        SendMouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseMove, QPoint(120, 130), Qt::NoButton, Qt::LeftButton);
        // Dragging by (20, 30) moves the bars back by the same amount, 500 - 30 = 470 and 500 - 20
        // = 480, so the page follows the mouse. SignalScrolled carries the vertical value.
        QCOMPARE(vertical->value(), 470);
        QCOMPARE(horizontal->value(), 480);
        QVERIFY(!scrolled.isEmpty());
        QCOMPARE(scrolled.last().at(0).toInt(), 470);
        SendMouse(view, QEvent::MouseMove, QPoint(110, 110), Qt::NoButton, Qt::LeftButton);
        // From (120, 130) to (110, 110) is (-10, -20), giving 470 + 20 = 490 and 480 + 10 = 490.
        QCOMPARE(vertical->value(), 490);
        QCOMPARE(horizontal->value(), 490);

        // After the release a move with the button held does not pan.
        SendMouse(view, QEvent::MouseButtonRelease, QPoint(110, 110), Qt::LeftButton, Qt::NoButton);
        SendMouse(view, QEvent::MouseMove, QPoint(150, 150), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(vertical->value(), 490);
        QCOMPARE(horizontal->value(), 490);
        // Left-button hand drags are not reported through the Doc mouse signals.
        QVERIFY(pressed.isEmpty());
        QVERIFY(moved.isEmpty());
        QVERIFY(released.isEmpty());

        // Other buttons reach the base view and are reported.
        SendMouse(view, QEvent::MouseButtonPress, QPoint(50, 60), Qt::RightButton, Qt::RightButton);
        QCOMPARE(pressed.count(), 1);
        // Reported in scene coordinates, together with the buttons held.
        QCOMPARE(pressed.last().at(0).toPointF(), view.mapToScene(QPoint(50, 60)));
        QCOMPARE(pressed.last().at(1).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::RightButton));

        // Switching off ends a drag in progress.
        SendMouse(view, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
        // Turning hand mode off mid-drag ends the drag. After turning it on again, a move without
        // a new press does not pan.
        view.SetHandMode(false);
        QVERIFY(view.isInteractive());
        view.SetHandMode(true);
        SendMouse(view, QEvent::MouseMove, QPoint(140, 140), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(vertical->value(), 490);
    }

    void MouseReportedInSceneCoordinates()
    {
        OfdDocumentView view;
        ShowView(view, QSize(400, 400), QSizeF(2000, 2000));
        view.SetZoomFactor(2.0);
        view.verticalScrollBar()->setValue(300);
        QSignalSpy pressed(&view, &OfdDocumentView::SignalDocMousePress);
        QSignalSpy moved(&view, &OfdDocumentView::SignalDocMouseMove);
        QSignalSpy released(&view, &OfdDocumentView::SignalDocMouseRelease);

        SendMouse(view, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, QPoint(30, 40), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(pressed.last().at(0).toPointF(), view.mapToScene(QPoint(10, 20)));
        // At zoom 2 with the bar at 300, viewport y 20 is scene y (300 + 20) / 2 = 160.
        QCOMPARE(pressed.last().at(0).toPointF().y(), (300 + 20) / 2.0);
        QCOMPARE(moved.last().at(0).toPointF(), view.mapToScene(QPoint(30, 40)));
        QCOMPARE(moved.last().at(1).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));
        // A release reports the buttons still held afterwards, here none.
        QCOMPARE(released.last().at(1).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::NoButton));
    }

    void OverlayIgnoresBadInput_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("imageRect");
        QTest::addColumn<QRect>("updateRect");
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Green);
        // Each row has one bad argument: a null image, a rect with negative width, or a null
        // update rect.
        QTest::newRow("null image") << QImage() << QRect(0, 0, 20, 20) << QRect(0, 0, 100, 100);
        QTest::newRow("invalid image rect") << image << QRect(10, 10, -5, 20) << QRect(0, 0, 100, 100);
        QTest::newRow("null update rect") << image << QRect(0, 0, 20, 20) << QRect();
    }
    void OverlayIgnoresBadInput()
    {
        QFETCH(QImage, image);
        QFETCH(QRect, imageRect);
        QFETCH(QRect, updateRect);
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        view.ShowPageTurnOverlay(image, imageRect, updateRect, 2, 160);
        // No overlay is created, and the update mode is left as it was.
        QVERIFY(!Overlay(view));
        QCOMPARE(view.viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    }

    void OverlayCoversViewUntilHidden()
    {
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(150, 150));
        view.scene()->addRect(QRectF(0, 0, 150, 150), Qt::NoPen, Red);
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Green);
        // Before the overlay, the view paints the red rect itself.
        QCOMPARE(PaintViewportOnly(view).pixelColor(100, 100), Red);

        // Page 4, with the image placed at (10, 30), 20 by 20.
        view.ShowPageTurnOverlay(image, QRect(10, 30, 20, 20), QRect(0, 0, 200, 200), 4, 0);
        QWidget *overlay = Overlay(view);
        QVERIFY(overlay);
        QVERIFY(overlay->isVisible());
        // The overlay covers the whole viewport.
        QCOMPARE(overlay->geometry(), view.viewport()->rect());
        // grab includes child widgets, so this is what the overlay shows.
        const QImage shown = view.viewport()->grab().toImage();
        QCOMPARE(shown.pixelColor(15, 35), Green);
        // (29, 49) is the image's last pixel and (30, 50) the first one outside it, which is
        // filled with the view's background.
        QCOMPARE(shown.pixelColor(29, 49), Green);
        QCOMPARE(shown.pixelColor(30, 50), ViewBackground);
        QCOMPARE(shown.pixelColor(100, 100), ViewBackground);
        // The view itself does not paint under the overlay.
        SetNavProfile(true);
        {
            DebugCapture capture;
            // The viewport's own paint no longer draws the red. It logs once which page's overlay
            // suppressed it, and the rect.
            QVERIFY(PaintViewportOnly(view).pixelColor(100, 100) != Red);
            QCOMPARE(capture.Count("DocViewPaintSuppressedByOverlay page 4"), 1);
            QCOMPARE(capture.Count("rect=0,0 200x200"), 1);
        }

        view.HidePageTurnOverlay();
        QVERIFY(!overlay->isVisible());
        // After hiding, the view paints again, both in its own render and in a grab.
        QCOMPARE(PaintViewportOnly(view).pixelColor(100, 100), Red);
        QCOMPARE(view.viewport()->grab().toImage().pixelColor(100, 100), Red);
    }

    // The background is filled only around the pages, which paint their paper themselves; every
    // pixel is painted, also along page edges between device pixels and under pages not shown.
    void BackgroundLeavesNoPixelUnpainted_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("pageShown");
        QTest::newRow("zoom 1") << 1.0 << true;
        QTest::newRow("fractional zoom") << 0.73 << true;
        QTest::newRow("page hidden") << 1.0 << false;
    }

    void BackgroundLeavesNoPixelUnpainted()
    {
        QFETCH(double, zoom);
        QFETCH(bool, pageShown);
        OfdDocumentView view;
        ShowView(view, QSize(300, 300), QSizeF(280, 280));
        // A fractional zoom with a page of fractional size and position puts the page edges
        // between device pixels.
        view.SetZoomFactor(zoom);
        OfdPageCanvasItem page;
        page.SetSize(150.4, 120.3);
        page.setPos(20.35, 30.6);
        page.setVisible(pageShown);
        view.scene()->addItem(&page);
        const QImage shown = PaintViewportOver(view, QColor(255, 0, 255));
        // No marker is left, so background and page together cover every pixel.
        QCOMPARE(TintedPixels(shown), 0);
        const QPoint pageMiddle = view.mapFromScene(page.sceneBoundingRect().center());
        // A shown page paints white paper; under a hidden page the background is filled.
        QCOMPARE(shown.pixelColor(pageMiddle), pageShown ? QColor(Qt::white) : ViewBackground);
        QCOMPARE(shown.pixelColor(view.mapFromScene(QPointF(5, 5))), ViewBackground);
        view.scene()->removeItem(&page);
    }

    // The overlay's image hides the view; the overlay fills the rest of the viewport itself.
    void OverlayLeavesNoPixelUnpainted()
    {
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(150, 150));
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        view.ShowPageTurnOverlay(image, QRect(30, 50, 60, 40), QRect(0, 0, 200, 200), 2, 0);
        QImage shown(view.viewport()->size(), QImage::Format_RGB32);
        shown.fill(QColor(255, 0, 255));
        // Only the overlay is rendered, over magenta, so any pixel it leaves unpainted stays
        // tinted.
        Overlay(view)->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(TintedPixels(shown), 0);
        // (60, 70) is inside the image, which spans (30, 50) to (90, 90); (10, 10) lies outside
        // and gets the background.
        QCOMPARE(shown.pixelColor(60, 70), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(10, 10), ViewBackground);
    }

    void RepeatedOverlayHidesAfterNewestShow()
    {
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        view.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Green);

        view.ShowPageTurnOverlay(image, QRect(0, 0, 20, 20), QRect(0, 0, 200, 200), 1, 1);
        // Showing the overlay sets NoViewportUpdate; the earlier mode comes back on hide, as the
        // end of this test checks.
        QCOMPARE(view.viewportUpdateMode(), QGraphicsView::NoViewportUpdate);
        // The second show replaces the first, for page 2 with 200 in place of 1.
        view.ShowPageTurnOverlay(image, QRect(0, 0, 20, 20), QRect(0, 0, 200, 200), 2, 200);
        QCOMPARE(view.viewportUpdateMode(), QGraphicsView::NoViewportUpdate);
        QWidget *overlay = Overlay(view);

        // A timer started after the first show's timer fires after it.
        QTimer marker;
        marker.setSingleShot(true);
        marker.setTimerType(Qt::PreciseTimer);
        QSignalSpy markerFired(&marker, &QTimer::timeout);
        marker.start(10);
        QVERIFY(markerFired.wait());
        // The first show's timer has fired by now, yet the overlay stays up, because only the
        // newest show's timer hides it.
        QVERIFY(overlay->isVisible());

        QVERIFY(QTest::qWaitFor([&] { return !overlay->isVisible(); }));
        // Hiding restores the update mode from before the first show.
        QCOMPARE(view.viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    }

    void ProbeTimesFirstPaintAfterClick_data()
    {
        QTest::addColumn<bool>("withOverlay");
        QTest::newRow("view paints") << false;
        QTest::newRow("overlay paints") << true;
    }
    void ProbeTimesFirstPaintAfterClick()
    {
        QFETCH(bool, withOverlay);
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        SetNavProfile(true);
        DebugCapture capture;
        PageTurnProbe &probe = PageTurnProbe::Instance();
        if (withOverlay) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Green);
            view.ShowPageTurnOverlay(image, QRect(0, 0, 20, 20), QRect(0, 0, 200, 200), 6, 0);
        }
        // Arming for page 6 starts a click-to-paint measurement.
        probe.Arm(6);
        QVERIFY(probe.IsLive());
        // The overlay covers the viewport, so it is the one that paints.
        QWidget *painting = withOverlay ? Overlay(view) : view.viewport();
        // repaint paints at once, without waiting for the event loop.
        painting->repaint();
        painting->repaint();

        // Two paints, yet the start, end and paintMs lines appear once each, because only the
        // first paint after arming is timed.
        QCOMPARE(capture.Count("PageTurnClickToPaintStart page 6"), 1);
        QCOMPARE(capture.Count("PageTurnClickToPaintEnd page 6"), 1);
        QCOMPARE(capture.Count("paintMs="), 1);
        if (withOverlay) {
            QVERIFY(capture.Count("overlay=1 child=1 rect=0,0 200x200 image=20x20") > 0);
            // The overlay writes its own line on each of the two paints.
            QCOMPARE(capture.Count("DocViewOverlayPaintEvent page 6"), 2);
        }
        // The present probe is written later from the event loop, once, and then the probe
        // disarms.
        QVERIFY(QTest::qWaitFor([&] { return capture.Count("PageTurnPaintToPresentProbe page 6") == 1; }));
        QVERIFY(capture.Count("clickToProbe=") == 1);
        QVERIFY(!probe.armed);
        QVERIFY(!probe.IsLive());
    }

    void ProbeIgnoresPaintOfReplacedClick()
    {
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        SetNavProfile(true);
        DebugCapture capture;
        PageTurnProbe &probe = PageTurnProbe::Instance();
        const int sequence = probe.sequence;

        probe.Arm(3);
        // Each Arm advances the sequence.
        QCOMPARE(probe.sequence, sequence + 1);
        view.viewport()->repaint();
        QCOMPARE(capture.Count("PageTurnClickToPaintEnd page 3"), 1);
        // A newer click before the event loop runs: the older one is not reported as presented.
        probe.Arm(8);
        // A new Arm clears paintStartLogged, so the next paint starts a new measurement.
        QVERIFY(!probe.paintStartLogged);
        view.viewport()->repaint();
        QVERIFY(QTest::qWaitFor([&] { return capture.Count("PageTurnPaintToPresentProbe page 8") == 1; }));
        // Page 3's present report is dropped, since a newer Arm replaced it before the event loop
        // ran.
        QCOMPARE(capture.Count("PageTurnPaintToPresentProbe page 3"), 0);
    }

    void ProbeQuietWithoutProfiling()
    {
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        DebugCapture capture;
        PageTurnProbe::Instance().Arm(2);
        view.viewport()->repaint();
        // Lets any pending probe work run; with profiling off it writes nothing and marks no
        // paint.
        QCoreApplication::processEvents();
        QCOMPARE(capture.Count("[NAVPERF]"), 0);
        QVERIFY(!PageTurnProbe::Instance().paintStartLogged);
    }

    void FirstPaintWrittenToStartupTrace()
    {
        const QString traceFile = QDir::temp().absoluteFilePath("docview_trace.log");
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", traceFile.toLocal8Bit());
        InitStartupTrace();
        OfdDocumentView view;
        ShowView(view, QSize(200, 200), QSizeF(100, 100));
        view.viewport()->repaint();
        view.viewport()->repaint();
        QFile file(traceFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Two paints make one entry, because only the view's first paint is written to the trace.
        QCOMPARE(QString::fromUtf8(file.readAll()).count("document_view_first_paint"), 1);
    }
};

OFD_TEST_MAIN(TestOfdDocumentView)
#include "tst_ofddocumentview.moc"
