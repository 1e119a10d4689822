/*
 * Splits a BIT STRING's content into its unused-bit count and the bit octets.
 */
#include "model/Asn1Object_BitString.h"

#include "model/Asn1Node.h"

Asn1Object_BitString::Asn1Object_BitString(const QSharedPointer<Asn1Node> &bitNode)
{
    const QByteArray content = bitNode->GetContent();
    // Empty content leaves no bits and 0 unused.
    if (content.isEmpty())
        return;
    unusedBits = quint8(content.at(0));
    bits = content.mid(1);
}

QByteArray Asn1Object_BitString::GetBytes() const
{
    return bits;
}
