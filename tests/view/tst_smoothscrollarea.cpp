/*
 * Tests SmoothScrollArea's wheel scrolling. The static WheelDelta and AccelerateDelta are checked
 * against tables first. Then ShownArea sends real wheel events to a shown area and waits until its
 * QPropertyAnimation child stops at the expected bar value. Each ShownArea starts at 1000 over
 * content 5000 pixels tall. It feeds the area the milliseconds since the previous wheel from a
 * list, so the test decides acceleration rather than the clock.
 */
#include "support/TestMain.h"

#include "view/FormPageManage.h"
#include "view/SmoothScrollArea.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// The event sits at viewport point (50,50), with no buttons or modifiers, no scroll phase and no
// inversion.
QWheelEvent WheelEvent(const QPoint &angleDelta, const QPoint &pixelDelta = QPoint())
{
    const QPointF pos(50, 50);
    return QWheelEvent(pos, pos, pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
}

// A shown area over a tall page, scrolled to 1000, the wheel intervals fed by the test.
struct ShownArea
{
    SmoothScrollArea area;
    QList<qint64> intervals;

    ShownArea()
    {
        auto *content = new QWidget;
        content->setFixedSize(300, 5000);
        area.setWidget(content);
        area.resize(320, 400);
        // Each wheel takes the next queued interval. An empty list gives 1000 ms, and the
        // AccelerateDelta rows show that already 80 ms leaves a delta unaccelerated.
        area.SetWheelIntervalSource([this] { return intervals.isEmpty() ? 1000 : intervals.takeFirst(); });
        area.show();
        Bar()->setValue(1000);
    }

    QScrollBar *Bar() const { return area.verticalScrollBar(); }
    // The first QPropertyAnimation among the area's children, taken as the smooth scroll's
    // animation.
    QPropertyAnimation *Animation() const { return area.findChild<QPropertyAnimation *>(); }

    void Wheel(const QPoint &angleDelta, const QPoint &pixelDelta = QPoint())
    {
        QWheelEvent event = WheelEvent(angleDelta, pixelDelta);
        // Sent synchronously to the viewport, so the area's handling has run, and any animation
        // has started, by the next line.
        QCoreApplication::sendEvent(area.viewport(), &event);
    }

    // qWaitFor processes events and polls until the animation has stopped at value, returning
    // false after its default 5 s timeout.
    bool SettlesAt(int value) const
    {
        return QTest::qWaitFor([this, value] {
            return Animation()->state() == QAbstractAnimation::Stopped && Bar()->value() == value;
        });
    }
};

} // namespace

