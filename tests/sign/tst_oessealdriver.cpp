/*
 * Checks the seal-driver binding and the driver generated by OesDriverFolder. Pure helpers are
 * tested on fixed inputs: the driver path, seal-list parsing and picture integers. Other tests
 * load the generated driver, either through OesSealDriver or directly with QLibrary. Called
 * directly, the driver's length protocol and its login gating can be checked byte by byte. Last
 * come the binding's clamping of overstated lengths and its report of missing entry points.
 */
#include "sign/OesSealDriver.h"
#include "sign/SealPictureReader.h"
#include "support/OesDriverFolder.h"
#include "support/TestMain.h"

#include <QLibrary>
#include <QTemporaryDir>

#include <functional>

// Registering the type lets QTest hold a QVector<QStringList> in a data column.
Q_DECLARE_METATYPE(QVector<QStringList>)

namespace {

// The driver's codes for a buffer shorter than its output and for signing without a login.
constexpr int DriverBufferTooSmall = 0x1002;
constexpr int DriverNotLoggedIn = 0x1005;
// Fills the bytes past a given length, so any write beyond it changes them.
constexpr char Guard = char(0xA5);
constexpr int GuardBytes = 64;

using OutputCall = std::function<int(unsigned char *, int *)>;

} // namespace

class TestOesSealDriver : public QObject
{
    Q_OBJECT

private slots:
    void DriverPathFollowsHome_data();
    void DriverPathFollowsHome();
    void ParsesSealList_data();
    void ParsesSealList();
    void ReadsPictureIntegers_data();
    void ReadsPictureIntegers();
    void ListsSealsWithPictures();
    void DriverNeverWritesPastShortBuffer_data();
    void DriverNeverWritesPastShortBuffer();
    void DriverSignsOnlyWhileLoggedIn();
    void OverstatedLengthsAreClamped();
    void MissingEntryPointsAreNamed();
};

void TestOesSealDriver::DriverPathFollowsHome_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("path");
    // The path is the home folder followed by "/KingGrid/liboes"; unset, the home part is empty.
    QTest::newRow("set") << QByteArray("/opt/x") << true << "/opt/x/KingGrid/liboes";
    QTest::newRow("unset") << QByteArray() << false << "/KingGrid/liboes";
}

void TestOesSealDriver::DriverPathFollowsHome()
{
    QFETCH(QByteArray, home);
    QFETCH(bool, set);
    QFETCH(QString, path);
    if (set)
        qputenv("OESV2_HOME", home);
    else
        qunsetenv("OESV2_HOME");
    QCOMPARE(OesSealDriver::DriverPath(), path);
    // Unset so the variable does not leak into later tests.
    qunsetenv("OESV2_HOME");
}

void TestOesSealDriver::ParsesSealList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QVector<QStringList>>("entries");
    // The list is alternating NUL-terminated id and name; the length is given because the literal
    // holds NULs.
    QTest::newRow("two pairs") << QByteArray("a1\0Seal A\0b2\0Seal B\0", 20)
                               << QVector<QStringList>{{"a1", "Seal A"}, {"b2", "Seal B"}};
    // A pair counts only when its name ends with a NUL, so the unterminated "Seal B" is dropped.
    QTest::newRow("last name unterminated") << QByteArray("a1\0Seal A\0b2\0Seal B", 19)
                                            << QVector<QStringList>{{"a1", "Seal A"}};
    // A leading NUL gives an empty id, which is kept.
    QTest::newRow("leading NUL is an empty id") << QByteArray("\0Seal A\0", 8)
                                                << QVector<QStringList>{{"", "Seal A"}};
    // A trailing id with no name yields no entry.
    QTest::newRow("id without name") << QByteArray("a1\0Seal A\0b2\0", 13)
                                     << QVector<QStringList>{{"a1", "Seal A"}};
    // Names are decoded as UTF-8.
    QTest::newRow("UTF-8 names") << QByteArray("z") + '\0' + QString("公章").toUtf8() + '\0'
                                 << QVector<QStringList>{{"z", "公章"}};
    QTest::newRow("empty") << QByteArray() << QVector<QStringList>{};
}

void TestOesSealDriver::ParsesSealList()
{
    QFETCH(QByteArray, list);
    QFETCH(QVector<QStringList>, entries);
    QVector<QStringList> parsed;
    for (const QSharedPointer<OesSealEntry> &entry : OesSealDriver::ParseSealList(list))
        parsed.append({entry->Id, entry->Name});
    QCOMPARE(parsed, entries);
}

void TestOesSealDriver::ReadsPictureIntegers_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("value");
    // The bytes are read big-endian as two's complement: 00 A0 is 160; FF 38 is 65336 − 65536 =
    // −200; 28 alone is 40; no bytes is 0.
    QTest::newRow("00 A0") << QByteArray::fromHex("00a0") << 160;
    QTest::newRow("FF 38") << QByteArray::fromHex("ff38") << -200;
    QTest::newRow("one octet 28") << QByteArray::fromHex("28") << 40;
    QTest::newRow("four octets") << QByteArray::fromHex("7fffffff") << 0x7fffffff;
    // The top bit of four octets makes the lowest int value.
    QTest::newRow("negative four octets") << QByteArray::fromHex("80000000") << int(0x80000000);
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestOesSealDriver::ReadsPictureIntegers()
{
    QFETCH(QByteArray, content);
    QFETCH(int, value);
    QCOMPARE(SealPictureReader::BytesToInt(content), value);
}

