#ifndef EDITPAGELINES_H
#define EDITPAGELINES_H

#include "itemedit/EditLineSegment.h"

#include <QSharedPointer>
#include <QVector>

class QPainter;
class QTransform;

using EditLineSegmentList = QVector<QSharedPointer<EditLineSegment>>;

// The straight path strokes of one page (or of one path item while it collects), which
// the page editor uses to keep text runs inside table cells. Segments are shared, never
// copied, between the lists and the cells that name them.
class EditPageLines
{
public:
    bool IsEmpty() const { return allLines.isEmpty(); }
    // Files the horizontal and vertical segments into their sorted lists and drops the
    // others from allLines; run once, after every segment was added. The sorts are stable,
    // so equal keys keep the order of adding and the same page always gives the same cells.
    void ClassifyLines();

    EditLineSegmentList allLines;
    // By y1 ascending; a zero-length segment counts as horizontal.
    EditLineSegmentList horizontalLines;
    // By x1 ascending.
    EditLineSegmentList verticalLines;
};

void AddPageLine(EditLineSegmentList &lines, double x1, double y1, double x2, double y2, double width);
// Shares the source's segments into the destination.
void AppendPageLines(EditLineSegmentList &destination, const EditLineSegmentList &source);
void TransformPageLines(EditLineSegmentList &lines, const QTransform &transform);
// Debugging aid.
void DrawPageLines(const EditLineSegmentList &lines, QPainter *painter);

#endif // EDITPAGELINES_H