class TestSmoothScrollArea : public QObject
{
    Q_OBJECT

private slots:
    void WheelDelta_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("delta");
        // One notch is 120 angle units and gives 100 pixels at speed 1. Partial notches truncate
        // (180 gives 100, 119 gives 0), speed scales the result, a pixel delta replaces the angle,
        // and horizontal-only input gives 0.
        QTest::newRow("notch towards the user") << QPoint(0, -120) << QPoint() << 1.0 << -100;
        QTest::newRow("two notches away") << QPoint(0, 240) << QPoint() << 1.0 << 200;
        QTest::newRow("one and a half notches") << QPoint(0, -180) << QPoint() << 1.0 << -100;
        QTest::newRow("fine wheel below a notch") << QPoint(0, -119) << QPoint() << 1.0 << 0;
        QTest::newRow("half speed") << QPoint(0, -120) << QPoint() << 0.5 << -50;
        QTest::newRow("pixel delta wins") << QPoint(0, -120) << QPoint(0, 30) << 1.0 << 30;
        QTest::newRow("horizontal only") << QPoint(120, 0) << QPoint(30, 0) << 1.0 << 0;
    }

    void WheelDelta()
    {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixel);
        QFETCH(double, speed);
        const QWheelEvent event = WheelEvent(angle, pixel);
        QTEST(SmoothScrollArea::WheelDelta(&event, speed, 3), "delta");
    }

    void AccelerateDelta_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<qint64>("sinceMs");
        QTest::addColumn<int>("accelerated");
        // Below 40 ms a delta above 50 grows by 60 %, from 40 to 79 ms by 30 %, and from 80 ms not
        // at all. The result truncates toward zero: 51 * 1.6 = 81.6 gives 81, and -51 gives -81.
        QTest::newRow("39 ms") << 100 << qint64(39) << 160;
        QTest::newRow("40 ms") << 100 << qint64(40) << 130;
        QTest::newRow("79 ms") << -100 << qint64(79) << -130;
        QTest::newRow("80 ms") << 100 << qint64(80) << 100;
        QTest::newRow("51 px truncated") << 51 << qint64(10) << 81;
        QTest::newRow("-51 px truncated towards zero") << -51 << qint64(10) << -81;
        QTest::newRow("50 px never accelerated") << 50 << qint64(10) << 50;
    }

    void AccelerateDelta()
    {
        QFETCH(int, delta);
        QFETCH(qint64, sinceMs);
        QTEST(SmoothScrollArea::AccelerateDelta(delta, sinceMs), "accelerated");
    }

    // The second of two quick notches is accelerated and continues from the first's end.
    void QuickNotchesAddUp()
    {
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        // After 200 ms the first notch is unaccelerated: 1000 + 100 = 1100. After 30 ms the second
        // becomes -160 and is added to the first's end: 1100 + 160 = 1260.
        shown.intervals = {200, 30};
        shown.Wheel(QPoint(0, -120));
        QCOMPARE(shown.Animation()->endValue().toInt(), 1100);
        shown.Wheel(QPoint(0, -120));
        QCOMPARE(shown.area.GetLastDelta(), -160);
        QCOMPARE(shown.Animation()->endValue().toInt(), 1260);
        QVERIFY(shown.SettlesAt(1260));
    }

    void SingleMoves_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<qint64>("sinceMs");
        QTest::addColumn<int>("value");
        // A negative angle raises the bar value. The 30 px touchpad move is not accelerated
        // despite 5 ms, as 30 is not above 50, so 1000 - 30 = 970.
        QTest::newRow("slow notch down") << QPoint(0, -120) << QPoint() << qint64(81) << 1100;
        QTest::newRow("slow notch up") << QPoint(0, 120) << QPoint() << qint64(200) << 900;
        QTest::newRow("quick touchpad 30 px") << QPoint(0, 15) << QPoint(0, 30) << qint64(5) << 970;
    }

    void SingleMoves()
    {
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixel);
        QFETCH(qint64, sinceMs);
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        shown.intervals = {sinceMs};
        shown.Wheel(angle, pixel);
        QFETCH(int, value);
        QVERIFY(shown.SettlesAt(value));
    }

    void TargetStaysInRange()
    {
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        // Two notches from 30 below the maximum would pass it, and one notch up from 40 would go
        // below 0; both targets stop at the bar's limits.
        shown.Bar()->setValue(shown.Bar()->maximum() - 30);
        shown.Wheel(QPoint(0, -240));
        QVERIFY(shown.SettlesAt(shown.Bar()->maximum()));
        shown.Bar()->setValue(40);
        shown.Wheel(QPoint(0, 120));
        QVERIFY(shown.SettlesAt(0));
    }

    void SpeedFactorHasAFloor()
    {
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        // Factor 0.01 would give 1 px per notch; settling at 1010 means the notch moves 10 px, as
        // at factor 0.1.
        shown.area.SetSpeedFactor(0.01);
        shown.Wheel(QPoint(0, -120));
        QVERIFY(shown.SettlesAt(1010));
    }

    void FineWheelDoesNotScroll()
    {
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        // Half a notch truncates to zero, so no animation starts and the value stays at 1000.
        shown.Wheel(QPoint(0, -60));
        QCOMPARE(shown.Animation()->state(), QAbstractAnimation::Stopped);
        QCOMPARE(shown.Bar()->value(), 1000);
    }

    // Off, the scroll bar's own wheel handling moves by its single steps at once.
    void SmoothOffUsesBaseScrolling()
    {
        ShownArea shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.area));
        shown.area.SetSmoothEnabled(false);
        shown.Bar()->setSingleStep(20);
        shown.Wheel(QPoint(0, -120));
        QCOMPARE(shown.Animation()->state(), QAbstractAnimation::Stopped);
        // With smoothing off, the base handling moves wheelScrollLines() single steps of 20 per
        // notch, with no animation.
        QCOMPARE(shown.Bar()->value(), 1000 + QApplication::wheelScrollLines() * 20);
    }

    void ScrollValuePropertyIsTheBar()
    {
        ShownArea shown;
        // setProperty returns true only for a declared property, and the value is read back from
        // the vertical bar.
        QVERIFY(shown.area.setProperty("scrollValue", 321));
        QCOMPARE(shown.Bar()->value(), 321);
        QCOMPARE(shown.area.property("scrollValue").toInt(), 321);
    }

    void PageViewUsesTheSmoothArea()
    {
        FormPageManage view;
        // The child named "scrollArea" of the page view must cast to SmoothScrollArea, not be only
        // a QScrollArea.
        QVERIFY(qobject_cast<SmoothScrollArea *>(view.findChild<QScrollArea *>(QStringLiteral("scrollArea"))));
    }
};

OFD_TEST_MAIN(TestSmoothScrollArea)
#include "tst_smoothscrollarea.moc"
