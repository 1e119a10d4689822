/*
 * Checks that fonts added to an opened document with AddFont are written into a resource part when
 * OfdDocumentAnnotations::Store runs. Each test builds a small package with OfdPackageBuilder,
 * opens it, adds a font, stores, and reads the changed parts back through ParseXml. One test also
 * adds a picture and a stamp annotation before storing. The checks cover where Fonts goes inside
 * an existing part and that MaxUnitID moves past the new ID. They also cover creating and listing
 * a missing part, and font and multimedia entries sharing one DocumentRes part in a single store.
 */
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include "core/XmlParseWrite.h"
#include "creator/OfdDocumentAnnotations.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/PageAnnotations.h"

#include <QtTest>

namespace {

// Root part of the minimal package; the tests edit it before building and read it back after
// storing.
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");

// Bold font whose FontName and FamilyName are the same family; the given ID is the one AddFont
// should return and the saved entry should carry.
QSharedPointer<OfdTypeFont> BoldFont(int id)
{
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->ID = id;
    font->FontName = font->FamilyName = QStringLiteral("楷体");
    font->Bold = true;
    return font;
}

// The fonts of a text box join the document's resource part when its annotations are saved.
XmlNodePtr StoredTree(const QSharedPointer<OfdFileManage> &document, const QString &path)
{
    // Only parts the store recorded as changed are returned; an untouched part gives a null tree,
    // which is how the tests tell written from not written.
    const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(path);
    return part ? ParseXml(part->Data) : XmlNodePtr();
}

} // namespace

class TestDocumentAddedFonts : public QObject
{
    Q_OBJECT

private slots:
    // Into the public resources, after their colour spaces and before their multimedia, with
    // MaxUnitID above the font's ID; a font the part holds already is not written again.
    void JoinTheResourcePart()
    {
        // PublicRes starts with a colour space and an empty MultiMedias element, so the new Fonts
        // element must be inserted between them rather than appended.
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetXml("Doc_0/PublicRes.xml",
                       OfdPackageBuilder::Part("Res",
                                               "<ofd:ColorSpaces><ofd:ColorSpace ID=\"3\" Type=\"RGB\"/></ofd:ColorSpaces>"
                                               "<ofd:MultiMedias/>",
                                               " BaseLoc=\"Res\""));
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        // AddFont returns the registered ID, which here stays the font's own 40.
        QCOMPARE(document->AddFont(BoldFont(40)), 40);
        OfdDocumentAnnotations annotations(document.data());
        QVERIFY(annotations.Store());
        const XmlNodePtr res = StoredTree(document, "Doc_0/PublicRes.xml");
        QVERIFY(res);
        const XmlNodeList children = res->GetChildren();
        // Three children, ColorSpaces, Fonts and MultiMedias, so index 1 checks the position of
        // Fonts.
        QCOMPARE(children.size(), 3);
        QCOMPARE(children.at(1)->GetName(), QString("Fonts"));
        const XmlNodePtr font = children.at(1)->GetChildren().first();
        QCOMPARE(font->GetAttribute("ID"), QString("40"));
        QCOMPARE(font->GetAttribute("FamilyName"), QString("楷体"));
        QCOMPARE(font->GetAttribute("Bold"), QString("true"));
        const XmlNodePtr documentXml = StoredTree(document, DocumentPart);
        QVERIFY(documentXml);
        // One above the added font's ID: 40 + 1 = 41.
        QCOMPARE(documentXml->GetChild("CommonData")->GetChild("MaxUnitID")->GetText(), QString("41"));

        // The part as a save in place wrote it: the font is there, nothing more to write.
        builder.SetEntry("Doc_0/PublicRes.xml", document->GetChangedPart("Doc_0/PublicRes.xml")->Data);
        // Reopening with the stored bytes and adding the same ID-40 bold font must leave PublicRes
        // unchanged, so the store saw the font as already present.
        const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(builder.Build());
        saved->AddFont(BoldFont(40));
        OfdDocumentAnnotations again(saved.data());
        QVERIFY(again.Store());
        QVERIFY(!saved->GetChangedPart("Doc_0/PublicRes.xml"));
    }

