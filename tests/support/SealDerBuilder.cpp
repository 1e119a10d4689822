/*
 * Builds electronic seals and signed values as DER bytes for test fixtures, in the GB/T 38540-2020
 * and GM/T 0031-2014 layouts, plus a GM/T 0010 signedData. Each builder assembles its fields
 * bottom-up with the Der helpers. Header, Picture and CertificateList make the seal information,
 * and MakerSignature signs it with the optional maker. The signed-value builders then wrap a
 * finished seal, passed in as bytes in SignedValueFields::seal, with the SM3 data hash of the
 * Signature.xml bytes and the signer's signature. The certificate built for a signer carries that
 * signer's public point, so it matches the key its signatures are made with.
 */
#include "SealDerBuilder.h"

#include "DerBuilder.h"
#include "Sm2TestSigner.h"
#include "core/OfdContentCrypto.h"

namespace SealDer {

namespace {

const QString Sm2WithSm3 = QStringLiteral("1.2.156.10197.1.501");

QByteArray Header(const SealFields &fields, int version)
{
    // Seal header: the IA5 text "ES", the version (4 for the 2020 layout, 1 for the 2014 one),
    // then the vendor ID.
    return Der::Sequence({Der::Ia5String("ES"), Der::Integer(version), Der::Ia5String(fields.vendorId)});
}

QByteArray Picture(const SealFields &fields)
{
    // Picture entry: type text, picture bytes as an OCTET STRING, then width and height as
    // INTEGERs.
    return Der::Sequence({Der::Ia5String(fields.pictureType), Der::OctetString(fields.picture),
                          Der::Integer(fields.width), Der::Integer(fields.height)});
}

// SM3 digest of the Signature.xml bytes. With bareDataHash it is written under the BIT STRING tag
// 0x03 with no unused-bits octet, so a reader that expects that octet sees the digest shifted by
// one byte.
QByteArray DataHash(const SignedValueFields &fields)
{
    const QByteArray digest = Sm3Digest(fields.signatureXml);
    return fields.bareDataHash ? Der::Element(0x03, digest) : Der::BitString(digest);
}

// Without certificates the list still holds one OCTET STRING with placeholder text, so the seal
// property never has an empty list.
QByteArray CertificateList(const SealFields &fields)
{
    if (fields.certificates.isEmpty())
        return Der::Sequence({Der::OctetString("certificate")});
    QList<QByteArray> entries;
    for (const QByteArray &certificate : fields.certificates) {
        // In digest form each entry is a SEQUENCE of the PrintableString "sm3" (tag 0x13) and the
        // certificate's SM3 digest; otherwise the certificate bytes are stored whole.
        entries.append(fields.listDigests
                           ? Der::Sequence({Der::Element(0x13, "sm3"), Der::OctetString(Sm3Digest(certificate))})
                           : Der::OctetString(certificate));
    }
    return Der::Sequence(entries);
}

QByteArray MakerCertificate(const SealFields &fields)
{
    // Without a maker the certificate slot holds plain text rather than DER, matching the
    // placeholder signature below.
    if (!fields.maker)
        return "maker certificate";
    return Der::Certificate(fields.maker->PublicPoint(), QStringLiteral("测试制章单位"),
                            QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC),
                            QDateTime(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC));
}

// The maker's signature of a seal of the version (4 or 1) over its information.
QByteArray MakerSignature(const SealFields &fields, const QByteArray &info, int version)
{
    // Placeholder of 64 bytes of 0x02 when there is no maker; nothing can check it.
    if (!fields.maker)
        return QByteArray(64, '\x02');
    // The flag swaps the form. Version 1 with the flag false signs SEQUENCE{info, certificate,
    // algorithm}, and version 4 with the flag false signs info alone; setting the flag gives each
    // version the other's form.
    const bool withMaker = (version == 1) != fields.makerSignsOtherForm;
    const QByteArray signedPart =
        withMaker ? Der::Sequence({info, Der::OctetString(MakerCertificate(fields)), Der::Oid(Sm2WithSm3)}) : info;
    return fields.maker->SignDer(signedPart);
}

} // namespace

QByteArray SignerCertificate(const Sm2TestSigner &signer, const SignedValueFields &fields)
{
    // The signer's name and validity window come from the fields, so tests can build expired or
    // renamed signer certificates.
    return Der::Certificate(signer.PublicPoint(), fields.signerName, fields.certValidFrom, fields.certValidTo);
}

QByteArray Seal2020(const SealFields &fields)
{
    // The list type before the certificate list is 2 when digests are listed and 1 when
    // certificates are; the three times are GeneralizedTime.
    const QByteArray property = Der::Sequence({
        Der::Integer(fields.type),
        Der::Utf8String(fields.name),
        Der::Integer(fields.listDigests ? 2 : 1),
        CertificateList(fields),
        Der::GeneralizedTime(fields.createDate),
        Der::GeneralizedTime(fields.validStart),
        Der::GeneralizedTime(fields.validEnd),
    });
    const QByteArray info =
        Der::Sequence({Header(fields, 4), Der::Ia5String(fields.esId), property, Picture(fields)});
    // Top level of the 2020 seal: info, maker certificate, algorithm and signature side by side in
    // one SEQUENCE.
    return Der::Sequence({info, Der::OctetString(MakerCertificate(fields)), Der::Oid(Sm2WithSm3),
                          Der::BitString(MakerSignature(fields, info, 4))});
}

