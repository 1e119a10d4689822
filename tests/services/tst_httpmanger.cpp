#include "services/HTTPManger.h"
#include "support/GatewayTestServer.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <libdeflate.h>

namespace {
// Answers every GET on the loopback with one fixed response, then closes the connection.
class OneResponseServer : public QTcpServer
{
public:
    explicit OneResponseServer(const QByteArray &response) : response(response)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    socket->write(this->response);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/doc.ofd").arg(serverPort())); }
    QByteArray Request() const { return request; }

private:
    QByteArray response;
    QByteArray request;
};

// The bytes in the gzip or zlib ("deflate") form servers send.
QByteArray Compressed(const QByteArray &bytes, const QByteArray &encoding)
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(9);
    const bool gzip = encoding == "gzip";
    QByteArray out(int(gzip ? libdeflate_gzip_compress_bound(compressor, size_t(bytes.size()))
                            : libdeflate_zlib_compress_bound(compressor, size_t(bytes.size()))),
                   Qt::Uninitialized);
    const size_t size = gzip ? libdeflate_gzip_compress(compressor, bytes.constData(), size_t(bytes.size()),
                                                        out.data(), size_t(out.size()))
                             : libdeflate_zlib_compress(compressor, bytes.constData(), size_t(bytes.size()),
                                                        out.data(), size_t(out.size()));
    libdeflate_free_compressor(compressor);
    out.resize(int(size));
    return out;
}

QStringList loggedLines;

void RecordLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    loggedLines << message;
}

// Records every log line while it lives.
struct LogRecorder
{
    LogRecorder() : previous(qInstallMessageHandler(RecordLine)) { loggedLines.clear(); }
    ~LogRecorder() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

QByteArray Response(const QByteArray &body, bool withLength)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n"
                      "Content-Disposition: attachment; filename=\"got.ofd\"\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "\r\n" + body;
}
} // namespace

