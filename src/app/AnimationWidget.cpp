/*
 * Animates the widget's width and x position with two property animations that the widget owns,
 * targeting the properties "widgetwidth" and "widgetmove". SetWidgetWidth fixes the width, and
 * SetWidgetMove moves to a new x while keeping y. AnimateWidth can jump straight to the target or
 * animate to it; AnimateMove always animates.
 */
#include "app/AnimationWidget.h"

#include <QPropertyAnimation>

AnimationWidget::AnimationWidget(QWidget *parent)
    : QWidget(parent)
    , widthAnimation(new QPropertyAnimation(this, "widgetwidth", this))
    , moveAnimation(new QPropertyAnimation(this, "widgetmove", this))
{
    widthAnimation->setEasingCurve(QEasingCurve::OutCubic);
    widthAnimation->setDuration(WidthDurationMs);
    moveAnimation->setEasingCurve(QEasingCurve::OutQuad);
    moveAnimation->setDuration(MoveDurationMs);
}

void AnimationWidget::SetWidgetWidth(int width)
{
    widgetWidth = width;
    // setFixedWidth pins both the minimum and the maximum width, so a layout cannot stretch the
    // widget away from the animated value.
    setFixedWidth(width);
}

void AnimationWidget::SetWidgetMove(int x)
{
    widgetMove = x;
    move(x, y());
}

void AnimationWidget::AnimateWidth(int width, bool animate)
{
    if (!animate) {
        SetWidgetWidth(width);
        return;
    }
    widthAnimation->setStartValue(this->width());
    widthAnimation->setEndValue(width);
    // A running width animation is not restarted; it only takes the new end value while it runs.
    // KeepWhenStopped keeps the owned animation alive after it ends.
    if (widthAnimation->state() != QAbstractAnimation::Running)
        widthAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void AnimationWidget::AnimateMove(int x)
{
    // A move always restarts from the current x, unlike the width.
    moveAnimation->stop();
    moveAnimation->setStartValue(this->x());
    moveAnimation->setEndValue(x);
    moveAnimation->start(QAbstractAnimation::KeepWhenStopped);
}
