/*
 * Wraps a single FreeType face: it opens the face from bytes or a file in the process-wide
 * library, picks a Unicode charmap, then sizes and loads glyphs into outlines, ink boxes, metrics
 * or gray images. Every glyph call first sets the size and loads the glyph into the face's one
 * slot, then reads that slot, so each call overwrites the last one's slot. libraryMutex guards
 * only the opening and closing of faces; all other calls rely on one thread per face. The CID
 * lookup builds a glyph-name map on first use, and name records are read directly from the SFNT
 * name table.
 */
#include "FreeTypeFace.h"

#include "fonts/FreeTypeOutline.h"

#include <QColor>
#include <QMutex>
#include <QMutexLocker>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_GLYPH_H
#include FT_SFNT_NAMES_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Null until InitLibrary succeeds, and it stays null if initialisation fails, so every load then
// fails.
FT_Library library = nullptr;

// Opening and closing faces on the shared library must not overlap.
QBasicMutex libraryMutex;

// No hinting and no bitmaps: outlines come at the exact requested size, and an embedded bitmap
// strike never replaces the outline.
const int kOutlineLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

bool IsCharmap(const FT_CharMap map, int platform, int encoding)
{
    return map->platform_id == platform && map->encoding_id == encoding;
}

// Maps that reach characters outside the BMP; fonts carry them beside a BMP-only map.
bool IsFullUnicodeCharmap(const FT_CharMap map)
{
    // In the SFNT cmap pairs (platform, encoding), Windows UCS-4 is (3,10), and Unicode full
    // repertoire is (0,4) or (0,6).
    return IsCharmap(map, 3, 10) || IsCharmap(map, 0, 4) || IsCharmap(map, 0, 6);
}

bool IsBmpUnicodeCharmap(const FT_CharMap map)
{
    // Windows Unicode BMP is (3,1), and Unicode BMP is (0,3).
    return IsCharmap(map, 3, 1) || IsCharmap(map, 0, 3);
}

// "cid00123" and "C123" name CID 123; false for any other name.
bool ParseCidGlyphName(const char *name, uint &cid)
{
    // The first letter is matched in either case. For "cid00123", the digits start at name+3
    // ("00123"); for "C123", they start at name+1. A bare "C" or "cid" leaves digits null, because
    // the check on name[3] needs at least one character after "cid".
    if (name[0] != 'C' && name[0] != 'c')
        return false;
    const char *digits = nullptr;
    if ((name[1] == 'I' || name[1] == 'i') && (name[2] == 'D' || name[2] == 'd') && name[3] != '\0')
        digits = name + 3;
    else if (name[1] >= '0' && name[1] <= '9')
        digits = name + 1;
    // Every remaining character must be a digit. For "C12a", strspn gives 2 against a length of 4,
    // so it fails.
    if (!digits || std::strspn(digits, "0123456789") != std::strlen(digits))
        return false;
    cid = uint(std::strtoul(digits, nullptr, 10));
    return true;
}

int NameCount(FT_Face face)
{
    // A face that is not SFNT has no name table, so it reports 0 and ReadNameRecord then rejects
    // every index.
    return face && FT_IS_SFNT(face) ? int(FT_Get_Sfnt_Name_Count(face)) : 0;
}

QSharedPointer<FontNameRecord> ReadNameRecord(FT_Face face, int index)
{
    FT_SfntName entry;
    // An out-of-range index or a FreeType error gives a null pointer, which ReadNameRecords skips.
    if (index < 0 || index >= NameCount(face) || FT_Get_Sfnt_Name(face, FT_UInt(index), &entry) != 0)
        return QSharedPointer<FontNameRecord>();
    auto record = QSharedPointer<FontNameRecord>::create();
    record->platformId = entry.platform_id;
    record->encodingId = entry.encoding_id;
    record->languageId = entry.language_id;
    record->nameId = entry.name_id;
    // The entry's string is raw bytes of string_len, not terminated, so it is taken by length and
    // decoded by platform and encoding.
    record->text = DecodeSfntNameText(entry.platform_id, entry.encoding_id,
                                      QByteArray(reinterpret_cast<const char *>(entry.string), int(entry.string_len)));
    return record;
}

} // namespace

FreeTypeFace::FreeTypeFace() = default;

// Closing a face touches the shared library, so it takes the same lock as opening one.
FreeTypeFace::~FreeTypeFace()
{
    if (!face)
        return;
    QMutexLocker locker(&libraryMutex);
    FT_Done_Face(face);
}

bool FreeTypeFace::InitLibrary()
{
    static std::once_flag once;
    // call_once runs initialisation exactly once, even with concurrent first callers. A failure is
    // never retried, so later calls keep returning false.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    });
    return library != nullptr;
}

