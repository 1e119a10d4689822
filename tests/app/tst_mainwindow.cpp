/*
 * Checks what a MainWindow lends the rest of the program while it exists: the static instance
 * pointer, the main widget and screen capture of ShellServices, the last open folder, one shared
 * ProcessData and the user name. Each test builds its own window, and the first two show that both
 * registrations end when the window is destroyed.
 */
#include "app/AppFileRecord.h"
#include "app/MainWindow.h"
#include "app/ProcessData.h"
#include "core/OfdCommon.h"
#include "core/ShellServices.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void InstanceLivesWithTheWindow()
    {
        QCOMPARE(MainWindow::GetInstance(), nullptr);
        {
            MainWindow window;
            QCOMPARE(MainWindow::GetInstance(), &window);
        }
        // Once the window is destroyed the pointer is null again.
        QCOMPARE(MainWindow::GetInstance(), nullptr);
    }

    void LendsItsServicesWhileItLives()
    {
        {
            MainWindow window;
            QCOMPARE(ShellServices::GetMainWidget(), &window);
            // The capture reaches the window, which asks where to save the grab.
            int asked = 0;
            // The asker returns an empty path, and the capture still reports success.
            window.SetScreenshotPathAsker([&asked](QWidget *, const QString &, const QString &) {
                ++asked;
                return QString();
            });
            QVERIFY(ShellServices::CaptureScreen(&window, false));
            QCOMPARE(asked, 1);
        }
        QCOMPARE(ShellServices::GetMainWidget(), nullptr);
        // With no window, capture fails.
        QVERIFY(!ShellServices::CaptureScreen(nullptr, true));
    }

    // The folder of the file opened last, as the recent-file store keeps it.
    void LendsTheLastOpenFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("recent.ofd"));
        QVERIFY(WriteFileBytes(path, "x"));
        MainWindow window;
        // The record is added after the window exists and removed at the end so it does not stay
        // in the store.
        AppFileRecord::GetInstance()->AddRecord(path);
        QCOMPARE(ShellServices::GetLastOpenDir(), folder.path());
        AppFileRecord::GetInstance()->RemoveRecord(path);
    }

    void ProcessDataIsCreatedOnce()
    {
        MainWindow window;
        ProcessData *data = window.GetProcessData();
        QVERIFY(data != nullptr);
        QCOMPARE(window.GetProcessData(), data);
        QCOMPARE(data->GetUserName(), QString());
    }

    void UserNameFallsBackWithoutHostName()
    {
        // Outside the plug-in mode the host gave no name: the environment decides.
        const QByteArray savedUser = qgetenv("USER");
        qputenv("USER", "reviewer");
        MainWindow window;
        const QString name = CurrentUserName();
        // USER is put back before the compare, so a failing compare cannot leave it changed.
        qputenv("USER", savedUser);
        QCOMPARE(name, QStringLiteral("reviewer"));
    }
};

OFD_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
