/*
 * Applies watermarks to, takes them from and puts them back on the scenes of every page, creating
 * scenes that do not exist yet. SetWatermarkOnPages sets the watermark on each page whose index
 * the template applies to and removes it by id from the others. TakeWatermarksFromPages and
 * RestoreWatermarksOnPages work as a pair: the first returns what each page lost, keyed by page
 * index, and the second hands each entry back to that page's scene.
 */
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

QHash<int, PageWatermarkRemoval> FormPageManage::TakeWatermarksFromPages(const QString &watermarkId)
{
    QHash<int, PageWatermarkRemoval> removals;
    const QVector<FormOfdPage *> pages = GetPageList();
    for (int index = 0; index < pages.size(); ++index) {
        const QSharedPointer<OfdPageScene> scene = pages.at(index) ? pages.at(index)->GetOrCreatePageScene() : nullptr;
        if (!scene)
            continue;
        const PageWatermarkRemoval removal = scene->TakeWatermarks(watermarkId);
        // Pages that lost nothing are left out of the map, so a later restore touches only the
        // pages that changed.
        if (!removal.IsEmpty())
            removals.insert(index, removal);
    }
    return removals;
}

void FormPageManage::RestoreWatermarksOnPages(const QHash<int, PageWatermarkRemoval> &removals)
{
    const QVector<FormOfdPage *> pages = GetPageList();
    for (auto it = removals.cbegin(); it != removals.cend(); ++it) {
        // Keys at or beyond the current page count are skipped.
        FormOfdPage *page = it.key() < pages.size() ? pages.at(it.key()) : nullptr;
        if (const QSharedPointer<OfdPageScene> scene = page ? page->GetOrCreatePageScene() : nullptr)
            scene->RestoreWatermarks(it.value());
    }
}
