/*
 * Drives the real main window from a test host over the frame protocol, with the window's host
 * link and a local listener taking the two ends of one connection. Each test's init starts the
 * listener, shows the window through the rig, passes it the listener's port as a start argument
 * and accepts the connection it makes back; cleanup closes the window. Command sends one framed
 * request and accepts a reply only when its kind, id and head match what was sent. The tests check
 * the reply texts byte for byte, how commands change the open document and how the link survives
 * bad frames.
 */
#include "support/CorpusFiles.h"
#include "support/EventWait.h"
#include "support/GatewayTestServer.h"
#include "support/HostLinkPeer.h"
#include "support/MainWindowRig.h"
#include "support/RecordingPrintSystem.h"
#include "support/TestMain.h"

#include "annot/OfdGraphicsAnnot.h"
#include "app/MainWindow.h"
#include "app/ProcessData.h"
#include "core/LaunchMode.h"
#include "docwindow/FormOfdView.h"
#include "model/WatermarkTemplate.h"
#include "model/WartermarkTextInfo.h"
#include "print/FormOfdPrint.h"
#include "render/OfdGraphicsWatermark.h"
#include "services/ProcessComm.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "sign/SealPlacingPages.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QPushButton>
#include <QTimer>

namespace {
// The reply a host expects, byte for byte.
QByteArray Reply(int code, const char *desp)
{
    // Builds the JSON by plain concatenation, so Reply(3, "invalid name") is exactly
    // {"code":3,"desp":"invalid name"}, with no spaces and desp left unescaped.
    return "{\"code\":" + QByteArray::number(code) + ",\"desp\":\"" + desp + "\"}";
}

QList<OfdGraphicsWatermark *> Watermarks(OfdPageScene *scene)
{
    // Collects every watermark item in the scene by dynamic_cast; other items are skipped, and an
    // empty list means the scene has no watermark.
    QList<OfdGraphicsWatermark *> found;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *watermark = dynamic_cast<OfdGraphicsWatermark *>(item))
            found.append(watermark);
    }
    return found;
}
}

// The real window with its host link to a host of the test, driven over the frame protocol.
class TestMainWindowHost : public QObject, MainWindowRig
{
    Q_OBJECT

    HostLinkPeer host;
    // Request ids come from here; Command increments it before use, so the first request goes out
    // with id 101.
    quint32 nextId = 100;

    // Sends one command and returns the body of its reply, which must repeat the id and head.
    QByteArray Command(const QByteArray &head, const QByteArray &body)
    {
        const quint32 id = ++nextId;
        if (!host.Send(head, body, id))
            return "(not sent)";
        const HostLinkPeer::Reply reply = host.Next();
        // A reply that does not echo the same id and head is turned into a readable marker string,
        // so the QCOMPARE in the caller prints what actually arrived instead of a body that merely
        // looks wrong.
        if (reply.kind != ProcessComm::FrameKind_Reply || reply.id != id || reply.head != head)
            return "(no reply: kind " + QByteArray::number(reply.kind) + " id " + QByteArray::number(reply.id) + ")";
        return reply.body;
    }

    bool OpenByHost(const QString &path)
    {
        // The path goes into the JSON unescaped, so callers pass corpus paths that need no
        // escaping.
        const QByteArray body = "{\"url\":\"" + path.toUtf8() + "\"}";
        if (Command("open", body) != Reply(0, ("open success: " + path.toUtf8()).constData()))
            return false;
        // The host's open leaves the new tab current, so the rig's view is taken from it; the open
        // only counts once that view is ready and its page scene exists, within OpenTimeoutMs.
        view = window->CurrentDocumentView();
        return view && EventWait::Until([this] {
                   return view->GetOpenState() == FormOfdView::OpenState_Ready && Scene();
               }, OpenTimeoutMs);
    }

private slots:
    void init()
    {
        // The listener has to be up before the window starts, because the window connects out to
        // it as soon as InitHostLink runs.
        QVERIFY(host.Listen());
        QVERIFY(Show());
        // The second argument hands the listener's port to the window the same way a launching
        // host would; the first stands for the program name.
        window->InitHostLink({QStringLiteral("pelmoraofd"),
                              QStringLiteral("processServerPort=%1").arg(host.Port())});
        QVERIFY(host.Accept());
    }

    void cleanup() { QVERIFY(Close()); }

