/*
 * Drives a shown main window, through MainWindowRig, against a local gateway test server to check
 * its online features. A crash dump left by a forked child that died of SIGSEGV is offered for
 * sending when the window loses focus. Ctrl+S on a document opened from a link with a save address
 * uploads it as a multipart form and reports the server's answer, and cancelling the upload keeps
 * the changes pending. An update banner hands a verified package to an updater script when the
 * program quits. RecordingNotifier collects each message and returns the answer set on it.
 */
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "app/UpdateNotifyBar.h"
#include "services/CrashHandler.h"
#include "services/ErrorReporter.h"
#include "services/UpdateManager.h"
#include "support/BlankPagesPackage.h"
#include "support/EventWait.h"
#include "support/GatewayTestServer.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"
#include "support/UpdatePackages.h"
#include "support/UpdateTestServer.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Flattens each recorded message to "title|text" so one string comparison checks both parts.
QStringList MessageTexts()
{
    QStringList texts;
    for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
        texts << message.title + QLatin1Char('|') + message.text;
    return texts;
}
} // namespace

class TestOnlineWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void crashReportAskedWhenWindowLosesFocus_data();
    void crashReportAskedWhenWindowLosesFocus();
    void saveUploadsToLinkAddress_data();
    void saveUploadsToLinkAddress();
    void cancelledUploadKeepsChanges();
    void updateBannerLeadsToHandOver();

private:
    GatewayTestServer *server = nullptr;
};

void TestOnlineWindow::init()
{
    // Deleting null on the first run does nothing. A new server per test row keeps scripted
    // replies and recorded requests from carrying over.
    delete server;
    server = new GatewayTestServer(this);
    QVERIFY(server->Listen());
    // Error reports and crash dumps go to this server and to a folder inside the rig's temporary
    // folder.
    ErrorReporter::SetServiceBase(QUrl(server->BaseUrl()));
    ErrorReporter::SetCrashDumpDir(folder.filePath(QStringLiteral("crashdumps")));
    // Reset because a data row may set a different answer.
    RecordingNotifier::Current()->answer = QMessageBox::Ok;
}

void TestOnlineWindow::cleanup()
{
    // Closing must succeed. The answer is reset so that a row's Yes or No cannot leak into the
    // next test.
    QVERIFY(Close());
    RecordingNotifier::Current()->answer = QMessageBox::Ok;
}

void TestOnlineWindow::crashReportAskedWhenWindowLosesFocus_data()
{
    // "yes" expects the dump to be uploaded and "no" expects no upload; the dump file is removed
    // in both cases.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestOnlineWindow::crashReportAskedWhenWindowLosesFocus()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    // An earlier run of the program died of a fault.
    const QString dumps = ErrorReporter::crashDumpDir();
    // The child installs the crash handler on the dumps folder and raises SIGSEGV; _exit runs only
    // if raise returns. The parent expects exit status 128 + 11 = 139, meaning the handler ended
    // the child with that code.
    const pid_t child = fork();
    if (child == 0) {
        CrashHandler::Install(dumps);
        raise(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 128 + SIGSEGV);
    const QStringList files = ErrorReporter::listCrashDumps(dumps);
    // Exactly one dump must be left for the window to find.
    QCOMPARE(files.size(), 1);
    const QString crash = files.first();
    // The health check gets an empty 200 reply and the error endpoint a JSON 200, so the
    // reporter's calls succeed.
    server->Script(QStringLiteral("/health"), {GatewayTestServer::Raw(200, QByteArray())});
    server->Script(QStringLiteral("/v1/error"), {GatewayTestServer::Json(200)});
    // The data column is an int, so it is cast back to a button value for the notifier to return.
    RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);

    QVERIFY(Show());
    // Armed once the window's deferred start-up has run.
    QTRY_VERIFY(window->findChild<QTimer *>(QStringLiteral("onlineServicesTimer")));
    // The timer exists once the deferred start-up has run, but the services have not started yet.
    QVERIFY(!window->IsOnlineServicesTriggered());
    // The user turns to another window: the deferred online services start.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(EventWait::Active(&other));
    QTRY_VERIFY(window->IsOnlineServicesTriggered());
    // One message with the crash-report title appears whatever the answer; the dump file then
    // disappears.
    QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("崩溃报告"));
    QTRY_VERIFY(!QFile::exists(crash));
    QTRY_COMPARE(server->RequestsTo(QStringLiteral("/v1/error")).size(), sent ? 1 : 0);
    if (sent) {
        // The request's crash_dumps array carries the dump's file name and base64 data. The
        // decoded data must begin with the handler's signal line for signal 11.
        const QJsonObject dump = server->RequestsTo(QStringLiteral("/v1/error"))
                                     .first()
                                     .Json()
                                     .value(QStringLiteral("crash_dumps"))
                                     .toArray()
                                     .first()
                                     .toObject();
        QCOMPARE(dump.value(QStringLiteral("filename")).toString(), QFileInfo(crash).fileName());
        QVERIFY(QByteArray::fromBase64(dump.value(QStringLiteral("data_base64")).toString().toLatin1())
                    .startsWith("Signal: 11\n"));
    }
    // No dump remains pending in either case.
    QVERIFY(ErrorReporter::pendingCrashDumps(dumps).isEmpty());
}

