/*
 * Keeps a copy of the node's content octets, which GetBytes returns unchanged.
 */
#include "model/Asn1Object_OctetString.h"

#include "model/Asn1Node.h"

Asn1Object_OctetString::Asn1Object_OctetString(const QSharedPointer<Asn1Node> &octetNode)
    : content(octetNode->GetContent())
{
}

QByteArray Asn1Object_OctetString::GetBytes() const
{
    return content;
}
