#include "OfdGraphicsWatermark.h"

XmlNodeList OfdGraphicsWatermark::BuildAnnotations()
{
    return {};
}
