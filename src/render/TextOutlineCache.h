#ifndef TEXTOUTLINECACHE_H
#define TEXTOUTLINECACHE_H

#include <QPainterPath>

class QFont;
class QPointF;
class QString;

// The outline QPainterPath::addText makes of a short text, made once per font and text on
// each thread and moved to each place. Qt sets glyphs on positions truncated to 1/64 pixel:
// moving the outline made at the origin by the truncated place gives the same outline.
class TextOutlineCache
{
public:
    // Any thread. Texts that are long, underlined, struck out or overlined, and places off
    // the positive quarter or too far out, are outlined by Qt each time.
    static QPainterPath Outline(const QPointF &point, const QFont &font, const QString &text);
};

#endif // TEXTOUTLINECACHE_H
