/*
 * Tests OfdXmlSignature, its ReferenceManage and OfdXmlSignatureManage::VerifySignatures over
 * in-memory packages built by OfdPackageBuilder. Each fixture opens a package in an OfdFileReader
 * and wraps it in a RecordingDocument that logs every path read. It then attaches a signature part
 * at a Signature.xml path, and the part parses on its first question. The digest check runs first:
 * CheckMethod picks the hash, each reference is resolved, read once and compared, and counts and
 * bytes are limited and can be cancelled. The signed value is read only once the digests pass.
 * After each call the tests read back the verdict strings and the per-stage states (unknown,
 * passed, failed).
 */
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "model/ReferenceManage.h"
#include "model/SignatureCheck.h"
#include "model/SignatureProvider.h"
#include "model/SignatureReference.h"
#include "support/BlockingFileManage.h"
#include "support/DebugCapture.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/SealDerBuilder.h"
#include "support/Sm2TestSigner.h"
#include "model/Sm2.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtConcurrent>

namespace {

// Its folder Doc_0/Signs/Sign_0 is the base for SignedValue.dat and Seal.esl, and ../../ from that
// folder reaches Doc_0.
const QString SignaturePath = QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml");
const QByteArray DocumentBytes = "<ofd:Document>the signed document</ofd:Document>";
const QByteArray ContentBytes = "<ofd:Page>the signed page</ofd:Page>";

// Check values are the Base64 of the raw SM3 digest, held as Latin-1 text.
QString Digest(const QByteArray &bytes)
{
    return QString::fromLatin1(Sm3Digest(bytes).toBase64());
}

// Neither argument is escaped, so callers pass only plain paths and Base64 text.
QString Reference(const QString &fileRef, const QString &checkValue)
{
    return QString("<ofd:Reference FileRef=\"%1\"><ofd:CheckValue>%2</ofd:CheckValue></ofd:Reference>")
        .arg(fileRef, checkValue);
}

// The two signed files with their right digests.
QString GoodReferences()
{
    // One FileRef is absolute and one is relative to the signature's folder, so both ways of
    // resolving are exercised.
    return Reference("/Doc_0/Document.xml", Digest(DocumentBytes))
        + Reference("../../Pages/Page_0/Content.xml", Digest(ContentBytes));
}

// signedInfoBody goes inside SignedInfo after the fixed Provider, SignatureMethod and
// SignatureDateTime. afterSignedInfo lands between SignedInfo and SignedValue.
QString SignatureXml(const QString &signedInfoBody, const QString &afterSignedInfo = QString())
{
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ofd:Signature xmlns:ofd=\"%1\"><ofd:SignedInfo>"
                   "<ofd:Provider ProviderName=\"Pelmora\" Company=\"Tests\" Version=\"2\"/>"
                   "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>"
                   "<ofd:SignatureDateTime>20240102030405Z</ofd:SignatureDateTime>%2</ofd:SignedInfo>%3"
                   "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue></ofd:Signature>")
        .arg(OfdPackageBuilder::OfdNamespace, signedInfoBody, afterSignedInfo);
}

// The default CheckMethod is the OID that the rows below treat as SM3.
QString References(const QString &body, const QString &checkMethod = "1.2.156.10197.1.401")
{
    return QString("<ofd:References CheckMethod=\"%1\">%2</ofd:References>").arg(checkMethod, body);
}

// Fills size/4 32-bit words from a generator seeded with seed, so each seed gives the same bytes
// on every run and different seeds give different content.
QByteArray NoiseBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Both signed files hold the bytes that GoodReferences digests. SignedValue.dat holds plain text
// rather than DER, so Verify cannot pass unless a test replaces it.
OfdPackageBuilder SignedPackage(const QString &signatureXml)
{
    OfdPackageBuilder builder;
    builder.SetEntry("Doc_0/Document.xml", DocumentBytes);
    builder.SetEntry("Doc_0/Pages/Page_0/Content.xml", ContentBytes);
    builder.SetXml(SignaturePath, signatureXml);
    builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", "not DER at all");
    return builder;
}

