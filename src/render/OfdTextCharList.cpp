/*
 * Keeps a text item's character records in a vector, plus two lazily computed unions: one of scene
 * rectangles and one of glyph rectangles. Every change goes through DropUnions, so the next
 * GetUnionRect recomputes. The query methods copy each matching record into a new shared pointer
 * appended to the caller's vector.
 */
#include "render/OfdTextCharList.h"

#include <algorithm>

void OfdTextCharList::Append(const OfdGraphicsTextInfo &record)
{
    // A cached union would otherwise miss the new rectangle.
    DropUnions();
    chars.append(record);
}

void OfdTextCharList::AddRect(const QRectF &rect)
{
    OfdGraphicsTextInfo record;
    record.glyphRect = rect;
    record.sceneRect = rect;
    Append(record);
}

void OfdTextCharList::Clear()
{
    DropUnions();
    chars.clear();
}

QRectF OfdTextCharList::GetUnionRect(bool sceneRects)
{
    QSharedPointer<QRectF> &cached = sceneRects ? sceneUnion : glyphUnion;
    // Computed on the first request after a change, with the two kinds cached separately.
    if (!cached)
        cached.reset(new QRectF(ComputeUnionRect(sceneRects)));
    return *cached;
}

QRectF OfdTextCharList::ComputeUnionRect(bool sceneRects) const
{
    QRectF result(0, 0, 0, 0);
    // For example, an empty box, then (10,10,5,5), then (20,10,5,5) give (10,10,15,5).
    for (const OfdGraphicsTextInfo &record : chars) {
        const QRectF &rect = sceneRects ? record.sceneRect : record.glyphRect;
        // A degenerate running rectangle is replaced, so leading empty boxes leave no trace.
        if (result.width() <= 0 || result.height() <= 0)
            result = rect;
        else
            result = result | rect;
    }
    return result;
}

QSharedPointer<OfdGraphicsTextInfo> OfdTextCharList::FindByCharIndex(int index) const
{
    for (const OfdGraphicsTextInfo &record : chars) {
        // Returns the first match in list order; an index not present gives a null pointer.
        if (record.charIndex == index)
            return QSharedPointer<OfdGraphicsTextInfo>::create(record);
    }
    return {};
}

int OfdTextCharList::CollectInPolygon(const QPolygonF &area, bool sceneRects,
                                      QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const
{
    for (const OfdGraphicsTextInfo &record : chars) {
        const QPolygonF box(sceneRects ? record.sceneRect : record.glyphRect);
        if (!box.intersected(area).isEmpty())
            out.append(QSharedPointer<OfdGraphicsTextInfo>::create(record));
    }
    // The count includes any records already in out before the call.
    return out.size();
}

int OfdTextCharList::CollectByCharIndexes(const QVector<int> &sortedIndexes,
                                          QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const
{
    for (const OfdGraphicsTextInfo &record : chars) {
        // Each record costs one binary search in the ascending index list, so the output follows
        // the order of chars, not of the indexes.
        if (std::binary_search(sortedIndexes.cbegin(), sortedIndexes.cend(), record.charIndex))
            out.append(QSharedPointer<OfdGraphicsTextInfo>::create(record));
    }
    return out.size();
}

int OfdTextCharList::ToList(QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const
{
    out.reserve(out.size() + chars.size());
    for (const OfdGraphicsTextInfo &record : chars)
        out.append(QSharedPointer<OfdGraphicsTextInfo>::create(record));
    return out.size();
}

void OfdTextCharList::DropUnions()
{
    sceneUnion.reset();
    glyphUnion.reset();
}
