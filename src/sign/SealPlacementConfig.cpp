/*
 * Tells whether the placement kind is one of the four riding kinds.
 */
#include "sign/SealPlacementConfig.h"

bool SealPlacementConfig::IsRiding() const
{
    return Kind == SealPlacementKind::RidingLeft || Kind == SealPlacementKind::RidingTop
        || Kind == SealPlacementKind::RidingRight || Kind == SealPlacementKind::RidingBottom;
}
