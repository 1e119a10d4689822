#include "AppFontEngine.h"

#include "fonts/FreeTypeFace.h"

#include <QColor>
#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <cstring>

namespace {

const quint32 kEmptyCode = 0xFFFFFFFFu;
const quint64 kEmptyGlyphKey = ~quint64(0);

quint32 FloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Sizes are told apart by their exact bits.
quint64 MakeGlyphKey(uint glyph, float size)
{
    return (quint64(glyph) << 32) | FloatBits(size);
}

int ImageCost(const GlyphBitmap &bitmap)
{
    return int(qMin<qsizetype>(bitmap.image.sizeInBytes(), 1 << 30)) + int(sizeof(GlyphImageKey) + sizeof(GlyphBitmap));
}

} // namespace

AppFontEngine::AppFontEngine()
    : boxTable(32, kEmptyGlyphKey), indexTable(64, kEmptyCode), imageCache(kDefaultImageCacheBytes)
{
}

AppFontEngine::~AppFontEngine() = default;

quint64 AppFontEngine::HashCode(quint32 code)
{
    return quint64(code) * 2654435761ull;
}

quint64 AppFontEngine::HashGlyphKey(quint64 key)
{
    return key ^ (key >> 32);
}

bool AppFontEngine::LoadFromData(const QByteArray &bytes, int faceIndex)
{
    face = QSharedPointer<FreeTypeFace>::create();
    loaded = face->LoadFromData(bytes, faceIndex);
    return loaded;
}

bool AppFontEngine::LoadFromFile(const QString &path, int faceIndex, bool syntheticBold)
{
    face = QSharedPointer<FreeTypeFace>::create();
    face->SetSyntheticBold(syntheticBold);
    loaded = face->LoadFromFile(path, faceIndex);
    return loaded;
}

int AppFontEngine::GetGlyphIndex(uint code)
{
    if (!loaded)
        return -1;
    if (code == kEmptyCode) {
        // The table's free-slot marker; no font maps it, so it is not cached.
        QMutexLocker locker(&engineMutex);
        return face->GetGlyphIndex(code);
    }
    int glyph = 0;
    {
        QReadLocker reader(&indexLock);
        if (indexTable.Find(code, glyph))
            return glyph;
    }
    QWriteLocker writer(&indexLock);
    if (indexTable.Find(code, glyph))
        return glyph;
    {
        QMutexLocker locker(&engineMutex);
        glyph = face->GetGlyphIndex(code);
    }
    indexTable.Insert(code, glyph);
    return glyph;
}

int AppFontEngine::GetGlyphIndexByCid(uint cid)
{
    if (!loaded)
        return -1;
    QMutexLocker locker(&engineMutex);
    return face->GetGlyphIndexByCid(cid);
}

QRectF AppFontEngine::GetGlyphMetrics(uint glyph, float size)
{
    if (!loaded)
        return QRectF(0, 0, 0, 0);
    const quint64 key = MakeGlyphKey(glyph, size);
    QMutexLocker locker(&engineMutex);
    QRectF box;
    if (boxTable.Find(key, box))
        return box;
    box = face->GetGlyphBox(glyph, size);
    boxTable.Insert(key, box);
    return box;
}

float AppFontEngine::GetAscent(float size)
{
    if (!loaded)
        return size;
    const quint32 bits = FloatBits(size);
    QMutexLocker locker(&engineMutex);
    for (int i = 0; i < ascentCount; ++i) {
        if (ascents[i].sizeBits == bits)
            return ascents[i].ascent;
    }
    const float ascent = face->GetAscent(size);
    if (ascentCount < 8)
        ascents[ascentCount++] = AscentEntry{bits, ascent};
    return ascent;
}

template <typename Ask>
int AppFontEngine::CachedFact(int &fact, Ask ask)
{
    if (!loaded)
        return 0;
    QMutexLocker locker(&engineMutex);
    if (fact < 0)
        fact = ask(*face);
    return fact;
}

int AppFontEngine::GetGlyphCount()
{
    return CachedFact(glyphCount, [](FreeTypeFace &f) { return f.GetGlyphCount(); });
}

bool AppFontEngine::IsSfntFont()
{
    return CachedFact(sfnt, [](FreeTypeFace &f) { return int(f.IsSfnt()); }) != 0;
}

