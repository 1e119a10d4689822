#include "OfdXmlCustomTag.h"

#include "model/OfdCustomTagNode.h"

OfdXmlCustomTag::OfdXmlCustomTag() = default;

OfdXmlCustomTag::~OfdXmlCustomTag() = default;

bool OfdXmlCustomTag::PasrseXml(const QByteArray &bytes)
{
    if (!OfdXml::PasrseXml(bytes))
        return false;
    rootTagNode = QSharedPointer<OfdCustomTagNode>::create();
    rootTagNode->SetSelf(rootTagNode);
    rootTagNode->ParseXml(ParsedRoot());
    xmlData = bytes;
    return true;
}
