#ifndef ANNOTSTROKE_H
#define ANNOTSTROKE_H

#include <QList>
#include <QPointF>
#include <QSharedPointer>

// The points of one stroke of a point-list or pen annotation, with the rubber-band point
// that follows the pointer while a point list is drawn.
class AnnotStroke
{
public:
    // Appends the point unless it repeats the last one.
    void AddPoint(const QPointF &p);
    // The placed points, then the rubber-band point when there is one.
    QList<QPointF> GetDrawPoints() const;

    bool hasPending = false;
    QPointF pendingPoint;
    QList<QPointF> points;
};

using AnnotStrokePtr = QSharedPointer<AnnotStroke>;

#endif // ANNOTSTROKE_H
