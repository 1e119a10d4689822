#include "view/TextMeasureQueue.h"

#include "render/OfdGraphicsText.h"

#include <QElapsedTimer>

namespace {
// Well inside a frame: the loop turns between two slices.
const qint64 sliceMs = 12;
} // namespace

TextMeasureQueue::TextMeasureQueue(QObject *parent)
    : QObject(parent)
    , _timer(new QTimer(this))
{
    _timer->setInterval(0);
    connect(_timer, &QTimer::timeout, this, &TextMeasureQueue::MeasureSlice);
}

void TextMeasureQueue::Start(const QList<OfdGraphicsText *> &items)
{
    Stop();
    if (items.isEmpty())
        return;
    _pending.reserve(items.size());
    for (OfdGraphicsText *item : items)
        _pending.append(item);
    _timer->start();
}

void TextMeasureQueue::Stop()
{
    _timer->stop();
    _pending.clear();
    _next = 0;
}

void TextMeasureQueue::MeasureSlice()
{
    QElapsedTimer clock;
    clock.start();
    while (_next < _pending.size() && !clock.hasExpired(sliceMs)) {
        OfdGraphicsText *item = _pending.at(_next++);
        // Already measured when it was painted or its characters were read.
        if (item && item->IsMeasurePending())
            item->MeasureLayout();
    }
    if (_next < _pending.size())
        return;
    Stop();
    emit SignalMeasured();
}
