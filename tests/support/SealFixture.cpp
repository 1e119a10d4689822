/*
 * Hand-assembles DER seal bytes, seal pictures and small OFD packages for the seal tests. The
 * private Integer, Ia5 and Sequence helpers all go through the public Der, which writes one
 * tag-length-value element. The package builders start from OfdPackageBuilder::Minimal through
 * OnePage, which holds a single filled square. SealedPackage then rewrites that page and adds the
 * signature parts around a caller-given seal.
 */
#include "SealFixture.h"

#include "support/OfdPackageBuilder.h"

#include <QBuffer>
#include <QPainter>

namespace SealFixture {

namespace {

// Big-endian minimal bytes, at least one: 0 gives 02 01 00, and 200 gives C8, whose top bit is
// set, so a 00 is prepended to keep it positive, giving 02 02 00 C8.
QByteArray Integer(int value)
{
    QByteArray content;
    do {
        content.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value > 0);
    if (quint8(content.at(0)) & 0x80)
        content.prepend('\0');
    return Der(0x02, content);
}

QByteArray Ia5(const QByteArray &text)
{
    return Der(0x16, text);
}

QByteArray Sequence(const QByteArray &content)
{
    return Der(0x30, content);
}

QString OfdXml(const QString &extra)
{
    // The caller's extra XML is placed after DocRoot, inside DocBody.
    return OfdPackageBuilder::Part("OFD", "<ofd:DocBody><ofd:DocInfo><ofd:DocID>5e2f</ofd:DocID></ofd:DocInfo>"
                       "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                           + extra + "</ofd:DocBody>");
}

QString FilledPage(const QString &box, const QString &color)
{
    // Layer ID 3 and path ID 4 are fixed. The path data draws a 20 x 20 square, and the Boundary
    // placeholder positions it on the page.
    return OfdPackageBuilder::Part("Page", QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">"
                                       "<ofd:PathObject ID=\"4\" Boundary=\"%1\" Fill=\"true\" Stroke=\"false\">"
                                       "<ofd:FillColor Value=\"%2\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C"
                                       "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                            .arg(box, color));
}

OfdPackageBuilder OnePage(const QString &pageBox, const QString &pathBox, const QString &color)
{
    // The number and page entry are passed as the minimal builder expects. The page box sets the
    // page size.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetDocumentXml(10, OfdPackageBuilder::PageEntry(1, 0), pageBox);
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", FilledPage(pathBox, color));
    return builder;
}

} // namespace

// Short form for lengths below 0x80, otherwise 0x80 plus the count of length bytes. For example,
// 300 bytes gives 82 01 2C, and an empty content gives length 00.
QByteArray Der(quint8 tag, const QByteArray &content)
{
    QByteArray out(1, char(tag));
    const int length = content.size();
    if (length < 0x80) {
        out.append(char(length));
    } else {
        QByteArray octets;
        for (int rest = length; rest > 0; rest >>= 8)
            octets.prepend(char(rest & 0xFF));
        out.append(char(0x80 | octets.size()));
        out.append(octets);
    }
    return out + content;
}

QByteArray Seal(const QString &pictureType, const QByteArray &pictureData, int width, int height)
{
    // Version 4 header with a fixed vendor ID.
    const QByteArray header = Sequence(Ia5("ES") + Integer(4) + Ia5("PELMORA-VID"));
    // Property: type 3, the name as UTF8String (0x0C), an INTEGER 1, then three GeneralizedTime
    // (0x18) values; no certificate list is included.
    const QByteArray property = Sequence(Integer(3) + Der(0x0C, QStringLiteral("测试印章").toUtf8()) + Integer(1)
                                         + Der(0x18, "20240101000000Z") + Der(0x18, "20240101000000Z")
                                         + Der(0x18, "20340101000000Z"));
    const QByteArray picture = Sequence(Ia5(pictureType.toLatin1()) + Der(0x04, pictureData) + Integer(width)
                                        + Integer(height));
    const QByteArray sealInfo = Sequence(header + Ia5("esid-0001") + property + picture);
    // The signature part is only an IA5 text inside a SEQUENCE, so any signature check on this
    // seal must fail.
    return Sequence(sealInfo + Sequence(Ia5("no signature here")));
}

QImage DiscPicture(bool transparentBackground, int side)
{
    // The ARGB format is needed for the transparent fill to keep alpha; RGB32 would store it as
    // opaque.
    QImage image(side, side, transparentBackground ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparentBackground ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    // The disc spans 10% to 90% of the side: with side 200 it runs from 20 to 180 pixels.
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    return image;
}

QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not checked; if the PNG cannot be written the returned bytes stay
    // empty.
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray OfdSealPicture()
{
    // Page 40 x 40 with the square's Boundary at 10 10 and 20 wide gives the red square from 10 to
    // 30 mm.
    return OnePage("0 0 40 40", "10 10 20 20", "255 0 0").Build();
}

QByteArray SealedPackage(const QByteArray &seal, const QString &clip, int stampCount)
{
    OfdPackageBuilder builder = OnePage("0 0 100 100", "0 0 100 100", "0 0 255");
    // Replaces the path data text produced by FilledPage so the square covers the whole 100 x 100
    // page. If FilledPage's path text changes, this replace silently matches nothing.
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   QString::fromUtf8(builder.Entry("Doc_0/Pages/Page_0/Content.xml"))
                       .replace("L 20 0 L 20 20 L 0 20", "L 100 0 L 100 100 L 0 100"));
    builder.SetXml("OFD.xml", OfdXml("<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>"));
    builder.SetXml("Doc_0/Signs/Signatures.xml",
                   OfdPackageBuilder::Part("Signatures", "<ofd:Signature ID=\"1\" Type=\"Seal\" BaseLoc=\"Sign_0/Signature.xml\"/>"));
    // The Clip attribute is written only for a non-empty clip, so the default produces stamps
    // without it.
    const QString clipAttribute = clip.isEmpty() ? QString() : QStringLiteral(" Clip=\"%1\"").arg(clip);
    QString stamps;
    // Stamp IDs run from 1 to stampCount, all on page 1 with the same Boundary; with stampCount 0
    // the SignedInfo has no stamps.
    for (int id = 1; id <= stampCount; ++id)
        stamps += QStringLiteral("<ofd:StampAnnot ID=\"%1\" PageRef=\"1\" Boundary=\"20 20 40 40\"%2/>").arg(id).arg(clipAttribute);
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml",
                   OfdPackageBuilder::Part("Signature", "<ofd:SignedInfo><ofd:References CheckMethod=\"1.2.156.10197.1.401\"/>"
                                         + stamps
                                         + "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal>"
                                           "</ofd:SignedInfo><ofd:SignedValue>SignedValue.dat</ofd:SignedValue>"),
                   OfdPackageBuilder::Stored);
    // Stored, as a picture compressed already would be, and the list of many stamps: either
    // may compress beyond the ratio the reader accepts.
    builder.SetEntry("Doc_0/Signs/Sign_0/Seal.esl", seal, OfdPackageBuilder::Stored);
    // Plain text rather than DER, so any parse of the signed value fails.
    builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", "no DER");
    return builder.Build();
}

} // namespace SealFixture
