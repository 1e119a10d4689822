#ifndef SEALPAGELAYER_H
#define SEALPAGELAYER_H

#include "view/OfdPageSealLayer.h"

// The seals of one page: one seal item per stamp of the document's signatures on the page,
// filed under layer group 0. GUI thread only.
class SealPageLayer : public OfdPageSealLayer
{
public:
    explicit SealPageLayer(GraphicsItemLayerManage *layers);

    void BuildPageSeals(const QSharedPointer<OfdXmlPage> &page) override;
    bool HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const override;
    void AddSignatureSeals(int pageId, const QSharedPointer<OfdXmlSignature> &signature) override;
    void AddSealItem(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp) override;
    OfdPlacingSealItem *CreatePlacingSeal() override;

private:
    GraphicsItemLayerManage *_layers;
};

#endif // SEALPAGELAYER_H
