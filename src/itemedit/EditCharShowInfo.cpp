/*
 * Turns one edited character's record into painter state: a translation by its offset, a pen with
 * brush or font, and a scale from the ratio of the edited size to the page size. Sizes are
 * compared in points, with pixel-sized fonts converted through their millimetre size. The CTM
 * scale is divided out of the edited size, because the edited font's size includes it.
 */
#include "itemedit/EditCharShowInfo.h"

#include "core/OfdUnits.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

namespace {

// A pixel-sized font has no point size (-1): its size comes from its millimetre size.
double PointsOf(const QFont &font)
{
    return font.pixelSize() > 0 ? MmToPt(FontSizeMm(font)) : font.pointSizeF();
}

} // namespace

void EditCharShowInfo::SetOffset(double x, double y)
{
    offsetX = x;
    offsetY = y;
}

QSharedPointer<EditCharShowInfo> EditCharShowInfo::Clone() const
{
    // Every field is copied, then the transform is reset, so a clone starts with no recorded
    // painted placement.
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
    const double pagePoints = PointsOf(pageFont);
    const double points = PointsOf(font);
    if (pagePoints <= 0 || points <= 0 || ctmScale <= 0)
        return 1.0;
    // Edited 24 pt, CTM scale 2 and page font 6 pt give 24 / 2 / 6 = 2, twice the page text's
    // size.
    return points / ctmScale / pagePoints;
}

double EditCharShowInfo::GetPageFontSize() const
{
    // Without a positive CTM scale the millimetre size is returned unchanged.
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
    const double points = PointsOf(font);
    // A 20 pt edited font under CTM scale 2 is set to 10 pt; a scale of 1 or below zero, or an
    // unknown size, leaves the font as it is.
    if (ctmScale != 1.0 && ctmScale > 0 && points > 0)
        shown.setPointSizeF(points / ctmScale);
    painter->setFont(shown);
}

bool EditCharShowInfo::ApplyScale(QPainter *painter) const
{
    const double scale = GetScale();
    // Exact comparison: any scale other than exactly 1 scales the painter, and the return value
    // tells the caller whether the painter was changed.
    if (scale == 1.0)
        return false;
    painter->scale(scale, scale);
    return true;
}
