#ifndef SEALPAGELAYER_H
#define SEALPAGELAYER_H

#include "model/SealPlacement.h"
#include "sign/NewSealEvent.h"
#include "view/OfdPageLayerProvider.h"

#include <QList>
#include <QPointer>

class OfdGraphicsNewSeal;
class OfdPageScene;
class OfdXmlSignature;
class StampAnnot;

// The seals of one page: one seal item per stamp of the document's signatures on the page,
// filed under layer group 0, and the seals being placed, which take the pointer before the
// page tool in every tool, follow it until a press drops them, keep their groups together over
// the pages and hand their placements to signing. GUI thread only.
class SealPageLayer : public OfdPageLayerProvider
{
public:
    explicit SealPageLayer(GraphicsItemLayerManage *layers);
    ~SealPageLayer() override;

    // The seal layer of the scene; null when none is registered.
    static SealPageLayer *Of(const OfdPageScene *scene);

    OfdPageLayerKind GetKind() const override { return PageLayerSeals; }
    void BuildPage(const QSharedPointer<OfdXmlPage> &page) override;
    bool HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const override;
    // A rebuild puts the live seals being placed back on top of the new items.
    void PageBuilt() override;
    void PageUnloaded() override;
    bool HoldsUnsavedWork() const override;
    PointerRoute RoutePointer(QGraphicsSceneMouseEvent *event, PointerPhase phase) override;
    // Leaving the picture and signature tools drops the seals still following the pointer.
    void ToolChanged(int oldType, int newType) override;

    // Seals being placed.
    QList<OfdGraphicsNewSeal *> GetLivePlacingSeals(const char *reason);
    // The placements of the live seals being placed, in placing order.
    QVector<QSharedPointer<SealPlacement>> GetPlacements();
    // One seal for the placement; a text placement one seal at every run of its text.
    void PlaceSealRequest(const QSharedPointer<SealPlacement> &placement);
    // One placement per scene point, each with the seal centred on its point.
    static QList<QSharedPointer<SealPlacement>> PlacementsAtPoints(const QSharedPointer<SealPlacement> &source,
                                                                   const QList<QPointF> &points);
    // A grouped seal moved on some page: the seals of its group here follow it.
    void DealNewSealEvent(const QSharedPointer<NewSealEvent> &event);
    // A seal item's request: delete it here, or its group or all seals on every page.
    void DealSealEvent(const QSharedPointer<SealItemEvent> &event);
    // A group or page-wide deletion handed round by the page view.
    void DeleteSeal(const QSharedPointer<SealItemEvent> &event);
    // A grouped seal moved: every page of the page view hears of it.
    void ForwardSealPlaceEvent(const QSharedPointer<NewSealEvent> &event);
    // The placed seal's picture becomes an image stamp annotation at once.
    void EmbedNewSeal(const QSharedPointer<SealPlacement> &placement, OfdGraphicsNewSeal *item);
    // A seal item asks for the waiting seals to be signed.
    void OnNewSealConfirmed();

private:
    OfdPageScene *Scene() const;
    void AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature);
    // A signature without a seal shows nothing on the page.
    void AddSealItem(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp);
    // Drops the entries of deleted seal items, with a warning naming the reason.
    void PruneInvalidSignSeals(const char *reason);
    // Whether a seal item lies under the event's scene position.
    bool IsHitNewSeal(QGraphicsSceneMouseEvent *event);
    bool IsPlacingSealGrabbing() const;
    // Adds a seal item for the placement; it follows the pointer until a press drops it,
    // except a text placement, which stays on its text.
    void PlaceNewSeal(const QSharedPointer<SealPlacement> &placement);
    // The seals still following the pointer go to the point; with drop they stay there.
    // True when any did.
    bool MovePlacingSeals(QGraphicsSceneMouseEvent *event, bool drop);
    // Hidden and out of the scene; deleted with the layer.
    void RetireItem(OfdGraphicsNewSeal *item);
    void CancelPendingSeals(const char *reason);

    GraphicsItemLayerManage *_layers;
    QList<QPointer<OfdGraphicsNewSeal>> _placingSeals;
    QList<QPointer<OfdGraphicsNewSeal>> _retired;
};

#endif // SEALPAGELAYER_H
