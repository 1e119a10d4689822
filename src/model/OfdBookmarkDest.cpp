/*
 * Defines the three destination type names and reads a Dest element's attributes into typed fields
 * in millimetres.
 */
#include "OfdBookmarkDest.h"

#include "core/OfdXmlVocabulary.h"

const QString OfdBookmarkDest::XYZ = QStringLiteral("XYZ");
const QString OfdBookmarkDest::FitH = QStringLiteral("FitH");
const QString OfdBookmarkDest::FitV = QStringLiteral("FitV");

void OfdBookmarkDest::ParseXml(const XmlNodePtr &node)
{
    if (!node)
        return;
    Type = node->GetAttribute(OfdXmlVocabulary::Type);
    // Missing attributes give page ID 0, zero coordinates and a zoom of 1.0, matching the field
    // defaults. A null node leaves the earlier values in place.
    PageID = node->GetAttributeInt(OfdXmlVocabulary::PageID, 0);
    Top = node->GetAttributeDouble(QStringLiteral("Top"), 0.0);
    Left = node->GetAttributeDouble(QStringLiteral("Left"), 0.0);
    Right = node->GetAttributeDouble(QStringLiteral("Right"), 0.0);
    Bottom = node->GetAttributeDouble(QStringLiteral("Bottom"), 0.0);
    Zoom = node->GetAttributeDouble(QStringLiteral("Zoom"), 1.0);
}
