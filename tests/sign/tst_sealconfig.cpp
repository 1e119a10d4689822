/*
 * Tests SealConfig's handling of the SealConfig.txt key=value file through ParseSealConfig,
 * WriteSealConfig, ReadSealConfig and the cache that ResetSealConfigCache clears. Before each
 * test, init points SetSealConfigFolders at a fresh program folder and a user folder under the
 * scratch directory, named after the test function and data row, so no row sees another row's
 * files. cleanupTestCase clears the folders again. Describe flattens a whole record into one
 * string, so a single QCOMPARE covers every field and a mismatch shows which field differs.
 */
#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "sign/SealConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// SignType enters as its integer, followed by the nine strings in a fixed order, joined with '|'.
QString Describe(const SealConfig &config)
{
    return QStringList{QString::number(int(config.SignType)), config.Url, config.AppId, config.Secret,
                       config.InternalUrl, config.InternalAppId, config.InternalSecret, config.CloudUrl,
                       config.CloudAppId, config.CloudSecret}
        .join(QLatin1Char('|'));
}

// Every field except AppId and Secret is set; the secret values hold '=', '%1' and key-like words,
// to show that values keep them.
SealConfig FullConfig()
{
    SealConfig config;
    config.SignType = SignBackendKind::CloudGateway;
    config.Url = QStringLiteral("http://carried.example");
    config.InternalUrl = QStringLiteral("http://10.0.0.2:9000/base");
    config.InternalAppId = QStringLiteral("内部 App");
    config.InternalSecret = QStringLiteral("s=e=c%1ret");
    config.CloudUrl = QStringLiteral("https://cloud.example/");
    config.CloudAppId = QStringLiteral("Cloud-ID");
    config.CloudSecret = QStringLiteral("signtype kinggrid");
    return config;
}
} // namespace

class TestSealConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString programFolder;
    QString userFolder;

    QString ProgramFile(const char *name = "SealConfig.txt") const { return programFolder + QLatin1Char('/') + name; }
    QString UserFile() const { return userFolder + QStringLiteral("/SealConfig.txt"); }

