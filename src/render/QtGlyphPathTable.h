#ifndef QTGLYPHPATHTABLE_H
#define QTGLYPHPATHTABLE_H

#include <QPainterPath>
#include <QString>

class QFont;

// Outlines of characters set in Qt fonts, shared by all text items for the life of the
// process. An outline is filed under the font as it is drawn (family, style, hinting and
// its pixel size at the current DPI) and the character's code point, so a page drawn for
// print or PDF at another DPI never takes an outline made for the screen. Only grows;
// any thread.
class QtGlyphPathTable
{
public:
    // The outline of text, filed under its first code point, in the font turned to pixels
    // at the current DPI; made on first request. Without a font the outline is empty.
    // The pointer stays valid for the life of the process.
    static const QPainterPath *GetPath(const QFont *font, const QString &text);
    static int Count();
};

#endif // QTGLYPHPATHTABLE_H
