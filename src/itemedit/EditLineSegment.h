#ifndef EDITLINESEGMENT_H
#define EDITLINESEGMENT_H

class QPainter;
class QTransform;

// One straight stroke of a page, in scene pixels; the end points keep the order the
// path drew them in.
class EditLineSegment
{
public:
    EditLineSegment(double x1, double y1, double x2, double y2, double width);

    bool IsHorizontal() const { return y1 == y2; }
    bool IsVertical() const { return x1 == x2; }
    // x lies strictly between the end points: a point level with an end is not spanned.
    bool SpansX(double x) const;
    bool SpansY(double y) const;
    // Maps both end points; the width scales with the transform's uniform scale.
    void Transform(const QTransform &transform);
    // A green line of the stroke's width; a debugging aid.
    void Draw(QPainter *painter) const;

    double x1;
    double y1;
    double x2;
    double y2;
    double width;
};

#endif // EDITLINESEGMENT_H
