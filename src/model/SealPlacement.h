#ifndef SEALPLACEMENT_H
#define SEALPLACEMENT_H

#include "model/SealInfo.h"
#include "model/SealPlacementConfig.h"

#include <QSharedPointer>
#include <QVector>

// One seal to place and where it goes; shared by the seal dialog, the seals being placed on
// the pages and the signature writer.
struct SealPlacement
{
    // While locked, the seal being placed neither starts a drag nor offers its menu.
    enum LockState : int {
        Unlocked = 0,
        Locked = 1,
    };

    QSharedPointer<SealInfo> Seal;
    QSharedPointer<SealPlacementConfig> Config;
    LockState Lock = Unlocked;
};

// The seal dialog's result: null when no seal is chosen, else the placements (possibly none).
typedef QSharedPointer<QVector<QSharedPointer<SealPlacement>>> SealPlacementList;

#endif // SEALPLACEMENT_H
