#ifndef OFDXMLCUSTOMTAG_H
#define OFDXMLCUSTOMTAG_H

#include "model/OfdXml.h"

#include <QByteArray>
#include <QSharedPointer>

class OfdCustomTagNode;

// One custom-tag file: its element tree turned into a tree of tag nodes.
class OfdXmlCustomTag : public OfdXml
{
public:
    OfdXmlCustomTag();
    ~OfdXmlCustomTag() override;

    // On failure the earlier node tree and bytes stay.
    bool PasrseXml(const QByteArray &bytes) override;
    // The root of the tag tree (empty before a successful parse). It hides the
    // element-tree accessor, which stays reachable as OfdXml::GetRootNode.
    QSharedPointer<OfdCustomTagNode> GetRootNode() const { return rootTagNode; }
    // The bytes of the last successful parse.
    QByteArray GetXmlData() const { return xmlData; }

private:
    QSharedPointer<OfdCustomTagNode> rootTagNode;
    QByteArray xmlData;
};

#endif // OFDXMLCUSTOMTAG_H
