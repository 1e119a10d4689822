/*
 * Makes a placement for a seal with a new default config that sets only the given kind.
 */
#include "sign/SealPlacement.h"

QSharedPointer<SealPlacement> SealPlacement::Create(const QSharedPointer<SealInfo> &seal, SealPlacementKind kind)
{
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = seal;
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    return placement;
}
