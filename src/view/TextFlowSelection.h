#ifndef TEXTFLOWSELECTION_H
#define TEXTFLOWSELECTION_H

#include "render/OfdGraphicsTextInfo.h"

#include <QHash>
#include <QPointF>
#include <QSharedPointer>
#include <QVector>

// The characters of a page in lines, as a reader selects them: from the character at one
// point to the character at the other in reading order, whole lines between. A line spans
// the height of its tallest characters, so a short glyph (a comma, a dash) is taken with
// the line wherever the drag crosses it.
class TextFlowSelection
{
public:
    explicit TextFlowSelection(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars);

    // The selected characters between two points, by text item: indexes in the item's
    // text object.
    QHash<QObject *, QVector<int>> Select(const QPointF &from, const QPointF &to) const;

private:
    struct Line
    {
        double top = 0;
        double bottom = 0;
        QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    };
    // A point in reading order: a line and an x on it; a point between lines stands
    // before the start of the next line.
    struct FlowPoint
    {
        int line = 0;
        double x = 0;
    };

    FlowPoint Locate(const QPointF &point) const;
    static bool IsBefore(const FlowPoint &a, const FlowPoint &b);

    QVector<Line> _lines;
};

#endif // TEXTFLOWSELECTION_H
