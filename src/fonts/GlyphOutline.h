#ifndef GLYPHOUTLINE_H
#define GLYPHOUTLINE_H

#include <QPainterPath>

// A glyph outline in pixels (origin at the pen position on the baseline, y down) with its advance.
struct GlyphOutline
{
    QPainterPath path;
    float advance = 0.0f;
    // Also true for a glyph without ink, such as a space.
    bool valid = false;
};

#endif // GLYPHOUTLINE_H
