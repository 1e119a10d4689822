/*
 * Keeps the seals being placed as QPointer entries, so an item deleted elsewhere turns null and is
 * pruned, with a warning, whenever the list is read through GetLivePlacingSeals. A request makes
 * one seal centred on the page, or one per search hit for text placements. Seals in placing mode
 * follow the pointer through MovePlacingSeals until they are dropped. Removal always goes through
 * RetireItem. Group and all deletes go through the form page when there is one.
 */
#include "view/OfdPageScene.h"

#include "core/OfdUnits.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageAnnotLayer.h"
#include "view/OfdPlacingSealItem.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>

// Seals being placed: the scene keeps guarded references to its seal items, moves and drops
// them with the pointer, keeps groups together and hands their placements to signing.

void OfdPageScene::PruneInvalidSignSeals(const char *reason)
{
    int removed = 0;
    // The walk runs backwards so removeAt does not shift entries still to be checked.
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        if (!_placingSeals.at(i)) {
            _placingSeals.removeAt(i);
            ++removed;
        }
    }
    if (removed > 0)
        qCWarning(lcView) << "[OfdPageScene] pruned invalid sign seals"
                          << "page:" << GetPageIndex() << "reason:" << reason << "removed:" << removed;
}

QList<OfdPlacingSealItem *> OfdPageScene::GetLivePlacingSeals(const char *reason)
{
    PruneInvalidSignSeals(reason);
    QList<OfdPlacingSealItem *> seals;
    // After pruning, every entry is non-null, so the returned list holds live items only. The
    // reason string tags the warning with the caller.
    for (const QPointer<OfdPlacingSealItem> &seal : qAsConst(_placingSeals))
        seals.append(seal.data());
    return seals;
}

bool OfdPageScene::IsHitNewSeal(QGraphicsSceneMouseEvent *event)
{
    PruneInvalidSignSeals("IsHitNewSeal");
    // This exits early, before the hit test, when nothing is being placed.
    if (_placingSeals.isEmpty())
        return false;
    const QList<QGraphicsItem *> hits =
        items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : hits) {
        // Any OfdPlacingSealItem under the point counts, whether or not it is still listed in
        // _placingSeals.
        if (dynamic_cast<OfdPlacingSealItem *>(item))
            return true;
    }
    return false;
}

void OfdPageScene::DealNewSealEvent(const QSharedPointer<NewSealEvent> &event)
{
    if (!event)
        return;
    // Every live seal gets the event, and SyncGroupPosition decides what it means for that seal.
    for (OfdPlacingSealItem *seal : GetLivePlacingSeals("DealNewSealEvent"))
        seal->SyncGroupPosition(*event);
}

QSharedPointer<QVector<QSharedPointer<SealPlacement>>> OfdPageScene::GetSealConfigGroup()
{
    auto placements = QSharedPointer<QVector<QSharedPointer<SealPlacement>>>::create();
    for (OfdPlacingSealItem *seal : GetLivePlacingSeals("GetSealConfigGroup")) {
        // Seals without a placement are left out, so the vector can be shorter than the seal list.
        if (const QSharedPointer<SealPlacement> placement = seal->GetPlacement())
            placements->append(placement);
    }
    return placements;
}

void OfdPageScene::PlaceSealRequest(const QSharedPointer<SealPlacement> &placement)
{
    if (!placement || !placement->Config)
        return;
    // Other kinds place one seal. Text placements place one per centre found for SearchText, and
    // none when the text is not found.
    if (placement->Config->Kind != SealPlacementKind::AtText) {
        PlaceNewSeal(placement);
        return;
    }
    const QList<QPointF> centres = SearchHitCentres(placement->Config->SearchText);
    for (const QSharedPointer<SealPlacement> &atText : PlacementsAtPoints(placement, centres))
        PlaceNewSeal(atText);
}

// Each copy shares the seal but gets its own config, so moving one copy leaves the others alone.
// The corner is the hit centre in mm minus half the seal size. For example, a centre at (50,80) mm
// with a 40×40 mm seal gives X 30 and Y 60.
QList<QSharedPointer<SealPlacement>> OfdPageScene::PlacementsAtPoints(const QSharedPointer<SealPlacement> &source,
                                                                      const QList<QPointF> &points)
{
    QList<QSharedPointer<SealPlacement>> placements;
    if (!source || !source->Seal || !source->Config)
        return placements;
    for (const QPointF &point : points) {
        auto placement = QSharedPointer<SealPlacement>::create();
        placement->Seal = source->Seal;
        placement->Config = QSharedPointer<SealPlacementConfig>::create(*source->Config);
        const QPointF centre = PxToMm(point);
        placement->Config->X = centre.x() - source->Seal->Width / 2;
        placement->Config->Y = centre.y() - source->Seal->Height / 2;
        placement->Config->Positioned = true;
        placements.append(placement);
    }
    return placements;
}

