/*
 * Reads a seal signature value in one of three ASN.1 layouts (GB/T 38540-2020, GM/T 0031-2014 or a
 * GM/T 0010 signedData) and then decides whether it holds up. ParseData first runs ReadData, which
 * resets the status, picks a layout by probing node paths, and fills the shared fields: signed
 * bytes, signature, algorithm, data hash, signing time, certificate and seal bytes. It then runs
 * Check, which turns those fields into a single Failure. Any reader failure is stored in
 * readFailure through Fail and reported before any check runs. SetExpectedDataHash or SetSignedXml
 * must be called before ParseData, because the data-hash check reads them.
 */
#include "model/OfdSignedValue.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_Integer.h"
#include "model/Asn1Object_ObjectIdentifier.h"
#include "model/Asn1Object_OctetString.h"
#include "model/Asn1Object_Time.h"
#include "model/ModelLog.h"
#include "model/OfdSignatureSeal.h"
#include "model/SealBindingCheck.h"
#include "model/Sm2.h"
#include "model/X509Certificate.h"

#include "core/OfdContentCrypto.h"

namespace {

// Compared as dotted text against the ContentInfo's content type in IsGmt0010SignedData.
const QString SignedDataOid = QStringLiteral("1.2.156.10197.6.1.4.2.2");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// GB/T 38540-2020: TBS_Sign, certificate, algorithm, signature.
const QString V4TbsSign = QStringLiteral("0.0*1.0");
const QString V4Version = QStringLiteral("0.0*1.0*2.0");
const QString V4Seal = QStringLiteral("0.0*1.0*2.1");
const QString V4Time = QStringLiteral("0.0*1.0*2.2");
const QString V4DataHash = QStringLiteral("0.0*1.0*2.3");
const QString V4Property = QStringLiteral("0.0*1.0*2.4");
const QString V4Certificate = QStringLiteral("0.0*1.1");
const QString V4Algorithm = QStringLiteral("0.0*1.2");
// The presence of this fourth root element alone selects the GB/T 38540 reader in ReadData.
const QString V4Signature = QStringLiteral("0.0*1.3");

// GM/T 0031-2014: TBS_Sign (with certificate and algorithm), signature.
const QString V1TbsSign = QStringLiteral("0.0*1.0");
const QString V1Version = QStringLiteral("0.0*1.0*2.0");
const QString V1Seal = QStringLiteral("0.0*1.0*2.1");
const QString V1Time = QStringLiteral("0.0*1.0*2.2");
const QString V1DataHash = QStringLiteral("0.0*1.0*2.3");
const QString V1Property = QStringLiteral("0.0*1.0*2.4");
const QString V1Certificate = QStringLiteral("0.0*1.0*2.5");
const QString V1Algorithm = QStringLiteral("0.0*1.0*2.6");
// This path also exists in a GM/T 0010 ContentInfo and in a bare r,s pair, so ReadData probes for
// those first.
const QString V1Signature = QStringLiteral("0.0*1.1");

// GM/T 0010 signedData: ContentInfo, SignedData, its first SignerInfo.
const QString SdContentType = QStringLiteral("0.0*1.0");
const QString SdSignedData = QStringLiteral("0.0*1.1*2.0");
const QString SdVersion = QStringLiteral("0.0*1.1*2.0*3.0");
const QString SdCertificates = QStringLiteral("0.0*1.1*2.0*3.3");
// These paths point into the first SignerInfo. When the signer has authenticated attributes they
// sit at child 3, which places the algorithm and signature one child later than in the plain paths
// below.
const QString SdAttributes = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.3");
const QString SigningTimeOid = QStringLiteral("1.2.840.113549.1.9.5");
const QString MessageDigestOid = QStringLiteral("1.2.840.113549.1.9.4");
const QString SdAlgorithm = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.4*6.0");
const QString SdSignature = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.5");
// Without authenticated attributes the signature covers the content itself: here the digest.
const QString SdContent = QStringLiteral("0.0*1.1*2.0*3.2*4.1*5.0");
const QString SdPlainAlgorithm = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.3*6.0");
const QString SdPlainSignature = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.4");

// A raw SM2 signature is r and s of 32 octets each.
constexpr int RawSignatureLength = 64;
constexpr int ScalarLength = 32;
constexpr char AttributesImplicitTag = char(0xA0);
constexpr char SetOfTag = char(0x31);
// Times written without a zone are China's, as the times with one are shown.
constexpr int ChinaOffsetSeconds = Asn1Object_Time::ShownOffsetSeconds;

template<typename T>
QSharedPointer<T> ReadAs(const Asn1Parser &tree, const QString &nodeId)
{
    // Returns null when the node is missing or its typed value is not a T.
    return qSharedPointerDynamicCast<T>(Asn1Object::FromNode(tree.GetNode(nodeId)));
}

// Exactly 32 octets: a longer value keeps its last 32 (dropping DER's sign octet), a shorter one is padded.
QByteArray FitScalar(const QByteArray &value)
{
    // A 33-octet r with a leading zero keeps its last 32 octets; a 31-octet r gets one zero octet
    // in front.
    if (value.size() >= ScalarLength)
        return value.right(ScalarLength);
    return QByteArray(ScalarLength - value.size(), '\0') + value;
}

// YYMMDDhhmmss (further characters ignored) at UTC+8.
QDateTime ParseTimeInfo2014(const QString &text)
{
    // Shorter text gives an invalid time, and CheckCertificate then skips the validity window.
    if (text.size() < 12)
        return {};
    const auto field = [&text](int from) { return text.mid(from, 2).toInt(); };
    // The two-digit year is added to 2000; out-of-range fields make the QDate or QTime, and so the
    // QDateTime, invalid.
    return QDateTime(QDate(2000 + field(0), field(2), field(4)), QTime(field(6), field(8), field(10)), Qt::OffsetFromUTC,
                     ChinaOffsetSeconds);
}

// GM/T 0010 carries its certificates as an implicitly tagged [0] set; an OCTET STRING
// holding one certificate is read too.
QByteArray CertificateBytes(const QSharedPointer<Asn1Node> &node)
{
    // Callers pass SdCertificates only after HasNodes has confirmed it exists, since node is
    // dereferenced below.
    if (const auto octets = qSharedPointerDynamicCast<Asn1Object_OctetString>(Asn1Object::FromNode(node)))
        return octets->GetBytes();
    if (node->GetTagClass() == Asn1Object::ClassContextSpecific && !node->GetChildren().isEmpty())
        return node->GetChildren().first()->GetEncoded();
    return {};
}

// The first value of the authenticated attribute of that type; a SET keeps them in any order.
QSharedPointer<Asn1Node> AttributeValue(const QSharedPointer<Asn1Node> &attributes, const QString &typeOid)
{
    for (const QSharedPointer<Asn1Node> &attribute : attributes->GetChildren()) {
        const QVector<QSharedPointer<Asn1Node>> &parts = attribute->GetChildren();
        // An attribute is a type followed by a SET of values; entries without a value are skipped
        // rather than failing the read.
        if (parts.size() < 2 || parts.at(1)->GetChildren().isEmpty())
            continue;
        const auto type = qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(Asn1Object::FromNode(parts.first()));
        if (type && type->GetText() == typeOid)
            return parts.at(1)->GetChildren().first();
    }
    return {};
}

} // namespace


