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
    item->setZValue(watermarkZ);
    item->update();
    RequestRepaint();
}

bool OfdPageScene::RemoveWatermark(const QString &watermarkId)
{
    OfdGraphicsWatermark *item = FindWatermarkItem(watermarkId);
    if (item)
        RetireWatermarkItem(item);
    const bool annotsRetired = _layerManage->RemoveWatermarkAnnots(watermarkId);
    const bool annotsRemoved = RemoveWatermarkAnnotsFromModel(_fileManage, GetPageIdFromModel(), watermarkId);
    if (annotsRetired || annotsRemoved) {
        InvalidateTiles();
        // The annotation list and the page-turn picture showed the stored ones.
        emit SignalAnnotChanged(this);
        return true;
    }
    if (item)
        RequestRepaint();
    return item;
}

void OfdPageScene::ClearWatermarks()
{
    const bool hadItems = !_watermarkItems.isEmpty();
    for (OfdGraphicsWatermark *item : QList<OfdGraphicsWatermark *>(_watermarkItems))
        RetireWatermarkItem(item);
    const bool annotsRetired = _layerManage->RemoveWatermarkAnnots(QString());
    const bool annotsRemoved = RemoveWatermarkAnnotsFromModel(_fileManage, GetPageIdFromModel(), QString());
    if (annotsRetired || annotsRemoved) {
        InvalidateTiles();
        emit SignalAnnotChanged(this);
    } else if (hadItems) {
        RequestRepaint();
    }
}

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

void OfdPageScene::LiftWatermarkItems()
{
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems))
        RemoveItemIfOwned(item);
}

void OfdPageScene::ReAddWatermarkItems()
{
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems))
        RemoveItemIfOwned(item);
    for (OfdGraphicsWatermark *item : qAsConst(_watermarkItems)) {
        item->SetPageSize(GetPageWidth(), GetPageHeight());
        addItem(item);
        item->setZValue(watermarkZ);
    }
}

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
    const QList<OfdGraphicsWatermark *> items = _watermarkItems;
    _watermarkItems.clear();
    for (OfdGraphicsWatermark *item : items) {
        RemoveItemIfOwned(item);
        delete item;
    }
}

bool OfdPageScene::RemoveWatermarkAnnotsFromModel(const QSharedPointer<OfdFileManage> &document, int pageId,
                                                  const QString &watermarkId)
{
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(pageId) : nullptr;
    if (!files)
        return false;
    bool removed = false;
    for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files)) {
        if (!file)
            continue;
        const QVector<QSharedPointer<OfdXmlAnnot>> annots = file->GetAnnots();
        bool fileChanged = false;
        for (int index = annots.size() - 1; index >= 0; --index) {
            const QSharedPointer<OfdXmlAnnot> &annot = annots.at(index);
            if (annot && annot->IsWatermark() && (watermarkId.isEmpty() || annot->GetID() == watermarkId))
                fileChanged = file->RemoveAnnot(annot) || fileChanged;
        }
        if (fileChanged) {
            file->RecordChanged();
            removed = true;
        }
    }
    if (removed)
        qCInfo(lcView) << "[OfdPageScene::RemoveWatermarkAnnotsFromModel] page" << pageId << "id" << watermarkId;
    return removed;
}
