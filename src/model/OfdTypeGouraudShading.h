#ifndef OFDTYPEGOURAUDSHADING_H
#define OFDTYPEGOURAUDSHADING_H

#include "model/OfdTypeShading.h"

// "GouraudShd" / "LaGouraudShd": approximated by a linear gradient of the segments
// along the painted rectangle's diagonal; vertices are not read.
class OfdTypeGouraudShading : public OfdTypeShading
{
public:
    OfdTypeGouraudShading() : OfdTypeShading(Gouraud) {}

    std::unique_ptr<QBrush> CreateBrush(const QRectF &rect) const override;
};

#endif // OFDTYPEGOURAUDSHADING_H