// The certificate is created up front so the certificate getters can be called before, or without,
// a successful parse.
OfdSignedValue::OfdSignedValue()
    : certificate(QSharedPointer<X509Certificate>::create())
{
}

OfdSignedValue::~OfdSignedValue() = default;

void OfdSignedValue::SetExpectedDataHash(const QString &hash)
{
    expectedDataHash = hash;
}

void OfdSignedValue::SetSignedXml(const QByteArray &xml)
{
    signedXml = xml;
}

void OfdSignedValue::ParseData(const QByteArray &signedValue)
{
    // ReadData's own result is not used here: its failures reach Check through readFailure.
    ReadData(signedValue);
    failure = Check(sealData);
    valid = failure == FailureNone;
}

void OfdSignedValue::ReadData(const QByteArray &signedValue)
{
    rawData = signedValue;
    tree.Parse(signedValue);
    // The status is reset on every read, so a reused object does not keep its last verdict.
    valid = false;
    failure = FailureNotParsed;
    format = FormatNone;
    readFailure = FailureNone;
    if (!tree.IsValid()) {
        readFailure = FailureMalformed;
    } else if (tree.GetNode(V4Signature)) {
        format = FormatGbt38540;
        ReadSign2020();
    } else if (IsGmt0010SignedData()) {
        format = FormatGmt0010;
        ReadSignGmt0010();
    } else if (IsBareSignature()) {
        // A bare pair leaves format at FormatNone and is reported as lacking a certificate.
        readFailure = FailureNoCertificate;
    } else if (tree.GetNode(V1Signature)) {
        format = FormatGmt0031;
        ReadSign2014();
    } else {
        qCWarning(lcModel, "OfdSignedValue::ParseData: unsupported signature format, node 0.0*1.1 not found");
        readFailure = FailureUnsupportedFormat;
    }
}

