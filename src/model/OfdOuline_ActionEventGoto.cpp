/*
 * Fills a Goto event from the first Dest child that GetChild returns: ReadDest copies five
 * attributes verbatim. When the node or Dest is missing, every field is left untouched.
 */
#include "OfdOuline_ActionEventGoto.h"

#include "core/OfdXmlVocabulary.h"

void OfdOuline_ActionEventGoto::ParseXml(const XmlNodePtr &node)
{
    const XmlNodePtr dest = node ? node->GetChild(OfdXmlVocabulary::Dest) : XmlNodePtr();
    if (dest)
        ReadDest(*dest);
}

void OfdOuline_ActionEventGoto::ReadDest(const XmlNode &dest)
{
    PageID = dest.GetAttribute(OfdXmlVocabulary::PageID);
    Zoom = dest.GetAttribute(QStringLiteral("Zoom"));
    Top = dest.GetAttribute(QStringLiteral("Top"));
    Left = dest.GetAttribute(QStringLiteral("Left"));
    Type = dest.GetAttribute(OfdXmlVocabulary::Type);
}