void TestOnlineWindow::saveUploadsToLinkAddress_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    // A code of " +OK " with spaces or a numeric 0 counts as acceptance and gives the prompt
    // title, with msg appended when present. Code "1", a non-JSON body and a 500 reply all give
    // the warning title with the msg, the raw body or nothing after it.
    QTest::newRow("accepted") << 200 << QByteArray("{\"code\":\" +OK \",\"msg\":\"保存成功\"}") << true
                              << QStringLiteral("提示|文档已上传。服务器答复：\n保存成功");
    QTest::newRow("number zero") << 200 << QByteArray("{\"code\":0}") << true << QStringLiteral("提示|");
    QTest::newRow("refused") << 200 << QByteArray("{\"code\":\"1\",\"msg\":\"无权保存\"}") << false
                             << QStringLiteral("警告|Upload failed: 无权保存");
    QTest::newRow("not json") << 200 << QByteArray("<html>busy</html>") << false
                              << QStringLiteral("警告|Upload failed: <html>busy</html>");
    QTest::newRow("server error") << 500 << QByteArray() << false << QStringLiteral("警告|Upload failed: ");
}

void TestOnlineWindow::saveUploadsToLinkAddress()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    server->Script(QStringLiteral("/save"), {GatewayTestServer::Raw(status, answer)});
    const QString path = folder.filePath(QStringLiteral("linked.ofd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BlankPagesPackage({QSizeF(210, 297)}, 1, 10));
    file.close();
    // Kept so the test can later prove the link's own file was never rewritten.
    const QByteArray original = FileBytes(path);

    QVERIFY(Show());
    // The save address has its own query, so it is percent-encoded into the link. Its ? and = then
    // cannot break the link's parameters, and the server must see the target "/save?doc=7" intact.
    const QString address = server->BaseUrl() + QStringLiteral("/save?doc=7");
    QVERIFY(window->OpenLink(QStringLiteral("ofd://xx") + path + QStringLiteral("&saveurl=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(address))));
    view = window->CurrentDocumentView();
    QVERIFY(view);
    QVERIFY(EventWait::Until([this] { return view->GetOpenState() == FormOfdView::OpenState_Ready; }, OpenTimeoutMs));
    // Marked modified so Ctrl+S has changes to upload.
    view->GetViewStatus()->SetFileModified(true);
    // Clears messages left from opening, so the single expected message is the upload's result.
    RecordingNotifier::Current()->messages.clear();

    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(RecordingNotifier::Current()->messages.size(), 1, 20000);
    // startsWith, because an accepted reply's text may continue past the expected part.
    QVERIFY2(MessageTexts().first().startsWith(shown), qPrintable(MessageTexts().first()));

    const QList<GatewayTestServer::Request> sent = server->RequestsTo(QStringLiteral("/save"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().target, QStringLiteral("/save?doc=7"));
    QVERIFY(sent.first().headers.value("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray form = sent.first().body;
    // The form part is named source and carries a temporary copy named after the document; the PK
    // bytes show a zip package was sent.
    QVERIFY(form.contains("Content-Disposition: form-data; name=\"source\"; filename=\"linked_"));
    QVERIFY(form.contains("Content-Type: application/octet-stream"));
    QVERIFY(form.contains("PK"));
    // The link's file is never written, the temporary copy never kept, and a refused upload
    // leaves the document's changes pending.
    QCOMPARE(FileBytes(path), original);
    // Only an accepted upload clears the modified flag.
    QCOMPARE(view->GetViewStatus()->IsFileModified(), !accepted);
    QVERIFY(!window->GetProgressDialog()->isVisible());
    // Temporary copies in the app data folder must be deleted; this is polled because removal may
    // come after the message.
    QTRY_VERIFY(QDir(AppDataBaseDir()).entryList({QStringLiteral("linked_*.ofd")}, QDir::Files).isEmpty());
}

void TestOnlineWindow::cancelledUploadKeepsChanges()
{
    // The server never answers, so the upload stays in flight until it is cancelled.
    server->Script(QStringLiteral("/save"), {GatewayTestServer::Silence()});
    const QString path = folder.filePath(QStringLiteral("cancelled.ofd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BlankPagesPackage({QSizeF(210, 297)}, 1, 10));
    file.close();
    QVERIFY(Show());
    QVERIFY(window->OpenLink(QStringLiteral("ofd://xx") + path + QStringLiteral("&saveurl=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(server->BaseUrl() + QStringLiteral("/save")))));
    view = window->CurrentDocumentView();
    QVERIFY(view);
    QVERIFY(EventWait::Until([this] { return view->GetOpenState() == FormOfdView::OpenState_Ready; }, OpenTimeoutMs));
    view->GetViewStatus()->SetFileModified(true);
    RecordingNotifier::Current()->messages.clear();

    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QProgressDialog *progress = window->GetProgressDialog();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("上传文件"));
    // Waits until the request has reached the server so that the cancel hits an upload in
    // progress.
    QTRY_COMPARE(server->RequestsTo(QStringLiteral("/save")).size(), 1);
    // The first push button found in the progress dialog is taken as its cancel button.
    QPushButton *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!progress->isVisible());
    QVERIFY(view->GetViewStatus()->IsFileModified());
    QTRY_VERIFY(QDir(AppDataBaseDir()).entryList({QStringLiteral("cancelled_*.ofd")}, QDir::Files).isEmpty());
    // A cancelled upload shows no message at all and keeps the changes.
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
}

void TestOnlineWindow::updateBannerLeadsToHandOver()
{
    UpdateTestServer updates;
    QVERIFY(updates.Listen());
    // The check reply advertises the same version, size, SHA-256 and signature as the served
    // package, so its verification can pass.
    updates.package = UpdatePackages::Package(QStringLiteral("6.1.55"), 60155, {{QStringLiteral("bin/app"), "new"}});
    updates.checkBody = QJsonDocument(QJsonObject{{QStringLiteral("has_update"), true},
                                                  {QStringLiteral("version"), QStringLiteral("6.1.55")},
                                                  {QStringLiteral("version_code"), 60155},
                                                  {QStringLiteral("download_url"), updates.Url(QStringLiteral("/pkg/p.zip"))},
                                                  {QStringLiteral("file_size"), updates.package.size()},
                                                  {QStringLiteral("sha256"), UpdatePackages::Sha256(updates.package)},
                                                  {QStringLiteral("signature"), UpdatePackages::Signature(updates.package)}})
                            .toJson();
    // Points the update check at the local server; it is set before the window is shown.
    qputenv("OFD_UPDATE_CHECK_URL", updates.Url(QStringLiteral("/v1/check")).toUtf8());
    // A stand-in updater that records that it ran, on a folder of the test.
    const QString record = folder.filePath(QStringLiteral("updater-ran"));
    const QString script = folder.filePath(QStringLiteral("updater.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes its arguments to the record file; it needs the owner-execute bit added
    // below.
    file.write("#!/bin/sh\necho \"$@\" > '" + record.toUtf8() + "'\n");
    file.close();
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    UpdateManager *manager = UpdateManager::instance();
    manager->SetUpdaterProgram(script);
    manager->SetInstallFolder(folder.filePath(QStringLiteral("install")));
    // Keeps the application running when "Restart" closes the window; restored at the end.
    qApp->setQuitOnLastWindowClosed(false);

    QVERIFY(Show());
    QTRY_VERIFY(window->findChild<QTimer *>(QStringLiteral("onlineServicesTimer")));
    window->showMinimized();
    // Minimising starts the online services, including the update check.
    QTRY_VERIFY(window->IsOnlineServicesTriggered());
    window->showNormal();
    UpdateNotifyBar *banner = window->GetUpdateBanner();
    QVERIFY(banner);
    QTRY_COMPARE_WITH_TIMEOUT(banner->GetMessageLabel()->text(),
                              QStringLiteral("Update package verified and ready to install"), 20000);
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->GetActionButton()->text(), QStringLiteral("Restart"));

    // "Restart" ends the program the ordinary way; at its end the package goes to the updater.
    QTest::mouseClick(banner->GetActionButton(), Qt::LeftButton);
    QTRY_VERIFY(!window->isVisible());
    // Called by hand because the application does not really quit here. It moves the manager to
    // the installing stage and runs the script, whose recorded arguments start with "--zip ".
    manager->onApplicationAboutToQuit();
    QCOMPARE(manager->GetStage(), int(UpdateManager::Stage_Installing));
    QTRY_VERIFY(QFile::exists(record));
    QVERIFY(MainWindowRig::FileBytes(record).startsWith("--zip "));
    qApp->setQuitOnLastWindowClosed(true);
}

OFD_TEST_MAIN(TestOnlineWindow)
#include "tst_onlinewindow.moc"
