#include "core/OfdCommon.h"
#include "support/TestMain.h"

#include <QProcess>

// Runs the program itself with its own account folders.
class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void StartsLoadsSettingsAndExits()
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../pelmoraofd";
        QVERIFY2(IsExistingFile(program), qPrintable(program));
        const QString root = QDir::tempPath();
        const QString dataHome = root + "/data";
        const QString runtimeDir = root + "/run";
        QVERIFY(MakePath(dataHome));
        QVERIFY(MakePath(runtimeDir));
        QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Loading the settings creates the temporary folder they name, and never rewrites them.
        const QByteArray settings = "{\"TempDir\": \"" + (root + "/work/ocr-temp").toUtf8() + "\"}";
        QVERIFY(WriteFileBytes(dataHome + "/rarEvuzurConfig.txt", settings));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("OFD_STARTUP_TRACE", "1");
        environment.remove("OFD_STARTUP_TRACE_FILE");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, QStringList());
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QVERIFY(QFileInfo(root + "/work/ocr-temp").isDir());
        QCOMPARE(ReadFileBytes(dataHome + "/rarEvuzurConfig.txt"), settings);
        // The default trace goes to the per-user runtime folder, not the shared temporary one.
        const QString trace = ReadFileText(runtimeDir + "/ofd_startup_trace.log");
        QVERIFY2(QRegularExpression("^\\[startup \\+\\d+ms\\] process_start\n$").match(trace).hasMatch(),
                 qPrintable(trace));
        QVERIFY(!PathExists(root + "/ofd_startup_trace.log"));
    }
};

OFD_TEST_MAIN(TestMain)
#include "tst_main.moc"
