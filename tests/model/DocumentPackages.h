/*
 * Builds OFD test packages in memory and opens them either as a bare package reader or as a whole
 * document. PageContent makes one page-content part holding a single text object. Rich assembles a
 * full package from such parts plus the root, document, resource, signature, annotation,
 * attachment and custom-tag parts, each of which finds the next by the path written into it, so
 * the paths passed to SetXml must match those references. ReaderOver and Open both take the built
 * bytes; Open hands them, with a document index and an optional result flag, to OpenOfdDocument.
 */
#ifndef DOCUMENTPACKAGES_H
#define DOCUMENTPACKAGES_H

#include "support/OpenedDocument.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "support/OfdPackageBuilder.h"

#include <QSharedPointer>
#include <QString>

// Packages for the tests of the opened document, and the document opened over them
// the way the document window opens one.
namespace DocumentPackages {

// The layer gets ID objectId - 1 and the text object gets objectId, so PageContent(21) makes layer
// 20 holding object 21 with the text "P21". Callers pick IDs spaced so these pairs never clash.
// area and templates are pasted in as given, in that order, before Content; an empty string adds
// nothing.
inline QString PageContent(int objectId, const QString &area = QString(), const QString &templates = QString())
{
    // The text is drawn with font 2, which Rich declares in its public resources.
    return OfdPackageBuilder::Part(QStringLiteral("Page"),
                area + templates
                    + QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                                     "<ofd:TextObject ID=\"%2\" Boundary=\"20 20 100 10\" Font=\"2\" Size=\"5\">"
                                     "<ofd:TextCode X=\"0\" Y=\"5\">P%2</ofd:TextCode></ofd:TextObject>"
                                     "</ofd:Layer></ofd:Content>")
                          .arg(objectId - 1)
                          .arg(objectId));
}

