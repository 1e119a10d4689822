/*
 * Exercises the read-side queries of an opened OfdFileManage, mostly over the Rich package from
 * DocumentPackages. It covers page lookup by ID and index, page boxes with a document fallback,
 * templates, resources, fonts and multimedia. It also covers seal stamps and signatures, custom
 * tags, attachments, annotations and layer order codes. Parts built on first request must come
 * back as the same shared object on later calls. RecordingDocument counts file reads, and MakeFont
 * and MakeMedia build resources for the Add tests.
 */
#include "DocumentPackages.h"

#include "fonts/AppFontmanage.h"
#include "model/LayerOrderCode.h"
#include "model/OfdCustomTagNode.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdSealStamp.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlAttachment.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlSignature.h"
#include "support/TestMain.h"

using namespace DocumentPackages;

namespace {

// Logs every path requested through ReadFile before passing it to the base class, so a test can
// count how often one file is read.
class RecordingDocument : public OfdFileManage
{
public:
    QByteArray ReadFile(const QString &path) override
    {
        readPaths.append(path);
        return OfdFileManage::ReadFile(path);
    }
    QStringList readPaths;
};

// Builds a font whose ID, bytes and Bold vary per call while the names stay fixed, so a test can
// change one field at a time when checking how AddFont shares fonts.
QSharedPointer<OfdTypeFont> MakeFont(int id, const QByteArray &bytes, bool bold)
{
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->ID = id;
    font->FontBytes = bytes;
    font->FamilyName = "Embedded";
    font->FontName = "Embedded-Regular";
    font->Bold = bold;
    return font;
}

// Builds a multimedia resource from an ID, a type and its bytes, for the AddMultiMedia sharing
// checks.
QSharedPointer<OfdTypeMultiMedia> MakeMedia(int id, const QString &type, const QByteArray &bytes)
{
    auto media = QSharedPointer<OfdTypeMultiMedia>::create();
    media->ID = id;
    media->Type = type;
    media->MediaBytes = bytes;
    return media;
}

} // namespace

class TestOfdFileManageQueries : public QObject
{
    Q_OBJECT

private slots:
    void PagesAnswerByIdAndIndex()
    {
        const auto document = Open(Rich().Build());
        // ID 3 sits at index 1 and ID 7 at index 2. ID 4 names no page and index 3 is past the
        // end, so both lookups give -1, and the entry and page getters give null for such input.
        QCOMPARE(document->GetPageIndexById(3), 1);
        QCOMPARE(document->GetPageIndexById(4), -1);
        QCOMPARE(document->GetPageIdAt(2), 7);
        QCOMPARE(document->GetPageIdAt(3), -1);
        QCOMPARE(document->GetPageEntry(1)->BaseLoc, QString("Doc_0/Pages/Page_1/Content.xml"));
        QVERIFY(!document->GetPageEntry(-1));
        QCOMPARE(document->GetPage(7)->GetPageId(), 7);
        QVERIFY(!document->GetPage(4));
    }

    void PageAreaFallsBackToTheDocument_data()
    {
        QTest::addColumn<int>("pageId");
        QTest::addColumn<int>("boxType");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("own physical box") << 1 << 0 << QRectF(0, 0, 100, 50);
        // Page 3 has no Area and page 7 has no PhysicalBox, so both fall back to the document's 0
        // 0 210 297; the unknown page 99 does the same.
        QTest::newRow("page without Area") << 3 << 0 << QRectF(0, 0, 210, 297);
        QTest::newRow("Area without PhysicalBox") << 7 << 0 << QRectF(0, 0, 210, 297);
        QTest::newRow("own application box") << 7 << 1 << QRectF(0, 0, 80, 40);
        // Box type 2 is set neither on page 1 nor on the document, so the result is an empty
        // rectangle.
        QTest::newRow("no box anywhere") << 1 << 2 << QRectF();
        QTest::newRow("unknown page") << 99 << 0 << QRectF(0, 0, 210, 297);
    }
    void PageAreaFallsBackToTheDocument()
    {
        QFETCH(int, pageId);
        QFETCH(int, boxType);
        QFETCH(QRectF, box);
        const auto document = Open(Rich().Build());
        QCOMPARE(document->GetPageArea(pageId, boxType), box);
    }

