/*
 * Declares the OCTET STRING value, which keeps the node's content octets as read at construction.
 */
#ifndef ASN1OBJECT_OCTETSTRING_H
#define ASN1OBJECT_OCTETSTRING_H

#include "model/Asn1Object.h"

// OCTET STRING: the content octets.
class Asn1Object_OctetString : public Asn1Object
{
public:
    explicit Asn1Object_OctetString(const QSharedPointer<Asn1Node> &node);

    QByteArray GetBytes() const override;

private:
    QByteArray content;
};

#endif // ASN1OBJECT_OCTETSTRING_H
