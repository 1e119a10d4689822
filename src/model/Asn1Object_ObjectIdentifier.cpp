/*
 * Turns an OBJECT IDENTIFIER's content into dotted text once, at construction.
 */
#include "model/Asn1Object_ObjectIdentifier.h"

#include "model/Asn1Node.h"

#include <QStringList>

Asn1Object_ObjectIdentifier::Asn1Object_ObjectIdentifier(const QSharedPointer<Asn1Node> &node)
    : text(OidToText(node->GetContent()))
{
}

QString Asn1Object_ObjectIdentifier::GetText() const
{
    return text;
}

QString Asn1Object_ObjectIdentifier::OidToText(const QByteArray &content)
{
    // Seven more bits would overflow the 64-bit arc beyond this.
    constexpr quint64 overflowGuard = 0x00FFFFFFFFFFFF80ull;
    QStringList arcs;
    quint64 arc = 0;
    for (const char octet : content) {
        if (arc > overflowGuard)
            break;
        // Each octet adds seven bits. A set high bit means the arc continues, so an arc still open
        // at the end is never added.
        arc = (arc << 7) | (quint8(octet) & 0x7F);
        if (quint8(octet) & 0x80)
            continue;
        if (arcs.isEmpty()) {
            // The first arc packs two: 42 gives "1.2", and 86 gives "2.6".
            const quint64 top = arc < 40 ? 0 : arc < 80 ? 1 : 2;
            arcs << QString::number(top) << QString::number(arc - top * 40);
        } else {
            arcs << QString::number(arc);
        }
        arc = 0;
    }
    return arcs.join(QLatin1Char('.'));
}
