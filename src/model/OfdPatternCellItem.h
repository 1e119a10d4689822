#ifndef OFDPATTERNCELLITEM_H
#define OFDPATTERNCELLITEM_H

#include <QSharedPointer>

class OfdPageItem;
class QPainter;

// What a tiling pattern needs of the item that draws one object of its cell. The
// scene items implement it, so the model paints cells without knowing them.
class OfdPatternCellItem
{
public:
    // Binds the item to the object and its parent context, then prepares it once.
    virtual void BindCellObject(const QSharedPointer<OfdPageItem> &object) = 0;
    virtual bool IsAnnotationCell() const = 0;
    virtual void DrawCell(QPainter *painter) = 0;
    // Deletes the item now on the thread it lives on, later from any other thread.
    virtual void ReleaseCell() = 0;

protected:
    ~OfdPatternCellItem() = default;
};

#endif // OFDPATTERNCELLITEM_H
