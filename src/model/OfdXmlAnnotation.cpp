#include "OfdXmlAnnotation.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotationsPage.h"

OfdXmlAnnotation::OfdXmlAnnotation() = default;

OfdXmlAnnotation::~OfdXmlAnnotation() = default;

bool OfdXmlAnnotation::PasrseXml(const QByteArray &bytes)
{
    annots.clear();
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (const XmlNodePtr &annotNode : ParsedRoot()->GetChildrenByName(OfdXmlVocabulary::Annot))
        AddAnnot(annotNode);
    return true;
}

void OfdXmlAnnotation::AddAnnot(const XmlNodePtr &annotNode)
{
    const auto annot = QSharedPointer<OfdXmlAnnot>::create();
    annot->SetSelf(annot);
    annot->SetOwner(sharedFromThis());
    annot->ParseXml(annotNode);
    annots.append(annot);
}

void OfdXmlAnnotation::SetPage(const QSharedPointer<OfdXmlAnnotationsPage> &entry)
{
    page = entry;
}

int OfdXmlAnnotation::GetPageId() const
{
    return page ? page->PageID : 0;
}
