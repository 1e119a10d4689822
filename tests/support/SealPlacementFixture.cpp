/*
 * Gives the seal placement tests a seal with a real PNG picture, a placement built around it, and
 * a way to reach a page's built scene inside a FormPageManage view.
 */
#include "support/SealPlacementFixture.h"

#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace SealPlacementFixture {

QByteArray SealPictureBytes()
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 10));
    painter.drawEllipse(QRectF(10, 10, 100, 100));
    // The painter must finish before the image is saved, or the ring may be missing from the PNG.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QSharedPointer<SealInfo> MakeSeal(int sizeMm)
{
    auto seal = QSharedPointer<SealInfo>::create();
    seal->Id = QStringLiteral("seal-1");
    seal->Name = QStringLiteral("测试章");
    seal->ImageType = QStringLiteral("png");
    seal->ImageData = SealPictureBytes();
    // Width and height are both sizeMm, so the seal is always square.
    seal->Width = sizeMm;
    seal->Height = sizeMm;
    return seal;
}

QSharedPointer<SealPlacement> MakePlacement(SealPlacementKind kind, int pageNumber, const QSharedPointer<SealInfo> &seal,
                                            const QString &groupId, bool grouped)
{
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = seal;
    // Each placement gets its own Config, so changing one placement's kind, page or group never
    // affects another.
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    placement->Config->PageNumber = pageNumber;
    placement->Config->GroupId = groupId;
    placement->Config->Grouped = grouped;
    return placement;
}

OfdPageScene *SceneOf(FormPageManage &view, int index)
{
    FormOfdPage *page = view.GetPageAt(index);
    // Null when index has no page.
    if (!page)
        return nullptr;
    const QSharedPointer<OfdPageScene> scene = page->GetOrCreatePageScene();
    scene->TryCreateScene(true);
    // The local shared pointer ends here, so the returned pointer stays valid only while something
    // else holds the scene.
    return scene.data();
}

} // namespace SealPlacementFixture
