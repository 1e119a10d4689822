/*
 * Turns OFD colour components into QColor through one process-wide cache. Lookup builds a key from
 * the kind, up to four components and the alpha, and returns a stored colour under a read lock; on
 * a miss it takes the write lock, looks again, converts through ConvertKind and stores the result.
 * ConvertKind picks the colour model, CMYK goes through CmykToRgbComponents, and every path ends
 * in SetRgbFromFloats, which rounds each channel. Hits and Misses count the two outcomes, and
 * Clear resets them along with the entries.
 */
#include "CmykColorCache.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>

namespace {

// The kind numbers Lookup receives; any other number converts to black.
enum ColorKind { KindRgb = 0, KindGray = 1, KindCmyk = 2, KindUnset = -1 };

// Out-of-range channels must still reach QColor as out-of-range (an invalid
// colour) without overflowing the int conversion for huge or non-finite values.
int Channel(float value)
{
    // A NaN channel becomes -1 so that QColor rejects it. Other values are clamped first, so 300.0
    // gives 256 (still out of range) and 127.6 rounds to 128.
    if (std::isnan(value))
        return -1;
    return qRound(std::clamp(value, -1.0f, 256.0f));
}

ColorCacheKey MakeKey(int kind, const QVector<float> &components, int alpha)
{
    ColorCacheKey key;
    key.Kind = kind;
    key.Alpha = alpha;
    float *slots[] = {&key.C0, &key.C1, &key.C2, &key.C3};
    // Components past the fourth are ignored and missing ones keep 0, so an RGB triple stores C3
    // as 0.
    for (int i = 0; i < 4 && i < components.size(); ++i)
        *slots[i] = components.at(i);
    return key;
}

QColor Black(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

} // namespace

CmykColorCache &CmykColorCache::Instance()
{
    // Never destroyed: worker threads may still convert while the process exits.
    static CmykColorCache *cache = new CmykColorCache;
    return *cache;
}

QColor CmykColorCache::Lookup(int kind, const QVector<float> &components, int alpha)
{
    const ColorCacheKey key = MakeKey(kind, components, alpha);
    {
        QReadLocker reader(&Lock);
        const auto found = Entries.constFind(key);
        if (found != Entries.constEnd()) {
            ++Hits;
            return found.value();
        }
    }
    // A second look under the write lock: each colour is converted once.
    QWriteLocker writer(&Lock);
    // Another thread may have inserted the key between the two locks; this second find keeps a
    // colour from being converted and counted as a miss twice.
    const auto found = Entries.constFind(key);
    if (found != Entries.constEnd()) {
        ++Hits;
        return found.value();
    }
    ++Misses;
    const QColor color = ConvertKind(kind, components, alpha);
    Entries.insert(key, color);
    return color;
}

QColor CmykColorCache::ConvertKind(int kind, const QVector<float> &components, int alpha)
{
    switch (kind) {
    case KindUnset:
    case KindRgb:
        if (components.size() < 3)
            return Black(alpha);
        return SetRgbFromFloats(components.at(0), components.at(1), components.at(2), alpha);
    case KindGray:
        if (components.isEmpty())
            return Black(alpha);
        return SetGrayFromFloat(components.at(0), alpha);
    case KindCmyk:
        if (components.size() < 4)
            return Black(alpha);
        return Convert(components.at(0), components.at(1), components.at(2), components.at(3), alpha);
    default:
        return Black(alpha);
    }
}

QColor CmykColorCache::Convert(float c, float m, float y, float k, int alpha)
{
    float r = 0;
    float g = 0;
    float b = 0;
    CmykToRgbComponents(c, m, y, k, r, g, b);
    return SetRgbFromFloats(r, g, b, alpha);
}

void CmykColorCache::Clear()
{
    QWriteLocker locker(&Lock);
    Entries.clear();
    Hits = 0;
    Misses = 0;
}

int CmykColorCache::GetSize()
{
    QReadLocker locker(&Lock);
    return Entries.size();
}

int CmykColorCache::GetHits() const
{
    return Hits;
}

int CmykColorCache::GetMisses() const
{
    return Misses;
}

void CmykColorCache::CmykToRgbComponents(float c, float m, float y, float k, float &r, float &g, float &b)
{
    if (k == 0) {
        r = 255 - c;
        g = 255 - m;
        b = 255 - y;
        return;
    }
    if (k == 255) {
        r = g = b = 0;
        return;
    }
    // Each channel is (255 - component) scaled by the share left after black. For example c 0, m
    // 128, y 255, k 51 gives a factor of 0.8 and r 204, g 101.6, b 0, which Channel rounds to 204,
    // 102, 0.
    const double factor = 1.0 - k / 255.0;
    const auto scaled = [factor](float component) {
        return float(std::clamp((255.0 - component) * factor, 0.0, 255.0));
    };
    r = scaled(c);
    g = scaled(m);
    b = scaled(y);
}

QColor CmykColorCache::SetRgbFromFloats(float r, float g, float b, int alpha)
{
    QColor color;
    color.setRgb(Channel(r), Channel(g), Channel(b), alpha);
    return color;
}

QColor CmykColorCache::SetGrayFromFloat(float gray, int alpha)
{
    return SetRgbFromFloats(gray, gray, gray, alpha);
}