bool FreeTypeFace::LoadFromData(const QByteArray &bytes, int faceIndex)
{
    // A face is loaded only once per object; a second load, even of other bytes, is refused.
    if (!InitLibrary() || face || faceIndex < 0)
        return false;
    FT_Face opened = nullptr;
    {
        QMutexLocker locker(&libraryMutex);
        // FreeType reads glyph data from this buffer for as long as the face is open, which is why
        // fontData keeps the bytes after success.
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.constData()), bytes.size(),
                               faceIndex, &opened)
            != 0)
            return false;
    }
    face = opened;
    fontData = bytes;
    SelectCharmap();
    return true;
}

bool FreeTypeFace::LoadFromFile(const QString &path, int faceIndex)
{
    if (!InitLibrary() || face || faceIndex < 0 || path.isEmpty())
        return false;
    // FreeType takes a C path, so the QString is handed over as UTF-8 bytes.
    const QByteArray encodedPath = path.toUtf8();
    FT_Face opened = nullptr;
    {
        QMutexLocker locker(&libraryMutex);
        if (FT_New_Face(library, encodedPath.constData(), faceIndex, &opened) != 0)
            return false;
    }
    face = opened;
    SelectCharmap();
    return true;
}

int FreeTypeFace::GetFaceCount() const
{
    return face ? int(face->num_faces) : 0;
}

void FreeTypeFace::SelectCharmap()
{
    // With no charmaps, the face keeps no charmap at all, and GetGlyphIndex then skips its symbol
    // retry.
    if (face->num_charmaps <= 0)
        return;
    // Two passes rank the maps: full-Unicode maps first, then BMP maps. A font listing (3,1)
    // before (3,10) still gets (3,10).
    for (bool (*isUnicode)(const FT_CharMap) : {IsFullUnicodeCharmap, IsBmpUnicodeCharmap}) {
        for (int i = 0; i < face->num_charmaps; ++i) {
            if (isUnicode(face->charmaps[i])) {
                FT_Set_Charmap(face, face->charmaps[i]);
                return;
            }
        }
    }
    // Without a Unicode map, a symbol map (3,0) wins at once. Otherwise the last Mac Roman map
    // (1,0) is taken, since candidate is reassigned at each one, and if there is neither, the
    // first charmap.
    FT_CharMap candidate = face->charmaps[0];
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (IsCharmap(map, 3, 0)) {
            candidate = map;
            break;
        }
        if (IsCharmap(map, 1, 0))
            candidate = map;
    }
    FT_Set_Charmap(face, candidate);
}

int FreeTypeFace::GetGlyphIndex(uint code) const
{
    if (!face)
        return -1;
    const int glyph = int(FT_Get_Char_Index(face, code));
    // Only codes below 256 that found no glyph, under a current charmap, go on to the symbol
    // retry.
    if (glyph != 0 || code >= 256 || !face->charmap)
        return glyph;
    // Symbol fonts map their characters into the private area at 0xF000.
    if (IsCharmap(face->charmap, 3, 0))
        return int(FT_Get_Char_Index(face, code | 0xF000));
    return 0;
}

bool FreeTypeFace::SetSize(float size)
{
    // The size becomes 26.6 fixed point, rounded: 12.5 becomes 800.5 and then 800. At 72 dpi one
    // point is one pixel, so the height sets pixels per em, and a width of 0 means the same as the
    // height.
    if (!std::isfinite(size) || std::fabs(size) > MaxPixelsPerEm)
        return false;
    const FT_F26Dot6 height = FT_F26Dot6(size * 64.0f + 0.5f);
    return FT_Set_Char_Size(face, 0, height, 72, 72) == 0;
}

bool FreeTypeFace::IsValidGlyph(uint glyph) const
{
    return face && glyph < FT_ULong(face->num_glyphs);
}

bool FreeTypeFace::LoadOutlineGlyph(uint glyph, float size)
{
    // IsValidGlyph comes first because it is the only one of the three steps that checks for a
    // face; SetSize and LoadGlyph use face unchecked.
    return IsValidGlyph(glyph) && SetSize(size) && LoadGlyph(glyph, kOutlineLoadFlags);
}

// Synthetic bold widens the glyph by a 24th of the em and moves its metrics along.
bool FreeTypeFace::LoadGlyph(uint glyph, int loadFlags)
{
    if (FT_Load_Glyph(face, glyph, loadFlags) != 0)
        return false;
    // Emboldening acts on the loaded slot, so it reaches outlines, metrics and rendered images
    // alike.
    if (syntheticBold)
        FT_GlyphSlot_Embolden(face->glyph);
    return true;
}