// A document that notes every path read through it.
class RecordingDocument : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;
    // The append is locked because a check may read from a pool thread while the test reads the
    // log.
    QByteArray ReadFile(const QString &path) override
    {
        {
            QMutexLocker locker(&mutex);
            reads.append(path);
        }
        return FakeFileManage::ReadFile(path);
    }
    // Returns a copy of the log taken under the lock.
    QStringList Reads()
    {
        QMutexLocker locker(&mutex);
        return reads;
    }

private:
    QMutex mutex;
    QStringList reads;
};

// Keeps the document's shared pointer, so the document lives as long as the fixture does.
struct Fixture
{
    QSharedPointer<RecordingDocument> document;
    QSharedPointer<OfdXmlSignature> signature;
};

// The path parameter lets a test point the part at a Signature.xml that is absent, or at an empty
// path.
Fixture Open(const OfdPackageBuilder &builder, const QString &path = SignaturePath)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(builder.Build());
    Fixture fixture{FakeFileManage::Create<RecordingDocument>(reader), QSharedPointer<OfdXmlSignature>::create()};
    fixture.signature->SetPath(path);
    fixture.signature->SetFileManage(fixture.document);
    return fixture;
}

} // namespace

class TestOfdXmlSignature : public QObject
{
    Q_OBJECT

private slots:
    void PartIsReadOnFirstQuestion()
    {
        // Two References elements: the first has a bogus entry and the OID method, the second has
        // the good entries and method SM3. BaseLoc has whitespace around it.
        const QString body = References(Reference("a.xml", "x")) + References(GoodReferences(), "SM3")
            + "<ofd:Seal><ofd:BaseLoc>  Seal.esl \n</ofd:BaseLoc></ofd:Seal>"
            + "<ofd:StampAnnot ID=\"s1\" PageRef=\"1\" Boundary=\"10 20 40 40\" Clip=\"0 0 20 40\"/>";
        const Fixture fixture = Open(SignedPackage(SignatureXml(body)));
        OfdXmlSignature &signature = *fixture.signature;
        QCOMPARE(signature.GetSignatureMethod(), QString("1.2.156.10197.1.501"));
        QCOMPARE(signature.GetSignatureDateTime(), QString("20240102030405Z"));
        QCOMPARE(signature.GetProvider()->ProviderName, QString("Pelmora"));
        QCOMPARE(signature.GetProvider()->Company, QString("Tests"));
        QCOMPARE(signature.GetProvider()->Version, QString("2"));
        // The padded BaseLoc is trimmed and joined to Doc_0/Signs/Sign_0.
        QCOMPARE(signature.GetSealPath(), QString("Doc_0/Signs/Sign_0/Seal.esl"));
        QCOMPARE(signature.GetSignedValuePath(), QString("Doc_0/Signs/Sign_0/SignedValue.dat"));
        // Of two References elements the second one counts.
        const QSharedPointer<ReferenceManage> references = signature.GetReferenceManage();
        QCOMPARE(references->GetCheckMethod(), QString("SM3"));
        QVERIFY(references->IsSm3CheckMethod());
        QCOMPARE(references->GetReferences().size(), 2);
        // /Doc_0/Document.xml loses its slash, and ../../Pages/Page_0/Content.xml climbs from
        // Doc_0/Signs/Sign_0 to Doc_0.
        QCOMPARE(references->GetReferences().at(0)->path, QString("Doc_0/Document.xml"));
        QCOMPARE(references->GetReferences().at(1)->path, QString("Doc_0/Pages/Page_0/Content.xml"));
        QCOMPARE(references->GetReferences().at(1)->checkValue, Digest(ContentBytes));
        StampAnnotList stamps;
        // The single StampAnnot refers to page 1, so one annotation is found for it.
        QCOMPARE(signature.GetStampAnnots(1, stamps), 1);
        // Every answer above came from one parse: only Signature.xml was read, and neither signed
        // file nor the signed value was.
        QCOMPARE(fixture.document->Reads(), QStringList{SignaturePath});
    }

