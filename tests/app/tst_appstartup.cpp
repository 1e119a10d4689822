#include "app/AppStartup.h"
#include "model/SignatureCheck.h"
#include "support/TestMain.h"

#include <QTimer>

Q_DECLARE_METATYPE(LaunchMode)

class TestAppStartup : public QObject
{
    Q_OBJECT
private slots:
    void DetectLaunchMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<LaunchMode>("mode");
        QTest::newRow("no argument") << QStringList{"/opt/pelmoraofd"} << LaunchMode::Normal;
        QTest::newRow("a file") << QStringList{"pelmoraofd", "/tmp/ofd://x.ofd"} << LaunchMode::Normal;
        QTest::newRow("link in capitals") << QStringList{"pelmoraofd", "OFD://host/a.ofd"} << LaunchMode::Link;
        QTest::newRow("plug-in in another case")
            << QStringList{"pelmoraofd", "PROCESSSERVERPORT=4000"} << LaunchMode::Plugin;
        QTest::newRow("link before plug-in: first wins")
            << QStringList{"pelmoraofd", "ofd://a", "processServerPort=1"} << LaunchMode::Link;
        QTest::newRow("plug-in before link")
            << QStringList{"pelmoraofd", "processServerPort=1", "ofd://a"} << LaunchMode::Plugin;
        QTest::newRow("the program path counts") << QStringList{"ofd://odd-name"} << LaunchMode::Link;
    }

    void DetectLaunchMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(LaunchMode, mode);
        QCOMPARE(AppStartup::DetectLaunchMode(arguments), mode);
    }

    void PrintSmokeFlag_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("found");
        QTest::newRow("capitals") << QStringList{"p", "--PRINT-SMOKE-PDF", "a.ofd", "out"} << true;
        QTest::newRow("later argument") << QStringList{"p", "a.ofd", "--print-smoke-pdf"} << true;
        QTest::newRow("program path does not count") << QStringList{"--print-smoke-pdf", "a.ofd"} << false;
        QTest::newRow("prefix only") << QStringList{"p", "--print-smoke-pdfx"} << false;
    }

    void PrintSmokeFlag()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, found);
        QCOMPARE(AppStartup::HasPrintSmokeFlag(arguments), found);
    }

    void GlobalPoolSize_data()
    {
        QTest::addColumn<int>("ideal");
        QTest::addColumn<int>("size");
        QTest::newRow("negative") << -1 << 2;
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 2;
        QTest::newRow("4") << 4 << 3;
        QTest::newRow("5") << 5 << 4;
        QTest::newRow("16") << 16 << 4;
    }

    void GlobalPoolSize()
    {
        QFETCH(int, ideal);
        QFETCH(int, size);
        QCOMPARE(AppStartup::GlobalPoolSize(ideal), size);
    }

    // The user's own choice of integration stands, even an empty one.
    void GlIntegrationDefault_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("not set") << false << QByteArray() << QByteArray("none");
        QTest::newRow("GLX") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
        QTest::newRow("EGL") << true << QByteArray("xcb_egl") << QByteArray("xcb_egl");
        QTest::newRow("empty") << true << QByteArray() << QByteArray();
    }

    void GlIntegrationDefault()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        QFETCH(QByteArray, result);
        if (userSet)
            qputenv("QT_XCB_GL_INTEGRATION", userValue);
        else
            qunsetenv("QT_XCB_GL_INTEGRATION");
        AppStartup::PreferNoGlIntegration();
        QVERIFY(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), result);
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }

    // Quitting stops every signature check, running or to come, as the end of the
    // application waits for the pool they run on. Last: it quits this process's loop.
    void QuittingCancelsSignatureChecks()
    {
        AppStartup::CancelChecksOnQuit(qApp);
        const SignatureCheck running;
        QVERIFY(!running.IsCancelled());
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCOMPARE(qApp->exec(), 0);
        QVERIFY(running.IsCancelled());
        QVERIFY(SignatureCheck().IsCancelled());
    }
};

OFD_TEST_MAIN(TestAppStartup)
#include "tst_appstartup.moc"
