#ifndef EDITDRAGRANGE_H
#define EDITDRAGRANGE_H

#include <QPointF>
#include <QRectF>
#include <QSharedPointer>

class EditCursorInfo;

// A pointer drag inside an edited block, in block-local coordinates; made on the stack.
class EditDragRange
{
public:
    QSharedPointer<EditCursorInfo> caret;
    // The press position.
    QPointF start;
    // The current position.
    QPointF end;

    QRectF GetRect() const;
    // The x of the upper end of the drag.
    double GetTopX() const;
    // The x of the lower end; start when both ends are level.
    double GetBottomX() const;
};

#endif // EDITDRAGRANGE_H
