#ifndef OFDSIGNEDVALUE_H
#define OFDSIGNEDVALUE_H

#include "model/Asn1Parser.h"

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

// One signed value (the SignedValue file of a signature) in one of three formats. Parsing
// checks that its data hash equals the expected digest of Signature.xml, that its signer
// certificate parses and was valid at the signing time (when the value carries one), and
// that the SM2 signature holds under the certificate's key. A valid value proves the
// signed bytes are intact and were signed with that certificate's key; whose certificate
// it is was not checked against any trust list (GetSignerName gives the name it claims).
// Parsed once by one thread, then only read.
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
    };

    OfdSignedValue();

    // Base64 of the SM3 digest of Signature.xml as stored; set before ParseData.
    void SetExpectedDataHash(const QString &hash);
    void ParseData(const QByteArray &signedValue);

    bool IsValid() const { return valid; }
    Format GetFormat() const { return format; }
    Failure GetFailure() const { return failure; }
    // A short Chinese text of the failure; empty for a valid value.
    QString GetFailureText() const;
    // The encoded seal element (formats 1 and 3); empty for format 2.
    QByteArray GetSealData() const { return sealData; }
    QDateTime GetSignTime() const { return signTime; }
    // "yyyy-MM-dd hh:mm:ss", empty when the time is unknown.
    QString GetSignTimeText() const;
    // The common name of the certificate's subject; empty when unread.
    QString GetSignerName() const { return signerName; }
    QDateTime GetCertValidFrom() const { return certValidFrom; }
    QDateTime GetCertValidTo() const { return certValidTo; }

private:
    bool IsGmt0010SignedData() const;
    bool ParseSign2020();
    bool ParseSign2014();
    bool ParseSignGmt0010();
    bool ParseSignGmt0010Content();
    bool ReadSignerGmt0010(const QString &algorithmNode, const QString &signatureNode);
    bool CheckDataHash(const QString &nodeId, const char *operation);
    bool LoadCertificate(const QByteArray &certificateBytes);
    bool Verify(const QByteArray &signedBytes);
    bool HasNodes(const QStringList &nodeIds) const;
    bool Fail(Failure reason);

    bool valid = false;
    QByteArray rawData;
    Asn1Parser tree;
    Format format = FormatNone;
    Failure failure = FailureNotParsed;
    QString expectedDataHash;
    QByteArray dataHash;
    int dataHashUnusedBits = 0;
    QString signatureAlgorithm;
    QByteArray signature;
    int version = 0;
    QByteArray sealData;
    QDateTime signTime;
    QSharedPointer<Asn1Parser> certificate;
    QString signerName;
    QDateTime certValidFrom;
    QDateTime certValidTo;
};

#endif // OFDSIGNEDVALUE_H
