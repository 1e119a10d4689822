#include "sign/SealPageLayer.h"

#include "model/OfdFileManageBase.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlSignature.h"
#include "sign/OfdGraphicsNewSeal.h"
#include "sign/OfdGraphicsSeal.h"
#include "view/GraphicsItemLayerManage.h"

SealPageLayer::SealPageLayer(GraphicsItemLayerManage *layers)
    : _layers(layers)
{
}

void SealPageLayer::BuildPageSeals(const QSharedPointer<OfdXmlPage> &page)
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
}

OfdPlacingSealItem *SealPageLayer::CreatePlacingSeal()
{
    return new OfdGraphicsNewSeal;
}
