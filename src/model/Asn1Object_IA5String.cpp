/*
 * Decodes the content of a text node once, at construction, by its string kind; GetText then
 * answers the stored text.
 */
#include "model/Asn1Object_IA5String.h"

#include "model/Asn1Node.h"

Asn1Object_IA5String::Asn1Object_IA5String(const QSharedPointer<Asn1Node> &textNode, int kind)
    : Asn1Object(kind)
    , text(DecodeAsn1Text(textNode->GetContent(), kind))
{
}

QString Asn1Object_IA5String::GetText() const
{
    return text;
}

QString Asn1Object_IA5String::DecodeAsn1Text(const QByteArray &content, int kind)
{
    switch (kind) {
    case TagIa5String:
        // Octets outside seven-bit IA5 become the Latin-1 character of the same code.
        return QString::fromLatin1(content);
    case TagUtf8String: {
        // UTF8String text ends at the first zero octet; without one the whole content is decoded.
        const int end = content.indexOf('\0');
        return QString::fromUtf8(end < 0 ? content : content.left(end));
    }
    default:
        return {};
    }
}
