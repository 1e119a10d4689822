#ifndef OFDPAGESEALLAYER_H
#define OFDPAGESEALLAYER_H

#include "view/OfdPageLayerProvider.h"

class OfdPlacingSealItem;
class OfdXmlSignature;
class StampAnnot;

// The seal layer of a page as the layer manager's seal operations reach it: those callers
// keep asking the layer manager, which forwards here.
class OfdPageSealLayer : public OfdPageLayerProvider
{
public:
    OfdPageLayerKind GetKind() const override { return PageLayerSeals; }
    void BuildPage(const QSharedPointer<OfdXmlPage> &page) override { BuildPageSeals(page); }

    virtual void BuildPageSeals(const QSharedPointer<OfdXmlPage> &page) = 0;
    virtual void AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature) = 0;
    // A signature without a seal shows nothing on the page.
    virtual void AddSealItem(const QSharedPointer<OfdXmlSignature> &signature,
                             const QSharedPointer<StampAnnot> &stamp) = 0;
    // A new seal item to be placed, owned by the caller; null when the layer cannot make one.
    virtual OfdPlacingSealItem *CreatePlacingSeal() { return nullptr; }
};

#endif // OFDPAGESEALLAYER_H
