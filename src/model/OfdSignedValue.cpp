#include "model/OfdSignedValue.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_Integer.h"
#include "model/Asn1Object_ObjectIdentifier.h"
#include "model/Asn1Object_OctetString.h"
#include "model/Asn1Object_Time.h"
#include "model/ModelLog.h"
#include "model/Sm2.h"

namespace {

const QString SignedDataOid = QStringLiteral("1.2.156.10197.6.1.4.2.2");
const QString CommonNameOid = QStringLiteral("2.5.4.3");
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
const QString V1Signature = QStringLiteral("0.0*1.1");

// GM/T 0010 signedData: ContentInfo, SignedData, its first SignerInfo.
const QString SdContentType = QStringLiteral("0.0*1.0");
const QString SdSignedData = QStringLiteral("0.0*1.1*2.0");
const QString SdVersion = QStringLiteral("0.0*1.1*2.0*3.0");
const QString SdCertificates = QStringLiteral("0.0*1.1*2.0*3.3");
const QString SdAttributes = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.3");
const QString SigningTimeOid = QStringLiteral("1.2.840.113549.1.9.5");
const QString MessageDigestOid = QStringLiteral("1.2.840.113549.1.9.4");
const QString SdAlgorithm = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.4*6.0");
const QString SdSignature = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.5");
// Without authenticated attributes the signature covers the content itself: here the digest.
const QString SdContent = QStringLiteral("0.0*1.1*2.0*3.2*4.1*5.0");
const QString SdPlainAlgorithm = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.3*6.0");
const QString SdPlainSignature = QStringLiteral("0.0*1.1*2.0*3.4*4.0*5.4");

// The places of tbsCertificate's validity, subject and subjectPublicKeyInfo in an X.509 v3 certificate.
constexpr int TbsValidity = 4;
constexpr int TbsSubject = 5;
constexpr int TbsPublicKeyInfo = 6;

constexpr int RawSignatureLength = 64;
constexpr int ScalarLength = 32;
constexpr char AttributesImplicitTag = char(0xA0);
constexpr char SetOfTag = char(0x31);
constexpr int BmpStringTag = 30;

template<typename T>
QSharedPointer<T> ReadAs(const Asn1Parser &tree, const QString &nodeId)
{
    return qSharedPointerDynamicCast<T>(Asn1Object::FromNode(tree.GetNode(nodeId)));
}

// Exactly 32 octets: a longer value keeps its last 32 (dropping DER's sign octet), a shorter one is padded.
QByteArray FitScalar(const QByteArray &value)
{
    if (value.size() >= ScalarLength)
        return value.right(ScalarLength);
    return QByteArray(ScalarLength - value.size(), '\0') + value;
}

// The signature as raw r||s; a DER SEQUENCE of r and s is unpacked, anything else returned as it is.
QByteArray AdjustSignValue(const QByteArray &signValue)
{
    if (signValue.size() == RawSignatureLength)
        return signValue;
    if (signValue.size() < RawSignatureLength) {
        qCWarning(lcModel) << "AdjustSignValue: signValue too short, count =" << signValue.size();
        return signValue;
    }
    Asn1Parser pair;
    pair.Parse(signValue);
    const QSharedPointer<Asn1Node> r = pair.GetNode(QStringLiteral("0.0*1.0"));
    const QSharedPointer<Asn1Node> s = pair.GetNode(QStringLiteral("0.0*1.1"));
    if (!r || !s) {
        qCWarning(lcModel, "AdjustSignValue: failed to parse ASN.1 R/S components from signValue");
        return signValue;
    }
    return FitScalar(r->GetContent()) + FitScalar(s->GetContent());
}

// A tbsCertificate field by its place in a v3 certificate; v1 certificates lack the [0] version before it.
QString TbsField(const Asn1Parser &certificate, int v3Index)
{
    const QSharedPointer<Asn1Node> first = certificate.GetNode(QStringLiteral("0.0*1.0*2.0"));
    const bool versioned = first && first->GetTagClass() == Asn1Object::ClassContextSpecific;
    return QStringLiteral("0.0*1.0*2.%1").arg(versioned ? v3Index : v3Index - 1);
}

QByteArray GetCertPublicKey(const Asn1Parser &certificate)
{
    const auto key = ReadAs<Asn1Object_BitString>(certificate, TbsField(certificate, TbsPublicKeyInfo) + "*3.1");
    return key ? key->GetBytes() : QByteArray();
}

bool VerifySm2Signature(const QByteArray &signedData, const QByteArray &rs, const QByteArray &key)
{
    return ofd::Sm2::Instance().VerifyEx(key.toHex().constData(), ofd::Sm2::DefaultUserId, rs.toHex().constData(),
                                         reinterpret_cast<const unsigned char *>(signedData.constData()),
                                         signedData.size());
}

// YYMMDDhhmmss (further characters ignored) as local time.
QDateTime ParseTimeInfo2014(const QString &text)
{
    if (text.size() < 12)
        return {};
    const auto field = [&text](int from) { return text.mid(from, 2).toInt(); };
    return QDateTime(QDate(2000 + field(0), field(2), field(4)), QTime(field(6), field(8), field(10)), Qt::LocalTime);
}

// GM/T 0010 carries its certificates as an implicitly tagged [0] set; an OCTET STRING
// holding one certificate is read too.
QByteArray CertificateBytes(const QSharedPointer<Asn1Node> &node)
{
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
        if (parts.size() < 2 || parts.at(1)->GetChildren().isEmpty())
            continue;
        const auto type = qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(Asn1Object::FromNode(parts.first()));
        if (type && type->GetText() == typeOid)
            return parts.at(1)->GetChildren().first();
    }
    return {};
}

