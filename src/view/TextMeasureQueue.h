#ifndef TEXTMEASUREQUEUE_H
#define TEXTMEASUREQUEUE_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class OfdGraphicsText;

// Measures the text items of a dense page a slice at a time between turns of the event
// loop: the page shows before all of its text is measured, and the window keeps answering.
class TextMeasureQueue : public QObject
{
    Q_OBJECT
public:
    explicit TextMeasureQueue(QObject *parent = nullptr);

    void Start(const QList<OfdGraphicsText *> &items);
    // Drops what is left to measure, without SignalMeasured.
    void Stop();

signals:
    // Every item started with has been measured.
    void SignalMeasured();

private:
    void MeasureSlice();

    QList<QPointer<OfdGraphicsText>> _pending;
    int _next = 0;
    QTimer *_timer = nullptr;
};

#endif // TEXTMEASUREQUEUE_H
