#ifndef GLYPHRESOLVER_H
#define GLYPHRESOLVER_H

#include "render/OfdGraphicsText.h"

#include <QSharedPointer>
#include <QVector>

class AppFontEngine;
class AppFontmanage;
class OfdPageItemText;
class OfdTypeCGTransform;

// Which glyph of a text object's embedded font draws each character. The one place
// where CGTransform glyphs, CID glyph names and the character map are weighed, used both
// when an item sets up and when the preloader computes a page ahead, so a page draws the
// same either way. Reads the text object without changing it and asks the font engine,
// which locks itself: any thread may use it.
class GlyphResolver
{
public:
    using GlyphList = QVector<OfdGraphicsText::GlyphEntry>;

    // The font facts are asked once here. Without embedded bytes or a font service every
    // character resolves to missing.
    GlyphResolver(const OfdPageItemText &object, const QSharedPointer<AppFontmanage> &fonts);

    // False without a Font resource or TextCodes: nothing to list.
    bool IsUsable() const { return usable; }
    // The glyph of character index (code point code); -1 when the embedded font cannot draw it.
    int Resolve(int index, uint code) const;
    // One entry per character at glyph size pixels, outlines borrowed from the engine's
    // shared store; warms the engine's glyph boxes at the same size. False when not usable.
    bool BuildGlyphList(float size, GlyphList &list) const;
    // The embedded font's engine; null without bytes or a font service.
    AppFontEngine *GetEngine() const { return engine; }

private:
    int ByCode(uint code) const;
    int ByCid(int glyph) const;
    int ResolveMapped(int glyph, uint code) const;
    const QPainterPath *Outline(int glyph, float size) const;

    const OfdPageItemText &object;
    QSharedPointer<OfdTypeCGTransform> cgTransform;
    AppFontEngine *engine = nullptr;
    bool usable = false;
    bool hasBytes = false;
    bool cidNames = false;
    bool cidMode = false;
    bool noMapping = true;
    int glyphCount = 0;
};

#endif // GLYPHRESOLVER_H
