#ifndef OFDTEXTCHARLIST_H
#define OFDTEXTCHARLIST_H

#include "render/OfdGraphicsTextInfo.h"

#include <QPolygonF>
#include <QSharedPointer>
#include <QVector>

// The characters of one text item in drawing order, with cached unions of their
// rectangles. Records leave the list only as new shared copies.
class OfdTextCharList
{
public:
    void Append(const OfdGraphicsTextInfo &record);
    // A rectangle-only record (no item, empty text).
    void AddRect(const QRectF &rect);
    void Clear();
    void Reserve(int count) { chars.reserve(count); }
    int Count() const { return chars.size(); }

    QRectF GetUnionRect(bool sceneRects);
    QRectF ComputeUnionRect(bool sceneRects) const;
    QSharedPointer<OfdGraphicsTextInfo> FindByCharIndex(int index) const;
    // Appends copies of the records whose rectangle meets the area; returns the out size.
    int CollectInPolygon(const QPolygonF &area, bool sceneRects,
                         QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const;
    // Appends copies of the records of these characters (indexes in ascending order).
    int CollectByCharIndexes(const QVector<int> &sortedIndexes, QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const;
    int ToList(QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const;

private:
    void DropUnions();

    QVector<OfdGraphicsTextInfo> chars;
    QSharedPointer<QRectF> sceneUnion;
    QSharedPointer<QRectF> glyphUnion;
};

#endif // OFDTEXTCHARLIST_H
