/*
 * Runs the placing of new seals on one page's scene. The layer keeps QPointer references in
 * _placingSeals and prunes the null ones before each walk, so every walk sees only items that
 * still exist. RoutePointer sends presses and moves to MovePlacingSeals, which centres seals still
 * in placing mode on the pointer and drops them on a press; otherwise it hands the event to the
 * seal items. PlaceSealRequest makes seal items from a placement, one per search hit for a text
 * placement, and RetireItem takes an item off the list, the scene and placing mode. Group moves,
 * group deletes and signing go through the page view's SealPlacingPages when there is one, and
 * stay on this page otherwise.
 */
#include "sign/SealPageLayer.h"

#include "core/OfdUnits.h"
#include "sign/OfdGraphicsNewSeal.h"
#include "sign/SealPlacingPages.h"
#include "sign/SignLog.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageAnnotLayer.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>

// Seals being placed: the layer keeps guarded references to its seal items, moves and drops
// them with the pointer, keeps groups together and hands their placements to signing.

namespace {
// The tools during which a seal or signature picture may be on its way to the page.
bool IsSealTool(int viewType)
{
    return viewType == OfdViewType_Picture || viewType == OfdViewType_Blank;
}

// The window-wide seal work of the scene's page view; null for a scene outside one.
SealPlacingPages *PagesOf(OfdPageScene *scene)
{
    FormOfdPage *page = scene ? scene->GetFormOfdPage() : nullptr;
    // Both the page and its page manager must exist; SealPlacingPages::Of makes the manager's
    // instance on its first call, so this lookup can create it.
    return page && page->GetPageManage() ? SealPlacingPages::Of(page->GetPageManage()) : nullptr;
}
} // namespace

// Seals kept across a rebuild of the page's items are put back in the scene. The first pass
// removes each seal where the scene owns it, and the second adds them all again.
void SealPageLayer::PageBuilt()
{
    OfdPageScene *scene = Scene();
    const QList<OfdGraphicsNewSeal *> seals = GetLivePlacingSeals("TryCreateScene");
    for (OfdGraphicsNewSeal *seal : seals)
        scene->RemoveItemIfOwned(seal);
    for (OfdGraphicsNewSeal *seal : seals)
        scene->addItem(seal);
}

void SealPageLayer::PageUnloaded()
{
    // Only the guarded references are dropped here; the items are neither removed nor deleted, and
    // later walks see an empty list.
    _placingSeals.clear();
}

bool SealPageLayer::HoldsUnsavedWork() const
{
    // const_cast is needed because GetPlacements prunes dead entries from _placingSeals. Any live
    // seal that has a placement counts as unsaved work.
    return !const_cast<SealPageLayer *>(this)->GetPlacements().isEmpty();
}

// Returns PointerRouteTaken when the layer used the event itself. It returns PointerRouteItems
// when a seal item is under the pointer or holds the mouse grab, and PointerRouteNone otherwise.
OfdPageLayerProvider::PointerRoute SealPageLayer::RoutePointer(QGraphicsSceneMouseEvent *event, PointerPhase phase)
{
    switch (phase) {
    case PointerPress:
        // A press drops the seals following the pointer, and does nothing else; a placed seal
        // takes its own presses (drag, menu).
        if (MovePlacingSeals(event, true))
            return PointerRouteTaken;
        // With no seal in placing mode, a press over any seal item goes to the items.
        return IsHitNewSeal(event) ? PointerRouteItems : PointerRouteNone;
    case PointerMove:
        // Seals being placed follow the pointer in every model; a dragged seal takes the moves.
        if (MovePlacingSeals(event, false))
            return PointerRouteTaken;
        // A move with no placing seal goes to the items only while a seal item holds the mouse
        // grab, as during a drag.
        return IsPlacingSealGrabbing() ? PointerRouteItems : PointerRouteNone;
    case PointerRelease:
        // The seal item takes the release (its drag ends, its menu opens).
        return IsPlacingSealGrabbing() || IsHitNewSeal(event) ? PointerRouteItems : PointerRouteNone;
    }
    // Reached only for a phase outside the three handled ones.
    return PointerRouteNone;
}

