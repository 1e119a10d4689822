/*
 * Tests SignatureSaveCheck, which takes a document's changed parts, finds the signatures a save
 * would break, and records their removal as further changed parts. initTestCase builds the package
 * once, and each test reopens it so its recorded changes start fresh. ChangedPartPaths reduces the
 * changed parts to paths and BrokenBy maps those paths to signatures. RecordRemoval marks files as
 * Removed and rewrites the signature list or OFD.xml as Replaced. IsSignedByKept reports whether a
 * path stays signed by a signature that is not being dropped. CountSignaturesInBytes counts
 * signatures straight from package bytes.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"
#include "model/SignatureSaveCheck.h"
#include "support/OpenedDocument.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {
// These paths have no leading slash, which is the form ChangedPartPaths reports: "/OFD.xml" comes
// back as "OFD.xml".
const QString PageContent = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString DocumentXml = QStringLiteral("Doc_0/Document.xml");
const QString ListPath = QStringLiteral("Doc_0/Signs/Signatures.xml");

// IDs are joined by single spaces in list order, so the result compares directly with strings such
// as "2 3".
QString Ids(const OfdSignatureList &signatures)
{
    QStringList ids;
    for (const QSharedPointer<OfdXmlSignature> &signature : signatures)
        ids.append(signature->GetId());
    return ids.join(' ');
}

// −1 means no changed part was recorded for the path.
int ChangeKind(OfdFileManage &document, const QString &path)
{
    const QSharedPointer<OfdChangedPart> part = document.GetChangedPart(path);
    return part ? part->Kind : -1;
}
} // namespace

// Which signatures a save's changed parts break, and the parts that take them out of the
// package. Signature 1 signs the page, 2 Document.xml, 3 the signature part of 2.
class TestSignatureSaveCheck : public QObject
{
    Q_OBJECT

    Sm2TestSigner signer;
    Sm2TestSigner maker;
    QByteArray package;

    // A valid signature whose list of signed entries is replaced by this single entry.
    SignedPackage::Signature Over(const QString &entry) const
    {
        SignedPackage::Signature signature = SignedPackage::Valid(signer, maker);
        signature.signedEntries = QStringList{entry};
        return signature;
    }

private slots:
    void initTestCase()
    {
        package = SignedPackage::Build(
            {Over(PageContent), Over(DocumentXml), Over(QStringLiteral("Doc_0/Signs/Sign_1/Signature.xml"))});
    }

    void BrokenByTheChangedParts_data()
    {
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QString>("broken");
        QTest::newRow("nothing") << QStringList() << "";
        QTest::newRow("unsigned part") << QStringList{QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml")} << "";
        // The page is signed only by signature 1, so changing it breaks only that one.
        QTest::newRow("page") << QStringList{PageContent} << "1";
        // Removing signature 2 changes what 3 signs.
        QTest::newRow("chained") << QStringList{DocumentXml} << "2 3";
        // The union is listed by ID: 1, then 2, then 3.
        QTest::newRow("both") << QStringList{PageContent, DocumentXml} << "1 2 3";
    }
    void BrokenByTheChangedParts()
    {
        QFETCH(QStringList, changed);
        QFETCH(QString, broken);
        // Each row checks a freshly opened document.
        SignatureSaveCheck check(OpenOfdDocument(package));
        QCOMPARE(Ids(check.BrokenBy(QSet<QString>(changed.begin(), changed.end()))), broken);
    }

    // The save's date stamp on OFD.xml is no change of its own; any other change is.
    void DateStampIsLeftOut()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
        auto stamp = QSharedPointer<OfdChangedPart>::create();
        stamp->Path = QStringLiteral("/OFD.xml");
        document->AddChangedPart(stamp);
        // The part's Kind is left at its default, so the change is not reported.
        QVERIFY(SignatureSaveCheck::ChangedPartPaths(*document).isEmpty());
        // A copy of the part with Kind set to Replaced is a real change, and ChangedPartPaths
        // reports it without the leading slash.
        stamp = QSharedPointer<OfdChangedPart>::create(*stamp);
        stamp->Kind = OfdChangedPart::Replaced;
        document->AddChangedPart(stamp);
        QCOMPARE(SignatureSaveCheck::ChangedPartPaths(*document), QSet<QString>{QStringLiteral("OFD.xml")});
    }

    // Some dropped: their files and list entries go, the rest stays listed and OFD.xml untouched.
    void RemovalOfSomeKeepsTheList()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
        SignatureSaveCheck check(document);
        // As in the "chained" row, changing Document.xml breaks signatures 2 and 3, which are the
        // ones stored under Sign_1 and Sign_2.
        const OfdSignatureList broken = check.BrokenBy({DocumentXml});
        QVERIFY(check.RecordRemoval(broken));
        for (const char *file : {"Sign_1/Signature.xml", "Sign_1/SignedValue.dat", "Sign_2/Signature.xml", "Sign_2/SignedValue.dat"})
            QCOMPARE(ChangeKind(*document, QStringLiteral("Doc_0/Signs/") + file), int(OfdChangedPart::Removed));
        QCOMPARE(ChangeKind(*document, QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml")), -1);
        QCOMPARE(ChangeKind(*document, QStringLiteral("OFD.xml")), -1);
        // The list is rewritten rather than removed, because one signature is left.
        QCOMPARE(ChangeKind(*document, ListPath), int(OfdChangedPart::Replaced));
        const XmlNodePtr list = ParseXml(document->GetChangedPart(ListPath)->Data);
        QVERIFY(list);
        const XmlNodeList left = list->GetChildrenByName(QStringLiteral("Signature"));
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first()->GetAttribute(QStringLiteral("BaseLoc")), QStringLiteral("Sign_0/Signature.xml"));
        // The page stays signed by signature 1, while Document.xml was signed only by signature 2,
        // which is dropped.
        QVERIFY(check.IsSignedByKept(PageContent, broken));
        QVERIFY(!check.IsSignedByKept(DocumentXml, broken));
    }

    // All dropped: the list goes and so does the DocBody's reference to it.
    void RemovalOfAllTakesTheListOut()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
        SignatureSaveCheck check(document);
        QVERIFY(check.RecordRemoval(check.GetSignatures()));
        QCOMPARE(ChangeKind(*document, ListPath), int(OfdChangedPart::Removed));
        // OFD.xml is rewritten so it no longer points at the removed list, while its reference to
        // Document.xml stays.
        QCOMPARE(ChangeKind(*document, QStringLiteral("OFD.xml")), int(OfdChangedPart::Replaced));
        const QByteArray root = document->GetChangedPart(QStringLiteral("OFD.xml"))->Data;
        QVERIFY(!root.contains("Signatures"));
        QVERIFY(root.contains("Doc_0/Document.xml"));
    }

    void CountsTheSignaturesOfPackageBytes()
    {
        QCOMPARE(SignatureSaveCheck::CountSignaturesInBytes(package), 3);
        // Bytes that do not open as a package count 0 signatures rather than failing.
        QCOMPARE(SignatureSaveCheck::CountSignaturesInBytes(QByteArray("not a package")), 0);
    }
};

OFD_TEST_MAIN(TestSignatureSaveCheck)
#include "tst_signaturesavecheck.moc"