    // A document without resource parts gets a new PublicRes.xml that Document.xml lists.
    void NewPartWhenThereIsNone()
    {
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        // Both the entry and its reference in Document.xml are removed; the string removal only
        // matches if the minimal package writes that element exactly this way.
        builder.RemoveEntry("Doc_0/PublicRes.xml");
        QString documentXml = QString::fromUtf8(builder.Entry(DocumentPart));
        documentXml.remove("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>");
        builder.SetXml(DocumentPart, documentXml);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        document->AddFont(BoldFont(40));
        OfdDocumentAnnotations annotations(document.data());
        QVERIFY(annotations.Store());
        const XmlNodePtr res = StoredTree(document, "Doc_0/PublicRes.xml");
        QVERIFY(res);
        // The created part holds just the one font, and CommonData in Document.xml now names it.
        QCOMPARE(res->GetChild("Fonts")->GetChildren().size(), 1);
        QCOMPARE(StoredTree(document, DocumentPart)->GetChild("CommonData")->GetChild("PublicRes")->GetText(),
                 QString("PublicRes.xml"));
    }

    // With document resources only, the fonts of a text box and the picture of a stamp saved
    // together both land in that one part: neither write may drop the other's entries.
    void FontsAndPicturesShareTheDocumentResources()
    {
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.RemoveEntry("Doc_0/PublicRes.xml");
        // Before the store, DocumentRes holds only an empty MultiMedias element.
        builder.SetXml("Doc_0/DocumentRes.xml", OfdPackageBuilder::Part("Res", "<ofd:MultiMedias/>", " BaseLoc=\"Res\""));
        // The reference is switched from PublicRes to DocumentRes, leaving DocumentRes as the
        // document's only resource part.
        QString documentXml = QString::fromUtf8(builder.Entry(DocumentPart));
        documentXml.replace("<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>",
                            "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>");
        builder.SetXml(DocumentPart, documentXml);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(builder.Build());
        QVERIFY(document);
        document->AddFont(BoldFont(40));
        auto media = QSharedPointer<OfdTypeMultiMedia>::create();
        media->ID = 45;
        media->Type = QStringLiteral("Image");
        media->Format = QStringLiteral("PNG");
        media->MediaFile = QStringLiteral("stamp.png");
        // Only the 8-byte PNG signature; the test inspects resource entries, not image data.
        media->MediaBytes = QByteArray("\x89PNG\r\n\x1a\n", 8);
        const int mediaId = document->AddMultiMedia(media);
        QCOMPARE(mediaId, 45);
        // The stamp's ImageObject points at the picture through ResourceID, set to the ID that
        // AddMultiMedia returned.
        const XmlNodePtr stamp = ParseXml(
            QStringLiteral("<ofd:Annot xmlns:ofd=\"%1\" ID=\"50\" Type=\"Stamp\"><ofd:Appearance Boundary=\"0 0 10 10\">"
                           "<ofd:ImageObject ID=\"51\" ResourceID=\"%2\" Boundary=\"0 0 10 10\" CTM=\"10 0 0 10 0 0\"/>"
                           "</ofd:Appearance></ofd:Annot>")
                .arg(OfdPackageBuilder::OfdNamespace)
                .arg(mediaId)
                .toUtf8());
        QVERIFY(stamp);
        PageAnnotations page;
        page.added.append(stamp);
        OfdDocumentAnnotations annotations(document.data());
        // The stamp is queued as an added annotation with AddPage(1, ...), so this one Store
        // writes both the font and the multimedia entry.
        annotations.AddPage(1, page);
        QVERIFY(annotations.Store());
        // Each section must hold one entry; if one write replaced the part with only its own
        // entries, one of these counts would be zero.
        const XmlNodePtr res = StoredTree(document, "Doc_0/DocumentRes.xml");
        QVERIFY(res);
        QCOMPARE(res->GetChild("Fonts")->GetChildren().size(), 1);
        QCOMPARE(res->GetChild("Fonts")->GetChildren().first()->GetAttribute("ID"), QString("40"));
        QCOMPARE(res->GetChild("MultiMedias")->GetChildren().size(), 1);
        QCOMPARE(res->GetChild("MultiMedias")->GetChildren().first()->GetAttributeInt("ID", 0), mediaId);
    }
};

OFD_TEST_MAIN(TestDocumentAddedFonts)
#include "tst_documentaddedfonts.moc"
