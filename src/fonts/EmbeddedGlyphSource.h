#ifndef EMBEDDEDGLYPHSOURCE_H
#define EMBEDDEDGLYPHSOURCE_H

#include <QByteArray>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

typedef struct FT_LibraryRec_ *FT_Library;
typedef struct FT_FaceRec_ *FT_Face;

// Hinted glyph outlines of fonts given as bytes, on a FreeType library of its own set up
// for Chinese text. Keeps the faces it opened under a caller-chosen face key and the
// finished outlines by glyph, face key and size. No lock: one thread at a time.
class EmbeddedGlyphSource
{
public:
    EmbeddedGlyphSource();
    ~EmbeddedGlyphSource();
    EmbeddedGlyphSource(const EmbeddedGlyphSource &) = delete;
    EmbeddedGlyphSource &operator=(const EmbeddedGlyphSource &) = delete;

    // 0 when the library is ready, else the FreeType error.
    int Init();
    // Appends the glyph to path and sets its pixel bounds (y down). 0 on success; -1 no library,
    // -2 bytes refused, -3 size, -4 glyph load, -5 glyph copy, -6 not an outline, -7 not scalable.
    int LoadGlyph(const QString &faceKey, const QByteArray &fontBytes, uint glyph, QPainterPath &path, float size,
                  QRectF &bounds);
    // Replaces path and bounds with the cached glyph; false (outputs untouched) when not cached.
    bool LookupCachedGlyph(const QString &faceKey, uint glyph, QPainterPath &path, QRectF &bounds, float size) const;
    FT_Face FindFace(const QString &faceKey) const;
    void Clear();
    void Shutdown();

private:
    static const int kMaxCachedGlyphs = 50000;

    struct EmbeddedFace
    {
        QString key;
        FT_Face face = nullptr;
        // FreeType reads glyph data from these bytes while the face is open.
        QByteArray bytes;
    };
    struct CachedGlyph
    {
        QPainterPath path;
        QRectF bounds;
    };
    // Glyph, face key and size as separate fields, so no two glyphs share a key.
    struct GlyphKey
    {
        uint glyph = 0;
        QString faceKey;
        double size = 0.0;

        bool operator==(const GlyphKey &other) const
        {
            return glyph == other.glyph && size == other.size && faceKey == other.faceKey;
        }
    };
    friend uint qHash(const GlyphKey &key, uint seed)
    {
        return qHash(key.faceKey, seed) ^ key.glyph ^ qHash(key.size, seed);
    }

    void ConfigureLibrary();
    FT_Face OpenFace(const QString &faceKey, const QByteArray &fontBytes);
    void CacheGlyph(const GlyphKey &key, const QPainterPath &path, const QRectF &bounds);

    FT_Library library = nullptr;
    int initError = -1;
    QHash<QString, QSharedPointer<EmbeddedFace>> faceCache;
    QHash<GlyphKey, QSharedPointer<CachedGlyph>> glyphCache;
};

#endif // EMBEDDEDGLYPHSOURCE_H