bool OfdSignedValue::IsGmt0010SignedData() const
{
    const QSharedPointer<Asn1Node> node = tree.GetNode(SdContentType);
    // The tag is checked before FromNode, so a first child that is not an OID is rejected without
    // decoding it.
    if (!node || node->GetTagNumber() != Asn1Object::TagObjectIdentifier)
        return false;
    const auto type = qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(Asn1Object::FromNode(node));
    return type && type->GetText() == SignedDataOid;
}

// A SEQUENCE of the two INTEGERs r and s and nothing else: no certificate, no seal, no time.
bool OfdSignedValue::IsBareSignature() const
{
    const QSharedPointer<Asn1Node> root = tree.GetNode(QStringLiteral("0.0"));
    if (!root || root->GetChildren().size() != 2)
        return false;
    for (const QSharedPointer<Asn1Node> &child : root->GetChildren()) {
        // Only universal INTEGERs qualify; a context tag or any other type means the value is not
        // bare.
        if (child->GetTagClass() != Asn1Object::ClassUniversal || child->GetTagNumber() != Asn1Object::TagInteger)
            return false;
    }
    return true;
}

bool OfdSignedValue::ReadSign2020()
{
    // Every node is checked for presence first, so the GetNode results below can be dereferenced.
    if (!HasNodes({V4Version, V4Seal, V4Time, V4DataHash, V4Property, V4TbsSign, V4Certificate, V4Algorithm,
                   V4Signature}))
        return Fail(FailureMissingField);
    // The signature covers the encoded TBS_Sign as it appears in the input, tag and length
    // included.
    signedBytes = tree.GetNode(V4TbsSign)->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, V4Version);
    if (!versionValue)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    sealData = tree.GetNode(V4Seal)->GetEncoded();
    const auto time = ReadAs<Asn1Object_Time>(tree, V4Time);
    if (!time)
        return Fail(FailureMissingField);
    // In this layout the time is a typed ASN.1 time, unlike the text form used by GM/T 0031.
    signTime = time->GetDateTime();
    if (!ReadDataHash(V4DataHash))
        return false;
    const auto certificateValue = ReadAs<Asn1Object_OctetString>(tree, V4Certificate);
    const auto algorithm = ReadAs<Asn1Object_ObjectIdentifier>(tree, V4Algorithm);
    const auto signatureValue = ReadAs<Asn1Object_BitString>(tree, V4Signature);
    if (!certificateValue || !algorithm || !signatureValue)
        return Fail(FailureMissingField);
    // A certificate that fails to parse does not stop the read; certificateRead records the result
    // for CheckCertificate.
    ReadCertificate(certificateValue->GetBytes());
    signatureAlgorithm = algorithm->GetText();
    signature = signatureValue->GetBytes();
    return true;
}

bool OfdSignedValue::ReadSign2014()
{
    if (!HasNodes({V1Version, V1Seal, V1Time, V1DataHash, V1Property, V1TbsSign, V1Certificate, V1Algorithm,
                   V1Signature}))
        return Fail(FailureMissingField);
    signedBytes = tree.GetNode(V1TbsSign)->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, V1Version);
    if (!versionValue)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    sealData = tree.GetNode(V1Seal)->GetEncoded();
    // GM/T 0031 stores the time as text inside a BIT STRING, cut at the first NUL before parsing.
    const auto time = ReadAs<Asn1Object_BitString>(tree, V1Time);
    if (!time)
        return Fail(FailureMissingField);
    const QByteArray timeBytes = time->GetBytes();
    const int textEnd = timeBytes.indexOf('\0');
    signTime = ParseTimeInfo2014(QString::fromUtf8(textEnd < 0 ? timeBytes : timeBytes.left(textEnd)));
    const auto algorithm = ReadAs<Asn1Object_ObjectIdentifier>(tree, V1Algorithm);
    if (!algorithm)
        return Fail(FailureMissingField);
    signatureAlgorithm = algorithm->GetText();
    if (!ReadDataHash(V1DataHash))
        return false;
    const auto certificateValue = ReadAs<Asn1Object_OctetString>(tree, V1Certificate);
    const auto signatureValue = ReadAs<Asn1Object_BitString>(tree, V1Signature);
    if (!certificateValue || !signatureValue)
        return Fail(FailureMissingField);
    ReadCertificate(certificateValue->GetBytes());
    signature = signatureValue->GetBytes();
    return true;
}

