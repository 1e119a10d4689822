#ifndef OFDTYPEAXIALSHADING_H
#define OFDTYPEAXIALSHADING_H

#include "model/OfdTypeShading.h"

#include <QWeakPointer>

// "AxialShd": a linear gradient from StartPoint to EndPoint (millimetres).
class OfdTypeAxialShading : public OfdTypeShading
{
public:
    OfdTypeAxialShading() : OfdTypeShading(Axial) {}

    void Parse(const QSharedPointer<XmlNode> &element) override;
    std::unique_ptr<QBrush> CreateBrush(const QRectF &rect) const override;
    void SetOwner(const QWeakPointer<OfdPageItem> &owner) { Owner = owner; }

    double StartX = 0;
    double StartY = 0;
    double EndX = 0;
    double EndY = 0;
    // The points are relative to the painted rectangle's origin.
    bool MapMode = false;
    QWeakPointer<OfdPageItem> Owner;
};

#endif // OFDTYPEAXIALSHADING_H
