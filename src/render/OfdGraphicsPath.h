#ifndef OFDGRAPHICSPATH_H
#define OFDGRAPHICSPATH_H

#include "itemedit/EditPathBase.h"
#include "render/OfdGraphicsItem.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSharedPointer>
#include <QTransform>

class EditPageLines;
class OfdPageItemPath;
class OfdTypeColor;

// The scene item of one "PathObject": its outline in device pixels, filled (colour,
// shading or pattern) and stroked, with thin axis-aligned lines drawn on whole pixels.
// It carries the page editor's edits of the path. Path, pen and brush are built at the
// first paint and kept; the page scene resets the geometry on a new zoom.
class OfdGraphicsPath : public OfdGraphicsItem, public EditPathBase
{
public:
    explicit OfdGraphicsPath(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsPath() override;

    // Placed at every paint, not by the item transform.
    void Setup() override;
    void DrawContent(QPainter *painter) override;

    void SetSelected(bool value) override;
    QSharedPointer<EditPathInfo> GetPathInfo() override;
    bool SetAlpha(double value) override;
    bool SetColor(const QColor &color) override;
    // The colour set by the editor, else the pen's; null before either exists.
    QSharedPointer<QColor> GetColor() const override;
    // Nothing without a pen.
    void SetLineWidth(double width) override;
    double GetLineWidth() const override;
    void SetDeleted(bool value) override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Drops the device-pixel geometry; the next paint rebuilds it at the current DPI.
    void ResetRenderCache();
    // Recomputes the rectangles from the path's bounds under the paint's placement.
    void UpdateGeometry();
    // Fill is on and the fill colour is a pattern.
    bool HasPatternFill() const;
    // Appends this item's straight segments, in scene pixels, for the page editor.
    void CollectPageLines(QList<QSharedPointer<EditPageLines>> &pageLines);
    // The straight segments of the path object in its own pixels.
    static void ExtractPageLines(const OfdPageItemPath &path, EditPageLines &lines);

private:
    QRectF EditFrame() const override { return MeasuredPathRect(); }
    void EditGeometryChanged() override { Regeometry(); }

    const OfdPageItemPath *PathObject() const;
    // The object's own colour, else its drawing parameters' one; null without either.
    const OfdTypeColor *FillColour() const;
    const OfdTypeColor *StrokeColour() const;
    bool HasParentContexts() const;

    void BuildPainterPath();
    QSharedPointer<QBrush> CreateFillBrush() const;
    QSharedPointer<QBrush> CreateShadingBrush(const OfdTypeColor &color) const;
    bool EnsureFillBrush();
    bool ApplyFillBrush(QPainter *painter);
    QSharedPointer<QPen> CreateStrokePen() const;
    void SetupPen(QPen &newPen) const;
    bool EnsurePen();
    bool ApplyPen(QPainter *painter);
    // The brush and pen a paint would make, so that the rectangles account for the pen.
    void PrepareDrawingTools();

    void PaintContent(QPainter *painter);
    // Offset, parent contexts, placement, scale and rotation, as a paint applies them.
    void PlacePainter(QPainter *painter);
    void DrawPath(QPainter *painter);
    // The outline to hand to the painter, not sharing the item's data.
    QPainterPath PaintedPath() const;
    void FillPath(QPainter *painter, const OfdTypeColor &color);
    void StrokeWithShading(QPainter *painter, const OfdTypeColor &color);
    // Draws a thin axis-aligned line on whole device pixels; false when the path is not one.
    bool DrawThinLine(QPainter *painter);
    bool IsThinLineCandidate(QPainter *painter) const;
    void UpdateRects();
    void DrawSelectionFrame(QPainter *painter) const;
    // The frame, computed first when the item was never painted.
    QRectF CurrentPathRect();
    QRectF MeasuredPathRect() const;
    void Regeometry();

    bool geometryDirty = true;
    QTransform paintedTransform;
    QSharedPointer<QPainterPath> painterPath;
    QSharedPointer<QRectF> boundRect;
    QSharedPointer<QRectF> pathRect;
    QSharedPointer<QPen> pen;
    QSharedPointer<QBrush> brush;
    bool selected = false;
};

#endif // OFDGRAPHICSPATH_H