    void CheckMethodSpellings_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("sm3");
        // The name is matched without regard to case.
        QTest::newRow("sm3") << "sm3" << true;
        QTest::newRow("SM3") << "SM3" << true;
        QTest::newRow("oid") << "1.2.156.10197.1.401" << true;
        // This predicate needs the exact OID, so a suffixed OID is not SM3 here, although the
        // digest check below still hashes such an OID with SM3.
        QTest::newRow("longer oid") << "1.2.156.10197.1.401.2" << false;
        QTest::newRow("sha256") << "2.16.840.1.101.3.4.2.1" << false;
    }

    void CheckMethodSpellings()
    {
        QFETCH(QString, method);
        QFETCH(bool, sm3);
        const Fixture fixture = Open(SignedPackage(SignatureXml(References(GoodReferences(), method))));
        QCOMPARE(fixture.signature->GetReferenceManage()->IsSm3CheckMethod(), sm3);
    }

    // The files are hashed with the digest CheckMethod names; a digest not known fails the
    // check with its name, never passes.
    void DigestFollowsTheCheckMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("written"); // the digest the check values were made with
        QTest::addColumn<QString>("reason");
        // -1 marks rows whose check values are SM3, since it is not one of the QCryptographicHash
        // values used in the other rows.
        const int sm3 = -1;
        QTest::newRow("SM3 by OID") << "1.2.156.10197.1.401" << sm3 << "";
        QTest::newRow("SM3, keyless OID") << "1.2.156.10197.1.401.1" << sm3 << "";
        QTest::newRow("SM3, OID .2") << "1.2.156.10197.1.401.2" << sm3 << "";
        QTest::newRow("SM3 by name") << "Sm3" << sm3 << "";
        // An empty CheckMethod falls back to SM3.
        QTest::newRow("no method: SM3") << "" << sm3 << "";
        QTest::newRow("SHA-256 by OID") << "2.16.840.1.101.3.4.2.1" << int(QCryptographicHash::Sha256) << "";
        QTest::newRow("SHA-256 by name") << "SHA-256" << int(QCryptographicHash::Sha256) << "";
        QTest::newRow("SHA-1") << "1.3.14.3.2.26" << int(QCryptographicHash::Sha1) << "";
        QTest::newRow("SHA-512") << "sha512" << int(QCryptographicHash::Sha512) << "";
        // When the named digest and the written one differ, the check fails on the first
        // reference, /Doc_0/Document.xml, reported as a changed file.
        QTest::newRow("SHA-256 named, SM3 written")
            << "2.16.840.1.101.3.4.2.1" << sm3 << "文件在签名后被修改：/Doc_0/Document.xml";
        QTest::newRow("SM3 named, SHA-256 written")
            << "1.2.156.10197.1.401.2" << int(QCryptographicHash::Sha256) << "文件在签名后被修改：/Doc_0/Document.xml";
        // QCryptographicHash can compute MD5, yet the check refuses it; the failure quotes the
        // CheckMethod text as given.
        QTest::newRow("MD5") << "1.2.840.113549.2.5" << int(QCryptographicHash::Md5) << "不支持的摘要算法：1.2.840.113549.2.5";
        QTest::newRow("unknown name") << "sm9" << sm3 << "不支持的摘要算法：sm9";
    }

    void DigestFollowsTheCheckMethod()
    {
        QFETCH(QString, method);
        QFETCH(int, written);
        QFETCH(QString, reason);
        // Produces each check value with the digest the row says the producer used.
        const auto digest = [written](const QByteArray &bytes) {
            const QByteArray value = written < 0 ? Sm3Digest(bytes)
                                                 : QCryptographicHash::hash(bytes, QCryptographicHash::Algorithm(written));
            return QString::fromLatin1(value.toBase64());
        };
        const QString references = Reference("/Doc_0/Document.xml", digest(DocumentBytes))
                                   + Reference("../../Pages/Page_0/Content.xml", digest(ContentBytes));
        const Fixture fixture = Open(SignedPackage(SignatureXml(References(references, method))));
        // The return value and the recorded failure agree: an empty reason means a pass.
        QCOMPARE(fixture.signature->CheckDigests(), reason.isEmpty());
        QCOMPARE(fixture.signature->GetVerifyFailure(), reason);
    }

    // Under 1.2.156.10197.1.401.2 producers write plain SM3 or SM3 over the signer's Z_A and
    // the file; either passes, one form for all references, and the verdict names it.
    void Sm3WithOrWithoutTheSignersZ_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("forms"); // per reference: p plain, z the signer's Z_A, o another key's
        QTest::addColumn<QString>("note");
        const QString plainNote = QStringLiteral("引用摘要按SM3核对");
        const QString zNote = QStringLiteral("引用摘要按含签章人Z值的SM3核对");
        QTest::newRow("plain SM3") << "1.2.156.10197.1.401.2" << "pp" << plainNote;
        QTest::newRow("with the signer's Z") << "1.2.156.10197.1.401.2" << "zz" << zNote;
        // A Z_A taken from a key other than the signer's matches neither form.
        QTest::newRow("another key's Z") << "1.2.156.10197.1.401.2" << "oo" << QString();
        // Mixed forms fail even though each reference alone matches one form, since one form must
        // hold for all references.
        QTest::newRow("forms mixed") << "1.2.156.10197.1.401.2" << "pz" << QString();
        // The Z-prefixed form is accepted only under the suffixed .2 OID.
        QTest::newRow("Z under the plain SM3 method") << "1.2.156.10197.1.401" << "zz" << QString();
    }

    void Sm3WithOrWithoutTheSignersZ()
    {
        QFETCH(QString, method);
        QFETCH(QString, forms);
        QFETCH(QString, note);
        // signer signs the value and owns the certificate, maker makes the seal, and other only
        // supplies a wrong Z_A.
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        const Sm2TestSigner other;
        const auto digest = [&](const QByteArray &bytes, QChar form) {
            // The plain form hashes the file alone; the z and o forms put the identity digest of
            // the chosen public point in front of the file before SM3.
            const QByteArray prefix = form == 'p' ? QByteArray()
                                                  : ofd::Sm2::SignerIdentityDigest((form == 'z' ? signer : other).PublicPoint());
            return QString::fromLatin1(Sm3Digest(prefix + bytes).toBase64());
        };
        const QString xml = SignatureXml(References(
            Reference("/Doc_0/Document.xml", digest(DocumentBytes, forms.at(0)))
                + Reference("../../Pages/Page_0/Content.xml", digest(ContentBytes, forms.at(1))),
            method));
        // The signed value carries the same signature XML and a seal listing the signer's
        // certificate, so on these rows the reference digests alone decide the verdict.
        SealDer::SignedValueFields fields;
        fields.signatureXml = xml.toUtf8();
        SealDer::SealFields seal;
        seal.maker = &maker;
        seal.certificates = {SealDer::SignerCertificate(signer, fields)};
        // fields.seal is set only after the certificate is made, so SignerCertificate sees fields
        // without a seal.
        fields.seal = SealDer::Seal2020(seal);
        OfdPackageBuilder builder = SignedPackage(xml);
        builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", SealDer::SignedValue2020(signer, fields));
        const Fixture fixture = Open(builder);
        // The index gives the ordinal in the verdict text: index 0 prints as the first seal.
        fixture.signature->SetIndex(0);
        const QPair<bool, QString> verdict = OfdXmlSignatureManage::VerifySignatures({fixture.signature});
        QCOMPARE(verdict.first, !note.isEmpty());
        QCOMPARE(fixture.signature->GetDigestFormNote(), note);
        if (note.isEmpty()) {
            // With pz the first reference fixes the plain form and the Z-prefixed second one is
            // reported. In the other failing rows the first reference already fails: with oo it
            // matches no form, and with zz under the plain method the Z form is not allowed.
            QCOMPARE(fixture.signature->GetVerifyFailure(),
                     QStringLiteral("文件在签名后被修改：%1").arg(forms.at(0) == 'p' ? "../../Pages/Page_0/Content.xml"
                                                                             : "/Doc_0/Document.xml"));
        } else {
            // A pass prints the success header and one line per seal, with the note naming the
            // form that matched.
            QCOMPARE(verdict.second, QStringLiteral("验证成功！\n第1个签章：通过（%1）").arg(note));
        }
    }

    // A BaseLoc of only spaces trims to nothing, so no seal path is formed, not even the bare
    // signature folder.
    void BlankSealLocationLeavesNoSealPath()
    {
        const Fixture fixture = Open(SignedPackage(SignatureXml("<ofd:Seal><ofd:BaseLoc>  </ofd:BaseLoc></ofd:Seal>")));
        QVERIFY(fixture.signature->EnsureParsed());
        QVERIFY(fixture.signature->GetSealPath().isEmpty());
    }

    void DigestCheck_data()
    {
        QTest::addColumn<QString>("signedInfo");
        QTest::addColumn<QString>("afterSignedInfo");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("intact") << References(GoodReferences()) << QString() << DocumentBytes << true << QString();
        QTest::newRow("changed after signing")
            << References(GoodReferences()) << QString() << QByteArray(DocumentBytes).replace("signed", "forged") << false
            << QStringLiteral("文件在签名后被修改：/Doc_0/Document.xml");
        QTest::newRow("signed file emptied")
            << References(GoodReferences()) << QString() << QByteArray() << false
            << QStringLiteral("被签名的文件缺失或为空：/Doc_0/Document.xml");
        // A missing entry reads as empty, so it gets the same message as an emptied file.
        QTest::newRow("missing file")
            << References(Reference("/Doc_0/Gone.xml", Digest(""))) << QString() << DocumentBytes << false
            << QStringLiteral("被签名的文件缺失或为空：/Doc_0/Gone.xml");
        // Check values are compared as written, without trimming: a trailing newline makes the
        // value differ.
        QTest::newRow("check value with a line break")
            << References(Reference("/Doc_0/Document.xml", Digest(DocumentBytes) + "\n")) << QString()
            << DocumentBytes << false << QStringLiteral("文件在签名后被修改：/Doc_0/Document.xml");
        // Any child other than Reference fails the check, and the message names its local name.
        QTest::newRow("unknown child")
            << References(GoodReferences() + "<ofd:Other/>") << QString() << DocumentBytes << false
            << QStringLiteral("被签名文件的列表中有无法识别的元素：Other");
        QTest::newRow("no check value")
            << References("<ofd:Reference FileRef=\"/Doc_0/Document.xml\"/>") << QString() << DocumentBytes << false
            << QStringLiteral("被签名文件没有摘要值：/Doc_0/Document.xml");
        // With no References element at all the check fails, while an empty References list in the
        // next row passes because no file disagrees.
        QTest::newRow("no references") << QString() << QString() << DocumentBytes << false
                                       << QStringLiteral("签名描述中没有被签名文件的列表");
        QTest::newRow("empty references") << References(QString()) << QString() << DocumentBytes << true << QString();
        // A References element placed after SignedInfo is still found and checked.
        QTest::newRow("references outside SignedInfo")
            << QString() << References(GoodReferences()) << DocumentBytes << true << QString();
    }

    void DigestCheck()
    {
        QFETCH(QString, signedInfo);
        QFETCH(QString, afterSignedInfo);
        QFETCH(QByteArray, document);
        QFETCH(bool, passes);
        QFETCH(QString, reason);
        OfdPackageBuilder builder = SignedPackage(SignatureXml(signedInfo, afterSignedInfo));
        builder.SetEntry("Doc_0/Document.xml", document);
        const Fixture fixture = Open(builder);
        QCOMPARE(fixture.signature->CheckDigests(), passes);
        // GetDigestState records the outcome of the latest CheckDigests as passed or failed.
        QCOMPARE(fixture.signature->GetDigestState(), passes ? int(OfdXmlSignature::StatePassed)
                                                             : int(OfdXmlSignature::StateFailed));
        QCOMPARE(fixture.signature->GetVerifyFailure(), reason);
        // The signed value here is no DER: the whole signature never passes.
        QVERIFY(!fixture.signature->Verify());
        QVERIFY(!fixture.signature->GetVerifyFailure().isEmpty());
    }

    // The signed value is not even read when the digests fail, and the verdict stays
    // failed once recorded, even after the file is right again.
    void FailingDigestsEndTheCheck()
    {
        OfdPackageBuilder builder = SignedPackage(SignatureXml(References(GoodReferences())));
        builder.SetEntry("Doc_0/Document.xml", "tampered");
        const Fixture fixture = Open(builder);
        // Verify runs the digests first; their failure also marks the signed-value stage failed.
        QVERIFY(!fixture.signature->Verify());
        QCOMPARE(fixture.signature->GetSignedValueState(), int(OfdXmlSignature::StateFailed));
        QVERIFY(!fixture.document->Reads().contains("Doc_0/Signs/Sign_0/SignedValue.dat"));
        fixture.document->GetFileReader()->SetEntryData("Doc_0/Document.xml", DocumentBytes);
        // CheckDigests recomputes instead of returning the recorded verdict.
        QVERIFY(fixture.signature->CheckDigests());
        QVERIFY(!fixture.signature->Verify());
    }

    void BadSignatureFilesNameTheFailure_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("signedValue");
        QTest::addColumn<QString>("reason");
        // Seeded random bytes of one MiB with the first byte forced to 0x30; this row only
        // requires some failure message, not a particular one.
        QByteArray garbage(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(16);
        for (char &byte : garbage)
            byte = char(generator.bounded(256));
        garbage[0] = char(0x30);
        QTest::newRow("missing Signature.xml")
            << "Doc_0/Signs/Sign_9/Signature.xml" << QByteArray("x")
            << QStringLiteral("签名描述文件缺失或无法解析：Doc_0/Signs/Sign_9/Signature.xml");
        // An empty path gives the same message, with nothing after the colon.
        QTest::newRow("no place") << QString() << QByteArray("x") << QStringLiteral("签名描述文件缺失或无法解析：");
        QTest::newRow("missing signed value")
            << SignaturePath << QByteArray() << QStringLiteral("签名值文件缺失或为空：Doc_0/Signs/Sign_0/SignedValue.dat");
        QTest::newRow("1 MiB of garbage") << SignaturePath << garbage << QString();
    }

    void BadSignatureFilesNameTheFailure()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, signedValue);
        QFETCH(QString, reason);
        OfdPackageBuilder builder = SignedPackage(SignatureXml(References(GoodReferences())));
        // An empty signedValue column removes the entry rather than storing empty bytes.
        if (signedValue.isEmpty())
            builder.RemoveEntry("Doc_0/Signs/Sign_0/SignedValue.dat");
        else
            builder.SetEntry("Doc_0/Signs/Sign_0/SignedValue.dat", signedValue);
        const Fixture fixture = Open(builder, path);
        QVERIFY(!fixture.signature->Verify());
        const QString failure = fixture.signature->GetVerifyFailure();
        QVERIFY2(reason.isEmpty() ? !failure.isEmpty() : failure == reason, qPrintable(failure));
        // No seal is kept from a failed verification.
        QVERIFY(!fixture.signature->GetSeal());
    }

    void StandardNameFollowsTheSignedValue()
    {
        const Fixture fixture = Open(SignedPackage(SignatureXml(References(GoodReferences()))));
        // SignedValue.dat holds text, so its format is 0 and the standard name falls back to the
        // unknown-standard text.
        QCOMPARE(fixture.signature->GetSignedValueFormat(), 0);
        QCOMPARE(fixture.signature->GetSealStandardName(), QStringLiteral("未知的签章标准"));
    }

    // Each distinct signed file is read and digested once, however often and however spelt
    // it is listed; every Reference still holds its own check value to it.
    void RepeatedReferencesDigestTheirFileOnce_data()
    {
        QTest::addColumn<QString>("lastCheckValue");
        QTest::addColumn<bool>("passes");
        QTest::newRow("all alike") << Digest(DocumentBytes) << true;
        QTest::newRow("the last one differs") << Digest(ContentBytes) << false;
    }
    void RepeatedReferencesDigestTheirFileOnce()
    {
        QFETCH(QString, lastCheckValue);
        QFETCH(bool, passes);
        // 999 absolute spellings plus one relative spelling of the same file, 1000 References in
        // all; ../../Document.xml from the signature folder is Doc_0/Document.xml.
        const QString references = Reference("/Doc_0/Document.xml", Digest(DocumentBytes)).repeated(999)
            + Reference("../../Document.xml", lastCheckValue);
        OfdPackageBuilder builder = SignedPackage(QString());
        // Stored: the long list compresses beyond the ratio the reader accepts.
        builder.SetXml(SignaturePath, SignatureXml(References(references)), OfdPackageBuilder::Stored);
        const Fixture fixture = Open(builder);
        QCOMPARE(fixture.signature->CheckDigests(), passes);
        // The file is read once, whatever the number of References.
        QCOMPARE(fixture.document->Reads().count("Doc_0/Document.xml"), 1);
        // Only the differing last Reference is named, with its FileRef spelt as written.
        QCOMPARE(fixture.signature->GetVerifyFailure(),
                 passes ? QString() : QStringLiteral("文件在签名后被修改：../../Document.xml"));
    }

    // Above the limit the list is refused before any file is read.
    void TooManyReferencesAreRefusedUnread_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("reason");
        const int limit = SignatureCheck::DefaultMaxReferences;
        // DefaultMaxReferences itself is accepted, and one more is refused with both counts in the
        // message.
        QTest::newRow("at the limit") << limit << QString();
        QTest::newRow("one above") << limit + 1
                                   << QStringLiteral("签名引用过多：共%1个被签名文件，超出上限%2个").arg(limit + 1).arg(limit);
    }
    void TooManyReferencesAreRefusedUnread()
    {
        QFETCH(int, count);
        QFETCH(QString, reason);
        OfdPackageBuilder builder = SignedPackage(QString());
        const QString references = Reference("/Doc_0/Document.xml", Digest(DocumentBytes)).repeated(count);
        builder.SetXml(SignaturePath, SignatureXml(References(references)), OfdPackageBuilder::Stored);
        const Fixture fixture = Open(builder);
        QCOMPARE(fixture.signature->CheckDigests(), reason.isEmpty());
        QCOMPARE(fixture.signature->GetVerifyFailure(), reason);
        // The refusal comes before any read: above the limit the signed file is read zero times,
        // and at the limit once.
        QCOMPARE(fixture.document->Reads().count("Doc_0/Document.xml"), reason.isEmpty() ? 1 : 0);
    }

    // The distinct files one check digests are bounded in bytes; a file listed twice counts once.
    void DigestedBytesAreBounded_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("reason");
        const qint64 mib = 1024 * 1024;
        // A and B are distinct 1 MiB files, and A listed twice counts once, so 2 MiB fits exactly.
        // At 2 MiB - 1 = 2097151 bytes, B crosses the limit, which the message shows in whole MiB
        // as 1 MiB.
        QTest::newRow("both files within") << 2 * mib << QString();
        QTest::newRow("the second file beyond") << 2 * mib - 1 << QStringLiteral("签名引用的文件总量过大：超出上限1 MiB");
    }
    void DigestedBytesAreBounded()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, reason);
        // Different seeds make A and B differ, so B is a second distinct file rather than a
        // repeat.
        const QByteArray first = NoiseBytes(1024 * 1024, 1);
        const QByteArray second = NoiseBytes(1024 * 1024, 2);
        OfdPackageBuilder builder = SignedPackage(SignatureXml(References(
            Reference("/Doc_0/A.bin", Digest(first)) + Reference("/Doc_0/A.bin", Digest(first))
            + Reference("/Doc_0/B.bin", Digest(second)))));
        builder.SetEntry("Doc_0/A.bin", first, OfdPackageBuilder::Stored);
        builder.SetEntry("Doc_0/B.bin", second, OfdPackageBuilder::Stored);
        const Fixture fixture = Open(builder);
        SignatureCheck check;
        // The reference limit stays at its default, so only the byte limit varies.
        check.SetLimits(SignatureCheck::DefaultMaxReferences, limit);
        QCOMPARE(fixture.signature->CheckDigests(check), reason.isEmpty());
        QCOMPARE(fixture.signature->GetVerifyFailure(), reason);
    }

    // A check cancelled while it reads a signed file reads no other, and leaves no verdict
    // on the signature.
    void CancelledCheckEndsAtTheNextFile()
    {
        QString references;
        // Fifty References, so a cancel while the first file is held leaves many unread.
        for (int part = 0; part < 50; ++part)
            references += Reference(QStringLiteral("/Doc_0/Part%1.xml").arg(part), Digest(DocumentBytes));
        OfdPackageBuilder builder = SignedPackage(SignatureXml(References(references)));
        for (int part = 0; part < 50; ++part)
            builder.SetEntry(QStringLiteral("Doc_0/Part%1.xml").arg(part), DocumentBytes);
        auto reader = QSharedPointer<OfdFileReader>::create();
        QVERIFY(reader->Open(builder.Build()));
        const auto document = FakeFileManage::Create<BlockingFileManage>(reader);
        const auto signature = QSharedPointer<OfdXmlSignature>::create();
        signature->SetPath(SignaturePath);
        signature->SetFileManage(document);
        QVERIFY(signature->EnsureParsed());
        const auto check = QSharedPointer<SignatureCheck>::create();
        QFutureWatcher<QPair<bool, QString>> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        // Releases a read still held and drains the global pool even if a QVERIFY returns early,
        // so no worker outlives the document.
        const auto release = qScopeGuard([&] {
            document->Release();
            QThreadPool::globalInstance()->waitForDone();
        });
        // The check is shared, so the test cancels the same object the worker uses.
        watcher.setFuture(QtConcurrent::run([signature, check] {
            return OfdXmlSignatureManage::VerifySignatures({signature}, *check);
        }));
        // Waits until the worker is inside a signed-file read, then cancels before letting that
        // read finish.
        QVERIFY(document->WaitHeld(10000));
        check->Cancel();
        document->Release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(watcher.result(), qMakePair(false, QStringLiteral("验证已取消。")));
        // Only the held read took place.
        QCOMPARE(document->GetWorkerReads(), 1);
        QCOMPARE(signature->GetDigestState(), int(OfdXmlSignature::StateUnknown));
        QCOMPARE(signature->GetSignedValueState(), int(OfdXmlSignature::StateUnknown));
        QCOMPARE(signature->GetVerifyFailure(), QString());
        // Another check of the same signature runs in full.
        QVERIFY(signature->CheckDigests());
    }

    void VerifyAllVerifiesEverySignature()
    {
        OfdPackageBuilder builder = SignedPackage(SignatureXml(References(GoodReferences())));
        builder.SetEntry("Doc_0/Document.xml", "tampered");
        const Fixture first = Open(builder);
        const Fixture second = Open(builder);
        first.signature->SetIndex(0);
        second.signature->SetIndex(1);
        // Null entries are skipped, and each signature reports under its SetIndex ordinal plus
        // one, with the lines joined after the failure header.
        const auto verdict = OfdXmlSignatureManage::VerifySignatures({nullptr, first.signature, second.signature});
        QVERIFY(!verdict.first);
        QCOMPARE(verdict.second, QStringLiteral("验证失败！\n第1个签章：文件在签名后被修改：/Doc_0/Document.xml\n"
                                                "第2个签章：文件在签名后被修改：/Doc_0/Document.xml"));
        // The second signature has its own failed state, so a failure in the first does not stop
        // the others from being checked.
        QCOMPARE(second.signature->GetDigestState(), int(OfdXmlSignature::StateFailed));
        // A list holding only nulls counts as having no signatures.
        const auto nothing = OfdXmlSignatureManage::VerifySignatures({nullptr});
        QCOMPARE(nothing, qMakePair(false, QStringLiteral("文件中没有签章信息！")));
    }
};

OFD_TEST_MAIN(TestOfdXmlSignature)
#include "tst_ofdxmlsignature.moc"
