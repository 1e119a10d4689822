#ifndef GLYPHIMAGEKEY_H
#define GLYPHIMAGEKEY_H

#include <QHashFunctions>
#include <QRgb>

#include <cstring>

// Key of a cached glyph image: sizes compare by their exact bits.
struct GlyphImageKey
{
    qint32 glyph = 0;
    float size = 0.0f;
    QRgb color = 0;
    bool hinted = false;
    // Offset of an unhinted glyph in quarter pixels.
    qint8 phaseX = 0;
    qint8 phaseY = 0;

    quint32 SizeBits() const
    {
        quint32 bits = 0;
        std::memcpy(&bits, &size, sizeof(bits));
        return bits;
    }

    bool operator==(const GlyphImageKey &other) const
    {
        return glyph == other.glyph && SizeBits() == other.SizeBits() && color == other.color
            && hinted == other.hinted && phaseX == other.phaseX && phaseY == other.phaseY;
    }
};

inline uint qHash(const GlyphImageKey &key, uint seed = 0)
{
    const uint phase = (uint(quint8(key.phaseX)) << 8 | uint(quint8(key.phaseY))) * 0x01000193u;
    const uint hash = uint(key.glyph) ^ key.SizeBits() ^ key.color ^ phase ^ seed;
    return key.hinted ? hash ^ 0x9E3779B9u : hash;
}

#endif // GLYPHIMAGEKEY_H
