/*
 * Collects named package entries and writes them as a ZIP archive through QuaZip. Minimal provides
 * a one-page OFD document, and callers replace or add parts with SetEntry and SetXml before
 * calling Build or WriteTo. The entries keep the order they were added in, which is also the
 * archive's order. After building, CorruptEntryData and SetDeclaredSize change an archive's bytes
 * in place. Both find an entry through the ZIP central directory, so they produce damaged packages
 * without re-zipping.
 */
#include "OfdPackageBuilder.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <algorithm>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

const QString OfdPackageBuilder::OfdNamespace = QStringLiteral("http://www.ofdspec.org/2016");

namespace {

// This is the package root. Its DocRoot points at Doc_0/Document.xml, the part that Minimal and
// SetDocumentXml write.
const char OfdXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" Version="1.0" DocType="OFD">
<ofd:DocBody>
<ofd:DocInfo>
<ofd:DocID>6c2b1f0e8f6a4d1c9a3e5b7d2f4a6c8e</ofd:DocID>
<ofd:Title>Minimal</ofd:Title>
</ofd:DocInfo>
<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>
</ofd:DocBody>
</ofd:OFD>
)";

// MaxUnitID 4 equals the highest ID the minimal parts use: page 1, font 2, layer 3 and text object
// 4.
const char DocumentXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:CommonData>
<ofd:MaxUnitID>4</ofd:MaxUnitID>
<ofd:PageArea>
<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>
</ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
</ofd:CommonData>
<ofd:Pages>
<ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"></ofd:Page>
</ofd:Pages>
</ofd:Document>
)";

const char PublicResXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">
<ofd:Fonts>
<ofd:Font ID="2" FontName="SimSun" FamilyName="SimSun"></ofd:Font>
</ofd:Fonts>
</ofd:Res>
)";

// DeltaX lists four advances for the five characters of "Hello". Font 2 refers to the font
// declared in PublicResXml.
const char ContentXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">
<ofd:Content>
<ofd:Layer ID="3" Type="Body">
<ofd:TextObject ID="4" Boundary="20 20 100 10" Font="2" Size="5">
<ofd:FillColor Value="0 0 0"></ofd:FillColor>
<ofd:TextCode X="0" Y="5" DeltaX="3 3 3 3">Hello</ofd:TextCode>
</ofd:TextObject>
</ofd:Layer>
</ofd:Content>
</ofd:Page>
)";

const char EndOfCentralDirectory[] = "PK\x05\x06";
const char CentralHeader[] = "PK\x01\x02";
const char LocalHeader[] = "PK\x03\x04";

// The read has no bounds check, so callers must ensure that offset + 2 lies within zip. Read32
// needs offset + 4 in the same way.
quint16 Read16(const QByteArray &zip, int offset)
{
    return qFromLittleEndian<quint16>(zip.constData() + offset);
}

quint32 Read32(const QByteArray &zip, int offset)
{
    return qFromLittleEndian<quint32>(zip.constData() + offset);
}

// Offsets of the entry's central and local headers, found through the central directory.
bool FindHeaders(const QByteArray &zip, const QString &name, int *central, int *local)
{
    // lastIndexOf takes the last signature in the archive. The 22-byte check makes sure the fixed
    // end record is all present.
    const int end = zip.lastIndexOf(EndOfCentralDirectory);
    if (end < 0 || end + 22 > zip.size())
        return false;
    // In the ZIP end record, the total entry count is at +10 and the start of the central
    // directory is at +16.
    const int count = Read16(zip, end + 10);
    int offset = int(Read32(zip, end + 16));
    const QByteArray wanted = name.toUtf8();
    // Each central header has a fixed part of 46 bytes. The name length is at +28, the extra
    // length at +30, the comment length at +32 and the local header offset at +42.
    for (int i = 0; i < count && offset + 46 <= zip.size(); ++i) {
        if (zip.mid(offset, 4) != CentralHeader)
            return false;
        const int nameLength = Read16(zip, offset + 28);
        const int extraLength = Read16(zip, offset + 30);
        const int commentLength = Read16(zip, offset + 32);
        if (zip.mid(offset + 46, nameLength) == wanted) {
            *central = offset;
            *local = int(Read32(zip, offset + 42));
            // The offsets are taken only when a local header signature is found where the central
            // entry says it is.
            return zip.mid(*local, 4) == LocalHeader;
        }
        // This skips to the next central header past the variable name, extra and comment fields.
        offset += 46 + nameLength + extraLength + commentLength;
    }
    return false;
}

} // namespace

OfdPackageBuilder OfdPackageBuilder::Minimal()
{
    OfdPackageBuilder builder;
    builder.SetXml(QStringLiteral("OFD.xml"), QString::fromUtf8(OfdXml))
        .SetXml(QStringLiteral("Doc_0/Document.xml"), QString::fromUtf8(DocumentXml))
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), QString::fromUtf8(PublicResXml))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), QString::fromUtf8(ContentXml));
    return builder;
}

// The entry is appended even when the name is already present, so an archive with duplicate names
// can be built.
OfdPackageBuilder &OfdPackageBuilder::AddEntry(const QString &name, const QByteArray &bytes, Compression compression)
{
    items.append({name, bytes, compression});
    return *this;
}