QString NameValueText(const QSharedPointer<Asn1Node> &value)
{
    const QByteArray content = value->GetContent();
    if (value->GetTagNumber() == BmpStringTag) {
        QString text;
        for (int i = 0; i + 1 < content.size(); i += 2)
            text.append(QChar(ushort((quint8(content.at(i)) << 8) | quint8(content.at(i + 1)))));
        return text;
    }
    return QString::fromUtf8(content);
}

QString SubjectCommonName(const Asn1Parser &certificate)
{
    const QSharedPointer<Asn1Node> subject = certificate.GetNode(TbsField(certificate, TbsSubject));
    if (!subject)
        return {};
    for (const QSharedPointer<Asn1Node> &relativeName : subject->GetChildren()) {
        for (const QSharedPointer<Asn1Node> &attribute : relativeName->GetChildren()) {
            const QVector<QSharedPointer<Asn1Node>> &parts = attribute->GetChildren();
            const auto type = parts.isEmpty() ? QSharedPointer<Asn1Object_ObjectIdentifier>()
                                              : qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(
                                                    Asn1Object::FromNode(parts.first()));
            if (type && parts.size() > 1 && type->GetText() == CommonNameOid)
                return NameValueText(parts.at(1));
        }
    }
    return {};
}

} // namespace

OfdSignedValue::OfdSignedValue()
    : certificate(QSharedPointer<Asn1Parser>::create())
{
}

void OfdSignedValue::SetExpectedDataHash(const QString &hash)
{
    expectedDataHash = hash;
}

void OfdSignedValue::ParseData(const QByteArray &signedValue)
{
    rawData = signedValue;
    tree.Parse(signedValue);
    valid = false;
    failure = FailureNotParsed;
    if (!tree.IsValid()) {
        Fail(FailureMalformed);
        return;
    }
    if (tree.GetNode(V4Signature)) {
        format = FormatGbt38540;
        valid = ParseSign2020();
    } else if (IsGmt0010SignedData()) {
        format = FormatGmt0010;
        valid = ParseSignGmt0010();
    } else if (tree.GetNode(V1Signature)) {
        format = FormatGmt0031;
        valid = ParseSign2014();
    } else {
        qCWarning(lcModel, "OfdSignedValue::ParseData: unsupported signature format, node 0.0*1.1 not found");
        Fail(FailureUnsupportedFormat);
    }
    if (valid)
        failure = FailureNone;
}

bool OfdSignedValue::IsGmt0010SignedData() const
{
    const QSharedPointer<Asn1Node> node = tree.GetNode(SdContentType);
    if (!node || node->GetTagNumber() != Asn1Object::TagObjectIdentifier)
        return false;
    const auto type = qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(Asn1Object::FromNode(node));
    return type && type->GetText() == SignedDataOid;
}

