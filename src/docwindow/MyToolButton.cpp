/*
 * Separates single from double clicks with a timer: a press arms it, its timeout emits
 * singleClicked through mouseClicked, and a left double click within the delay stops it and emits
 * doubleClicked instead.
 */
#include "docwindow/MyToolButton.h"

#include <QMouseEvent>
#include <QTimer>

MyToolButton::MyToolButton(QWidget *parent)
    : QToolButton(parent)
    , timer(new QTimer)
{
    connect(timer.data(), &QTimer::timeout, this, &MyToolButton::slotTimerTimeOut);
}

MyToolButton::~MyToolButton() = default;

void MyToolButton::slotTimerTimeOut()
{
    timer->stop();
    mouseClicked();
}

void MyToolButton::mouseClicked()
{
    emit singleClicked();
}

void MyToolButton::mousePressEvent(QMouseEvent *)
{
    // Any button: the single click is known only once no double click follows.
    timer->start(ClickDelayMs);
}

void MyToolButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    timer->stop();
    emit doubleClicked();
}
