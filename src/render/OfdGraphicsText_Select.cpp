/*
 * Handles selection, copying and search hits for a text item. A selection is either a scene
 * rectangle, also kept as a polygon in item coordinates, or an explicit sorted list of character
 * indexes; a non-empty index list takes precedence. Every collector calls EnsureMeasured first, so
 * the character list is built before it is queried. The collectors then turn character records
 * into copy records that carry the character's text and scene rectangle. SetSelection clears the
 * index list, so it has to run before SetSelectedChars.
 */
#include "render/OfdGraphicsText.h"

#include "render/GlyphPathOps.h"
#include "render/OfdCopyTextChar.h"
#include "render/OfdGraphicsTextInfo.h"
#include "render/RenderLog.h"

#include <QDebug>

#include <algorithm>

namespace {

QSharedPointer<OfdCopyTextChar> MakeCopyChar(const OfdGraphicsTextInfo &record)
{
    auto copy = QSharedPointer<OfdCopyTextChar>::create();
    // The whole character: a pair of surrogates is copied together.
    copy->ch = record.text.isEmpty() ? QString(QChar(0)) : record.text;
    copy->rect = record.sceneRect;
    return copy;
}

} // namespace

void OfdGraphicsText::SetSelection(bool on, const QRectF &sceneRect)
{
    hasSelection = on;
    // Every call, on or off, drops the index list. An off call leaves the old rectangle and
    // polygon in place, and they go unused while hasSelection is false.
    selectedCharIndexes.clear();
    if (!on)
        return;
    selectionRect = sceneRect;
    // Mapped into item coordinates, the same space CollectSelectedRects uses when it calls
    // CollectCopyChars.
    selectionPolygon = mapFromScene(sceneRect);
}

void OfdGraphicsText::SetSelectedChars(QVector<int> charIndexes)
{
    // Sorted ascending so records come back in index order; {5, 2, 3} becomes {2, 3, 5}.
    // Duplicates are kept.
    std::sort(charIndexes.begin(), charIndexes.end());
    selectedCharIndexes = charIndexes;
}

int OfdGraphicsText::CollectSelectedRecords(QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const
{
    if (!hasSelection)
        return 0;
    EnsureMeasured();
    // An explicit index list overrides the rectangle; without one, the characters inside the
    // polygon are taken.
    if (!selectedCharIndexes.isEmpty())
        return charList.CollectByCharIndexes(selectedCharIndexes, out);
    return charList.CollectInPolygon(selectionPolygon, true, out);
}

void OfdGraphicsText::RepaintTextItem()
{
    update();
}

int OfdGraphicsText::CollectCopyChars(const QPolygonF &polygon, QVector<QSharedPointer<OfdCopyTextChar>> &list) const
{
    EnsureMeasured();
    QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    // Returns 0 and leaves list untouched when nothing lies in the polygon. Otherwise the count is
    // the whole list size, including entries the caller appended before.
    if (charList.CollectInPolygon(polygon, true, chars) == 0)
        return 0;
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : qAsConst(chars)) {
        if (!record->text.isEmpty())
            list.append(MakeCopyChar(*record));
    }
    return list.size();
}

int OfdGraphicsText::CollectSelectedCopyChars(QVector<QSharedPointer<OfdCopyTextChar>> &list) const
{
    QVector<QSharedPointer<OfdGraphicsTextInfo>> records;
    if (CollectSelectedRecords(records) == 0)
        return 0;
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : qAsConst(records)) {
        if (!record->text.isEmpty())
            list.append(MakeCopyChar(*record));
    }
    return list.size();
}

int OfdGraphicsText::CollectAllCopyChars(QVector<QSharedPointer<OfdCopyTextChar>> &list) const
{
    EnsureMeasured();
    QVector<QSharedPointer<OfdGraphicsTextInfo>> records;
    if (charList.ToList(records) == 0)
        return 0;
    for (const QSharedPointer<OfdGraphicsTextInfo> &record : qAsConst(records))
        list.append(MakeCopyChar(*record));
    return list.size();
}

void OfdGraphicsText::CollectSelectedRects(const QRectF &sceneRect, QList<QRectF> &list) const
{
    QVector<QSharedPointer<OfdCopyTextChar>> chars;
    CollectCopyChars(mapFromScene(sceneRect), chars);
    for (const QSharedPointer<OfdCopyTextChar> &copy : qAsConst(chars)) {
        // Normalized so a rectangle with negative width or height still counts by its size.
        // Zero-area, infinite or NaN rectangles are logged and left out.
        const QRectF rect = copy->rect.normalized();
        if (rect.width() > 0 && rect.height() > 0 && IsFiniteRect(rect)) {
            list.append(rect);
            continue;
        }
        qCWarning(lcRender) << "[OfdGraphicsText] skip invalid selected rect"
                   << "itemId:" << GetPageItemId() << "rect:" << copy->rect;
    }
}

void OfdGraphicsText::AddSearchHit(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars)
{
    // Empty groups are not stored, so each stored hit has at least one character.
    if (!chars.isEmpty())
        searchHits.append(chars);
}

bool OfdGraphicsText::ClearSearchHits()
{
    // The result tells the caller whether the item's hits actually changed.
    if (searchHits.isEmpty())
        return false;
    // clear() keeps the capacity for the next search.
    searchHits.clear();
    return true;
}

QVector<QSharedPointer<OfdGraphicsTextInfo>> OfdGraphicsText::GetCharInfos() const
{
    // Measured first, so the returned list reflects the current layout.
    EnsureMeasured();
    QVector<QSharedPointer<OfdGraphicsTextInfo>> list;
    charList.ToList(list);
    return list;
}

int OfdGraphicsText::GetCharInfos(QVector<QSharedPointer<OfdGraphicsTextInfo>> &list) const
{
    EnsureMeasured();
    return charList.ToList(list);
}
