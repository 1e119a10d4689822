/*
 * Weighs once, in the constructor, what the text object's font offers: embedded bytes, CID glyph
 * names, character maps and the glyph count. Resolve then picks each character's glyph from the
 * CGTransform or the character map by those flags. BuildGlyphList walks every character, turns its
 * millimetre position into pixels, resolves it, and borrows an outline from the engine's shared
 * store.
 */
#include "render/GlyphResolver.h"

#include "core/OfdUnits.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCodeList.h"
#include "render/GlyphPathOps.h"

#include <cmath>

GlyphResolver::GlyphResolver(const OfdPageItemText &textObject, const QSharedPointer<AppFontmanage> &fonts)
    : object(textObject), cgTransform(textObject.GetCGTransform())
{
    const QSharedPointer<OfdTypeFont> &font = textObject.GetFont();
    usable = font && textObject.TextCodes;
    if (!font)
        return;
    hasBytes = !font->FontBytes.isEmpty();
    if (!hasBytes || !fonts) {
        // With bytes but no font service, noMapping becomes false yet the engine stays null, so
        // ByCode still gives -1.
        noMapping = !hasBytes;
        return;
    }
    engine = fonts->GetEngine(font->FontFile, font->FontBytes);
    cidNames = engine->HasCidGlyphNames();
    const bool charmaps = engine->HasCharmaps();
    // In cidMode the font has CID glyph names, no character map, and is not sfnt, so the CID
    // lookup is the only way to a glyph.
    cidMode = cidNames && !(charmaps || engine->IsSfntFont());
    glyphCount = engine->GetGlyphCount();
    // noMapping is set only when neither a CGTransform nor a character map can name a glyph.
    noMapping = !cgTransform && !charmaps;
}

int GlyphResolver::ByCode(uint code) const
{
    const int glyph = engine ? engine->GetGlyphIndex(code) : -1;
    // Glyph 0 counts as missing, as does a negative index.
    return glyph > 0 ? glyph : -1;
}

int GlyphResolver::ByCid(int glyph) const
{
    // Reached only through ResolveMapped, which Resolve calls only after checking the engine.
    return engine->GetGlyphIndexByCid(uint(glyph));
}

int GlyphResolver::Resolve(int index, uint code) const
{
    if (!cgTransform)
        return noMapping || !hasBytes ? -1 : ByCode(code);
    const int glyph = cgTransform->GetGlyphIndex(index);
    // A zero from the transform falls back to the character map when the font has bytes.
    if (glyph == 0)
        return hasBytes ? ByCode(code) : -1;
    if (!engine)
        return -1;
    return glyph < 0 ? ByCode(code) : ResolveMapped(glyph, code);
}

// A positive CGTransform glyph. Producers often number glyphs of the font before it was
// subset, so the character map wins whenever it gives a glyph.
int GlyphResolver::ResolveMapped(int glyph, uint code) const
{
    if (cidNames) {
        int found = ByCid(glyph);
        if (!cidMode && found <= 0)
            found = ByCode(code);
        if (found > 0)
            return found;
        // When neither lookup gives a glyph, the transform's number is used while it is below the
        // glyph count. With 300 glyphs, 299 is drawn and 300 is missing, and a count of 0 makes
        // every such glyph missing.
        return glyph < glyphCount ? glyph : -1;
    }
    const int byCode = ByCode(code);
    if (byCode > 0)
        return byCode;
    // A glyph number past the font's last glyph cannot be drawn from that number.
    return glyphCount > 0 && glyph >= glyphCount ? -1 : glyph;
}

const QPainterPath *GlyphResolver::Outline(int glyph, float size) const
{
    // The outline is built and stored only when the engine's store lacks one at this size, so
    // later lists reuse the stored path. An empty outline comes back as null.
    const QPainterPath *path = engine->LookupSharedPath(uint(glyph), size);
    if (!path)
        path = engine->StoreSharedPath(uint(glyph), OversampledGlyphPath(*engine, glyph, size), size);
    return path->isEmpty() ? nullptr : path;
}

bool GlyphResolver::BuildGlyphList(float size, GlyphList &list) const
{
    if (!usable)
        return false;
    const double pixelsPerMm = PixelsPerMm();
    // A size of 0, NaN or infinity has no outline to ask FreeType for.
    const bool sized = std::isfinite(size) && size > 0;
    const int count = object.TextCodes->GetCharCount();
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        OfdGraphicsText::GlyphEntry entry;
        double x = 0;
        double y = 0;
        object.TextCodes->GetCharInfo(i, entry.code, x, y);
        // Text codes give millimetres, and the list holds pixels.
        entry.x = x * pixelsPerMm;
        entry.y = y * pixelsPerMm;
        entry.glyphIndex = Resolve(i, entry.code);
        entry.missing = entry.glyphIndex < 0;
        if (!entry.missing && sized) {
            entry.outline = Outline(entry.glyphIndex, size);
            // Fills the engine's box cache before the first paint asks for glyph boxes.
            engine->GetGlyphMetrics(uint(entry.glyphIndex), size);
        }
        list.append(entry);
    }
    return true;
}
