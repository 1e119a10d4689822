/*
 * Every case follows the same path: records go into a fresh OfdCreator, SaveToBuffer turns them
 * into zip bytes, and CreatedPackageCheck reads entries back for comparison. The signature case
 * also inspects its records after saving, because the creator rewrites their XML trees in place.
 * Encryption is driven by encryptIniText and by a page encryptor held by the creator's document. A
 * failing encryptor makes the whole save return no bytes. MakeImportSourceGroups is checked on its
 * own, without a creator.
 */
#include "core/OfdContentCrypto.h"
#include "core/XmlParseWrite.h"
#include "creator/CreatorPageAnnotationsRecord.h"
#include "creator/CreatorPageRecord.h"
#include "creator/CreatorSignatureRecord.h"
#include "creator/CreatorTemplateRecord.h"
#include "creator/ExportPageList.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorAnnotations.h"
#include "creator/OfdCreatorDocument.h"
#include "support/CreatedPackageCheck.h"
#include "support/TestMain.h"

#include <QtTest>

// The creator: the package it writes when given nothing, its one ID counter, the entry
// order, Document.xml's page and template lists, and the signature and annotation parts.
namespace {

// Wraps a minimal page whose T element carries the given text, so each written Content.xml can be
// told apart; position is the page's place in the final page list, independent of the order in
// which pages are added.
QSharedPointer<CreatorPageRecord> PageRecord(int position, const QString &text)
{
    auto record = QSharedPointer<CreatorPageRecord>::create();
    record->content = ParseXml(QStringLiteral("<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Area>"
                                              "<ofd:PhysicalBox>0 0 10 10</ofd:PhysicalBox></ofd:Area>"
                                              "<ofd:Content><ofd:Layer/></ofd:Content><ofd:T>%1</ofd:T></ofd:Page>")
                                   .arg(text)
                                   .toUtf8());
    record->position = position;
    return record;
}

// Reads each Pages entry of Document.xml as "ID BaseLoc", for example "2
// Pages/Page_0/Content.xml".
QStringList PageEntries(const XmlNodePtr &document)
{
    QStringList entries;
    for (const XmlNodePtr &page : document->GetChild(QStringLiteral("Pages"))->GetChildren())
        entries << page->GetAttribute(QStringLiteral("ID")) + QLatin1Char(' ') + page->GetAttribute(QStringLiteral("BaseLoc"));
    return entries;
}

} // namespace

class TstOfdCreator : public QObject
{
    Q_OBJECT

private slots:
    void emptyCreatorWritesTheFourParts();
    void oneCounterForEveryId();
    void signIds_data();
    void signIds();
    void importedPagesFollowTheirPositions();
    void encryptIniComesBeforeTheDocumentAndEncryptsPages();
    void failedEncryptionFailsTheBuild();
    void signaturesAndAnnotationsLayout();
    void sourceGroupsFollowFirstPages();
};

void TstOfdCreator::emptyCreatorWritesTheFourParts()
{
    OfdCreator creator;
    const QByteArray zip = creator.SaveToBuffer();
    // The fixed order: the root part first, then the two resource parts, then Document.xml.
    QCOMPARE(CreatedPackageCheck::EntryNames(zip),
             QStringList({"OFD.xml", "Doc_0/PublicRes.xml", "Doc_0/DocumentRes.xml", "Doc_0/Document.xml"}));
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    const XmlNodePtr body = root->GetChild(QStringLiteral("DocBody"));
    QCOMPARE(body->GetChild(QStringLiteral("DocRoot"))->GetText(), QStringLiteral("Doc_0/Document.xml"));
    const XmlNodePtr info = body->GetChild(QStringLiteral("DocInfo"));
    // DocInfo holds only the two children checked here.
    QCOMPARE(info->GetChildren().size(), 2);
    QVERIFY(!QUuid(info->GetChild(QStringLiteral("DocID"))->GetText()).isNull());
    // The schema's xs:date, DocInfo ahead of DocRoot.
    QVERIFY(QDate::fromString(info->GetChild(QStringLiteral("CreationDate"))->GetText(), QStringLiteral("yyyy-MM-dd"))
                .isValid());
    QCOMPARE(body->GetChildren().first()->GetName(), QStringLiteral("DocInfo"));
    // Nothing imported: no Pages element, MaxUnitID the first unused ID.
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    QVERIFY(!document->GetChild(QStringLiteral("Pages")));
    QCOMPARE(document->GetGrandchild(QStringLiteral("CommonData"), QStringLiteral("MaxUnitID"))->GetText(),
             QStringLiteral("1"));
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(zip), QString());
}

