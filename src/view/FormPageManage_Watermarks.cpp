#include "view/FormPageManage.h"

// Temporary bodies until the watermark template lands.

void FormPageManage::SetWatermarkOnPages(const QSharedPointer<WatermarkTemplate> &)
{
}

bool FormPageManage::RemoveWatermarkFromPages(const QString &)
{
    return false;
}

void FormPageManage::ClearWatermarks()
{
}
