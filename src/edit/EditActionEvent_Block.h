#ifndef EDITACTIONEVENT_BLOCK_H
#define EDITACTIONEVENT_BLOCK_H

#include "edit/EditActionEvent.h"

#include <QSharedPointer>

// Position, width and width mode of the selected text blocks, in scene units.
class EditActionEvent_Block : public EditActionEvent
{
public:
    int GetActionType() const override { return TypeBlock; }

    QSharedPointer<double> GetX() const { return x; }
    void SetX(double value) { x = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetY() const { return y; }
    void SetY(double value) { y = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetWidth() const { return width; }
    void SetWidth(double value) { width = QSharedPointer<double>::create(value); }
    // True: the block keeps its width and wraps lines at it.
    QSharedPointer<bool> GetWidthFixed() const { return widthFixed; }
    void SetWidthFixed(bool value) { widthFixed = QSharedPointer<bool>::create(value); }

private:
    QSharedPointer<double> x;
    QSharedPointer<double> y;
    QSharedPointer<double> width;
    QSharedPointer<bool> widthFixed;
};

#endif // EDITACTIONEVENT_BLOCK_H
