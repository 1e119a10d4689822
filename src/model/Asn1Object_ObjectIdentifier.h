#ifndef ASN1OBJECT_OBJECTIDENTIFIER_H
#define ASN1OBJECT_OBJECTIDENTIFIER_H

#include "model/Asn1Object.h"

// OBJECT IDENTIFIER as dotted text ("1.2.156.10197.1.501").
class Asn1Object_ObjectIdentifier : public Asn1Object
{
public:
    explicit Asn1Object_ObjectIdentifier(const QSharedPointer<Asn1Node> &node);

    QString GetText() const override;

    // Incomplete or overflowing trailing arcs are dropped; empty content gives an empty text.
    static QString OidToText(const QByteArray &content);

private:
    QString text;
};

#endif // ASN1OBJECT_OBJECTIDENTIFIER_H