class TestHTTPManger : public QObject
{
    Q_OBJECT
private slots:
    void FileNameFromDisposition_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted") << QByteArray("attachment; filename=\"a b.ofd\"") << "a b.ofd";
        QTest::newRow("bare, then more") << QByteArray("attachment; filename=x.ofd; size=5") << "x.ofd";
        QTest::newRow("any case") << QByteArray("inline; FileName = \"y.ofd\"") << "y.ofd";
        QTest::newRow("utf-8") << QByteArray("attachment; filename=\"发票.ofd\"") << "发票.ofd";
        QTest::newRow("none") << QByteArray("attachment") << QString();
    }
    void FileNameFromDisposition()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QCOMPARE(HTTPManger::FileNameFromDisposition(header), name);
    }

    void RefusesWhatItCannotFetch()
    {
        HTTPManger manager;
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[HTTPManger::download\\] refused"));
        QVERIFY(!manager.download(QUrl(QStringLiteral("file:///etc/passwd")), QString()));
        QCOMPARE(errors.count(), 0);
    }

    // A body past the cap never reaches the caller, whether the server announces its size or not.
    void BodySizeIsCapped_data()
    {
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("within, announced") << 40 << true << true;
        QTest::newRow("within, unannounced") << 40 << false << true;
        QTest::newRow("over, announced") << 4000 << true << false;
        QTest::newRow("over, unannounced") << 4000 << false << false;
    }
    void BodySizeIsCapped()
    {
        QFETCH(int, bodyBytes);
        QFETCH(bool, withLength);
        QFETCH(bool, delivered);
        const QByteArray body(bodyBytes, 'x');
        OneResponseServer server(Response(body, withLength));
        QVERIFY(server.listen(QHostAddress::LocalHost));
        HTTPManger manager;
        manager.SetMaxBodyBytes(100);
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QSignalSpy finished(&manager, &HTTPManger::sigReplyFinished);
        if (!delivered)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("body exceeds 100 bytes"));
        QVERIFY(manager.download(server.Url(), QString()));
        QVERIFY(QTest::qWaitFor([&] { return errors.count() + finished.count() > 0; }, 10000));
        if (!delivered) {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(finished.count(), 0);
            return;
        }
        QCOMPARE(errors.count(), 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
        QCOMPARE(finished.at(0).at(1).toString(), QStringLiteral("got.ofd"));
        QCOMPARE(finished.at(0).at(2).toByteArray(), body);
    }

    // A compressed body is refused by its encoding, before anything inflates it: a few
    // kilobytes of gzip that inflate to 64 MiB cost no memory and never reach the caller.
    void CompressedBodyIsRefused_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<int>("inflatedBytes");
        QTest::newRow("gzip bomb past the cap") << QByteArray("gzip") << 64 * 1024 * 1024;
        QTest::newRow("small gzip") << QByteArray("gzip") << 40;
        QTest::newRow("deflate bomb") << QByteArray("deflate") << 64 * 1024 * 1024;
    }
    void CompressedBodyIsRefused()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(int, inflatedBytes);
        const QByteArray wire = Compressed(QByteArray(inflatedBytes, '\0'), encoding);
        QVERIFY(wire.size() < 100 * 1024);
        OneResponseServer server("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Encoding: " + encoding
                                 + "\r\nContent-Length: " + QByteArray::number(wire.size()) + "\r\n\r\n" + wire);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        HTTPManger manager;
        manager.SetMaxBodyBytes(1024 * 1024);
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QSignalSpy finished(&manager, &HTTPManger::sigReplyFinished);
        const PeakResident peak;
        QVERIFY(peak.IsActive());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[HTTPManger::download\\] refused content encoding"));
        QVERIFY(manager.download(server.Url(), QString()));
        QVERIFY(QTest::qWaitFor([&] { return errors.count() + finished.count() > 0; }, 10000));
        QVERIFY2(peak.GrowthMib() < 16, qPrintable(QString::number(peak.GrowthMib())));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(errors.count(), 1);
        const QString message = errors.at(0).at(0).toString();
        QVERIFY2(message.contains(QString::fromLatin1(encoding)), qPrintable(message));
        // The request asked for the body as it is.
        QVERIFY2(server.Request().contains("Accept-Encoding: identity\r\n"), server.Request().constData());
    }

    // A body declared as not encoded is taken as it comes.
    void IdentityEncodingIsTaken()
    {
        const QByteArray body(40, 'x');
        OneResponseServer server("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Encoding: identity\r\n\r\n" + body);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        HTTPManger manager;
        QSignalSpy finished(&manager, &HTTPManger::sigReplyFinished);
        QVERIFY(manager.download(server.Url(), QString()));
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.at(0).at(2).toByteArray(), body);
    }

    // Neither the log nor the error shown names the credentials or the query of the link.
    void SecretsOfTheUrlAreNotReported()
    {
        OneResponseServer server("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QUrl url = server.Url();
        url.setUserInfo(QStringLiteral("alice:s3cret"));
        url.setQuery(QStringLiteral("token=tok123"));
        HTTPManger manager;
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QStringList lines;
        {
            LogRecorder recorder;
            QVERIFY(!manager.download(QUrl(QStringLiteral("ftp://alice:s3cret@host/a.ofd?token=tok123")), QString()));
            QVERIFY(manager.download(url, QString()));
            QVERIFY(errors.wait(10000));
            lines = loggedLines;
        }
        QCOMPARE(lines.size(), 2);
        const QString shown = errors.at(0).at(0).toString();
        QVERIFY2(shown.contains(QStringLiteral("127.0.0.1")), qPrintable(shown));
        for (const QString &text : lines + QStringList{shown}) {
            for (const char *secret : {"alice", "s3cret", "tok123"})
                QVERIFY2(!text.contains(QLatin1String(secret)), qPrintable(text));
        }
    }

    // The part's file name cannot break out of its header, and the file streams as it is.
    void UploadAnnouncesASafeName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("announced");
        QTest::newRow("plain") << QStringLiteral("报告.ofd") << QByteArray("filename=\"报告.ofd\"");
        QTest::newRow("quote and breaks") << QStringLiteral("a\"b\rc\nd.ofd") << QByteArray("filename=\"a_b_c_d.ofd\"");
    }
    void UploadAnnouncesASafeName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, announced);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK-bytes");
        file.close();
        GatewayTestServer server;
        QVERIFY(server.Listen());
        server.Script(QStringLiteral("/up"), {GatewayTestServer::Raw(200, "{\"code\":0}")});
        HTTPManger manager;
        QSignalSpy answers(&manager, &HTTPManger::readFinished);
        QVERIFY(manager.uploadFile(path, QUrl(server.BaseUrl() + QStringLiteral("/up"))));
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.first().first().toString(), QStringLiteral("{\"code\":0}"));
        const QByteArray form = server.RequestsTo(QStringLiteral("/up")).first().body;
        QVERIFY(form.contains("\r\n\r\nPK-bytes\r\n"));
        QVERIFY2(form.contains("Content-Disposition: form-data; name=\"source\"; " + announced), form.constData());
    }

    void UploadOfAMissingFileSendsNothing()
    {
        HTTPManger manager;
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QVERIFY(manager.uploadFile(QStringLiteral("/nonexistent/x.ofd"), QUrl(QStringLiteral("http://127.0.0.1:9/up"))));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("/nonexistent/x.ofd open failed"));
    }

    void CancelIsReportedOnce()
    {
        HTTPManger manager;
        QSignalSpy cancels(&manager, &HTTPManger::sigCanceled);
        QSignalSpy finished(&manager, &HTTPManger::sigReplyFinished);
        QVERIFY(manager.download(QUrl(QStringLiteral("http://127.0.0.1:9/never.ofd")), QStringLiteral("tag")));
        QCOMPARE(manager.GetTag(), QStringLiteral("tag"));
        manager.cancel();
        QCoreApplication::processEvents();
        QCOMPARE(cancels.count(), 1);
        QCOMPARE(finished.count(), 0);
    }
};

OFD_TEST_MAIN(TestHTTPManger)
#include "tst_httpmanger.moc"
