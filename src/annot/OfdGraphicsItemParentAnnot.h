#ifndef OFDGRAPHICSITEMPARENTANNOT_H
#define OFDGRAPHICSITEMPARENTANNOT_H

#include "model/OfdGraphicsItemParent.h"

#include <QRectF>

class OfdXmlAnnot;

// The frame of an annotation's appearance: the appearance box is fitted into the
// annotation's Boundary.
class OfdGraphicsItemParentAnnot : public OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParentAnnot();
    ~OfdGraphicsItemParentAnnot() override;

    void SetAnnot(const QSharedPointer<OfdXmlAnnot> &annotation) { annot = annotation; }
    QSharedPointer<OfdXmlAnnot> GetAnnot() const { return annot; }

    // Boundaries in pixels; false unless present with a positive width and height.
    bool GetAppearanceRect(QRectF &rect) const;
    bool GetAnnotRect(QRectF &rect) const;

    void ApplyToItem(QGraphicsItem *item) override;
    void PreparePainter(QPainter *painter) override;
    void TransformPainter(QPainter *painter, const bool *clip) override;
    // Shown or hidden from the annotation list; until then the annotation's Visible attribute.
    void SetVisible(bool shown) { visibleChoice = shown ? 1 : 0; }
    bool IsVisible() const override;
    bool IsAnnotation() const override;

private:
    // The appearance box and the factors that fit it into the annotation's Boundary.
    bool GetFit(QRectF &appearance, QRectF &target, double &sx, double &sy) const;

    QSharedPointer<OfdXmlAnnot> annot;
    // -1 until the user chooses, then 0 or 1.
    int visibleChoice = -1;
};

#endif // OFDGRAPHICSITEMPARENTANNOT_H
