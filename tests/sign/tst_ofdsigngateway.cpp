/*
 * Drives the signing gateway client against a scripted local HTTP server. Each test scripts
 * replies per path, calls one gateway method, then checks the return code, the output arguments
 * and the requests the server recorded. A fresh server and gateway are made before every test
 * function, and each test's script lists the replies for a path in the order they are served. The
 * cases cover signing with status polling, time-outs, an unreachable address, refusal of a nested
 * request, request bodies and headers, seal parsing, the small yes-or-no and text calls, and the
 * health check behind Initialize and TestConnection.
 */
#include "support/GatewayTestServer.h"
#include "support/TestMain.h"

#include "sign/OfdSignGateway.h"

#include <QJsonArray>
#include <QTimer>
#include <QtTest>

// A list of scripted replies, served in order, for one path.
typedef QList<GatewayTestServer::Reply> Replies;
// Registration lets Replies be used as a QTest column type in the data functions.
Q_DECLARE_METATYPE(Replies)

namespace {
// Generous enough that scripted replies, which arrive at once, never hit it.
const int TestTimeoutMs = 10000;
// For a gateway that never answers: no reply is awaited within it, so it only has to be short.
const int SilenceTimeoutMs = 150;

// Builds a signing reply body whose sign_value is the given bytes in Base64; a successful Sign
// must decode it back to these bytes.
QJsonObject Value(const QByteArray &bytes)
{
    return QJsonObject{{QStringLiteral("sign_value"), QString::fromLatin1(bytes.toBase64())}};
}

// The password is non-ASCII so the test checks that it reaches the JSON "pin" field intact as
// text.
QSharedPointer<SignRequest> Request()
{
    auto request = QSharedPointer<SignRequest>::create();
    request->SealId = QStringLiteral("seal-7");
    request->DocProperty = QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml");
    request->DigestData = QByteArray(32, '\x5a');
    request->SignMethod = QStringLiteral("1.2.156.10197.1.501");
    request->SignDateTime = QStringLiteral("2026-12-13 10:11:12");
    request->Password = QStringLiteral("密码123");
    return request;
}

// A port nothing listens on.
QString DeadUrl()
{
    // Port 0 lets the system pick a free port. Closing the server right after leaves a local port
    // where nothing listens.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}
} // namespace

class TestOfdSignGateway : public QObject
{
    Q_OBJECT

    QScopedPointer<GatewayTestServer> server;
    QScopedPointer<OfdSignGateway> gateway;

private slots:
    // QtTest calls init before every test function, so no server script, credential or timing
    // leaks from one test into the next.
    void init()
    {
        server.reset(new GatewayTestServer);
        QVERIFY(server->Listen());
        gateway.reset(new OfdSignGateway);
        gateway->BaseUrl = server->BaseUrl();
        // Every test here keeps the second timing argument at 1; only the first, the time-out,
        // changes, in the silence tests.
        gateway->SetTimings(TestTimeoutMs, 1);
    }

