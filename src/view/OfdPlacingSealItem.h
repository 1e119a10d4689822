#ifndef OFDPLACINGSEALITEM_H
#define OFDPLACINGSEALITEM_H

#include "model/SealPlacement.h"
#include "view/NewSealEvent.h"

#include <QGraphicsObject>
#include <QSharedPointer>

class OfdPageScene;

// A seal being placed as the page scene sees it: the seal folder makes the real item
// (OfdGraphicsNewSeal) through the page's seal layer. GUI thread only.
class OfdPlacingSealItem : public QGraphicsObject
{
public:
    using QGraphicsObject::QGraphicsObject;

    // Stores the placement and lays the item out on the scene's page.
    virtual void SetPlacement(const QSharedPointer<SealPlacement> &placement, OfdPageScene *scene) = 0;
    virtual QSharedPointer<SealPlacement> GetPlacement() const = 0;
    virtual bool IsInGroup(const QString &groupId) const = 0;
    // Placing: the item follows the pointer until a press drops it.
    virtual void SetPlacingMode(bool on) = 0;
    virtual bool IsPlacing() const = 0;
    // Centres the seal on the scene point; the other seals of its group follow.
    virtual void MoveCenterTo(double x, double y) = 0;
    // Ends placing where the seal stands, and the other seals of its group end theirs there.
    virtual void Drop() = 0;
    // Takes over the position of a moved or dropped seal of its group (dropped with it).
    virtual void SyncGroupPosition(const NewSealEvent &event) = 0;
};

#endif // OFDPLACINGSEALITEM_H
