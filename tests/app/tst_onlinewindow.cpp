#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "services/ErrorReporter.h"
#include "support/BlankPagesPackage.h"
#include "support/EventWait.h"
#include "support/GatewayTestServer.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace {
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

private:
    GatewayTestServer *server = nullptr;
};

void TestOnlineWindow::init()
{
    delete server;
    server = new GatewayTestServer(this);
    QVERIFY(server->Listen());
    ErrorReporter::SetServiceBase(QUrl(server->BaseUrl()));
    ErrorReporter::SetCrashDumpDir(folder.filePath(QStringLiteral("crashdumps")));
    RecordingNotifier::Current()->answer = QMessageBox::Ok;
}

void TestOnlineWindow::cleanup()
{
    QVERIFY(Close());
    RecordingNotifier::Current()->answer = QMessageBox::Ok;
}

void TestOnlineWindow::crashReportAskedWhenWindowLosesFocus_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestOnlineWindow::crashReportAskedWhenWindowLosesFocus()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    const QString dumps = ErrorReporter::crashDumpDir();
    QVERIFY(QDir().mkpath(dumps));
    const QString crash = QDir(dumps).filePath(QStringLiteral("crash_20250131_235959.txt"));
    QFile file(crash);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Signal: 11\nSI_Code: 1\nFault Address: (nil)\n\nBacktrace:\n");
    file.close();
    server->Script(QStringLiteral("/health"), {GatewayTestServer::Raw(200, QByteArray())});
    server->Script(QStringLiteral("/v1/error"), {GatewayTestServer::Json(200)});
    RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);

    QVERIFY(Show());
    // Armed once the window's deferred start-up has run.
    QTRY_VERIFY(window->findChild<QTimer *>(QStringLiteral("onlineServicesTimer")));
    QVERIFY(!window->IsOnlineServicesTriggered());
    // The user turns to another window: the deferred online services start.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(EventWait::Active(&other));
    QTRY_VERIFY(window->IsOnlineServicesTriggered());
    QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("崩溃报告"));
    QTRY_VERIFY(!QFile::exists(crash));
    QTRY_COMPARE(server->RequestsTo(QStringLiteral("/v1/error")).size(), sent ? 1 : 0);
    QVERIFY(ErrorReporter::pendingCrashDumps(dumps).isEmpty());
}

void TestOnlineWindow::saveUploadsToLinkAddress_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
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
    const QByteArray original = FileBytes(path);

    QVERIFY(Show());
    const QString address = server->BaseUrl() + QStringLiteral("/save?doc=7");
    QVERIFY(window->OpenLink(QStringLiteral("ofd://xx") + path + QStringLiteral("&saveurl=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(address))));
    view = window->CurrentDocumentView();
    QVERIFY(view);
    QVERIFY(EventWait::Until([this] { return view->GetOpenState() == FormOfdView::OpenState_Ready; }, OpenTimeoutMs));
    view->GetViewStatus()->SetFileModified(true);
    RecordingNotifier::Current()->messages.clear();

    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(RecordingNotifier::Current()->messages.size(), 1, 20000);
    QVERIFY2(MessageTexts().first().startsWith(shown), qPrintable(MessageTexts().first()));

    const QList<GatewayTestServer::Request> sent = server->RequestsTo(QStringLiteral("/save"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().target, QStringLiteral("/save?doc=7"));
    QVERIFY(sent.first().headers.value("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray form = sent.first().body;
    QVERIFY(form.contains("Content-Disposition: form-data; name=\"source\"; filename=\"linked_"));
    QVERIFY(form.contains("Content-Type: application/octet-stream"));
    QVERIFY(form.contains("PK"));
    // The link's file is never written, the temporary copy never kept, and a refused upload
    // leaves the document's changes pending.
    QCOMPARE(FileBytes(path), original);
    QCOMPARE(view->GetViewStatus()->IsFileModified(), !accepted);
    QVERIFY(!window->GetProgressDialog()->isVisible());
    QTRY_VERIFY(QDir(AppDataBaseDir()).entryList({QStringLiteral("linked_*.ofd")}, QDir::Files).isEmpty());
}

OFD_TEST_MAIN(TestOnlineWindow)
#include "tst_onlinewindow.moc"