bool OfdSignedValue::ParseSign2020()
{
    if (!HasNodes({V4Version, V4Seal, V4Time, V4DataHash, V4Property, V4TbsSign, V4Certificate, V4Algorithm,
                   V4Signature}))
        return Fail(FailureMissingField);
    const QByteArray signedBytes = tree.GetNode(V4TbsSign)->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, V4Version);
    if (!versionValue)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    sealData = tree.GetNode(V4Seal)->GetEncoded();
    const auto time = ReadAs<Asn1Object_Time>(tree, V4Time);
    if (!time)
        return Fail(FailureMissingField);
    signTime = time->GetDateTime();
    if (!CheckDataHash(V4DataHash, "OfdSignedValue::ParseSign2020"))
        return false;
    const auto certificateValue = ReadAs<Asn1Object_OctetString>(tree, V4Certificate);
    if (!certificateValue)
        return Fail(FailureMissingField);
    if (!LoadCertificate(certificateValue->GetBytes()))
        return false;
    const auto algorithm = ReadAs<Asn1Object_ObjectIdentifier>(tree, V4Algorithm);
    const auto signatureValue = ReadAs<Asn1Object_BitString>(tree, V4Signature);
    if (!algorithm || !signatureValue)
        return Fail(FailureMissingField);
    signatureAlgorithm = algorithm->GetText();
    signature = signatureValue->GetBytes();
    return Verify(signedBytes);
}

bool OfdSignedValue::ParseSign2014()
{
    if (!HasNodes({V1Version, V1Seal, V1Time, V1DataHash, V1Property, V1TbsSign, V1Certificate, V1Algorithm,
                   V1Signature}))
        return Fail(FailureMissingField);
    const QByteArray signedBytes = tree.GetNode(V1TbsSign)->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, V1Version);
    if (!versionValue)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    sealData = tree.GetNode(V1Seal)->GetEncoded();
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
    if (!CheckDataHash(V1DataHash, "OfdSignedValue::ParseSign2014"))
        return false;
    const auto certificateValue = ReadAs<Asn1Object_OctetString>(tree, V1Certificate);
    if (!certificateValue)
        return Fail(FailureMissingField);
    if (!LoadCertificate(certificateValue->GetBytes()))
        return false;
    const auto signatureValue = ReadAs<Asn1Object_BitString>(tree, V1Signature);
    if (!signatureValue)
        return Fail(FailureMissingField);
    signature = signatureValue->GetBytes();
    return Verify(signedBytes);
}

bool OfdSignedValue::ParseSignGmt0010()
{
    const QSharedPointer<Asn1Node> attributes = tree.GetNode(SdAttributes);
    // In that place a SEQUENCE is the algorithm of a signer that signed the content itself.
    if (attributes && attributes->GetTagClass() == Asn1Object::ClassUniversal
        && attributes->GetTagNumber() == Asn1Object::TagSequence)
        return ParseSignGmt0010Content();
    if (!HasNodes({SdVersion, SdSignedData, SdAttributes, SdCertificates, SdAlgorithm, SdSignature}))
        return Fail(FailureMissingField);
    QByteArray signedBytes = attributes->GetEncoded();
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, SdVersion);
    const auto time = qSharedPointerDynamicCast<Asn1Object_Time>(
        Asn1Object::FromNode(AttributeValue(attributes, SigningTimeOid)));
    const auto digest = qSharedPointerDynamicCast<Asn1Object_OctetString>(
        Asn1Object::FromNode(AttributeValue(attributes, MessageDigestOid)));
    if (!versionValue || !time || !digest)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    signTime = time->GetDateTime();
    dataHash = digest->GetBytes();
    if (!ReadSignerGmt0010(SdAlgorithm, SdSignature))
        return false;
    // The signature covers the attributes encoded as a SET OF, not under their implicit tag.
    if (signedBytes.startsWith(AttributesImplicitTag))
        signedBytes[0] = SetOfTag;
    return Verify(signedBytes);
}

bool OfdSignedValue::ParseSignGmt0010Content()
{
    if (!HasNodes({SdVersion, SdContent, SdCertificates, SdPlainAlgorithm, SdPlainSignature}))
        return Fail(FailureMissingField);
    const auto versionValue = ReadAs<Asn1Object_Integer>(tree, SdVersion);
    const auto digest = ReadAs<Asn1Object_OctetString>(tree, SdContent);
    if (!versionValue || !digest)
        return Fail(FailureMissingField);
    version = versionValue->GetInt();
    dataHash = digest->GetBytes();
    if (!ReadSignerGmt0010(SdPlainAlgorithm, SdPlainSignature))
        return false;
    return Verify(dataHash);
}

