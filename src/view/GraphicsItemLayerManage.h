#ifndef GRAPHICSITEMLAYERMANAGE_H
#define GRAPHICSITEMLAYERMANAGE_H

#include "core/XmlNode.h"
#include "model/OfdXmlPageBlock.h"
#include "view/OfdPageLayerProvider.h"
#include "model/PageAnnotations.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>

#include <memory>
#include <vector>

class OfdFileManage;
class OfdGraphicsAnnot;
class OfdGraphicsBatchLayer;
class OfdGraphicsItem;
class OfdGraphicsItemParentAnnot;
class OfdPageAnnotLayer;
class OfdPageLayer;
class OfdPageScene;
struct AnnotItemChangeInfo;
class PageAnnotSummary;
class PageLayerSelectInfo;
class OfdXmlAnnotation;
class OfdXmlPage;
class QGraphicsSceneMouseEvent;

// Turns the document model of one page into scene items and keeps them filed by layer
// group (0 seals, 1 page Foreground, 2 template Foreground, 3 page Body, 4 template Body,
// 5 page Background, 6 template Background). The layers features add (seals, annotations)
// come from the registered layer providers, one of each kind per manager. Never deletes an
// item still in the scene.
class GraphicsItemLayerManage
{
public:
    GraphicsItemLayerManage();
    ~GraphicsItemLayerManage();
    GraphicsItemLayerManage(const GraphicsItemLayerManage &) = delete;
    GraphicsItemLayerManage &operator=(const GraphicsItemLayerManage &) = delete;

    void SetScene(OfdPageScene *scene) { _scene = scene; }
    OfdPageScene *GetScene() const { return _scene; }
    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &fileManage) { _fileManage = fileManage; }
    QSharedPointer<OfdFileManage> GetOfdFileManage() const { return _fileManage; }

    void BuildPageLayers(const QSharedPointer<OfdXmlPage> &page, bool isTemplate);
    // Whether a provider's layer has items on the page; any thread.
    bool HasProviderItems(const QSharedPointer<OfdXmlPage> &page) const;
    void BuildLayer(const QSharedPointer<OfdPageLayer> &layer, QList<OfdGraphicsItem *> &items);
    void CreateItems(const OfdPageObjectList &objects, QList<OfdGraphicsItem *> &items);
    // An item of the page object with a new object ID, placed by its composite frames; null
    // for an object without an item class.
    OfdGraphicsItem *CreateItem(const QSharedPointer<OfdPageItem> &object) const;

    void AddLayerItem(OfdGraphicsItem *item, int group);
    void RemoveLayerItem(OfdGraphicsItem *item);
    // Every filed item, in the order filed.
    const QList<OfdGraphicsItem *> &GetItems() const { return _items; }
    // Appends the filed items of groups 6 down to 0; returns how many.
    int GetAllItemsByLayer(QList<OfdGraphicsItem *> &items) const;
    int GetLayerItems(QList<OfdGraphicsItem *> &items, int group) const;

    void AddBatchLayer(OfdGraphicsBatchLayer *batchLayer, int group);
    void GetBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers) const;
    // Files the items of every batch layer under their layer group and forgets the batch
    // layers, which the caller then removes; the items, in drawing order per batch.
    QList<OfdGraphicsItem *> ReleaseBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers);

    // The layers of the registered providers (seals, then annotations).
    void BuildProviderLayers(const QSharedPointer<OfdXmlPage> &page);
    // The provider of the kind; null when none is registered.
    OfdPageLayerProvider *GetProvider(OfdPageLayerKind kind) const;
    // The annotation layer; null when none is registered.
    OfdPageAnnotLayer *GetAnnotLayer() const { return _annotLayer; }

    // What the scene asks of every layer.
    // The shown flag of the item group with this key; true for an unknown key.
    bool IsAnnotVisible(int annotKey) const;
    void RefreshSelectionFrames();
    void BuildAnnotSummaries(const QSharedPointer<PageAnnotSummary> &page) const;
    // A change the annotation list made: visibility, deletion or modification.
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);
    void ApplyLayerDisplay(const PageLayerSelectInfo &display);
    // Before the scene deletes its items.
    void PrepareUnload();
    // The providers' hooks of the same names, handed to every provider.
    void PageBuilt();
    void PageForgotten();
    bool HoldsUnsavedWork() const;
    XmlNodeList CollectAddedAnnotations();
    bool DrawsAddedAnnotations() const;
    void AddedAnnotationsSaved();
    void ToolChanged(int oldType, int newType);
    // The first provider's route other than None; None when no provider takes the event.
    OfdPageLayerProvider::PointerRoute RoutePointer(QGraphicsSceneMouseEvent *event, OfdPageLayerProvider::PointerPhase phase);

    // The annotation layer's operations.
    // Annotation items of the page, drawn or loaded.
    const QList<OfdGraphicsAnnot *> &GetAnnotItems() const;
    // Lists the item and puts it into the scene above the page content; the scene owns it.
    void AddNewAnnot(OfdGraphicsAnnot *annot);
    // Builds the items of every annotation of one annotation file of the page.
    void ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations);
    QSharedPointer<OfdGraphicsItemParentAnnot> FindAnnotParent(int annotKey) const;
    // The watermark annotations with that ID, all of them for an empty ID; the contexts taken.
    QList<QSharedPointer<OfdGraphicsItemParentAnnot>> RemoveWatermarkAnnots(const QString &watermarkId);
    void RestoreRemovedContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);
    // What an annotate-only save writes of the page (the annotation layer's CollectNodes).
    PageAnnotations CollectAnnotNodes() const;

    // Forgets every list after the scene deleted its items (page unload).
    void ClearAll();

private:
    bool IsBatchable(const OfdPageObjectList &objects) const;
    void BuildBatchLayer(const OfdPageObjectList &objects, int group);

    OfdPageScene *_scene = nullptr;
    QSharedPointer<OfdFileManage> _fileManage;
    int _pageKind = 0;
    QList<OfdGraphicsItem *> _items;
    QHash<int, QList<OfdGraphicsItem *>> _itemsByGroup;
    QList<OfdGraphicsBatchLayer *> _batchLayers;
    std::vector<std::unique_ptr<OfdPageLayerProvider>> _providers;
    OfdPageAnnotLayer *_annotLayer = nullptr;
};

#endif // GRAPHICSITEMLAYERMANAGE_H
