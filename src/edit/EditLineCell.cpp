/*
 * Finds the table cell around a point from a page's classified ruling lines and compares cells.
 * FindLineCell keeps, on each axis, the nearest stroke on each side of the point among the strokes
 * that span it. Compare then calls two points one cell only when all four sides are the same
 * segment objects.
 */
#include "edit/EditLineCell.h"

#include "itemedit/EditPageLines.h"

int EditLineCell::SegmentCount() const
{
    // Each side counts 1 when set, so the result runs from 0 to 4.
    return int(!left.isNull()) + int(!right.isNull()) + int(!top.isNull()) + int(!bottom.isNull());
}

bool EditLineCell::HasSameSegments(const EditLineCell &other) const
{
    return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
}

int EditLineCell::Compare(const QSharedPointer<EditLineCell> &other) const
{
    // A cell missing any side is Incomplete before the other cell is looked at at all.
    if (SegmentCount() < 4)
        return Incomplete;
    if (!other)
        return OtherCell;
    return HasSameSegments(*other) ? SameCell : OtherCell;
}

QSharedPointer<EditLineCell> FindLineCell(const EditPageLines &lines, double x, double y)
{
    // The lists are sorted by position, so the scan order alone picks the nearest stroke:
    // the last one before the point, the first one at or after it.
    QSharedPointer<EditLineSegment> top;
    QSharedPointer<EditLineSegment> bottom;
    for (const QSharedPointer<EditLineSegment> &line : lines.horizontalLines) {
        if (!line->SpansX(x))
            continue;
        // Later strokes before the point replace top, so the last one wins. Bottom is set once and
        // keeps the first stroke at or below the point, including one exactly at y.
        if (y > line->y1)
            top = line;
        else if (!bottom)
            bottom = line;
    }
    QSharedPointer<EditLineSegment> left;
    QSharedPointer<EditLineSegment> right;
    for (const QSharedPointer<EditLineSegment> &line : lines.verticalLines) {
        // Vertical strokes that do not reach the point's y are skipped, just as horizontal ones
        // that miss x were.
        if (!line->SpansY(y))
            continue;
        if (x > line->x1)
            left = line;
        else if (!right)
            right = line;
    }
    // Each call builds a new cell, so a caller may keep or change it freely.
    auto cell = QSharedPointer<EditLineCell>::create();
    cell->SetTop(top);
    cell->SetBottom(bottom);
    cell->SetLeft(left);
    cell->SetRight(right);
    return cell;
}
