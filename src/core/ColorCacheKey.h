#ifndef COLORCACHEKEY_H
#define COLORCACHEKEY_H

#include <QHash>

// Key of one converted colour: colour model (0 RGB, 1 GRAY, 2 CMYK; -1 means RGB),
// up to four components (missing ones 0) and alpha.
struct ColorCacheKey
{
    int Kind = 0;
    float C0 = 0;
    float C1 = 0;
    float C2 = 0;
    float C3 = 0;
    int Alpha = 0;
};

inline bool operator==(const ColorCacheKey &a, const ColorCacheKey &b)
{
    return a.Kind == b.Kind && a.Alpha == b.Alpha && a.C0 == b.C0 && a.C1 == b.C1
           && a.C2 == b.C2 && a.C3 == b.C3;
}

// The fields' hashes are mixed in turn: Qt hashes a float with a CRC, and CRCs joined by
// exclusive or depend only on the exclusive or of the components, so that many colours met
// one bucket and every lookup walked a long chain.
inline uint qHash(const ColorCacheKey &key, uint seed = 0)
{
    uint hash = seed;
    for (const uint part : {uint(key.Kind), uint(key.Alpha), qHash(key.C0, seed), qHash(key.C1, seed),
                            qHash(key.C2, seed), qHash(key.C3, seed)})
        hash ^= part + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    return hash;
}

#endif // COLORCACHEKEY_H
