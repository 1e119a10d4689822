/*
 * Holds the base answers for values a kind does not carry, and the factory that picks the value
 * class for a node by its universal tag number. UTF8String and IA5String share one class, told
 * apart by the kind passed in, and UTCTime and GeneralizedTime share the time class.
 */
#include "model/Asn1Object.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_IA5String.h"
#include "model/Asn1Object_Integer.h"
#include "model/Asn1Object_ObjectIdentifier.h"
#include "model/Asn1Object_OctetString.h"
#include "model/Asn1Object_Time.h"

Asn1Object::Asn1Object(int kind)
    : stringKind(kind)
{
}

Asn1Object::~Asn1Object() = default;

QString Asn1Object::GetText() const
{
    return {};
}

int Asn1Object::GetInt() const
{
    return 0;
}

QByteArray Asn1Object::GetBytes() const
{
    return {};
}

QDateTime Asn1Object::GetDateTime() const
{
    // A kind without a time answers the moment of the call, so two calls differ.
    return QDateTime::currentDateTime();
}

QSharedPointer<Asn1Object> Asn1Object::FromNode(const QSharedPointer<Asn1Node> &node)
{
    if (!node || node->GetTagClass() != ClassUniversal)
        return {};
    switch (node->GetTagNumber()) {
    case TagInteger:
        return QSharedPointer<Asn1Object_Integer>::create(node);
    case TagBitString:
        return QSharedPointer<Asn1Object_BitString>::create(node);
    case TagOctetString:
        return QSharedPointer<Asn1Object_OctetString>::create(node);
    case TagObjectIdentifier:
        return QSharedPointer<Asn1Object_ObjectIdentifier>::create(node);
    case TagUtf8String:
    case TagIa5String:
        return QSharedPointer<Asn1Object_IA5String>::create(node, node->GetTagNumber());
    case TagUtcTime:
    case TagGeneralizedTime:
        return QSharedPointer<Asn1Object_Time>::create(node);
    // SEQUENCE, SET and any other universal tag give null.
    default:
        return {};
    }
}
