/*
 * Builds a three-page OFD package for the layer and review panels. Helpers make the XML of a
 * filled square, a page whose blue square is scaled by a CTM, a seal signature file and a stamp.
 * Build() puts these together with a shared template, two seal signatures and, on request, an
 * annotation file for page 2. ReviewAnnot() gives annotation markup that callers pass into
 * Build().
 */
#include "support/LayeredPackage.h"

#include "support/OfdPackageBuilder.h"
#include "support/SealFixture.h"

namespace LayeredPackage {

namespace {

// Makes a filled 20 x 20 path drawn in the given colour, placed by the boundary text. The id fills
// %1, and the two-argument arg() fills %2 and %3.
QString Square(int id, const QString &box, const QString &color)
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(box, color);
}

// The layer gets the given id and its square gets id + 1; for example, page 1 has layer 10 and
// square 11. Only the pages built with withTemplate refer to template 50.
QString PageXml(bool withTemplate, int id)
{
    const QString tpl = withTemplate ? QStringLiteral("<ofd:Template TemplateID=\"50\"/>") : QString();
    // The blue square is scaled over the left half by its CTM.
    return OfdPackageBuilder::Part("Page", tpl + QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">").arg(id)
                            + Square(id + 1, "0 0 50 50", "0 0 255").replace("Fill=", "CTM=\"2.5 0 0 2.5 0 0\" Fill=")
                            + "</ofd:Layer></ofd:Content>");
}

// Every signature shares the same Seal.esl and SignedValue.dat names inside its own Sign_N folder.
QString Signature(const QString &stamps)
{
    return OfdPackageBuilder::Part("Signature", "<ofd:SignedInfo><ofd:References CheckMethod=\"1.2.156.10197.1.401\"/>" + stamps
                                 + "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal>"
                                   "</ofd:SignedInfo><ofd:SignedValue>SignedValue.dat</ofd:SignedValue>");
}

QString Stamp(int id, int page)
{
    // All stamps sit at 60..80 mm across and 20..40 mm down. Only the ID and the page differ.
    return QStringLiteral("<ofd:StampAnnot ID=\"%1\" PageRef=\"%2\" Boundary=\"60 20 20 20\"/>").arg(id).arg(page);
}

} // namespace

// Each "x y w h" becomes a closed rectangle path. For example, "10 5 20 8" gives r = 30 and b =
// 13, and so "M 10 5 L 10 13 L 30 13 L 30 5 C". After %1 is filled, the later arg() calls fill the
// lowest remaining markers in turn: subtype and creator, then ID + 1000 for the path, then the
// joined paths.
QString ReviewAnnot(int id, const QString &subtype, const QStringList &rects, const QString &creator)
{
    QStringList paths;
    for (const QString &rect : rects) {
        const QStringList v = rect.split(' ');
        const double x = v.value(0).toDouble(), y = v.value(1).toDouble();
        const double r = x + v.value(2).toDouble(), b = y + v.value(3).toDouble();
        paths.append(QStringLiteral("M %1 %2 L %1 %3 L %4 %3 L %4 %2 C").arg(x).arg(y).arg(b).arg(r));
    }
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Highlight\" Subtype=\"%2\" Creator=\"%3\" "
                          "LastModDate=\"2024-01-02 03:04:05\"><ofd:Remark>memo %1</ofd:Remark>"
                          "<ofd:Appearance Boundary=\"10 60 80 30\"><ofd:PathObject ID=\"%4\" Boundary=\"0 0 80 30\" "
                          "Fill=\"true\"><ofd:AbbreviatedData>%5</ofd:AbbreviatedData></ofd:PathObject>"
                          "</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(subtype, creator)
        .arg(id + 1000)
        .arg(paths.join(' '));
}

QByteArray Build(const QString &page2Annots)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    const QString pages = OfdPackageBuilder::PageEntry(1, 0) + OfdPackageBuilder::PageEntry(2, 1)
                          + OfdPackageBuilder::PageEntry(3, 2);
    builder.SetDocumentXml(200, pages, "0 0 100 100",
                           "<ofd:TemplatePage ID=\"50\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>");
    // The Annotations reference is spliced into the generated Document.xml just after the page
    // list, and the annotation files are only written in this case.
    if (!page2Annots.isEmpty()) {
        builder.SetXml("Doc_0/Document.xml",
                       QString::fromUtf8(builder.Entry("Doc_0/Document.xml"))
                           .replace("</ofd:Pages>", "</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
        builder.SetXml("Doc_0/Annots/Annotations.xml",
                       OfdPackageBuilder::Part("Annotations", "<ofd:Page PageID=\"2\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>"));
        builder.SetXml("Doc_0/Annots/Page_1/Annotation.xml", OfdPackageBuilder::Part("PageAnnot", page2Annots));
    }
    // Template 50 draws the red square at 60..80 mm on both axes.
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"51\" Type=\"Body\">" + Square(52, "60 60 20 20", "255 0 0")
                                    + "</ofd:Layer></ofd:Content>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", PageXml(true, 10));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", PageXml(false, 20));
    builder.SetXml("Doc_0/Pages/Page_2/Content.xml", PageXml(true, 30));
    builder.SetXml("OFD.xml", OfdPackageBuilder::Part("OFD", "<ofd:DocBody><ofd:DocInfo><ofd:DocID>5e2f</ofd:DocID></ofd:DocInfo>"
                                          "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                          "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>"));
    builder.SetXml("Doc_0/Signs/Signatures.xml",
                   OfdPackageBuilder::Part("Signatures", "<ofd:Signature ID=\"1\" Type=\"Seal\" BaseLoc=\"Sign_0/Signature.xml\"/>"
                                      "<ofd:Signature ID=\"2\" Type=\"Seal\" BaseLoc=\"Sign_1/Signature.xml\"/>"));
    // Both signatures use the same seal bytes. Their SignedValue.dat holds plain text and no DER
    // data.
    const QByteArray seal = SealFixture::Seal("PNG", SealFixture::PngBytes(SealFixture::DiscPicture(true)));
    // Stamp IDs are counted per signature, so stamp ID 1 appears in both signatures, on page 1 and
    // on page 3.
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml", Signature(Stamp(1, 1) + Stamp(2, 2)));
    builder.SetXml("Doc_0/Signs/Sign_1/Signature.xml", Signature(Stamp(1, 3)));
    for (const QString &sign : {QStringLiteral("Sign_0"), QStringLiteral("Sign_1")}) {
        builder.SetEntry("Doc_0/Signs/" + sign + "/Seal.esl", seal);
        builder.SetEntry("Doc_0/Signs/" + sign + "/SignedValue.dat", "no DER");
    }
    return builder.Build();
}

} // namespace LayeredPackage
