#ifndef GRAPHICSITEMLAYERMANAGE_H
#define GRAPHICSITEMLAYERMANAGE_H

#include "core/XmlNode.h"
#include "model/OfdXmlPageBlock.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QVector>

class OfdFileManage;
class OfdGraphicsAnnot;
class OfdGraphicsBatchLayer;
class OfdGraphicsItem;
class OfdGraphicsItemParentAnnot;
class OfdPageLayer;
class OfdPageScene;
class StampAnnot;
class AnnotSummary;
struct AnnotItemChangeInfo;
class OfdXmlAnnot;
class PageAnnotSummary;
class OfdXmlAnnotation;
class OfdXmlPage;
class OfdXmlSignature;
class QGraphicsItem;

// Turns the document model of one page into scene items and keeps them filed by layer
// group (0 seals, 1 page Foreground, 2 template Foreground, 3 page Body, 4 template Body,
// 5 page Background, 6 template Background). Never deletes an item still in the scene.
class GraphicsItemLayerManage
{
public:
    GraphicsItemLayerManage();
    ~GraphicsItemLayerManage();
    GraphicsItemLayerManage(const GraphicsItemLayerManage &) = delete;
    GraphicsItemLayerManage &operator=(const GraphicsItemLayerManage &) = delete;

    void SetScene(OfdPageScene *scene) { _scene = scene; }
    void SetOfdFileManage(const QSharedPointer<OfdFileManage> &fileManage) { _fileManage = fileManage; }

    void BuildPageLayers(const QSharedPointer<OfdXmlPage> &page, bool isTemplate);
    void BuildLayer(const QSharedPointer<OfdPageLayer> &layer, QList<OfdGraphicsItem *> &items);
    void CreateItems(const OfdPageObjectList &objects, QList<OfdGraphicsItem *> &items);

    void AddLayerItem(OfdGraphicsItem *item, int group);
    void RemoveLayerItem(OfdGraphicsItem *item);
    // Appends the filed items of groups 6 down to 0; returns how many.
    int GetAllItemsByLayer(QList<OfdGraphicsItem *> &items) const;
    int GetLayerItems(QList<OfdGraphicsItem *> &items, int group) const;

    void AddBatchLayer(OfdGraphicsBatchLayer *batchLayer, int group);
    void GetBatchLayers(QList<OfdGraphicsBatchLayer *> &batchLayers) const;

    void BuildPageSeals(const QSharedPointer<OfdXmlPage> &page);
    void AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature);
    void AddSealItem(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp);

    // The shown flag of the annotation context with this key; true for an unknown key.
    bool IsAnnotVisible(int annotKey) const;
    // Annotation items of the page, drawn or loaded.
    const QList<OfdGraphicsAnnot *> &GetAnnotItems() const { return _annotItems; }
    // Lists the item and puts it into the scene above the page content; the scene owns it.
    void AddNewAnnot(OfdGraphicsAnnot *annot);
    // Builds the items of every annotation of one annotation file of the page.
    void ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations);
    // Retires a listed annotation item by its annotation ID; false when none has it.
    bool DeleteAnnotFromNewAdd(int annotId);
    // Takes a listed item out of the scene and keeps it until the manager ends.
    void RetireAnnotItem(OfdGraphicsAnnot *annot);
    OfdGraphicsAnnot *FindAnnotItemById(int annotId) const;
    // The summaries of the annotations shown by their appearance, links left out.
    void BuildAnnotSummaries(const QSharedPointer<PageAnnotSummary> &page) const;
    QSharedPointer<AnnotSummary> MakeAnnotSummary(const QSharedPointer<OfdGraphicsItemParentAnnot> &context) const;
    // The Annot element every annotation item writes for itself, for saving.
    QList<XmlNodePtr> CollectAnnotNodes() const;
    // Unlists the item without retiring it: whoever took it out owns it.
    void ForgetAnnotItem(OfdGraphicsAnnot *annot);
    // Retires every annotation item.
    void RemoveAllAnnotItems();
    QSharedPointer<OfdGraphicsItemParentAnnot> FindAnnotParent(int annotKey) const;
    // Retires the appearance items of the annotation and takes it out of the document.
    void RemoveParentAnnot(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);
    // Every annotation of the page except the links.
    void RemoveAllAnnots();
    // The watermark annotations with that ID, all of them for an empty ID; true when any.
    bool RemoveWatermarkAnnots(const QString &watermarkId);
    bool SetAnnotVisible(const QSharedPointer<AnnotSummary> &summary, int visible);
    bool DeleteAnnotBySummary(const QSharedPointer<AnnotItemChangeInfo> &change);
    // A change the annotation list made: visibility, deletion or modification.
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);

    // Forgets every list after the scene deleted its items (page unload).
    void ClearAll();

private:
    bool IsBatchable(const OfdPageObjectList &objects) const;
    OfdGraphicsItem *CreateItem(const QSharedPointer<OfdPageItem> &object) const;
    void BuildBatchLayer(const OfdPageObjectList &objects, int group);
    void ParseOneAnnot(const QSharedPointer<OfdXmlAnnot> &annot);
    // Items drawn from the appearance's page objects under a new annotation context.
    void AddAppearanceItems(const QSharedPointer<OfdXmlAnnot> &annot, const OfdPageObjectList &objects, bool isLink);
    OfdGraphicsAnnot *CreateMarkupItem(const QSharedPointer<OfdXmlAnnot> &annot) const;
    OfdGraphicsAnnot *CreateEllipseItem(const QSharedPointer<OfdXmlAnnot> &annot) const;
    // Removes the annotation from its file in the document, or puts it back.
    static void KeepSourceInModel(const QSharedPointer<OfdXmlAnnot> &annot, bool present);
    void RetireItem(QGraphicsItem *item);
    // A review mark of the kind from the saved geometry; null when it is not readable.
    OfdGraphicsAnnot *ParseReview(int kind, const QSharedPointer<OfdXmlAnnot> &annot) const;

    OfdPageScene *_scene = nullptr;
    QSharedPointer<OfdFileManage> _fileManage;
    int _pageKind = 0;
    QList<OfdGraphicsItem *> _items;
    QHash<int, QList<OfdGraphicsItem *>> _itemsByGroup;
    QVector<QSharedPointer<OfdGraphicsItemParentAnnot>> _annotParents;
    QList<QGraphicsItem *> _retiredItems;
    QList<OfdGraphicsBatchLayer *> _batchLayers;
    QList<OfdGraphicsAnnot *> _annotItems;
};

#endif // GRAPHICSITEMLAYERMANAGE_H
