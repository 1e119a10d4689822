/*
 * Reads an electronic seal's DER bytes into an ASN.1 tree once, decides from the root's fourth
 * element which of the two layouts the seal follows, and then answers every getter by looking up a
 * fixed node path in that tree. A path is a chain of depth.index steps joined by '*', so
 * '0.0*1.0*2.2*3.1' is the second child of the third child of the root's first child. Fields whose
 * place differs between the layouts are read through GetDateText, GetDateTime, MakerNode and the
 * certificate-list getters, which pick the path from the stored layout. ParseSeal must therefore
 * run before any getter.
 */
#include "model/OfdSignatureSeal.h"

#include "core/OfdUnits.h"
#include "model/Asn1Node.h"
#include "model/Asn1Object.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_OctetString.h"
#include "model/Asn1Object_Time.h"
#include "model/ImageDecoding.h"
#include "model/SealPicture.h"
#include "model/ModelLog.h"

namespace {

// The picture block inside the seal information, and the same four fields as the
// children of the root's fourth element.
const QString PictureTypeNode = QStringLiteral("0.0*1.0*2.3*3.0");
const QString PictureDataNode = QStringLiteral("0.0*1.0*2.3*3.1");
const QString PictureWidthNode = QStringLiteral("0.0*1.0*2.3*3.2");
const QString PictureHeightNode = QStringLiteral("0.0*1.0*2.3*3.3");
// These fallback paths are tried only when any of the four primary picture nodes is missing.
const QString AltPictureTypeNode = QStringLiteral("0.0*1.3*2.0");
const QString AltPictureDataNode = QStringLiteral("0.0*1.3*2.1");
const QString AltPictureWidthNode = QStringLiteral("0.0*1.3*2.2");
const QString AltPictureHeightNode = QStringLiteral("0.0*1.3*2.3");

const QString VendorIdNode = QStringLiteral("0.0*1.0*2.0*3.2");
const QString EsIdNode = QStringLiteral("0.0*1.0*2.1");
const QString SealTypeNode = QStringLiteral("0.0*1.0*2.2*3.0");
const QString SealNameNode = QStringLiteral("0.0*1.0*2.2*3.1");
// Present in GB/T 38540-2020 seals as the seal's signature value, a SEQUENCE or absent before.
const QString FourthRootNode = QStringLiteral("0.0*1.3");

// The property block child that holds the creation date, validity start and end (3, 4 and
// 5 in GM/T 0031-2014 seals; GB/T 38540-2020 puts a certificate list before them).
QString PropertyNode(int childIndex)
{
    // PropertyNode(4) yields '0.0*1.0*2.2*3.4'; callers add one to the index for GB/T 38540 seals.
    return QStringLiteral("0.0*1.0*2.2*3.%1").arg(childIndex);
}

// The certificate list: the property block's third child in GM/T 0031-2014 seals; in GB/T
// 38540-2020 seals the fourth, after the list's kind.
const QString CertListNode2014 = QStringLiteral("0.0*1.0*2.2*3.2");
// This is the same path as CertListNode2014; which of the two it is read as depends only on the
// layout found by ParseSeal.
const QString CertListKindNode2020 = QStringLiteral("0.0*1.0*2.2*3.2");
const QString CertListNode2020 = QStringLiteral("0.0*1.0*2.2*3.3");
const QString SealInfoNode = QStringLiteral("0.0*1.0");

constexpr char SequenceTag = 0x30;

// A DER SEQUENCE holding the content (definite length, short or long form).
QByteArray DerSequence(const QByteArray &content)
{
    // Up to 127 content bytes use the short form. Larger sizes write the length bytes big-endian,
    // led by 0x80 plus their count. For 300 bytes (0x012C) the result starts 30 82 01 2C; for 5
    // bytes it starts 30 05.
    QByteArray length;
    int size = content.size();
    if (size < 0x80) {
        length.append(char(size));
    } else {
        while (size > 0) {
            length.prepend(char(size & 0xFF));
            size >>= 8;
        }
        length.prepend(char(0x80 | length.size()));
    }
    return QByteArray(1, SequenceTag) + length + content;
}

// These are property child indices in the GM/T 0031 layout; GB/T 38540 lookups shift each one by
// one.
constexpr int CreateDateIndex = 3;
constexpr int ValidStartIndex = 4;
constexpr int ValidEndIndex = 5;

} // namespace

