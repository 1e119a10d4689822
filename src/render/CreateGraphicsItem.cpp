#include "render/CreateGraphicsItem.h"

#include "render/OfdGraphicsItem.h"

OfdGraphicsItem *CreateGraphicsItem(int type)
{
    // The text, path and image items join here as they are built; until then no
    // type has an item and callers skip the object.
    Q_UNUSED(type);
    return nullptr;
}
