/*
 * Reads a radial shading's circles and turns them into a Qt radial gradient brush sized in device
 * pixels. The base Parse supplies Extend and the segments. Points and radii are kept in
 * millimetres and multiplied by PixelsPerMm each time a brush is made. Stop colours use the
 * owner's colour spaces while the owner is alive and fall back to plain RGB otherwise.
 */
#include "OfdTypeRadialShading.h"

#include "OfdPageItem.h"
#include "model/ModelLog.h"

#include "core/OfdUnits.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <QBrush>
#include <QDebug>
#include <QRadialGradient>

void OfdTypeRadialShading::Parse(const QSharedPointer<XmlNode> &element)
{
    // The base reads Extend and the segments first. It appends segments, so parsing twice doubles
    // them.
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
    StartRadius = element->GetAttributeDouble(OfdXmlVocabulary::StartRadius, 0);
    EndRadius = element->GetAttributeDouble(OfdXmlVocabulary::EndRadius, 0);
}

std::unique_ptr<QBrush> OfdTypeRadialShading::CreateBrush(const QRectF &rect) const
{
    if (Segments.isEmpty())
        return nullptr;
    const double k = PixelsPerMm();
    // With MapMode the rectangle's top-left is subtracted from both centres. Without it the points
    // are used as they stand.
    const QPointF origin = MapMode ? rect.topLeft() : QPointF();
    const QPointF centre = QPointF(EndX * k, EndY * k) - origin;
    // EndPoint is the centre and EndRadius the outer radius. If PixelsPerMm were 4, EndRadius 10
    // would give 40 pixels.
    QRadialGradient gradient(centre, EndRadius * k);
    if (StartRadius > 0) {
        gradient = QRadialGradient(centre, EndRadius * k, QPointF(StartX * k, StartY * k) - origin, StartRadius * k);
        qCDebug(lcModel) << "[RadialShd Warning] Two-circle radial gradient detected (StartRadius=" << StartRadius
                 << "mm). Qt uses focal point approximation which may differ from OFD standard.";
    }
    gradient.setSpread(Spread());
    // A dead owner gives a null pointer here, and SegmentColor then reads the components as RGB.
    AddStops(gradient, Owner.toStrongRef());
    return std::make_unique<QBrush>(gradient);
}
