#ifndef FREETYPEFACE_H
#define FREETYPEFACE_H

#include "fonts/FontNameRecord.h"
#include "fonts/GlyphBitmap.h"
#include "fonts/GlyphOutline.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QColor;
typedef struct FT_FaceRec_ *FT_Face;

// One FreeType face of one font, opened once from font bytes (kept while the face
// is open) or from a file. All faces share one process-wide FreeType library.
// Sizes are em sizes in pixels; geometry is in pixels with the origin at the pen
// position on the baseline and y pointing down. Not locked: one thread at a time.
class FreeTypeFace
{
public:
    // FreeType's largest size in pixels per em; larger or non-finite sizes are refused
    // before they are turned into its fixed-point numbers.
    static constexpr float MaxPixelsPerEm = 65535;

    FreeTypeFace();
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;

    // Creates the shared library once per process; true when it exists.
    static bool InitLibrary();

    // faceIndex picks a face of a collection (.ttc, .otc).
    bool LoadFromData(const QByteArray &bytes, int faceIndex = 0);
    bool LoadFromFile(const QString &path, int faceIndex = 0);
    bool IsLoaded() const { return face != nullptr; }
    // Thickens every outline and image the way FreeType's synthetic bold does; set before use.
    void SetSyntheticBold(bool on) { syntheticBold = on; }
    // Number of faces in the font's file or bytes; 0 without a face.
    int GetFaceCount() const;

    // Glyph of a Unicode code point (characters outside the BMP included); 0 when the
    // font has no glyph for it, -1 without a face.
    int GetGlyphIndex(uint code) const;
    GlyphOutline GetGlyphOutline(uint glyph, float size);
    QPainterPath GetGlyphPath(uint glyph, float size);
    // The outline's box and advance as GetGlyphOutline gives them, without building its path.
    GlyphInk GetGlyphInk(uint glyph, float size);
    // Ink box; a zero rectangle on failure.
    QRectF GetGlyphBox(uint glyph, float size);
    // The size itself when the face cannot tell.
    float GetAscent(float size);
    // Straight-alpha ARGB32 image of the glyph in the colour (its alpha unused); null on failure.
    QImage RenderGlyphImage(uint glyph, const QColor &color, float size);
    GlyphBitmap RenderGlyphBitmap(uint glyph, const QColor &color, float size);
    // Premultiplied ARGB32; sizes below 1 give an invalid bitmap. An unhinted glyph is moved
    // by phase quarter pixels (x right, y down) before it is rendered.
    GlyphBitmap RenderGlyphPremultiplied(uint glyph, const QColor &color, bool hinted, float size,
                                         const QPoint &phase = QPoint());

    bool IsSfnt() const;
    bool HasCharmaps() const;
    int GetGlyphCount() const;
    // CIDs can be looked up: a CID-keyed face, or glyph names such as "cid00123" or "C123".
    bool HasCidGlyphNames();
    int GetGlyphIndexByCid(uint cid);
    // Diagnostic: 0 when the glyph loads as a scalable outline, else the failed step (1 to 5).
    int ProbeGlyph(uint glyph, float size);

    int GetNameCount() const;
    QSharedPointer<FontNameRecord> GetNameRecord(int index) const;
    QString GetNameText(int index, int &nameId) const;
    QVector<QSharedPointer<FontNameRecord>> GetNameRecords() const;
    // Distinct texts of the family (name ID 1) and style (name ID 2) entries, table order.
    QList<QString> GetFamilyNames() const;
    QList<QString> GetStyleNames() const;

private:
    void SelectCharmap();
    bool SetSize(float size);
    bool IsValidGlyph(uint glyph) const;
    bool LoadOutlineGlyph(uint glyph, float size);
    bool LoadGlyph(uint glyph, int loadFlags);
    GlyphBitmap RenderGray(uint glyph, const QColor &color, float size, int loadFlags, bool premultiplied,
                           const QPoint &phase = QPoint());
    void BuildCidMap();

    FT_Face face = nullptr;
    QByteArray fontData;
    QHash<uint, int> cidMap;
    bool cidMapBuilt = false;
    bool syntheticBold = false;
};

// The entries of the face's SFNT name table with their decoded texts, in table order;
// empty for a face that is not SFNT. The caller serialises use of the face.
QVector<QSharedPointer<FontNameRecord>> ReadNameRecords(FT_Face face);

#endif // FREETYPEFACE_H
