#include "view/OfdPageScene.h"

// Temporary bodies until the watermark item lands.

void OfdPageScene::SetWatermark(const QSharedPointer<WatermarkTemplate> &)
{
}

bool OfdPageScene::RemoveWatermark(const QString &)
{
    return false;
}

void OfdPageScene::ClearWatermarks()
{
}

OfdGraphicsWatermark *OfdPageScene::FindWatermarkItem(const QString &) const
{
    return nullptr;
}

XmlNodeList OfdPageScene::CollectWatermarkAnnotations()
{
    return {};
}

void OfdPageScene::LiftWatermarkItems()
{
}

bool OfdPageScene::RemoveWatermarkAnnotsFromModel(const QSharedPointer<OfdFileManage> &, int, const QString &)
{
    return false;
}

void OfdPageScene::ReAddWatermarkItems()
{
}

void OfdPageScene::RetireWatermarkItem(OfdGraphicsWatermark *)
{
}

void OfdPageScene::DeleteWatermarkItems()
{
}
