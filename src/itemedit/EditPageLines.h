#ifndef EDITPAGELINES_H
#define EDITPAGELINES_H

#include "itemedit/EditLineSegment.h"

#include <QSharedPointer>
#include <QVector>

class QTransform;

using EditLineSegmentList = QVector<QSharedPointer<EditLineSegment>>;

// The straight path strokes of one page (or of one path item while it collects), which
// the page editor uses to keep text runs inside table cells.
class EditPageLines
{
public:
    bool IsEmpty() const { return allLines.isEmpty(); }

    EditLineSegmentList allLines;
};

void AddPageLine(EditLineSegmentList &lines, double x1, double y1, double x2, double y2, double width);
void TransformPageLines(EditLineSegmentList &lines, const QTransform &transform);

#endif // EDITPAGELINES_H
