/*
 * Turns a parsed page's layers into graphics items grouped by layer order and passes page events
 * on to a list of registered layer providers. BuildPageLayers walks the layers of each content
 * block. A layer whose objects are all top-level, unclipped non-text objects becomes one batch
 * layer; any other layer becomes individual items recorded in _items and in _itemsByGroup.
 * ReleaseBatchLayers later splits the batch layers back into individual items under the same
 * groups. Provider calls run over _providers in their registered order, and the annotation methods
 * forward to the provider of kind PageLayerAnnots when there is one. ClearAll only forgets the
 * pointers, after the scene has deleted the items.
 */
#include "GraphicsItemLayerManage.h"

#include "core/PoolJobCancel.h"

#include "model/LayerOrderCode.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageLayer.h"
#include "model/OfdXmlPage.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "view/OfdPageAnnotLayer.h"

namespace {

// Shared by every manager without an annotation layer.
const QList<OfdGraphicsAnnot *> &NoAnnots()
{
    // A function-local static keeps the returned reference valid for every caller.
    static const QList<OfdGraphicsAnnot *> none;
    return none;
}

} // namespace

// _annotLayer is looked up through GetProvider among the providers just created; dynamic_cast
// leaves it null if no provider of that kind is registered or it is not an OfdPageAnnotLayer.
GraphicsItemLayerManage::GraphicsItemLayerManage()
    : _providers(OfdPageLayerProvider::CreateRegistered(this))
    , _annotLayer(dynamic_cast<OfdPageAnnotLayer *>(GetProvider(PageLayerAnnots)))
{
}

GraphicsItemLayerManage::~GraphicsItemLayerManage() = default;

void GraphicsItemLayerManage::BuildPageLayers(const QSharedPointer<OfdXmlPage> &page, bool isTemplate)
{
    if (!page)
        return;
    // The page kind is stored before building because LayerOrderCode combines it with each layer's
    // type.
    _pageKind = page->GetPageKind();
    page->EnsureParsed();
    QList<OfdGraphicsItem *> items;
    items.reserve(64);
    for (const QSharedPointer<OfdPageContentBlock> &block : page->GetLayers()) {
        for (const QSharedPointer<OfdPageLayer> &layer : block->GetLayers()) {
            // Items are cleared for each layer so that the template marking below touches only
            // this layer's items.
            items.clear();
            // The batch count is recorded so that any batch layer this layer adds can be found
            // from this index onward.
            const int batchCount = _batchLayers.size();
            BuildLayer(layer, items);
            // Pages that are not templates need no marking.
            if (!isTemplate)
                continue;
            for (OfdGraphicsItem *item : qAsConst(items))
                item->SetItemKind(1);
            for (int i = batchCount; i < _batchLayers.size(); ++i)
                _batchLayers.at(i)->SetItemKind(1);
        }
    }
}

void GraphicsItemLayerManage::BuildLayer(const QSharedPointer<OfdPageLayer> &layer, QList<OfdGraphicsItem *> &items)
{
    const QSharedPointer<OfdPageObjectList> objects = layer ? layer->GetPageItems() : nullptr;
    if (!objects)
        return;
    // The group decides both the batch layer's z value and the key in _itemsByGroup.
    const int group = LayerOrderCode(_pageKind, layer->GetType());
    // On the batch path, items stays empty, so for a template only the new batch layer is marked.
    if (IsBatchable(*objects)) {
        BuildBatchLayer(*objects, group);
        return;
    }
    CreateItems(*objects, items);
    for (OfdGraphicsItem *item : qAsConst(items))
        AddLayerItem(item, group);
}

void GraphicsItemLayerManage::CreateItems(const OfdPageObjectList &objects, QList<OfdGraphicsItem *> &items)
{
    for (const QSharedPointer<OfdPageItem> &object : objects) {
        // On cancellation the loop stops early; the items made so far are still returned and added
        // to their group.
        if (PoolJobCancel::IsCancelled())
            return;
        if (OfdGraphicsItem *item = CreateItem(object))
            items.append(item);
    }
}

// Text anywhere, any clipped object or any object inside a composite object keeps the
// layer as individual items: text needs its own item for selection and search, and clips
// and composite frames are applied per item.
bool GraphicsItemLayerManage::IsBatchable(const OfdPageObjectList &objects) const
{
    // An empty list is not batched, so it goes through CreateItems and adds nothing.
    if (objects.isEmpty())
        return false;
    for (const QSharedPointer<OfdPageItem> &object : objects) {
        // A single null, text, clipped or nested object sends the whole layer down the per-item
        // path.
        if (!object || object->GetType() == OfdPageItem::TypeText || object->Clips || object->GetItemParent())
            return false;
    }
    return true;
}