void OfdPageScene::PlaceNewSeal(const QSharedPointer<SealPlacement> &placement)
{
    if (!placement || !placement->Seal || !placement->Config)
        return;
    SealPlacementConfig &config = *placement->Config;
    // The config records the page size in mm and a 1-based page number, which signing reads.
    config.PageWidth = float(GetPageWidthMm());
    config.PageHeight = float(GetPageHeightMm());
    config.PageNumber = GetPageIndex() + 1;
    const bool atText = config.Kind == SealPlacementKind::AtText;
    // A text placement keeps the corner that centres it on its text run.
    if (!atText) {
        // Other placements start centred on the page. The corner is worked out in pixels and then
        // turned into mm. For example, a 794×1123 px page with a 151 px seal gives the corner
        // (321.5, 486) px.
        const int pageWidth = int(GetPageWidth());
        const int pageHeight = int(GetPageHeight());
        const int sealWidth = int(placement->Seal->Width * PixelsPerMm());
        const int sealHeight = int(placement->Seal->Height * PixelsPerMm());
        const QPointF corner = PxToMmXY((pageWidth - sealWidth) * 0.5, (pageHeight - sealHeight) * 0.5);
        config.X = corner.x();
        config.Y = corner.y();
        config.Positioned = true;
    }
    OfdPlacingSealItem *seal = _layerManage->CreatePlacingSeal();
    // Without a seal layer nothing is placed, though the config keeps the values set above.
    if (!seal) {
        qCWarning(lcView) << "[OfdPageScene::PlaceNewSeal] no seal layer, page" << GetPageIndex();
        return;
    }
    seal->SetPlacement(placement, this);
    addItem(seal);
    // The seal is listed only after it is in the scene, so the pruning and move paths see a scene
    // item.
    _placingSeals.append(seal);
    // Seals found at a text are where they belong already; only the others follow the pointer.
    seal->SetPlacingMode(!atText);
    RequestRepaint();
}

void OfdPageScene::RetireItem(OfdPlacingSealItem *item)
{
    if (!item)
        return;
    // This hides the seal, removes every list entry for it and ends placing mode. It then leaves
    // the scene and is kept, once, in _retiredItems rather than deleted here.
    item->hide();
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        if (_placingSeals.at(i) == item)
            _placingSeals.removeAt(i);
    }
    // Placing mode holds the override cursor, which must not outlive the item's part.
    if (item->IsPlacing())
        item->SetPlacingMode(false);
    RemoveItemIfOwned(item);
    if (!_retiredItems.contains(item))
        _retiredItems.append(item);
}

void OfdPageScene::CancelPendingSeals(bool cancel, const char *reason)
{
    // Drag state is reset even when cancel is false, so callers can use this just to drop a
    // pointer gesture.
    _dragInfo->pressed = false;
    _dragInfo->pressScenePos = QPointF();
    _dragInfo->scenePos = QPointF();
    _dragInfo->lastScenePos = QPointF();
    _dragInfo->pressScreenPos = QPointF();
    _dragInfo->lastScreenPos = QPointF();
    ResetTextDragState();
    if (!cancel)
        return;
    int count = 0;
    for (int i = _placingSeals.size() - 1; i >= 0; --i) {
        OfdPlacingSealItem *seal = _placingSeals.at(i);
        if (!seal) {
            _placingSeals.removeAt(i);
        } else if (seal->IsPlacing()) {
            RetireItem(seal);
            ++count;
        }
    }
    // Nothing is logged or repainted when no seal was in placing mode.
    if (count == 0)
        return;
    qCWarning(lcView) << "[OfdPageScene] canceled pending seal placement"
                      << "page:" << GetPageIndex() << "reason:" << reason << "count:" << count;
    RequestRepaint();
}

