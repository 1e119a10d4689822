#ifndef ASN1OBJECT_IA5STRING_H
#define ASN1OBJECT_IA5STRING_H

#include "model/Asn1Object.h"

// IA5String (one character per octet) and UTF8String (up to the first zero octet);
// the string kind is the tag.
class Asn1Object_IA5String : public Asn1Object
{
public:
    Asn1Object_IA5String(const QSharedPointer<Asn1Node> &node, int kind);

    QString GetText() const override;

    static QString DecodeAsn1Text(const QByteArray &content, int kind);

private:
    QString text;
};

#endif // ASN1OBJECT_IA5STRING_H
