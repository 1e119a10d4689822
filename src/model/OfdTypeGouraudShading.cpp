/*
 * Builds a linear-gradient brush from a Gouraud shading's segment colours. Only the first three
 * components are used, while alpha, colour space and Extend are ignored.
 */
#include "OfdTypeGouraudShading.h"

#include <QBrush>
#include <QLinearGradient>

std::unique_ptr<QBrush> OfdTypeGouraudShading::CreateBrush(const QRectF &rect) const
{
    if (Segments.isEmpty())
        return nullptr;
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    for (const QSharedPointer<ShadingSegment> &segment : Segments) {
        // Positions outside 0..1 are skipped, and each colour is opaque. Missing or NaN channels
        // become 0.
        if (segment->Position >= 0 && segment->Position <= 1) {
            gradient.setColorAt(segment->Position, QColor(Channel(segment->Value, 0), Channel(segment->Value, 1),
                                                           Channel(segment->Value, 2)));
        }
    }
    return std::make_unique<QBrush>(gradient);
}
