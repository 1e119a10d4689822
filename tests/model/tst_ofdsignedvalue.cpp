/*
 * Tests OfdSignedValue, which reads a signature's signed value, detects its format and verifies it
 * against the Signature.xml bytes given through SetSignedXml. Real signatures come from corpus
 * packages or folders of test data. Synthetic ones are built with SealDer from Sm2TestSigner keys,
 * so a test can change one thing and expect a specific failure code or failure text. That one
 * thing may be the seal, the certificate's validity or a single signed byte.
 */
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/DerBuilder.h"
#include "support/SealDerBuilder.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TimeZoneScope.h"
#include "support/TestSourcePath.h"

#include <QRandomGenerator>

namespace {

const QByteArray SignatureXml = "<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";

// Parse always sets the XML before ParseData. Results are then read through IsValid, GetFailure,
// GetFailureText and the signer, time and seal getters.
QSharedPointer<OfdSignedValue> Parse(const QByteArray &signedValue, const QByteArray &signatureXml)
{
    // As a document gives it: the Signature.xml bytes, digested when checked.
    const auto value = QSharedPointer<OfdSignedValue>::create();
    value->SetSignedXml(signatureXml);
    value->ParseData(signedValue);
    return value;
}

// The default fields hold the fixed Signature.xml and a seal in the 2020 layout built from default
// seal fields, and most tests bind or alter them.
SealDer::SignedValueFields Fields()
{
    SealDer::SignedValueFields fields;
    fields.signatureXml = SignatureXml;
    fields.seal = SealDer::Seal2020(SealDer::SealFields());
    return fields;
}

// The fields with a seal that the maker made for the signer's certificate as the fields give it.
SealDer::SignedValueFields Bound(SealDer::SignedValueFields fields, const Sm2TestSigner &signer,
                                 const Sm2TestSigner &maker, bool layout2014 = false,
                                 SealDer::SealFields seal = SealDer::SealFields())
{
    // The maker signs the seal, and the seal's certificate list holds the signer's certificate
    // built from these same fields.
    seal.maker = &maker;
    seal.certificates = {SealDer::SignerCertificate(signer, fields)};
    // layout2014 picks the GM/T 0031-2014 seal layout, otherwise the 2020 layout is used.
    fields.seal = layout2014 ? SealDer::Seal2014(seal) : SealDer::Seal2020(seal);
    return fields;
}

// A signed value and the Signature.xml it was made for, from a package.
struct PackageSignature
{
    QByteArray signatureXml;
    QByteArray signedValue;
};

// From a package (a path ending in .ofd and the folder inside it) or from a folder of tests/sign/data.
PackageSignature LoadSignature(const QString &path, const QString &folder)
{
    // A path without .ofd names a data folder holding Signature.xml and SignedValue.dat. A file
    // that fails to open gives an empty result, which the caller's non-empty check catches.
    if (!path.endsWith(".ofd")) {
        const QDir dir(TestSourcePath("sign/data/" + folder));
        QFile xml(dir.filePath("Signature.xml"));
        QFile value(dir.filePath("SignedValue.dat"));
        if (!xml.open(QIODevice::ReadOnly) || !value.open(QIODevice::ReadOnly))
            return {};
        return {xml.readAll(), value.readAll()};
    }
    OfdFileReader reader;
    if (!reader.Open(path))
        return {};
    // Inside a package, both files are read by their path under the given folder.
    return {reader.GetFileContent(folder + "/Signature.xml"), reader.GetFileContent(folder + "/SignedValue.dat")};
}

// Flips the lowest bit of the last byte, which is inside the signature because that is the last
// element. The bytes must not be empty.
QByteArray FlipLast(QByteArray bytes)
{
    bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x01);
    return bytes;
}

} // namespace