OfdGraphicsItem *GraphicsItemLayerManage::CreateItem(const QSharedPointer<OfdPageItem> &object) const
{
    OfdGraphicsItem *item = object ? CreateGraphicsItem(object->GetType()) : nullptr;
    if (!item)
        return nullptr;
    // Without a file manager the item gets no new object id.
    if (_fileManage)
        item->SetObjectId(_fileManage->NewObjectId());
    item->SetPageItem(object);
    // Objects inside a composite object are placed by its frame (and those of its outer ones).
    item->AddParentContext(object->GetItemParent());
    return item;
}

void GraphicsItemLayerManage::BuildBatchLayer(const OfdPageObjectList &objects, int group)
{
    auto *batchLayer = new OfdGraphicsBatchLayer;
    for (const QSharedPointer<OfdPageItem> &object : objects) {
        if (OfdGraphicsItem *item = CreateItem(object)) {
            item->SetLayerGroup(group);
            batchLayer->AddItem(item);
        }
    }
    batchLayer->SetupItems();
    // A batch that received no items is deleted rather than added.
    if (batchLayer->GetItemCount() == 0) {
        delete batchLayer;
        return;
    }
    AddBatchLayer(batchLayer, group);
}

void GraphicsItemLayerManage::AddLayerItem(OfdGraphicsItem *item, int group)
{
    item->SetLayerGroup(group);
    _items.append(item);
    _itemsByGroup[group].append(item);
}

void GraphicsItemLayerManage::RemoveLayerItem(OfdGraphicsItem *item)
{
    _items.removeOne(item);
    // The lookup uses the group stored on the item, so the item must still carry the group it was
    // added under.
    const auto found = _itemsByGroup.find(item->GetLayerGroup());
    if (found == _itemsByGroup.end())
        return;
    found->removeOne(item);
    // Empty groups are erased, so every key in _itemsByGroup has at least one item.
    if (found->isEmpty())
        _itemsByGroup.erase(found);
}

int GraphicsItemLayerManage::GetAllItemsByLayer(QList<OfdGraphicsItem *> &items) const
{
    int count = 0;
    // Groups 6 down to 0 are appended in that order; items in any other group are neither returned
    // nor counted.
    for (int group = 6; group >= 0; --group)
        count += GetLayerItems(items, group);
    return count;
}

int GraphicsItemLayerManage::GetLayerItems(QList<OfdGraphicsItem *> &items, int group) const
{
    // value() yields an empty list for a missing group, which adds nothing and counts zero.
    const QList<OfdGraphicsItem *> groupItems = _itemsByGroup.value(group);
    items.append(groupItems);
    return groupItems.size();
}

// Half a unit below every item of the group that keeps its build value.
void GraphicsItemLayerManage::AddBatchLayer(OfdGraphicsBatchLayer *batchLayer, int group)
{
    // For example, group 2 gives (10 - 2) * 1000 - 0.5 = 7999.5, and group 0 gives 9999.5.
    batchLayer->setZValue((10 - group) * 1000 - 0.5);
    _batchLayers.append(batchLayer);
}

void GraphicsItemLayerManage::GetBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers) const
{
    // The assignment is skipped when the caller's list already shares data with _batchLayers.
    if (!batchLayers.isSharedWith(_batchLayers))
        batchLayers = _batchLayers;
}

QList<OfdGraphicsItem *> GraphicsItemLayerManage::ReleaseBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers)
{
    // The batch layers pass to the caller and this manager keeps none; each layer's items are
    // re-added under the group set when the layer was built.
    batchLayers = _batchLayers;
    _batchLayers.clear();
    QList<OfdGraphicsItem *> items;
    for (OfdGraphicsBatchLayer *batchLayer : qAsConst(batchLayers)) {
        for (OfdGraphicsItem *item : batchLayer->TakeItems()) {
            AddLayerItem(item, item->GetLayerGroup());
            items.append(item);
        }
    }
    return items;
}

void GraphicsItemLayerManage::BuildProviderLayers(const QSharedPointer<OfdXmlPage> &page)
{
    // Every provider builds its own part of the page, in registration order.
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->BuildPage(page);
}

bool GraphicsItemLayerManage::HasProviderItems(const QSharedPointer<OfdXmlPage> &page) const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        // True as soon as any provider has items on the page.
        if (provider->HasItemsOn(page))
            return true;
    }
    return false;
}

