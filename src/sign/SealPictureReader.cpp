/*
 * Reads a seal's picture fields from ASN.1 bytes. Parse replaces the node tree, and each getter
 * looks up a fixed node path and turns its content octets into text, raw bytes or an integer. A
 * missing node gives empty content, so the text and data come back empty and the sizes 0.
 */
#include "sign/SealPictureReader.h"

#include "model/Asn1Node.h"

namespace {

const QString TypePath = QStringLiteral("0.0*1.0*2.3*3.0");
const QString DataPath = QStringLiteral("0.0*1.0*2.3*3.1");
const QString WidthPath = QStringLiteral("0.0*1.0*2.3*3.2");
const QString HeightPath = QStringLiteral("0.0*1.0*2.3*3.3");
constexpr int MaxIntegerOctets = 4;

} // namespace

SealPictureReader::SealPictureReader()
    : root(QSharedPointer<Asn1Node>::create())
{
    root->SetSelf(root);
}

void SealPictureReader::Parse(const QByteArray &bytes)
{
    // Each parse starts a fresh tree, so no field of an earlier seal remains.
    root = QSharedPointer<Asn1Node>::create();
    root->SetSelf(root);
    root->ParseRoot(bytes);
}

QByteArray SealPictureReader::GetContent(const QString &path) const
{
    const QSharedPointer<Asn1Node> node = root->FindByPath(path);
    return node ? node->GetContent() : QByteArray();
}

QString SealPictureReader::GetImageType() const
{
    const QByteArray content = GetContent(TypePath);
    // The type text ends at the first NUL octet, if there is one.
    const int end = content.indexOf('\0');
    return QString::fromUtf8(end < 0 ? content : content.left(end));
}

QByteArray SealPictureReader::GetImageData() const
{
    return GetContent(DataPath);
}

int SealPictureReader::GetWidth() const
{
    return BytesToInt(GetContent(WidthPath));
}

int SealPictureReader::GetHeight() const
{
    return BytesToInt(GetContent(HeightPath));
}

int SealPictureReader::BytesToInt(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxIntegerOctets)
        return 0;
    // The first octet's sign extends through the rest.
    qint32 value = qint8(bytes.at(0));
    // Shifting as unsigned keeps the sign from the first octet. For example, 01 2C gives 1, then
    // 256 + 44 = 300, and FF 38 gives -1, then -256 + 56 = -200.
    for (int i = 1; i < bytes.size(); ++i)
        value = qint32(quint32(value) << 8 | quint8(bytes.at(i)));
    return value;
}