bool OfdSignedValue::ReadSignGmt0010()
{
    const QSharedPointer<Asn1Node> attributes = tree.GetNode(SdAttributes);
    // In that place a SEQUENCE is the algorithm of a signer that signed the content itself.
    if (attributes && attributes->GetTagClass() == Asn1Object::ClassUniversal
        && attributes->GetTagNumber() == Asn1Object::TagSequence)
        return ReadSignGmt0010Content();
    // Here the attributes node is required, which also covers the dereferences of attributes
    // below.
    if (!HasNodes({SdVersion, SdSignedData, SdAttributes, SdCertificates, SdAlgorithm, SdSignature}))
        return Fail(FailureMissingField);
    // The bytes are encoded under the implicit [0] tag; the first octet is rewritten below.
    signedBytes = attributes->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, SdVersion);
    const auto time = qSharedPointerDynamicCast<Asn1Object_Time>(
        Asn1Object::FromNode(AttributeValue(attributes, SigningTimeOid)));
    const auto digest = qSharedPointerDynamicCast<Asn1Object_OctetString>(
        Asn1Object::FromNode(AttributeValue(attributes, MessageDigestOid)));
    if (!versionValue || !time || !digest)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    signTime = time->GetDateTime();
    // The messageDigest attribute supplies the data hash that CheckDataHash compares.
    dataHash = digest->GetBytes();
    // The signature covers the attributes encoded as a SET OF, not under their implicit tag.
    if (signedBytes.startsWith(AttributesImplicitTag))
        signedBytes[0] = SetOfTag;
    return ReadSignerGmt0010(SdAlgorithm, SdSignature);
}

bool OfdSignedValue::ReadSignGmt0010Content()
{
    if (!HasNodes({SdVersion, SdContent, SdCertificates, SdPlainAlgorithm, SdPlainSignature}))
        return Fail(FailureMissingField);
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, SdVersion);
    const auto digest = ReadAs<Asn1Object_OctetString>(tree, SdContent);
    if (!versionValue || !digest)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    dataHash = digest->GetBytes();
    // Without attributes the signed bytes are the digest itself, so dataHash and signedBytes hold
    // the same octets.
    signedBytes = dataHash;
    return ReadSignerGmt0010(SdPlainAlgorithm, SdPlainSignature);
}

bool OfdSignedValue::ReadSignerGmt0010(const QString &algorithmNode, const QString &signatureNode)
{
    const QByteArray certificateBytes = CertificateBytes(tree.GetNode(SdCertificates));
    const auto algorithm = ReadAs<Asn1Object_ObjectIdentifier>(tree, algorithmNode);
    const auto signatureValue = ReadAs<Asn1Object_OctetString>(tree, signatureNode);
    // An empty certificate encoding counts as a missing field here, just as a missing node does.
    if (certificateBytes.isEmpty() || !algorithm || !signatureValue)
        return Fail(FailureMissingField);
    ReadCertificate(certificateBytes);
    signatureAlgorithm = algorithm->GetText();
    signature = signatureValue->GetBytes();
    return true;
}

bool OfdSignedValue::ReadDataHash(const QString &nodeId)
{
    const QSharedPointer<Asn1Node> node = tree.GetNode(nodeId);
    const auto bits = qSharedPointerDynamicCast<Asn1Object_BitString>(Asn1Object::FromNode(node));
    if (!bits)
        return Fail(FailureMissingField);
    dataHash = bits->GetBytes();
    // The hash is kept in three forms so CheckDataHash can retry with the raw content when the BIT
    // STRING reports unused bits.
    dataHashUnusedBits = bits->GetUnusedBits();
    dataHashContent = node->GetContent();
    return true;
}

