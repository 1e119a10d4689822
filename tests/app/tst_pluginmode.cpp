/*
 * Runs the built program as a separate process in its plug-in mode and plays the host's side
 * through HostLinkPeer. The host listens, starts the program with its port, accepts the program's
 * connection, then sends commands and checks the replies. The steps run in order over one link,
 * and each reply must match its request by id and head and carry the expected body. After the host
 * hangs up, the program must exit normally with code 0.
 */
#include "support/CorpusFiles.h"
#include "support/HostLinkPeer.h"
#include "support/TestMain.h"

#include "services/ProcessComm.h"

#include <QProcess>

// The program started in the plug-in mode, as a host starts it, and driven over its link.
class TestPluginMode : public QObject
{
    Q_OBJECT

private slots:
    void HostStartsDrivesAndEndsTheReader()
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../pelmoraofd";
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        HostLinkPeer host;
        QVERIFY(host.Listen());
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        reader.setProcessEnvironment(environment);
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        // The port is passed as a name=value argument; the program then connects back, and Accept
        // waits up to 60 seconds for that.
        reader.start(program, {QStringLiteral("processServerPort=%1").arg(host.Port())});
        QVERIFY(reader.waitForStarted());
        QVERIFY(host.Accept(60000));

        const QString path = InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd"));
        const struct
        {
            QByteArray head, body, reply;
        } steps[] = {
            {"open", "{\"url\":\"" + path.toUtf8() + "\"}",
             "{\"code\":0,\"desp\":\"open success: " + path.toUtf8() + "\"}"},
            {"userName", R"({"userName":"张三"})", R"({"code":0,"desp":"userName success: result"})"},
            {"showMaximized", "", R"({"code":0,"desp":"showMaximized success: "})"},
            {"close", "{}", R"({"code":3,"desp":"invalid name"})"},
        };
        // The pre-increment makes the ids start at 41; each reply must echo its request's id.
        quint32 id = 40;
        for (const auto &step : steps) {
            QVERIFY(host.Send(step.head, step.body, ++id));
            const HostLinkPeer::Reply reply = host.Next(30000);
            QCOMPARE(reply.kind, quint16(ProcessComm::FrameKind_Reply));
            QCOMPARE(reply.id, id);
            QCOMPARE(reply.head, step.head);
            QCOMPARE(reply.body, step.reply);
        }

        host.Hangup();
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.exitCode(), 0);
    }
};

OFD_TEST_MAIN(TestPluginMode)
#include "tst_pluginmode.moc"
