#ifndef APPFONTENGINE_H
#define APPFONTENGINE_H

#include "fonts/FlatGlyphTable.h"
#include "fonts/GlyphBitmap.h"
#include "fonts/GlyphImageKey.h"
#include "fonts/GlyphOutline.h"

#include <QAtomicInt>
#include <QCache>
#include <QHash>
#include <QMutex>
#include <QPoint>
#include <QReadWriteLock>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWaitCondition>

#include <unordered_map>

class FreeTypeFace;
class QColor;

// One loaded font shared by the whole process: its FreeType face behind a mutex, with
// caches of glyph indexes, boxes, outlines, ascents, shared paths and glyph images.
// Every operation is safe from any thread. Pages are drawn on several threads at once from
// the same fonts: the caches have locks of their own, readers share the table locks, and a
// miss borrows a FreeType face of its own (faces are opened from the same bytes or file as
// more threads miss at once, and kept), so no thread waits while FreeType works for another.
// Sizes are em sizes in pixels.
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
    // The box and advance of GetGlyphOutline's answer: from the cached outline when there is
    // one, else from FreeType without building a path, kept per glyph and size.
    GlyphInk GetGlyphInk(uint glyph, float size);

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
    int CachedFact(QAtomicInt &fact, Ask ask);

    // A face for the calling thread alone while it lives.
    class FaceLease
    {
    public:
        explicit FaceLease(AppFontEngine &engine);
        ~FaceLease();
        FaceLease(const FaceLease &) = delete;
        FaceLease &operator=(const FaceLease &) = delete;

        FreeTypeFace *operator->() const { return face.data(); }
        FreeTypeFace &operator*() const { return *face; }

    private:
        AppFontEngine &engine;
        QSharedPointer<FreeTypeFace> face;
    };

    // A face like the first, or null when it cannot be opened.
    QSharedPointer<FreeTypeFace> OpenFace() const;
    bool LoadFirstFace();

    struct AscentEntry
    {
        quint32 sizeBits = 0;
        float ascent = 0.0f;
    };

    // How the first face was opened, so that more can be.
    QByteArray fontBytes;
    QString fontPath;
    int fontFaceIndex = 0;
    bool fontBold = false;
    bool loaded = false;
    QHash<quint64, GlyphOutline> outlineCache;
    QReadWriteLock outlineLock;
    QHash<quint64, GlyphInk> inkCache;
    QReadWriteLock inkLock;
    FlatGlyphTable<quint64, QRectF, &AppFontEngine::HashGlyphKey> boxTable;
    QReadWriteLock boxLock;
    FlatGlyphTable<quint32, int, &AppFontEngine::HashCode> indexTable;
    QReadWriteLock indexLock;
    // -1 until asked.
    QAtomicInt glyphCount = -1;
    QAtomicInt cidNames = -1;
    QAtomicInt sfnt = -1;
    QAtomicInt charmaps = -1;
    AscentEntry ascents[8];
    int ascentCount = 0;
    QReadWriteLock ascentLock;
    std::unordered_map<quint64, QPainterPath> sharedPaths;
    QReadWriteLock pathLock;
    // Its lookups reorder it, so even readers take the lock, but never while a glyph renders.
    QCache<GlyphImageKey, QSharedPointer<const GlyphBitmap>> imageCache;
    QMutex imageMutex;
    // Faces no thread uses now; each is used by one thread at a time.
    QVector<QSharedPointer<FreeTypeFace>> idleFaces;
    QMutex faceMutex;
    QWaitCondition faceReturned;
};

#endif // APPFONTENGINE_H
