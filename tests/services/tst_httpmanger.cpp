#include "services/HTTPManger.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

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

private:
    QByteArray response;
    QByteArray request;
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
