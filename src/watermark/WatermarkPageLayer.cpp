/*
 * Holds the watermark items of one page scene in lists the layer owns, moving the items out of the
 * scene and back in as the page is built, unloaded or forgotten. The first GetWatermarkItems call
 * turns the annotation store's templates for a document page into items. Each change made through
 * SetWatermark or TakeWatermarks is written back with RecordTemplates, so a scene made later finds
 * the same templates. Removal retires items instead of deleting them and also pulls the matching
 * Watermark annotations out of the page and the document. Everything removed comes back in a
 * PageWatermarkRemoval that RestoreWatermarks can put back.
 */
#include "watermark/WatermarkPageLayer.h"

#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "render/OfdPageSceneContext.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkLog.h"

#include <QDebug>

namespace {
// Above the page content and its watermark annotations, below drawn annotations.
const double watermarkZ = 13000;

void TakeOutOfScene(QGraphicsItem *item)
{
    // An item in no scene is left as it is, so repeated calls do nothing more.
    if (item->scene())
        item->scene()->removeItem(item);
}
} // namespace

WatermarkPageLayer::WatermarkPageLayer(GraphicsItemLayerManage *layers) : _layers(layers) {}

WatermarkPageLayer::~WatermarkPageLayer()
{
    // Those in the scene go with it; the lifted and retired ones are the layer's.
    for (const QPointer<OfdGraphicsWatermark> &item : _items + _retired) {
        if (item && !item->scene())
            delete item.data();
    }
}

WatermarkPageLayer *WatermarkPageLayer::Of(const OfdPageScene *scene)
{
    // A null scene, a scene without a layer manager, or a registered provider of another type all
    // give null.
    const QSharedPointer<GraphicsItemLayerManage> layers = scene ? scene->GetLayerManage() : nullptr;
    return layers ? dynamic_cast<WatermarkPageLayer *>(layers->GetProvider(PageLayerWatermarks)) : nullptr;
}

OfdPageScene *WatermarkPageLayer::Scene() const
{
    return _layers->GetScene();
}

AnnotationStore *WatermarkPageLayer::Store() const
{
    const OfdPageScene *scene = Scene();
    // Off-screen and other page usages, a scene without a document and a negative page ID all give
    // no store, which leaves adoption and recording as no-ops.
    if (!scene || scene->GetPageUsage() != OfdPageSceneContext::DocumentViewPage || !scene->GetOfdFileManage()
        || scene->GetPageIdFromModel() < 0)
        return nullptr;
    return scene->GetOfdFileManage()->GetAnnotationStore().data();
}

void WatermarkPageLayer::AdoptStoredTemplates()
{
    AnnotationStore *store = _adopted ? nullptr : Store();
    if (!store)
        return;
    // The flag is set before the loop because FindWatermarkItem and PlaceItem reach this method
    // again through GetWatermarkItems; without it, adoption would recurse.
    _adopted = true;
    for (const QSharedPointer<WatermarkTemplate> &watermark : store->GetWatermarkTemplates(Scene()->GetPageIdFromModel())) {
        if (watermark && !FindWatermarkItem(watermark->WatermarkId))
            PlaceItem(watermark);
    }
}

void WatermarkPageLayer::RecordTemplates()
{
    AnnotationStore *store = Store();
    if (!store)
        return;
    QList<QSharedPointer<WatermarkTemplate>> templates;
    // The stored list is replaced with one template per item, in item order. Items without a
    // template are left out.
    for (OfdGraphicsWatermark *item : GetWatermarkItems()) {
        if (item->GetWatermarkTemplate())
            templates.append(item->GetWatermarkTemplate());
    }
    store->SetWatermarkTemplates(Scene()->GetPageIdFromModel(), templates);
}

bool WatermarkPageLayer::DrawsAddedAnnotations() const
{
    return !GetWatermarkItems().isEmpty();
}

void WatermarkPageLayer::PageBuilt()
{
    OfdPageScene *scene = Scene();
    // Each item first leaves whatever scene holds it, so every one is then added to this scene
    // exactly once, above the rebuilt content.
    for (OfdGraphicsWatermark *item : GetWatermarkItems())
        TakeOutOfScene(item);
    for (OfdGraphicsWatermark *item : GetWatermarkItems()) {
        // The page size may differ from the one last set, so it is refreshed on each build.
        item->SetPageSize(scene->GetPageWidth(), scene->GetPageHeight());
        scene->addItem(item);
        item->setZValue(watermarkZ);
    }
}