    // Every way a signing request ends: only a delivered value is success, and every other
    // end leaves the output as it was and says why by its code.
    void SignCodes_data()
    {
        QTest::addColumn<Replies>("signReplies");
        QTest::addColumn<Replies>("statusReplies");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("statusRequests");
        // The job id holds a space, '&' and '=' so the polling URL shows whether it is
        // percent-encoded.
        const QJsonObject job{{QStringLiteral("job_id"), QStringLiteral("job 1&x=2")}};
        const auto value = GatewayTestServer::Json(200, Value("signed-by-gateway"));
        const auto accepted = GatewayTestServer::Json(202, job);
        const auto pending = GatewayTestServer::Json(202);

        // A value in the first reply ends signing at once, with no status polls.
        QTest::newRow("200 with value") << Replies{value} << Replies{} << 0 << 0;
        // Each 202 from the status path means keep polling; the third poll brings the value, so
        // exactly three polls are made.
        QTest::newRow("202, 202, 202, 200 with value")
            << Replies{accepted} << Replies{pending, pending, value} << 0 << 3;
        // A 200 status reply without a value does not end signing; polling goes on, and the value
        // arrives on poll 2.
        QTest::newRow("202 then 200 without value, then value")
            << Replies{accepted} << Replies{GatewayTestServer::Json(200), value} << 0 << 2;
        QTest::newRow("500") << Replies{GatewayTestServer::Json(500)} << Replies{} << 500 << 0;
        // A failure status during polling ends signing with that status after one poll, so the
        // value scripted after it is never requested.
        QTest::newRow("202 then 500") << Replies{accepted} << Replies{GatewayTestServer::Json(500), value} << 500 << 1;
        // Missing, empty, non-Base64 and non-JSON values all give the same ResultNoSignedValue
        // code.
        QTest::newRow("200 without sign_value")
            << Replies{GatewayTestServer::Json(200)} << Replies{} << int(OfdSignBase::ResultNoSignedValue) << 0;
        QTest::newRow("200 with empty sign_value")
            << Replies{GatewayTestServer::Json(200, QJsonObject{{QStringLiteral("sign_value"), QString()}})}
            << Replies{} << int(OfdSignBase::ResultNoSignedValue) << 0;
        QTest::newRow("200 with non-Base64 sign_value")
            << Replies{GatewayTestServer::Json(200, QJsonObject{{QStringLiteral("sign_value"), QStringLiteral("@@@")}})}
            << Replies{} << int(OfdSignBase::ResultNoSignedValue) << 0;
        QTest::newRow("200 not JSON") << Replies{GatewayTestServer::Raw(200, "<html>")} << Replies{}
                                      << int(OfdSignBase::ResultNoSignedValue) << 0;
        // The single pending reply is enough for PollAttempts polls here; signing then gives up
        // with ResultTimeout after exactly that many.
        QTest::newRow("202 that never ends") << Replies{accepted} << Replies{pending}
                                             << int(OfdSignBase::ResultTimeout) << OfdSignGateway::PollAttempts;
    }
    void SignCodes()
    {
        QFETCH(Replies, signReplies);
        QFETCH(Replies, statusReplies);
        QFETCH(int, expected);
        QFETCH(int, statusRequests);
        server->Script(QStringLiteral("/api/oes/sign"), signReplies);
        server->Script(QStringLiteral("/api/oes/sign_status"), statusReplies);

        // Pre-filled so any failure that wrote to the output would show up in the comparison
        // below.
        QByteArray signedValue("untouched");
        QCOMPARE(gateway->Sign(Request(), signedValue), expected);
        // Only code 0 may change the output; every other code must leave the pre-filled bytes.
        QCOMPARE(signedValue, QByteArray(expected == 0 ? "signed-by-gateway" : "untouched"));
        // Polls are counted from the server's log, so the poll count is checked independently of
        // the return code.
        const auto polls = server->RequestsTo(QStringLiteral("/api/oes/sign_status"));
        QCOMPARE(polls.size(), statusRequests);
        // The gateway's job id goes back encoded, so it cannot add to the query.
        for (const auto &poll : polls)
            QCOMPARE(poll.target, QStringLiteral("/api/oes/sign_status?job_id=job%201%26x%3D2"));
    }

    // A gateway that never answers: the wait ends at the time-out with 408, and an address
    // where nothing listens gives a failure code of its own, never 0.
    void SilenceAndNoGateway()
    {
        // Shortens the time-out so that waiting for a reply that never comes costs only
        // milliseconds.
        gateway->SetTimings(SilenceTimeoutMs, 1);
        // The server accepts the request but never replies, so only the gateway's own time-out
        // ends the wait.
        server->Script(QStringLiteral("/api/oes/sign"), {GatewayTestServer::Silence()});
        QByteArray signedValue;
        QCOMPARE(gateway->Sign(Request(), signedValue), int(OfdSignBase::ResultTimeout));
        QVERIFY(signedValue.isEmpty());

        // Switches to an address where nothing listens; a refused connection must give
        // ResultFailed, not ResultTimeout.
        gateway->BaseUrl = DeadUrl();
        QCOMPARE(gateway->Sign(Request(), signedValue), int(OfdSignBase::ResultFailed));
        QString method("kept");
        // A failed request leaves the text output unchanged, as with the 500 row of SmallRequests.
        QCOMPARE(gateway->GetSignMethod(method), int(OfdSignBase::ResultFailed));
        QCOMPARE(method, QStringLiteral("kept"));
        // When the check itself fails, the gateway answers that a login is needed.
        QVERIFY(gateway->NeedsLogin());
        // Dereferencing without a null check relies on GetSealList returning a list even on
        // failure.
        QVERIFY(gateway->GetSealList()->isEmpty());
    }

