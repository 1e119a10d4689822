/*
 * Checks RarEvuzurConfig, which reads and writes a JSON settings file at FilePath(), checks each
 * loaded value, picks and creates a temporary folder, and builds work folders under it. cleanup
 * deletes the settings file after each case, so every case starts with no file unless it writes
 * one. Cases that expect a warning register it with ignoreMessage before Load or Save, which makes
 * the case fail if the warning is not printed. The unsafe-folder rows give a folder to another
 * user with chown, so they expect to run with the privilege to do that.
 */
#include "core/OfdCommon.h"
#include "core/RarEvuzurConfig.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>
#include <QJsonObject>
#include <QtConcurrent>

namespace {
// JSON written with single quotes, to keep the test data readable.
QByteArray Json(const char *text)
{
    // Every single quote becomes a double quote, including any inside values.
    return QByteArray(text).replace('\'', '"');
}

// A private folder of the user's cache, not a fixed name in the shared temporary folder
// that another user could create first.
QString DefaultTemp()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/rarevuzur";
}

const QFile::Permissions OwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                           | QFile::WriteUser | QFile::ExeUser;

// A folder of its own for each case, under the test's temporary folder.
QString CaseFolder()
{
    // The data tag keeps each row's folder apart from the other rows.
    return QDir::tempPath() + "/case-" + QTest::currentDataTag();
}

void WriteSettings(const QByteArray &json)
{
    QVERIFY(WriteFileBytes(RarEvuzurConfig::FilePath(), json));
}

QJsonObject SavedObject()
{
    return QJsonDocument::fromJson(ReadFileBytes(RarEvuzurConfig::FilePath())).object();
}
}