// Three pages (IDs 1, 3, 7), a template page (ID 5), public and document resources,
// a signature with stamps on pages 3 and 9, annotations, attachments and custom tags.
inline OfdPackageBuilder Rich()
{
    OfdPackageBuilder builder;
    // DocRoot and Signatures are the paths the other SetXml calls below must use, relative to the
    // package root.
    builder.SetXml("OFD.xml",
                   OfdPackageBuilder::Part("OFD",
                        "<ofd:DocBody><ofd:DocInfo><ofd:DocID>rich</ofd:DocID><ofd:Title>Rich</ofd:Title>"
                        "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                        "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>",
                        " Version=\"1.0\" DocType=\"OFD\""));
    // MaxUnitID 250 is above every object, resource and annotation ID used here. The page IDs 1, 3
    // and 7 differ from their indices 0, 1 and 2.
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document",
                        "<ofd:CommonData><ofd:MaxUnitID>250</ofd:MaxUnitID>"
                        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                        "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                        "<ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"></ofd:TemplatePage>"
                        "</ofd:CommonData><ofd:Pages>"
                        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page>"
                        "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_1/Content.xml\"></ofd:Page>"
                        "<ofd:Page ID=\"7\" BaseLoc=\"Pages/Page_2/Content.xml\"></ofd:Page>"
                        "</ofd:Pages>"
                        "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"
                        "<ofd:Attachments>Attachs/Attachments.xml</ofd:Attachments>"
                        "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"));
    // With BaseLoc "Res", font 6's file would be Doc_0/Res/lost.ttf, and no such entry is set, so
    // that font's file is absent from the package.
    builder.SetXml("Doc_0/PublicRes.xml",
                   OfdPackageBuilder::Part("Res",
                        "<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"SimSun\" FamilyName=\"SimSun\"></ofd:Font>"
                        "<ofd:Font ID=\"6\" FontName=\"Lost\" FamilyName=\"Lost\">"
                        "<ofd:FontFile>lost.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>",
                        " BaseLoc=\"Res\""));
    // Media 9 resolves under BaseLoc "Res" to the entry set just below.
    builder.SetXml("Doc_0/DocumentRes.xml",
                   OfdPackageBuilder::Part("Res",
                        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"8\" Type=\"GRAY\"></ofd:ColorSpace></ofd:ColorSpaces>"
                        "<ofd:DrawParams><ofd:DrawParam ID=\"11\" LineWidth=\"0.5\"></ofd:DrawParam></ofd:DrawParams>"
                        "<ofd:MultiMedias><ofd:MultiMedia ID=\"9\" Type=\"Image\">"
                        "<ofd:MediaFile>image_9.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>",
                        " BaseLoc=\"Res\""));
    // The entry exists, but its bytes are not an image, so any decode of media 9 fails.
    builder.SetEntry("Doc_0/Res/image_9.png", QByteArray("not really a png"));
    // Content of template page 5: layer 40 with object 41.
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml", PageContent(41));
    // Page 1 has an Area with its own PhysicalBox and draws template 5 as its background.
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   PageContent(21, "<ofd:Area><ofd:PhysicalBox>0 0 100 50</ofd:PhysicalBox></ofd:Area>",
                               "<ofd:Template TemplateID=\"5\" ZOrder=\"Background\"></ofd:Template>"));
    // Page 3 has no Area, so only the document's PageArea gives its size.
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", PageContent(31));
    // Page 7's Area gives only an ApplicationBox.
    builder.SetXml("Doc_0/Pages/Page_2/Content.xml",
                   PageContent(71, "<ofd:Area><ofd:ApplicationBox>0 0 80 40</ofd:ApplicationBox></ofd:Area>"));
    builder.SetXml("Doc_0/Signs/Signatures.xml",
                   OfdPackageBuilder::Part("Signatures",
                        "<ofd:MaxSignId>1</ofd:MaxSignId>"
                        "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\"></ofd:Signature>"));
    // Stamp s1 refers to page 3, which exists. Stamp s2 refers to page 9, which no Page element
    // declares. No SignedValue.dat entry is set.
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml",
                   OfdPackageBuilder::Part("Signature",
                        "<ofd:SignedInfo>"
                        "<ofd:StampAnnot ID=\"s1\" PageRef=\"3\" Boundary=\"10 10 40 40\"></ofd:StampAnnot>"
                        "<ofd:StampAnnot ID=\"s2\" PageRef=\"9\" Boundary=\"5 5 20 20\" Clip=\"0 0 1 1\">"
                        "</ofd:StampAnnot></ofd:SignedInfo>"
                        "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue>"));
    // Only page 3 has annotations. FileLoc is relative to the Annots folder.
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations",
                        "<ofd:Page PageID=\"3\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>"));
    builder.SetXml("Doc_0/Annots/Page_1/Annotation.xml",
                   OfdPackageBuilder::Part("PageAnnot",
                        "<ofd:Annot ID=\"61\" Type=\"Highlight\"><ofd:Appearance Boundary=\"0 0 10 10\">"
                        "</ofd:Appearance></ofd:Annot>"));
    // The attachment's FileLoc climbs out of Doc_0/Attachs to the package root, where x.txt is set
    // below. Its ID 3 repeats a page ID.
    builder.SetXml("Doc_0/Attachs/Attachments.xml",
                   OfdPackageBuilder::Part("Attachments",
                        "<ofd:Attachment ID=\"3\" Name=\"a\"><ofd:FileLoc>../../x.txt</ofd:FileLoc>"
                        "</ofd:Attachment>"));
    builder.SetEntry("x.txt", QByteArray("attached"));
    builder.SetXml("Doc_0/Tags/CustomTags.xml",
                   OfdPackageBuilder::Part("CustomTags", "<ofd:CustomTag><ofd:FileLoc>Tag_0.xml</ofd:FileLoc></ofd:CustomTag>"));
    // This tag file has no ofd namespace. It points at object 21 on page 1, the text object
    // written into Page_0.
    builder.SetXml("Doc_0/Tags/Tag_0.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice><Buyer><ObjectRef PageRef=\"1\">21"
                   "</ObjectRef></Buyer></Invoice>\n");
    // The builder is returned by value, so callers may still change or remove its entries before
    // Build.
    return builder;
}

// Returns a null pointer when the bytes cannot be opened, so callers test for null rather than
// checking a flag.
inline QSharedPointer<OfdFileReader> ReaderOver(const QByteArray &packageBytes)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(packageBytes) ? reader : QSharedPointer<OfdFileReader>();
}

inline QSharedPointer<OfdFileManage> Open(const QByteArray &packageBytes, int docIndex = 0, bool *opened = nullptr)
{
    return OpenOfdDocument(packageBytes, docIndex, opened);
}

} // namespace DocumentPackages

#endif // DOCUMENTPACKAGES_H
