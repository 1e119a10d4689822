/*
 * Runs a step once a widget has been painted. A helper object parented to the widget either
 * watches for the widget's next Paint event or, when a paint is already under way, posts itself a
 * private event at once. That event runs the step and then deletes the helper. Because the helper
 * is the widget's child, it is also destroyed if the widget goes first.
 */
#include "core/StartupFrameTrace.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {
QEvent::Type MarkEvent()
{
    // Registered once, on first use, so every helper posts and recognises the same event type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

StartupFrameTrace::StartupFrameTrace(QWidget *widget, const std::function<void()> &step)
    : QObject(widget)
    , step(step)
{
}

void StartupFrameTrace::MarkFramePainted(QWidget *widget, const QString &milestone)
{
    if (IsStartupTraceEnabled())
        CallAfterFramePainted(widget, [milestone] { StartupTrace(milestone); });
}

void StartupFrameTrace::CallAfterFramePainted(QWidget *widget, const std::function<void()> &step)
{
    if (!widget)
        return;
    auto *trace = new StartupFrameTrace(widget, step);
    if (widget->testAttribute(Qt::WA_WState_InPaintEvent))
        trace->PostMark();
    else
        widget->installEventFilter(trace);
}

bool StartupFrameTrace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Paint) {
        // Removed at the first paint so the step runs once; returning false lets the paint itself
        // go ahead.
        watched->removeEventFilter(this);
        PostMark();
    }
    return false;
}

bool StartupFrameTrace::event(QEvent *event)
{
    if (event->type() != MarkEvent())
        return QObject::event(event);
    step();
    deleteLater();
    return true;
}

void StartupFrameTrace::PostMark()
{
    QCoreApplication::postEvent(this, new QEvent(MarkEvent()), Qt::HighEventPriority);
}