class TestRarEvuzurConfig : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // This runs after every case and every data row, so a written settings file never leaks
        // into the next one.
        QFile::remove(RarEvuzurConfig::FilePath());
    }

    void LoadWithoutFileKeepsDefaults()
    {
        QVERIFY(!PathExists(RarEvuzurConfig::FilePath()));
        RarEvuzurConfig config;
        config.Load();
        QCOMPARE(config.GetOcrServerUrlHw(), QStringLiteral("http://127.0.0.1:8668/imageocr"));
        QVERIFY(QUrl(config.GetOcrServerUrlTz()).isValid());
        QVERIFY(config.GetOcrServerUrlTz().contains(QRegularExpression(
            "/inference/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/raw/sync\\?count=1$")));
        QVERIFY(config.IsOcrShowImage());
        QVERIFY(!config.IsOcrShowText());
        QVERIFY(!config.IsWriteTestData());
        QVERIFY(!config.IsOpenOcrOfd());
        QVERIFY(config.IsOpenOcrText());
        QCOMPARE(config.GetOcrCallType(), 0);
        QCOMPARE(config.GetAppThemeType(), 0);
        // Loading without a file still creates the default temporary folder with owner-only
        // permissions, and it does not write the settings file.
        QCOMPARE(config.GetTempDir(), DefaultTemp());
        QVERIFY(QFileInfo(DefaultTemp()).isDir());
        QCOMPARE(QFile::permissions(DefaultTemp()), OwnerOnlyFolder);
        QVERIFY(!PathExists(RarEvuzurConfig::FilePath()));
    }

    void LoadAppliesFile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("callType");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("localUrl");
        QTest::addColumn<QString>("lastFile");
        QTest::newRow("in range") << Json("{'OcrCallType': 2, 'AppThemeType': 1, 'LastFileName': 'a.ofd'}")
                                  << 2 << 1 << "http://127.0.0.1:8668/imageocr" << "a.ofd";
        // Values out of range fall back to 0: call type 3 or -1, and theme 2 next to it.
        QTest::newRow("call type 3") << Json("{'OcrCallType': 3, 'AppThemeType': 2}") << 0 << 0
                                     << "http://127.0.0.1:8668/imageocr" << "";
        QTest::newRow("call type -1") << Json("{'OcrCallType': -1}") << 0 << 0
                                      << "http://127.0.0.1:8668/imageocr" << "";
        // Only whole JSON numbers are taken, so 1.5 and the string "1" both leave the defaults.
        QTest::newRow("fraction") << Json("{'OcrCallType': 1.5, 'AppThemeType': '1'}") << 0 << 0
                                  << "http://127.0.0.1:8668/imageocr" << "";
        QTest::newRow("empty url") << Json("{'OcrServerUrl_Hw': ''}") << 0 << 0
                                   << "http://127.0.0.1:8668/imageocr" << "";
        // An empty URL or a value of the wrong type keeps the default URL and an empty last file
        // name.
        QTest::newRow("number url") << Json("{'OcrServerUrl_Hw': 5, 'LastFileName': 7}") << 0 << 0
                                    << "http://127.0.0.1:8668/imageocr" << "";
        QTest::newRow("own url") << Json("{'OcrServerUrl_Hw': 'http://10.1.1.1/ocr'}") << 0 << 0
                                 << "http://10.1.1.1/ocr" << "";
    }
    void LoadAppliesFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, callType);
        QFETCH(int, theme);
        QFETCH(QString, localUrl);
        QFETCH(QString, lastFile);
        WriteSettings(json);
        RarEvuzurConfig config;
        config.Load();
        QCOMPARE(config.GetOcrCallType(), callType);
        QCOMPARE(config.GetAppThemeType(), theme);
        QCOMPARE(config.GetOcrServerUrlHw(), localUrl);
        QCOMPARE(config.GetLastFileName(), lastFile);
    }

    void LoadFixesOcrFlags()
    {
        WriteSettings(Json("{'IsOcrShowImage': false, 'IsOcrShowText': true, 'WriteTestData': true,"
                       "'OpenOcrOfd': false, 'OpenOcrText': true, 'OcrServerUrl_Tz': ''}"));
        RarEvuzurConfig config;
        config.Load();
        // With a file present, the loaded OCR flags are replaced by fixed ones whatever the file
        // says. Show image is on and show text and test data are off, while the two open flags are
        // the reverse of the no-file defaults.
        QVERIFY(config.IsOcrShowImage());
        QVERIFY(!config.IsOcrShowText());
        QVERIFY(!config.IsWriteTestData());
        QVERIFY(config.IsOpenOcrOfd());
        QVERIFY(!config.IsOpenOcrText());
        // An empty URL in the file gives the built-in default.
        QCOMPARE(config.GetOcrServerUrlTz(), QString::fromLatin1(RarEvuzurConfig::DefaultOcrServerUrlTz));
    }

    void InvalidFileLoadsDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("truncated") << Json("{'OcrCallType': 2, 'AppThemeType': 1, 'TempDir': '/x");
        QTest::newRow("array") << Json("[{'OcrCallType': 2}]");
        // The length is given because the bytes include a NUL.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }
    void InvalidFileLoadsDefaults()
    {
        QFETCH(QByteArray, bytes);
        WriteSettings(bytes);
        RarEvuzurConfig config;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[RarEvuzurConfig::FromJson\\] settings ignored: "));
        config.Load();
        QCOMPARE(config.GetOcrCallType(), 0);
        QCOMPARE(config.GetAppThemeType(), 0);
        QCOMPARE(config.GetTempDir(), DefaultTemp());
        QCOMPARE(config.GetOcrServerUrlHw(), QString::fromLatin1(RarEvuzurConfig::DefaultOcrServerUrlHw));
        // A file that is present still gets the program's OCR flags.
        QVERIFY(config.IsOpenOcrOfd());
        // A file that fails to parse is left exactly as it was, not rewritten with defaults.
        QCOMPARE(ReadFileBytes(RarEvuzurConfig::FilePath()), bytes);
    }

    void TempDirFromFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString root = QDir::tempPath();
        QTest::newRow("blanks") << "   " << DefaultTemp();
        // A folder in the shared temporary folder with the program's name is swapped for the
        // private cache default.
        QTest::newRow("old default in the shared temporary folder") << root + "/rarevuzur" << DefaultTemp();
        QTest::newRow("dot dot and trailing slash") << root + "/work/../cache//ocr/" << root + "/cache/ocr";
        QTest::newRow("surrounding blanks") << " " + root + "/t " << root + "/t";
    }
    void TempDirFromFile()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QJsonObject object {{"TempDir", stored}};
        WriteSettings(QJsonDocument(object).toJson());
        RarEvuzurConfig config;
        config.Load();
        QCOMPARE(config.GetTempDir(), expected);
        // The chosen folder is created during Load.
        QVERIFY(QFileInfo(expected).isDir());
    }

    // A folder another user owns or may change is not taken, nor made inside a folder
    // such a user may change: the default stands in, the setting keeps its key.
    void UnsafeTempDirFallsBack_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("owner");
        QTest::addColumn<bool>("created");
        const uint me = uint(geteuid());
        // Any uid other than the test's own stands for another user.
        const uint other = 65534;
        QTest::newRow("another user's folder") << "" << 0700 << other << false;
        QTest::newRow("world-writable") << "" << 0777 << me << false;
        QTest::newRow("world-writable, sticky") << "" << 01777 << me << false;
        QTest::newRow("inside another user's open folder") << "/sub" << 0777 << other << false;
        // A folder with the sticky bit, owned by root, may take a new subfolder, which is then
        // made owner-only and accepted.
        QTest::newRow("inside a shared sticky folder: made private") << "/sub" << 01777 << uint(0) << true;
        QTest::newRow("own folder") << "" << 0700 << me << true;
    }
    void UnsafeTempDirFallsBack()
    {
        QFETCH(QString, configured);
        QFETCH(int, mode);
        QFETCH(uint, owner);
        QFETCH(bool, created);
        const QString folder = CaseFolder();
        QVERIFY(MakePath(folder));
        // The mode is set after MakePath, since the folder's first mode follows the umask.
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        QCOMPARE(chown(QFile::encodeName(folder).constData(), uid_t(owner), gid_t(-1)), 0);
        const QString dir = folder + configured;
        WriteSettings(QJsonDocument(QJsonObject{{"TempDir", dir}}).toJson());
        RarEvuzurConfig config;
        // The refusal warning is expected only for rows whose folder is not taken.
        if (!created)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[RarEvuzurConfig::EnsureTempDir\\] refused "));
        config.Load();
        QCOMPARE(config.GetTempDir(), created ? dir : DefaultTemp());
        if (!configured.isEmpty())
            QCOMPARE(PathExists(dir), created);
        // Whichever folder ends up in use has owner-only permissions.
        QCOMPARE(QFile::permissions(config.GetTempDir()), OwnerOnlyFolder);
        QVERIFY(config.Save());
        // Save writes the folder actually in use, so a refused path is replaced by the default in
        // the file.
        QCOMPARE(SavedObject().value("TempDir").toString(), config.GetTempDir());
    }

    void WorkDirs()
    {
        RarEvuzurConfig config;
        config.SetTempDir(QDir::tempPath() + "/work");
        const QString base = QDir::tempPath() + "/work";
        QCOMPARE(config.WorkDir(""), base);
        // Empty and "." both give the base folder, while a relative name is trimmed, its slashes
        // collapsed, and the folder created.
        QCOMPARE(config.WorkDir("."), base);
        QCOMPARE(config.WorkDir(" ocr/debug "), base + "/ocr/debug");
        QCOMPARE(config.WorkDir("ocr//debug/"), base + "/ocr/debug");
        QVERIFY(QFileInfo(base + "/ocr/debug").isDir());
        const QString absolute = QDir::tempPath() + "/elsewhere";
        // An absolute name is used as it stands, not placed under the base.
        QCOMPARE(config.WorkDir(absolute), absolute);
        const QString file = config.WorkFilePath("ocr/generated", "ocrResult_tanzhi.json");
        QCOMPARE(file, base + "/ocr/generated/ocrResult_tanzhi.json");
        QVERIFY(QFileInfo(base + "/ocr/generated").isDir());
        // WorkFilePath creates the folder but not the file.
        QVERIFY(!PathExists(file));
    }

    void SaveOnCleanAccount()
    {
        // A fresh account: the data folder does not exist yet.
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        const QString dataHome = QDir::tempPath() + "/fresh-account/share";
        // FilePath follows XDG_DATA_HOME when it is called, so pointing it at a missing folder
        // checks that Save creates the parents.
        qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
        QVERIFY(!PathExists(dataHome));

        RarEvuzurConfig config;
        config.SetOcrCallType(2);
        config.SetLastFileName(QStringLiteral("/文档/发票.ofd"));
        const bool saved = config.Save();
        const QString path = RarEvuzurConfig::FilePath();
        const QByteArray text = ReadFileBytes(path);
        // The variable is restored before any check, so a failing check cannot leave it changed
        // for later cases.
        qputenv("XDG_DATA_HOME", savedDataHome);

        QVERIFY(saved);
        QCOMPARE(path, dataHome + "/rarEvuzurConfig.txt");
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        // QJsonObject lists keys in sorted order. Both tip strings are written along with the
        // eleven settings.
        QCOMPARE(object.keys(),
                 (QStringList {"AppThemeType", "AppThemeTypeTip", "IsOcrShowImage", "IsOcrShowText",
                               "LastFileName", "OcrCallType", "OcrCallTypeTip", "OcrServerUrl_Hw",
                               "OcrServerUrl_Tz", "OpenOcrOfd", "OpenOcrText", "TempDir", "WriteTestData"}));
        QCOMPARE(object.value("OcrCallTypeTip").toString(),
                 QStringLiteral("0:local hangwang; 1: http hangwang; 2: http tanzhi"));
        QCOMPARE(object.value("AppThemeTypeTip").toString(), QStringLiteral("0:blue; 1:yellow"));
        QCOMPARE(object.value("OcrCallType").toInt(-1), 2);
        // The file is written indented, with four spaces per level.
        QVERIFY(text.contains("\n    \"AppThemeType\": 0,"));

        RarEvuzurConfig readBack;
        QVERIFY(readBack.FromJson(text));
        QCOMPARE(readBack.GetOcrCallType(), 2);
        QCOMPARE(readBack.GetLastFileName(), QStringLiteral("/文档/发票.ofd"));
        // Reading the file back and writing it again gives the same bytes, non-ASCII file name
        // included.
        QCOMPARE(readBack.ToJson(), text);
    }

    void FailedSaveKeepsOldFile()
    {
        const QByteArray old = Json("{'AppThemeType': 1}");
        WriteSettings(old);
        RarEvuzurConfig config;
        bool saved = true;
        {
            // The 32-byte file size limit makes the new write fail, and the old file must survive
            // intact.
            FileSizeLimit limit(32);
            QVERIFY(limit.IsActive());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[RarEvuzurConfig::Save\\] cannot write "));
            saved = config.Save();
        }
        QVERIFY(!saved);
        QCOMPARE(ReadFileBytes(RarEvuzurConfig::FilePath()), old);
    }

    void ConcurrentSavesLeaveValidFile()
    {
        RarEvuzurConfig config;
        QList<QFuture<bool>> saves;
        for (int i = 0; i < 8; ++i)
            saves << QtConcurrent::run([&config] { return config.Save(); });
        for (int i = 0; i < 200; ++i) {
            config.SetLastFileName(QString(i, QLatin1Char('x')));
            config.SetOcrCallType(i % 3);
        }
        for (QFuture<bool> &save : saves)
            QVERIFY(save.result());
        // The last save writes the final values: 199 x's, and 199 % 3 = 1 for the call type.
        QVERIFY(config.Save());
        const QJsonObject object = SavedObject();
        QCOMPARE(object.size(), 13);
        QCOMPARE(object.value("LastFileName").toString(), QString(199, QLatin1Char('x')));
        QCOMPARE(object.value("OcrCallType").toInt(), 199 % 3);
    }

    void PathHelpers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QString>("dir");
        const QString cwd = QDir::currentPath();
        QTest::newRow("empty") << "" << "" << "";
        // Blank text cleans to empty, yet DirOfPath gives the current folder for it, while empty
        // text stays empty for both.
        QTest::newRow("blank") << "  " << "" << cwd;
        QTest::newRow("relative") << "a/./b/../c" << cwd + "/a/c" << cwd + "/a";
        // A trailing slash marks a folder, so DirOfPath keeps "/x/z" itself, while a file path
        // gives its parent.
        QTest::newRow("absolute") << "/x//y/../z/" << "/x/z" << "/x/z";
        QTest::newRow("file") << "/x/y/f.txt" << "/x/y/f.txt" << "/x/y";
    }
    void PathHelpers()
    {
        QFETCH(QString, path);
        QFETCH(QString, clean);
        QFETCH(QString, dir);
        QCOMPARE(CleanAbsoluteDir(path), clean);
        QCOMPARE(DirOfPath(path), dir);
    }

    void InstanceIsSingle()
    {
        QVERIFY(RarEvuzurConfig::Instance() != nullptr);
        // Each call returns the same object.
        QCOMPARE(RarEvuzurConfig::Instance(), RarEvuzurConfig::Instance());
    }
};

OFD_TEST_MAIN(TestRarEvuzurConfig)
#include "tst_rarevuzurconfig.moc"