void TstOfdCreator::oneCounterForEveryId()
{
    OfdCreator creator;
    // NextId and NextImportId share one counter, so their results interleave: 1, 2, 3.
    QCOMPARE(creator.NextId(), 1);
    QCOMPARE(creator.NextImportId(), 2);
    QCOMPARE(creator.NextId(), 3);
    // The loop makes 37 more calls, for IDs 4 through 40, so 41 is the first unused ID.
    for (int id = 4; id <= 40; ++id)
        creator.NextId();
    const QByteArray zip = creator.SaveToBuffer();
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    QCOMPARE(document->GetGrandchild(QStringLiteral("CommonData"), QStringLiteral("MaxUnitID"))->GetText(),
             QStringLiteral("41"));
    // Saving moved the counter past the MaxUnitID it wrote, so the next ID is 42, not 41.
    QCOMPARE(creator.NextId(), 42);
}

void TstOfdCreator::signIds_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("id");
    QTest::newRow("first") << 1 << "s001";
    QTest::newRow("tenth") << 10 << "s010";
    // Sign IDs are "s" followed by the call number zero-padded to three digits; wider numbers are
    // written in full, not cut.
    QTest::newRow("thousandth") << 1000 << "s1000";
}

void TstOfdCreator::signIds()
{
    QFETCH(int, call);
    OfdCreator creator;
    QString id;
    for (int index = 0; index < call; ++index)
        id = creator.NextSignId();
    QTEST(id, "id");
}

void TstOfdCreator::importedPagesFollowTheirPositions()
{
    OfdCreator creator;
    // IDs follow the order of AddImportedPage calls (1, 2, 3), while folders follow positions (2,
    // 0, 1), so the page added first ends up in Page_2.
    const int first = creator.AddImportedPage(PageRecord(2, QStringLiteral("third")));
    creator.AddImportedPage(PageRecord(0, QStringLiteral("first")));
    creator.AddImportedPage(PageRecord(1, QStringLiteral("second")));
    auto templateRecord = QSharedPointer<CreatorTemplateRecord>::create();
    templateRecord->content = "<template bytes kept as they are/>";
    // The template takes ID 4 from the same counter, and its file is named after that ID.
    templateRecord->id = creator.NextId();
    creator.AddTemplate(templateRecord);
    const QByteArray zip = creator.SaveToBuffer();
    QCOMPARE(first, 1);
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    QCOMPARE(PageEntries(document), QStringList({"2 Pages/Page_0/Content.xml", "3 Pages/Page_1/Content.xml",
                                                 "1 Pages/Page_2/Content.xml"}));
    const XmlNodePtr templatePage =
        document->GetChild(QStringLiteral("CommonData"))->GetChild(QStringLiteral("TemplatePage"));
    QCOMPARE(templatePage->GetAttribute(QStringLiteral("BaseLoc")), QStringLiteral("Tpls/Content_4.xml"));
    QCOMPARE(CreatedPackageCheck::Entry(zip, QStringLiteral("Doc_0/Tpls/Content_4.xml")),
             QByteArray("<template bytes kept as they are/>"));
    // After the three fixed parts come templates, then pages in position order, with Document.xml
    // moved after the parts it lists.
    QCOMPARE(CreatedPackageCheck::EntryNames(zip).mid(3),
             QStringList({"Doc_0/Tpls/Content_4.xml", "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Pages/Page_1/Content.xml",
                          "Doc_0/Pages/Page_2/Content.xml", "Doc_0/Document.xml"}));
    // Page_0 holds the page whose position was 0, even though it was added second.
    QCOMPARE(CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"))
                 ->GetChild(QStringLiteral("T"))
                 ->GetText(),
             QStringLiteral("first"));
}

