/*
 * Stores the Parameters element and looks values up in it on demand.
 */
#include "OfdXmlAnnotParameters.h"

#include "core/OfdXmlVocabulary.h"

QString OfdXmlAnnotParameters::GetParameter(const QString &name) const
{
    if (!node)
        return QString();
    // Scans the children in order each time, so the first matching Parameter wins.
    for (const XmlNodePtr &child : node->GetChildren()) {
        if (child->GetName() == OfdXmlVocabulary::Parameter && child->GetAttribute(OfdXmlVocabulary::Name) == name)
            return child->GetText();
    }
    return QString();
}

int OfdXmlAnnotParameters::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return -1;
    node = element;
    return 0;
}
