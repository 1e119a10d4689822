#ifndef OFDGRAPHICSANNOT_H
#define OFDGRAPHICSANNOT_H

#include "render/OfdGraphicsItem.h"

// The base of every annotation item on a page scene.
// Later: drawing, hit-testing and writing, with the annotations.
class OfdGraphicsAnnot : public OfdGraphicsItem
{
    Q_OBJECT

public:
    using OfdGraphicsItem::OfdGraphicsItem;
};

#endif // OFDGRAPHICSANNOT_H
