/*
 * Reads one Template reference: its TemplateID, its ZOrder text and the element itself.
 */
#include "OfdPageTemplate.h"

#include "core/OfdXmlVocabulary.h"

void OfdPageTemplate::Parse(const XmlNodePtr &element)
{
    node = element;
    if (!element)
        return;
    templateId = element->GetAttributeInt(OfdXmlVocabulary::TemplateID, 0);
    zOrder = element->GetAttribute(QStringLiteral("ZOrder"));
}
