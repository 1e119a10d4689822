#ifndef APPFONTENGINE_H
#define APPFONTENGINE_H

#include "fonts/FlatGlyphTable.h"
#include "fonts/GlyphBitmap.h"
#include "fonts/GlyphImageKey.h"
#include "fonts/GlyphOutline.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QPoint>
#include <QReadWriteLock>
#include <QRectF>
#include <QSharedPointer>

#include <unordered_map>

class FreeTypeFace;
class QColor;

// One loaded font shared by the whole process: its FreeType face behind a mutex, with
// caches of glyph indexes, boxes, outlines, ascents, shared paths and glyph images.
// Every operation is safe from any thread. Sizes are em sizes in pixels.
class AppFontEngine
{
public:
    static const int kDefaultImageCacheBytes = 8 * 1024 * 1024;

    AppFontEngine();
    ~AppFontEngine();
    AppFontEngine(const AppFontEngine &) = delete;
    AppFontEngine &operator=(const AppFontEngine &) = delete;

    // Called once, before the engine is shared.
    bool LoadFromData(const QByteArray &bytes, int faceIndex = 0);
    // syntheticBold thickens every outline and image of the face.
    bool LoadFromFile(const QString &path, int faceIndex = 0, bool syntheticBold = false);
    bool HasFace() const { return loaded; }

    // Glyph of a Unicode code point, characters outside the BMP included; -1 without a face.
    int GetGlyphIndex(uint code);
    int GetGlyphIndexByCid(uint cid);
    QRectF GetGlyphMetrics(uint glyph, float size);
    float GetAscent(float size);
    int GetGlyphCount();
    bool IsSfntFont();
    bool HasCharmaps();
    bool HasCidGlyphNames();
    GlyphOutline GetGlyphOutline(uint glyph, float size);
    QPainterPath GetGlyphPath(uint glyph, float size);

    // One path per glyph and size for the whole process; stored paths are never replaced
    // or removed, so the pointers stay valid for the life of the process.
    const QPainterPath *LookupSharedPath(uint glyph, float size);
    const QPainterPath *StoreSharedPath(uint glyph, const QPainterPath &path, float size);

    QImage RenderGlyphImage(uint glyph, const QColor &color, float size);
    GlyphBitmap RenderGlyphBitmap(uint glyph, const QColor &color, float size);
    // Premultiplied glyph image from a cache bounded by bytes (least recently used go first);
    // the caller shares the bitmap, so eviction never pulls it away. Null when nothing renders.
    // phase moves an unhinted glyph by quarter pixels (0 to 3 each way) before rendering.
    QSharedPointer<const GlyphBitmap> GetGlyphImageCached(uint glyph, QRgb color, bool hinted, float size,
                                                          const QPoint &phase = QPoint());

    void SetImageCacheLimit(int bytes);
    int GetImageCacheBytes();

private:
    static quint64 HashCode(quint32 code);
    static quint64 HashGlyphKey(quint64 key);
    template <typename Ask>
    int CachedFact(int &fact, Ask ask);

    struct AscentEntry
    {
        quint32 sizeBits = 0;
        float ascent = 0.0f;
    };

    QSharedPointer<FreeTypeFace> face;
    bool loaded = false;
    QHash<quint64, GlyphOutline> outlineCache;
    FlatGlyphTable<quint64, QRectF, &AppFontEngine::HashGlyphKey> boxTable;
    FlatGlyphTable<quint32, int, &AppFontEngine::HashCode> indexTable;
    QReadWriteLock indexLock;
    int glyphCount = -1;
    int cidNames = -1;
    int sfnt = -1;
    int charmaps = -1;
    AscentEntry ascents[8];
    int ascentCount = 0;
    std::unordered_map<quint64, QPainterPath> sharedPaths;
    QCache<GlyphImageKey, QSharedPointer<const GlyphBitmap>> imageCache;
    QMutex engineMutex;
};

#endif // APPFONTENGINE_H