// Seals already placed are skipped, so with only placed seals this returns false and the caller
// falls back to its hit test. When any seal moved, the event is accepted and one repaint is asked
// for all of them.
bool SealPageLayer::MovePlacingSeals(QGraphicsSceneMouseEvent *event, bool drop)
{
    bool moved = false;
    for (OfdGraphicsNewSeal *seal : GetLivePlacingSeals(drop ? "mousePressEvent-pending" : "mouseMoveEvent-pending")) {
        if (!seal->IsPlacing())
            continue;
        seal->MoveCenterTo(event->scenePos().x(), event->scenePos().y());
        if (drop)
            seal->Drop();
        moved = true;
    }
    if (moved) {
        event->accept();
        Scene()->RequestRepaint();
    }
    return moved;
}

// Only leaving the seal tools cancels; switching between the Picture and Blank tools keeps seals
// following the pointer.
void SealPageLayer::ToolChanged(int oldType, int newType)
{
    if (IsSealTool(oldType) && !IsSealTool(newType))
        CancelPendingSeals("view-type-change");
}

// Removes entries whose QPointer became null because the item was destroyed. The walk runs
// backwards so that removeAt does not shift entries not yet visited, and it logs only when
// something was removed.
void SealPageLayer::PruneInvalidSignSeals(const char *reason)
{
    int removed = 0;
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        if (!_placingSeals.at(i)) {
            _placingSeals.removeAt(i);
            ++removed;
        }
    }
    if (removed > 0)
        qCWarning(lcSign) << "[SealPageLayer] pruned invalid sign seals"
                          << "page:" << Scene()->GetPageIndex() << "reason:" << reason << "removed:" << removed;
}

// The list is a copy taken after the prune, so retiring seals while looping over it leaves the
// loop undisturbed.
QList<OfdGraphicsNewSeal *> SealPageLayer::GetLivePlacingSeals(const char *reason)
{
    PruneInvalidSignSeals(reason);
    QList<OfdGraphicsNewSeal *> seals;
    for (const QPointer<OfdGraphicsNewSeal> &seal : qAsConst(_placingSeals))
        seals.append(seal.data());
    return seals;
}

// Any OfdGraphicsNewSeal under the pointer's shape counts, not just those in _placingSeals. The
// list only gates the search: when it is empty, the answer is false without a scene query.
bool SealPageLayer::IsHitNewSeal(QGraphicsSceneMouseEvent *event)
{
    PruneInvalidSignSeals("IsHitNewSeal");
    if (_placingSeals.isEmpty())
        return false;
    const QList<QGraphicsItem *> hits =
        Scene()->items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : hits) {
        if (dynamic_cast<OfdGraphicsNewSeal *>(item))
            return true;
    }
    return false;
}

// True while the scene's mouse grabber is a seal item, for example during a seal's own drag.
bool SealPageLayer::IsPlacingSealGrabbing() const
{
    return dynamic_cast<OfdGraphicsNewSeal *>(Scene()->mouseGrabberItem());
}

// Every live seal on this page gets the event, and SyncGroupPosition decides whether it applies to
// that seal.
void SealPageLayer::DealNewSealEvent(const QSharedPointer<NewSealEvent> &event)
{
    if (!event)
        return;
    for (OfdGraphicsNewSeal *seal : GetLivePlacingSeals("DealNewSealEvent"))
        seal->SyncGroupPosition(*event);
}

// Seals without a placement add nothing. The order follows _placingSeals, where PlaceNewSeal
// appends each new seal.
QVector<QSharedPointer<SealPlacement>> SealPageLayer::GetPlacements()
{
    QVector<QSharedPointer<SealPlacement>> placements;
    for (OfdGraphicsNewSeal *seal : GetLivePlacingSeals("GetPlacements")) {
        if (const QSharedPointer<SealPlacement> placement = seal->GetPlacement())
            placements.append(placement);
    }
    return placements;
}

// A non-text kind makes one seal. An AtText placement makes one seal per hit centre of its search
// text on this page, and none when the text is not found.
void SealPageLayer::PlaceSealRequest(const QSharedPointer<SealPlacement> &placement)
{
    if (!placement || !placement->Config)
        return;
    if (placement->Config->Kind != SealPlacementKind::AtText) {
        PlaceNewSeal(placement);
        return;
    }
    const QList<QPointF> centres = Scene()->GetSearch().SearchHitCentres(placement->Config->SearchText);
    for (const QSharedPointer<SealPlacement> &atText : PlacementsAtPoints(placement, centres))
        PlaceNewSeal(atText);
}

