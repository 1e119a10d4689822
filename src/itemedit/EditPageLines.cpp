#include "itemedit/EditPageLines.h"

#include <algorithm>

void EditPageLines::ClassifyLines()
{
    // Cleared first, so a second run files nothing twice.
    horizontalLines.clear();
    verticalLines.clear();
    // One pass that keeps the order: pages drawn as vectors can carry many thousands of
    // slanted strokes, too many to take out one by one.
    EditLineSegmentList kept;
    kept.reserve(allLines.size());
    for (const QSharedPointer<EditLineSegment> &line : qAsConst(allLines)) {
        if (line->IsHorizontal())
            horizontalLines.append(line);
        else if (line->IsVertical())
            verticalLines.append(line);
        else
            continue;
        kept.append(line);
    }
    allLines = kept;
    std::stable_sort(horizontalLines.begin(), horizontalLines.end(),
                     [](const auto &a, const auto &b) { return a->y1 < b->y1; });
    std::stable_sort(verticalLines.begin(), verticalLines.end(),
                     [](const auto &a, const auto &b) { return a->x1 < b->x1; });
}

void AddPageLine(EditLineSegmentList &lines, double x1, double y1, double x2, double y2, double width)
{
    lines.append(QSharedPointer<EditLineSegment>::create(x1, y1, x2, y2, width));
}

void AppendPageLines(EditLineSegmentList &destination, const EditLineSegmentList &source)
{
    destination += source;
}

void TransformPageLines(EditLineSegmentList &lines, const QTransform &transform)
{
    for (const QSharedPointer<EditLineSegment> &line : lines)
        line->Transform(transform);
}

void DrawPageLines(const EditLineSegmentList &lines, QPainter *painter)
{
    for (const QSharedPointer<EditLineSegment> &line : lines)
        line->Draw(painter);
}
