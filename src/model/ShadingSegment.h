#ifndef SHADINGSEGMENT_H
#define SHADINGSEGMENT_H

#include <QVector>

// One colour stop ("Segment") of a shading.
struct ShadingSegment
{
    double Position = 0;
    // A colour-space resource ID.
    int ColorSpace = 0;
    QVector<float> Value;
    int Alpha = 255;
};

#endif // SHADINGSEGMENT_H