OfdPageLayerProvider *GraphicsItemLayerManage::GetProvider(OfdPageLayerKind kind) const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        if (provider->GetKind() == kind)
            return provider.get();
    }
    return nullptr;
}

bool GraphicsItemLayerManage::IsAnnotVisible(int annotKey) const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        // An annotation is visible only if every provider shows it; with no providers the answer
        // is true.
        if (!provider->IsItemShown(annotKey))
            return false;
    }
    return true;
}

void GraphicsItemLayerManage::RefreshSelectionFrames()
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->RefreshSelectionFrame();
}

void GraphicsItemLayerManage::BuildAnnotSummaries(const QSharedPointer<PageAnnotSummary> &page) const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->AddSummaries(page);
}

void GraphicsItemLayerManage::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->DealItemChange(change);
}

void GraphicsItemLayerManage::ApplyLayerDisplay(const PageLayerSelectInfo &display)
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->ApplyLayerDisplay(display);
}

void GraphicsItemLayerManage::PrepareUnload()
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->PageUnloading();
}

void GraphicsItemLayerManage::PageBuilt()
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->PageBuilt();
}

void GraphicsItemLayerManage::PageForgotten()
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->PageForgotten();
}

bool GraphicsItemLayerManage::HoldsUnsavedWork() const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        if (provider->HoldsUnsavedWork())
            return true;
    }
    return false;
}

void GraphicsItemLayerManage::ToolChanged(int oldType, int newType)
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->ToolChanged(oldType, newType);
}

OfdPageLayerProvider::PointerRoute GraphicsItemLayerManage::RoutePointer(QGraphicsSceneMouseEvent *event,
                                                                        OfdPageLayerProvider::PointerPhase phase)
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        // The first provider that claims the event wins, so the order of _providers sets
        // precedence.
        const OfdPageLayerProvider::PointerRoute route = provider->RoutePointer(event, phase);
        if (route != OfdPageLayerProvider::PointerRouteNone)
            return route;
    }
    return OfdPageLayerProvider::PointerRouteNone;
}

XmlNodeList GraphicsItemLayerManage::CollectAddedAnnotations()
{
    XmlNodeList nodes;
    // The nodes of all providers are concatenated in provider order.
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        nodes += provider->CollectAddedAnnotations();
    return nodes;
}

bool GraphicsItemLayerManage::DrawsAddedAnnotations() const
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers) {
        if (provider->DrawsAddedAnnotations())
            return true;
    }
    return false;
}

void GraphicsItemLayerManage::AddedAnnotationsSaved()
{
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->AddedAnnotationsSaved();
}

const QList<OfdGraphicsAnnot *> &GraphicsItemLayerManage::GetAnnotItems() const
{
    // Without an annotation layer the shared empty list is returned, so the reference stays valid.
    return _annotLayer ? _annotLayer->GetAnnotItems() : NoAnnots();
}

void GraphicsItemLayerManage::AddNewAnnot(OfdGraphicsAnnot *annot)
{
    if (_annotLayer)
        _annotLayer->AddNewAnnot(annot);
}

void GraphicsItemLayerManage::ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations)
{
    if (_annotLayer)
        _annotLayer->ParseAnnot(annotations);
}

QSharedPointer<OfdGraphicsItemParentAnnot> GraphicsItemLayerManage::FindAnnotParent(int annotKey) const
{
    // Null when there is no annotation layer.
    return _annotLayer ? _annotLayer->FindAnnotParent(annotKey) : nullptr;
}

QList<QSharedPointer<OfdGraphicsItemParentAnnot>>
GraphicsItemLayerManage::RemoveWatermarkAnnots(const QString &watermarkId)
{
    return _annotLayer ? _annotLayer->RemoveWatermarkAnnots(watermarkId)
                       : QList<QSharedPointer<OfdGraphicsItemParentAnnot>>();
}

void GraphicsItemLayerManage::RestoreRemovedContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    if (_annotLayer)
        _annotLayer->RestoreRemovedContext(context);
}

PageAnnotations GraphicsItemLayerManage::CollectAnnotNodes() const
{
    return _annotLayer ? _annotLayer->CollectNodes() : PageAnnotations();
}

// The scene has deleted the items it held.
void GraphicsItemLayerManage::ClearAll()
{
    // The lists are cleared before the providers are told the page is unloaded, so no provider
    // call can reach a deleted item through them.
    _items.clear();
    _itemsByGroup.clear();
    _batchLayers.clear();
    for (const std::unique_ptr<OfdPageLayerProvider> &provider : _providers)
        provider->PageUnloaded();
}