bool OfdSignatureSeal::ParseSeal(const QByteArray &bytes)
{
    // The bytes are kept even when parsing fails. On failure the layout keeps its previous value,
    // which is LayoutNone for a new record, and OfdSignedValue::CheckSeal reads that as an
    // unreadable seal.
    data = bytes;
    parser.Parse(bytes);
    if (!parser.IsValid()) {
        qCWarning(lcModel) << "OfdSignatureSeal::ParseSeal: ASN.1 parse failed, data size:" << bytes.size();
        return false;
    }
    // An absent fourth element or a SEQUENCE there selects GM/T 0031; any other tag selects GB/T
    // 38540.
    const QSharedPointer<Asn1Node> fourth = parser.GetNode(FourthRootNode);
    layout = fourth && fourth->GetTagNumber() != Asn1Object::TagSequence ? LayoutGbt38540 : LayoutGmt0031;
    // The result reflects only the picture. The layout is already set, so the text getters still
    // answer when this returns false.
    return ParseSealImage();
}

bool OfdSignatureSeal::ParseSealImage()
{
    QSharedPointer<Asn1Node> type = parser.GetNode(PictureTypeNode);
    QSharedPointer<Asn1Node> bytes = parser.GetNode(PictureDataNode);
    QSharedPointer<Asn1Node> width = parser.GetNode(PictureWidthNode);
    QSharedPointer<Asn1Node> height = parser.GetNode(PictureHeightNode);
    // All four nodes must come from one block: a partial primary block is dropped as a whole in
    // favour of the alternative.
    if (!type || !bytes || !width || !height) {
        type = parser.GetNode(AltPictureTypeNode);
        bytes = parser.GetNode(AltPictureDataNode);
        width = parser.GetNode(AltPictureWidthNode);
        height = parser.GetNode(AltPictureHeightNode);
    }
    if (!type || !bytes || !width || !height) {
        qCWarning(lcModel, "OfdSignatureSeal::ParseSealImage - Failed to find seal image nodes");
        return false;
    }
    const QSharedPointer<Asn1Object> typeValue = Asn1Object::FromNode(type);
    const QSharedPointer<Asn1Object> widthValue = Asn1Object::FromNode(width);
    const QSharedPointer<Asn1Object> heightValue = Asn1Object::FromNode(height);
    const QSharedPointer<Asn1Object> dataValue = Asn1Object::FromNode(bytes);
    // A node that exists but has no typed value fails here, before any picture record is made, so
    // GetPicture stays null for a new record.
    if (!typeValue || !widthValue || !heightValue || !dataValue)
        return false;
    picture = QSharedPointer<SealPicture>::create();
    picture->type = typeValue->GetText();
    picture->width = widthValue->GetInt();
    picture->height = heightValue->GetInt();
    picture->data = dataValue->GetBytes();
    // An OFD picture is accepted without reading any image header.
    if (picture->IsOfd())
        return true;
    // Only the header is read: the pixels are decoded as the seal is drawn, at its size.
    // The type text is not trusted to name the format: Qt reads it from the bytes.
    picture->declaredSize = ReadDeclaredImageSize(picture->data, QString());
    if (!picture->declaredSize.isValid()) {
        qCWarning(lcModel, "OfdSignatureSeal::ParseSealImage - Failed to load image data");
        return false;
    }
    return true;
}

QString OfdSignatureSeal::GetEsId() const
{
    return GetNodeText(EsIdNode);
}

QString OfdSignatureSeal::GetVendorId() const
{
    return GetNodeText(VendorIdNode);
}

QString OfdSignatureSeal::GetSealName() const
{
    return GetNodeText(SealNameNode);
}

QString OfdSignatureSeal::GetCreateDate() const
{
    return GetDateText(CreateDateIndex);
}

QString OfdSignatureSeal::GetValidStart() const
{
    return GetDateText(ValidStartIndex);
}

QString OfdSignatureSeal::GetValidEnd() const
{
    return GetDateText(ValidEndIndex);
}

QString OfdSignatureSeal::GetSealType() const
{
    return GetNodeInt(SealTypeNode);
}

QString OfdSignatureSeal::GetDateText(int layout1Index) const
{
    // GetCreateDate on a GB/T 38540 seal reads child 4, '0.0*1.0*2.2*3.4'; on a GM/T 0031 seal it
    // reads child 3.
    return GetNodeText(PropertyNode(layout == LayoutGbt38540 ? layout1Index + 1 : layout1Index));
}

QSharedPointer<Asn1Object> OfdSignatureSeal::GetTypedNode(const QString &nodeId) const
{
    return Asn1Object::FromNode(parser.GetNode(nodeId));
}

QString OfdSignatureSeal::GetNodeText(const QString &nodeId) const
{
    const QSharedPointer<Asn1Object> value = GetTypedNode(nodeId);
    if (!value) {
        qCDebug(lcModel, "GetNodeText-nodeId:objText == nullptr");
        return {};
    }
    return value->GetText();
}

