#ifndef OFDGRAPHICSITEMPARENT_H
#define OFDGRAPHICSITEMPARENT_H

#include <QSharedPointer>

class QGraphicsItem;
class QPainter;

// The frame that encloses the scene items of page objects (an annotation appearance
// or a composite object); contexts nest through their outer context, and each one
// lets its outer context act before its own step, so the outermost frame comes first.
class OfdGraphicsItemParent
{
public:
    OfdGraphicsItemParent();
    virtual ~OfdGraphicsItemParent();
    OfdGraphicsItemParent(const OfdGraphicsItemParent &) = delete;
    OfdGraphicsItemParent &operator=(const OfdGraphicsItemParent &) = delete;

    // Fits an item placed by its item transform into the frame (at set-up).
    virtual void ApplyToItem(QGraphicsItem *item) = 0;
    // Painter state other than the transform.
    virtual void PreparePainter(QPainter *painter) = 0;
    // Maps the frame onto the painter and clips to it; a null clip flag means true.
    virtual void TransformPainter(QPainter *painter, const bool *clip) = 0;
    // Whether the enclosed items may be painted.
    virtual bool IsVisible() const;
    // Whether the frame is an annotation's appearance.
    virtual bool IsAnnotation() const;

    void SetOuter(const QSharedPointer<OfdGraphicsItemParent> &context) { outer = context; }
    QSharedPointer<OfdGraphicsItemParent> GetOuter() const { return outer; }
    // The key the layer manager keeps an annotation context under; -1 when none.
    void SetAnnotKey(int key) { annotKey = key; }
    int GetAnnotKey() const { return annotKey; }

private:
    int annotKey = -1;
    QSharedPointer<OfdGraphicsItemParent> outer;
};

#endif // OFDGRAPHICSITEMPARENT_H
