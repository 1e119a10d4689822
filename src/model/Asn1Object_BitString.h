#ifndef ASN1OBJECT_BITSTRING_H
#define ASN1OBJECT_BITSTRING_H

#include "model/Asn1Object.h"

// BIT STRING: the first content octet counts the unused bits, the rest are the bits.
class Asn1Object_BitString : public Asn1Object
{
public:
    explicit Asn1Object_BitString(const QSharedPointer<Asn1Node> &node);

    QByteArray GetBytes() const override;
    int GetUnusedBits() const { return unusedBits; }

private:
    QByteArray bits;
    int unusedBits = 0;
};

#endif // ASN1OBJECT_BITSTRING_H
