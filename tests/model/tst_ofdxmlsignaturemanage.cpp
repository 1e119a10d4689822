/*
 * Tests OfdXmlSignatureManage against packages built in memory by OfdPackageBuilder. The helpers
 * write a Signatures.xml list and one Signature.xml part per signature. Parse opens the package
 * through OfdFileReader, wraps the reader in FakeFileManage, and feeds the list's bytes to the
 * manager. The tests check the order, paths and IDs of the listed signatures, stamp selection by
 * page, and that a failed reparse keeps the earlier list. They also check the per-signature lines
 * that VerifyAll and VerifySignatures build, including for packages signed by SignedPackage with
 * SM2 test signers.
 */
#include "core/OfdFileReader.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "model/StampAnnot.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

namespace {

// The SignedInfo holds only the given stamps, so it never lists signed files. The SignedValue
// location is relative by default and resolves against the part's directory, as in
// "Doc_0/Signs/Sign_0/SignedValue.dat".
QString SignatureXml(const QString &stamps, const QString &signedValue = "SignedValue.dat")
{
    return OfdPackageBuilder::Part("Signature", "<ofd:SignedInfo>" + stamps + "</ofd:SignedInfo><ofd:SignedValue>" + signedValue
                                 + "</ofd:SignedValue>");
}

QString Stamp(const QString &id, const QString &pageRef)
{
    // Every stamp shares Boundary "1 2 3 4". PageRef is inserted as written, so callers can pass
    // forms such as "05" or "x".
    return QString("<ofd:StampAnnot ID=\"%1\" PageRef=\"%2\" Boundary=\"1 2 3 4\"></ofd:StampAnnot>").arg(id, pageRef);
}

// Holds the file manager the signature manager reads parts through, together with the manager, so
// both live as long as the test needs them.
struct Fixture
{
    QSharedPointer<FakeFileManage> document;
    QSharedPointer<OfdXmlSignatureManage> signatures;
};

// SetPath and SetFileManage come before PasrseXml. They give the manager the directory for
// relative BaseLoc values (Sign_0/Signature.xml becomes Doc_0/Signs/Sign_0/Signature.xml) and the
// source of the signature parts.
Fixture Parse(const OfdPackageBuilder &builder)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(builder.Build());
    Fixture fixture{FakeFileManage::Create(reader), QSharedPointer<OfdXmlSignatureManage>::create()};
    fixture.signatures->SetPath("Doc_0/Signs/Signatures.xml");
    fixture.signatures->SetFileManage(fixture.document);
    fixture.signatures->PasrseXml(reader->GetFileContent("Doc_0/Signs/Signatures.xml"));
    return fixture;
}

// The three entries use three BaseLoc forms: relative, absolute with a leading slash, and an
// unprefixed Signature element whose part is never written. Signature 1 has stamps with PageRef
// "5", "05" and "7". Signature 2 has one stamp with PageRef "x" and an absolute SignedValue
// location.
OfdPackageBuilder ThreeSignatures()
{
    OfdPackageBuilder builder;
    builder.SetXml("Doc_0/Signs/Signatures.xml",
                   OfdPackageBuilder::Part("Signatures", "<ofd:MaxSignId>3</ofd:MaxSignId>"
                                      "<ofd:Signature ID=\"1\" BaseLoc=\"Sign_0/Signature.xml\"></ofd:Signature>"
                                      "<ofd:Signature ID=\"2\" BaseLoc=\"/Doc_0/Signs/Sign_1/Signature.xml\">"
                                      "</ofd:Signature><Signature ID=\"3\" BaseLoc=\"Sign_2/Signature.xml\"></Signature>"));
    builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml", SignatureXml(Stamp("a", "5") + Stamp("b", "05") + Stamp("c", "7")));
    builder.SetXml("Doc_0/Signs/Sign_1/Signature.xml", SignatureXml(Stamp("d", "x"), "/Doc_0/sv.dat"));
    return builder;
}

