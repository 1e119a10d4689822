/*
 * Reads a font element's identity, names, style flags, charset and embedded file path. Flags
 * default to false when absent.
 */
#include "OfdTypeFont.h"

#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

void OfdTypeFont::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    ID = element->GetAttributeInt(OfdXmlVocabulary::ID, 0);
    FamilyName = element->GetAttribute(OfdXmlVocabulary::FamilyName);
    FontName = element->GetAttribute(OfdXmlVocabulary::FontName);
    Serif = element->GetAttributeBool(OfdXmlVocabulary::Serif, false);
    Bold = element->GetAttributeBool(OfdXmlVocabulary::Bold, false);
    Italic = element->GetAttributeBool(OfdXmlVocabulary::Italic, false);
    FixedWidth = element->GetAttributeBool(QStringLiteral("FixedWidth"), false);
    const QString charset = element->GetAttribute(QStringLiteral("Charset"));
    // An empty or missing Charset leaves the current value in place.
    if (!charset.isEmpty())
        Charset = charset;
    if (const XmlNodePtr file = element->GetChild(OfdXmlVocabulary::FontFile))
        FontFile = file->GetText();
}
