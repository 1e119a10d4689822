/*
 * Forwards each per-font question to an engine from FontEngineRegistry and returns the engine's
 * answer unchanged. Fonts given as bytes are found by content, and fonts given as files by path
 * and face index. The name arguments only pass through to GetEngine, which ignores them. Two kinds
 * of background work run on the global thread pool: building the installed-font family index, and
 * opening installed faces ahead of use, at most once per family in the process.
 */
#include "AppFontmanage.h"

#include "fonts/AppFontEngine.h"
#include "fonts/AppFontFamilyIndex.h"
#include "fonts/FontEngineRegistry.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/SystemFontLCD.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// Adds the family to the prepared ones; false when it was there already.
bool MarkPrepared(const QString &family)
{
    // The set is allocated once and never freed, so nothing about it runs at exit; the mutex makes
    // contains-then-insert one step, so two threads preparing the same family get true only once.
    static QBasicMutex mutex;
    static auto *prepared = new QSet<QString>;
    QMutexLocker locker(&mutex);
    if (prepared->contains(family))
        return false;
    prepared->insert(family);
    return true;
}

} // namespace

void AppFontmanage::Init()
{
    // Only the side effect of Instance is wanted; the returned future is not kept, so nothing
    // waits for it.
    QtConcurrent::run(QThreadPool::globalInstance(), [] { AppFontFamilyIndex::Instance(); });
}

bool AppFontmanage::WarmUpFontEngine()
{
    return FreeTypeFace::InitLibrary();
}

// Fonts are shared by content: the name plays no part in choosing the engine.
AppFontEngine *AppFontmanage::GetEngine(const QString &, const QByteArray &fontBytes) const
{
    return FontEngineRegistry::Instance().GetEngine(fontBytes);
}

int AppFontmanage::GetGlyphIndex(const QString &fontName, const QByteArray &fontBytes, uint code) const
{
    // Like each forwarding method below, this creates the engine on first use of these bytes; the
    // same bytes under another name reach the same engine.
    return GetEngine(fontName, fontBytes)->GetGlyphIndex(code);
}

int AppFontmanage::GetGlyphIndexByCid(const QString &fontName, const QByteArray &fontBytes, uint cid) const
{
    return GetEngine(fontName, fontBytes)->GetGlyphIndexByCid(cid);
}

bool AppFontmanage::HasCidGlyphNames(const QString &fontName, const QByteArray &fontBytes) const
{
    return GetEngine(fontName, fontBytes)->HasCidGlyphNames();
}

bool AppFontmanage::IsSfntFont(const QString &fontName, const QByteArray &fontBytes) const
{
    return GetEngine(fontName, fontBytes)->IsSfntFont();
}

bool AppFontmanage::HasCharmaps(const QString &fontName, const QByteArray &fontBytes) const
{
    return GetEngine(fontName, fontBytes)->HasCharmaps();
}

int AppFontmanage::GetGlyphCount(const QString &fontName, const QByteArray &fontBytes) const
{
    return GetEngine(fontName, fontBytes)->GetGlyphCount();
}

float AppFontmanage::GetAscent(const QString &fontName, const QByteArray &fontBytes, float size) const
{
    return GetEngine(fontName, fontBytes)->GetAscent(size);
}

QPainterPath AppFontmanage::GetGlyphPath(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                         float size) const
{
    return GetEngine(fontName, fontBytes)->GetGlyphOutline(glyph, size).path;
}

const QPainterPath *AppFontmanage::GetSharedGlyphPath(const QString &, const QByteArray &fontBytes, uint glyph,
                                                      float size) const
{
    AppFontEngine *engine = FontEngineRegistry::Instance().FindEngine(fontBytes);
    // FindEngine does not create, so bytes never seen before answer null instead of loading a font
    // just to report that no path is stored.
    return engine ? engine->LookupSharedPath(glyph, size) : nullptr;
}

const QPainterPath *AppFontmanage::GetCachedGlyphPath(const QString &fontName, const QByteArray &fontBytes,
                                                      uint glyph, const QPainterPath &path, float size) const
{
    // Pairs with GetSharedGlyphPath: a caller that got null builds the path, stores it here and
    // uses the pointer returned, which may be a path another thread stored first.
    return GetEngine(fontName, fontBytes)->StoreSharedPath(glyph, path, size);
}

QRectF AppFontmanage::GetGlyphMetrics(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                      float size) const
{
    return GetEngine(fontName, fontBytes)->GetGlyphMetrics(glyph, size);
}

QImage AppFontmanage::RenderGlyphImage(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                       const QColor &color, float size) const
{
    return GetEngine(fontName, fontBytes)->RenderGlyphImage(glyph, color, size);
}

GlyphBitmap AppFontmanage::RenderGlyphBitmap(const QString &fontName, const QByteArray &fontBytes, uint glyph,
                                             const QColor &color, float size) const
{
    return GetEngine(fontName, fontBytes)->RenderGlyphBitmap(glyph, color, size);
}

AppFontEngine *AppFontmanage::GetEngineByFile(const QString &path, int faceIndex) const
{
    return FontEngineRegistry::Instance().GetEngineByFile(path, faceIndex);
}

AppFontEngine *AppFontmanage::GetEngineByFace(const SystemFontLocation &face) const
{
    return FontEngineRegistry::Instance().GetEngineByFace(face);
}

GlyphOutline AppFontmanage::GetGlyphPathFromFile(const QString &path, uint code, float size) const
{
    AppFontEngine *engine = path.isEmpty() ? nullptr : GetEngineByFile(path);
    if (!engine || !engine->HasFace())
        return GlyphOutline();
    // GetGlyphIndex answers 0 for an unmapped character and -1 for an unusable font, so the test
    // below covers both.
    const int glyph = engine->GetGlyphIndex(code);
    // Unmapped characters would draw the notdef box.
    if (glyph <= 0)
        return GlyphOutline();
    return engine->GetGlyphOutline(uint(glyph), size);
}

float AppFontmanage::GetAscentFromFile(const QString &path, float size) const
{
    AppFontEngine *engine = path.isEmpty() ? nullptr : GetEngineByFile(path);
    // Without an engine the whole size counts as ascent, e.g. 12 for size 12, so text still gets a
    // baseline.
    return engine ? engine->GetAscent(size) : size;
}

void AppFontmanage::PrepareInstalledFamily(const QString &family)
{
    // The family is marked before it is known to be installed, so a family missing at its first
    // request is not tried again later in the process.
    if (family.isEmpty() || !MarkPrepared(family))
        return;
    QtConcurrent::run(QThreadPool::globalInstance(), [family] {
        SystemFontLCD *resolver = SystemFontLCD::Instance();
        if (!resolver->InstalledFamilyNames().contains(family))
            return;
        const SystemFontLocation location = resolver->FindFontFace(family);
        // Only the side effect is wanted: the registry keeps the opened engine under file and face
        // index without synthetic bold, where later GetEngineByFile calls find it.
        if (!location.IsEmpty())
            FontEngineRegistry::Instance().GetEngineByFile(location.filePath, location.faceIndex);
    });
}
