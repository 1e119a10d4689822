/*
 * Tests the OfdSignKg signing back-end against a driver library placed in a temporary folder that
 * OESV2_HOME points to, and checks what it signs with the reader's own OfdSignedValue parser. Each
 * test builds that folder, either through DriverHome or by running the oes-setup tool with
 * QProcess. It then calls Initialize before Login, GetSealList, Sign or Verify, because the later
 * calls work only once the driver has loaded. Request fills a SignRequest from the back-end's own
 * method and time over the SM3 digest of a Signature.xml, so checks can recompute the same digest.
 * OESV2_HOME is process-wide state, so tests that load the driver set it before Initialize and
 * clear it afterwards.
 */
#include "core/OfdContentCrypto.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "sign/OfdSignKg.h"
#include "support/OesDriverFolder.h"
#include "support/SealFixture.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// The driver's codes for a wrong PIN and an unknown seal.
constexpr int DriverWrongPin = 0x1006;
constexpr int DriverSealNotFound = 0x1004;

// These are the bytes the signing tests digest; ChangedByteFailsVerification flips one bit of the
// byte at index 10 to make a different document.
const QByteArray SignatureXml = "<?xml version=\"1.0\"?><ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\"/>";
// ChangedByteFailsVerification searches the signed value for these 33 ASCII characters to find the
// signed property path.
const QString DocProperty = QStringLiteral("/Doc_0/Signs/Sign_0/Signature.xml");

// A driver folder with one seal, found through OESV2_HOME while it lives.
struct DriverHome
{
    // The default PIN is the one most tests log in and sign with.
    explicit DriverHome(const QByteArray &pin = "123456")
        : folder(home.path(), pin)
    {
        // Tests compare these returned bytes with the SealData the back-end lists and with the
        // seal inside signed values; an empty result fails their checks.
        seal = folder.AddSeal(OesDriverFolder::Seal());
        // The variable only has to be set before the back-end's Initialize runs; the destructor
        // clears it so later tests start without it.
        qputenv("OESV2_HOME", home.path().toUtf8());
    }
    ~DriverHome() { qunsetenv("OESV2_HOME"); }

    // home is declared before folder, so the temporary directory already exists when folder is
    // built from its path; swapping the two members would hand folder an unconstructed directory.
    QTemporaryDir home;
    OesDriverFolder folder;
    QByteArray seal;
};

// DigestData is the SM3 digest of signedXml, and the method and time come from the back-end,
// because a verifier later needs the same values; callers change SealId afterwards where they need
// another seal.
QSharedPointer<SignRequest> Request(OfdSignKg &backend, const QByteArray &signedXml, const QString &password)
{
    auto request = QSharedPointer<SignRequest>::create();
    request->SealId = "seal01";
    request->DocProperty = DocProperty;
    request->DigestData = Sm3Digest(signedXml);
    backend.GetSignMethod(request->SignMethod);
    backend.GetSignDateTime(request->SignDateTime);
    request->Password = password;
    return request;
}

} // namespace

class TestOfdSignKg : public QObject
{
    Q_OBJECT

private slots:
    void InitializeNeedsWholeDriver_data();
    void InitializeNeedsWholeDriver();
    void LoginTakesOnlyTheFolderPin_data();
    void LoginTakesOnlyTheFolderPin();
    void SignedValueVerifiesInReader();
    void ChangedByteFailsVerification_data();
    void ChangedByteFailsVerification();
    void SignRefusalsLeaveNoValue_data();
    void SignRefusalsLeaveNoValue();
    void SetupToolFolderSigns();
    void SetupToolRefusals_data();
    void SetupToolRefusals();
};

