/*
 * Builds DER values by hand: Element writes tag, length and content, and every other function
 * wraps its content in Element with the matching tag, so nested values are built inside out.
 * Certificate puts these together into a test certificate with a fixed serial, issuer and
 * signature bytes.
 */
#include "DerBuilder.h"

#include <QStringList>

namespace Der {

namespace {

QByteArray Join(const QList<QByteArray> &children)
{
    QByteArray joined;
    for (const QByteArray &child : children)
        joined += child;
    return joined;
}

QByteArray Base128(quint64 arc)
{
    // Seven bits per octet, most significant first, with the high bit set on all but the last: 300
    // gives 0x82 0x2C.
    QByteArray octets(1, char(arc & 0x7F));
    while (arc >>= 7)
        octets.prepend(char(0x80 | (arc & 0x7F)));
    return octets;
}

QByteArray Name(const QString &commonName)
{
    return Sequence({Set({Sequence({Oid("2.5.4.3"), Utf8String(commonName)})})});
}

} // namespace

QByteArray Element(quint8 identifier, const QByteArray &content)
{
    QByteArray element(1, char(identifier));
    const int length = content.size();
    // Short form under 128; otherwise 0x80 plus the count of length octets, then the length
    // big-endian: 300 bytes gives 0x82 0x01 0x2C.
    if (length < 0x80) {
        element.append(char(length));
    } else {
        QByteArray octets;
        for (int rest = length; rest > 0; rest >>= 8)
            octets.prepend(char(rest & 0xFF));
        element.append(char(0x80 | octets.size()));
        element.append(octets);
    }
    return element + content;
}

QByteArray Sequence(const QList<QByteArray> &children)
{
    return Element(0x30, Join(children));
}

QByteArray Set(const QList<QByteArray> &children)
{
    return Element(0x31, Join(children));
}

QByteArray Context(int number, const QList<QByteArray> &children)
{
    return Element(quint8(0xA0 | number), Join(children));
}

QByteArray Integer(qint64 value)
{
    QByteArray octets;
    do {
        octets.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value != 0 && value != -1);
    // Keep the sign bit right.
    const bool negative = value < 0;
    // 128 ends as the single octet 0x80, whose top bit would read negative, so 0x00 goes before
    // it; -129 leaves 0x7F under a negative value and gets 0xFF in front.
    if (negative != bool(quint8(octets.at(0)) & 0x80))
        octets.prepend(char(negative ? 0xFF : 0x00));
    return Element(0x02, octets);
}

QByteArray BitString(const QByteArray &bits, quint8 unusedBits)
{
    // The first content octet counts the unused bits at the end of the last octet.
    return Element(0x03, char(unusedBits) + bits);
}

QByteArray OctetString(const QByteArray &octets)
{
    return Element(0x04, octets);
}

QByteArray Oid(const QString &dotted)
{
    const QStringList arcs = dotted.split('.');
    // The first two arcs share one number, 40 times the first plus the second: 1.2 becomes 42.
    QByteArray content = Base128(arcs.at(0).toULongLong() * 40 + arcs.at(1).toULongLong());
    for (int i = 2; i < arcs.size(); ++i)
        content += Base128(arcs.at(i).toULongLong());
    return Element(0x06, content);
}

QByteArray Ia5String(const QString &text)
{
    return Element(0x16, text.toLatin1());
}

QByteArray Utf8String(const QString &text)
{
    return Element(0x0C, text.toUtf8());
}

QByteArray UtcTime(const QDateTime &utc)
{
    return Element(0x17, utc.toUTC().toString("yyMMddHHmmss").toLatin1() + 'Z');
}

QByteArray GeneralizedTime(const QDateTime &utc)
{
    return Element(0x18, utc.toUTC().toString("yyyyMMddHHmmss").toLatin1() + 'Z');
}

QByteArray Certificate(const QByteArray &publicPoint, const QString &commonName, const QDateTime &validFrom,
                       const QDateTime &validTo)
{
    const QByteArray sm2WithSm3 = Sequence({Oid("1.2.156.10197.1.501")});
    const QByteArray tbs = Sequence({
        Context(0, {Integer(2)}),
        Integer(0x1234),
        sm2WithSm3,
        Name(QStringLiteral("Test CA")),
        Sequence({UtcTime(validFrom), UtcTime(validTo)}),
        Name(commonName),
        Sequence({Sequence({Oid("1.2.840.10045.2.1"), Oid("1.2.156.10197.1.301")}), BitString(publicPoint)}),
    });
    return Sequence({tbs, sm2WithSm3, BitString(QByteArray(70, '\x01'))});
}

} // namespace Der