void WatermarkPageLayer::PageUnloading()
{
    // Items() is used so that unloading does not adopt the store's templates.
    for (OfdGraphicsWatermark *item : Items())
        TakeOutOfScene(item);
}

void WatermarkPageLayer::PageForgotten()
{
    // A scene reused for another page takes that page's templates.
    _adopted = false;
    // Only the live items are deleted; retired ones stay in _retired until the destructor.
    const QList<OfdGraphicsWatermark *> items = Items();
    _items.clear();
    for (OfdGraphicsWatermark *item : items) {
        TakeOutOfScene(item);
        delete item;
    }
}

bool WatermarkPageLayer::HoldsUnsavedWork() const
{
    // The const_cast exists because building annotations is not const. An empty item list answers
    // without building anything.
    return !GetWatermarkItems().isEmpty() && !const_cast<WatermarkPageLayer *>(this)->CollectAddedAnnotations().isEmpty();
}

XmlNodeList WatermarkPageLayer::CollectAddedAnnotations()
{
    OfdPageScene *scene = Scene();
    XmlNodeList annotations;
    for (OfdGraphicsWatermark *item : GetWatermarkItems()) {
        // The writer needs the page scene for the document; a lifted item goes back for it.
        const bool lifted = item->scene() != scene;
        if (lifted)
            scene->addItem(item);
        annotations += item->BuildAnnotations();
        // The lifted item leaves the scene again, so an unloaded page stays unloaded.
        if (lifted)
            scene->removeItem(item);
    }
    return annotations;
}

void WatermarkPageLayer::SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!watermark)
        return;
    PlaceItem(watermark);
    RecordTemplates();
    Scene()->RequestRepaint();
}

OfdGraphicsWatermark *WatermarkPageLayer::PlaceItem(const QSharedPointer<WatermarkTemplate> &watermark)
{
    OfdPageScene *scene = Scene();
    // The area only: a page never shown keeps its items unbuilt.
    scene->TryCreateScene(false);
    // An item that already has this ID is reused, so setting the same template twice updates the
    // item instead of adding a second one.
    OfdGraphicsWatermark *item = FindWatermarkItem(watermark->WatermarkId);
    if (!item) {
        // Kept in _items, the new item is deleted by the layer unless a scene still holds it at
        // that time.
        item = new OfdGraphicsWatermark;
        _items.append(item);
        scene->addItem(item);
    }
    item->SetWatermarkTemplate(watermark);
    item->SetPageSize(scene->GetPageWidth(), scene->GetPageHeight());
    item->setZValue(watermarkZ);
    item->update();
    return item;
}

bool WatermarkPageLayer::RemoveWatermark(const QString &watermarkId)
{
    return !TakeWatermarks(watermarkId).IsEmpty();
}

PageWatermarkRemoval WatermarkPageLayer::TakeWatermarks(const QString &watermarkId)
{
    OfdPageScene *scene = Scene();
    PageWatermarkRemoval removal;
    for (OfdGraphicsWatermark *item : GetWatermarkItems()) {
        const QSharedPointer<WatermarkTemplate> watermark = item->GetWatermarkTemplate();
        // An empty ID matches every item, including those without a template. With ID "a", an item
        // whose template ID is "b" is skipped.
        if (!watermarkId.isEmpty() && (!watermark || watermark->WatermarkId != watermarkId))
            continue;
        if (watermark)
            removal.added.append(watermark);
        // The item is retired rather than deleted; removal keeps only its template, from which
        // restoring makes a new item.
        RetireItem(item);
    }
    // The store is rewritten only when at least one item went.
    if (!removal.added.isEmpty())
        RecordTemplates();
    removal.shown = _layers->RemoveWatermarkAnnots(watermarkId);
    removal.stored = RemoveWatermarkAnnotsFromModel(scene->GetOfdFileManage(), scene->GetPageIdFromModel(), watermarkId);
    // Annotations removed from the page or the document need fresh tiles and a change notice;
    // removing items alone only needs a repaint.
    if (!removal.shown.isEmpty() || !removal.stored.isEmpty()) {
        scene->InvalidateTiles();
        // The annotation list and the page-turn picture showed the stored ones.
        emit scene->SignalAnnotChanged(scene);
    } else if (!removal.added.isEmpty()) {
        scene->RequestRepaint();
    }
    return removal;
}

