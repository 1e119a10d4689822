#include "render/QtGlyphPathTable.h"

#include "render/TextCharPainting.h"
#include "render/TextFontResolution.h"

#include <QFont>
#include <QHash>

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
    auto found = outlines.find(key);
    if (found == outlines.end()) {
        QPainterPath path;
        if (font)
            path.addText(QPointF(0, 0), pixelFont, text);
        found = outlines.emplace(key, path).first;
    }
    return &found->second;
}

int QtGlyphPathTable::Count()
{
    return int(Outlines().size());
}
