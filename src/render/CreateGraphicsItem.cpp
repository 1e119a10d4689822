#include "render/CreateGraphicsItem.h"

#include "model/OfdPageItem.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"

OfdGraphicsItem *CreateGraphicsItem(int type)
{
    switch (type) {
    case OfdPageItem::TypeText:
        return new OfdGraphicsText;
    case OfdPageItem::TypePath:
        return new OfdGraphicsPath;
    case OfdPageItem::TypeImage:
        return new OfdGraphicsImage;
    default:
        return nullptr;
    }
}
