/*
 * Builds a signed two-page package that carries every kind of part a save must keep. The XML texts
 * below hold the root DocBody, the Document.xml body and the two page contents. Build() starts
 * from OfdPackageBuilder::Minimal() and replaces or adds the parts. It then makes one real
 * signature over the entries that SignedEntries() lists and returns the archive bytes. Because the
 * signature covers page 2, the attachment and the vendor part, edits limited to page 1, the
 * document's lists or its annotations leave it valid.
 */
#include "KeptPartsPackage.h"

#include "support/OfdPackageBuilder.h"
#include "support/SignedPackage.h"

#include <QBuffer>
#include <QImage>

namespace KeptPartsPackage {

namespace {

// The DocInfo fills every metadata field, including one custom data item, so a save that drops any
// of them is visible.
const char OfdXml[] = R"(<ofd:DocBody><ofd:DocInfo><ofd:DocID>a1b2c3d4e5f60718293a4b5c6d7e8f90</ofd:DocID>
<ofd:Title>Kept parts</ofd:Title><ofd:Author>Zhang San</ofd:Author><ofd:Subject>Keeping</ofd:Subject>
<ofd:CreationDate>2023-03-01</ofd:CreationDate><ofd:ModDate>2023-03-02</ofd:ModDate>
<ofd:Creator>Archive Office</ofd:Creator><ofd:CreatorVersion>7.1</ofd:CreatorVersion>
<ofd:CustomDatas><ofd:CustomData Name="dept">records</ofd:CustomData></ofd:CustomDatas></ofd:DocInfo>
<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot><ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>)";

// MaxUnitID 40 stays above every ID used here, the highest being attachment 30. Both the outline
// and the bookmark jump to page ID 2. The permissions set Export to false and allow three printed
// copies.
const char DocumentXml[] = R"(<ofd:CommonData><ofd:MaxUnitID>40</ofd:MaxUnitID>
<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>
<ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes></ofd:CommonData>
<ofd:Pages><ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="2" BaseLoc="Pages/Page_1/Content.xml"/></ofd:Pages>
<ofd:Outlines><ofd:OutlineElem Title="Second page"><ofd:Actions><ofd:Action Event="CLICK"><ofd:Goto>
<ofd:Dest Type="XYZ" PageID="2" Left="0" Top="0"/></ofd:Goto></ofd:Action></ofd:Actions></ofd:OutlineElem></ofd:Outlines>
<ofd:Permissions><ofd:Edit>true</ofd:Edit><ofd:Annot>true</ofd:Annot><ofd:Export>false</ofd:Export>
<ofd:Signature>true</ofd:Signature><ofd:Watermark>true</ofd:Watermark><ofd:PrintScreen>true</ofd:PrintScreen>
<ofd:Print Printable="true" Copies="3"/></ofd:Permissions>
<ofd:Bookmarks><ofd:Bookmark Name="Kept mark"><ofd:Dest Type="XYZ" PageID="2" Left="0" Top="40"/></ofd:Bookmark></ofd:Bookmarks>
<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments><ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>
<ofd:Extensions>Extensions.xml</ofd:Extensions>)";

// The five glyphs of "Hello" need four DeltaX gaps. Image 3's CTM of 40 matches its 40 x 40
// boundary.
const char PageOne[] = R"(<ofd:Content><ofd:Layer ID="4" Type="Body">
<ofd:TextObject ID="5" Boundary="80 30 100 10" Font="2" Size="6"><ofd:FillColor Value="0 0 0"/>
<ofd:TextCode X="0" Y="6" DeltaX="4 4 4 4">Hello</ofd:TextCode></ofd:TextObject>
<ofd:ImageObject ID="6" ResourceID="3" CTM="40 0 0 40 0 0" Boundary="120 60 40 40"/>
</ofd:Layer></ofd:Content>)";

