#ifndef OFDGRAPHICSANNOTSTROKES_H
#define OFDGRAPHICSANNOTSTROKES_H

#include "annot/AnnotStroke.h"
#include "annot/OfdGraphicsAnnot.h"

#include <QPainterPath>
#include <QVector>

// The shared part of the annotations made of strokes (pen, polyline, polygon, cloud): the
// strokes, the path painted from them and its cached bounds.
class OfdGraphicsAnnotStrokes : public OfdGraphicsAnnot
{
public:
    QRectF GetBoundaryRect() const override;
    bool IsResizable() const override { return true; }
    // Maps every placed point from the path's bounds onto the rectangle.
    void SetGeometryFromRect(const QRectF &itemRect) override;
    // Every press places a point.
    void BeginDraw(const QPointF &scenePos) override { AddPoint(scenePos); }

    void AddPoint(const QPointF &p);
    const QVector<AnnotStrokePtr> &GetStrokes() const { return strokes; }
    QPainterPath GetPath() const { return path ? *path : QPainterPath(); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    virtual void RebuildPath() = 0;
    // A new empty path with the winding rule in place of the old one.
    QPainterPath &ResetPath();
    // The cached bounds: the path's control points grown by the margin.
    void SetBounds(double margin);
    bool HasBounds() const { return bounds && bounds->width() > 0 && bounds->height() > 0; }
    // The Annot element of the strokes with enough points, in the order of the strokes.
    XmlNodePtr WriteStrokes(int minimumPoints, double extraMarginMm) const;
    // One stroke's subpath in the path text, from its points relative to the boundary.
    virtual QString StrokePathText(const QList<QPointF> &relative) const;

    QVector<AnnotStrokePtr> strokes;
    QSharedPointer<QPainterPath> path;
    QSharedPointer<QRectF> bounds;
};

#endif // OFDGRAPHICSANNOTSTROKES_H
