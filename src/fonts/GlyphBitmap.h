#ifndef GLYPHBITMAP_H
#define GLYPHBITMAP_H

#include <QImage>

// A rendered glyph image placed relative to the pen position.
struct GlyphBitmap
{
    QImage image;
    // From the pen position right to the image's left edge.
    qint32 left = 0;
    // From the baseline up to the image's top row.
    qint32 top = 0;
    // True only when an image was made.
    bool valid = false;
};

#endif // GLYPHBITMAP_H
