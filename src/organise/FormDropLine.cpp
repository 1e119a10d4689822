#include "organise/FormDropLine.h"

#include <QPainter>

FormDropLine::FormDropLine(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(6);
}

void FormDropLine::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(252, 85, 49));
}