// The first entry with that name is replaced in place and keeps its position. A new name is
// appended at the end.
OfdPackageBuilder &OfdPackageBuilder::SetEntry(const QString &name, const QByteArray &bytes, Compression compression)
{
    for (Item &item : items) {
        if (item.name == name) {
            item = {name, bytes, compression};
            return *this;
        }
    }
    return AddEntry(name, bytes, compression);
}

OfdPackageBuilder &OfdPackageBuilder::SetXml(const QString &name, const QString &xml, Compression compression)
{
    return SetEntry(name, xml.toUtf8(), compression);
}

OfdPackageBuilder &OfdPackageBuilder::SetDocumentXml(int maxUnitId, const QString &pagesXml,
                                                     const QString &physicalBox, const QString &moreCommonData)
{
    // The whole document part is replaced. The last arg call fills %3, %4 and %5 with physicalBox,
    // moreCommonData and pagesXml.
    return SetXml(QStringLiteral("Doc_0/Document.xml"),
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Document xmlns:ofd=\"%1\">"
                                 "<ofd:CommonData><ofd:MaxUnitID>%2</ofd:MaxUnitID>"
                                 "<ofd:PageArea><ofd:PhysicalBox>%3</ofd:PhysicalBox></ofd:PageArea>"
                                 "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>%4</ofd:CommonData>"
                                 "<ofd:Pages>%5</ofd:Pages></ofd:Document>\n")
                      .arg(OfdNamespace)
                      .arg(maxUnitId)
                      .arg(physicalBox, moreCommonData, pagesXml));
}

QString OfdPackageBuilder::PageEntry(int id, int index)
{
    return QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(id).arg(index);
}

QString OfdPackageBuilder::Part(const QString &root, const QString &body, const QString &attributes)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:%1 xmlns:ofd=\"%2\"%3>%4</ofd:%1>\n")
        .arg(root, OfdNamespace, attributes, body);
}

OfdPackageBuilder &OfdPackageBuilder::SetAttachments(const QString &attachmentsXml)
{
    // The reference is inserted before the document's closing tag. When Document.xml is absent,
    // Entry returns empty, nothing is replaced, and Document.xml is written as an empty entry.
    QString document = QString::fromUtf8(Entry(QStringLiteral("Doc_0/Document.xml")));
    document.replace(QStringLiteral("</ofd:Document>"),
                     QStringLiteral("<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments></ofd:Document>"));
    SetXml(QStringLiteral("Doc_0/Document.xml"), document);
    return SetXml(QStringLiteral("Doc_0/Attachs/Attachments.xml"), Part(QStringLiteral("Attachments"), attachmentsXml));
}

OfdPackageBuilder &OfdPackageBuilder::RemoveEntry(const QString &name)
{
    // Every entry with that name is removed, not only the first one.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const Item &item) { return item.name == name; }),
                items.end());
    return *this;
}

QStringList OfdPackageBuilder::EntryNames() const
{
    QStringList names;
    for (const Item &item : items)
        names.append(item.name);
    return names;
}

QByteArray OfdPackageBuilder::Entry(const QString &name) const
{
    // The first entry with a matching name wins. A missing name gives an empty array.
    for (const Item &item : items) {
        if (item.name == name)
            return item.bytes;
    }
    return QByteArray();
}

QByteArray OfdPackageBuilder::Build() const
{
    QByteArray zipBytes;
    QBuffer buffer(&zipBytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const Item &item : items) {
        QuaZipNewInfo info(item.name);
        // A fixed time keeps the archive bytes the same from run to run.
        info.dateTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        const bool stored = item.compression == Stored;
        QuaZipFile file(&zip);
        // Stored entries use method 0 and level 0, while all others are deflated at zlib's default
        // level.
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED,
                       stored ? 0 : Z_DEFAULT_COMPRESSION))
            return QByteArray();
        const bool written = file.write(item.bytes) == item.bytes.size();
        file.close();
        // A short write or a zip error on any entry makes the whole build return empty.
        if (!written || file.getZipError() != ZIP_OK)
            return QByteArray();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK ? zipBytes : QByteArray();
}

bool OfdPackageBuilder::WriteTo(const QString &path) const
{
    const QByteArray zip = Build();
    QFile file(path);
    // An empty build returns false before the file is opened, so the file on disk is left
    // untouched.
    return !zip.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(zip) == zip.size();
}

bool OfdPackageBuilder::CorruptEntryData(QByteArray *zip, const QString &name)
{
    int central = 0;
    int local = 0;
    // Entries with a compressed size of 0 (central header offset +20) are refused, since they have
    // no data byte to flip.
    if (!FindHeaders(*zip, name, &central, &local) || Read32(*zip, central + 20) == 0)
        return false;
    // The data starts after the 30-byte local header and its name and extra fields, whose lengths
    // are at +26 and +28. Flipping every bit of the first byte breaks the entry's CRC check or its
    // deflate stream.
    const int data = local + 30 + Read16(*zip, local + 26) + Read16(*zip, local + 28);
    (*zip)[data] = char(~(*zip)[data]);
    return true;
}

bool OfdPackageBuilder::SetDeclaredSize(QByteArray *zip, const QString &name, quint32 size)
{
    int central = 0;
    int local = 0;
    if (!FindHeaders(*zip, name, &central, &local))
        return false;
    // Only the uncompressed size is changed, at +24 in the central header and +22 in the local
    // header. The compressed size and the CRC stay as they were.
    qToLittleEndian(size, zip->data() + central + 24);
    qToLittleEndian(size, zip->data() + local + 22);
    return true;
}
