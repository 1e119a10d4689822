/*
 * Keeps a page's watermark items, one per WatermarkId, in _watermarkItems, alongside the watermark
 * annotations the layer manager shows and the model stores. SetWatermark creates or updates an
 * item. TakeWatermarks retires the matching items and removes the matching shown and stored
 * annotations, returning everything it took in a PageWatermarkRemoval. RestoreWatermarks replays
 * that removal to undo it. Retired items are parked in _retiredItems rather than deleted, while
 * LiftWatermarkItems and ReAddWatermarkItems take the live items out of the scene and back in
 * without touching the list.
 */
#include "view/OfdPageScene.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/ViewLog.h"

#include <QDebug>

namespace {
// Above the page content and its watermark annotations, below drawn annotations.
const double watermarkZ = 13000;
} // namespace

// A null template is ignored. A second call with the same id reuses that id's item, so a page
// never holds two items for one id.
void OfdPageScene::SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark)
        return;
    // The area only: a page never shown keeps its items unbuilt.
    TryCreateScene(false);
    OfdGraphicsWatermark *item = FindWatermarkItem(watermark->WatermarkId);
    if (!item) {
        item = new OfdGraphicsWatermark;
        _watermarkItems.append(item);
        addItem(item);
    }
    item->SetWatermarkTemplate(watermark);
    item->SetPageSize(GetPageWidth(), GetPageHeight());
    // The z value is set again on each call, whether the item is new or reused.
    item->setZValue(watermarkZ);
    item->update();
    RequestRepaint();
}

// True when the removal took anything, as judged by its IsEmpty.
bool OfdPageScene::RemoveWatermark(const QString &watermarkId)
{
    return !TakeWatermarks(watermarkId).IsEmpty();
}

// An empty id matches every item, including items without a template; a non-empty id matches only
// items whose template has that id.
PageWatermarkRemoval OfdPageScene::TakeWatermarks(const QString &watermarkId)
{
    PageWatermarkRemoval removal;
    // Loops over a copy, because RetireWatermarkItem removes entries from _watermarkItems.
    for (OfdGraphicsWatermark *item : QList<OfdGraphicsWatermark *>(_watermarkItems)) {
        const QSharedPointer<WatermarkTemplate> watermark = item->GetWatermarkTemplate();
        if (!watermarkId.isEmpty() && (!watermark || watermark->WatermarkId != watermarkId))
            continue;
        // An item without a template is retired but not recorded, so a restore cannot bring it
        // back.
        if (watermark)
            removal.added.append(watermark);
        RetireWatermarkItem(item);
    }
    removal.shown = _layerManage->RemoveWatermarkAnnots(watermarkId);
    removal.stored = RemoveWatermarkAnnotsFromModel(_fileManage, GetPageIdFromModel(), watermarkId);
    // Removed annotations were drawn into the tiles and the annotation list, so tiles are
    // invalidated and listeners told; when only items went, a repaint suffices.
    if (!removal.shown.isEmpty() || !removal.stored.isEmpty()) {
        InvalidateTiles();
        // The annotation list and the page-turn picture showed the stored ones.
        emit SignalAnnotChanged(this);
    } else if (!removal.added.isEmpty()) {
        RequestRepaint();
    }
    return removal;
}

// Restores in three steps: items through SetWatermark, shown annotations through the layer
// manager, then stored annotations back to their owning files.
void OfdPageScene::RestoreWatermarks(const PageWatermarkRemoval &removal)
{
    for (const QSharedPointer<WatermarkTemplate> &watermark : removal.added)
        SetWatermark(watermark);
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : removal.shown)
        _layerManage->RestoreRemovedContext(context);
    for (const QSharedPointer<OfdXmlAnnot> &annot : removal.stored) {
        const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
        // An annotation whose owner is gone, or whose RestoreAnnot fails, is skipped; each success
        // marks its file changed.
        if (file && file->RestoreAnnot(annot))
            file->RecordChanged();
    }
    if (!removal.shown.isEmpty() || !removal.stored.isEmpty()) {
        InvalidateTiles();
        emit SignalAnnotChanged(this);
    }
}

// Returns the first item whose template has this id, or null.
OfdGraphicsWatermark *OfdPageScene::FindWatermarkItem(const QString &watermarkId) const
{
    for (OfdGraphicsWatermark *item : _watermarkItems) {
        const QSharedPointer<WatermarkTemplate> watermark = item->GetWatermarkTemplate();
        if (watermark && watermark->WatermarkId == watermarkId)
            return item;
    }
    return nullptr;
}

XmlNodeList OfdPageScene::CollectWatermarkAnnotations()
{
    XmlNodeList annotations;
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems)) {
        // The writer needs the page scene for the document; a lifted item goes back for it.
        const bool lifted = item->scene() != this;
        if (lifted)
            addItem(item);
        annotations += item->BuildAnnotations();
        if (lifted)
            removeItem(item);
    }
    return annotations;
}

// The items stay in _watermarkItems, so ReAddWatermarkItems and CollectWatermarkAnnotations still
// reach them.
void OfdPageScene::LiftWatermarkItems()
{
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems))
        RemoveItemIfOwned(item);
}

void OfdPageScene::ReAddWatermarkItems()
{
    // Removing first avoids adding an item that is still in the scene; the page size is refreshed
    // before the item goes back.
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems))
        RemoveItemIfOwned(item);
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems)) {
        item->SetPageSize(GetPageWidth(), GetPageHeight());
        addItem(item);
        item->setZValue(watermarkZ);
    }
}

// The item is hidden and taken out of the scene and the list, but not deleted; _retiredItems holds
// it at most once.
void OfdPageScene::RetireWatermarkItem(OfdGraphicsWatermark *item)
{
    item->hide();
    RemoveItemIfOwned(item);
    _watermarkItems.removeOne(item);
    if (!_retiredItems.contains(item))
        _retiredItems.append(item);
}

void OfdPageScene::DeleteWatermarkItems()
{
    // The list is emptied before deleting, so it never holds a deleted pointer.
    const QList<OfdGraphicsWatermark *> items = _watermarkItems;
    _watermarkItems.clear();
    for (OfdGraphicsWatermark *item : items) {
        RemoveItemIfOwned(item);
        delete item;
    }
}

// A null document or a page without an annotation list gives an empty result. Each file's
// annotations are walked backward, and a file is marked changed once if any of its watermark
// annotations went. An empty id removes every watermark annotation.
QList<QSharedPointer<OfdXmlAnnot>>
OfdPageScene::RemoveWatermarkAnnotsFromModel(const QSharedPointer<OfdFileManage> &document, int pageId,
                                             const QString &watermarkId)
{
    QList<QSharedPointer<OfdXmlAnnot>> removed;
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(pageId) : nullptr;
    if (!files)
        return removed;
    for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files)) {
        if (!file)
            continue;
        const QVector<QSharedPointer<OfdXmlAnnot>> annots = file->GetAnnots();
        bool fileChanged = false;
        for (int index = annots.size() - 1; index >= 0; --index) {
            const QSharedPointer<OfdXmlAnnot> &annot = annots.at(index);
            if (annot && annot->IsWatermark() && (watermarkId.isEmpty() || annot->GetID() == watermarkId)
                && file->RemoveAnnot(annot)) {
                removed.append(annot);
                fileChanged = true;
            }
        }
        if (fileChanged)
            file->RecordChanged();
    }
    if (!removed.isEmpty())
        qCInfo(lcView) << "[OfdPageScene::RemoveWatermarkAnnotsFromModel] page" << pageId << "id" << watermarkId;
    return removed;
}
