#ifndef CGTRANSFORMRECORD_H
#define CGTRANSFORMRECORD_H

#include <QString>

// One "CGTransform" as the stream reader of text objects collects it.
struct CGTransformRecord
{
    int CodePosition = 0;
    int CodeCount = 0;
    int GlyphCount = 0;
    QString Glyphs;
};

#endif // CGTRANSFORMRECORD_H
