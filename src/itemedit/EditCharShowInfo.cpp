#include "itemedit/EditCharShowInfo.h"

#include "core/OfdUnits.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

void EditCharShowInfo::SetOffset(double x, double y)
{
    offsetX = x;
    offsetY = y;
}

QSharedPointer<EditCharShowInfo> EditCharShowInfo::Clone() const
{
    auto copy = QSharedPointer<EditCharShowInfo>::create(*this);
    copy->transform = QTransform();
    return copy;
}

bool EditCharShowInfo::Equals(const EditCharShowInfo &other) const
{
    return offsetX == other.offsetX && offsetY == other.offsetY && charIndex == other.charIndex
        && color == other.color && embeddedFont == other.embeddedFont && ctmScale == other.ctmScale
        && font == other.font;
}

double EditCharShowInfo::GetScale() const
{
    // Millimetre sizes: a pixel-sized font has no point size (-1) to divide by.
    const double pageMm = FontSizeMm(pageFont);
    if (pageMm <= 0 || ctmScale <= 0)
        return 1.0;
    const double editedMm = FontSizeMm(font);
    return editedMm > 0 ? editedMm / ctmScale / pageMm : 1.0;
}

double EditCharShowInfo::GetPageFontSize() const
{
    return ctmScale > 0 ? FontSizeMm(font) / ctmScale : FontSizeMm(font);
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
    if (ctmScale != 1.0 && ctmScale > 0) {
        const double mm = GetPageFontSize();
        if (font.pixelSize() <= 0 && font.pointSizeF() > 0)
            shown.setPointSizeF(font.pointSizeF() / ctmScale);
        else if (mm > 0)
            shown.setPointSizeF(MmToPt(mm));
    }
    painter->setFont(shown);
}

bool EditCharShowInfo::ApplyScale(QPainter *painter) const
{
    const double scale = GetScale();
    if (scale == 1.0)
        return false;
    painter->scale(scale, scale);
    return true;
}
