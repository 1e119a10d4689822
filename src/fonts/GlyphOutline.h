#ifndef GLYPHOUTLINE_H
#define GLYPHOUTLINE_H

#include <QPainterPath>
#include <QRectF>

// A glyph outline in pixels (origin at the pen position on the baseline, y down) with its advance.
struct GlyphOutline
{
    QPainterPath path;
    float advance = 0.0f;
    // Also true for a glyph without ink, such as a space.
    bool valid = false;
};

// What a GlyphOutline tells of its ink without the path: its path's boundingRect and isEmpty.
struct GlyphInk
{
    QRectF box;
    float advance = 0.0f;
    bool valid = false;
    bool empty = true;
};

#endif // GLYPHOUTLINE_H
