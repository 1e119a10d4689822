#ifndef OFDGRAPHICSNEWSEAL_H
#define OFDGRAPHICSNEWSEAL_H

#include "model/SealPlacement.h"
#include "sign/NewSealEvent.h"

#include <QGraphicsObject>

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>

class OfdPageScene;
class QMenu;

// The picture of a seal the user is about to sign with, on its page: it follows the pointer
// until a click drops it, can then be dragged (its group following on the other pages),
// shows its name, kind and group while the pointer rests on it, and offers a menu to delete
// it, its group or all seals, to embed it as a plain picture or to sign. It signs nothing
// itself: it keeps its placement's position, page and kind up to date. Scene pixels at zoom
// 1; the item stays at the origin and draws at the seal rectangle. GUI thread only.
class OfdGraphicsNewSeal : public QGraphicsObject
{
public:
    OfdGraphicsNewSeal();
    ~OfdGraphicsNewSeal() override;

    // Stores the placement and lays the item out on the scene's page.
    void SetPlacement(const QSharedPointer<SealPlacement> &placement, OfdPageScene *scene);
    QSharedPointer<SealPlacement> GetPlacement() const { return placement; }
    bool IsInGroup(const QString &groupId) const;
    // Placing: the item follows the pointer until a press drops it. On: the override cursor
    // becomes a cross and hover stops; off restores both.
    void SetPlacingMode(bool on);
    bool IsPlacing() const { return placing; }
    // Centres the seal on the scene point, only while placing; the other seals of its group follow.
    void MoveCenterTo(double x, double y);
    // Ends placing where the seal stands, and the other seals of its group end theirs there.
    void Drop();
    // Takes over the position of a moved or dropped seal of its group (dropped with it).
    void SyncGroupPosition(const NewSealEvent &event);
    OfdPageScene *GetPageScene() const;

    // A drag step of (dx, dy) scene pixels; the group follows when the placement is grouped.
    void MoveBy(double dx, double dy);
    QRectF GetSealRect() const { return sealRect; }
    // The grey box shown while hovered; empty otherwise.
    QRectF GetInfoRect() const { return infoRect; }
    // The menu of a placed seal, owned by the caller; null while the placement is locked.
    QMenu *BuildContextMenu();
    static QString KindName(SealPlacementKind kind);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    // Sends the group's other seals, on every page, the event of this seal (grouped seals only).
    void ForwardGroupEvent(NewSealEventType type, double dx, double dy);
    void InitPlacement(OfdPageScene *scene);
    void ComputeSealRect();
    void ClampPosition();
    bool LoadSealImage();
    // Page size in scene pixels: the scene's, else the one the placement recorded.
    QSizeF PageSizePx() const;
    void DrawInfoBox(QPainter *painter);
    void RequestEvent(NewSealEventType type);
    void RequestEmbed();
    void RequestConfirm();
    bool IsLocked() const;

    QSharedPointer<SealPlacement> placement;
    bool hovered = false;
    QImage sealPicture;
    QRectF sealRect;
    QRectF infoRect;
    bool dragging = false;
    QPointF lastDragPoint;
    bool placing = false;
};

#endif // OFDGRAPHICSNEWSEAL_H