bool AppFontEngine::HasCharmaps()
{
    return CachedFact(charmaps, [](FreeTypeFace &f) { return int(f.HasCharmaps()); }) != 0;
}

bool AppFontEngine::HasCidGlyphNames()
{
    return CachedFact(cidNames, [](FreeTypeFace &f) { return int(f.HasCidGlyphNames()); }) != 0;
}

GlyphOutline AppFontEngine::GetGlyphOutline(uint glyph, float size)
{
    if (!loaded)
        return GlyphOutline();
    const quint64 key = MakeGlyphKey(glyph, size);
    QMutexLocker locker(&engineMutex);
    const auto cached = outlineCache.constFind(key);
    if (cached != outlineCache.constEnd())
        return cached.value();
    const GlyphOutline outline = face->GetGlyphOutline(glyph, size);
    // Failures are not kept: the glyph is tried again on the next call.
    if (!outline.valid)
        return outline;
    // A path fills its bounds lazily inside const calls, marking them known before it has
    // them: filled here under the lock, the copies other threads get only read them.
    outline.path.boundingRect();
    outline.path.controlPointRect();
    outlineCache.insert(key, outline);
    return outline;
}

QPainterPath AppFontEngine::GetGlyphPath(uint glyph, float size)
{
    return GetGlyphOutline(glyph, size).path;
}

const QPainterPath *AppFontEngine::LookupSharedPath(uint glyph, float size)
{
    QMutexLocker locker(&engineMutex);
    const auto found = sharedPaths.find(MakeGlyphKey(glyph, size));
    return found == sharedPaths.end() ? nullptr : &found->second;
}

const QPainterPath *AppFontEngine::StoreSharedPath(uint glyph, const QPainterPath &path, float size)
{
    QMutexLocker locker(&engineMutex);
    const QPainterPath *stored = &sharedPaths.emplace(MakeGlyphKey(glyph, size), path).first->second;
    // Bounds filled under the lock, as for cached outlines: readers on other threads only read them.
    stored->boundingRect();
    stored->controlPointRect();
    return stored;
}

QImage AppFontEngine::RenderGlyphImage(uint glyph, const QColor &color, float size)
{
    if (!loaded)
        return QImage();
    QMutexLocker locker(&engineMutex);
    return face->RenderGlyphImage(glyph, color, size);
}

GlyphBitmap AppFontEngine::RenderGlyphBitmap(uint glyph, const QColor &color, float size)
{
    if (!loaded)
        return GlyphBitmap();
    QMutexLocker locker(&engineMutex);
    return face->RenderGlyphBitmap(glyph, color, size);
}

QSharedPointer<const GlyphBitmap> AppFontEngine::GetGlyphImageCached(uint glyph, QRgb color, bool hinted, float size,
                                                                     const QPoint &phase)
{
    GlyphImageKey key;
    key.glyph = qint32(glyph);
    key.size = size;
    key.color = color;
    key.hinted = hinted;
    key.phaseX = hinted ? 0 : qint8(phase.x() & 3);
    key.phaseY = hinted ? 0 : qint8(phase.y() & 3);
    QMutexLocker locker(&engineMutex);
    if (const QSharedPointer<const GlyphBitmap> *cached = imageCache.object(key))
        return *cached;
    if (!loaded)
        return QSharedPointer<const GlyphBitmap>();
    const GlyphBitmap bitmap =
        face->RenderGlyphPremultiplied(glyph, QColor(qRed(color), qGreen(color), qBlue(color)), hinted, size,
                                       QPoint(key.phaseX, key.phaseY));
    if (!bitmap.valid)
        return QSharedPointer<const GlyphBitmap>();
    const auto shared = QSharedPointer<const GlyphBitmap>::create(bitmap);
    // A bitmap larger than the whole budget is handed out without being kept.
    imageCache.insert(key, new QSharedPointer<const GlyphBitmap>(shared), ImageCost(bitmap));
    return shared;
}

void AppFontEngine::SetImageCacheLimit(int bytes)
{
    QMutexLocker locker(&engineMutex);
    imageCache.setMaxCost(qMax(0, bytes));
}

int AppFontEngine::GetImageCacheBytes()
{
    QMutexLocker locker(&engineMutex);
    return imageCache.totalCost();
}
