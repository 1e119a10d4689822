#ifndef REFERENCEMANAGE_H
#define REFERENCEMANAGE_H

#include "core/XmlNode.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdXmlSignature;
class SignatureReference;

// The References of a signature part: the digest method and the signed files.
class ReferenceManage
{
public:
    explicit ReferenceManage(const OfdXmlSignature *owner) : owner(owner) {}

    // Reads the CheckMethod and every Reference child of the element.
    void ParseXml(const XmlNodePtr &references);
    QString GetCheckMethod() const { return checkMethod; }
    const QList<QSharedPointer<SignatureReference>> &GetReferences() const { return references; }
    // "sm3" in any case, or the SM3 object identifier.
    bool IsSm3CheckMethod() const;

private:
    const OfdXmlSignature *owner;
    QString checkMethod;
    QList<QSharedPointer<SignatureReference>> references;
};

#endif // REFERENCEMANAGE_H