    void TemplatesAreSharedAndOrdered()
    {
        const auto document = Open(Rich().Build());
        // Template 5 is first in the document's list. Template 6 is not declared, so its index is
        // -1, its content is empty and its page is null.
        QCOMPARE(document->GetTemplateIndex(5), 0);
        QCOMPARE(document->GetTemplateIndex(6), -1);
        QCOMPARE(document->GetTemplateBaseLoc(5), QString("Doc_0/Tpls/Tpl_0/Content.xml"));
        QCOMPARE(document->ReadTemplateContent(5), Rich().Entry("Doc_0/Tpls/Tpl_0/Content.xml"));
        QVERIFY(document->ReadTemplateContent(6).isEmpty());

        const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(5);
        QVERIFY(templatePage);
        // A second request returns the same cached page object.
        QCOMPARE(document->GetTemplatePage(5), templatePage);
        QVERIFY(!document->GetTemplatePage(6));
        templatePage->EnsureParsed();
        QCOMPARE(templatePage->GetAllPageItems()->size(), 1);

        document->GetPage(1)->EnsureParsed();
        // Page 1 refers to template 5 with order 0. Page 3 refers to none and page 99 does not
        // exist, so both give null.
        const QSharedPointer<OfdPageTemplateList> templates = document->GetPageTemplates(1);
        QVERIFY(templates);
        QCOMPARE(templates->GetCount(), 1);
        QCOMPARE(templates->GetItems().first()->GetTemplateID(), 5);
        QCOMPARE(templates->GetItems().first()->GetOrder(), 0);
        QVERIFY(!document->GetPageTemplates(3));
        QVERIFY(!document->GetPageTemplates(99));
    }

    void ResourcesAreLookedUp()
    {
        const auto document = Open(Rich().Build());
        QCOMPARE(document->GetColorSpace(8)->Type, QString("GRAY"));
        // Any unknown colour space ID yields one shared default with ID 0 and type RGB; asking for
        // 98 returns the same pointer.
        const QSharedPointer<OfdTypeColorSpace> fallback = document->GetColorSpace(99);
        QVERIFY(fallback);
        QCOMPARE(fallback->ID, 0);
        QCOMPARE(fallback->Type, QString("RGB"));
        QCOMPARE(document->GetColorSpace(98), fallback);
        QVERIFY(document->GetDrawParam(11, 0));
        // Draw parameter 11 exists in the resources; 12 does not.
        QVERIFY(!document->GetDrawParam(12, 0));
        QCOMPARE(document->GetMultiMedia(9, 0)->MediaFile, QString("Doc_0/Res/image_9.png"));
        // ID 9 is a multimedia resource, so looking it up as a composite graphic unit finds
        // nothing.
        QVERIFY(!document->GetCompositeGraphicUnit(9, 0));
        QVERIFY(!document->GetFont(99));
    }

    void FontFileIsReadOnce()
    {
        // Built directly instead of through Open, so the weak self-reference and the reader are
        // set by hand before ParseFile.
        QSharedPointer<RecordingDocument> document(new RecordingDocument);
        document->SetWeakSelf(document);
        document->SetFileReader(ReaderOver(Rich().Build()));
        QVERIFY(document->ParseFile());
        const QSharedPointer<OfdTypeFont> font = document->GetFont(6);
        QVERIFY(font);
        // Font 6 points at a file that gives no bytes here. It is still flagged, a second request
        // returns the same object, and the file has been read only once.
        QVERIFY(font->FontFlag);
        QVERIFY(font->FontBytes.isEmpty());
        QCOMPARE(document->GetFont(6), font);
        QCOMPARE(document->readPaths.count("Doc_0/Res/lost.ttf"), 1);
        // A font without a file is not marked.
        QVERIFY(!document->GetFont(2)->FontFlag);
    }

    void AddedFontsAreSharedByContent()
    {
        const auto document = Open(Rich().Build());
        QCOMPARE(document->AddFont(MakeFont(300, "bytes", false)), 300);
        // Same bytes and boldness as font 300, so AddFont returns 300 and ID 301 is never stored.
        // A change in Bold or in bytes keeps the new ID.
        QCOMPARE(document->AddFont(MakeFont(301, "bytes", false)), 300);
        QCOMPARE(document->AddFont(MakeFont(302, "bytes", true)), 302);
        QCOMPARE(document->AddFont(MakeFont(303, "other", false)), 303);
        QCOMPARE(document->GetFont(300)->FontBytes, QByteArray("bytes"));
        QVERIFY(!document->GetFont(301));
        // An added font answers before a resource of the same ID.
        document->AddFont(MakeFont(2, "own", false));
        QCOMPARE(document->GetFont(2)->FontBytes, QByteArray("own"));
    }