// Two seals come back in identifier order with their names, seal bytes and pictures; a file that
// is no seal still lists, without a picture.
void TestOesSealDriver::ListsSealsWithPictures()
{
    QTemporaryDir home;
    OesDriverFolder folder(home.path());
    QVERIFY(folder.Ok());
    OesDriverFolder::Seal second;
    second.id = "seal02";
    second.name = "合同专用章";
    second.width = 42;
    second.height = 30;
    // seal02 is added before the default seal, so the list order must come from the identifiers.
    // The default seal is seal01, "测试公章".
    const QByteArray secondBytes = folder.AddSeal(second);
    const QByteArray firstBytes = folder.AddSeal(OesDriverFolder::Seal());
    QVERIFY(!firstBytes.isEmpty() && !secondBytes.isEmpty());

    OesSealDriver driver;
    QVERIFY(driver.Load(folder.DriverPath()));
    QVERIFY(driver.MissingEntryPoints().isEmpty());
    const QVector<QSharedPointer<SealInfo>> seals = driver.GetSeals();
    QCOMPARE(seals.size(), 2);
    QCOMPARE(seals.at(0)->Id, QString("seal01"));
    QCOMPARE(seals.at(0)->Name, QString("测试公章"));
    QCOMPARE(seals.at(0)->SealData, firstBytes);
    QCOMPARE(seals.at(1)->Name, QString("合同专用章"));
    QCOMPARE(seals.at(1)->SealData, secondBytes);
    QCOMPARE(seals.at(1)->ImageType, QString("png"));
    QCOMPARE(QSize(seals.at(1)->Width, seals.at(1)->Height), QSize(42, 30));
    QImage picture;
    QVERIFY(picture.loadFromData(seals.at(1)->ImageData, "PNG"));
    // Only the raw picture bytes are filled; no pixmap is built.
    QVERIFY(seals.at(1)->Pixmap.isNull());

    QByteArray seal;
    // An id that names no listed seal gives a non-OK result and leaves the output empty.
    QVERIFY(driver.GetSealData("../cert", seal) != OesSealDriver::ResultOk);
    QVERIFY(seal.isEmpty());
}

void TestOesSealDriver::DriverNeverWritesPastShortBuffer_data()
{
    QTest::addColumn<QString>("entryPoint");
    QTest::newRow("seal") << "OES_GetSeal";
    QTest::newRow("seal list") << "OES_GetSealList";
    QTest::newRow("sign method") << "OES_GetSignMethod";
    QTest::newRow("error message") << "OES_GetErrMessage";
}