void WatermarkPageLayer::RestoreWatermarks(const PageWatermarkRemoval &removal)
{
    // Retired items are no longer in _items, so SetWatermark creates a fresh item for each
    // template and records the store again.
    for (const QSharedPointer<WatermarkTemplate> &watermark : removal.added)
        SetWatermark(watermark);
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : removal.shown)
        _layers->RestoreRemovedContext(context);
    RestoreWatermarkAnnots(removal.stored);
    if (!removal.shown.isEmpty() || !removal.stored.isEmpty()) {
        OfdPageScene *scene = Scene();
        scene->InvalidateTiles();
        emit scene->SignalAnnotChanged(scene);
    }
}

void WatermarkPageLayer::RestoreWatermarkAnnots(const QList<QSharedPointer<OfdXmlAnnot>> &annots)
{
    for (const QSharedPointer<OfdXmlAnnot> &annot : annots) {
        const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
        // An annotation without an owning file is skipped. A file that takes its annotation back
        // is recorded as changed for saving.
        if (file && file->RestoreAnnot(annot))
            file->RecordChanged();
    }
}

OfdGraphicsWatermark *WatermarkPageLayer::FindWatermarkItem(const QString &watermarkId) const
{
    for (OfdGraphicsWatermark *item : GetWatermarkItems()) {
        const QSharedPointer<WatermarkTemplate> watermark = item->GetWatermarkTemplate();
        if (watermark && watermark->WatermarkId == watermarkId)
            return item;
    }
    return nullptr;
}

// The store's templates not made into items yet are the page's too.
QList<OfdGraphicsWatermark *> WatermarkPageLayer::GetWatermarkItems() const
{
    // Adoption changes the layer, hence the const_cast. After the first call it returns at once.
    const_cast<WatermarkPageLayer *>(this)->AdoptStoredTemplates();
    return Items();
}

QList<OfdGraphicsWatermark *> WatermarkPageLayer::Items() const
{
    QList<OfdGraphicsWatermark *> items;
    // Items whose guarded pointer has gone null, because a scene deleted them, are dropped from
    // the result.
    for (const QPointer<OfdGraphicsWatermark> &item : _items) {
        if (item)
            items.append(item.data());
    }
    return items;
}

void WatermarkPageLayer::RetireItem(OfdGraphicsWatermark *item)
{
    item->hide();
    TakeOutOfScene(item);
    // Once retired, the item is in _retired only once, however often this runs.
    _items.removeAll(item);
    if (!_retired.contains(item))
        _retired.append(item);
}

QList<QSharedPointer<OfdXmlAnnot>>
WatermarkPageLayer::RemoveWatermarkAnnotsFromModel(const QSharedPointer<OfdFileManage> &document, int pageId,
                                                   const QString &watermarkId)
{
    QList<QSharedPointer<OfdXmlAnnot>> removed;
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(pageId) : nullptr;
    if (!files)
        return removed;
    for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files)) {
        if (!file)
            continue;
        // RemoveAnnot changes the file's own list, not this copy, so the indexes stay valid.
        // Walking from the end puts each file's removed annotations into the result last first.
        const QVector<QSharedPointer<OfdXmlAnnot>> annots = file->GetAnnots();
        bool fileChanged = false;
        for (int index = annots.size() - 1; index >= 0; --index) {
            const QSharedPointer<OfdXmlAnnot> &annot = annots.at(index);
            // Only annotations marked as watermarks are taken, and an empty ID takes all of them.
            // An annotation the file refuses to remove is not reported.
            if (annot && annot->IsWatermark() && (watermarkId.isEmpty() || annot->GetID() == watermarkId)
                && file->RemoveAnnot(annot)) {
                removed.append(annot);
                fileChanged = true;
            }
        }
        // The file is recorded once, however many annotations it lost.
        if (fileChanged)
            file->RecordChanged();
    }
    if (!removed.isEmpty())
        qCInfo(lcWatermark) << "[WatermarkPageLayer::RemoveWatermarkAnnotsFromModel] page" << pageId << "id"
                            << watermarkId;
    return removed;
}
