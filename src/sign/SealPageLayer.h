#ifndef SEALPAGELAYER_H
#define SEALPAGELAYER_H

#include "view/OfdPageLayerProvider.h"

class OfdXmlSignature;
class StampAnnot;

// The seals of one page: one seal item per stamp of the document's signatures on the page,
// filed under layer group 0. GUI thread only.
class SealPageLayer : public OfdPageLayerProvider
{
public:
    explicit SealPageLayer(GraphicsItemLayerManage *layers);

    OfdPageLayerKind GetKind() const override { return PageLayerSeals; }
    void BuildPage(const QSharedPointer<OfdXmlPage> &page) override { BuildPageSeals(page); }

    void BuildPageSeals(const QSharedPointer<OfdXmlPage> &page);
    void AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature);
    // A signature without a seal shows nothing on the page.
    void AddSealItem(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp);

private:
    GraphicsItemLayerManage *_layers;
};

#endif // SEALPAGELAYER_H
