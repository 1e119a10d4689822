#ifndef CGTRANSFORMMAPPING_H
#define CGTRANSFORMMAPPING_H

#include <QVector>

// One character-to-glyph mapping of the list form of a text object's CGTransforms.
struct CGTransformMapping
{
    int CodePosition = 0;
    int CodeCount = 0;
    int GlyphCount = 0;
    QVector<int> Glyphs;
};

#endif // CGTRANSFORMMAPPING_H
