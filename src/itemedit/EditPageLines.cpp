#include "itemedit/EditPageLines.h"

void AddPageLine(EditLineSegmentList &lines, double x1, double y1, double x2, double y2, double width)
{
    lines.append(QSharedPointer<EditLineSegment>::create(x1, y1, x2, y2, width));
}

void TransformPageLines(EditLineSegmentList &lines, const QTransform &transform)
{
    for (const QSharedPointer<EditLineSegment> &line : lines)
        line->Transform(transform);
}