void TestOfdSignKg::InitializeNeedsWholeDriver_data()
{
    QTest::addColumn<QString>("driverFile");
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("message");
    // An empty driverFile means nothing is copied and empty fileBytes means nothing is written, so
    // this row leaves only an empty KingGrid folder.
    QTest::newRow("no library") << QString() << QByteArray() << "加载OES DLL失败！路径:";
    // Plain text is written where the library should be.
    QTest::newRow("not a library") << QString() << QByteArray("not a library") << "加载OES DLL失败！路径:";
    // This row copies a library that lacks the OES_Verify entry point.
    QTest::newRow("entry point missing") << OesDriverFolder::IncompleteDriverFile() << QByteArray()
                                         << "OES DLL缺少接口：OES_Verify";
}

// A missing file or a library lacking an entry point: false with the text naming it, and the
// back-end calls nothing of it afterwards.
void TestOfdSignKg::InitializeNeedsWholeDriver()
{
    QFETCH(QString, driverFile);
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, message);
    QTemporaryDir home;
    QVERIFY(QDir().mkpath(home.path() + "/KingGrid"));
    const QString file = home.path() + "/KingGrid/liboes.so";
    if (!driverFile.isEmpty())
        QVERIFY(QFile::copy(driverFile, file));
    // The file is opened only when there are bytes to write, which replaces any copied content;
    // closing an unopened QFile does nothing.
    QFile written(file);
    if (!fileBytes.isEmpty())
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(fileBytes) == fileBytes.size());
    written.close();
    qputenv("OESV2_HOME", home.path().toUtf8());
    OfdSignKg backend;
    QString error;
    QVERIFY(!backend.Initialize(error));
    qunsetenv("OESV2_HOME");
    // The error starts with the row's text and names the path under KingGrid; the check stops at
    // liboes, so the text is not bound to one file suffix.
    QVERIFY2(error.startsWith(message), qPrintable(error));
    QVERIFY2(error.contains(home.path() + "/KingGrid/liboes"), qPrintable(error));
    // After a failed Initialize, each later call must still report failure: Login returns false,
    // the seal list is empty and Verify is not OK.
    QVERIFY(!backend.Login("123456"));
    QVERIFY(backend.GetSealList()->isEmpty());
    QVERIFY(backend.Verify(QSharedPointer<VerifyRequest>::create()) != OfdSignBase::ResultOk);
}

void TestOfdSignKg::LoginTakesOnlyTheFolderPin_data()
{
    QTest::addColumn<QByteArray>("pin");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << QByteArray("123456") << "123456" << true;
    QTest::newRow("wrong") << QByteArray("123456") << "654321" << false;
    QTest::newRow("empty") << QByteArray("123456") << "" << false;
    QTest::newRow("longer") << QByteArray("123456") << "1234567" << false;
    // The folder holds the UTF-8 bytes of the PIN, so the QString attempt matches only after UTF-8
    // encoding; the next row shows that its first three characters alone are refused.
    QTest::newRow("multi-byte") << QString("印章口令8").toUtf8() << "印章口令8" << true;
    QTest::newRow("multi-byte cut") << QString("印章口令8").toUtf8() << "印章口" << false;
}

void TestOfdSignKg::LoginTakesOnlyTheFolderPin()
{
    QFETCH(QByteArray, pin);
    QFETCH(QString, attempt);
    QFETCH(bool, accepted);
    DriverHome driver(pin);
    QVERIFY(driver.folder.Ok());
    OfdSignKg backend;
    QString error;
    QVERIFY2(backend.Initialize(error), qPrintable(error));
    // A loaded driver folder must report that it needs a PIN before Login is tried.
    QVERIFY(backend.NeedsLogin());
    QCOMPARE(backend.Login(attempt), accepted);
}

