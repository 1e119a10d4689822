#ifndef WATERMARKPAGELAYER_H
#define WATERMARKPAGELAYER_H

#include "view/OfdPageLayerProvider.h"
#include "view/PageWatermarkRemoval.h"

#include <QList>
#include <QPointer>
#include <QString>

class AnnotationStore;
class OfdFileManage;
class OfdGraphicsWatermark;
class OfdPageScene;
class OfdXmlAnnot;
class WatermarkTemplate;

// The watermarks of one page: one item per template, above the page content. The items are
// the page's until a save writes them as Watermark annotations, so they outlive unloads (they
// leave the scene and come back with the next build). A document page's templates are also in
// the annotation store, from which the layer of a page scene made later takes its items.
// GUI thread only.
class WatermarkPageLayer : public OfdPageLayerProvider
{
public:
    explicit WatermarkPageLayer(GraphicsItemLayerManage *layers);
    ~WatermarkPageLayer() override;

    // The watermark layer of the scene; null when none is registered.
    static WatermarkPageLayer *Of(const OfdPageScene *scene);
    static WatermarkPageLayer *Of(const QSharedPointer<OfdPageScene> &scene) { return Of(scene.data()); }

    OfdPageLayerKind GetKind() const override { return PageLayerWatermarks; }
    void BuildPage(const QSharedPointer<OfdXmlPage> &) override {}
    bool HasItemsOn(const QSharedPointer<OfdXmlPage> &) const override { return false; }
    void PageBuilt() override;
    void PageUnloading() override;
    void PageForgotten() override;
    bool HoldsUnsavedWork() const override;
    // The Watermark annotations the items write, item by item; each call takes new object IDs.
    XmlNodeList CollectAddedAnnotations() override;
    bool DrawsAddedAnnotations() const override;
    // The saved file holds the items' annotations now.
    void AddedAnnotationsSaved() override { PageForgotten(); }

    // Adds the template's item, or updates the item of its ID; the page need not be built.
    void SetWatermark(const QSharedPointer<WatermarkTemplate> &watermark);
    // Takes the item of that ID off the page and the stored watermark annotations of that ID
    // out of the document; true when either went.
    bool RemoveWatermark(const QString &watermarkId);
    // As RemoveWatermark, every watermark for an empty ID; what went, to restore it.
    PageWatermarkRemoval TakeWatermarks(const QString &watermarkId);
    // Puts back what TakeWatermarks took: the items, and the stored annotations into the page
    // and the document.
    void RestoreWatermarks(const PageWatermarkRemoval &removal);
    // Puts stored annotations RemoveWatermarkAnnotsFromModel took back into their files.
    static void RestoreWatermarkAnnots(const QList<QSharedPointer<OfdXmlAnnot>> &annots);
    // The first item whose template has that ID; null without one.
    OfdGraphicsWatermark *FindWatermarkItem(const QString &watermarkId) const;
    // Takes the store's templates of the page first.
    QList<OfdGraphicsWatermark *> GetWatermarkItems() const;
    // The stored watermark annotations of the page with that ID (every one for an empty ID),
    // taken out of the document's annotation files, each changed file recorded for saving.
    static QList<QSharedPointer<OfdXmlAnnot>>
    RemoveWatermarkAnnotsFromModel(const QSharedPointer<OfdFileManage> &document, int pageId, const QString &watermarkId);

private:
    OfdPageScene *Scene() const;
    // The document's store for a document-view page with its page ID; null otherwise.
    AnnotationStore *Store() const;
    // Once: the store's templates of the page become items.
    void AdoptStoredTemplates();
    // The store's templates of the page follow the items.
    void RecordTemplates();
    // The items without adopting the store's templates.
    QList<OfdGraphicsWatermark *> Items() const;
    OfdGraphicsWatermark *PlaceItem(const QSharedPointer<WatermarkTemplate> &watermark);
    // Hidden and out of the scene; deleted with the layer, as a step may still point at it.
    void RetireItem(OfdGraphicsWatermark *item);

    GraphicsItemLayerManage *_layers;
    // Owned by the layer whether or not they are in the scene; guarded, as the scene deletes
    // those it holds when it goes first.
    QList<QPointer<OfdGraphicsWatermark>> _items;
    QList<QPointer<OfdGraphicsWatermark>> _retired;
    bool _adopted = false;
};

#endif // WATERMARKPAGELAYER_H
