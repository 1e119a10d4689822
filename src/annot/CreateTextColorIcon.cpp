/*
 * Paints a dark grey bold "A" in the upper 20 pixels of a transparent 24 by 24 image, with a
 * rounded bar of the given colour on rows 19 to 22 below it, then wraps the image in an icon.
 */
#include "annot/CreateTextColorIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

QIcon CreateTextColorIcon(const QColor &color)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 64, 67), 1));
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setWeight(75);
    font.setFamily(QStringLiteral("Arial"));
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 24, 20), Qt::AlignCenter, QStringLiteral("A"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(2, 19, 20, 3), 1, 1);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}
