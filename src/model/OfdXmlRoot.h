#ifndef OFDXMLROOT_H
#define OFDXMLROOT_H

#include "model/OfdXml.h"

#include <QStringList>

// OFD.xml: the package entry point with one DocBody per document. Each lookup
// comes for the part's own DocBody and for an explicit index.
class OfdXmlRoot : public OfdXml
{
public:
    // True only when the part's own DocBody exists.
    bool PasrseXml(const QByteArray &bytes) override;

    int GetDocBodyCount() const;
    XmlNodePtr GetDocBodyNode() const;
    XmlNodePtr GetDocBodyNode(int index) const;
    XmlNodePtr GetDocBodyChild(const QString &name) const;
    XmlNodePtr GetDocBodyChild(const QString &name, int index) const;
    QString GetDocRootPath() const;
    QString GetDocRootPath(int index) const;
    QString GetSignaturesPath() const;
    QString GetSignaturesPath(int index) const;
    XmlNodePtr GetDocInfoNode() const;
    XmlNodePtr GetDocInfoNode(int index) const;
    XmlNodePtr GetCustomDatasNode() const;
    XmlNodePtr GetCustomDatasNode(int index) const;
    QStringList GetAllDocRootPaths() const;

private:
    QString GetResolvedChildText(const QString &name, int index) const;
};

#endif // OFDXMLROOT_H