    // The refusals a host meets, each answered with its fixed text.
    void RefusalsAreAnsweredByteForByte_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");
        // Command names are matched case-sensitively: "Open" is refused as an unknown name even
        // though "open" exists.
        QTest::newRow("name in other case") << QByteArray("Open") << QByteArray("{}") << Reply(3, "invalid name");
        QTest::newRow("open, not JSON") << QByteArray("open") << QByteArray("url") << Reply(3, "invalid parameters");
        QTest::newRow("open, an array") << QByteArray("open") << QByteArray("[]") << Reply(3, "invalid parameters");
        QTest::newRow("open, url a number")
            << QByteArray("open") << QByteArray("{\"url\":3}") << Reply(2, "invalid url value type");
        // A device file is refused as a failed open, so code 5 carries the path it was given.
        QTest::newRow("open, a device")
            << QByteArray("open") << QByteArray("{\"url\":\"/dev/zero\"}") << Reply(5, "open failed: /dev/zero");
        QTest::newRow("userName missing")
            << QByteArray("userName") << QByteArray("{}") << Reply(2, "invalid user value type");
        QTest::newRow("userName empty")
            << QByteArray("userName") << QByteArray("{\"userName\":\"\"}") << Reply(1, "userName is empty");
        QTest::newRow("watermark empty") << QByteArray("addwartermark") << QByteArray("{\"wartermark\":\"\"}")
                                         << Reply(1, "addwartermark is empty");
        QTest::newRow("watermark, no document") << QByteArray("addwartermark")
                                                << QByteArray("{\"wartermark\":\"{}\"}")
                                                << Reply(4, "no current ofd file");
        QTest::newRow("remove, id a number") << QByteArray("removewatermark") << QByteArray("{\"wartermarkid\":1}")
                                             << Reply(2, "invalid addwartermark value type");
        QTest::newRow("save, no document")
            << QByteArray("save") << QByteArray("{\"url\":\"http://127.0.0.1:1/up\"}") << Reply(4, "no current ofd file");
        QTest::newRow("print, no document") << QByteArray("print") << QByteArray() << Reply(4, "no current ofd file");
        // showMaximized answers success, with nothing after the colon, whatever body it gets.
        QTest::newRow("showMaximized") << QByteArray("showMaximized") << QByteArray("x")
                                       << Reply(0, "showMaximized success: ");
    }
    void RefusalsAreAnsweredByteForByte()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QCOMPARE(Command(head, body), reply);
        // No row may leave a document open, the last one included.
        QCOMPARE(window->CurrentDocumentView(), nullptr);
    }

    // Several requests in one write are all answered, in their order.
    void QueuedRequestsAreAnsweredInOrder()
    {
        // Both frames go out in a single write, so the reader has to split one buffer into two
        // requests and answer each of them, in order.
        QVERIFY(host.SendRaw(ProcessComm::BuildFrame(1, 7, "userName", "{\"userName\":\"甲\"}")
                             + ProcessComm::BuildFrame(1, 8, "nothing", "")));
        const HostLinkPeer::Reply first = host.Next();
        const HostLinkPeer::Reply second = host.Next();
        QCOMPARE(first.id, 7u);
        QCOMPARE(first.body, Reply(0, "userName success: result"));
        QCOMPARE(second.id, 8u);
        // An unknown head still gets its reply, under its own id 8, after the reply to 7.
        QCOMPARE(second.body, Reply(3, "invalid name"));
    }

    // What the reader tells the host goes as a request that awaits no reply.
    void NoticesReachTheHost()
    {
        window->SendToHost("notice", "{\"state\":1}");
        const HostLinkPeer::Reply notice = host.Next();
        // Notices go out as requests with id 0, so nothing on the host side waits for an answer to
        // them.
        QCOMPARE(notice.kind, quint16(ProcessComm::FrameKind_Request));
        QCOMPARE(notice.id, 0u);
        QCOMPARE(notice.head, QByteArray("notice"));
        QCOMPARE(notice.body, QByteArray("{\"state\":1}"));
    }

    // The host opens a document, stamps a watermark on it, hides the title row and names the
    // user whose annotations follow.
    void HostDrivesTheDocument()
    {
        QVERIFY(OpenByHost(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))));

        // The watermark travels as a JSON string that itself holds escaped JSON: the outer object
        // has one key whose value is the template text, with its id, text, page range and a colour
        // written "255,0,0".
        const QByteArray watermark =
            "{\"wartermark\":\"{\\\"WatermarkId\\\":\\\"host-1\\\",\\\"Text\\\":\\\"机密\\\","
            "\\\"PageRange\\\":[-1],\\\"Color\\\":\\\"255,0,0\\\"}\"}";
        QCOMPARE(Command("addwartermark", watermark), Reply(0, "addwartermark success: result"));
        QList<OfdGraphicsWatermark *> marks = Watermarks(Scene());
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first()->GetWatermarkTemplate()->WatermarkId, QStringLiteral("host-1"));
        auto text = marks.first()->GetWatermarkTemplate()->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QVERIFY(text);
        QCOMPARE(text->Text, QStringLiteral("机密"));
        QCOMPARE(text->Color, QColor(255, 0, 0));
        // An inner text that is not JSON is refused, and the watermark already stamped stays, so
        // the count is still 1.
        QCOMPARE(Command("addwartermark", R"({"wartermark":"not json"})"), Reply(3, "invalid parameters"));
        QCOMPARE(Watermarks(Scene()).size(), 1);

        QVERIFY(window->GetForm()->topArea->isVisible());
        // This open carries no url and is refused with code 2, yet its showUI and showMenuList
        // options still take effect: the title row is hidden and the sign menu is switched off.
        QCOMPARE(Command("open", R"({"showUI":"showCompanyName:false,showTopArea:false","showMenuList":"menuSign:false"})"),
                 Reply(2, "invalid url value type"));
        QVERIFY(!window->GetForm()->topArea->isVisible());
        QVERIFY(!window->GetProcessData()->GetMenuSign());

        // The name set here becomes the creator of annotations drawn afterwards, checked by
        // drawing a rectangle by mouse drag.
        QCOMPARE(Command("userName", R"({"userName":"李四"})"), Reply(0, "userName success: result"));
        Tool(OfdViewType_Rect);
        Drag(QPointF(100, 120), QPointF(220, 200));
        QTRY_VERIFY(!Scene()->GetAnnotItems().isEmpty());
        QCOMPARE(Scene()->GetAnnotItems().last()->GetCreator(), QStringLiteral("李四"));

        // The reply text for removewatermark reads "addwartermark success: result", exactly as the
        // window sends it.
        QCOMPARE(Command("removewatermark", R"({"wartermarkid":"host-1"})"), Reply(0, "addwartermark success: result"));
        QTRY_COMPARE(Watermarks(Scene()).size(), 0);
    }

    void SaveAnswersOnceUploaded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("reply");
        // Both rows answer with HTTP 200; what decides the outcome is the code in the JSON body,
        // and a refusal's msg ends up in the reply to the host.
        QTest::newRow("accepted") << 200 << QByteArray("{\"code\":0}") << Reply(0, "save success");
        QTest::newRow("refused") << 200 << QByteArray("{\"code\":\"1\",\"msg\":\"denied\"}")
                                 << Reply(6, "Upload failed: denied");
    }

    // "save" writes a copy and uploads it to the host's address; the host hears back when the
    // upload has ended, with its outcome.
    void SaveAnswersOnceUploaded()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, reply);
        GatewayTestServer server;
        QVERIFY(server.Listen());
        server.Script(QStringLiteral("/up"), {GatewayTestServer::Raw(status, answer)});
        QVERIFY(OpenByHost(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))));
        const QByteArray body = "{\"url\":\"" + server.BaseUrl().toUtf8() + "/up\"}";
        // Command returns only after the upload has ended, since the reply carries the upload's
        // outcome.
        QCOMPARE(Command("save", body), reply);
        const QList<GatewayTestServer::Request> sent = server.RequestsTo(QStringLiteral("/up"));
        QCOMPARE(sent.size(), 1);
        // "PK" is the start of a ZIP archive, which shows the uploaded body holds the saved
        // document package.
        QVERIFY(sent.first().body.contains("PK"));
    }

    // "print" opens the print dialog; the host hears back once the pages went to the printer.
    void PrintAnswersAfterPrinting()
    {
        RecordingPrintSystem::Installed system;
        // One fake printer named PDF; the recording print system stands in for real printers, so
        // no output leaves the machine.
        system->printers = {{QStringLiteral("PDF"), true, {}, {}}};
        QVERIFY(OpenByHost(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"))));
        int sidesWhenOk = -1;
        QTimer driver;
        // The print dialog is modal, so a timer watches for it and clicks OK only once the PDF
        // printer is selected in the combo box.
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<FormOfdPrint *>(QApplication::activeModalWidget());
            if (!dialog || dialog->GetForm()->comboBoxPrinterName->currentText() != QLatin1String("PDF"))
                return;
            driver.stop();
            // The count of printed sides is taken just before OK is clicked; it must be 0 then and
            // non-empty when the reply arrives, which proves the reply waits for the printing.
            sidesWhenOk = system->recording->sides.size();
            QTest::mouseClick(dialog->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        driver.start(20);
        QCOMPARE(Command("print", QByteArray()), Reply(0, "print success: "));
        QCOMPARE(sidesWhenOk, 0);
        QVERIFY(!system->recording->sides.isEmpty());
    }

    // A document handed over by a link or a host is done once signed: its tab closes then.
    void SignedDocumentTabClosesInExternalLaunches_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("closes");
        QTest::newRow("normal") << int(LaunchMode::Normal) << false;
        QTest::newRow("link") << int(LaunchMode::Link) << true;
        QTest::newRow("plug-in") << int(LaunchMode::Plugin) << true;
    }
    void SignedDocumentTabClosesInExternalLaunches()
    {
        QFETCH(int, mode);
        QFETCH(bool, closes);
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd")));
        QVERIFY(OpenByHost(path));
        SetLaunchMode(LaunchMode(mode));
        // Launch mode is process-wide state, so the guard puts it back to Normal even when a check
        // fails part way through the test.
        const auto restore = qScopeGuard([] { SetLaunchMode(LaunchMode::Normal); });
        FormOfdView *signedView = view;
        // Emits the signal a finished signature raises, without placing a real seal, to start what
        // the window does after signing.
        emit SealPlacingPages::Of(signedView->GetPageManage())->SignalSignedFileWritten(path);
        QTRY_VERIFY(!RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(RecordingNotifier::Current()->messages.last().text.startsWith(QStringLiteral("签章成功")));
        if (closes) {
            QTRY_COMPARE(window->CurrentDocumentView(), nullptr);
            // The tab and its view are gone, so the rig's pointer is cleared along with them.
            view = nullptr;
            return;
        }
        // In a normal launch the signed file is loaded again in the same view; after the reload
        // and pending events the same view must still be current.
        QTRY_VERIFY(signedView->GetOpenState() == FormOfdView::OpenState_Ready);
        QCoreApplication::processEvents();
        QCOMPARE(window->CurrentDocumentView(), signedView);
    }

    // A broken frame ends that connection without quitting; the reader connects again and
    // the window keeps working.
    void BrokenFramesEndTheLinkCleanly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hangup");
        QByteArray wrongKind = ProcessComm::BuildFrame(1, 1, "print", "");
        // Byte 1 of a valid print frame is set to 3, a kind this row calls wrong.
        wrongKind[1] = 3;
        // A head of 501 bytes, as the row name says.
        QByteArray longHeader = ProcessComm::BuildFrame(1, 1, QByteArray(501, 'h'), "");
        QByteArray longBody = ProcessComm::BuildFrame(1, 1, "open", "");
        // Read as one big-endian number, bytes 4 to 7 become 0x00100001, which is 1048577 or 1 MiB
        // plus one byte, the body size the row names.
        longBody[4] = 0;
        longBody[5] = 0x10;
        longBody[6] = 0;
        longBody[7] = 1;
        QTest::newRow("wrong kind") << wrongKind << false;
        QTest::newRow("head of 501 bytes") << longHeader << false;
        QTest::newRow("body of 1 MiB and one byte") << longBody << false;
        // The first 15 bytes of a frame, after which the host closes its side.
        QTest::newRow("cut off, host hangs up") << ProcessComm::BuildFrame(1, 1, "userName", "{}").left(15) << true;
    }
    void BrokenFramesEndTheLinkCleanly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hangup);
        // The spy must stay at zero: a broken frame may drop the connection but must never make
        // the link announce an exit.
        QSignalSpy exits(window->GetHostLink(), &ProcessComm::signalExit);
        QVERIFY(host.SendRaw(bytes));
        if (hangup)
            host.Hangup();
        QVERIFY(host.Dropped());
        // The window connects again by itself; a command on the new connection must work and
        // change the user name.
        QVERIFY(host.Accept());
        QCOMPARE(exits.count(), 0);
        QVERIFY(window->isVisible());
        QCOMPARE(Command("userName", R"({"userName":"王五"})"), Reply(0, "userName success: result"));
        QCOMPARE(window->GetProcessData()->GetUserName(), QStringLiteral("王五"));
    }

    // A stalled half frame ends the connection too.
    void StalledFrameEndsTheConnection()
    {
        // With a 300 ms limit, 20 bytes of a frame with no rest to follow must lead the window to
        // drop the connection on its own.
        window->GetHostLink()->SetPartialFrameTimeout(300);
        QVERIFY(host.SendRaw(ProcessComm::BuildFrame(1, 1, "userName", "{}").left(20)));
        QVERIFY(host.Dropped());
        QVERIFY(host.Accept());
    }

    // The host ending the session is what quits the reader.
    void HostHangupAnnouncesTheEnd()
    {
        // The window's own answer quits the application, which would end this test's loops.
        QVERIFY(disconnect(window->GetHostLink(), &ProcessComm::signalExit, window.get(), nullptr));
        // The spy is attached after the window's own slot is gone, so the exit is only counted and
        // the test's event loops keep running.
        QSignalSpy exits(window->GetHostLink(), &ProcessComm::signalExit);
        host.Hangup();
        // The exit signal may arrive asynchronously after the hangup, so the wait allows up to
        // 10000 ms.
        QVERIFY(EventWait::Until([&] { return exits.count() == 1; }, 10000));
    }
};

OFD_TEST_MAIN(TestMainWindowHost)
#include "tst_mainwindowhost.moc"
