#ifndef OFDGRAPHICSANNOT_H
#define OFDGRAPHICSANNOT_H

#include "core/XmlNode.h"
#include "render/OfdGraphicsItem.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

class AnnotSummary;
class OfdPageScene;
class OfdXmlAnnot;
class QPen;

// Annotation kinds of the factory; 11 to 13 are the text lines, 16 to 24 the review marks.
enum AnnotKind {
    AnnotKindNone = 0,
    AnnotKindLine = 1,
    AnnotKindArrow = 2,
    AnnotKindRect = 3,
    AnnotKindEllipse = 4,
    AnnotKindPen = 5,
    AnnotKindText = 6,
    AnnotKindPolyline = 7,
    AnnotKindPolygon = 8,
    AnnotKindCloud = 9,
    AnnotKindHighlight = 10,
    AnnotKindSquiggly = 11,
    AnnotKindUnderline = 12,
    AnnotKindStrikeout = 13,
    AnnotKindLink = 14,
    AnnotKindImage = 15,
    AnnotKindReviewFirst = 16,
    AnnotKindReviewLast = 24
};

// The base of every annotation item on a page scene. Geometry is in scene pixels in the
// item's own coordinates; a new item stands at (0, 0) until it is moved.
class OfdGraphicsAnnot : public OfdGraphicsItem
{
public:
    OfdGraphicsAnnot();
    ~OfdGraphicsAnnot() override;

    virtual int GetAnnotKind() const { return AnnotKindNone; }
    virtual QString GetType() const { return QString(); }
    virtual QString GetSubtype() const { return QString(); }
    // The Annot element the item writes for itself; empty when there is nothing to write.
    virtual XmlNodePtr CreateAnnotNode() const { return XmlNodePtr(); }
    // Scene pixels from the point to the annotation, 0 on or inside it; 1e10 when
    // there is nothing to measure against.
    virtual double DistanceTo(const QPointF &scenePos) const;
    virtual QRectF GetBoundaryRect() const;
    // Whether the annotation just drawn is empty and goes at the release.
    virtual bool IsEmpty() const { return false; }
    virtual void SetTextRect(const QList<QRectF> &rects) { Q_UNUSED(rects) }
    virtual void SetColor(const QColor &c);
    virtual void ClearPendingPoint() {}
    virtual bool IsResizable() const { return false; }
    virtual void SetGeometryFromRect(const QRectF &itemRect) { Q_UNUSED(itemRect) }
    virtual void BeginDraw(const QPointF &scenePos);
    virtual void UpdateDraw(bool pressed, const QPointF &scenePos);
    virtual void FinishDraw(const QPointF &scenePos);
    virtual void CloseDraw(const QPointF &scenePos);
    virtual QPointF StartPoint() const { return startPoint; }
    virtual QPointF EndPoint() const { return endPoint; }
    virtual bool IsFinished() const { return finished; }
    virtual QPointF SaveDragOrigin();
    virtual void MoveBy(double dx, double dy);
    virtual QRectF GetMoveRect() const { return GetBoundaryRect(); }
    virtual QPointF DragOrigin() const { return dragOrigin; }
    // The item point plus the item's position.
    QPointF ToScenePoint(const QPointF &itemPoint) const;

    void SetRectGeometry(const QRectF &r);
    QSharedPointer<QPen> BuildPen() const;
    void SetLineWidth(float w);
    float GetLineWidth() const { return lineWidth; }
    QColor GetColor() const { return color; }
    void SetAnnotId(int id) { annotId = id; }
    int GetAnnotId() const { return annotId; }
    void SetAnnotVisible(bool shown);
    bool IsAnnotVisible() const { return visible; }
    void SetAnnotText(const QString &text) { annotText = text; }
    QString GetAnnotText() const { return annotText; }
    void SetPageScene(OfdPageScene *owner) { pageScene = owner; }
    OfdPageScene *GetPageScene() const { return pageScene; }
    QString GetCreator() const { return creator; }
    void SetCreator(const QString &name) { creator = name; }
    QDateTime GetLastModDate() const { return lastModDate; }
    void SetFileModified(bool modified);
    // Changed since it was read from the document (moved, resized, restyled, shown or
    // hidden): a save writes it anew. Cleared once a read item is built.
    void SetEdited(bool value) { edited = value; }
    bool IsEdited() const { return edited; }
    // The document's annotation the item was read from; null for a drawn one.
    void SetSourceAnnot(const QSharedPointer<OfdXmlAnnot> &annot) { sourceAnnot = annot; }
    QSharedPointer<OfdXmlAnnot> GetSourceAnnot() const { return sourceAnnot; }
    void DeleteFromScene();
    // What the annotation list shows of the annotation.
    QSharedPointer<AnnotSummary> GetAnnotInfo() const;

protected:
    // A one-stroke shape whose press and release were one point: a click, not a drawing.
    bool IsClickOnly() const { return (endPoint - startPoint).manhattanLength() < 2; }
    // The cached pen, built on first use after a change of colour, width or geometry.
    const QPen &CachedPen() const;
    void DropPen() { pen.reset(); }
    // The visible flag and the scene's paint gate.
    bool IsAnnotPaintable() const;
    // For outline shapes: the cached pen and no brush on the painter; false when the
    // annotation is not painted now.
    bool BeginStrokePaint(QPainter *painter) const;
    // Selected in the selection manager of its page scene.
    bool IsAnnotSelected() const;

    mutable QSharedPointer<QPen> pen;
    int annotId = -1;
    bool visible = true;
    QColor color = QColor(255, 0, 0, 255);
    float lineWidth = 2.0f;
    QString annotText;
    OfdPageScene *pageScene = nullptr;
    QString creator;
    QDateTime lastModDate;
    QPointF dragOrigin;
    QPointF startPoint;
    QPointF endPoint;
    bool finished = false;
    bool closed = false;
    bool edited = false;
    QSharedPointer<OfdXmlAnnot> sourceAnnot;
};

// A new item of the kind's class; null for a kind without one.
OfdGraphicsAnnot *CreateAnnotItem(int kind);
// The annotation kind a drawing tool makes; 0 for none.
int AnnotKindFromToolType(int toolType);

#endif // OFDGRAPHICSANNOT_H
