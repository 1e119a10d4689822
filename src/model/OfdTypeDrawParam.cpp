/*
 * Reads a drawing parameter resource, keeping its raw attributes for name lookup and parsing its
 * fill and stroke colour children.
 */
#include "OfdTypeDrawParam.h"

#include "OfdTypeColor.h"

#include "core/OfdXmlVocabulary.h"

void OfdTypeDrawParam::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    ID = element->GetAttributeInt(OfdXmlVocabulary::ID, 0);
    // Attributes are appended, so parsing twice keeps both sets. GetAttribute then finds the first
    // one.
    Attributes += element->GetAttributes();
    for (const XmlNodePtr &child : element->GetChildren()) {
        const bool fill = child && child->GetName() == OfdXmlVocabulary::FillColor;
        if (!fill && (!child || child->GetName() != OfdXmlVocabulary::StrokeColor))
            continue;
        auto color = QSharedPointer<OfdTypeColor>::create();
        // These colours get no owner. A later element of the same name replaces an earlier one.
        color->Parse(child);
        (fill ? FillColor : StrokeColor) = color;
    }
}

QString OfdTypeDrawParam::GetAttribute(const QString &name, bool &found, const QString &defaultValue) const
{
    for (const XmlAttribute &attribute : Attributes) {
        if (attribute.first == name) {
            found = true;
            return attribute.second;
        }
    }
    found = false;
    return defaultValue;
}
