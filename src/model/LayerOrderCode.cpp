/*
 * Layer codes: foreground 1, other types 3, background 5, each plus page kind 0 or 1.
 */
#include "LayerOrderCode.h"

#include "core/OfdPackageNames.h"

int LayerOrderCode(int pageKind, const QString &layerType)
{
    // Any other kind gets 3 whatever the layer type.
    if (pageKind != 0 && pageKind != 1)
        return 3;
    int code = 3;
    if (layerType == OfdPackageNames::LayerForeground)
        code = 1;
    else if (layerType == OfdPackageNames::LayerBackground)
        code = 5;
    return code + pageKind;
}