GlyphOutline FreeTypeFace::GetGlyphOutline(uint glyph, float size)
{
    GlyphOutline result;
    if (!LoadOutlineGlyph(glyph, size))
        return result;
    const FT_GlyphSlot slot = face->glyph;
    // Advances are in 26.6 units, so dividing by 64 gives pixels.
    result.advance = float(slot->advance.x / 64.0);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_IS_SCALABLE(face)) {
        AppendOutlineToPath(slot->outline, result.path);
        // The outline's contours are filled by the nonzero rule, which WindingFill matches.
        result.path.setFillRule(Qt::WindingFill);
        result.valid = true;
    } else {
        // A glyph that is not a scalable outline counts as valid only when it has no ink, such as
        // a blank. It then still gives its advance, while a bitmap glyph with ink gives an invalid
        // result.
        result.valid = slot->metrics.width == 0 && slot->metrics.height == 0;
    }
    return result;
}

QPainterPath FreeTypeFace::GetGlyphPath(uint glyph, float size)
{
    return GetGlyphOutline(glyph, size).path;
}

GlyphInk FreeTypeFace::GetGlyphInk(uint glyph, float size)
{
    GlyphInk result;
    if (!LoadOutlineGlyph(glyph, size))
        return result;
    const FT_GlyphSlot slot = face->glyph;
    result.advance = float(slot->advance.x / 64.0);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_IS_SCALABLE(face)) {
        const OutlineBounds bounds = MeasureOutline(slot->outline);
        result.box = bounds.box;
        result.empty = bounds.empty;
        result.valid = true;
    } else {
        result.valid = slot->metrics.width == 0 && slot->metrics.height == 0;
    }
    return result;
}

QRectF FreeTypeFace::GetGlyphBox(uint glyph, float size)
{
    if (!LoadOutlineGlyph(glyph, size))
        return QRectF(0, 0, 0, 0);
    const FT_Glyph_Metrics &metrics = face->glyph->metrics;
    // horiBearingY points up from the baseline, so it is negated for y-down. A bearing of 640
    // units (10 px) gives a box top of -10.
    return QRectF(metrics.horiBearingX / 64.0, -metrics.horiBearingY / 64.0, metrics.width / 64.0,
                  metrics.height / 64.0);
}

float FreeTypeFace::GetAscent(float size)
{
    // With no face, or a size SetSize refuses, the size itself comes back.
    if (!face || !SetSize(size))
        return size;
    // The scaled ascender of the size wins. Otherwise the design ascender is scaled: 880 units of
    // a 1000-unit em at size 20 gives 17.6.
    if (face->size->metrics.ascender != 0)
        return float(face->size->metrics.ascender / 64.0);
    if (face->units_per_EM != 0 && face->ascender != 0)
        return float(face->ascender) * size / float(face->units_per_EM);
    return size;
}