// The six glyphs of "Second" need five DeltaX gaps.
const char PageTwo[] = R"(<ofd:Content><ofd:Layer ID="7" Type="Body">
<ofd:TextObject ID="8" Boundary="20 20 100 10" Font="2" Size="6"><ofd:FillColor Value="0 0 0"/>
<ofd:TextCode X="0" Y="6" DeltaX="4 4 4 4 4">Second</ofd:TextCode></ofd:TextObject>
</ofd:Layer></ofd:Content>)";

// Encodes a 64 x 64 green image as PNG through a QBuffer over the returned byte array.
QByteArray Picture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// These paths must match the entries that Build() writes, because the signature lists exactly
// these three.
QStringList SignedEntries()
{
    return {QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), QStringLiteral("Doc_0/Attachs/note.txt"),
            QStringLiteral("Doc_0/Vendor/state.bin")};
}

QByteArray Build(const Sm2TestSigner &signer, const Sm2TestSigner &maker)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // The third argument adds the root attributes Version 1.1 and DocType.
    builder.SetXml("OFD.xml", OfdPackageBuilder::Part("OFD", OfdXml, QStringLiteral(" Version=\"1.1\" DocType=\"OFD\"")));
    builder.SetXml("Doc_0/Document.xml", OfdPackageBuilder::Part("Document", DocumentXml));
    builder.SetXml("Doc_0/DocumentRes.xml",
                   OfdPackageBuilder::Part("Res", "<ofd:MultiMedias><ofd:MultiMedia ID=\"3\" Type=\"Image\" Format=\"PNG\">"
                                                  "<ofd:MediaFile>image_3.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>",
                                           QStringLiteral(" BaseLoc=\"Res\"")));
    builder.SetEntry("Doc_0/Res/image_3.png", Picture(), OfdPackageBuilder::Stored);
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", OfdPackageBuilder::Part("Page", PageOne));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", OfdPackageBuilder::Part("Page", PageTwo));
    builder.SetXml("Doc_0/Attachs/Attachments.xml",
                   OfdPackageBuilder::Part("Attachments", "<ofd:Attachment ID=\"30\" Name=\"note\" Format=\"txt\" Visible=\"true\">"
                                                          "<ofd:FileLoc>note.txt</ofd:FileLoc></ofd:Attachment>"));
    builder.SetEntry("Doc_0/Attachs/note.txt", QByteArrayLiteral("kept attachment\n"));
    builder.SetXml("Doc_0/Tags/CustomTags.xml",
                   OfdPackageBuilder::Part("CustomTags", "<ofd:CustomTag TypeID=\"ofdls\"><ofd:FileLoc>CustomTag.xml</ofd:FileLoc></ofd:CustomTag>"));
    // Written with SetXml and not Part, because the custom tag uses its own ofdls namespace rather
    // than the ofd one.
    builder.SetXml("Doc_0/Tags/CustomTag.xml",
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofdls:LogicalStructure "
                                  "xmlns:ofdls=\"http://www.ofdspec.org/2016/logical-structure\" version=\"1.0\">"
                                  "<ofdls:逻辑结构/></ofdls:LogicalStructure>"));
    builder.SetXml("Doc_0/Extensions.xml",
                   OfdPackageBuilder::Part("Extensions", "<ofd:Extension AppName=\"Archive Office\" RefId=\"1\">"
                                                         "<ofd:Property Name=\"batch\">17</ofd:Property></ofd:Extension>"));
    // A part no reader knows, kept as it is.
    builder.SetEntry("Doc_0/Vendor/state.bin", QByteArray("\x01\x02vendor state\x00\xff", 17), OfdPackageBuilder::Stored);

    // The signature is added last, after every entry in SignedEntries() is in the builder. Its
    // entry list is replaced by those three paths.
    SignedPackage::Signature signature = SignedPackage::Valid(signer, maker);
    signature.signedEntries = SignedEntries();
    SignedPackage::AddSignatures(&builder, {signature});
    return builder.Build();
}

} // namespace KeptPartsPackage
