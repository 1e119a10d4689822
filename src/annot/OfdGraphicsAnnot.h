#ifndef OFDGRAPHICSANNOT_H
#define OFDGRAPHICSANNOT_H

#include "render/OfdGraphicsItem.h"

// The base of every annotation item on a page scene. Drawing, hit-testing and writing
// join with the annotation items.
class OfdGraphicsAnnot : public OfdGraphicsItem
{
    Q_OBJECT

public:
    using OfdGraphicsItem::OfdGraphicsItem;
};

#endif // OFDGRAPHICSANNOT_H
