#include "render/QtGlyphPathTable.h"

#include "render/TextCharPainting.h"
#include "render/TextFontResolution.h"

#include <QFont>
#include <QHash>
#include <QMutex>

#include <unordered_map>

namespace {

struct OutlineKey
{
    QString font;
    uint codePoint = 0;

    bool operator==(const OutlineKey &other) const
    {
        return codePoint == other.codePoint && font == other.font;
    }
};

struct OutlineKeyHash
{
    size_t operator()(const OutlineKey &key) const { return qHash(key.font, key.codePoint); }
};

// Nodes of an unordered map never move, so handed-out pointers stay valid as it grows.
using OutlineMap = std::unordered_map<OutlineKey, QPainterPath, OutlineKeyHash>;

OutlineMap &Outlines()
{
    static OutlineMap outlines;
    return outlines;
}

// Off-screen pages are painted on pool threads too.
QBasicMutex &OutlinesLock()
{
    static QBasicMutex lock;
    return lock;
}

// QFont::key() names the pixel size of a pixel-sized font but not the hinting and
// antialiasing preferences, which change outlines too.
QString FontKey(const QFont &font)
{
    return QStringLiteral("%1|%2|%3").arg(font.key()).arg(int(font.hintingPreference())).arg(int(font.styleStrategy()));
}

} // namespace

const QPainterPath *QtGlyphPathTable::GetPath(const QFont *font, const QString &text)
{
    const QFont pixelFont = font ? PixelSizedFont(*font) : QFont();
    const OutlineKey key{font ? FontKey(pixelFont) : QString(), FirstCodePoint(text)};
    OutlineMap &outlines = Outlines();
    {
        const QMutexLocker locker(&OutlinesLock());
        const auto found = outlines.find(key);
        if (found != outlines.end())
            return &found->second;
    }
    // Made outside the lock; when another thread filed it meanwhile, its outline is kept.
    QPainterPath path;
    if (font)
        path.addText(QPointF(0, 0), pixelFont, text);
    const QMutexLocker locker(&OutlinesLock());
    return &outlines.emplace(key, path).first->second;
}

int QtGlyphPathTable::Count()
{
    const QMutexLocker locker(&OutlinesLock());
    return int(Outlines().size());
}
