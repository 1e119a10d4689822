#ifndef SEALTIPLAYOUT_H
#define SEALTIPLAYOUT_H

#include <QList>
#include <QRectF>

// The rectangles the texts of a seal tip occupied at its last measuring, one label and
// one value per line, in line order.
class SealTipLayout
{
public:
    QList<QRectF> labelRects;
    QList<QRectF> valueRects;
};

#endif // SEALTIPLAYOUT_H
