#ifndef DERBUILDER_H
#define DERBUILDER_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// DER elements written by hand for fixtures of seals, signed values and certificates.
namespace Der {

// One element; the length in the shortest form.
QByteArray Element(quint8 identifier, const QByteArray &content);
QByteArray Sequence(const QList<QByteArray> &children);
QByteArray Set(const QList<QByteArray> &children);
// A constructed context-specific [number] element.
QByteArray Context(int number, const QList<QByteArray> &children);
QByteArray Integer(qint64 value);
// An unused-bits octet, then the bits.
QByteArray BitString(const QByteArray &bits, quint8 unusedBits = 0);
QByteArray OctetString(const QByteArray &octets);
QByteArray Oid(const QString &dotted);
QByteArray Ia5String(const QString &text);
QByteArray Utf8String(const QString &text);
// UTCTime "YYMMDDhhmmssZ" or GeneralizedTime "YYYYMMDDhhmmssZ" of a UTC time.
QByteArray UtcTime(const QDateTime &utc);
QByteArray GeneralizedTime(const QDateTime &utc);

// An X.509 v3 certificate holding the SM2 point (04||X||Y) and the subject's common name,
// valid between the two UTC times. Its own signature is a placeholder.
QByteArray Certificate(const QByteArray &publicPoint, const QString &commonName, const QDateTime &validFrom,
                       const QDateTime &validTo);

} // namespace Der

#endif // DERBUILDER_H