// False when the bytes do not open as a document or when VerifySignatures returns anything other
// than 1.
bool VerifyPackage(const QByteArray &package, QString &message)
{
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
    return document && document->VerifySignatures(message) == 1;
}

} // namespace

class TestOfdXmlSignatureManage : public QObject
{
    Q_OBJECT

private slots:
    // GetIndex matches each list position 0 to 2. The absolute BaseLoc loses its leading slash.
    // The unprefixed third element is still listed.
    void SignaturesAreListedInFileOrder()
    {
        const Fixture fixture = Parse(ThreeSignatures());
        OfdSignatureList list;
        QCOMPARE(fixture.signatures->GetSignatures(list), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.at(i)->GetIndex(), i);
        QCOMPARE(list.at(0)->GetPath(), QString("Doc_0/Signs/Sign_0/Signature.xml"));
        QCOMPARE(list.at(1)->GetPath(), QString("Doc_0/Signs/Sign_1/Signature.xml"));
        QCOMPARE(list.at(1)->GetId(), QString("2"));
        QCOMPARE(list.at(0)->GetSignedValuePath(), QString("Doc_0/Signs/Sign_0/SignedValue.dat"));
        // A missing Signature.xml gives nothing, and is tried again later.
        StampAnnotList stamps;
        QCOMPARE(list.at(2)->GetStampAnnots(0, stamps), 0);
        QVERIFY(list.at(2)->GetSignedValuePath().isEmpty());
    }

    void StampsAreSelectedByPageId()
    {
        const Fixture fixture = Parse(ThreeSignatures());
        OfdSignatureList list;
        fixture.signatures->GetSignatures(list);
        StampAnnotList stamps;
        // Page 5 matches both "5" and "05", so the PageRef is compared as a number. That gives 2
        // stamps, and the second of them is "b".
        QCOMPARE(list.first()->GetStampAnnots(5, stamps), 2);
        QCOMPARE(stamps.at(1)->ID, QString("b"));
        QCOMPARE(stamps.at(1)->Boundary, QString("1 2 3 4"));
        // Page 0 selects all three stamps. The list is appended to, not cleared, so its size grows
        // from 2 to 5 while the call returns only the 3 it added.
        QCOMPARE(list.first()->GetStampAnnots(0, stamps), 3);
        QCOMPARE(stamps.size(), 5);
        // A PageRef that is not a number never matches a page.
        QCOMPARE(list.at(1)->GetStampAnnots(0, stamps), 1);
        QVERIFY(!list.at(1)->HasStampOnPage(1));
        // The leading slash of "/Doc_0/sv.dat" is dropped, as it is for BaseLoc.
        QCOMPARE(list.at(1)->GetSignedValuePath(), QString("Doc_0/sv.dat"));

        // onPage starts with one entry. Page 7 adds only signature 1, and the call returns the
        // list's size, 2. Page 8 adds nothing and still returns 2.
        OfdSignatureList onPage{list.at(2)};
        QCOMPARE(fixture.signatures->GetPageSignatures(7, onPage), 2);
        QCOMPARE(onPage.at(1), list.first());
        QCOMPARE(fixture.signatures->GetPageSignatures(8, onPage), 2);
    }

    void UnparsablePartKeepsTheList()
    {
        Fixture fixture = Parse(ThreeSignatures());
        // The truncated XML fails to parse, and the three signatures from the earlier parse stay
        // listed.
        QVERIFY(!fixture.signatures->PasrseXml("<ofd:Signatures><ofd:Signature"));
        OfdSignatureList list;
        QCOMPARE(fixture.signatures->GetSignatures(list), 3);
    }

