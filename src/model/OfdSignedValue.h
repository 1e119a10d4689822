#ifndef OFDSIGNEDVALUE_H
#define OFDSIGNEDVALUE_H

#include "model/Asn1Parser.h"

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

class X509Certificate;

// One signed value (the SignedValue file of a signature) in one of three formats. Reading
// takes its fields (seal, signing time, signer certificate) without checking anything; the
// check then tests that its data hash equals the expected digest of Signature.xml, that its
// signer certificate parses and was valid at the signing time, that the SM2 signature holds
// under the certificate's key and, given the seal the signature shows, that the seal is the
// signer's (SealBindingCheck). A valid value proves the signed bytes are intact and were
// signed with that certificate's key; the certificate was not checked against any trust list
// (GetSignerName gives the name it claims). Read once by one thread, then only read.
class OfdSignedValue
{
public:
    enum Format {
        FormatNone = 0,
        FormatGmt0031 = 1, // GM/T 0031-2014
        FormatGmt0010 = 2, // GM/T 0010 signedData
        FormatGbt38540 = 3, // GB/T 38540-2020
    };
    // Why a value is not valid, by the first check that failed.
    enum Failure {
        FailureNone = 0,
        FailureNotParsed,
        FailureMalformed, // not DER
        FailureUnsupportedFormat,
        FailureMissingField, // a required element is missing or of the wrong kind
        FailureDataHashMismatch, // the signed value belongs to another Signature.xml
        FailureBadCertificate, // the certificate or its key cannot be read
        FailureCertificateNotValidAtSigningTime,
        FailureBadSignatureValue, // the signature is not a usable r||s
        FailureSignatureMismatch, // the SM2 signature does not hold
        FailureNoCertificate, // a bare signature: r and s without a certificate to check them
        FailureBadSeal, // the seal shown cannot be read
        FailureSignerNotInSeal, // the seal does not list the signer's certificate
        FailureSealMakerSignature, // the seal maker's signature over the seal does not hold
        FailureSignedOutsideSealValidity,
    };

    OfdSignedValue();
    ~OfdSignedValue();

    // Base64 of the SM3 digest of Signature.xml as stored; set before checking.
    void SetExpectedDataHash(const QString &hash);
    // Signature.xml as stored, digested only when checked: a seal shown is never verified.
    void SetSignedXml(const QByteArray &xml);
    // Reads the fields; no digest or signature work.
    void ReadData(const QByteArray &signedValue);
    // The checks of a read value; the seal bytes are the seal the signature shows (none: no
    // seal to check). Any thread; the value is not changed.
    Failure Check(const QByteArray &seal) const;
    // ReadData, then Check with the value's own seal; the verdict is kept.
    void ParseData(const QByteArray &signedValue);

    bool IsValid() const { return valid; }
    Format GetFormat() const { return format; }
    Failure GetFailure() const { return failure; }
    // A short Chinese text of the failure; empty for a valid value.
    QString GetFailureText() const { return FailureText(failure); }
    static QString FailureText(Failure reason);
    // The encoded seal element (formats 1 and 3); empty for format 2.
    QByteArray GetSealData() const { return sealData; }
    QDateTime GetSignTime() const { return signTime; }
    // "yyyy-MM-dd hh:mm:ss", empty when the time is unknown.
    QString GetSignTimeText() const;
    // The common name of the certificate's subject; empty when unread.
    QString GetSignerName() const;
    QDateTime GetCertValidFrom() const;
    // The signer's public point from the certificate; empty when unread.
    QByteArray GetSignerPublicKey() const;
    QDateTime GetCertValidTo() const;

    // The signature as raw r||s: 64 octets as they are, a DER SEQUENCE of r and s unpacked,
    // anything else unchanged.
    static QByteArray AdjustSignValue(const QByteArray &signValue);
    static bool VerifySm2Signature(const QByteArray &signedData, const QByteArray &rs, const QByteArray &key);

private:
    bool IsGmt0010SignedData() const;
    bool IsBareSignature() const;
    bool ReadSign2020();
    bool ReadSign2014();
    bool ReadSignGmt0010();
    bool ReadSignGmt0010Content();
    bool ReadSignerGmt0010(const QString &algorithmNode, const QString &signatureNode);
    bool ReadDataHash(const QString &nodeId);
    bool ReadCertificate(const QByteArray &certificateBytes);
    Failure CheckDataHash() const;
    Failure CheckCertificate() const;
    Failure CheckSignature() const;
    Failure CheckSeal(const QByteArray &seal) const;
    bool HasNodes(const QStringList &nodeIds) const;
    bool Fail(Failure reason);

    bool valid = false;
    QByteArray rawData;
    Asn1Parser tree;
    Format format = FormatNone;
    Failure failure = FailureNotParsed;
    // The first failure of reading; the check reports it before any other.
    Failure readFailure = FailureNotParsed;
    QString expectedDataHash;
    QByteArray signedXml;
    QByteArray dataHash;
    int dataHashUnusedBits = 0;
    // The whole BIT STRING content, for signers that store the digest without the unused-bits octet.
    QByteArray dataHashContent;
    QString signatureAlgorithm;
    QByteArray signedBytes;
    QByteArray signature;
    int version = 0;
    QByteArray sealData;
    QDateTime signTime;
    QSharedPointer<X509Certificate> certificate;
    bool certificateRead = false;
};

#endif // OFDSIGNEDVALUE_H
