#ifndef SEALPLACEMENTFIXTURE_H
#define SEALPLACEMENTFIXTURE_H

#include "model/SealPlacement.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class FormPageManage;
class OfdPageScene;

namespace SealPlacementFixture {

// A PNG seal picture: a red ring on white, 120 x 120 pixels.
QByteArray SealPictureBytes();
// A seal of sizeMm x sizeMm millimetres named "测试章" with that picture.
QSharedPointer<SealInfo> MakeSeal(int sizeMm = 40);
// A placement of the seal as the seal dialog builds it.
QSharedPointer<SealPlacement> MakePlacement(SealPlacementKind kind, int pageNumber,
                                            const QSharedPointer<SealInfo> &seal = MakeSeal(),
                                            const QString &groupId = QString(), bool grouped = false);
// The scene of the view's page at index, built.
OfdPageScene *SceneOf(FormPageManage &view, int index);

} // namespace SealPlacementFixture

#endif // SEALPLACEMENTFIXTURE_H
