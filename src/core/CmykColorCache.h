#ifndef CMYKCOLORCACHE_H
#define CMYKCOLORCACHE_H

#include "ColorCacheKey.h"

#include <QColor>
#include <QHash>
#include <QReadWriteLock>
#include <QVector>

#include <atomic>

// Converts OFD colour components (0..255 floats) to QColor and remembers every
// result: the same few colours are converted on every repaint. Thread-safe: the pool threads
// painting pages at once look colours up side by side, and only a colour met for the first
// time holds the others back.
class CmykColorCache
{
public:
    static CmykColorCache &Instance();

    // kind: 0 (or -1) RGB, 1 GRAY, 2 CMYK; too few components give black.
    QColor Lookup(int kind, const QVector<float> &components, int alpha);
    static QColor Convert(float c, float m, float y, float k, int alpha);
    void Clear();
    int GetSize();
    int GetHits() const;
    int GetMisses() const;

private:
    CmykColorCache() = default;
    Q_DISABLE_COPY(CmykColorCache)

    static QColor ConvertKind(int kind, const QVector<float> &components, int alpha);
    static void CmykToRgbComponents(float c, float m, float y, float k, float &r, float &g, float &b);
    static QColor SetRgbFromFloats(float r, float g, float b, int alpha);
    static QColor SetGrayFromFloat(float gray, int alpha);

    QHash<ColorCacheKey, QColor> Entries;
    QReadWriteLock Lock;
    std::atomic<int> Hits{0};
    std::atomic<int> Misses{0};
};

#endif // CMYKCOLORCACHE_H
