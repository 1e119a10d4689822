#ifndef OFDBOUNDARY_H
#define OFDBOUNDARY_H

#include <QPointF>
#include <QRectF>

// A Boundary as written. Its x and y are the origin of the object's space whatever the
// extents, as readers place documents that write right-aligned or upward content with a
// negative width or height: a negative extent spans the other way from the origin, a zero
// extent spans nothing and so clips nothing.
class OfdBoundary
{
public:
    OfdBoundary() = default;
    explicit OfdBoundary(const QRectF &written) : written(written) {}

    // All four numbers are finite: the origin can place the object.
    bool HasOrigin() const;
    // An origin and two non-zero extents: a box that can clip.
    bool HasBox() const;
    QPointF Origin() const { return written.topLeft(); }
    // The box with its extents made positive, in the Boundary's own frame.
    QRectF Box() const { return written.normalized(); }
    // The same box relative to the origin, in the object's space.
    QRectF ObjectBox() const { return QRectF(QPointF(), written.size()).normalized(); }
    const QRectF &Written() const { return written; }

private:
    QRectF written;
};

#endif // OFDBOUNDARY_H