// The driver's seal comes with its picture, and its signed value of a Signature.xml holds in the
// reader's own verifier: the digest, the signer's certificate and name, the seal it carries.
void TestOfdSignKg::SignedValueVerifiesInReader()
{
    DriverHome driver;
    QVERIFY(driver.folder.Ok() && !driver.seal.isEmpty());
    OfdSignKg backend;
    QString error;
    QVERIFY2(backend.Initialize(error), qPrintable(error));
    const SealList seals = backend.GetSealList();
    // Exactly one seal is listed: the one DriverHome added.
    QCOMPARE(seals->size(), 1);
    QCOMPARE(seals->first()->SealData, driver.seal);
    QCOMPARE(seals->first()->ImageType, QString("png"));
    QVERIFY(!seals->first()->ImageData.isEmpty());

    QVERIFY(backend.Login("123456"));
    const QSharedPointer<SignRequest> request = Request(backend, SignatureXml, "123456");
    // The test pins the method string that GetSignMethod reports.
    QCOMPARE(request->SignMethod, QString("1.2.156.10197.1.501"));
    // The time is fourteen digits followed by Z, in the format yyyyMMddHHmmss.
    QVERIFY(QDateTime::fromString(request->SignDateTime, "yyyyMMddHHmmss'Z'").isValid());
    QByteArray value;
    QCOMPARE(backend.Sign(request, value), int(OfdSignBase::ResultOk));

    OfdSignedValue signedValue;
    // The expected hash is the base64 of the same digest that Request put in DigestData, so
    // IsValid ties the value to these exact bytes.
    signedValue.SetExpectedDataHash(QString::fromLatin1(Sm3Digest(SignatureXml).toBase64()));
    signedValue.ParseData(value);
    QVERIFY2(signedValue.IsValid(), qPrintable(signedValue.GetFailureText()));
    QCOMPARE(signedValue.GetFormat(), OfdSignedValue::FormatGbt38540);
    QCOMPARE(signedValue.GetSignerName(), QString(OesDriverFolder::SignerName));
    QCOMPARE(signedValue.GetSealData(), driver.seal);
    // The stamp must fall within an hour of the current UTC time in either direction.
    QVERIFY(qAbs(signedValue.GetSignTime().secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    OfdSignatureSeal seal;
    // The seal bytes carried inside the value parse on their own and give the name the fixture
    // gave the seal.
    seal.ParseSeal(signedValue.GetSealData());
    QCOMPARE(seal.GetSealName(), QString("测试公章"));

    auto check = QSharedPointer<VerifyRequest>::create();
    check->SealData = driver.seal;
    check->DocProperty = DocProperty;
    check->DigestData = request->DigestData;
    check->SignMethod = request->SignMethod;
    check->SignDateTime = request->SignDateTime;
    check->SignValue = value;
    // The driver's Verify accepts the value when it is given every field the signer used.
    QCOMPARE(backend.Verify(check), int(OfdSignBase::ResultOk));
}

void TestOfdSignKg::ChangedByteFailsVerification_data()
{
    QTest::addColumn<bool>("changeDocument");
    QTest::addColumn<int>("fromEnd");
    QTest::addColumn<int>("failure");
    // fromEnd is ignored when the document changes, because the signed value stays intact.
    QTest::newRow("signed Signature.xml") << true << 0 << int(OfdSignedValue::FailureDataHashMismatch);
    // fromEnd counts back from the last byte, so 5 alters value[size - 6] among the signature
    // octets.
    QTest::newRow("signature octet") << false << 5 << int(OfdSignedValue::FailureSignatureMismatch);
    // The last octet of the property path inside the signed part.
    QTest::newRow("signed property") << false << -1 << int(OfdSignedValue::FailureSignatureMismatch);
}

// One byte changed in what was signed, or in the signed value itself: the reader and the driver
// both refuse.
void TestOfdSignKg::ChangedByteFailsVerification()
{
    QFETCH(bool, changeDocument);
    QFETCH(int, fromEnd);
    QFETCH(int, failure);
    DriverHome driver;
    QVERIFY(driver.folder.Ok());
    OfdSignKg backend;
    QString error;
    QVERIFY2(backend.Initialize(error), qPrintable(error));
    const QSharedPointer<SignRequest> request = Request(backend, SignatureXml, "123456");
    QByteArray value;
    QCOMPARE(backend.Sign(request, value), int(OfdSignBase::ResultOk));

    QByteArray document = SignatureXml;
    if (changeDocument) {
        // Flipping the lowest bit changes the digest the reader expects while the value still
        // signs the old digest, so only the data hash disagrees.
        document[10] = document.at(10) ^ 0x01;
    } else {
        // indexOf finds the first occurrence of the path, and adding its length minus one lands on
        // its last character; with the path at offset 100, propertyEnd is 100 + 33 - 1 = 132.
        const int propertyEnd = value.indexOf(DocProperty.toLatin1()) + DocProperty.size() - 1;
        // A negative fromEnd selects the property octet; any other value counts back from the end.
        const int at = fromEnd >= 0 ? value.size() - 1 - fromEnd : propertyEnd;
        value[at] = value.at(at) ^ 0x01;
    }
    OfdSignedValue signedValue;
    // The reader and the driver are both given the digest of the document as it now stands,
    // changed or not.
    signedValue.SetExpectedDataHash(QString::fromLatin1(Sm3Digest(document).toBase64()));
    signedValue.ParseData(value);
    QVERIFY(!signedValue.IsValid());
    QCOMPARE(int(signedValue.GetFailure()), failure);

    auto check = QSharedPointer<VerifyRequest>::create();
    check->DigestData = Sm3Digest(document);
    check->SignValue = value;
    // The driver must refuse even when it is given only the digest and the value.
    QVERIFY(backend.Verify(check) != OfdSignBase::ResultOk);
}

void TestOfdSignKg::SignRefusalsLeaveNoValue_data()
{
    QTest::addColumn<QString>("sealId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    // The expected results are the driver's own codes, passed through unchanged.
    QTest::newRow("wrong password") << "seal01" << "000000" << DriverWrongPin;
    QTest::newRow("unknown seal") << "seal99" << "123456" << DriverSealNotFound;
    // A seal id with a parent-directory step counts as an unknown seal.
    QTest::newRow("seal id as a path") << "../key" << "123456" << DriverSealNotFound;
}

// A refused signature hands the driver's code on and leaves the caller's bytes alone, even after
// an earlier login succeeded.
void TestOfdSignKg::SignRefusalsLeaveNoValue()
{
    QFETCH(QString, sealId);
    QFETCH(QString, password);
    QFETCH(int, code);
    DriverHome driver;
    QVERIFY(driver.folder.Ok());
    OfdSignKg backend;
    QString error;
    QVERIFY2(backend.Initialize(error), qPrintable(error));
    // Login succeeds first, so any refusal comes from the request's own seal or password and not
    // from a missing login.
    QVERIFY(backend.Login("123456"));
    const QSharedPointer<SignRequest> request = Request(backend, SignatureXml, password);
    request->SealId = sealId;
    // The sentinel shows that a failed Sign writes nothing into value.
    QByteArray value("untouched");
    QCOMPARE(backend.Sign(request, value), code);
    QCOMPARE(value, QByteArray("untouched"));
}

// The folder a user fills with oes-setup serves its seal, and signs values the reader accepts
// with the signer's name.
void TestOfdSignKg::SetupToolFolderSigns()
{
    QTemporaryDir home;
    const QString folder = home.path() + "/KingGrid";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(OesDriverFolder::BuiltDriverFile(), folder + "/liboes.so"));
    const QString picture = home.path() + "/seal.png";
    QFile png(picture);
    QVERIFY(png.open(QIODevice::WriteOnly));
    // This PNG becomes the picture passed to the seal command.
    png.write(SealFixture::PngBytes(SealFixture::DiscPicture(true)));
    png.close();
    // Each command must exit with 0; signer runs first and gives the folder the PIN 2468 and the
    // signer name that signed values later carry.
    QCOMPARE(QProcess::execute(OesDriverFolder::SetupToolFile(), {"signer", folder, "2468", "张三"}), 0);
    // The arguments are the seal id, the seal name, the picture and the two sizes; the first 42
    // comes back as Width.
    QCOMPARE(QProcess::execute(OesDriverFolder::SetupToolFile(),
                               {"seal", folder, "hetong", "合同专用章", picture, "42", "42"}),
             0);

    qputenv("OESV2_HOME", home.path().toUtf8());
    OfdSignKg backend;
    QString error;
    QVERIFY2(backend.Initialize(error), qPrintable(error));
    qunsetenv("OESV2_HOME");
    const SealList seals = backend.GetSealList();
    QCOMPARE(seals->size(), 1);
    QCOMPARE(seals->first()->Id, QString("hetong"));
    QCOMPARE(seals->first()->Name, QString("合同专用章"));
    QCOMPARE(seals->first()->Width, 42);
    // The listed picture decodes to 200 by 200 pixels.
    QCOMPARE(QImage::fromData(seals->first()->ImageData).size(), QSize(200, 200));
    // A wrong PIN is refused before the right one succeeds on the same back-end.
    QVERIFY(!backend.Login("1357"));
    QVERIFY(backend.Login("2468"));
    const QSharedPointer<SignRequest> request = Request(backend, SignatureXml, "2468");
    request->SealId = "hetong";
    QByteArray value;
    QCOMPARE(backend.Sign(request, value), int(OfdSignBase::ResultOk));
    OfdSignedValue signedValue;
    signedValue.SetExpectedDataHash(QString::fromLatin1(Sm3Digest(SignatureXml).toBase64()));
    signedValue.ParseData(value);
    QVERIFY2(signedValue.IsValid(), qPrintable(signedValue.GetFailureText()));
    QCOMPARE(signedValue.GetSignerName(), QString("张三"));
    QCOMPARE(signedValue.GetSealData(), seals->first()->SealData);
}

void TestOfdSignKg::SetupToolRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    // FOLDER and PICTURE are replaced with real paths in the test; this row fails because a signer
    // has already been set up.
    QTest::newRow("second signer") << QStringList{"signer", "FOLDER", "1111", "李四"};
    QTest::newRow("picture not PNG") << QStringList{"seal", "FOLDER", "s2", "章", "FOLDER/cert.der"};
    QTest::newRow("seal id as a path") << QStringList{"seal", "FOLDER", "../s2", "章", "PICTURE"};
    QTest::newRow("zero size") << QStringList{"seal", "FOLDER", "s2", "章", "PICTURE", "0", "40"};
    QTest::newRow("no arguments") << QStringList{};
}

// Refused set-ups change nothing: the signer's key stays, no seal file appears.
void TestOfdSignKg::SetupToolRefusals()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    const QString folder = home.path() + "/KingGrid";
    QVERIFY(QDir().mkpath(folder));
    const QString picture = home.path() + "/seal.png";
    QFile png(picture);
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(SealFixture::PngBytes(SealFixture::DiscPicture(true)));
    png.close();
    // A signer is set up first, so each row runs against a folder that already holds cert.der and
    // key.pem.
    QCOMPARE(QProcess::execute(OesDriverFolder::SetupToolFile(), {"signer", folder, "2468", "张三"}), 0);
    QFile key(folder + "/key.pem");
    QVERIFY(key.open(QIODevice::ReadOnly));
    // These bytes are saved so the key can be compared after the refused command.
    const QByteArray keyBytes = key.readAll();
    key.close();
    arguments.replaceInStrings("FOLDER", folder).replaceInStrings("PICTURE", picture);
    QVERIFY(QProcess::execute(OesDriverFolder::SetupToolFile(), arguments) != 0);
    QVERIFY(key.open(QIODevice::ReadOnly));
    QCOMPARE(key.readAll(), keyBytes);
    QCOMPARE(QDir(folder + "/seals").entryList(QDir::Files), QStringList());
    // Only the two signer files remain in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"cert.der", "key.pem"}));
}

OFD_TEST_MAIN(TestOfdSignKg)
#include "tst_ofdsignkg.moc"
