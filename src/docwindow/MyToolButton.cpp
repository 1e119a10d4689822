#include "docwindow/MyToolButton.h"

#include <QMouseEvent>
#include <QTimer>

MyToolButton::MyToolButton(QWidget *parent)
    : QToolButton(parent)
    , timer(new QTimer)
{
}

MyToolButton::~MyToolButton() = default;

void MyToolButton::slotTimerTimeOut()
{
}

void MyToolButton::mouseClicked()
{
}

void MyToolButton::mousePressEvent(QMouseEvent *)
{
}

void MyToolButton::mouseDoubleClickEvent(QMouseEvent *)
{
}
