/*
 * Paints a list of owned items as a single scene item. AddItem appends items in drawing order,
 * SetupItems runs each item's Setup and then measures, and paint walks the list in that order,
 * skipping items outside the exposed area or hidden by the scene context. UpdateBounds stores each
 * item's rectangle, mapped through its own transform, in its Entry and unites the measured ones
 * into the layer's bounding rectangle, so culling reads only stored rectangles. TakeItems hands
 * ownership back and empties the layer.
 */
#include "render/OfdGraphicsBatchLayer.h"

#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdPageSceneContext.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Items reaching this close to the exposed area may still touch it (strokes, antialiasing).
const double CullMargin = 8.0;

// Only image and path items keep render caches here; any other kind of item is left as it is.
void ResetRenderCache(OfdGraphicsItem *item)
{
    if (auto *image = dynamic_cast<OfdGraphicsImage *>(item))
        image->ResetRenderCache();
    else if (auto *path = dynamic_cast<OfdGraphicsPath *>(item))
        path->ResetRenderCache();
}

bool IsMeasured(const QRectF &rect)
{
    // A rectangle with zero width and zero height counts as not measured; a line with one zero
    // side, such as 50 by 0, still counts.
    return rect.width() != 0 || rect.height() != 0;
}

} // namespace

OfdGraphicsBatchLayer::OfdGraphicsBatchLayer()
{
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsMovable, false);
    setAcceptHoverEvents(false);
    setAcceptedMouseButtons(Qt::NoButton);
}

OfdGraphicsBatchLayer::~OfdGraphicsBatchLayer() = default;

QRectF OfdGraphicsBatchLayer::boundingRect() const
{
    return bounds;
}

void OfdGraphicsBatchLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Without an option or with an empty exposed rectangle every item is painted; otherwise the
    // exposed area grows by CullMargin on each side, so an exposed 100x100 area tests items
    // against 116x116.
    const bool culling = option && option->exposedRect.width() > 0 && option->exposedRect.height() > 0;
    const QRectF cullRect = culling ? option->exposedRect.adjusted(-CullMargin, -CullMargin, CullMargin, CullMargin)
                                    : QRectF();
    // The held items are in no scene, so the layer panel's choices are asked here,
    // under this batch's scene.
    const OfdPageSceneContext *context = OfdPageSceneContext::Of(this);
    for (const Entry &entry : entries) {
        if (!entry.item || (culling && IsCulled(entry, cullRect)) || !entry.item->IsPaintableUnder(context))
            continue;
        // Each item is wrapped in save and restore so its transform, clip or opacity changes do
        // not reach the next item.
        painter->save();
        entry.item->paint(painter, option, widget);
        painter->restore();
    }
}

void OfdGraphicsBatchLayer::AddItem(OfdGraphicsItem *item)
{
    // The entry's bounds stay empty, so the item is neither culled nor counted in the layer bounds
    // until UpdateBounds runs.
    entries.push_back(Entry{std::unique_ptr<OfdGraphicsItem>(item), QRectF()});
}

void OfdGraphicsBatchLayer::SetupItems()
{
    // An empty batch returns before UpdateBounds, so it calls no prepareGeometryChange.
    if (entries.empty())
        return;
    for (const Entry &entry : entries) {
        if (entry.item)
            entry.item->Setup();
    }
    UpdateBounds(false);
}

void OfdGraphicsBatchLayer::ResetItemCaches()
{
    if (!entries.empty())
        UpdateBounds(true);
}

void OfdGraphicsBatchLayer::UpdateBounds(bool resetCaches)
{
    // Must come before the bounds change so the scene drops the old rectangle from its index.
    prepareGeometryChange();
    QRectF united;
    bool first = true;
    for (Entry &entry : entries) {
        if (!entry.item)
            continue;
        if (resetCaches)
            ResetRenderCache(entry.item.get());
        // Bounds are in the layer's coordinates: the held items have no scene, so only their own
        // transform places them.
        const QTransform transform = entry.item->transform();
        const QRectF rect = entry.item->boundingRect();
        entry.bounds = transform.isIdentity() ? rect : transform.mapRect(rect);
        // Unmeasured items add nothing; first tracks whether any rectangle was taken, so a batch
        // with none ends with empty bounds.
        if (!IsMeasured(entry.bounds))
            continue;
        united = first ? entry.bounds : united | entry.bounds;
        first = false;
    }
    bounds = united;
    update();
}

void OfdGraphicsBatchLayer::SetItemKind(int kind)
{
    for (const Entry &entry : entries) {
        if (entry.item)
            entry.item->SetItemKind(kind);
    }
}

QList<OfdGraphicsItem *> OfdGraphicsBatchLayer::TakeItems()
{
    // Announced before the bounds are cleared, for the same reason as in UpdateBounds.
    prepareGeometryChange();
    QList<OfdGraphicsItem *> items;
    items.reserve(int(entries.size()));
    for (Entry &entry : entries) {
        // release hands each item to the caller; null entries are left out of the list.
        if (entry.item)
            items.append(entry.item.release());
    }
    entries.clear();
    bounds = QRectF();
    return items;
}

bool OfdGraphicsBatchLayer::IsCulled(const Entry &entry, const QRectF &cullRect) const
{
    // An unmeasured item is never culled, so it is always painted.
    if (!IsMeasured(entry.bounds))
        return false;
    // Edges count as touching, so a horizontal or vertical line (zero height or width)
    // is judged like any other item.
    const QRectF item = entry.bounds.normalized();
    // Strict comparisons: an item whose right edge equals the cull rectangle's left edge is kept.
    return item.right() < cullRect.left() || item.left() > cullRect.right() || item.bottom() < cullRect.top()
        || item.top() > cullRect.bottom();
}
