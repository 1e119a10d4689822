#ifndef PAGELAYERINFO_H
#define PAGELAYERINFO_H

#include "model/OfdFileManageBase.h"
#include "view/PageOrderMap.h"

#include <QList>
#include <QSharedPointer>

class OfdFileManage;
class OfdPageTemplate;
class OfdPageTemplateList;
class OfdSealStamp;

// One shown page as the page-layer panel lists it, with the layers it holds.
class PageLayerInfo
{
public:
    void SetPageMapping(const PageOrderMap::Mapping &mapping) { pageMapping = mapping; }
    PageOrderMap::Mapping GetPageMapping() const { return pageMapping; }
    void SetPageId(int id) { pageId = id; }
    int GetPageId() const { return pageId; }
    void SetDocument(const QSharedPointer<OfdFileManage> &value) { document = value; }
    QSharedPointer<OfdFileManage> GetDocument() const { return document; }
    void SetTemplates(const QSharedPointer<OfdPageTemplateList> &value) { templates = value; }
    QSharedPointer<OfdPageTemplateList> GetTemplates() const { return templates; }
    void SetSeals(const OfdSealStampList &value) { seals = value; }
    OfdSealStampList GetSeals() const { return seals; }
    void SetAnnotations(const QSharedPointer<OfdAnnotationList> &value) { annotations = value; }
    bool HasAnnotations() const { return !annotations.isNull(); }

private:
    PageOrderMap::Mapping pageMapping;
    int pageId = -1;
    QSharedPointer<OfdFileManage> document;
    // Null when the page cannot be found.
    QSharedPointer<OfdPageTemplateList> templates;
    OfdSealStampList seals;
    // Null when the annotation index has no entry for the page.
    QSharedPointer<OfdAnnotationList> annotations;
};

using PageLayerInfoList = QList<QSharedPointer<PageLayerInfo>>;

bool HasAnyPageAnnotations(const PageLayerInfoList &pages);
// One template per TemplateID, the first met in page order, sorted by template order.
QList<QSharedPointer<OfdPageTemplate>> CollectTemplates(const PageLayerInfoList &pages);
// One seal per SignedValue path, the first met, sorted by signature index.
QList<QSharedPointer<OfdSealStamp>> CollectPageSeals(const PageLayerInfo &page);
QList<QSharedPointer<OfdSealStamp>> CollectSeals(const PageLayerInfoList &pages);

#endif // PAGELAYERINFO_H