// Every copy shares the source's SealInfo. Hit points are scene pixels turned into millimetres,
// and the corner is the centre minus half the seal size: a hit at 50,80 mm with a 40 by 40 mm seal
// gives X 30 and Y 60.
QList<QSharedPointer<SealPlacement>> SealPageLayer::PlacementsAtPoints(const QSharedPointer<SealPlacement> &source,
                                                                       const QList<QPointF> &points)
{
    QList<QSharedPointer<SealPlacement>> placements;
    if (!source || !source->Seal || !source->Config)
        return placements;
    for (const QPointF &point : points) {
        auto placement = QSharedPointer<SealPlacement>::create();
        placement->Seal = source->Seal;
        // Each point gets its own config copy; sharing the source's config would leave every seal
        // with the last point's corner.
        placement->Config = QSharedPointer<SealPlacementConfig>::create(*source->Config);
        const QPointF centre = PxToMm(point);
        placement->Config->X = centre.x() - source->Seal->Width / 2;
        placement->Config->Y = centre.y() - source->Seal->Height / 2;
        placement->Config->Positioned = true;
        placements.append(placement);
    }
    return placements;
}

void SealPageLayer::PlaceNewSeal(const QSharedPointer<SealPlacement> &placement)
{
    if (!placement || !placement->Seal || !placement->Config)
        return;
    OfdPageScene *scene = Scene();
    SealPlacementConfig &config = *placement->Config;
    // The page size in millimetres and the one-based page number are written into the placement's
    // config, which every holder of that placement sees.
    config.PageWidth = float(scene->GetPageWidthMm());
    config.PageHeight = float(scene->GetPageHeightMm());
    config.PageNumber = scene->GetPageIndex() + 1;
    const bool atText = config.Kind == SealPlacementKind::AtText;
    // A text placement keeps the corner that centres it on its text run.
    if (!atText) {
        // Other kinds start centred on the page: the corner is half the leftover pixel width and
        // height, turned to millimetres. For example, an 800 px page with a 160 px seal gives x =
        // 320 px.
        const int pageWidth = int(scene->GetPageWidth());
        const int pageHeight = int(scene->GetPageHeight());
        // Millimetres times pixels per millimetre, truncated to int, the same size EmbedNewSeal
        // uses for its rectangle.
        const int sealWidth = int(placement->Seal->Width * PixelsPerMm());
        const int sealHeight = int(placement->Seal->Height * PixelsPerMm());
        const QPointF corner = PxToMmXY((pageWidth - sealWidth) * 0.5, (pageHeight - sealHeight) * 0.5);
        config.X = corner.x();
        config.Y = corner.y();
        config.Positioned = true;
    }
    // addItem gives the item to the scene; the layer keeps only a guarded reference in
    // _placingSeals.
    auto *seal = new OfdGraphicsNewSeal;
    seal->SetPlacement(placement, scene);
    scene->addItem(seal);
    _placingSeals.append(seal);
    // Seals found at a text are where they belong already; only the others follow the pointer.
    seal->SetPlacingMode(!atText);
    scene->RequestRepaint();
}

// Hides the item at once and removes every reference to it from _placingSeals. It then ends
// placing mode, takes the item out of the scene where owned and records it once in _retired;
// nothing is deleted here. A null item is ignored, and retiring an item twice still leaves one
// _retired entry.
void SealPageLayer::RetireItem(OfdGraphicsNewSeal *item)
{
    if (!item)
        return;
    item->hide();
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        if (_placingSeals.at(i) == item)
            _placingSeals.removeAt(i);
    }
    // Placing mode holds the override cursor, which must not outlive the item's part.
    if (item->IsPlacing())
        item->SetPlacingMode(false);
    Scene()->RemoveItemIfOwned(item);
    if (!_retired.contains(item))
        _retired.append(item);
}

