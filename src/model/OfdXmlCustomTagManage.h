#ifndef OFDXMLCUSTOMTAGMANAGE_H
#define OFDXMLCUSTOMTAGMANAGE_H

#include "model/OfdXml.h"

#include <QSharedPointer>
#include <QVector>

class OfdXmlCustomTag;

// The custom-tags index part with the tag files it names that could be read.
class OfdXmlCustomTagManage : public OfdXml
{
public:
    OfdXmlCustomTagManage();
    ~OfdXmlCustomTagManage() override;

    bool PasrseXml(const QByteArray &bytes) override;
    // The parsed tag file a "CustomTag" element names; empty when it cannot be read or parsed.
    QSharedPointer<OfdXmlCustomTag> LoadTag(const XmlNodePtr &customTag);
    QSharedPointer<OfdXmlCustomTag> GetFirstTag() const;

private:
    QVector<QSharedPointer<OfdXmlCustomTag>> tags;
};

#endif // OFDXMLCUSTOMTAGMANAGE_H