// The data hash against the expected one, then the signer's certificate, algorithm and signature.
bool OfdSignedValue::ReadSignerGmt0010(const QString &algorithmNode, const QString &signatureNode)
{
    if (QString::fromLatin1(dataHash.toBase64()) != expectedDataHash)
        return Fail(FailureDataHashMismatch);
    const QByteArray certificateBytes = CertificateBytes(tree.GetNode(SdCertificates));
    if (certificateBytes.isEmpty())
        return Fail(FailureMissingField);
    if (!LoadCertificate(certificateBytes))
        return false;
    const auto algorithm = ReadAs<Asn1Object_ObjectIdentifier>(tree, algorithmNode);
    const auto signatureValue = ReadAs<Asn1Object_OctetString>(tree, signatureNode);
    if (!algorithm || !signatureValue)
        return Fail(FailureMissingField);
    signatureAlgorithm = algorithm->GetText();
    signature = signatureValue->GetBytes();
    return true;
}

bool OfdSignedValue::CheckDataHash(const QString &nodeId, const char *operation)
{
    const QSharedPointer<Asn1Node> node = tree.GetNode(nodeId);
    const auto bits = qSharedPointerDynamicCast<Asn1Object_BitString>(Asn1Object::FromNode(node));
    if (!bits)
        return Fail(FailureMissingField);
    dataHash = bits->GetBytes();
    dataHashUnusedBits = bits->GetUnusedBits();
    const auto matches = [this] { return QString::fromLatin1(dataHash.toBase64()) == expectedDataHash; };
    if (matches())
        return true;
    if (dataHashUnusedBits != 0) {
        // Some signers store the digest octets without the unused-bits octet.
        dataHash = node->GetContent();
        dataHashUnusedBits = 0;
        qCDebug(lcModel, "%s: retrying DataHash as raw OCTET data (non-standard BIT STRING)", operation);
        if (matches())
            return true;
    }
    qCWarning(lcModel, "%s: DataHash mismatch, document may have been tampered", operation);
    return Fail(FailureDataHashMismatch);
}

// The certificate must be DER and, when the value carries its signing time, valid then.
// Nothing ties it to a trusted issuer: no trust list is kept.
bool OfdSignedValue::LoadCertificate(const QByteArray &certificateBytes)
{
    certificate->Parse(certificateBytes);
    if (!certificate->IsValid())
        return Fail(FailureBadCertificate);
    const QString validity = TbsField(*certificate, TbsValidity);
    const auto from = ReadAs<Asn1Object_Time>(*certificate, validity + "*3.0");
    const auto to = ReadAs<Asn1Object_Time>(*certificate, validity + "*3.1");
    if (!from || !to || !from->GetDateTime().isValid() || !to->GetDateTime().isValid())
        return Fail(FailureBadCertificate);
    certValidFrom = from->GetDateTime();
    certValidTo = to->GetDateTime();
    signerName = SubjectCommonName(*certificate);
    if (signTime.isValid() && (signTime < certValidFrom || signTime > certValidTo)) {
        qCWarning(lcModel) << "OfdSignedValue::LoadCertificate: signer certificate not valid at" << signTime
                          << "valid from" << certValidFrom << "to" << certValidTo;
        return Fail(FailureCertificateNotValidAtSigningTime);
    }
    return true;
}

bool OfdSignedValue::Verify(const QByteArray &signedBytes)
{
    const QByteArray rs = AdjustSignValue(signature);
    const QByteArray key = GetCertPublicKey(*certificate);
    if (VerifySm2Signature(signedBytes, rs, key))
        return true;
    if (key.isEmpty())
        return Fail(FailureBadCertificate);
    return Fail(rs.size() == RawSignatureLength ? FailureSignatureMismatch : FailureBadSignatureValue);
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
    failure = reason;
    return false;
}

QString OfdSignedValue::GetFailureText() const
{
    switch (failure) {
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
    }
    return {};
}

QString OfdSignedValue::GetSignTimeText() const
{
    return signTime.isValid() ? signTime.toString(TimeFormat) : QString();
}