bool OfdSignedValue::ReadCertificate(const QByteArray &certificateBytes)
{
    certificateRead = certificate->Parse(certificateBytes);
    return certificateRead;
}

OfdSignedValue::Failure OfdSignedValue::Check(const QByteArray &seal) const
{
    // A read failure, including FailureNoCertificate for a bare pair, ends the check before any
    // verification.
    if (readFailure != FailureNone)
        return readFailure;
    // In this order, each only when the ones before it passed.
    Failure found = CheckDataHash();
    if (found == FailureNone)
        found = CheckCertificate();
    if (found == FailureNone)
        found = CheckSignature();
    if (found == FailureNone)
        found = CheckSeal(seal);
    return found;
}

OfdSignedValue::Failure OfdSignedValue::CheckDataHash() const
{
    // A null expected hash means the digest is computed here as SM3 of the signed XML, while an
    // empty but non-null one is compared as given. Both sides are compared as Base64 text.
    const QString expected =
        expectedDataHash.isNull() ? QString::fromLatin1(Sm3Digest(signedXml).toBase64()) : expectedDataHash;
    const auto matches = [&expected](const QByteArray &digest) {
        return QString::fromLatin1(digest.toBase64()) == expected;
    };
    if (matches(dataHash))
        return FailureNone;
    // GM/T 0010 digests are OCTET STRINGs, so the unused-bits retry does not apply to them.
    if (format == FormatGmt0010)
        return FailureDataHashMismatch;
    const char *operation =
        format == FormatGbt38540 ? "OfdSignedValue::ParseSign2020" : "OfdSignedValue::ParseSign2014";
    if (dataHashUnusedBits != 0) {
        // Some signers store the digest octets without the unused-bits octet.
        qCDebug(lcModel, "%s: retrying DataHash as raw OCTET data (non-standard BIT STRING)", operation);
        if (matches(dataHashContent))
            return FailureNone;
    }
    qCWarning(lcModel, "%s: DataHash mismatch, document may have been tampered", operation);
    return FailureDataHashMismatch;
}

// The certificate must be DER and, when the value carries its signing time, valid then.
// Nothing ties it to a trusted issuer: no trust list is kept.
OfdSignedValue::Failure OfdSignedValue::CheckCertificate() const
{
    if (!certificateRead)
        return FailureBadCertificate;
    if (signTime.isValid() && (signTime < GetCertValidFrom() || signTime > GetCertValidTo())) {
        qCWarning(lcModel) << "OfdSignedValue::LoadCertificate: signer certificate not valid at" << signTime
                           << "valid from" << GetCertValidFrom() << "to" << GetCertValidTo();
        return FailureCertificateNotValidAtSigningTime;
    }
    return FailureNone;
}

OfdSignedValue::Failure OfdSignedValue::CheckSignature() const
{
    // The signature is first brought to 64 raw octets, with DER-encoded pairs unpacked.
    const QByteArray rs = AdjustSignValue(signature);
    const QByteArray key = certificate->GetPublicKey();
    if (VerifySm2Signature(signedBytes, rs, key))
        return FailureNone;
    // Verification is attempted even without a key; only after it fails does an empty key decide
    // the reason.
    if (key.isEmpty())
        return FailureBadCertificate;
    // A 64-octet value that fails means a wrong signature. Any other length means the value could
    // not be brought into r||s form.
    return rs.size() == RawSignatureLength ? FailureSignatureMismatch : FailureBadSignatureValue;
}

OfdSignedValue::Failure OfdSignedValue::CheckSeal(const QByteArray &seal) const
{
    // sealData is assigned only by the GB/T 38540 and GM/T 0031 readers, so a GM/T 0010 value
    // skips the seal check.
    if (seal.isEmpty())
        return FailureNone;
    OfdSignatureSeal record;
    record.ParseSeal(seal);
    // A fresh record stays LayoutNone only when its ASN.1 parse failed. A seal whose picture
    // failed still goes on to the binding check.
    if (record.GetLayout() == OfdSignatureSeal::LayoutNone)
        return FailureBadSeal;
    // The remaining seal failures (signer not in the seal, maker signature, seal validity) come
    // from SealBindingCheck.
    return SealBindingCheck::Check(record, *certificate, signTime);
}