class TestOfdSignedValue : public QObject
{
    Q_OBJECT
private slots:
    void VerifiesRealSignedValues_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("signTime");
        QTest::newRow("GB/T 38540, png seal") << InTreeCorpusFile("itl_bank_receipt_1.ofd") << "Doc_0/Signs/Sign_0"
                                              << int(OfdSignedValue::FormatGbt38540) << "2022-02-21 14:25:31";
        // An empty package makes LoadSignature read the folder under tests/sign/data.
        QTest::newRow("GB/T 38540, X.509 v1 certificate") << QString() << "bker_sign"
                                                          << int(OfdSignedValue::FormatGbt38540) << "2022-03-28 15:13:54";
        QTest::newRow("GM/T 0010 with attributes") << QString() << "railway_sign" << int(OfdSignedValue::FormatGmt0010)
                                                   << "2022-03-17 15:20:54";
        QTest::newRow("GM/T 0010, attributes in another order")
            << QString() << "imagenotfound_sign" << int(OfdSignedValue::FormatGmt0010) << "2022-11-01 17:22:33";
        // An empty sign time skips the time check for this row.
        QTest::newRow("GM/T 0010 over the digest itself")
            << TestSourcePath("render/data/corpus/ofdrw_layout_keyword.ofd") << "Doc_0/Signs/Sign_3"
            << int(OfdSignedValue::FormatGmt0010) << "";
    }

    void VerifiesRealSignedValues()
    {
        QFETCH(QString, package);
        QFETCH(QString, folder);
        QFETCH(int, format);
        QFETCH(QString, signTime);
        const PackageSignature signature = LoadSignature(package, folder);
        QVERIFY(!signature.signedValue.isEmpty());
        const auto value = Parse(signature.signedValue, signature.signatureXml);
        QCOMPARE(int(value->GetFormat()), format);
        QVERIFY2(value->IsValid(), qPrintable(value->GetFailureText()));
        QCOMPARE(value->GetFailure(), OfdSignedValue::FailureNone);
        if (!signTime.isEmpty())
            QCOMPARE(value->GetSignTimeText(), signTime);
        QVERIFY(!value->GetSignerName().isEmpty());
        // GM/T 0010 values carry no seal, so the seal data is empty exactly for that format.
        QCOMPARE(value->GetSealData().isEmpty(), format == OfdSignedValue::FormatGmt0010);

        // Made for another Signature.xml: the hash check fails, seal and time stay readable.
        if (format == OfdSignedValue::FormatGbt38540)
            QTest::ignoreMessage(QtWarningMsg, "OfdSignedValue::ParseSign2020: DataHash mismatch, document may have been tampered");
        // Appending one space changes the digest of the XML.
        const auto other = Parse(signature.signedValue, signature.signatureXml + ' ');
        QVERIFY(!other->IsValid());
        QCOMPARE(other->GetFailure(), OfdSignedValue::FailureDataHashMismatch);
        QCOMPARE(other->GetSignTimeText(), value->GetSignTimeText());
        QCOMPARE(other->GetSealData(), value->GetSealData());
    }

    void VerifiesEachFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("GM/T 0031-2014") << int(OfdSignedValue::FormatGmt0031);
        QTest::newRow("GM/T 0010") << int(OfdSignedValue::FormatGmt0010);
        QTest::newRow("GB/T 38540-2020") << int(OfdSignedValue::FormatGbt38540);
    }

    void VerifiesEachFormat()
    {
        QFETCH(int, format);
        // Times without a zone (GM/T 0031-2014's) are China's, not the machine's.
        const TimeZoneScope newYork;
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        // The last argument picks the 2014 seal layout only for the GM/T 0031 row.
        const SealDer::SignedValueFields fields =
            Bound(Fields(), signer, maker, format == OfdSignedValue::FormatGmt0031);
        // Builds a value in the row's format, so one lambda serves the valid, tampered and forged
        // cases.
        const auto build = [&](const SealDer::SignedValueFields &with) {
            switch (format) {
            case OfdSignedValue::FormatGmt0031:
                return SealDer::SignedValue2014(signer, with);
            case OfdSignedValue::FormatGmt0010:
                return SealDer::SignedData0010(signer, with);
            default:
                return SealDer::SignedValue2020(signer, with);
            }
        };
        const QByteArray signedValue = build(fields);
        const auto value = Parse(signedValue, SignatureXml);
        QCOMPARE(int(value->GetFormat()), format);
        QVERIFY2(value->IsValid(), qPrintable(value->GetFailureText()));
        QCOMPARE(value->GetSignerName(), fields.signerName);
        // The times are compared in UTC, so the New York time zone scope cannot shift them.
        QCOMPARE(value->GetSignTime().toUTC(), fields.signTime);
        QCOMPARE(value->GetCertValidTo().toUTC(), fields.certValidTo);
        if (format == OfdSignedValue::FormatGmt0010) {
            QVERIFY(value->GetSealData().isEmpty());
        } else {
            OfdSignatureSeal seal;
            seal.ParseSeal(value->GetSealData());
            // The seal carried inside parses and keeps the name it was made with.
            QCOMPARE(seal.GetSealName(), QString("测试专用章"));
        }

        // A trailing newline in the XML is enough to break the data hash.
        const auto tampered = Parse(signedValue, SignatureXml + "\n");
        QCOMPARE(tampered->GetFailure(), OfdSignedValue::FailureDataHashMismatch);

        // The signature is the last element in every format.
        const auto forged = Parse(FlipLast(signedValue), SignatureXml);
        QVERIFY(!forged->IsValid());
        QCOMPARE(forged->GetFailure(), OfdSignedValue::FailureSignatureMismatch);

        // Signed by another key than the certificate's.
        const Sm2TestSigner stranger;
        QByteArray swapped = signedValue;
        // Every copy of the signer's public point in the bytes is replaced, so the certificate
        // names a key that did not make the signature.
        swapped.replace(signer.PublicPoint(), stranger.PublicPoint());
        QCOMPARE(Parse(swapped, SignatureXml)->GetFailure(), OfdSignedValue::FailureSignatureMismatch);
    }

    // A signer may only carry a seal made for it: the seal lists its certificate (whole or by
    // digest), the maker's signature over the seal holds, and it was signed while the seal was valid.
    void ChecksTheSealIsTheSigners_data()
    {
        QTest::addColumn<bool>("layout2014");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        // Each change runs once for each seal layout. The reason column is the expected failure
        // text, empty when the value must verify.
        for (const bool layout2014 : {false, true}) {
            const QString layout = layout2014 ? "GM/T 0031-2014: " : "GB/T 38540-2020: ";
            const auto row = [&](const char *name) { return &QTest::newRow(qPrintable(layout + name)); };
            *row("the seal's own signer") << layout2014 << "" << "";
            *row("maker signed what the other standard signs") << layout2014 << "other form" << "";
            *row("re-signed by another key keeping the seal")
                << layout2014 << "forger" << "签章人证书不在电子印章的证书列表中，印章不属于签章人";
            *row("seal renamed after it was made")
                << layout2014 << "renamed" << "电子印章的制章人签名验证失败，印章可能被伪造或篡改";
            *row("seal without a maker's signature")
                << layout2014 << "unmade" << "电子印章的制章人签名验证失败，印章可能被伪造或篡改";
            *row("signed after the seal expired") << layout2014 << "expired" << "签章时间不在电子印章的有效期内";
            *row("signed before the seal was valid") << layout2014 << "early" << "签章时间不在电子印章的有效期内";
        }
        // Listing certificate digests is tried only with the 2020 layout.
        QTest::newRow("GB/T 38540-2020: the seal lists certificate digests") << false << "digests" << "";
        QTest::newRow("GB/T 38540-2020: the seal lists another certificate's digest")
            << false << "digests forger" << "签章人证书不在电子印章的证书列表中，印章不属于签章人";
    }

    void ChecksTheSealIsTheSigners()
    {
        QFETCH(bool, layout2014);
        QFETCH(QString, change);
        QFETCH(QString, reason);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        const Sm2TestSigner forger;
        SealDer::SealFields seal;
        // A change starting with digests makes the seal list certificate digests instead of whole
        // certificates.
        seal.listDigests = change.startsWith("digests");
        seal.makerSignsOtherForm = change == "other form";
        if (change == "expired")
            seal.validEnd = Fields().signTime.addSecs(-1);
        if (change == "early")
            seal.validStart = Fields().signTime.addSecs(1);
        SealDer::SignedValueFields fields = Bound(Fields(), signer, maker, layout2014, seal);
        // Renaming changes the seal bytes after the maker has signed them.
        if (change == "renamed")
            fields.seal.replace(QStringLiteral("测试专用章").toUtf8(), QStringLiteral("伪造专用章").toUtf8());
        // The local seal never had a maker set, so the rebuilt seal lists the signer but carries
        // no maker's signature.
        if (change == "unmade") {
            seal.certificates = {SealDer::SignerCertificate(signer, fields)};
            fields.seal = layout2014 ? SealDer::Seal2014(seal) : SealDer::Seal2020(seal);
        }
        // The forger rows sign with a third key while keeping a seal that lists the signer's
        // certificate or its digest.
        const Sm2TestSigner &signing = change.endsWith("forger") ? forger : signer;
        const QByteArray signedValue = layout2014 ? SealDer::SignedValue2014(signing, fields)
                                                  : SealDer::SignedValue2020(signing, fields);
        const auto value = Parse(signedValue, SignatureXml);
        QCOMPARE(value->GetFailureText(), reason);
        QCOMPARE(value->IsValid(), reason.isEmpty());
        // The signer's name is read from the certificate whatever the verdict.
        QCOMPARE(value->GetSignerName(), fields.signerName);
    }

    void RefusesACertificateNotValidWhenSigning_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("valid");
        const QDateTime signTime = Fields().signTime;
        // A certificate that ends one second before signing, or starts one second after, is
        // refused. One that ends a day after signing is valid even though it may have expired
        // since.
        QTest::newRow("expired") << signTime.addYears(-2) << signTime.addSecs(-1) << false;
        QTest::newRow("not yet valid") << signTime.addSecs(1) << signTime.addYears(2) << false;
        QTest::newRow("expired since") << signTime.addYears(-2) << signTime.addDays(1) << true;
    }

    void RefusesACertificateNotValidWhenSigning()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, valid);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        SealDer::SignedValueFields fields = Fields();
        fields.certValidFrom = from;
        fields.certValidTo = to;
        // The seal and the signed value are built from the same fields, so the certificate in both
        // carries the changed validity.
        const auto value = Parse(SealDer::SignedValue2020(signer, Bound(fields, signer, maker)), SignatureXml);
        QCOMPARE(value->IsValid(), valid);
        if (!valid)
            QCOMPARE(value->GetFailure(), OfdSignedValue::FailureCertificateNotValidAtSigningTime);
    }

    void ReadsGmt0010AttributesAsASet_data()
    {
        QTest::addColumn<int>("tag");
        // The authenticated attributes may come under either tag, 0xA0 or 0x31, and both must
        // verify.
        QTest::newRow("implicit [0]") << 0xA0;
        QTest::newRow("SET OF") << 0x31;
    }

    void ReadsGmt0010AttributesAsASet()
    {
        QFETCH(int, tag);
        const Sm2TestSigner signer;
        const auto value = Parse(SealDer::SignedData0010(signer, Fields(), quint8(tag)), SignatureXml);
        QVERIFY2(value->IsValid(), qPrintable(value->GetFailureText()));
    }

    void RetriesADigestStoredWithoutItsUnusedBitsOctet()
    {
        // Some signers write the 32 digest octets as the whole BIT STRING content; its first
        // octet, read as the unused-bit count, is then rarely 0 and the retry compares all 32.
        QVERIFY(Sm3Digest(SignatureXml).at(0) != 0);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        SealDer::SignedValueFields fields = Bound(Fields(), signer, maker);
        // bareDataHash writes the digest without its unused-bits octet. The value must still
        // verify, and the retry message must appear exactly once.
        fields.bareDataHash = true;
        DebugCapture capture;
        const auto value = Parse(SealDer::SignedValue2020(signer, fields), SignatureXml);
        QVERIFY2(value->IsValid(), qPrintable(value->GetFailureText()));
        QCOMPARE(capture.Count("retrying DataHash as raw OCTET data"), 1);
    }

    void FailsOnBadInputByItsResult_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("format");
        // One MiB of random bytes from a fixed seed, so the rows are the same on every run.
        QByteArray garbage(1 << 20, '\0');
        QRandomGenerator random(7);
        for (char &octet : garbage)
            octet = char(random.bounded(256));
        QTest::newRow("empty") << QByteArray() << int(OfdSignedValue::FailureMalformed) << 0;
        QTest::newRow("1 MiB of garbage") << garbage << int(OfdSignedValue::FailureMalformed) << 0;
        // The first 1000 garbage bytes wrapped in a SEQUENCE still fail as malformed.
        QTest::newRow("garbage in a sequence") << Der::Sequence({garbage.left(1000)}) << int(OfdSignedValue::FailureMalformed) << 0;
        // A sequence holding one integer is well formed but matches no format.
        QTest::newRow("one element") << Der::Sequence({Der::Integer(1)}) << int(OfdSignedValue::FailureUnsupportedFormat)
                                     << 0;
        // A bare r, s pair (a "Sign" signature without seal) has no certificate to check it with.
        QTest::newRow("bare signature") << Der::Sequence({Der::Integer(5), Der::Integer(6)})
                                        << int(OfdSignedValue::FailureNoCertificate) << 0;
        // A second element that is not an integer gets the value read as format 1, with a field
        // missing.
        QTest::newRow("two elements, one not an integer") << Der::Sequence({Der::Integer(5), Der::OctetString("6")})
                                                          << int(OfdSignedValue::FailureMissingField) << 1;
        // This four-element value is read as format 3, but its inner time field is an IA5String,
        // so it fails with a missing field.
        QTest::newRow("time of the wrong kind")
            << Der::Sequence({Der::Sequence({Der::Integer(4), Der::Sequence({}), Der::Integer(7), Der::BitString("x"),
                                             Der::Ia5String("p")}),
                              Der::OctetString("c"), Der::Oid("1.2"), Der::BitString("s")})
            << int(OfdSignedValue::FailureMissingField) << 3;
    }

    void FailsOnBadInputByItsResult()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        QFETCH(int, format);
        const auto value = Parse(bytes, SignatureXml);
        QVERIFY(!value->IsValid());
        QCOMPARE(int(value->GetFailure()), failure);
        QCOMPARE(int(value->GetFormat()), format);
        // Every failure, whatever its kind, comes with a non-empty text.
        QVERIFY(!value->GetFailureText().isEmpty());
    }
};

OFD_TEST_MAIN(TestOfdSignedValue)
#include "tst_ofdsignedvalue.moc"
