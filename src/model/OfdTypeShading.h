#ifndef OFDTYPESHADING_H
#define OFDTYPESHADING_H

#include "model/ShadingSegment.h"

#include <QColor>
#include <QPointF>
#include <QGradient>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class OfdPageItem;
class QBrush;
class XmlNode;

// A gradient that a colour paints with instead of a plain colour.
class OfdTypeShading
{
public:
    enum Kind { NoShading = 0, Axial = 1, Radial = 2, Gouraud = 3 };
    enum Extend { Pad = 0, Repeat = 1, Reflect = 2 };

    explicit OfdTypeShading(int shadingType = NoShading) : ShadingType(shadingType) {}
    virtual ~OfdTypeShading() = default;

    // Reads "Extend" and the "Segment" children; subclasses add their own attributes.
    virtual void Parse(const QSharedPointer<XmlNode> &element);
    // A brush for an object painted in rect (device pixels, usually (0, 0, w, h));
    // null when there is no segment.
    virtual std::unique_ptr<QBrush> CreateBrush(const QRectF &rect) const = 0;

    // The stop's colour, through the owner's colour spaces when it has one.
    static QColor SegmentColor(const ShadingSegment &segment, const QSharedPointer<OfdPageItem> &owner);

    int ShadingType = NoShading;
    int ExtendMode = Pad;
    QVector<QSharedPointer<ShadingSegment>> Segments;

protected:
    // Two white-space separated numbers; a missing one is 0.
    static QPointF ReadPoint(const QSharedPointer<XmlNode> &element, const QString &name);
    // Component index truncated toward zero within 0..255; 0 when missing.
    static int Channel(const QVector<float> &value, int index);
    QGradient::Spread Spread() const;
    // Every segment as a stop, coloured through the owner.
    void AddStops(QGradient &gradient, const QSharedPointer<OfdPageItem> &owner) const;
};

#endif // OFDTYPESHADING_H