    // While a request waits, timers still run; a second request of the same object is refused
    // with 429 instead of nesting.
    void RefusesASecondRequestWhileWaiting()
    {
        gateway->SetTimings(SilenceTimeoutMs, 1);
        server->Script(QStringLiteral("/api/health"), {GatewayTestServer::Silence()});
        // -100 is a sentinel: if it is still there afterwards, the nested call never ran or never
        // set its status.
        int nestedStatus = -100;
        // The timer fires inside the event loop Initialize runs while waiting for the silent
        // health check, so this GetJson is a second request on a gateway that is still busy.
        QTimer::singleShot(0, [&]() { gateway->GetJson(QStringLiteral("/api/oes/seals"), nestedStatus); });
        QString error;
        // Initialize fails only after its own time-out, because the health path never answers.
        QVERIFY(!gateway->Initialize(error));
        QCOMPARE(nestedStatus, int(OfdSignBase::ResultBusy));
        // The busy refusal happens before anything is sent, so the server logs no request to the
        // seals path.
        QVERIFY(server->RequestsTo(QStringLiteral("/api/oes/seals")).isEmpty());
        QCOMPARE(error, QStringLiteral("Cannot connect to Gateway at %1").arg(gateway->BaseUrl));
    }

    // The signing request carries the request's fields (not the package path) and the
    // credentials as headers, which are left out when empty.
    void RequestsCarryFieldsAndCredentials()
    {
        // The login script is only used by the second half, after the credentials are cleared.
        server->Script(QStringLiteral("/api/oes/sign"), {GatewayTestServer::Json(200, Value("v"))});
        server->Script(QStringLiteral("/api/oes/login"), {GatewayTestServer::Json(200)});
        gateway->AppId = QStringLiteral("app-1");
        gateway->Secret = QStringLiteral("s3cret");
        QByteArray signedValue;
        QCOMPARE(gateway->Sign(Request(), signedValue), 0);
        const auto sign = server->RequestsTo(QStringLiteral("/api/oes/sign")).value(0);
        QCOMPARE(sign.method, QByteArray("POST"));
        QCOMPARE(sign.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(sign.headers.value("x-app-id"), QByteArray("app-1"));
        QCOMPARE(sign.headers.value("x-app-secret"), QByteArray("s3cret"));
        // The body must equal this object exactly: the request's DocProperty, a package path, has
        // no key here, and the password travels as "pin".
        const QJsonObject expected{
            {QStringLiteral("seal_id"), QStringLiteral("seal-7")},
            {QStringLiteral("digest_data"), QString::fromLatin1(QByteArray(32, '\x5a').toBase64())},
            {QStringLiteral("sign_method"), QStringLiteral("1.2.156.10197.1.501")},
            {QStringLiteral("sign_datetime"), QStringLiteral("2026-12-13 10:11:12")},
            {QStringLiteral("pin"), QStringLiteral("密码123")},
        };
        // Header names are looked up in lower case on the recorded request.
        QCOMPARE(sign.Json(), expected);

        gateway->AppId.clear();
        gateway->Secret.clear();
        // Login sends the PIN in the body, and with both credentials cleared neither header may
        // appear.
        QVERIFY(gateway->Login(QStringLiteral("123456")));
        const auto login = server->RequestsTo(QStringLiteral("/api/oes/login")).value(0);
        QCOMPARE(login.Json().value(QStringLiteral("pin")).toString(), QStringLiteral("123456"));
        QVERIFY(!login.headers.contains("x-app-id"));
        QVERIFY(!login.headers.contains("x-app-secret"));
    }

    // Seals come with their Base64 fields decoded and the defaults for what is missing or
    // of the wrong type; a failed request gives an empty list, never null.
    void ReadsSeals()
    {
        // The first seal has every field; the second has only an id and a width given as a string,
        // to check the defaults.
        const QJsonArray seals{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                        {QStringLiteral("name"), QStringLiteral("合同专用章")},
                        {QStringLiteral("image_data"), QString::fromLatin1(QByteArray("PNGDATA").toBase64())},
                        {QStringLiteral("seal_data"), QString::fromLatin1(QByteArray("\x30\x03\x02\x01\x04").toBase64())},
                        {QStringLiteral("image_type"), QStringLiteral("ofd")},
                        {QStringLiteral("width"), 42},
                        {QStringLiteral("height"), 21}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("s2")}, {QStringLiteral("width"), QStringLiteral("30")}},
        };
        // The second reply, 503, serves the second GetSealList call below.
        server->Script(QStringLiteral("/api/oes/seals"),
                       {GatewayTestServer::Json(200, QJsonObject{{QStringLiteral("seals"), seals}}),
                        GatewayTestServer::Json(503)});
        const SealList list = gateway->GetSealList();
        QCOMPARE(list->size(), 2);
        const SealInfo &first = *list->at(0);
        QCOMPARE(first.Id, QStringLiteral("s1"));
        QCOMPARE(first.Name, QStringLiteral("合同专用章"));
        QCOMPARE(first.ImageData, QByteArray("PNGDATA"));
        QCOMPARE(first.SealData, QByteArray("\x30\x03\x02\x01\x04"));
        QCOMPARE(first.ImageType, QStringLiteral("ofd"));
        QCOMPARE(first.Width, 42);
        QCOMPARE(first.Height, 21);
        const SealInfo &second = *list->at(1);
        QVERIFY(second.Name.isEmpty() && second.ImageData.isEmpty() && second.SealData.isEmpty());
        // Missing or ill-typed fields fall back to "png" and 40 by 40; the width "30" is a string,
        // so it is ignored.
        QCOMPARE(second.ImageType, QStringLiteral("png"));
        QCOMPARE(second.Width, 40);
        QCOMPARE(second.Height, 40);

