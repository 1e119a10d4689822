/*
 * Animates vertical wheel scrolling: each wheel event becomes a pixel delta, grown when events
 * come quickly, and the scroll animation is aimed at the new position through the scrollValue
 * property, which reads and sets the vertical scroll bar. Turns that come while a scroll runs
 * continue from its end value, so they add up. With smooth scrolling off, the base scroll area
 * handles the wheel.
 */
#include "view/SmoothScrollArea.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
const int ScrollAnimationMs = 150;
const double MinSpeedFactor = 0.1;
// Smaller moves (touchpads) are never accelerated.
const int AccelerationThreshold = 50;
} // namespace

SmoothScrollArea::SmoothScrollArea(QWidget *parent) : QScrollArea(parent)
{
    _scrollAnimation = new QPropertyAnimation(this, "scrollValue", this);
    _scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    _scrollAnimation->setDuration(ScrollAnimationMs);
    _wheelTimer.start();
    // Each call restarts the timer, so it gives the milliseconds since the previous wheel event.
    _wheelInterval = [this] { return _wheelTimer.restart(); };
}

void SmoothScrollArea::SetSpeedFactor(double factor)
{
    // A floor of 0.1 keeps the wheel from ever stopping the scroll.
    _speedFactor = qMax(factor, MinSpeedFactor);
}

int SmoothScrollArea::scrollValue() const
{
    return verticalScrollBar()->value();
}

void SmoothScrollArea::SetScrollValue(int value)
{
    verticalScrollBar()->setValue(value);
}

int SmoothScrollArea::WheelDelta(const QWheelEvent *event, double speedFactor, int wheelLines)
{
    if (event->pixelDelta().y() != 0)
        return event->pixelDelta().y();
    const int angle = event->angleDelta().y();
    if (angle == 0)
        return 0;
    // At speed 1.0 and 3 lines one 120-unit notch is 100 px, so an angle of 240 gives 200; integer
    // division makes an angle of 60 give 0.
    const int step = int(100.0 * speedFactor * (wheelLines / 3.0));
    // Fine-resolution wheels below one notch give nothing.
    return angle / 120 * step;
}

int SmoothScrollArea::AccelerateDelta(int delta, qint64 msSincePrevious)
{
    // Under 40 ms the delta grows 1.6 times and under 80 ms 1.3 times, so 100 px at 30 ms becomes
    // 160, while 40 px stays 40.
    const double factor = msSincePrevious < 40 ? 1.6 : msSincePrevious < 80 ? 1.3 : 1.0;
    return qAbs(delta) > AccelerationThreshold ? int(delta * factor) : delta;
}

void SmoothScrollArea::wheelEvent(QWheelEvent *event)
{
    if (!_smoothEnabled) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = WheelDelta(event, _speedFactor, _wheelLines);
    // A zero delta is still accepted, so the event is not passed on.
    if (delta == 0) {
        event->accept();
        return;
    }
    _lastDelta = AccelerateDelta(delta, _wheelInterval());
    QScrollBar *bar = verticalScrollBar();
    // Quick wheel turns add up: continue from where the running scroll is heading.
    const bool running = _scrollAnimation->state() == QAbstractAnimation::Running;
    const int base = running ? _scrollAnimation->endValue().toInt() : bar->value();
    // A positive delta (wheel turned up) lowers the value, and the target is clamped to the scroll
    // bar's range.
    const int target = qBound(bar->minimum(), base - _lastDelta, bar->maximum());
    _scrollAnimation->stop();
    _scrollAnimation->setStartValue(bar->value());
    _scrollAnimation->setEndValue(target);
    // KeepWhenStopped keeps the animation object, which is reused for every wheel event.
    _scrollAnimation->start(QAbstractAnimation::KeepWhenStopped);
    event->accept();
}