bool OfdSignedValue::HasNodes(const QStringList &nodeIds) const
{
    for (const QString &nodeId : nodeIds) {
        if (!tree.GetNode(nodeId))
            return false;
    }
    return true;
}

bool OfdSignedValue::Fail(Failure reason)
{
    readFailure = reason;
    // Always returns false, so readers can return its result directly.
    return false;
}

QString OfdSignedValue::FailureText(Failure reason)
{
    // The messages are shown to the user in Chinese; FailureNone gives empty text.
    switch (reason) {
    case FailureNone:
        return {};
    case FailureNotParsed:
        return QStringLiteral("签名值尚未读取");
    case FailureMalformed:
        return QStringLiteral("签名值不是有效的DER编码");
    case FailureUnsupportedFormat:
        return QStringLiteral("不支持的签名值格式");
    case FailureMissingField:
        return QStringLiteral("签名值缺少必需的数据项");
    case FailureDataHashMismatch:
        return QStringLiteral("签名值与签章文件不符，文件可能已被篡改");
    case FailureBadCertificate:
        return QStringLiteral("签章人证书无法读取");
    case FailureCertificateNotValidAtSigningTime:
        return QStringLiteral("签章时签章人证书不在有效期内");
    case FailureBadSignatureValue:
        return QStringLiteral("签名值中的签名格式错误");
    case FailureSignatureMismatch:
        return QStringLiteral("数字签名验证失败");
    case FailureNoCertificate:
        return QStringLiteral("签名值中没有签章人证书，无法验证签名");
    case FailureBadSeal:
        return QStringLiteral("电子印章数据无法读取");
    case FailureSignerNotInSeal:
        return QStringLiteral("签章人证书不在电子印章的证书列表中，印章不属于签章人");
    case FailureSealMakerSignature:
        return QStringLiteral("电子印章的制章人签名验证失败，印章可能被伪造或篡改");
    case FailureSignedOutsideSealValidity:
        return QStringLiteral("签章时间不在电子印章的有效期内");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString OfdSignedValue::GetSignTimeText() const
{
    // Empty when no time was read, for example from a GM/T 0031 time text shorter than 12
    // characters.
    return signTime.isValid() ? signTime.toString(TimeFormat) : QString();
}

QString OfdSignedValue::GetSignerName() const
{
    return certificate->GetSubjectName();
}

QDateTime OfdSignedValue::GetCertValidFrom() const
{
    return certificate->GetValidFrom();
}

QByteArray OfdSignedValue::GetSignerPublicKey() const
{
    return certificate->GetPublicKey();
}

QDateTime OfdSignedValue::GetCertValidTo() const
{
    return certificate->GetValidTo();
}

QByteArray OfdSignedValue::AdjustSignValue(const QByteArray &signValue)
{
    // Exactly 64 octets is taken as raw r||s.
    if (signValue.size() == RawSignatureLength)
        return signValue;
    // A shorter value is passed through unchanged, and CheckSignature then reports
    // FailureBadSignatureValue when it does not verify.
    if (signValue.size() < RawSignatureLength) {
        qCWarning(lcModel) << "AdjustSignValue: signValue too short, count =" << signValue.size();
        return signValue;
    }
    Asn1Parser pair;
    // Longer values are read as a DER SEQUENCE of r and s. A 70-octet value with a 33-octet r and
    // a 32-octet s becomes 32 + 32 octets.
    pair.Parse(signValue);
    const QSharedPointer<Asn1Node> r = pair.GetNode(QStringLiteral("0.0*1.0"));
    const QSharedPointer<Asn1Node> s = pair.GetNode(QStringLiteral("0.0*1.1"));
    if (!r || !s) {
        qCWarning(lcModel, "AdjustSignValue: failed to parse ASN.1 R/S components from signValue");
        return signValue;
    }
    return FitScalar(r->GetContent()) + FitScalar(s->GetContent());
}

bool OfdSignedValue::VerifySm2Signature(const QByteArray &signedData, const QByteArray &rs, const QByteArray &key)
{
    // The key and r||s are passed as hex text and the signed bytes as raw octets, with the default
    // user id of ofd::Sm2.
    return ofd::Sm2::Instance().VerifyEx(key.toHex().constData(), ofd::Sm2::DefaultUserId, rs.toHex().constData(),
                                         reinterpret_cast<const unsigned char *>(signedData.constData()),
                                         signedData.size());
}