    // A BaseLoc climbing out of the package names no file of it; the verdict says so.
    void BaseLocOutsideThePackageFails()
    {
        OfdPackageBuilder builder;
        builder.SetXml("Doc_0/Signs/Signatures.xml",
                       OfdPackageBuilder::Part("Signatures", "<ofd:Signature ID=\"1\" BaseLoc=\"../../../../../etc/Signature.xml\"/>"));
        builder.SetXml("Doc_0/Signs/Sign_0/Signature.xml", SignatureXml(Stamp("a", "1")));
        const Fixture fixture = Parse(builder);
        OfdSignatureList list;
        fixture.signatures->GetSignatures(list);
        // The climbing path is not kept as written. The verdict's message names the resolved path.
        QVERIFY(!list.first()->GetPath().startsWith(QLatin1String("..")));
        QString message;
        QVERIFY(!fixture.signatures->VerifyAll(message));
        QCOMPARE(message, QStringLiteral("验证失败！\n第1个签章：签名描述文件缺失或无法解析：%1").arg(list.first()->GetPath()));
    }

    void VerifyAllReportsEverySignature()
    {
        QString message;
        // A manager that was never given a list fails and reports that there is no signature.
        QVERIFY(!OfdXmlSignatureManage().VerifyAll(message));
        QCOMPARE(message, QString("文件中没有签章信息！"));
        const Fixture fixture = Parse(ThreeSignatures());
        QVERIFY(!fixture.signatures->VerifyAll(message));
        // Signatures 1 and 2 parse, but SignatureXml gave them no list of signed files. Signature
        // 3's part is missing. The lines are numbered from 1 in list order.
        QCOMPARE(message, QStringLiteral("验证失败！\n第1个签章：签名描述中没有被签名文件的列表\n"
                                         "第2个签章：签名描述中没有被签名文件的列表\n"
                                         "第3个签章：签名描述文件缺失或无法解析：Doc_0/Signs/Sign_2/Signature.xml"));
        OfdSignatureList list;
        fixture.signatures->GetSignatures(list);
        for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(list))
            QCOMPARE(signature->GetDigestState(), int(OfdXmlSignature::StateFailed));
    }

    // A failing signature first does not hide the others: a seal kept by another signer, an
    // intact signature and a bare one each get their line, in the document's order.
    void VerifyAllGoesOnPastAFailure()
    {
        // signer and maker make the valid signature. The first entry re-signs that signature with
        // forger's key, so the signer's certificate is not among the seal's certificates.
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        const Sm2TestSigner forger;
        const SignedPackage::Signature valid = SignedPackage::Valid(signer, maker);
        SignedPackage::Signature bare = valid;
        // A copy of the valid signature with the Bare layout. Its signed value carries no signer
        // certificate.
        bare.layout = SignedPackage::Signature::Bare;
        const QSharedPointer<OfdFileManage> document =
            OpenOfdDocument(SignedPackage::Build({SignedPackage::Resigned(valid, forger), valid, bare}));
        QString message;
        QVERIFY(!document->VerifySignatures(message));
        QCOMPARE(message, QStringLiteral("验证失败！\n第1个签章：签章人证书不在电子印章的证书列表中，印章不属于签章人\n"
                                         "第2个签章：通过\n第3个签章：签名值中没有签章人证书，无法验证签名"));
        OfdSignatureList list;
        document->GetSignatures(list);
        // Signature 2 passes on its own even though the overall result fails.
        QCOMPARE(list.at(1)->GetSignedValueState(), int(OfdXmlSignature::StatePassed));
        // A bare signature is of no seal standard.
        QCOMPARE(list.at(2)->GetSealStandardName(), QStringLiteral("未知的签章标准"));
        // Signature 1 still reports a seal standard although its signer check failed.
        QCOMPARE(list.at(0)->GetSealStandardName(), QStringLiteral("GB/T 38540-2020"));

        // Two copies of the same valid signature verify together: the result is 1 and the message
        // reports success.
        QVERIFY(VerifyPackage(SignedPackage::Build({valid, valid}), message));
        QCOMPARE(message, QStringLiteral("验证成功！"));
    }
};

OFD_TEST_MAIN(TestOfdXmlSignatureManage)
#include "tst_ofdxmlsignaturemanage.moc"
