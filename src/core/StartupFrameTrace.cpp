#include "core/StartupFrameTrace.h"

#include "core/StartupTrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

StartupFrameTrace::StartupFrameTrace(QWidget *widget, const QString &milestone)
    : QObject(widget)
    , widget(widget)
    , milestone(milestone)
{
    widget->installEventFilter(this);
}

void StartupFrameTrace::MarkFramePainted(QWidget *widget, const QString &milestone)
{
    if (!widget || !IsStartupTraceEnabled())
        return;
    if (widget->testAttribute(Qt::WA_WState_InPaintEvent))
        MarkAfterFrame(milestone);
    else
        new StartupFrameTrace(widget, milestone);
}

bool StartupFrameTrace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget && event->type() == QEvent::Paint) {
        widget->removeEventFilter(this);
        MarkAfterFrame(milestone);
        deleteLater();
    }
    return false;
}

void StartupFrameTrace::MarkAfterFrame(const QString &milestone)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [milestone] { StartupTrace(milestone); });
}