// Retires only seals still following the pointer, and placed seals stay. The walk runs backwards
// because RetireItem removes the current entry, and dead entries are dropped in the same walk.
void SealPageLayer::CancelPendingSeals(const char *reason)
{
    int count = 0;
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        OfdGraphicsNewSeal *seal = _placingSeals.at(i);
        if (!seal) {
            _placingSeals.removeAt(i);
        } else if (seal->IsPlacing()) {
            RetireItem(seal);
            ++count;
        }
    }
    // Nothing is logged or repainted when no seal was pending.
    if (count == 0)
        return;
    qCWarning(lcSign) << "[SealPageLayer] canceled pending seal placement"
                      << "page:" << Scene()->GetPageIndex() << "reason:" << reason << "count:" << count;
    Scene()->RequestRepaint();
}

// A single delete stays on this page. Group and all deletes reach every built page through
// SealPlacingPages when the scene belongs to a page view, and otherwise reach only this page's
// DeleteSeal.
void SealPageLayer::DealSealEvent(const QSharedPointer<SealItemEvent> &event)
{
    if (!event)
        return;
    switch (event->type) {
    case NewSealEvent_Delete:
        // An item that is not an OfdGraphicsNewSeal casts to null, which RetireItem ignores.
        RetireItem(dynamic_cast<OfdGraphicsNewSeal *>(event->seal.data()));
        Scene()->RequestRepaint();
        break;
    case NewSealEvent_DeleteGroup:
    case NewSealEvent_DeleteAll:
        if (SealPlacingPages *pages = PagesOf(Scene()))
            pages->DealSealDeleteEvent(event);
        else
            DeleteSeal(event);
        Scene()->RequestRepaint();
        break;
    default:
        break;
    }
}

// A group delete retires seals for which IsInGroup matches the event's group id, which is empty
// when the event has no placement or config. A delete-all retires every live seal, and any other
// type does nothing.
void SealPageLayer::DeleteSeal(const QSharedPointer<SealItemEvent> &event)
{
    if (!event)
        return;
    if (event->type == NewSealEvent_DeleteGroup) {
        const QString groupId =
            event->placement && event->placement->Config ? event->placement->Config->GroupId : QString();
        for (OfdGraphicsNewSeal *seal : GetLivePlacingSeals("DeleteSeal-group")) {
            if (seal->IsInGroup(groupId))
                RetireItem(seal);
        }
    } else if (event->type == NewSealEvent_DeleteAll) {
        for (OfdGraphicsNewSeal *seal : GetLivePlacingSeals("DeleteSeal-all"))
            RetireItem(seal);
    }
}

// A group move goes to every built page's layer through the page view, or only to this page when
// the scene is outside one.
void SealPageLayer::ForwardSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    if (SealPlacingPages *pages = PagesOf(Scene()))
        pages->DealSealPlaceEvent(event);
    else
        DealNewSealEvent(event);
}

// Embeds the seal picture into the annotation layer at the placement's corner, sized in whole
// pixels. Only when that works does it retire the item, mark the file modified and signal the
// annotation change. Missing image data or a failed embed leaves the item where it is.
void SealPageLayer::EmbedNewSeal(const QSharedPointer<SealPlacement> &placement, OfdGraphicsNewSeal *item)
{
    if (!placement || !placement->Seal || placement->Seal->ImageData.isEmpty() || !placement->Config)
        return;
    OfdPageScene *scene = Scene();
    OfdPageAnnotLayer *layer = _layers->GetAnnotLayer();
    const QPointF corner = MmToPx(QPointF(placement->Config->X, placement->Config->Y));
    const QRectF rect(corner, QSizeF(int(placement->Seal->Width * PixelsPerMm()),
                                     int(placement->Seal->Height * PixelsPerMm())));
    if (!layer || !layer->EmbedSealPicture(*placement, rect)) {
        qCWarning(lcSign) << "[SealPageLayer::EmbedNewSeal] the seal picture cannot be embedded, page"
                          << scene->GetPageIndex();
        return;
    }
    RetireItem(item);
    scene->SetFileModified();
    scene->RequestRepaint();
    emit scene->SignalAnnotChanged(scene);
}

// Signing runs only inside a page view; a scene outside one does nothing.
void SealPageLayer::OnNewSealConfirmed()
{
    if (SealPlacingPages *pages = PagesOf(Scene()))
        pages->WriteSignedFile();
}
