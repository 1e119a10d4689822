#ifndef SYSTEMGLYPHBITMAP_H
#define SYSTEMGLYPHBITMAP_H

#include <QImage>

// A glyph rendered from an installed font file, placed relative to the pen position.
struct SystemGlyphBitmap
{
    QImage image;
    // Offset of the image from the pen position, and distance from the baseline up to its top row.
    int left = 0;
    int top = 0;
    // Horizontal advance in pixels; set also for glyphs without ink, such as a space.
    float advance = 0.0f;
    // The image holds the glyph.
    bool valid = false;
};

#endif // SYSTEMGLYPHBITMAP_H