        // This call meets the scripted 503 and must still return a list, empty but not null.
        const SealList failed = gateway->GetSealList();
        QVERIFY(failed);
        QVERIFY(failed->isEmpty());
    }

    // The yes-or-no and text requests by their replies.
    void SmallRequests_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<QString>("expected");
        using S = GatewayTestServer;
        // An empty JSON object reads as "no login needed".
        QTest::newRow("needs login: {}") << QStringLiteral("/api/oes/needs_login") << Replies{S::Json(200)} << QStringLiteral("true:false");
        QTest::newRow("needs login: yes")
            << QStringLiteral("/api/oes/needs_login") << Replies{S::Json(200, {{QStringLiteral("needs_login"), true}})} << QStringLiteral("true:true");
        // A failed check reads as "login needed".
        QTest::newRow("needs login: 500") << QStringLiteral("/api/oes/needs_login") << Replies{S::Json(500)} << QStringLiteral("true:true");
        QTest::newRow("login 200") << QStringLiteral("/api/oes/login") << Replies{S::Json(200)} << QStringLiteral("true:true");
        QTest::newRow("login 401") << QStringLiteral("/api/oes/login") << Replies{S::Json(401)} << QStringLiteral("true:false");
        QTest::newRow("method") << QStringLiteral("/api/oes/sign_method")
                                << Replies{S::Json(200, {{QStringLiteral("sign_method"), QStringLiteral("sm2")}})}
                                << QStringLiteral("0:sm2");
        // A failed request returns its HTTP status and leaves the text as "kept".
        QTest::newRow("method 500") << QStringLiteral("/api/oes/sign_method") << Replies{S::Json(500)} << QStringLiteral("500:kept");
        QTest::newRow("time") << QStringLiteral("/api/oes/sign_datetime")
                              << Replies{S::Json(200, {{QStringLiteral("sign_datetime"), QStringLiteral("t")}})}
                              << QStringLiteral("0:t");
        // No script for the path, so the server answers 404; the code is that status, and the text
        // is untouched.
        QTest::newRow("time 404") << QStringLiteral("/api/oes/sign_datetime") << Replies{} << QStringLiteral("404:kept");
        QTest::newRow("verify valid") << QStringLiteral("/api/oes/verify")
                                      << Replies{S::Json(200, {{QStringLiteral("is_valid"), true}})} << QStringLiteral("0");
        QTest::newRow("verify invalid") << QStringLiteral("/api/oes/verify")
                                        << Replies{S::Json(200, {{QStringLiteral("is_valid"), false}})} << QStringLiteral("1");
        // Verify returns 0 only for a reply with is_valid true; an invalid result and a failed
        // request both give 1.
        QTest::newRow("verify 404") << QStringLiteral("/api/oes/verify") << Replies{} << QStringLiteral("1");
    }
    void SmallRequests()
    {
        QFETCH(QString, path);
        QFETCH(Replies, replies);
        QFETCH(QString, expected);
        server->Script(path, replies);
        QString result;
        QString text = QStringLiteral("kept");
        // The order matters: "needs_login" also ends with "login", so it must be tested before the
        // login branch.
        if (path.endsWith(QLatin1String("needs_login")))
            result = QStringLiteral("true:") + (gateway->NeedsLogin() ? "true" : "false");
        else if (path.endsWith(QLatin1String("login")))
            result = QStringLiteral("true:") + (gateway->Login(QStringLiteral("pin")) ? "true" : "false");
        else if (path.endsWith(QLatin1String("sign_method")))
            result = QString::number(gateway->GetSignMethod(text)) + QLatin1Char(':') + text;
        else if (path.endsWith(QLatin1String("sign_datetime")))
            result = QString::number(gateway->GetSignDateTime(text)) + QLatin1Char(':') + text;
        else
            result = QString::number(gateway->Verify(QSharedPointer<VerifyRequest>::create()));
        QCOMPARE(result, expected);
    }

    // The health check decides Initialize and the connection test, with their texts.
    void HealthCheck_data()
    {
        // When false, the base URL is cleared so that both calls fail on configuration alone.
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << true << 200 << true << QString() << QStringLiteral("连接成功！网关运行正常。");
        QTest::newRow("503") << true << 503 << false << QStringLiteral("Cannot connect to Gateway at %1")
                             << QStringLiteral("连接失败 (状态码: 503)。请检查网络或地址是否正确。");
        QTest::newRow("no address") << false << 200 << false << QStringLiteral("Gateway URL is not configured.")
                                    << QStringLiteral("未配置网关地址。");
    }
    void HealthCheck()
    {
        QFETCH(bool, configured);
        QFETCH(int, status);
        QFETCH(bool, ready);
        QFETCH(QString, error);
        QFETCH(QString, message);
        if (!configured)
            gateway->BaseUrl.clear();
        server->Script(QStringLiteral("/api/health"), {GatewayTestServer::Json(status)});
        QString initError;
        QString testMessage;
        QCOMPARE(gateway->Initialize(initError), ready);
        // The expected error may contain a %1 for the base URL, which is only known once the
        // server is listening.
        QCOMPARE(initError, error.contains(QLatin1String("%1")) ? error.arg(gateway->BaseUrl) : error);
        // The same scripted health reply decides TestConnection as well as Initialize, so both
        // agree on readiness.
        QCOMPARE(gateway->TestConnection(testMessage), ready);
        QCOMPARE(testMessage, message);
    }
};

OFD_TEST_MAIN(TestOfdSignGateway)
#include "tst_ofdsigngateway.moc"
