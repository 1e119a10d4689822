/*
 * Builds in-memory OFD packages that serve as source documents for the page importer. Document()
 * writes every part into an OfdPackageBuilder: the OFD.xml root, Document.xml with its page list,
 * the public and document resource files, a template page, the page contents, one page annotation
 * and one seal signature. Build() then returns the finished archive bytes. The label is
 * substituted into the text of both pages, so two fixture documents differ only in that text.
 * ImageBytes() gives the picture stored as image resource 6.
 */
#include "ImportFixture.h"

#include "OfdPackageBuilder.h"
#include "SealFixture.h"

#include <QImage>

namespace ImportFixture {

namespace {

// Wraps DocBody children in an OFD root that names the ofd namespace and points DocRoot at
// Doc_0/Document.xml. The two-argument arg() fills %1 and %2 in a single pass, so any percent
// markers inside the inner markup are left as they are.
QString Ofd(const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:OFD xmlns:ofd=\"%1\" Version=\"1.0\" "
                          "DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>fixture</ofd:DocID></ofd:DocInfo>"
                          "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>%2</ofd:DocBody></ofd:OFD>")
        .arg(OfdPackageBuilder::OfdNamespace, inner);
}

// Page 10 has its own 200 x 100 page box, and its single %1 receives the label. The text uses font
// 4, colour space 5 and the layer's draw parameter 7. The image's CTM of 20 scales the unit image
// square to its 20 x 20 boundary. The path carries a stroke colour and a click action.
const char PageZero[] = R"(<ofd:Area><ofd:PhysicalBox>0 0 200 100</ofd:PhysicalBox></ofd:Area>
<ofd:Template TemplateID="3" ZOrder="Background"/>
<ofd:Content><ofd:Layer ID="20" DrawParam="7">
<ofd:TextObject ID="21" Font="4" Size="5" Boundary="10 10 80 10"><ofd:FillColor ColorSpace="5" Value="0 0 255"/>
<ofd:TextCode X="0" Y="5" DeltaX="4">%1</ofd:TextCode></ofd:TextObject>
<ofd:ImageObject ID="22" ResourceID="6" CTM="20 0 0 20 0 0" Boundary="10 30 20 20"/>
<ofd:PathObject ID="23" Boundary="50 30 20 20" LineWidth="1"><ofd:StrokeColor ColorSpace="5" Value="255 0 0"/>
<ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto><ofd:Dest Type="XYZ" PageID="0"/></ofd:Goto></ofd:Action></ofd:Actions>
<ofd:AbbreviatedData>M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer></ofd:Content>)";

// Page 11 has no Area, so it falls back to the document's 210 x 297 PageArea. Its two %1 markers
// are both filled by one arg() call, so both text lines show the label. The fonts are named by
// family text rather than by a resource ID.
const char PageOne[] = R"(<ofd:Template TemplateID="3" ZOrder="Background"/>
<ofd:Content><ofd:Layer ID="30">
<ofd:TextObject ID="31" Font="宋体" Size="5" Boundary="10 10 80 10"><ofd:TextCode X="0" Y="5">%1</ofd:TextCode></ofd:TextObject>
<ofd:TextObject ID="32" Font="宋体" Size="5" Boundary="10 20 80 10"><ofd:TextCode X="0" Y="5">%1</ofd:TextCode></ofd:TextObject>
<ofd:ImageObject ID="33" ResourceID="6" CTM="30 0 0 30 0 0" Boundary="10 40 30 30"/>
</ofd:Layer></ofd:Content>)";

// Template 3 places image 6 at x 180..190 mm. A CTM of 10 matches the 10 x 10 boundary.
const char TemplatePage[] = R"(<ofd:Content><ofd:Layer ID="40">
<ofd:ImageObject ID="41" ResourceID="6" CTM="10 0 0 10 0 0" Boundary="180 5 10 10"/>
</ofd:Layer></ofd:Content>)";

// Annotation 60's path uses coordinates relative to its appearance box. The line from 0,0 to
// 100,40 therefore spans the whole 100 x 40 box that starts 50 mm down the page.
const char Annotation[] = R"(<ofd:Annot ID="60" Type="Path" Creator="fixture"><ofd:Appearance Boundary="0 50 100 40">
<ofd:PathObject ID="61" Boundary="0 0 100 40" LineWidth="2"><ofd:StrokeColor ColorSpace="5" Value="0 128 0"/>
<ofd:AbbreviatedData>M 0 0 L 100 40</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Appearance></ofd:Annot>)";

} // namespace

QByteArray ImageBytes()
{
    // A 6 x 6 orange image is encoded by SealFixture, so every call yields the same picture.
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(QColor(255, 160, 0));
    return SealFixture::PngBytes(image);
}

