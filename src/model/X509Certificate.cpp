/*
 * Reads a few fields of a DER certificate by walking the tree built by Asn1Parser with node path
 * strings. Parse keeps the bytes, builds the tree and reads the validity dates up front. The
 * public key and subject name are looked up on demand. Every lookup of a tbsCertificate field goes
 * through TbsField, which shifts the index when the optional version element is missing.
 */
#include "model/X509Certificate.h"

#include "model/Asn1Node.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_ObjectIdentifier.h"
#include "model/Asn1Object_Time.h"

namespace {

// The X.500 attribute type of commonName.
const QString CommonNameOid = QStringLiteral("2.5.4.3");

// The places of tbsCertificate's validity, subject and subjectPublicKeyInfo in a v3 certificate.
constexpr int TbsValidity = 4;
constexpr int TbsSubject = 5;
constexpr int TbsPublicKeyInfo = 6;

// The universal tag of BMPString, whose characters are two bytes each with the high byte first.
constexpr int BmpStringTag = 30;

template<typename T>
QSharedPointer<T> ReadAs(const Asn1Parser &tree, const QString &nodeId)
{
    // Null when the object made from the node is not a T, so callers test the result before using
    // it.
    return qSharedPointerDynamicCast<T>(Asn1Object::FromNode(tree.GetNode(nodeId)));
}

QString NameValueText(const QSharedPointer<Asn1Node> &value)
{
    const QByteArray content = value->GetContent();
    if (value->GetTagNumber() == BmpStringTag) {
        QString text;
        // Two bytes make one character: 0x00 0x41 gives "A". A trailing odd byte is ignored.
        for (int i = 0; i + 1 < content.size(); i += 2)
            text.append(QChar(ushort((quint8(content.at(i)) << 8) | quint8(content.at(i + 1)))));
        return text;
    }
    // Every other string type is read as UTF-8, which also covers plain ASCII strings.
    return QString::fromUtf8(content);
}

} // namespace

bool X509Certificate::Parse(const QByteArray &bytes)
{
    // The dates are cleared before any check, so a failed Parse never leaves the validity of an
    // earlier certificate behind.
    encoded = bytes;
    tree.Parse(bytes);
    validFrom = QDateTime();
    validTo = QDateTime();
    if (!tree.IsValid())
        return false;
    const QString validity = TbsField(TbsValidity);
    // Validity is a sequence of notBefore followed by notAfter.
    const auto from = ReadAs<Asn1Object_Time>(tree, validity + "*3.0");
    const auto to = ReadAs<Asn1Object_Time>(tree, validity + "*3.1");
    if (!from || !to || !from->GetDateTime().isValid() || !to->GetDateTime().isValid())
        return false;
    validFrom = from->GetDateTime();
    validTo = to->GetDateTime();
    return true;
}

// v1 certificates lack the [0] version element before the fields.
QString X509Certificate::TbsField(int v3Index) const
{
    const QSharedPointer<Asn1Node> first = tree.GetNode(QStringLiteral("0.0*1.0*2.0"));
    // In v3 the first tbsCertificate element is the context-specific [0] version; in v1 it is the
    // universal serial number.
    const bool versioned = first && first->GetTagClass() == Asn1Object::ClassContextSpecific;
    // For example TbsPublicKeyInfo (6) gives index 6 in a v3 certificate and 5 in a v1
    // certificate.
    return QStringLiteral("0.0*1.0*2.%1").arg(versioned ? v3Index : v3Index - 1);
}

QByteArray X509Certificate::GetPublicKey() const
{
    // The second child of subjectPublicKeyInfo is the subjectPublicKey BIT STRING; the first is
    // the algorithm.
    const auto key = ReadAs<Asn1Object_BitString>(tree, TbsField(TbsPublicKeyInfo) + "*3.1");
    return key ? key->GetBytes() : QByteArray();
}

QString X509Certificate::GetSubjectName() const
{
    const QSharedPointer<Asn1Node> subject = tree.GetNode(TbsField(TbsSubject));
    if (!subject)
        return {};
    // The subject is a sequence of sets, each holding (type, value) sequences. The first common
    // name found wins, and attributes with fewer than two parts are skipped.
    for (const QSharedPointer<Asn1Node> &relativeName : subject->GetChildren()) {
        for (const QSharedPointer<Asn1Node> &attribute : relativeName->GetChildren()) {
            const QVector<QSharedPointer<Asn1Node>> &parts = attribute->GetChildren();
            if (parts.size() < 2)
                continue;
            const auto type = qSharedPointerDynamicCast<Asn1Object_ObjectIdentifier>(Asn1Object::FromNode(parts.first()));
            if (type && type->GetText() == CommonNameOid)
                return NameValueText(parts.at(1));
        }
    }
    return {};
}
