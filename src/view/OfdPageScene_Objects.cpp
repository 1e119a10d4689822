/*
 * Indexes the page's text items by page item id and uses that index to find an object's boundary
 * and to mark or unmark its items. One id can map to several items, so each id holds a shared
 * list. Ids that were highlighted are kept in _highlightedIds so ClearTextObjectHighlights can
 * undo exactly those. Both paths record the tiles again when tile mode is active.
 */
#include "view/OfdPageScene.h"

#include "render/OfdGraphicsItem.h"

#include <algorithm>

void OfdPageScene::IndexTextItemsById(const QList<OfdGraphicsItem *> &items)
{
    _textItemsById.reserve(std::max(1, int(items.size())));
    for (OfdGraphicsItem *item : items) {
        // operator[] makes an empty entry for a new id, which then gets a fresh list; later items
        // with the same id are appended to it.
        QSharedPointer<QList<OfdGraphicsItem *>> &list = _textItemsById[item->GetPageItemId()];
        if (!list)
            list = QSharedPointer<QList<OfdGraphicsItem *>>::create();
        list->append(item);
    }
}

QSharedPointer<QList<OfdGraphicsItem *>> OfdPageScene::TextItemsById(int objectId) const
{
    // value() gives a null pointer for an unknown id, and every caller checks for it.
    return _textItemsById.value(objectId);
}

QRectF OfdPageScene::TextObjectBoundary(int objectId) const
{
    const QSharedPointer<QList<OfdGraphicsItem *>> list = TextItemsById(objectId);
    QRectF boundary;
    // The first item's boundary stands for the whole object; an unknown id or an empty list gives
    // a null QRectF.
    if (list && !list->isEmpty())
        list->first()->GetBoundary(boundary);
    return boundary;
}

void OfdPageScene::HighlightTextObjects(const QList<int> &objectIds)
{
    bool marked = false;
    for (int objectId : objectIds) {
        const QSharedPointer<QList<OfdGraphicsItem *>> list = TextItemsById(objectId);
        if (!list)
            continue;
        for (OfdGraphicsItem *item : *list) {
            item->SetHighlighted(true);
            item->update();
            _highlightedIds.insert(item->GetPageItemId());
            marked = true;
        }
    }
    // Tiles are recorded again only when at least one item was marked.
    RefreshTilesForMarks(marked);
}

void OfdPageScene::ClearTextObjectHighlights()
{
    for (int objectId : qAsConst(_highlightedIds)) {
        const QSharedPointer<QList<OfdGraphicsItem *>> list = TextItemsById(objectId);
        if (!list)
            continue;
        for (OfdGraphicsItem *item : *list) {
            item->SetHighlighted(false);
            item->update();
        }
    }
    // Whether anything changed is read before the set is cleared; after the clear it would always
    // say nothing changed.
    RefreshTilesForMarks(!_highlightedIds.isEmpty());
    _highlightedIds.clear();
}

// The tile image paints the marks of the hidden text items, so it must be recorded again.
void OfdPageScene::RefreshTilesForMarks(bool changed)
{
    if (changed && IsTileModeActive())
        RefreshTiles();
}