private slots:
    void init()
    {
        // The data tag is appended so that every row of a data-driven test gets folders of its
        // own.
        const QString base = scratch.path() + QLatin1Char('/') + QTest::currentTestFunction()
            + QString::fromLatin1(QTest::currentDataTag());
        programFolder = base + QStringLiteral("/program");
        userFolder = base + QStringLiteral("/user/config");
        QVERIFY(QDir().mkpath(programFolder));
        SetSealConfigFolders(programFolder, userFolder);
    }
    void cleanupTestCase() { SetSealConfigFolders(QString(), QString()); }

    // Keys are whole words before the first "=", letter case ignored; values keep their case.
    void ParsesLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        SealConfig config;
        // The lambda applies one change to a default record and describes it, so each expectation
        // differs from the default only in the fields its text sets.
        const auto with = [](void (*change)(SealConfig &)) {
            SealConfig changed;
            change(changed);
            return Describe(changed);
        };
        QTest::newRow("empty") << QByteArray() << Describe(config);
        QTest::newRow("kinggrid") << QByteArray("SignType=KingGrid")
                                  << with([](SealConfig &c) { c.SignType = SignBackendKind::OesDriver; });
        QTest::newRow("spaced internal") << QByteArray("signtype = Internal")
                                         << with([](SealConfig &c) { c.SignType = SignBackendKind::InternalGateway; });
        QTest::newRow("capital key") << QByteArray("SIGNTYPE=cloud")
                                     << with([](SealConfig &c) { c.SignType = SignBackendKind::CloudGateway; });
        // An unknown type on a later line resets SignType to the default rather than keeping the
        // earlier cloud.
        QTest::newRow("unknown type") << QByteArray("SignType=cloud\nSignType=gateway") << Describe(config);
        QTest::newRow("empty type") << QByteArray("SignType=internal\nSignType=") << Describe(config);
        QTest::newRow("trimmed value") << QByteArray("INTERNAL_APPID= AbC ")
                                       << with([](SealConfig &c) { c.InternalAppId = QStringLiteral("AbC"); });
        QTest::newRow("first equals") << QByteArray("Cloud_Secret=a=b")
                                      << with([](SealConfig &c) { c.CloudSecret = QStringLiteral("a=b"); });
        // Key words inside a value do not change the type.
        QTest::newRow("type word in a secret")
            << QByteArray("SignType=cloud\nInternal_Secret=my signtype kinggrid")
            << with([](SealConfig &c) {
                   c.SignType = SignBackendKind::CloudGateway;
                   c.InternalSecret = QStringLiteral("my signtype kinggrid");
               });
        // Keys must match as whole words, and a line starting with # does not count as cloud_url.
        QTest::newRow("longer key") << QByteArray("cloud_url_old=x\nold_cloud_url=y\n# cloud_url=z") << Describe(config);
        QTest::newRow("no equals") << QByteArray("Cloud_Url") << Describe(config);
        // \r\n, a lone \r and \n all end a line, and the blank line in between is skipped.
        QTest::newRow("line ends") << QByteArray("SignType=internal\r\nInternal_Url=u\rCloud_Url=c\n\nCloud_AppId=a")
                                   << with([](SealConfig &c) {
                                          c.SignType = SignBackendKind::InternalGateway;
                                          c.InternalUrl = QStringLiteral("u");
                                          c.CloudUrl = QStringLiteral("c");
                                          c.CloudAppId = QStringLiteral("a");
                                      });
        // The length 33 keeps the bytes after the NUL in the array; the expected result shows that
        // the kinggrid line after the NUL is not applied.
        QTest::newRow("after NUL") << QByteArray("SignType=cloud\n\0SignType=kinggrid", 33)
                                   << with([](SealConfig &c) { c.SignType = SignBackendKind::CloudGateway; });
        // When a key appears twice, the later line decides.
        QTest::newRow("later wins") << QByteArray("Cloud_Url=a\nCloud_Url=b")
                                    << with([](SealConfig &c) { c.CloudUrl = QStringLiteral("b"); });
    }
    void ParsesLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(Describe(ParseSealConfig(text)), expected);
    }

    // The file holds the seven lines in order; the record comes back whole, the cache first
    // (with the carried triple), the file after a reset (without it).
    void WritesAndReadsBack()
    {
        const SealConfig config = FullConfig();
        QVERIFY(WriteSealConfig(config));
        // Url, AppId and Secret are never written; the type is written as the lower-case word
        // cloud.
        QCOMPARE(QString::fromUtf8(ReadFileBytes(ProgramFile())),
                 QStringLiteral("SignType=cloud\nInternal_Url=http://10.0.0.2:9000/base\nInternal_AppId=内部 App\n"
                                "Internal_Secret=s=e=c%1ret\nCloud_Url=https://cloud.example/\nCloud_AppId=Cloud-ID\n"
                                "Cloud_Secret=signtype kinggrid\n"));
        QCOMPARE(Describe(ReadSealConfig()), Describe(config));

        // After the reset the file is read again, so Url falls back to its default because the
        // file never held it.
        ResetSealConfigCache();
        SealConfig stored = config;
        stored.Url = SealConfig().Url;
        QCOMPARE(Describe(ReadSealConfig()), Describe(stored));
        // The program folder took the file, so no user file is created.
        QVERIFY(!QFile::exists(UserFile()));
    }

    // A value that would break the file's lines is refused; file and cache stay as they were.
    void RefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("line feed") << QStringLiteral("a\nSignType=kinggrid");
        QTest::newRow("carriage return") << QStringLiteral("a\rb");
        // A NUL is refused just as the two line breaks are.
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    }
    void RefusesLineBreaks()
    {
        QFETCH(QString, value);
        QVERIFY(WriteSealConfig(FullConfig()));
        const QByteArray before = ReadFileBytes(ProgramFile());

        SealConfig broken = FullConfig();
        // The type is changed as well, so the check shows that no part of the refused record
        // reaches the file or the cache.
        broken.SignType = SignBackendKind::Mock;
        broken.CloudAppId = value;
        QString error;
        QVERIFY(!WriteSealConfig(broken, &error));
        // The error names the key whose value was refused.
        QVERIFY(error.contains(QStringLiteral("Cloud_AppId")));
        QCOMPARE(ReadFileBytes(ProgramFile()), before);
        QCOMPARE(Describe(ReadSealConfig()), Describe(FullConfig()));
    }

    // The first of the three names with content counts; a save makes the first name hold it.
    void ReadsTheFirstFileWithContent()
    {
        // The empty first file is skipped, and the next name in order that has content decides,
        // though the names differ only in case.
        QVERIFY(WriteFileBytes(ProgramFile("SealConfig.txt"), QByteArray()));
        QVERIFY(WriteFileBytes(ProgramFile("sealConfig.txt"), "SignType=internal"));
        QVERIFY(WriteFileBytes(ProgramFile("sealconfig.txt"), "SignType=cloud"));
        QCOMPARE(ReadSealConfig().SignType, SignBackendKind::InternalGateway);

        SealConfig config;
        config.SignType = SignBackendKind::OesDriver;
        // The save goes to SealConfig.txt, which now has content and is read ahead of the other
        // two names.
        QVERIFY(WriteSealConfig(config));
        ResetSealConfigCache();
        QCOMPARE(ReadSealConfig().SignType, SignBackendKind::OesDriver);
    }

    // A program folder that takes no file sends the save to the user's private folder, which
    // is read first from then on, and later saves go there too.
    void FallsBackToTheUserFolder()
    {
        QVERIFY(WriteFileBytes(ProgramFile(), "SignType=internal"));
        {
            // Leaving this scope lifts the read-only state before the files are checked.
            ReadOnlyFolder readOnly(programFolder);
            QVERIFY(readOnly.IsActive());
            SealConfig config;
            config.SignType = SignBackendKind::CloudGateway;
            config.CloudSecret = QStringLiteral("secret");
            QVERIFY(WriteSealConfig(config));
        }
        QCOMPARE(ReadFileBytes(ProgramFile()), QByteArray("SignType=internal"));
        QVERIFY(ReadFileBytes(UserFile()).startsWith("SignType=cloud\n"));
        // The user folder is private: it gives no group read, no other read and no other write.
        QCOMPARE(QFileInfo(userFolder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                 QFile::Permissions());

        ResetSealConfigCache();
        QCOMPARE(ReadSealConfig().CloudSecret, QStringLiteral("secret"));

        // Later saves still go to the user folder once the program folder is writable again, so
        // the program file stays unchanged.
        SealConfig next;
        next.SignType = SignBackendKind::OesDriver;
        QVERIFY(WriteSealConfig(next));
        QCOMPARE(ReadFileBytes(ProgramFile()), QByteArray("SignType=internal"));
        ResetSealConfigCache();
        QCOMPARE(ReadSealConfig().SignType, SignBackendKind::OesDriver);
    }

    // With no folder to take it the save fails, says why and keeps the cached record.
    void FailsWithoutAWritableFolder()
    {
        const QString plainFile = scratch.path() + QStringLiteral("/plain-file");
        QVERIFY(WriteFileBytes(plainFile, "x"));
        // Both folders would lie under a regular file, so neither can be created.
        SetSealConfigFolders(plainFile + QStringLiteral("/program"), plainFile + QStringLiteral("/user"));
        // With no file to read, the record comes back as all defaults.
        QCOMPARE(Describe(ReadSealConfig()), Describe(SealConfig()));
        QString error;
        QVERIFY(!WriteSealConfig(FullConfig(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Describe(ReadSealConfig()), Describe(SealConfig()));
    }
};

OFD_TEST_MAIN(TestSealConfig)
#include "tst_sealconfig.moc"
