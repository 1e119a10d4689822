/*
 * Returns the outline of a short text at a place. Each thread keeps its own cache, keyed by the
 * serialised font and text, of outlines made at the origin. A cached outline is moved by the place
 * truncated to 1/64. The cache is emptied whenever the font database generation changes, or once
 * it holds MaxOutlines entries. Texts or places that cannot be cached are outlined directly each
 * time.
 */
#include "render/TextOutlineCache.h"

#include "render/TextFontResolution.h"

#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QString>

namespace {

// A page shows a few hundred different characters; the bound keeps odd documents in check.
constexpr int MaxOutlines = 2048;
constexpr int MaxTextLength = 16;
// Past this, a place times 64 leaves the range Qt truncates in.
constexpr double MaxPlace = 1e6;

struct ThreadOutlines
{
    int generation = -1;
    QHash<QByteArray, QPainterPath> outlines;
};

double TruncatedTo64th(double value)
{
    // Cuts toward zero: 10.01 × 64 = 640.64, then 640, then 10.0. Places are never negative here,
    // so this is the floor.
    return double(int(value * 64)) / 64;
}

bool IsCacheable(const QPointF &point, const QFont &font, const QString &text)
{
    return text.size() <= MaxTextLength && !font.underline() && !font.strikeOut() && !font.overline()
        && point.x() >= 0 && point.y() >= 0 && point.x() < MaxPlace && point.y() < MaxPlace;
}

QByteArray KeyOf(const QFont &font, const QString &text)
{
    QByteArray key;
    QDataStream stream(&key, QIODevice::WriteOnly);
    // Fonts that differ in any streamed property, or texts that differ, get separate entries.
    stream << font << text;
    return key;
}

} // namespace

QPainterPath TextOutlineCache::Outline(const QPointF &point, const QFont &font, const QString &text)
{
    if (!IsCacheable(point, font, text)) {
        QPainterPath path;
        path.addText(point, font, text);
        return path;
    }
    static thread_local ThreadOutlines cache;
    const int generation = FontDatabaseGeneration();
    // Empties the whole cache rather than evicting single entries.
    if (cache.generation != generation || cache.outlines.size() >= MaxOutlines) {
        cache.outlines.clear();
        cache.generation = generation;
    }
    const QByteArray key = KeyOf(font, text);
    auto found = cache.outlines.constFind(key);
    if (found == cache.outlines.constEnd()) {
        QPainterPath atOrigin;
        atOrigin.addText(QPointF(0, 0), font, text);
        found = cache.outlines.insert(key, atOrigin);
    }
    return found->translated(TruncatedTo64th(point.x()), TruncatedTo64th(point.y()));
}