QString OfdSignatureSeal::GetNodeInt(const QString &nodeId) const
{
    const QSharedPointer<Asn1Object> value = GetTypedNode(nodeId);
    if (!value) {
        qCWarning(lcModel) << "OfdSignatureSeal::GetNodeInt - node not found:" << nodeId;
        return {};
    }
    // The value is read as an integer and rendered in decimal; an absent node gives empty text,
    // not '0'.
    return QString::number(value->GetInt());
}

QDateTime OfdSignatureSeal::GetCreateDateTime() const
{
    return GetDateTime(CreateDateIndex);
}

QDateTime OfdSignatureSeal::GetValidStartTime() const
{
    return GetDateTime(ValidStartIndex);
}

QDateTime OfdSignatureSeal::GetValidEndTime() const
{
    return GetDateTime(ValidEndIndex);
}

QDateTime OfdSignatureSeal::GetDateTime(int layout1Index) const
{
    const QString nodeId = PropertyNode(layout == LayoutGbt38540 ? layout1Index + 1 : layout1Index);
    const auto time = qSharedPointerDynamicCast<Asn1Object_Time>(GetTypedNode(nodeId));
    // Only a node typed as an ASN.1 time yields a value; any other type gives an invalid
    // QDateTime.
    return time ? time->GetDateTime() : QDateTime();
}

OfdSignatureSeal::CertificateListKind OfdSignatureSeal::GetCertificateListKind() const
{
    // GM/T 0031 seals carry no kind field, so they always count as listing whole certificates.
    if (layout != LayoutGbt38540)
        return CertificatesListed;
    const QSharedPointer<Asn1Object> kind = GetTypedNode(CertListKindNode2020);
    // A kind other than DigestsListed, or an unreadable one, falls back to CertificatesListed.
    return kind && kind->GetInt() == DigestsListed ? DigestsListed : CertificatesListed;
}

QVector<QSharedPointer<Asn1Node>> OfdSignatureSeal::GetCertificateEntries() const
{
    const QSharedPointer<Asn1Node> list =
        parser.GetNode(layout == LayoutGbt38540 ? CertListNode2020 : CertListNode2014);
    // An absent list node gives no entries rather than an error.
    return list ? list->GetChildren() : QVector<QSharedPointer<Asn1Node>>();
}

// GB/T 38540-2020: certificate, algorithm and signature follow the seal information; GM/T
// 0031-2014 holds them in a SEQUENCE of their own.
QString OfdSignatureSeal::MakerNode(int child) const
{
    // Child 0 is the maker's certificate, 1 the algorithm and 2 the signature. GB/T 38540 maps
    // them to '0.0*1.1' through '0.0*1.3', and GM/T 0031 to '0.0*1.1*2.0' through '0.0*1.1*2.2'.
    return layout == LayoutGbt38540 ? QStringLiteral("0.0*1.%1").arg(child + 1)
                                    : QStringLiteral("0.0*1.1*2.%1").arg(child);
}

QByteArray OfdSignatureSeal::GetMakerCertificate() const
{
    const auto certificate = qSharedPointerDynamicCast<Asn1Object_OctetString>(GetTypedNode(MakerNode(0)));
    // Only an OCTET STRING counts; another type at that place gives empty bytes.
    return certificate ? certificate->GetBytes() : QByteArray();
}

QByteArray OfdSignatureSeal::GetMakerSignature() const
{
    const auto signature = qSharedPointerDynamicCast<Asn1Object_BitString>(GetTypedNode(MakerNode(2)));
    return signature ? signature->GetBytes() : QByteArray();
}

QByteArray OfdSignatureSeal::GetSealInfo() const
{
    const QSharedPointer<Asn1Node> info = parser.GetNode(SealInfoNode);
    // Returns the whole TLV of the seal information exactly as it appears in the input, so the
    // bytes match what the maker signed.
    return info ? info->GetEncoded() : QByteArray();
}

QByteArray OfdSignatureSeal::GetSealInfoWithMaker() const
{
    const QSharedPointer<Asn1Node> info = parser.GetNode(SealInfoNode);
    const QSharedPointer<Asn1Node> certificate = parser.GetNode(MakerNode(0));
    const QSharedPointer<Asn1Node> algorithm = parser.GetNode(MakerNode(1));
    if (!info || !certificate || !algorithm)
        return {};
    // The three encodings are joined unchanged and wrapped in a fresh SEQUENCE header built by
    // DerSequence.
    return DerSequence(info->GetEncoded() + certificate->GetEncoded() + algorithm->GetEncoded());
}
