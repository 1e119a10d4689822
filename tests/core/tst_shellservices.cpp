/*
 * Exercises the process-wide ShellServices registry, where a shell widget registers a user-name
 * hook and a capture hook, plus optional text-page and last-folder providers. Each case checks
 * what GetMainWidget, GetUserName, CaptureScreen, ShowTextPages and GetLastOpenDir return with no
 * shell, with one shell, or with two overlapping shells. Providers set for a widget other than the
 * registered shell are expected to be ignored. The init and cleanup slots swap the USER variable
 * around every case, so CurrentUserName's fallback is checked against a known value.
 */
#include "core/OfdCommon.h"
#include "core/ShellServices.h"
#include "support/TestMain.h"

#include <QWidget>

#include <memory>

namespace {
// Stands in for the application shell: lends its hooks while it lives.
class ShellWindow : public QWidget
{
public:
    // Registration makes this window the main widget. The name hook keeps its own copy of
    // userName. The capture hook records its arguments so each case can inspect what reached the
    // shell.
    explicit ShellWindow(const QString &userName)
    {
        ShellServices::Register(
            this, [userName] { return userName; },
            [this](QWidget *window, bool interactive) {
                capturedWindow = window;
                capturedInteractive = interactive;
                // A hook may ask the services again without blocking.
                parentSeenByCapture = ShellServices::GetMainWidget();
            });
    }
    // Unregister is keyed by window, so destroying an older shell must leave a newer registration
    // in place, as ClearedOnlyByTheirOwnWindow expects.
    ~ShellWindow() override { ShellServices::Unregister(this); }

    QWidget *capturedWindow = nullptr;
    bool capturedInteractive = false;
    QWidget *parentSeenByCapture = nullptr;
};
}

class TestShellServices : public QObject
{
    Q_OBJECT
private slots:
    // USER is saved before it is overwritten, so cleanup can restore the caller's value after each
    // case.
    void init()
    {
        savedUser = qgetenv("USER");
        qputenv("USER", "envuser");
    }
    void cleanup() { qputenv("USER", savedUser); }

    // With no shell registered, the getters give null and empty values, CaptureScreen reports
    // false, and CurrentUserName falls back to USER.
    void EmptyWithoutShell()
    {
        QCOMPARE(ShellServices::GetMainWidget(), nullptr);
        QCOMPARE(ShellServices::GetUserName(), QString());
        QWidget window;
        QVERIFY(!ShellServices::CaptureScreen(&window, false));
        QCOMPARE(CurrentUserName(), QStringLiteral("envuser"));
    }

    void UserNameComesFromTheShell_data()
    {
        QTest::addColumn<QString>("shellName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << QStringLiteral("王五") << QStringLiteral("王五");
        // An empty shell name is passed through by GetUserName, while CurrentUserName falls back
        // to the "envuser" value set in init.
        QTest::newRow("unnamed falls back") << QString() << QStringLiteral("envuser");
    }
    void UserNameComesFromTheShell()
    {
        QFETCH(QString, shellName);
        QFETCH(QString, expected);
        ShellWindow shell(shellName);
        QCOMPARE(ShellServices::GetUserName(), shellName);
        QCOMPARE(CurrentUserName(), expected);
    }

    // Once a shell exists, CaptureScreen returns true and hands its arguments over unchanged,
    // including a null window and a false flag.
    void CaptureReachesTheShell()
    {
        ShellWindow shell{QString()};
        QWidget page;
        QVERIFY(ShellServices::CaptureScreen(&page, true));
        QCOMPARE(shell.capturedWindow, &page);
        QVERIFY(shell.capturedInteractive);
        QCOMPARE(shell.parentSeenByCapture, &shell);
        QVERIFY(ShellServices::CaptureScreen(nullptr, false));
        QCOMPARE(shell.capturedWindow, nullptr);
        QVERIFY(!shell.capturedInteractive);
    }

    // A second shell takes over from the first. Destroying the first leaves the second serving the
    // name and capture hooks, and destroying the second empties the registry.
    void ClearedOnlyByTheirOwnWindow()
    {
        auto first = std::make_unique<ShellWindow>(QStringLiteral("first"));
        QCOMPARE(ShellServices::GetMainWidget(), first.get());
        auto second = std::make_unique<ShellWindow>(QStringLiteral("second"));
        QCOMPARE(ShellServices::GetMainWidget(), second.get());

        first.reset();
        QCOMPARE(ShellServices::GetMainWidget(), second.get());
        QCOMPARE(ShellServices::GetUserName(), QStringLiteral("second"));
        QVERIFY(ShellServices::CaptureScreen(nullptr, false));

        second.reset();
        QCOMPARE(ShellServices::GetMainWidget(), nullptr);
        QCOMPARE(ShellServices::GetUserName(), QString());
        QVERIFY(!ShellServices::CaptureScreen(nullptr, false));
    }

    // A viewer only runs if it was set for the registered shell, and it receives the title and the
    // page list as given. The stranger's viewer never adds to shown, so exactly one entry is
    // expected.
    void TextPagesReachOnlyTheRegisteredShell()
    {
        QVERIFY(!ShellServices::ShowTextPages(QStringLiteral("/a.ofd"), {QStringLiteral("x")}));
        ShellWindow shell{QString()};
        QStringList shown;
        QWidget stranger;
        ShellServices::SetTextPagesViewer(&stranger, [&](const QString &, const QStringList &) { shown << "stranger"; });
        QVERIFY(!ShellServices::ShowTextPages(QStringLiteral("/a.ofd"), {}));
        ShellServices::SetTextPagesViewer(&shell, [&](const QString &title, const QStringList &pages) {
            shown << title + QLatin1Char('|') + pages.join(QLatin1Char(','));
        });
        QVERIFY(ShellServices::ShowTextPages(QStringLiteral("/a.ofd"), {QStringLiteral("p1"), QStringLiteral("p2")}));
        QCOMPARE(shown, QStringList({"/a.ofd|p1,p2"}));
    }

    // A provider set for a widget that is not the shell is ignored both before and while a shell
    // exists, and the shell's provider stops answering once the shell is destroyed.
    void LastOpenFolderComesOnlyFromTheRegisteredShell()
    {
        QCOMPARE(ShellServices::GetLastOpenDir(), QString());
        QWidget stranger;
        ShellServices::SetLastOpenDirProvider(&stranger, [] { return QStringLiteral("/stranger"); });
        QCOMPARE(ShellServices::GetLastOpenDir(), QString());
        {
            ShellWindow shell{QString()};
            QCOMPARE(ShellServices::GetLastOpenDir(), QString());
            ShellServices::SetLastOpenDirProvider(&stranger, [] { return QStringLiteral("/stranger"); });
            ShellServices::SetLastOpenDirProvider(&shell, [] { return QStringLiteral("/home/user/文档"); });
            QCOMPARE(ShellServices::GetLastOpenDir(), QStringLiteral("/home/user/文档"));
        }
        QCOMPARE(ShellServices::GetLastOpenDir(), QString());
    }

private:
    // Holds the USER value from before init, which cleanup writes back.
    QByteArray savedUser;
};

OFD_TEST_MAIN(TestShellServices)
#include "tst_shellservices.moc"
