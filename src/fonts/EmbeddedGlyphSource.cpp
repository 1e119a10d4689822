/*
 * Turns glyphs of fonts given as bytes into hinted outlines on a private FreeType library. Init
 * creates and configures the library once. LoadGlyph opens the face under the caller's key, sizes
 * it to whole pixels, outlines the glyph and stores path and bounds for LookupCachedGlyph. Clear
 * and Shutdown release faces before the library.
 */
#include "EmbeddedGlyphSource.h"

#include "fonts/FontsLog.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/FreeTypeOutline.h"

#include <QtDebug>

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_GLYPH_H
#include FT_LCD_FILTER_H
#include FT_MODULE_H

EmbeddedGlyphSource::EmbeddedGlyphSource()
{
    Init();
    glyphCache.reserve(10000);
}

EmbeddedGlyphSource::~EmbeddedGlyphSource()
{
    Shutdown();
}

int EmbeddedGlyphSource::Init()
{
    // initError is 0 only after a success; after a failure, or after Shutdown sets it back to -1,
    // every call tries FT_Init_FreeType again.
    if (initError == 0)
        return 0;
    initError = FT_Init_FreeType(&library);
    if (initError != 0) {
        library = nullptr;
        return initError;
    }
    ConfigureLibrary();
    return 0;
}

// None of the results is checked, so a setting this FreeType does not support leaves the library
// usable.
void EmbeddedGlyphSource::ConfigureLibrary()
{
    // Answers an error when FreeType was built without subpixel rendering; not needed then.
    FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
    FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(library, "truetype", "interpreter-version", &interpreter);
    FT_UInt script = 2; // FT_AUTOHINTER_SCRIPT_CJK
    FT_Property_Set(library, "autofitter", "default-script", &script);
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    qCDebug(lcFonts).noquote() << QStringLiteral("[EmbeddedGlyphSource::ConfigureLibrary] FreeType %1.%2.%3:")
                              .arg(major)
                              .arg(minor)
                              .arg(patch)
                       << "LCD filter enabled, interpreter v40, CJK script";
}

FT_Face EmbeddedGlyphSource::FindFace(const QString &faceKey) const
{
    const QSharedPointer<EmbeddedFace> cached = faceCache.value(faceKey);
    return cached ? cached->face : nullptr;
}

FT_Face EmbeddedGlyphSource::OpenFace(const QString &faceKey, const QByteArray &fontBytes)
{
    FT_Face face = FindFace(faceKey);
    if (face)
        return face;
    // A key already in the cache wins and the bytes passed with it are not looked at, so each key
    // must stand for one font; face index 0 is always opened.
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(fontBytes.constData()), fontBytes.size(), 0,
                           &face)
        != 0)
        return nullptr;
    auto entry = QSharedPointer<EmbeddedFace>::create();
    entry->key = faceKey;
    entry->face = face;
    // The entry keeps a reference to the bytes, so the memory FreeType reads stays alive after the
    // caller drops its copy.
    entry->bytes = fontBytes;
    faceCache.insert(faceKey, entry);
    return face;
}

int EmbeddedGlyphSource::LoadGlyph(const QString &faceKey, const QByteArray &fontBytes, uint glyph,
                                   QPainterPath &path, float size, QRectF &bounds)
{
    if (Init() != 0)
        return -1;
    const FT_Face face = OpenFace(faceKey, fontBytes);
    if (!face)
        return -2;
    // Written this way, the test also fails a NaN size.
    if (!(std::fabs(size) <= FreeTypeFace::MaxPixelsPerEm))
        return -3;
    // Pixels are whole: 11.6 becomes 12 and negative sizes become 0. The cache key keeps the
    // unrounded size, so 11.6 and 12.0 are stored apart.
    const FT_UInt pixels = FT_UInt(qMax(0, qRound(size)));
    if (FT_Set_Pixel_Sizes(face, pixels, 0) != 0)
        return -3;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0)
        return -4;
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return -5;
    FT_BBox box;
    FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_TRUNCATE, &box);
    FT_Done_Glyph(copy);
    // The box is in whole pixels with y up. Flipping it turns yMin -3 and yMax 12 into a rect at
    // top -12 with height 15. Bounds are set before the format checks, so they also hold on -6 and
    // -7.
    bounds = QRectF(box.xMin, -box.yMax, box.xMax - box.xMin, box.yMax - box.yMin);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return -6;
    if (!FT_IS_SCALABLE(face))
        return -7;
    AppendOutlineToPath(face->glyph->outline, path);
    CacheGlyph(GlyphKey{glyph, faceKey, double(size)}, path, bounds);
    return 0;
}

void EmbeddedGlyphSource::CacheGlyph(const GlyphKey &key, const QPainterPath &path, const QRectF &bounds)
{
    // Past the limit the whole cache is dropped and this glyph is not stored; later loads fill it
    // again.
    if (glyphCache.size() > kMaxCachedGlyphs) {
        glyphCache = QHash<GlyphKey, QSharedPointer<CachedGlyph>>();
        return;
    }
    if (glyphCache.contains(key))
        return;
    auto glyph = QSharedPointer<CachedGlyph>::create();
    glyph->path = path;
    glyph->bounds = bounds;
    glyphCache.insert(key, glyph);
}

bool EmbeddedGlyphSource::LookupCachedGlyph(const QString &faceKey, uint glyph, QPainterPath &path, QRectF &bounds,
                                            float size) const
{
    const QSharedPointer<CachedGlyph> cached = glyphCache.value(GlyphKey{glyph, faceKey, double(size)});
    if (!cached)
        return false;
    path = cached->path;
    bounds = cached->bounds;
    return true;
}

void EmbeddedGlyphSource::Clear()
{
    // Each face is closed before its entry, and with it its bytes, is released.
    for (const QSharedPointer<EmbeddedFace> &entry : qAsConst(faceCache))
        FT_Done_Face(entry->face);
    faceCache.clear();
    glyphCache.clear();
}

void EmbeddedGlyphSource::Shutdown()
{
    // Faces belong to the library, so they are closed before the library is done.
    Clear();
    if (library)
        FT_Done_FreeType(library);
    library = nullptr;
    initError = -1;
}
