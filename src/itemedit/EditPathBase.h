#ifndef EDITPATHBASE_H
#define EDITPATHBASE_H

#include "itemedit/EditObjectBase.h"

#include <QColor>
#include <QRectF>
#include <QSharedPointer>

class EditPathInfo;
class QPainter;

// What the page editor changes on a path, whichever item carries it. Positions and
// sizes are scene pixels of the path's frame (its control points after the edits);
// rotation is in degrees, clockwise on screen; alpha is 0..1.
class EditPathBase : public EditObjectBase
{
public:
    ~EditPathBase() override;

    virtual QSharedPointer<EditPathInfo> GetPathInfo() = 0;
    // False, changing nothing, when the value is the current one.
    virtual bool SetAlpha(double value) = 0;
    virtual double GetAlpha() const { return alpha; }
    void SetRotation(double degrees);
    double GetRotation() const { return rotation; }
    virtual bool SetColor(const QColor &color) = 0;
    virtual QSharedPointer<QColor> GetColor() const = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual double GetLineWidth() const = 0;
    void SetX(double x);
    double GetX() const;
    void SetY(double y);
    double GetY() const;
    void MoveBy(double dx, double dy) override;
    // Nothing when the frame has no width; keepRatio makes both scales equal.
    void SetWidth(double width, bool keepRatio);
    double GetWidth() const;
    void SetHeight(double height, bool keepRatio);
    double GetHeight() const;

    // Any edit but deletion, which the path record reports itself.
    bool IsModified() const;
    // Each combines its edit with the painter's transform, ahead of what it holds.
    void ApplyOffset(QPainter *painter) const;
    void ApplyScale(QPainter *painter) const;
    // About the centre of rect, keeping right angles on the device when the painter
    // scales x and y differently.
    void ApplyRotation(QPainter *painter, const QRectF &rect) const;

protected:
    // The frame as drawn, without the stroke's margin.
    virtual QRectF EditFrame() const = 0;
    // Measures the frame again after its placement changed.
    virtual void EditGeometryChanged() = 0;

    double alpha = 1.0;
    double rotation = 0;
    QSharedPointer<QColor> colorOverride;
    double offsetX = 0;
    double offsetY = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool deleted = false;
    bool lineWidthEdited = false;
};

#endif // EDITPATHBASE_H
