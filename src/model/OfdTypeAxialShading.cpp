/*
 * Reads an axial shading's start and end points on top of the base shading data, and turns them
 * into a Qt linear gradient brush in pixels.
 */
#include "OfdTypeAxialShading.h"

#include "OfdPageItem.h"

#include "core/OfdUnits.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <QBrush>
#include <QLinearGradient>

void OfdTypeAxialShading::Parse(const QSharedPointer<XmlNode> &element)
{
    OfdTypeShading::Parse(element);
    if (!element)
        return;
    MapMode = element->GetAttributeBool(QStringLiteral("MapMode"), false);
    const QPointF start = ReadPoint(element, OfdXmlVocabulary::StartPoint);
    const QPointF end = ReadPoint(element, OfdXmlVocabulary::EndPoint);
    StartX = start.x();
    StartY = start.y();
    EndX = end.x();
    EndY = end.y();
}

std::unique_ptr<QBrush> OfdTypeAxialShading::CreateBrush(const QRectF &rect) const
{
    if (Segments.isEmpty())
        return nullptr;
    const double k = PixelsPerMm();
    // With MapMode the rect's top-left is subtracted from both points. Example: a start of (10, 0)
    // mm at 4 pixels per mm, with a rect at (100, 50), gives (-60, -50).
    const QPointF origin = MapMode ? rect.topLeft() : QPointF();
    QLinearGradient gradient(QPointF(StartX * k, StartY * k) - origin, QPointF(EndX * k, EndY * k) - origin);
    gradient.setCoordinateMode(QGradient::LogicalMode);
    gradient.setSpread(Spread());
    AddStops(gradient, Owner.toStrongRef());
    return std::make_unique<QBrush>(gradient);
}
