/*
 * Keeps one process-wide time of the last popup hide, set on each Hide event the filter sees. A
 * press counts as replayed while that time is nonzero and under 150 ms old.
 */
#include "annot/PopupCloseTracker.h"

#include <QDateTime>
#include <QEvent>

namespace {
qint64 lastPopupHideTime = 0;
} // namespace

PopupCloseTracker::PopupCloseTracker(QObject *parent)
    : QObject(parent)
{
}

void PopupCloseTracker::MarkPopupHidden()
{
    lastPopupHideTime = QDateTime::currentMSecsSinceEpoch();
}

void PopupCloseTracker::ClearPopupHidden()
{
    lastPopupHideTime = 0;
}

qint64 PopupCloseTracker::LastPopupHideTime()
{
    return lastPopupHideTime;
}

bool PopupCloseTracker::IsWithinPopupReplayWindow()
{
    return IsWithinPopupReplayWindow(QDateTime::currentMSecsSinceEpoch());
}

bool PopupCloseTracker::IsWithinPopupReplayWindow(qint64 nowMs)
{
    // For example, after a hide at 1000 ms, a press at 1149 is inside the window and one at 1150
    // is not.
    return lastPopupHideTime != 0 && nowMs - lastPopupHideTime < ReplayWindowMs;
}

bool PopupCloseTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        MarkPopupHidden();
    return QObject::eventFilter(watched, event);
}
