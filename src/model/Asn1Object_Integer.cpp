#include "model/Asn1Object_Integer.h"

#include "model/Asn1Node.h"

Asn1Object_Integer::Asn1Object_Integer(const QSharedPointer<Asn1Node> &integerNode)
{
    const QByteArray content = integerNode->GetContent();
    if (content.isEmpty())
        return;
    // Two's complement: start from the sign, keep the low 32 bits of longer values.
    quint32 bits = quint8(content.at(0)) & 0x80 ? 0xFFFFFFFFu : 0u;
    for (const char octet : content)
        bits = (bits << 8) | quint8(octet);
    value = qint32(bits);
}

QString Asn1Object_Integer::GetText() const
{
    return QString::number(value);
}

int Asn1Object_Integer::GetInt() const
{
    return value;
}
