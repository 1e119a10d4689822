#ifndef APPFONTMANAGE_H
#define APPFONTMANAGE_H

#include "fonts/GlyphBitmap.h"
#include "fonts/GlyphOutline.h"
#include "fonts/SystemFontLocation.h"

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class AppFontEngine;
class QColor;

// The font service of an opened document. It holds nothing itself: fonts given by name
// and bytes, and font files given by path, are loaded once into process-wide engine
// registries and shared by every document, page and thread that asks for them. Fonts
// with the same content share one engine whatever their names. Any thread may call it.
class AppFontmanage
{
public:
    // Starts the background build of the installed-font index and returns at once.
    static void Init();
    // Initialises the shared FreeType library; false when it is unusable.
    static bool WarmUpFontEngine();

    // Never null; the engine lives until the process ends (without a face for refused bytes).
    AppFontEngine *GetEngine(const QString &fontName, const QByteArray &fontBytes) const;
    // The glyph of the character (a Unicode code point) in the font; 0 when the font has no glyph
    // for it, -1 when the bytes are no usable font.
    int GetGlyphIndex(const QString &fontName, const QByteArray &fontBytes, uint code) const;
    int GetGlyphIndexByCid(const QString &fontName, const QByteArray &fontBytes, uint cid) const;
    bool HasCidGlyphNames(const QString &fontName, const QByteArray &fontBytes) const;
    bool IsSfntFont(const QString &fontName, const QByteArray &fontBytes) const;
    bool HasCharmaps(const QString &fontName, const QByteArray &fontBytes) const;
    int GetGlyphCount(const QString &fontName, const QByteArray &fontBytes) const;
    float GetAscent(const QString &fontName, const QByteArray &fontBytes, float size) const;
    QPainterPath GetGlyphPath(const QString &fontName, const QByteArray &fontBytes, uint glyph, float size) const;
    // The path stored for the glyph and size, or null; never creates an engine.
    const QPainterPath *GetSharedGlyphPath(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                           float size) const;
    // Stores the path unless one is stored already; returns the stored one.
    const QPainterPath *GetCachedGlyphPath(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                           const QPainterPath &path, float size) const;
    QRectF GetGlyphMetrics(const QString &fontName, const QByteArray &fontBytes, uint glyph, float size) const;
    QImage RenderGlyphImage(const QString &fontName, const QByteArray &fontBytes, uint glyph, const QColor &color,
                            float size) const;
    GlyphBitmap RenderGlyphBitmap(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                  const QColor &color, float size) const;

    // Null when the file cannot be opened as a font. A missing file is tried again on the next
    // request; a file that exists and is refused is not.
    // faceIndex picks a face of a collection.
    AppFontEngine *GetEngineByFile(const QString &path, int faceIndex = 0) const;
    // The engine of an installed face as the resolver found it, synthetic bold included.
    AppFontEngine *GetEngineByFace(const SystemFontLocation &face) const;
    // The outline of the character's glyph (a code point); the default outline when the file
    // is unusable or does not map the character.
    GlyphOutline GetGlyphPathFromFile(const QString &path, uint code, float size) const;
    float GetAscentFromFile(const QString &path, float size) const;
    // Starts opening the face of an installed family on the global pool, once per family:
    // opening a CJK face takes milliseconds, which then pass beside the caller's own work.
    // Families that are not installed are left alone.
    static void PrepareInstalledFamily(const QString &family);
};

#endif // APPFONTMANAGE_H
