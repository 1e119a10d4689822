#ifndef EDITLINECELL_H
#define EDITLINECELL_H

#include <QSharedPointer>

class EditLineSegment;
class EditPageLines;

// The table cell around a point of a page: the nearest ruling stroke on each side. Two
// points lie in the same cell when their cells name the very same four segment objects.
class EditLineCell
{
public:
    enum CompareResult {
        SameCell = 0,
        OtherCell = 1,
        // This cell misses a side: cells tell nothing.
        Incomplete = 2,
    };

    void SetLeft(const QSharedPointer<EditLineSegment> &segment) { left = segment; }
    void SetRight(const QSharedPointer<EditLineSegment> &segment) { right = segment; }
    void SetTop(const QSharedPointer<EditLineSegment> &segment) { top = segment; }
    void SetBottom(const QSharedPointer<EditLineSegment> &segment) { bottom = segment; }
    QSharedPointer<EditLineSegment> GetLeft() const { return left; }
    QSharedPointer<EditLineSegment> GetRight() const { return right; }
    QSharedPointer<EditLineSegment> GetTop() const { return top; }
    QSharedPointer<EditLineSegment> GetBottom() const { return bottom; }

    // How many of the four sides are set.
    int SegmentCount() const;
    // The four sides are the same objects as the other's (two null sides are equal).
    bool HasSameSegments(const EditLineCell &other) const;
    // A CompareResult; other must not be null.
    int Compare(const QSharedPointer<EditLineCell> &other) const;

private:
    QSharedPointer<EditLineSegment> left;
    QSharedPointer<EditLineSegment> right;
    QSharedPointer<EditLineSegment> top;
    QSharedPointer<EditLineSegment> bottom;
};

// The cell around the scene point (x, y) of a classified index; always a new cell, whose
// sides are null where no stroke encloses the point. A stroke exactly through the point is
// its bottom (horizontal) or right (vertical) side.
QSharedPointer<EditLineCell> FindLineCell(const EditPageLines &lines, double x, double y);

#endif // EDITLINECELL_H