    void AddedMultiMediaIsSharedByContent()
    {
        const auto document = Open(Rich().Build());
        QCOMPARE(document->AddMultiMedia(MakeMedia(400, "Image", "png")), 400);
        QCOMPARE(document->AddMultiMedia(MakeMedia(401, "Image", "png")), 400);
        // Same bytes but a different Type, so this media keeps its own ID.
        QCOMPARE(document->AddMultiMedia(MakeMedia(402, "Video", "png")), 402);
        QCOMPARE(document->GetMultiMedia(400, 0)->MediaBytes, QByteArray("png"));
        // A media added under an existing resource ID answers before the resource.
        document->AddMultiMedia(MakeMedia(9, "Image", "replacement"));
        QCOMPARE(document->GetMultiMedia(9, 0)->MediaBytes, QByteArray("replacement"));
    }

    void SealStampsFollowTheSignatures()
    {
        const auto document = Open(Rich().Build());
        const OfdSealStampList all = document->GetAllSealStamps();
        // Two stamps come back in the order of their signatures. The first is s1 on page 3, which
        // is index 1; the second has PageRef 9, which names no page, so its index is -1.
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0)->StampId, QString("s1"));
        QCOMPARE(all.at(0)->PageId, 3);
        QCOMPARE(all.at(0)->PageIndex, 1);
        QCOMPARE(all.at(0)->Boundary, QString("10 10 40 40"));
        QCOMPARE(all.at(0)->SignatureIndex, 0);
        QCOMPARE(all.at(0)->SignedValuePath, QString("Doc_0/Signs/Sign_0/SignedValue.dat"));
        QVERIFY(all.at(0)->Valid);
        QCOMPARE(all.at(1)->PageRef, QString("9"));
        QCOMPARE(all.at(1)->PageIndex, -1);
        QCOMPARE(all.at(1)->Clip, QString("0 0 1 1"));

        // Only stamps whose page is 3 are returned; page 7 has none.
        const OfdSealStampList onPage = document->GetPageSealStamps(3);
        QCOMPARE(onPage.size(), 1);
        QCOMPARE(onPage.first()->StampId, QString("s1"));
        QVERIFY(document->GetPageSealStamps(7).isEmpty());

        OfdSignatureList signatures;
        QCOMPARE(document->GetPageSignatures(3, signatures), 1);
        QCOMPARE(signatures.first()->GetPath(), QString("Doc_0/Signs/Sign_0/Signature.xml"));
        QCOMPARE(document->GetPageSignatures(7, signatures), 1);
    }

    void VerificationNeverClaimsSuccessYet()
    {
        QString text;
        // A signed package still returns 0, with a message that is not the success text.
        QCOMPARE(Open(Rich().Build())->VerifySignatures(text), 0);
        QVERIFY(!text.isEmpty());
        QVERIFY(text != QString("验证成功！"));

        const auto unsigned_ = Open(OfdPackageBuilder::Minimal().Build());
        OfdSignatureList signatures;
        // With no signatures the count is 0 and the message is the fixed no-signature text.
        QCOMPARE(unsigned_->GetSignatures(signatures), 0);
        QCOMPARE(unsigned_->VerifySignatures(text), 0);
        QCOMPARE(text, QString("文件中没有签章信息！"));
    }

    void CustomTagsAreReadOnRequest()
    {
        const auto document = Open(Rich().Build());
        const QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
        QVERIFY(tags);
        QCOMPARE(document->GetCustomTags(), tags);
        // Once the part is read, CreateCustomTags hands back the existing object instead of making
        // another.
        QCOMPARE(document->CreateCustomTags(), tags);
        QCOMPARE(tags->GetFirstTag()->GetRootNode()->Name, QString("Invoice"));
        // The open sequence drops the part; the next request reads it again.
        QVERIFY(document->ParseFile());
        QVERIFY(document->GetCustomTags());
        QVERIFY(document->GetCustomTags() != tags);
    }

    void CustomTagsAreCreatedWhenMissing()
    {
        const auto document = Open(OfdPackageBuilder::Minimal().Build());
        QVERIFY(!document->GetCustomTags());
        // A missing part stays missing on repeated requests; only CreateCustomTags makes it.
        QVERIFY(!document->GetCustomTags());
        const QSharedPointer<OfdXmlCustomTagManage> created = document->CreateCustomTags();
        QVERIFY(created);
        // The new index goes to Doc_0/Tags/CustomTags.xml with one tag file holding a fixed root
        // name, and later requests return this same object.
        QCOMPARE(created->GetPath(), QString("Doc_0/Tags/CustomTags.xml"));
        QCOMPARE(created->GetFirstTag()->GetPath(), QString("Doc_0/Tags/CustomTag.xml"));
        QCOMPARE(created->GetFirstTag()->GetRootNode()->Name, QString("电子公文"));
        QCOMPARE(document->GetCustomTags(), created);
        QCOMPARE(document->CreateCustomTags(), created);
        // Document.xml in the package overlay names the new part once, and still every page.
        const QString documentXml = QString::fromUtf8(document->ReadFile("Doc_0/Document.xml"));
        QCOMPARE(documentXml.count("Tags/CustomTags.xml"), 1);
        QVERIFY(document->GetPageCount() > 0);
        // Rewriting Document.xml must keep every page entry.
        QCOMPARE(documentXml.count("<ofd:Page "), document->GetPageCount());
    }

    void AttachmentsAreReadOnce()
    {
        const auto document = Open(Rich().Build());
        const QSharedPointer<OfdAttachmentList> list = document->GetAttachments();
        QCOMPARE(list->size(), 1);
        // The list is read once and then returned as the same object.
        QCOMPARE(document->GetAttachments(), list);
        // "../../x.txt" stays inside the package.
        QCOMPARE(document->GetAttachment("3")->GetFileLoc(), QString("x.txt"));
        QCOMPARE(document->ReadFile(document->GetAttachment("3")->GetFileLoc()), QByteArray("attached"));
        // No attachment has ID 4.
        QVERIFY(!document->GetAttachment("4"));

        const QSharedPointer<OfdAttachmentList> none = Open(OfdPackageBuilder::Minimal().Build())->GetAttachments();
        QVERIFY(none);
        // A package without attachments gives an empty list, not null.
        QVERIFY(none->isEmpty());
    }

    void AnnotationsAreReadPerPage()
    {
        const auto document = Open(Rich().Build());
        QVERIFY(document->HasAnnotations());
        QVERIFY(document->HasPageAnnotations(3));
        // Page 3 carries annotations and page 1 has none; asking again for page 3 returns the same
        // annotation object.
        QVERIFY(!document->HasPageAnnotations(1));
        const QSharedPointer<OfdAnnotationList> annotations = document->GetPageAnnotations(3);
        QCOMPARE(annotations->size(), 1);
        QCOMPARE(annotations->first()->GetAnnots().size(), 1);
        QCOMPARE(document->GetPageAnnotations(3)->first(), annotations->first());
        QVERIFY(!Open(OfdPackageBuilder::Minimal().Build())->HasAnnotations());
    }

    void FontServiceLivesWithTheDocument()
    {
        const auto document = Open(Rich().Build());
        const QSharedPointer<AppFontmanage> service = document->GetAppFontmanage();
        QVERIFY(service);
        QVERIFY(document->ParseFile());
        // The font service survives a new ParseFile on the same document.
        QCOMPARE(document->GetAppFontmanage(), service);
    }

    void LayerOrderCodes_data()
    {
        QTest::addColumn<int>("pageKind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        // Page layers take the odd codes, 1 to 5 from Foreground to Background; template layers
        // take the even codes 2 to 6.
        QTest::newRow("page foreground") << 0 << "Foreground" << 1;
        QTest::newRow("page body") << 0 << "Body" << 3;
        QTest::newRow("page background") << 0 << "Background" << 5;
        // The type is matched without regard to case.
        QTest::newRow("page, body in lower case") << 0 << "body" << 3;
        QTest::newRow("template foreground") << 1 << "Foreground" << 2;
        QTest::newRow("template body") << 1 << "Body" << 4;
        QTest::newRow("template background") << 1 << "Background" << 6;
        // An unknown type on a template falls to the body code 4, and any other page kind gets 3
        // whatever the type.
        QTest::newRow("template, other type") << 1 << "Middle" << 4;
        QTest::newRow("other kind") << 2 << "Background" << 3;
        QTest::newRow("negative kind") << -1 << "Foreground" << 3;
    }
    void LayerOrderCodes()
    {
        QFETCH(int, pageKind);
        QFETCH(QString, type);
        QFETCH(int, code);
        QCOMPARE(LayerOrderCode(pageKind, type), code);
    }
};

OFD_TEST_MAIN(TestOfdFileManageQueries)
#include "tst_ofdfilemanagequeries.moc"
