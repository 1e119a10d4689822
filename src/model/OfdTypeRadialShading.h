#ifndef OFDTYPERADIALSHADING_H
#define OFDTYPERADIALSHADING_H

#include "model/OfdTypeShading.h"

#include <QWeakPointer>

// "RadialShd": a radial gradient around EndPoint; a positive StartRadius gives a
// focal circle at StartPoint (Qt's focal form approximates OFD's two circles).
class OfdTypeRadialShading : public OfdTypeShading
{
public:
    OfdTypeRadialShading() : OfdTypeShading(Radial) {}

    void Parse(const QSharedPointer<XmlNode> &element) override;
    std::unique_ptr<QBrush> CreateBrush(const QRectF &rect) const override;
    void SetOwner(const QWeakPointer<OfdPageItem> &owner) { Owner = owner; }

    double StartX = 0;
    double StartY = 0;
    double StartRadius = 0;
    double EndX = 0;
    double EndY = 0;
    double EndRadius = 0;
    bool MapMode = false;
    QWeakPointer<OfdPageItem> Owner;
};

#endif // OFDTYPERADIALSHADING_H
