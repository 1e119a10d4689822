/*
 * Wraps FreeType faces in a font engine that several threads can query at once. One font source,
 * either a file path or in-memory bytes, plus a face index and an optional synthetic bold, is
 * opened into a pool of faces. Each query borrows one face through FaceLease for its duration.
 * Glyph indices, metric boxes, ascents, outlines, ink, shared paths and rendered bitmaps are
 * memoised in separate caches, each guarded by its own lock. A Load call must succeed first; until
 * then most queries return empty or fallback values without touching a face.
 */
#include "AppFontEngine.h"

#include "fonts/FreeTypeFace.h"

#include <QColor>
#include <QMutexLocker>
#include <QReadLocker>
#include <QWriteLocker>

#include <cstring>

namespace {

// This is the free-slot marker of indexTable, so GetGlyphIndex sends this code straight to a face
// instead of caching it.
const quint32 kEmptyCode = 0xFFFFFFFFu;
// Free-slot marker of boxTable.
const quint64 kEmptyGlyphKey = ~quint64(0);

// Copies the float's bytes into an integer, so sizes are compared and hashed bit for bit rather
// than by floating-point equality.
quint32 FloatBits(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Sizes are told apart by their exact bits.
quint64 MakeGlyphKey(uint glyph, float size)
{
    // The glyph index fills the high 32 bits and the size bits the low 32. Glyph 7 at 12.0f and at
    // 12.5f give keys that differ only in the low half, and 0.0f and -0.0f give different keys.
    return (quint64(glyph) << 32) | FloatBits(size);
}

int ImageCost(const GlyphBitmap &bitmap)
{
    // The cost is the image's byte size, capped at 2^30 so the conversion to int cannot overflow,
    // plus the fixed size of a key and a bitmap record. For example, a 16 x 16 image of 4-byte
    // pixels costs 1024 plus that overhead.
    return int(qMin<qsizetype>(bitmap.image.sizeInBytes(), 1 << 30)) + int(sizeof(GlyphImageKey) + sizeof(GlyphBitmap));
}

} // namespace

// The second argument of each table is its free-slot marker from above. The image cache starts
// with the default byte budget, which SetImageCacheLimit can change.
AppFontEngine::AppFontEngine()
    : boxTable(32, kEmptyGlyphKey), indexTable(64, kEmptyCode), imageCache(kDefaultImageCacheBytes)
{
}

AppFontEngine::~AppFontEngine() = default;

quint64 AppFontEngine::HashCode(quint32 code)
{
    // Multiplies the code by a fixed odd constant to spread neighbouring code points apart.
    return quint64(code) * 2654435761ull;
}

quint64 AppFontEngine::HashGlyphKey(quint64 key)
{
    // Folds the glyph half into the size half: for glyph 5 the low 32 bits become the size bits
    // XOR 5, so one size at different glyphs hashes differently in its low bits.
    return key ^ (key >> 32);
}

bool AppFontEngine::LoadFromData(const QByteArray &bytes, int faceIndex)
{
    // Only the source settings are stored here; OpenFace reads these bytes only while fontPath is
    // empty.
    fontBytes = bytes;
    fontFaceIndex = faceIndex;
    return LoadFirstFace();
}

bool AppFontEngine::LoadFromFile(const QString &path, int faceIndex, bool syntheticBold)
{
    fontPath = path;
    fontFaceIndex = faceIndex;
    // The synthetic-bold flag is applied to each face OpenFace makes, including faces opened later
    // by a lease.
    fontBold = syntheticBold;
    return LoadFirstFace();
}

// The first face is opened at once, so a font that FreeType refuses fails here.
bool AppFontEngine::LoadFirstFace()
{
    const QSharedPointer<FreeTypeFace> face = OpenFace();
    // The loaded flag gates the queries; on success the opened face becomes the pool's first idle
    // face.
    loaded = face != nullptr;
    if (loaded)
        idleFaces.append(face);
    return loaded;
}

QSharedPointer<FreeTypeFace> AppFontEngine::OpenFace() const
{
    // Each call makes a new face from the stored source and returns a null pointer when the face
    // cannot be loaded.
    auto face = QSharedPointer<FreeTypeFace>::create();
    face->SetSyntheticBold(fontBold);
    const bool opened = fontPath.isEmpty() ? face->LoadFromData(fontBytes, fontFaceIndex)
                                           : face->LoadFromFile(fontPath, fontFaceIndex);
    return opened ? face : QSharedPointer<FreeTypeFace>();
}

AppFontEngine::FaceLease::FaceLease(AppFontEngine &engine)
    : engine(engine)
{
    {
        // An idle face is reused when one exists. The lock is released before a new face is
        // opened, so a slow open does not block threads that take or return faces.
        QMutexLocker locker(&engine.faceMutex);
        if (!engine.idleFaces.isEmpty()) {
            face = engine.idleFaces.takeLast();
            return;
        }
    }
    // The pool grows by one face for each thread that finds none idle, so its size follows the
    // peak number of leases held at once.
    face = engine.OpenFace();
    if (face)
        return;
    // Without memory for another face, the thread waits for one in use: the first is never closed.
    QMutexLocker locker(&engine.faceMutex);
    // The loop re-checks after each wake, since the wait can end without a face left for this
    // thread.
    while (engine.idleFaces.isEmpty())
        engine.faceReturned.wait(&engine.faceMutex);
    face = engine.idleFaces.takeLast();
}

AppFontEngine::FaceLease::~FaceLease()
{
    QMutexLocker locker(&engine.faceMutex);
    // The face goes back to the pool and one waiting lease is woken. A lease written as
    // FaceLease(*this)->Call() is a temporary, so it lives until the end of that full expression
    // and returns the face right after the call.
    engine.idleFaces.append(face);
    engine.faceReturned.wakeOne();
}

int AppFontEngine::GetGlyphIndex(uint code)
{
    if (!loaded)
        return -1;
    if (code == kEmptyCode) {
        // The table's free-slot marker; no font maps it, so it is not cached.
        return FaceLease(*this)->GetGlyphIndex(code);
    }
    int glyph = 0;
    {
        QReadLocker reader(&indexLock);
        // The read lock lets many threads hit the cache together, and a miss releases it before
        // the slow face query.
        if (indexTable.Find(code, glyph))
            return glyph;
    }
    glyph = FaceLease(*this)->GetGlyphIndex(code);
    // The code is re-checked under the write lock: if another thread inserted it in between, that
    // entry stays and this result is only returned.
    QWriteLocker writer(&indexLock);
    int stored = 0;
    if (!indexTable.Find(code, stored))
        indexTable.Insert(code, glyph);
    return glyph;
}

int AppFontEngine::GetGlyphIndexByCid(uint cid)
{
    if (!loaded)
        return -1;
    return FaceLease(*this)->GetGlyphIndexByCid(cid);
}

QRectF AppFontEngine::GetGlyphMetrics(uint glyph, float size)
{
    if (!loaded)
        return QRectF(0, 0, 0, 0);
    const quint64 key = MakeGlyphKey(glyph, size);
    QRectF box;
    {
        QReadLocker reader(&boxLock);
        if (boxTable.Find(key, box))
            return box;
    }
    // Same pattern as glyph indices: look up under the read lock, query a face unlocked, then
    // re-check before inserting.
    box = FaceLease(*this)->GetGlyphBox(glyph, size);
    QWriteLocker writer(&boxLock);
    QRectF stored;
    if (!boxTable.Find(key, stored))
        boxTable.Insert(key, box);
    return box;
}

float AppFontEngine::GetAscent(float size)
{
    // With no font the ascent falls back to the size itself, e.g. 12 for size 12.
    if (!loaded)
        return size;
    const quint32 bits = FloatBits(size);
    {
        QReadLocker reader(&ascentLock);
        // A linear scan over at most eight entries, matched by exact size bits.
        for (int i = 0; i < ascentCount; ++i) {
            if (ascents[i].sizeBits == bits)
                return ascents[i].ascent;
        }
    }
    const float ascent = FaceLease(*this)->GetAscent(size);
    QWriteLocker writer(&ascentLock);
    // Only the first eight stored sizes are kept; any later size is asked of a face on every call.
    if (ascentCount < 8)
        ascents[ascentCount++] = AscentEntry{bits, ascent};
    return ascent;
}

template <typename Ask>
int AppFontEngine::CachedFact(QAtomicInt &fact, Ask ask)
{
    if (!loaded)
        return 0;
    // A negative value marks the fact as not yet asked. Two threads may both ask and both store
    // their answer, which only repeats the work.
    const int known = fact.loadAcquire();
    if (known >= 0)
        return known;
    const FaceLease face(*this);
    const int asked = ask(*face);
    fact.storeRelease(asked);
    return asked;
}

int AppFontEngine::GetGlyphCount()
{
    return CachedFact(glyphCount, [](FreeTypeFace &f) { return f.GetGlyphCount(); });
}

bool AppFontEngine::IsSfntFont()
{
    // Booleans are stored as 0 or 1 so they fit the same slot, where a negative value still means
    // unknown.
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
    {
        QReadLocker reader(&outlineLock);
        const auto cached = outlineCache.constFind(key);
        if (cached != outlineCache.constEnd())
            return cached.value();
    }
    const GlyphOutline outline = FaceLease(*this)->GetGlyphOutline(glyph, size);
    // Failures are not kept: the glyph is tried again on the next call.
    if (!outline.valid)
        return outline;
    // A path fills its bounds lazily inside const calls, marking them known before it has
    // them: filled before it is shared, the copies other threads get only read them.
    outline.path.boundingRect();
    outline.path.controlPointRect();
    QWriteLocker writer(&outlineLock);
    // A thread that made it meanwhile keeps its outline, so every caller gets the same one.
    return *outlineCache.insert(key, outlineCache.value(key, outline));
}

QPainterPath AppFontEngine::GetGlyphPath(uint glyph, float size)
{
    // Returns the path of the outline, so the path is cached through GetGlyphOutline.
    return GetGlyphOutline(glyph, size).path;
}

GlyphInk AppFontEngine::GetGlyphInk(uint glyph, float size)
{
    if (!loaded)
        return GlyphInk();
    const quint64 key = MakeGlyphKey(glyph, size);
    {
        QReadLocker reader(&outlineLock);
        const auto cached = outlineCache.constFind(key);
        // A cached outline answers the ink query directly, so no separate ink entry is made for
        // glyphs whose outline is known.
        if (cached != outlineCache.constEnd()) {
            GlyphInk ink;
            ink.box = cached->path.boundingRect();
            ink.empty = cached->path.isEmpty();
            ink.advance = cached->advance;
            ink.valid = cached->valid;
            return ink;
        }
    }
    {
        QReadLocker reader(&inkLock);
        const auto cached = inkCache.constFind(key);
        if (cached != inkCache.constEnd())
            return cached.value();
    }
    const GlyphInk ink = FaceLease(*this)->GetGlyphInk(glyph, size);
    // Failures are not kept, as for outlines.
    if (!ink.valid)
        return ink;
    QWriteLocker writer(&inkLock);
    // No re-check happens here: if another thread stored this key meanwhile, insert replaces its
    // entry with this one.
    inkCache.insert(key, ink);
    return ink;
}

const QPainterPath *AppFontEngine::LookupSharedPath(uint glyph, float size)
{
    QReadLocker reader(&pathLock);
    const auto found = sharedPaths.find(MakeGlyphKey(glyph, size));
    // Returns a pointer into sharedPaths rather than a copy; a miss gives nullptr.
    return found == sharedPaths.end() ? nullptr : &found->second;
}

const QPainterPath *AppFontEngine::StoreSharedPath(uint glyph, const QPainterPath &path, float size)
{
    QWriteLocker writer(&pathLock);
    // emplace leaves an existing entry untouched, so a second store for the same glyph and size
    // returns the first path and ignores the new one.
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
    // Not cached: each call renders again with a leased face.
    return FaceLease(*this)->RenderGlyphImage(glyph, color, size);
}

GlyphBitmap AppFontEngine::RenderGlyphBitmap(uint glyph, const QColor &color, float size)
{
    if (!loaded)
        return GlyphBitmap();
    return FaceLease(*this)->RenderGlyphBitmap(glyph, color, size);
}

QSharedPointer<const GlyphBitmap> AppFontEngine::GetGlyphImageCached(uint glyph, QRgb color, bool hinted, float size,
                                                                     const QPoint &phase)
{
    GlyphImageKey key;
    key.glyph = qint32(glyph);
    key.size = size;
    key.color = color;
    key.hinted = hinted;
    // Unhinted images are cached per sub-pixel phase in 0..3 on each axis, so & 3 maps phase (5,
    // -1) to (1, 3). Hinted images use phase zero, so all phases share one entry.
    key.phaseX = hinted ? 0 : qint8(phase.x() & 3);
    key.phaseY = hinted ? 0 : qint8(phase.y() & 3);
    {
        // The cache is consulted before loaded is checked, so entries already made are still
        // served.
        QMutexLocker locker(&imageMutex);
        if (const QSharedPointer<const GlyphBitmap> *cached = imageCache.object(key))
            return *cached;
    }
    if (!loaded)
        return QSharedPointer<const GlyphBitmap>();
    // Only red, green and blue reach the renderer; the alpha in color is part of the key, but the
    // face gets an opaque colour.
    const GlyphBitmap bitmap = FaceLease(*this)->RenderGlyphPremultiplied(
        glyph, QColor(qRed(color), qGreen(color), qBlue(color)), hinted, size, QPoint(key.phaseX, key.phaseY));
    if (!bitmap.valid)
        return QSharedPointer<const GlyphBitmap>();
    const auto shared = QSharedPointer<const GlyphBitmap>::create(bitmap);
    QMutexLocker locker(&imageMutex);
    // A thread that rendered it meanwhile keeps its bitmap.
    if (const QSharedPointer<const GlyphBitmap> *cached = imageCache.object(key))
        return *cached;
    // A bitmap larger than the whole budget is handed out without being kept.
    imageCache.insert(key, new QSharedPointer<const GlyphBitmap>(shared), ImageCost(bitmap));
    return shared;
}

void AppFontEngine::SetImageCacheLimit(int bytes)
{
    QMutexLocker locker(&imageMutex);
    // A negative limit becomes 0, and QCache drops entries over the new limit at once.
    imageCache.setMaxCost(qMax(0, bytes));
}

int AppFontEngine::GetImageCacheBytes()
{
    QMutexLocker locker(&imageMutex);
    // Returns the sum of the ImageCost values of the entries now held, not a measure of actual
    // memory.
    return imageCache.totalCost();
}
