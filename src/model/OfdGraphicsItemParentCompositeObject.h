#ifndef OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H
#define OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H

#include "model/OfdBoundary.h"
#include "model/OfdGraphicsItemParent.h"

#include <QRectF>
#include <QTransform>

class XmlNode;

// The frame of a composite object: the CompositeObject element places the content
// of the CompositeGraphicUnit resource it refers to (Boundary, CTM, clips, alpha).
// Every call reads the element again, so a changed Boundary shows at the next paint.
class OfdGraphicsItemParentCompositeObject : public OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParentCompositeObject();
    ~OfdGraphicsItemParentCompositeObject() override;

    void SetCompositeObject(const QSharedPointer<XmlNode> &compositeNode, const QSharedPointer<XmlNode> &unit);
    QSharedPointer<XmlNode> GetNode() const { return node; }
    QSharedPointer<XmlNode> GetUnitNode() const { return unitNode; }

    // The object's Boundary in pixels as written; false when missing or not finite.
    bool GetBoundary(OfdBoundary &boundary) const;

    void ApplyToItem(QGraphicsItem *item) override;
    void PreparePainter(QPainter *painter) override;
    void TransformPainter(QPainter *painter, const bool *clip) override;

private:
    // The object's CTM in pixels; the identity without one.
    QTransform CtmTransform() const;
    void ClipToUnit(QPainter *painter) const;

    QSharedPointer<XmlNode> node;
    QSharedPointer<XmlNode> unitNode;
};

#endif // OFDGRAPHICSITEMPARENTCOMPOSITEOBJECT_H
