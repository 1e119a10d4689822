#include "view/FormPageManage.h"

#include "model/WatermarkTemplate.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

// The page view hands each watermark request to every page's scene, made where missing.

void FormPageManage::SetWatermarkOnPages(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark)
        return;
    const QVector<FormOfdPage *> pages = GetPageList();
    for (int index = 0; index < pages.size(); ++index) {
        const QSharedPointer<OfdPageScene> scene = pages.at(index) ? pages.at(index)->GetOrCreatePageScene() : nullptr;
        if (!scene)
            continue;
        if (watermark->AppliesToPage(index))
            scene->SetWatermark(watermark);
        else
            scene->RemoveWatermark(watermark->WatermarkId);
    }
}

bool FormPageManage::RemoveWatermarkFromPages(const QString &watermarkId)
{
    bool removed = false;
    for (FormOfdPage *page : GetPageList()) {
        const QSharedPointer<OfdPageScene> scene = page ? page->GetOrCreatePageScene() : nullptr;
        if (scene && scene->RemoveWatermark(watermarkId))
            removed = true;
    }
    return removed;
}

void FormPageManage::ClearWatermarks()
{
    for (FormOfdPage *page : GetPageList()) {
        if (const QSharedPointer<OfdPageScene> scene = page ? page->GetOrCreatePageScene() : nullptr)
            scene->ClearWatermarks();
    }
}
