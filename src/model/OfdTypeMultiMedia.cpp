/*
 * Reads a multimedia resource's type, format and package file path, and gives the file name's
 * suffix.
 */
#include "OfdTypeMultiMedia.h"

#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

void OfdTypeMultiMedia::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    ID = element->GetAttributeInt(OfdXmlVocabulary::ID, 0);
    Type = element->GetAttribute(OfdXmlVocabulary::Type);
    Format = element->GetAttribute(OfdXmlVocabulary::Format);
    if (const XmlNodePtr file = element->GetChild(OfdXmlVocabulary::MediaFile))
        MediaFile = file->GetText();
}

QString OfdTypeMultiMedia::GetMediaFileSuffix() const
{
    const int dot = MediaFile.lastIndexOf(QLatin1Char('.'));
    // "res/a.b.png" gives "png"; "name." gives an empty string.
    return dot < 0 ? QString() : MediaFile.mid(dot + 1);
}
