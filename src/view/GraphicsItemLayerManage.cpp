#include "GraphicsItemLayerManage.h"

#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "model/LayerOrderCode.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageLayer.h"
#include "model/OfdXmlPage.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdXmlSignature.h"
#include "view/OfdPageScene.h"
#include "view/ViewLog.h"

#include <QDebug>

namespace {

const double annotationZ = 20000;

} // namespace

GraphicsItemLayerManage::GraphicsItemLayerManage() = default;

GraphicsItemLayerManage::~GraphicsItemLayerManage()
{
    const QList<QGraphicsItem *> retired = _retiredItems;
    _retiredItems.clear();
    qDeleteAll(retired);
}

void GraphicsItemLayerManage::BuildPageLayers(const QSharedPointer<OfdXmlPage> &page, bool isTemplate)
{
    if (!page)
        return;
    _pageKind = page->GetPageKind();
    page->EnsureParsed();
    QList<OfdGraphicsItem *> items;
    items.reserve(64);
    for (const QSharedPointer<OfdPageContentBlock> &block : page->GetLayers()) {
        for (const QSharedPointer<OfdPageLayer> &layer : block->GetLayers()) {
            items.clear();
            const int batchCount = _batchLayers.size();
            BuildLayer(layer, items);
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
    const int group = LayerOrderCode(_pageKind, layer->GetType());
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
        if (OfdGraphicsItem *item = CreateItem(object))
            items.append(item);
    }
}

// Text anywhere, any clipped object or any object inside a composite object keeps the
// layer as individual items: text needs its own item for selection and search, and clips
// and composite frames are applied per item.
bool GraphicsItemLayerManage::IsBatchable(const OfdPageObjectList &objects) const
{
    if (objects.isEmpty())
        return false;
    for (const QSharedPointer<OfdPageItem> &object : objects) {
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
        if (OfdGraphicsItem *item = CreateItem(object))
            batchLayer->AddItem(item);
    }
    batchLayer->SetupItems();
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
    const auto found = _itemsByGroup.find(item->GetLayerGroup());
    if (found == _itemsByGroup.end())
        return;
    found->removeOne(item);
    if (found->isEmpty())
        _itemsByGroup.erase(found);
}

int GraphicsItemLayerManage::GetAllItemsByLayer(QList<OfdGraphicsItem *> &items) const
{
    int count = 0;
    for (int group = 6; group >= 0; --group)
        count += GetLayerItems(items, group);
    return count;
}

int GraphicsItemLayerManage::GetLayerItems(QList<OfdGraphicsItem *> &items, int group) const
{
    const QList<OfdGraphicsItem *> groupItems = _itemsByGroup.value(group);
    items.append(groupItems);
    return groupItems.size();
}

// Half a unit below every item of the group that keeps its build value.
void GraphicsItemLayerManage::AddBatchLayer(OfdGraphicsBatchLayer *batchLayer, int group)
{
    batchLayer->setZValue((10 - group) * 1000 - 0.5);
    _batchLayers.append(batchLayer);
}

void GraphicsItemLayerManage::GetBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers) const
{
    if (!batchLayers.isSharedWith(_batchLayers))
        batchLayers = _batchLayers;
}

void GraphicsItemLayerManage::BuildPageSeals(const QSharedPointer<OfdXmlPage> &page)
{
    const QSharedPointer<OfdFileManageBase> document = page ? page->GetFileManage() : nullptr;
    if (!document)
        return;
    const int pageId = page->GetPageId();
    OfdSignatureList signatures;
    document->GetPageSignatures(pageId, signatures);
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures))
        AddSignatureSeals(pageId, signature);
}

void GraphicsItemLayerManage::AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature)
{
    if (!signature)
        return;
    StampAnnotList stamps;
    signature->GetStampAnnots(pageId, stamps);
    for (const QSharedPointer<StampAnnot> &stamp : qAsConst(stamps))
        AddSealItem(signature, stamp);
}

// A signature without a seal shows nothing on the page.
void GraphicsItemLayerManage::AddSealItem(const QSharedPointer<OfdXmlSignature> &signature,
                                          const QSharedPointer<StampAnnot> &stamp)
{
    if (!signature->GetSeal())
        return;
    auto *seal = new OfdGraphicsSeal;
    seal->SetSignatureData(signature, stamp);
    seal->SetItemKind(5);
    AddLayerItem(seal, 0);
}

bool GraphicsItemLayerManage::IsAnnotVisible(int annotKey) const
{
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &parent : _annotParents) {
        if (parent->GetAnnotKey() == annotKey)
            return parent->IsVisible();
    }
    return true;
}

// Drawn annotations and those read from the file alike stand above the page content:
// below it, markups on a scanned page would be covered by the page picture.
void GraphicsItemLayerManage::AddNewAnnot(OfdGraphicsAnnot *annot)
{
    if (!annot || _annotItems.contains(annot))
        return;
    _annotItems.append(annot);
    // An item read from the document and put back by undo returns to its file.
    KeepSourceInModel(annot->GetSourceAnnot(), true);
    if (_scene && annot->scene() == _scene) {
        qCDebug(lcView) << "[AddNewAnnot] show() branch (WRONG) annotType=" << annot->GetAnnotKind();
        annot->show();
        return;
    }
    annot->setZValue(annotationZ);
    if (_scene)
        _scene->addItem(annot);
}

void GraphicsItemLayerManage::ForgetAnnotItem(OfdGraphicsAnnot *annot)
{
    if (annot && _annotItems.removeOne(annot))
        KeepSourceInModel(annot->GetSourceAnnot(), false);
}

// The scene has deleted the items it held. Retired items stay until the manager ends:
// undo commands may still refer to them, and forgetting them would leak them.
void GraphicsItemLayerManage::ClearAll()
{
    _items.clear();
    _annotParents.clear();
    _itemsByGroup.clear();
    _batchLayers.clear();
    _annotItems.clear();
}
