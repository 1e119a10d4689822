#ifndef X509CERTIFICATE_H
#define X509CERTIFICATE_H

#include "model/Asn1Parser.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The fields of an X.509 certificate (v3, or v1 without the version element) that a
// signature check reads: the subject's public key and common name and the validity.
// Nothing about the issuer or the certificate's own signature is checked.
class X509Certificate
{
public:
    // False when the bytes are not DER or the validity cannot be read.
    bool Parse(const QByteArray &bytes);
    QByteArray GetEncoded() const { return encoded; }
    // The subjectPublicKey bits (for SM2 the point 04||X||Y); empty when unread.
    QByteArray GetPublicKey() const;
    // The subject's common name; empty when it has none.
    QString GetSubjectName() const;
    QDateTime GetValidFrom() const { return validFrom; }
    QDateTime GetValidTo() const { return validTo; }

private:
    QString TbsField(int v3Index) const;

    QByteArray encoded;
    Asn1Parser tree;
    QDateTime validFrom;
    QDateTime validTo;
};

#endif // X509CERTIFICATE_H