GlyphBitmap FreeTypeFace::RenderGray(uint glyph, const QColor &color, float size, int loadFlags,
                                     bool premultiplied, const QPoint &phase)
{
    GlyphBitmap result;
    if (!face || !SetSize(size) || !LoadGlyph(glyph, loadFlags))
        return result;
    // A quarter pixel is 16 units of 1/64 pixel; FreeType's y axis points up.
    if (!phase.isNull() && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Translate(&face->glyph->outline, FT_Pos(phase.x()) * 16, -FT_Pos(phase.y()) * 16);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return result;
    const FT_GlyphSlot slot = face->glyph;
    result.left = slot->bitmap_left;
    result.top = slot->bitmap_top;
    const FT_Bitmap &bitmap = slot->bitmap;
    // Mono bitmaps and empty glyphs leave result invalid, though left and top are already set.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return result;
    // The colour's alpha is not read; the coverage value v becomes the alpha.
    const uint r = uint(color.red());
    const uint g = uint(color.green());
    const uint b = uint(color.blue());
    QImage image(int(bitmap.width), int(bitmap.rows),
                 premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    if (image.isNull())
        return result;
    for (int y = 0; y < int(bitmap.rows); ++y) {
        // Rows are stepped by pitch, which can exceed width, not by width.
        const uchar *source = bitmap.buffer + y * bitmap.pitch;
        QRgb *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < int(bitmap.width); ++x) {
            const uint v = source[x];
            // Premultiplied channels scale by v/255, rounded: red 255 at v 128 gives
            // (32640+127)/255 = 128.
            target[x] = premultiplied
                ? (v << 24) | (((r * v + 127) / 255) << 16) | (((g * v + 127) / 255) << 8) | ((b * v + 127) / 255)
                : (v << 24) | (r << 16) | (g << 8) | b;
        }
    }
    result.image = image;
    result.valid = true;
    return result;
}

QImage FreeTypeFace::RenderGlyphImage(uint glyph, const QColor &color, float size)
{
    return RenderGlyphBitmap(glyph, color, size).image;
}

GlyphBitmap FreeTypeFace::RenderGlyphBitmap(uint glyph, const QColor &color, float size)
{
    // Default load flags allow hinting and bitmap strikes; the output is straight alpha, with no
    // phase.
    return RenderGray(glyph, color, size, FT_LOAD_DEFAULT, false);
}

GlyphBitmap FreeTypeFace::RenderGlyphPremultiplied(uint glyph, const QColor &color, bool hinted, float size,
                                                   const QPoint &phase)
{
    if (size < 1.0f)
        return GlyphBitmap();
    // Unhinted images show the outline, never a bitmap strike of the font.
    if (hinted)
        return RenderGray(glyph, color, size, FT_LOAD_DEFAULT, true);
    return RenderGray(glyph, color, size, kOutlineLoadFlags, true, phase);
}

bool FreeTypeFace::IsSfnt() const
{
    return face && FT_IS_SFNT(face);
}

bool FreeTypeFace::HasCharmaps() const
{
    return face && face->num_charmaps > 0;
}

int FreeTypeFace::GetGlyphCount() const
{
    return face ? int(face->num_glyphs) : 0;
}

void FreeTypeFace::BuildCidMap()
{
    if (cidMapBuilt)
        return;
    // The flag is set before any work, so a face without glyph names is scanned at most once and
    // keeps an empty map.
    cidMapBuilt = true;
    if (!face || !FT_HAS_GLYPH_NAMES(face))
        return;
    char name[256];
    uint cid = 0;
    for (FT_UInt glyph = 0; glyph < FT_UInt(face->num_glyphs); ++glyph) {
        // Names longer than the buffer are cut by FreeType. A CID named by more than one glyph
        // ends up on the last of them, since insert replaces the value.
        if (FT_Get_Glyph_Name(face, glyph, name, sizeof(name)) == 0 && ParseCidGlyphName(name, cid))
            cidMap.insert(cid, int(glyph));
    }
}

bool FreeTypeFace::HasCidGlyphNames()
{
    if (!face)
        return false;
    // A CID-keyed face answers true without building the map.
    if (FT_IS_CID_KEYED(face))
        return true;
    BuildCidMap();
    return !cidMap.isEmpty();
}

int FreeTypeFace::GetGlyphIndexByCid(uint cid)
{
    if (!face)
        return -1;
    BuildCidMap();
    const auto found = cidMap.constFind(cid);
    if (found != cidMap.constEnd())
        return found.value();
    // With no map entry, SFNT and CID-keyed faces take the CID as the glyph index when it is in
    // range. Other faces do that only while their map is empty, so a named face returns -1 for a
    // CID it does not list.
    const bool inRange = cid < uint(face->num_glyphs);
    if (FT_IS_SFNT(face) || FT_IS_CID_KEYED(face))
        return inRange ? int(cid) : -1;
    return cidMap.isEmpty() && inRange ? int(cid) : -1;
}

int FreeTypeFace::ProbeGlyph(uint glyph, float size)
{
    // Codes: 1 means no face or a refused size, 2 a bad glyph or failed load, 3 the slot cannot be
    // copied, 4 not an outline, and 5 not scalable.
    if (!face)
        return 1;
    if (!IsValidGlyph(glyph))
        return 2;
    if (!SetSize(size))
        return 1;
    if (FT_Load_Glyph(face, glyph, kOutlineLoadFlags) != 0)
        return 2;
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return 3;
    FT_BBox box;
    FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_TRUNCATE, &box);
    FT_Done_Glyph(copy);
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return 4;
    return FT_IS_SCALABLE(face) ? 0 : 5;
}

int FreeTypeFace::GetNameCount() const
{
    return NameCount(face);
}

QSharedPointer<FontNameRecord> FreeTypeFace::GetNameRecord(int index) const
{
    return ReadNameRecord(face, index);
}

QString FreeTypeFace::GetNameText(int index, int &nameId) const
{
    const QSharedPointer<FontNameRecord> record = GetNameRecord(index);
    if (!record)
        return QString();
    // nameId is written only on success; on failure it keeps the caller's value.
    nameId = record->nameId;
    return record->text;
}

QVector<QSharedPointer<FontNameRecord>> FreeTypeFace::GetNameRecords() const
{
    return ReadNameRecords(face);
}

QList<QString> FreeTypeFace::GetFamilyNames() const
{
    return CollectNameTexts(GetNameRecords(), 1);
}

QList<QString> FreeTypeFace::GetStyleNames() const
{
    return CollectNameTexts(GetNameRecords(), 2);
}

QVector<QSharedPointer<FontNameRecord>> ReadNameRecords(FT_Face face)
{
    QVector<QSharedPointer<FontNameRecord>> records;
    const int count = NameCount(face);
    // Entries that fail to read are dropped, so positions in the result can differ from name-table
    // indices.
    for (int i = 0; i < count; ++i) {
        if (const QSharedPointer<FontNameRecord> record = ReadNameRecord(face, i))
            records.append(record);
    }
    return records;
}
