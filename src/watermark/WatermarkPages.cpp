#include "watermark/WatermarkPages.h"

#include "model/WatermarkTemplate.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"

namespace {
WatermarkPageLayer *LayerOf(FormOfdPage *page)
{
    const QSharedPointer<OfdPageScene> scene = page ? page->GetOrCreatePageScene() : nullptr;
    return WatermarkPageLayer::Of(scene.data());
}
} // namespace

void WatermarkPages::SetOnPages(FormPageManage *pages, const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!pages || !watermark)
        return;
    const QVector<FormOfdPage *> list = pages->GetPageList();
    for (int index = 0; index < list.size(); ++index) {
        WatermarkPageLayer *layer = LayerOf(list.at(index));
        if (!layer)
            continue;
        if (watermark->AppliesToPage(index))
            layer->SetWatermark(watermark);
        else
            layer->RemoveWatermark(watermark->WatermarkId);
    }
}

QHash<int, PageWatermarkRemoval> WatermarkPages::TakeFromPages(FormPageManage *pages, const QString &watermarkId)
{
    QHash<int, PageWatermarkRemoval> removals;
    const QVector<FormOfdPage *> list = pages ? pages->GetPageList() : QVector<FormOfdPage *>();
    for (int index = 0; index < list.size(); ++index) {
        WatermarkPageLayer *layer = LayerOf(list.at(index));
        if (!layer)
            continue;
        const PageWatermarkRemoval removal = layer->TakeWatermarks(watermarkId);
        if (!removal.IsEmpty())
            removals.insert(index, removal);
    }
    return removals;
}

void WatermarkPages::RestoreOnPages(FormPageManage *pages, const QHash<int, PageWatermarkRemoval> &removals)
{
    const QVector<FormOfdPage *> list = pages ? pages->GetPageList() : QVector<FormOfdPage *>();
    for (auto it = removals.cbegin(); it != removals.cend(); ++it) {
        if (WatermarkPageLayer *layer = it.key() < list.size() ? LayerOf(list.at(it.key())) : nullptr)
            layer->RestoreWatermarks(it.value());
    }
}