QByteArray Seal2014(const SealFields &fields)
{
    // Unlike the 2020 property there is no list-type INTEGER, and the times are UTCTime.
    const QByteArray property = Der::Sequence({
        Der::Integer(fields.type),
        Der::Utf8String(fields.name),
        CertificateList(fields),
        Der::UtcTime(fields.createDate),
        Der::UtcTime(fields.validStart),
        Der::UtcTime(fields.validEnd),
    });
    const QByteArray info =
        Der::Sequence({Header(fields, 1), Der::Ia5String(fields.esId), property, Picture(fields)});
    // In the 2014 layout the certificate, algorithm and signature are grouped into their own
    // sign-information SEQUENCE after the seal information.
    const QByteArray signInfo = Der::Sequence({Der::OctetString(MakerCertificate(fields)), Der::Oid(Sm2WithSm3),
                                               Der::BitString(MakerSignature(fields, info, 1))});
    return Der::Sequence({info, signInfo});
}

QByteArray SignedValue2020(const Sm2TestSigner &signer, const SignedValueFields &fields)
{
    // The to-be-signed part: version 4, the seal bytes as given, the sign time, the data hash and
    // the fixed path of the Signature.xml the hash covers.
    const QByteArray tbs = Der::Sequence({
        Der::Integer(4),
        fields.seal,
        Der::GeneralizedTime(fields.signTime),
        DataHash(fields),
        Der::Ia5String("/Doc_0/Signs/Sign_0/Signature.xml"),
    });
    // The signature over tbs is DER-encoded r and s, wrapped in a BIT STRING.
    return Der::Sequence({tbs, Der::OctetString(SignerCertificate(signer, fields)), Der::Oid(Sm2WithSm3),
                          Der::BitString(signer.SignDer(tbs))});
}

QByteArray SignedValue2014(const Sm2TestSigner &signer, const SignedValueFields &fields)
{
    // The time is shifted to UTC+8 before formatting, so 01:02:03 UTC is written with the time
    // part 090203; it is stored as BIT STRING content, not as an ASN.1 time.
    const QByteArray time = fields.signTime.toOffsetFromUtc(8 * 3600).toString("yyMMddHHmmss").toLatin1();
    const QByteArray tbs = Der::Sequence({
        Der::Integer(1),
        fields.seal,
        Der::BitString(time),
        DataHash(fields),
        Der::Ia5String("/Doc_0/Signs/Sign_0/Signature.xml"),
        Der::OctetString(SignerCertificate(signer, fields)),
        Der::Oid(Sm2WithSm3),
    });
    // Here the certificate and algorithm sit inside tbs and are therefore covered by the raw r||s
    // signature.
    return Der::Sequence({tbs, Der::BitString(signer.SignRaw(tbs))});
}

QByteArray SignedData0010(const Sm2TestSigner &signer, const SignedValueFields &fields, quint8 attributesTag)
{
    // Each attribute is SEQUENCE{OID, SET{value}}.
    const auto attribute = [](const QString &oid, const QByteArray &value) {
        return Der::Sequence({Der::Oid(oid), Der::Set({value})});
    };
    // The three attributes are concatenated in order: an OID value, the sign time as UTCTime, and
    // the SM3 digest of the Signature.xml bytes.
    const QByteArray attributes = attribute("1.2.840.113549.1.9.3", Der::Oid("1.2.156.10197.6.1.4.2.1"))
                                  + attribute("1.2.840.113549.1.9.5", Der::UtcTime(fields.signTime))
                                  + attribute("1.2.840.113549.1.9.4", Der::OctetString(Sm3Digest(fields.signatureXml)));
    // Digest algorithm identifier with an explicit NULL parameter (tag 0x05, empty).
    const QByteArray sm3 = Der::Sequence({Der::Oid("1.2.156.10197.1.401"), Der::Element(0x05, {})});
    const QByteArray signerInfo = Der::Sequence({
        Der::Integer(1),
        Der::Sequence({Der::Sequence({}), Der::Integer(0x1234)}),
        sm3,
        Der::Element(attributesTag, attributes),
        Der::Sequence({Der::Oid("1.2.156.10197.1.301.1")}),
        Der::OctetString(signer.SignDer(Der::Set({attributes}))),
    });
    const QByteArray signedData = Der::Sequence({
        Der::Integer(1),
        Der::Set({sm3}),
        Der::Sequence({Der::Oid("1.2.156.10197.6.1.4.2.1")}),
        Der::Context(0, {SignerCertificate(signer, fields)}),
        Der::Set({signerInfo}),
    });
    return Der::Sequence({Der::Oid("1.2.156.10197.6.1.4.2.2"), Der::Context(0, {signedData})});
}

} // namespace SealDer