QByteArray Document(const QString &label, bool withBrokenPage)
{
    // A fresh builder is used, so every part the document needs is written below.
    OfdPackageBuilder builder;
    builder.SetXml("OFD.xml", Ofd(QStringLiteral("<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures>")));
    QString pages = QStringLiteral("<ofd:Page ID=\"10\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                                   "<ofd:Page ID=\"11\" BaseLoc=\"Pages/Page_1/Content.xml\"/>");
    // Page 12 is listed only when asked for. Its content entry is added further down under the
    // same condition.
    if (withBrokenPage)
        pages += QStringLiteral("<ofd:Page ID=\"12\" BaseLoc=\"Pages/Page_2/Content.xml\"/>");
    // MaxUnitID 70 stays above the highest object ID used in the package, which is 61 in the
    // annotation.
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document",
                                           "<ofd:CommonData><ofd:MaxUnitID>70</ofd:MaxUnitID><ofd:PageArea>"
                                           "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                           "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                                           "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                                           "<ofd:TemplatePage ID=\"3\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/>"
                                           "</ofd:CommonData><ofd:Pages>"
                                               + pages
                                               + "</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    // BaseLoc "Res" makes the font's file resolve to Doc_0/Res/font_4.ttf, the entry written
    // below.
    builder.SetXml("Doc_0/PublicRes.xml",
                   OfdPackageBuilder::Part("Res",
                                           "<ofd:Fonts><ofd:Font ID=\"4\" FontName=\"FixtureSans\" FamilyName=\"FixtureSans\">"
                                           "<ofd:FontFile>font_4.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"
                                           "<ofd:ColorSpaces><ofd:ColorSpace ID=\"5\" Type=\"RGB\"/></ofd:ColorSpaces>",
                                           " BaseLoc=\"Res\""));
    builder.SetXml("Doc_0/DocumentRes.xml",
                   OfdPackageBuilder::Part("Res",
                                           "<ofd:MultiMedias><ofd:MultiMedia ID=\"6\" Type=\"Image\" Format=\"PNG\">"
                                           "<ofd:MediaFile>image_6.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
                                           "<ofd:DrawParams><ofd:DrawParam ID=\"7\" LineWidth=\"0.5\">"
                                           "<ofd:FillColor ColorSpace=\"5\" Value=\"255 0 0\"/></ofd:DrawParam></ofd:DrawParams>",
                                           " BaseLoc=\"Res\""));
    // The font entry is a fixed text, so every fixture document carries byte-identical font data.
    builder.SetEntry("Doc_0/Res/font_4.ttf", "the same font bytes in every fixture document");
    builder.SetEntry("Doc_0/Res/image_6.png", ImageBytes(), OfdPackageBuilder::Stored);
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", OfdPackageBuilder::Part("Page", TemplatePage));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", OfdPackageBuilder::Part("Page", QString::fromUtf8(PageZero).arg(label)));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", OfdPackageBuilder::Part("Page", QString::fromUtf8(PageOne).arg(label)));
    // The entry is written raw rather than through SetXml, so the content of page 12 cannot be
    // parsed as XML.
    if (withBrokenPage)
        builder.SetEntry("Doc_0/Pages/Page_2/Content.xml", "this page content is not XML");
    // FileLoc is relative to the Annots folder, so page 10's annotations are read from
    // Doc_0/Annots/Page_0/Annotation.xml.
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations",
                                           "<ofd:Page PageID=\"10\"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>"));
    builder.SetXml("Doc_0/Annots/Page_0/Annotation.xml", OfdPackageBuilder::Part("PageAnnot", Annotation));
    builder.SetXml("Doc_0/Signs/Signatures.xml",
                   OfdPackageBuilder::Part("Signatures", "<ofd:Signature ID=\"1\" Type=\"Seal\" BaseLoc=\"Sign_0/Signature.xml\"/>"));
    // The stamp sits on page 10 at 150..190 mm across and 60..100 mm down, matching the 40-sized
    // disc picture in Seal.esl.
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml",
                   OfdPackageBuilder::Part("Signature",
                                           "<ofd:SignedInfo><ofd:References CheckMethod=\"1.2.156.10197.1.401\"/>"
                                           "<ofd:StampAnnot ID=\"1\" PageRef=\"10\" Boundary=\"150 60 40 40\"/>"
                                           "<ofd:Seal><ofd:BaseLoc>Seal.esl</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
                                           "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue>"));
    builder.SetEntry("Doc_0/Signs/Sign_0/Seal.esl",
                     SealFixture::Seal(QStringLiteral("png"), SealFixture::PngBytes(SealFixture::DiscPicture(false, 40))),
                     OfdPackageBuilder::Stored);
    // The signed value holds plain text and no DER data, so only the stamp's appearance is usable.
    builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", "no DER");
    return builder.Build();
}

} // namespace ImportFixture
