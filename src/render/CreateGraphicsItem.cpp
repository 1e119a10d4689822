/*
 * Makes a new graphics item for each page object type, and registers that maker once as the
 * default maker of pattern cell items.
 */
#include "render/CreateGraphicsItem.h"

#include "model/OfdPageItem.h"
#include "model/OfdSpecialColor_Pattern.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"

#include <mutex>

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

void InstallPatternCellItems()
{
    // std::call_once runs the registration a single time, even when items are built on several
    // threads at once.
    static std::once_flag installed;
    std::call_once(installed, [] { OfdSpecialColor_Pattern::SetDefaultItemFactory(CreateGraphicsItem); });
}
