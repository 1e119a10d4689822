#include "itemedit/EditCharShowInfo.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

void EditCharShowInfo::SetOffset(double x, double y)
{
    offsetX = x;
    offsetY = y;
}

double EditCharShowInfo::GetScale() const
{
    return font.pointSizeF() / ctmScale / pageFont.pointSizeF();
}

void EditCharShowInfo::ApplyOffset(QPainter *painter) const
{
    painter->translate(offsetX, offsetY);
}

void EditCharShowInfo::ApplyStyle(QPainter *painter, bool outline) const
{
    if (outline) {
        // Outlines of bold fonts get a visible rim so the weight shows at small sizes.
        QPen pen(color);
        pen.setWidthF(font.weight() > QFont::Medium ? 1.0 : 0.1);
        painter->setPen(pen);
        painter->setBrush(QBrush(color, Qt::SolidPattern));
        return;
    }
    painter->setPen(QPen(color));
    QFont shown = font;
    if (ctmScale != 1.0)
        shown.setPointSizeF(font.pointSizeF() / ctmScale);
    painter->setFont(shown);
}