// Asked for the length, then given one byte less followed by a guard region: the driver refuses,
// states the length again and leaves every byte past the given length as it was.
void TestOesSealDriver::DriverNeverWritesPastShortBuffer()
{
    QFETCH(QString, entryPoint);
    QTemporaryDir home;
    OesDriverFolder folder(home.path());
    QVERIFY(folder.Ok());
    QVERIFY(!folder.AddSeal(OesDriverFolder::Seal()).isEmpty());
    QLibrary library(folder.DriverPath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const QFunctionPointer function = library.resolve(entryPoint.toLatin1().constData());
    QVERIFY(function);
    using Output = int (*)(unsigned char *, int *);
    const QByteArray id("seal01");
    // Three call shapes: OES_GetSeal takes the seal id first, OES_GetErrMessage takes an error
    // code first, and the rest take only buffer and length.
    const OutputCall calls[] = {
        [&](unsigned char *buffer, int *length) {
            return reinterpret_cast<int (*)(const unsigned char *, int, unsigned char *, int *)>(function)(
                reinterpret_cast<const unsigned char *>(id.constData()), id.size(), buffer, length);
        },
        [&](unsigned char *buffer, int *length) { return reinterpret_cast<Output>(function)(buffer, length); },
        [&](unsigned char *buffer, int *length) {
            // The text asked for is the one for the short-buffer code.
            return reinterpret_cast<int (*)(int, unsigned char *, int *)>(function)(DriverBufferTooSmall, buffer,
                                                                                    length);
        },
    };
    const OutputCall &call = entryPoint == "OES_GetSeal" ? calls[0]
                             : entryPoint == "OES_GetErrMessage" ? calls[2]
                                                                 : calls[1];
    int needed = 0;
    // A null buffer asks only for the length.
    QCOMPARE(call(nullptr, &needed), 0);
    QVERIFY(needed > 1);

    // needed − 1 usable bytes come first, followed by GuardBytes guard bytes.
    QByteArray buffer(needed - 1 + GuardBytes, Guard);
    int length = needed - 1;
    QCOMPARE(call(reinterpret_cast<unsigned char *>(buffer.data()), &length), DriverBufferTooSmall);
    // The refusal states the full length again, so a caller can retry with it.
    QCOMPARE(length, needed);
    QCOMPARE(buffer.mid(needed - 1), QByteArray(GuardBytes, Guard));

    // With the exact length the call succeeds, and the guard past needed stays untouched.
    buffer = QByteArray(needed + GuardBytes, Guard);
    length = needed;
    QCOMPARE(call(reinterpret_cast<unsigned char *>(buffer.data()), &length), 0);
    QCOMPARE(length, needed);
    QCOMPARE(buffer.mid(needed), QByteArray(GuardBytes, Guard));
}

// The driver signs only under a login: before one, and after a refused PIN (even the very
// request it signed before), it refuses.
void TestOesSealDriver::DriverSignsOnlyWhileLoggedIn()
{
    QTemporaryDir home;
    OesDriverFolder folder(home.path());
    QVERIFY(folder.Ok());
    QVERIFY(!folder.AddSeal(OesDriverFolder::Seal()).isEmpty());
    QLibrary library(folder.DriverPath());
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Input = const unsigned char *;
    const auto login = reinterpret_cast<int (*)(Input, int)>(library.resolve("OES_Login"));
    const auto sign = reinterpret_cast<int (*)(Input, int, Input, int, Input, int, Input, int, Input, int,
                                               unsigned char *, int *)>(library.resolve("OES_Sign"));
    QVERIFY(login && sign);
    const QByteArray id("seal01");
    const QByteArray property("/Doc_0/Signs/Sign_0/Signature.xml");
    // A 32-byte digest of repeated 0x11 bytes.
    const QByteArray digest(32, '\x11');
    const auto bytes = [](const QByteArray &text) { return reinterpret_cast<Input>(text.constData()); };
    const auto signLength = [&](int &length) {
        // The length is reset and a null output is passed, so each call asks only for the
        // signature's length.
        length = 0;
        return sign(bytes(id), id.size(), bytes(property), property.size(), bytes(digest), digest.size(), nullptr, 0,
                    nullptr, 0, nullptr, &length);
    };
    int length = 0;
    QCOMPARE(signLength(length), DriverNotLoggedIn);
    QCOMPARE(login(bytes(folder.Pin()), folder.Pin().size()), 0);
    QCOMPARE(signLength(length), 0);
    QVERIFY(length > 0);
    // A refused PIN ends the earlier login too, so the same request is refused again.
    QVERIFY(login(bytes("000000"), 6) != 0);
    QCOMPARE(signLength(length), DriverNotLoggedIn);
}

// A driver that states more bytes than it was given on the second call: the binding takes no
// more than the buffer it handed over, and a stated -1 reads an error text to its NUL.
void TestOesSealDriver::OverstatedLengthsAreClamped()
{
    OesSealDriver driver;
    QVERIFY(driver.Load(OesDriverFolder::OverstatingDriverFile()));
    QByteArray list;
    // Each answer holds the real bytes although more were stated.
    QCOMPARE(driver.GetSealListData(list), 0);
    QCOMPARE(list, QByteArray("a1\0Seal A\0b2\0Seal B\0", 20));
    QCOMPARE(driver.GetSealEntries().size(), 2);
    QByteArray seal("kept");
    QCOMPARE(driver.GetSealData("a1", seal), 0);
    // The seal is appended after existing content, and only the 100 real bytes are taken.
    QCOMPARE(seal, QByteArray("kept") + QByteArray(100, 'S'));
    SignRequest request;
    request.Password = "123456";
    QByteArray value;
    QCOMPARE(driver.Sign(request, value), 0);
    QCOMPARE(value, QByteArray(50, 'V'));
    QString method;
    QCOMPARE(driver.GetSignMethod(method), 0);
    QCOMPARE(method, QString("1.2.156.10197.1.501"));
    QString name, company, version, extension;
    QCOMPARE(driver.GetProviderInfo(name, company, version, extension), 0);
    // The empty extension comes back empty.
    QCOMPARE(QStringList({name, company, version, extension}), QStringList({"Fake", "Fake Co", "0.1", ""}));
    QCOMPARE(driver.GetErrMessage(1), QString("fake failure"));
}

void TestOesSealDriver::MissingEntryPointsAreNamed()
{
    OesSealDriver driver;
    // Without a loaded library all nine entry points count as missing.
    QCOMPARE(driver.MissingEntryPoints().size(), 9);
    QByteArray list;
    // Calls before a load return ResultNoDriver.
    QCOMPARE(driver.GetSealListData(list), int(OesSealDriver::ResultNoDriver));
    // An absent file does not load.
    QVERIFY(!driver.Load(QDir::temp().filePath("no-such-driver/liboes")));
    QVERIFY(driver.Load(OesDriverFolder::IncompleteDriverFile()));
    // The driver loads although it lacks OES_Verify; only that entry point is named, and Verify
    // then reports ResultNoDriver.
    QCOMPARE(driver.MissingEntryPoints(), QStringList("OES_Verify"));
    QCOMPARE(driver.Verify(VerifyRequest()), int(OesSealDriver::ResultNoDriver));
}

OFD_TEST_MAIN(TestOesSealDriver)
#include "tst_oessealdriver.moc"
