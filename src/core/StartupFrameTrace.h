#ifndef STARTUPFRAMETRACE_H
#define STARTUPFRAMETRACE_H

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// A start-up milestone written when a frame showing the widget's present state has been
// painted and handed to the screen, not when that state was reached: the frame comes later.
class StartupFrameTrace : public QObject
{
    Q_OBJECT

public:
    // After the paint under way when the widget is being painted, else after its next
    // paint. Does nothing while the start-up trace is off.
    static void MarkFramePainted(QWidget *widget, const QString &milestone);
    // Runs step once the frame is painted, as a mark would be written; always, trace or not.
    static void CallAfterFramePainted(QWidget *widget, const std::function<void()> &step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    StartupFrameTrace(QWidget *widget, const std::function<void()> &step);
    // Posted ahead of the work that paint queued: it runs once the paint and the flush of the
    // window's frame are over, and is not held up by that work.
    void PostMark();

    const std::function<void()> step;
};

#endif // STARTUPFRAMETRACE_H