void TstOfdCreator::encryptIniComesBeforeTheDocumentAndEncryptsPages()
{
    OfdCreator creator;
    creator.AddImportedPage(PageRecord(0, QStringLiteral("secret")));
    creator.encryptIniText = QStringLiteral("[password]\ndigest=abc");
    const QByteArray zip = creator.SaveToBuffer();
    const QStringList names = CreatedPackageCheck::EntryNames(zip);
    // encrypt.ini comes right after the fixed parts, ahead of the pages and Document.xml, and is
    // stored as given.
    QCOMPARE(names.mid(3), QStringList({"encrypt.ini", "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Document.xml"}));
    QCOMPARE(CreatedPackageCheck::Entry(zip, QStringLiteral("encrypt.ini")), QByteArray("[password]\ndigest=abc"));
    const QByteArray stored = CreatedPackageCheck::Entry(zip, QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    // The page text is absent from the stored bytes, and DecryptContent recovers XML that still
    // has its T element.
    QVERIFY(!stored.contains("secret"));
    QVERIFY(ParseXml(DecryptContent(stored))->GetChild(QStringLiteral("T")));
}

void TstOfdCreator::failedEncryptionFailsTheBuild()
{
    OfdCreator creator;
    creator.AddImportedPage(PageRecord(0, QStringLiteral("secret")));
    creator.encryptIniText = QStringLiteral("x");
    // An encryptor that returns empty bytes counts as a failure.
    creator.GetDocument()->SetPageEncryptor([](const QByteArray &) { return QByteArray(); });
    // The warning names the page by its ID, 1, the first ID from the counter.
    QTest::ignoreMessage(QtWarningMsg, "[OfdCreatorDocument::GetFiles] cannot encrypt page \"1\"");
    QTest::ignoreMessage(QtWarningMsg, "[OfdCreator::SaveToBuffer] the document parts could not be written");
    // One failed page fails the whole save: SaveToBuffer returns an empty buffer rather than a
    // package without that page.
    QVERIFY(creator.SaveToBuffer().isEmpty());
}

void TstOfdCreator::signaturesAndAnnotationsLayout()
{
    OfdCreator creator;
    const auto signature = [](const QByteArray &seal, const QByteArray &signedValue) {
        auto record = QSharedPointer<CreatorSignatureRecord>::create();
        record->root = ParseXml("<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:SignedInfo><ofd:Seal>"
                                "<ofd:BaseLoc>/old/seal</ofd:BaseLoc></ofd:Seal></ofd:SignedInfo>"
                                "<ofd:SignedValue>/old/value</ofd:SignedValue></ofd:Signature>");
        record->seal = seal;
        record->signedValue = signedValue;
        return record;
    };
    // One signature has seal and signed-value bytes; the other has neither.
    const auto withFiles = signature("SEAL", "VALUE");
    const auto withoutFiles = signature(QByteArray(), QByteArray());
    creator.AddSignature(withFiles);
    creator.AddSignature(withoutFiles);
    for (int pageId : {12, 15}) {
        auto record = QSharedPointer<CreatorPageAnnotationsRecord>::create();
        record->root = XmlNode::Create(QStringLiteral("PageAnnot"));
        record->pageId = pageId;
        creator.AddPageAnnotations(record);
    }
    const QByteArray zip = creator.SaveToBuffer();
    // Each signature gets a Sign_N folder by order, and the second, having no bytes, gets only its
    // Signature.xml.
    QCOMPARE(CreatedPackageCheck::EntryNames(zip).mid(3, 6),
             QStringList({"Doc_0/Signs/Signatures.xml", "Doc_0/Signs/Sign_0/Signature.xml",
                          "Doc_0/Signs/Sign_0/SignedValue.dat", "Doc_0/Signs/Sign_0/Seal.esl",
                          "Doc_0/Signs/Sign_1/Signature.xml", "Doc_0/Annotations.xml"}));
    const XmlNodePtr index = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Signs/Signatures.xml"));
    const XmlNodeList entries = index->GetChildren();
    QCOMPARE(entries.size(), 2);
    // Index entries get absolute BaseLoc paths and sign IDs in order, so the second is s002.
    QCOMPARE(entries.at(1)->GetAttributes(),
             QVector<XmlAttribute>({{"BaseLoc", "/Doc_0/Signs/Sign_1/Signature.xml"}, {"ID", "s002"}}));
    // The creator rewrites the record's own tree, pointing SignedValue and the seal's BaseLoc at
    // the newly written files.
    QCOMPARE(withFiles->root->GetChild(QStringLiteral("SignedValue"))->GetText(),
             QStringLiteral("/Doc_0/Signs/Sign_0/SignedValue.dat"));
    QCOMPARE(withFiles->root->FindDescendant(QStringLiteral("BaseLoc"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("/Doc_0/Signs/Sign_0/Seal.esl"));
    // Without bytes, SignedValue is emptied while the seal keeps its old BaseLoc.
    QCOMPARE(withoutFiles->root->GetChild(QStringLiteral("SignedValue"))->GetText(), QString());
    QCOMPARE(withoutFiles->root->FindDescendant(QStringLiteral("BaseLoc"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("/old/seal"));
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    // OFD.xml names the signature index without a leading slash.
    QCOMPARE(root->FindDescendant(QStringLiteral("Signatures"), XmlSearchDepth::Any())->GetText(),
             QStringLiteral("Doc_0/Signs/Signatures.xml"));
    const XmlNodePtr annotations = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Annotations.xml"));
    // Annotation files are numbered by record order from 0, so the second record, for page 15,
    // points at Annotation1.xml.
    QCOMPARE(annotations->GetChildren().at(1)->GetAttribute(QStringLiteral("PageID")), QStringLiteral("15"));
    QCOMPARE(annotations->GetChildren().at(1)->GetChild(QStringLiteral("FileLoc"))->GetText(),
             QStringLiteral("/Doc_0/Annots/Annotation1.xml"));
    QVERIFY(CreatedPackageCheck::EntryNames(zip).contains(QStringLiteral("Doc_0/Annots/Annotation1.xml")));
    const XmlNodePtr document = CreatedPackageCheck::EntryTree(zip, QStringLiteral("Doc_0/Document.xml"));
    // Two annotation records still give Document.xml a single Annotations element.
    QCOMPARE(document->GetChildrenByName(QStringLiteral("Annotations")).size(), 1);
}

void TstOfdCreator::sourceGroupsFollowFirstPages()
{
    auto list = QSharedPointer<ExportPageList>::create();
    // Two pages from source 7 surround one from source 9; pageIndex is set to 0, 10 and 20 so that
    // source indices can be traced.
    for (int key : {7, 9, 7}) {
        auto item = QSharedPointer<ExportPageItem>::create();
        item->docKey = key;
        item->pageIndex = list->pages.size() * 10;
        list->pages.append(item);
    }
    const QSharedPointer<ImportSourceGroups> groups = MakeImportSourceGroups(list);
    // Groups follow the first page of each source: key 7 (position 0), then key 9 (position 1).
    QCOMPARE(groups->size(), 2);
    QCOMPARE(groups->at(0)->docKey, 7);
    QCOMPARE(groups->at(0)->pages.size(), 2);
    // The second page of source 7 keeps its place in the list (2) and its source index (20).
    QCOMPARE(groups->at(0)->pages.at(1)->targetPosition, 2);
    QCOMPARE(groups->at(0)->pages.at(1)->sourceIndex, 20);
    QCOMPARE(groups->at(1)->pages.at(0)->targetPosition, 1);
}

OFD_TEST_MAIN(TstOfdCreator)
#include "tst_ofdcreator.moc"
