#include "sign/SealPageLayer.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlSignature.h"
#include "sign/OfdGraphicsNewSeal.h"
#include "sign/OfdGraphicsSeal.h"
#include "sign/SealPlacingPages.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QCoreApplication>
#include <QThread>

SealPageLayer::SealPageLayer(GraphicsItemLayerManage *layers)
    : _layers(layers)
{
}

// Those in the scene go with it; the retired ones are the layer's.
SealPageLayer::~SealPageLayer()
{
    for (const QPointer<OfdGraphicsNewSeal> &item : qAsConst(_retired)) {
        if (item && !item->scene())
            delete item.data();
    }
}

SealPageLayer *SealPageLayer::Of(const OfdPageScene *scene)
{
    const QSharedPointer<GraphicsItemLayerManage> layers = scene ? scene->GetLayerManage() : nullptr;
    return layers ? dynamic_cast<SealPageLayer *>(layers->GetProvider(PageLayerSeals)) : nullptr;
}

OfdPageScene *SealPageLayer::Scene() const
{
    return _layers->GetScene();
}

void SealPageLayer::BuildPage(const QSharedPointer<OfdXmlPage> &page)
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

// Signatures are read when the document opens; a page with one may show a seal.
bool SealPageLayer::HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const
{
    const QSharedPointer<OfdFileManageBase> document = page ? page->GetFileManage() : nullptr;
    OfdSignatureList signatures;
    return document && document->GetPageSignatures(page->GetPageId(), signatures) > 0;
}

void SealPageLayer::AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature)
{
    if (!signature)
        return;
    StampAnnotList stamps;
    signature->GetStampAnnots(pageId, stamps);
    for (const QSharedPointer<StampAnnot> &stamp : qAsConst(stamps))
        AddSealItem(signature, stamp);
}

void SealPageLayer::AddSealItem(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp)
{
    if (!signature->GetSeal())
        return;
    auto *seal = new OfdGraphicsSeal;
    seal->SetSignatureData(signature, stamp);
    seal->SetItemKind(5);
    _layers->AddLayerItem(seal, 0);
    // The pool draws a vector seal for the page view while the page's content is painted.
    const OfdPageScene *scene = Scene();
    if (!scene || scene->GetPageUsage() != OfdPageSceneContext::DocumentViewPage
        || QThread::currentThread() != qApp->thread())
        return;
    // The view's own zoom: the scene's is rounded to a float.
    const QSharedPointer<OfdViewStatus> status = scene->GetViewStatus();
    seal->StartPictureJob(status ? status->GetZoom() : 1.0);
}
