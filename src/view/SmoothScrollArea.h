#ifndef SMOOTHSCROLLAREA_H
#define SMOOTHSCROLLAREA_H

#include <QElapsedTimer>
#include <QScrollArea>

#include <functional>

class QPropertyAnimation;
class QWheelEvent;

// A scroll area whose wheel scrolls the vertical scroll bar in a short animation, faster
// while the wheel turns quickly.
class SmoothScrollArea : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int scrollValue READ scrollValue WRITE SetScrollValue)

public:
    explicit SmoothScrollArea(QWidget *parent = nullptr);

    void SetSmoothEnabled(bool enabled) { _smoothEnabled = enabled; }
    void SetHandMode(bool handMode) { _handMode = handMode; }
    bool IsHandMode() const { return _handMode; }
    // Pixels per wheel notch / 100; never below 0.1.
    void SetSpeedFactor(double factor);
    int scrollValue() const;
    // The last wheel move in pixels after acceleration; positive scrolled up.
    int GetLastDelta() const { return _lastDelta; }
    void SetScrollValue(int value);
    // Replaces the clock that tells the ms since the previous wheel event (tests feed
    // fixed intervals).
    void SetWheelIntervalSource(const std::function<qint64()> &source) { _wheelInterval = source; }

    // The unaccelerated scroll of one wheel event in pixels; positive scrolls up.
    static int WheelDelta(const QWheelEvent *event, double speedFactor, int wheelLines);
    // Quick successive wheel events move further.
    static int AccelerateDelta(int delta, qint64 msSincePrevious);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool _smoothEnabled = true;
    // Written by the page view on view-type changes; not acted on here.
    bool _handMode = true;
    double _speedFactor = 1.0;
    QPropertyAnimation *_scrollAnimation = nullptr;
    QElapsedTimer _wheelTimer;
    std::function<qint64()> _wheelInterval;
    int _lastDelta = 0;
    const int _wheelLines = 3;
};

#endif // SMOOTHSCROLLAREA_H