void OfdPageScene::DealSealEvent(const QSharedPointer<SealItemEvent> &event)
{
    if (!event)
        return;
    switch (event->type) {
    // Single deletes are handled here. Group and all deletes go through the form page when there
    // is one, and otherwise to DeleteSeal.
    case NewSealEvent_Delete:
        RetireItem(dynamic_cast<OfdPlacingSealItem *>(event->seal.data()));
        RequestRepaint();
        break;
    case NewSealEvent_DeleteGroup:
    case NewSealEvent_DeleteAll:
        if (_formOfdPage)
            _formOfdPage->ForwardSealDeleteEvent(event);
        else
            DeleteSeal(event);
        RequestRepaint();
        break;
    default:
        break;
    }
}

void OfdPageScene::DeleteSeal(const QSharedPointer<SealItemEvent> &event)
{
    if (!event)
        return;
    if (event->type == NewSealEvent_DeleteGroup) {
        // A missing placement or config gives an empty group id, and IsInGroup decides what that
        // matches.
        const QString groupId =
            event->placement && event->placement->Config ? event->placement->Config->GroupId : QString();
        for (OfdPlacingSealItem *seal : GetLivePlacingSeals("DeleteSeal-group")) {
            if (seal->IsInGroup(groupId))
                RetireItem(seal);
        }
    } else if (event->type == NewSealEvent_DeleteAll) {
        for (OfdPlacingSealItem *seal : GetLivePlacingSeals("DeleteSeal-all"))
            RetireItem(seal);
    }
}

void OfdPageScene::EmbedNewSeal(const QSharedPointer<SealPlacement> &placement, OfdPlacingSealItem *item)
{
    // Nothing is embedded without image data or a config, and the placing item stays.
    if (!placement || !placement->Seal || placement->Seal->ImageData.isEmpty() || !placement->Config)
        return;
    OfdPageAnnotLayer *layer = AnnotLayer();
    const QPointF corner = MmToPx(QPointF(placement->Config->X, placement->Config->Y));
    // The size is cut to whole pixels in the same way PlaceNewSeal sizes the seal for centring.
    const QRectF rect(corner, QSizeF(int(placement->Seal->Width * PixelsPerMm()),
                                     int(placement->Seal->Height * PixelsPerMm())));
    // If embedding fails, the placing item is left on the page.
    if (!layer || !layer->EmbedSealPicture(*placement, rect)) {
        qCWarning(lcView) << "[OfdPageScene::EmbedNewSeal] the seal picture cannot be embedded, page" << GetPageIndex();
        return;
    }
    // Once the picture is in the annotation layer, the placing item is retired, the document is
    // marked modified and listeners hear of the change.
    RetireItem(item);
    SetFileModified();
    RequestRepaint();
    emit SignalAnnotChanged(this);
}

void OfdPageScene::OnNewSealConfirmed(OfdPlacingSealItem *item)
{
    Q_UNUSED(item)
    if (_formOfdPage)
        _formOfdPage->OnNewSealConfirmed();
}

void OfdPageScene::ForwardSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    // With a form page the event goes through it; without one the scene applies it to its own
    // seals.
    if (_formOfdPage)
        _formOfdPage->ForwardSealPlaceEvent(event);
    else
        DealNewSealEvent(event);
}

bool OfdPageScene::MovePlacingSeals(QGraphicsSceneMouseEvent *event, bool drop)
{
    // Each placing seal is centred on the pointer, and with drop it is also fixed there. True,
    // with the event accepted, only when some seal moved, so callers can stop routing.
    bool moved = false;
    for (OfdPlacingSealItem *seal : GetLivePlacingSeals(drop ? "mousePressEvent-pending" : "mouseMoveEvent-pending")) {
        if (!seal->IsPlacing())
            continue;
        seal->MoveCenterTo(event->scenePos().x(), event->scenePos().y());
        if (drop)
            seal->Drop();
        moved = true;
    }
    if (moved) {
        event->accept();
        RequestRepaint();
    }
    return moved;
}

void OfdPageScene::ReAddPlacingSeals()
{
    // All live seals are first taken out of this scene and then added back in list order. A seal
    // already here is never added twice, and addItem takes one from another scene.
    const QList<OfdPlacingSealItem *> seals = GetLivePlacingSeals("TryCreateScene");
    for (OfdPlacingSealItem *seal : seals)
        RemoveItemIfOwned(seal);
    for (OfdPlacingSealItem *seal : seals)
        addItem(seal);
}
