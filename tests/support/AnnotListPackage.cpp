/*
 * Builds OFD packages whose pages carry annotation files, and the Annot XML that goes into them.
 * Stamps are Annot elements wrapping a Square path object. Build starts from OfdPackageBuilder's
 * minimal package and gives each page an empty body layer. It writes an annotation file for each
 * non-empty entry, lists those files in an Annotations index, and links that index into
 * Document.xml.
 */
#include "support/AnnotListPackage.h"

#include "support/OfdPackageBuilder.h"

namespace AnnotListPackage {

namespace {

QString Square(int id, const QString &boundary, const QString &rgb, double size)
{
    // The single arg for %4 fills all four of its places, so the path is a closed square of that
    // side from the origin. The two-string arg fills %2 and %3.
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"%3\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %4 L 0 %4 C</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(boundary, rgb)
        .arg(size);
}

QString Annot(int id, const QString &type, const QString &creator, const QString &boundary, const QString &objects)
{
    // The Appearance gets a Boundary attribute only when one is given; an empty boundary leaves
    // the element bare.
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"%2\" Creator=\"%3\" LastModDate=\"2024-05-06\">"
                          "<ofd:Appearance%4>%5</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(type, creator, boundary.isEmpty() ? QString() : QStringLiteral(" Boundary=\"%1\"").arg(boundary), objects);
}

} // namespace

QString Stamp(int id, double x, double y, const QString &creator, const QString &rgb, const QString &type)
{
    // The annotation takes id and its square takes id + 1. The square sits at the appearance
    // origin, and the annotation's Boundary places it at (x, y).
    return Annot(id, type, creator, QStringLiteral("%1 %2 10 10").arg(x).arg(y),
                 Square(id + 1, QStringLiteral("0 0 10 10"), rgb, 10));
}

QString Ellipse(int id, double x, double y, const QString &rgb)
{
    // Unlike Stamp, this writes the element directly, with Subtype Ellipse and the same Boundary
    // on the annotation and its appearance. The path object has a stroke colour and no fill.
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Path\" Subtype=\"Ellipse\" Boundary=\"%2 %3 30 15\">"
                          "<ofd:Appearance Boundary=\"%2 %3 30 15\"><ofd:PathObject ID=\"%4\" Boundary=\"0 0 30 15\" "
                          "LineWidth=\"1\"><ofd:StrokeColor Value=\"%5\"/></ofd:PathObject></ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(id + 1)
        .arg(rgb);
}

QString StampWithoutBoundary(int id, double x, double y, const QString &creator)
{
    // With no Boundary on the annotation or its appearance, the square's own Boundary carries the
    // position.
    return Annot(id, QStringLiteral("Stamp"), creator, QString(),
                 Square(id + 1, QStringLiteral("%1 %2 10 10").arg(x).arg(y), QStringLiteral("0 0 255"), 10));
}

QString ManyStamps(int firstId, int count, const QString &creator)
{
    QString xml;
    // Reserves about 400 characters per stamp so the string is not regrown on each append.
    xml.reserve(count * 400);
    for (int i = 0; i < count; ++i) {
        const int id = firstId + 2 * i;
        // Stamps go in rows of 99 at 1 mm steps, wrapping after 99 rows: i = 100 lands at (1, 1),
        // and i = 9801 back at (0, 0).
        xml += Annot(id, QStringLiteral("Stamp"), creator, QStringLiteral("%1 %2 1 1").arg(i % 99).arg((i / 99) % 99),
                     Square(id + 1, QStringLiteral("0 0 1 1"), QStringLiteral("255 0 0"), 1));
    }
    return xml;
}

QByteArray Build(const QStringList &pageAnnots)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    QString index;
    for (int page = 0; page < pageAnnots.size(); ++page) {
        // Page IDs count from 1 while page folders count from Page_0; the index entry below uses
        // the same pair.
        pages += OfdPackageBuilder::PageEntry(page + 1, page);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(page),
                       OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"1000000\" Type=\"Body\"/></ofd:Content>"));
        // A page with an empty entry keeps its content file but gets no annotation file and no
        // index entry.
        if (pageAnnots.at(page).isEmpty())
            continue;
        index += QStringLiteral("<ofd:Page PageID=\"%1\"><ofd:FileLoc>Page_%2/Annotation.xml</ofd:FileLoc></ofd:Page>")
                     .arg(page + 1)
                     .arg(page);
        builder.SetXml(QStringLiteral("Doc_0/Annots/Page_%1/Annotation.xml").arg(page),
                       OfdPackageBuilder::Part("PageAnnot", pageAnnots.at(page)));
    }
    builder.SetDocumentXml(2000000, pages, QStringLiteral("0 0 100 100"),
                           QString());
    // Document.xml is rewritten as text, putting the Annotations reference right after the Pages
    // element. This depends on SetDocumentXml having written a closing ofd:Pages tag.
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")))
                       .replace(QStringLiteral("</ofd:Pages>"),
                                QStringLiteral("</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>")));
    // The index is written even when no page has annotations, and is then an empty Annotations
    // part.
    builder.SetXml(QStringLiteral("Doc_0/Annots/Annotations.xml"), OfdPackageBuilder::Part("Annotations", index));
    return builder.Build();
}

} // namespace AnnotListPackage
