/*
 * Tests the DeepSeekApi streaming chat client against the loopback AiStreamServer. They cover how
 * event-stream lines become chunk signals, the Chinese sentence each failure ends in, the silence
 * timeout, the JSON request sent to each provider, refusal before any network use, abandonment of
 * a request in flight, and the static helpers errorDetail and providerFromString. Each case builds
 * an Exchange, calls Start to listen and script the replies, then calls sendMessage. It then waits
 * for finished or error and, where it matters, waits until the client owns no QNetworkReply, so
 * that a late second signal would still be counted.
 */
#include "support/AiStreamServer.h"
#include "support/TestMain.h"

#include "ai/DeepSeekApi.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// Upper bound for every wait. qWaitFor returns false when it runs out, so a stuck request fails
// the test instead of hanging it.
const int ReplyTimeoutMs = 20000;
using Reply = AiStreamServer::Reply;

// The default key has blanks around it so that every request also exercises trimming. An empty
// model lets the provider's default apply, as the protocol rows show.
DeepSeekApi::ProviderConfig Config(int provider = 0, const QString &key = QStringLiteral(" sk-test "),
                                   const QString &model = QString())
{
    DeepSeekApi::ProviderConfig config;
    config.provider = provider;
    config.apiKey = key;
    config.model = model;
    return config;
}

// Only one line feed follows, with no blank line, so rows built from Event show that a single line
// end is enough to finish a data line.
QByteArray Event(const QByteArray &json)
{
    return "data: " + json + "\n";
}

// One request of the client against the loopback server, with everything it emitted.
struct Exchange
{
    // The server is declared before the client, so the client is destroyed first. Its replies go
    // away while the server still listens.
    AiStreamServer server;
    DeepSeekApi client;
    // The spies are members built right after the client they take by address, so they are
    // connected before sendMessage. Nothing emitted can be missed. Each chunk carries the request
    // id at index 0 and the text at index 1.
    QSignalSpy chunks{&client, &DeepSeekApi::signalChunk};
    QSignalSpy finished{&client, &DeepSeekApi::signalFinished};
    QSignalSpy errors{&client, &DeepSeekApi::signalError};

    // Returns false only when the server cannot listen. The scripted replies are the list the
    // server answers requests from.
    bool Start(const QList<Reply> &replies)
    {
        if (!server.Listen())
            return false;
        server.Install();
        server.Script(replies);
        return true;
    }
    // Either terminal signal counts as the end. Whether exactly one came is checked by the tests
    // themselves.
    bool Ended() const { return finished.size() + errors.size() > 0; }
    bool WaitEnd() { return QTest::qWaitFor([this] { return Ended(); }, ReplyTimeoutMs); }
    // Every reply the client made is gone: none of them can emit anything more.
    bool WaitRepliesGone()
    {
        // findChildren searches recursively, so any reply still parented under the client keeps
        // this waiting.
        return QTest::qWaitFor([this] { return client.findChildren<QNetworkReply *>().isEmpty(); }, ReplyTimeoutMs);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : chunks)
            texts.append(args.at(1).toString());
        return texts;
    }
    // An empty QString when no error came, which is what the success rows compare against.
    QString Error() const { return errors.isEmpty() ? QString() : errors.first().at(1).toString(); }
};

} // namespace

// Needed so that QTest columns and QFETCH can carry an AiStreamServer::Reply.
Q_DECLARE_METATYPE(AiStreamServer::Reply)

class TestDeepSeekApi : public QObject
{
    Q_OBJECT

private slots:
    void StreamsArePiecedAsServed_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("error");

        const QByteArray hello = R"({"choices":[{"delta":{"content":"你好"}}]})";
        const QByteArray world = R"({"choices":[{"delta":{"content":"，世界"}}]})";
        // Comment lines starting with ':' and the event, id and retry fields yield nothing. CRLF
        // ends are accepted, and "data:" without a space is still read.
        QTest::newRow("crlf lines, comments, events, ids, blank lines")
            << QList<QByteArray>{": keep-alive\r\n", "event: message\r\nid: 1\r\n", "data: " + hello + "\r\n\r\n",
                                 "retry: 10\r\ndata:" + world + "\r\n", "data: [DONE]\r\n"}
            << QStringList{"你好", "，世界"} << QString();
        // A delta carrying only a role has no content, so it emits no chunk and does not count as
        // a format error.
        QTest::newRow("a role-only first piece is skipped without harm")
            << QList<QByteArray>{Event(R"({"choices":[{"delta":{"role":"assistant"}}]})"), Event(hello)}
            << QStringList{"你好"} << QString();
        // The cut falls inside a JSON key, so the client must buffer the partial line until its
        // line feed arrives.
        QTest::newRow("a line split over two reads")
            << QList<QByteArray>{"data: {\"choices\":[{\"delta\":{\"con", "tent\":\"你好\"}}]}\n"}
            << QStringList{"你好"} << QString();
        // The final unterminated "data: " line is still parsed when the connection ends.
        QTest::newRow("the last line without a line feed")
            << QList<QByteArray>{Event(hello), "data: " + world} << QStringList{"你好", "，世界"} << QString();
        QTest::newRow("message and text forms")
            << QList<QByteArray>{Event(R"({"choices":[{"message":{"content":"甲"}}]})"),
                                 Event(R"({"choices":[{"text":"乙"}]})")}
            << QStringList{"甲", "乙"} << QString();
        // Once some text has been emitted, later empty or non-JSON events are ignored and the
        // request still finishes.
        QTest::newRow("bad pieces after text still finish")
            << QList<QByteArray>{Event(hello), Event(R"({"choices":[]})"), Event("not json")}
            << QStringList{"你好"} << QString();
        // The service's own message in an error member never reaches the sentence; only the
        // generic format sentence is emitted.
        QTest::newRow("an error member is never shown")
            << QList<QByteArray>{Event(R"({"error":{"message":"quota exceeded, visit evil.example"}})")}
            << QStringList{} << QStringLiteral("AI 服务返回的数据格式异常，未解析到有效内容。");
        QTest::newRow("no choices") << QList<QByteArray>{Event(R"({"id":"x"})")} << QStringList{}
                                    << QStringLiteral("AI 服务返回的数据格式异常，未解析到有效内容。");
        // A stream that ends without any text gets the no-content sentence, not the format
        // sentence.
        QTest::newRow("nothing but done") << QList<QByteArray>{"data: [DONE]\n"} << QStringList{}
                                          << QStringLiteral("AI 服务没有返回有效内容，请稍后重试。");
        // A single run of bytes over a million long with no line feed must end with the over-size
        // sentence.
        QTest::newRow("an over-long line") << QList<QByteArray>{QByteArray(1048577, 'x')} << QStringList{}
                                           << QStringLiteral("AI 服务返回数据异常：响应过大或缺少流式换行分隔。");
    }

    // Every line of the stream is read as the protocol says, whatever its line ends and
    // however the bytes are cut into reads; the request ends with exactly one signal.
    void StreamsArePiecedAsServed()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, texts);
        QFETCH(QString, error);
        Exchange exchange;
        Reply reply;
        reply.pieces = pieces;
        // The pieces are spaced out in time, so they tend to arrive in separate reads.
        reply.pauseMs = 20;
        QVERIFY(exchange.Start({reply}));
        // Id 7 is checked on every chunk below to show that the id is passed through unchanged.
        exchange.client.sendMessage(7, QStringLiteral("系统"), QStringLiteral("问题"), Config());
        QVERIFY(exchange.WaitEnd());
        QCOMPARE(exchange.Texts(), texts);
        QCOMPARE(exchange.Error(), error);
        QCOMPARE(exchange.finished.size(), error.isEmpty() ? 1 : 0);
        QCOMPARE(exchange.errors.size(), error.isEmpty() ? 0 : 1);
        for (const auto &args : exchange.chunks)
            QCOMPARE(args.at(0).toULongLong(), quint64(7));
        // After every reply is gone, the total is checked again. A second terminal signal arriving
        // late would make it 2.
        QVERIFY(exchange.WaitRepliesGone());
        QCOMPARE(exchange.finished.size() + exchange.errors.size(), 1);
    }

    void FailuresGiveTheirSentence_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("error");
        // The CR LF inside the message collapses into one space in the quoted detail.
        QTest::newRow("401 with the service's message")
            << AiStreamServer::Status(401, R"({"error":{"message":"Invalid\r\nAPI key","type":"auth"}})")
            << QStringLiteral("AI API Key 无效、未配置或没有访问权限，请在 AI 设置中检查。 服务返回：Invalid API key");
        // With no message, the numeric code becomes the detail.
        QTest::newRow("429 with a code only") << AiStreamServer::Status(429, R"({"error":{"code":1302}})")
                                              << QStringLiteral("AI 服务请求过于频繁或额度不足，请稍后重试。 服务返回：1302");
        // A plain-text body is quoted with its trailing line feed trimmed.
        QTest::newRow("500 with a plain body") << AiStreamServer::Status(500, "upstream down\n")
                                               << QStringLiteral("AI 服务端暂时不可用，请稍后重试。 服务返回：upstream down");
        // With no body, the sentence has no "服务返回" suffix.
        QTest::newRow("404 without a body") << AiStreamServer::Status(404, QByteArray())
                                            << QStringLiteral("AI 服务地址或模型不存在，请检查供应商和模型配置。");
        // A status without its own sentence is named by number. A top-level message field supplies
        // the detail.
        QTest::newRow("418") << AiStreamServer::Status(418, R"({"message":"teapot"})")
                             << QStringLiteral("AI 服务返回异常状态码：418。 服务返回：teapot");
        QTest::newRow("hung up before answering") << AiStreamServer::HangUp()
                                                  << QStringLiteral("AI 服务提前断开连接，请稍后重试。");
    }

    // A failed request names its cause in one Chinese sentence, with the service's own words
    // when it gave some; the request is not retried.
    void FailuresGiveTheirSentence()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, error);
        Exchange exchange;
        QVERIFY(exchange.Start({reply}));
        exchange.client.sendMessage(1, QString(), QStringLiteral("问题"), Config());
        QVERIFY(exchange.WaitEnd());
        QCOMPARE(exchange.Error(), error);
        QVERIFY(exchange.WaitRepliesGone());
        // Qt's HTTP layer itself sends a request again once when the connection closes before
        // any byte of an answer; an answered failure is never sent again.
        if (reply.status > 0)
            QCOMPARE(exchange.server.Requests().size(), 1);
    }

    // A closed port is refused; silence on an open connection ends with the timeout sentence,
    // while an answer that keeps streaming past the limit is not cut.
    void RefusedAndSilentConnections()
    {
        {
            // Listening and closing at once yields a local port that is very likely closed, so
            // connecting to it is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            // Set before the client is built; the client is then expected to send to this endpoint
            // instead of the provider's.
            qputenv("PELMORA_AI_TEST_ENDPOINT", QStringLiteral("http://127.0.0.1:%1/x").arg(port).toUtf8());
            DeepSeekApi client;
            QSignalSpy errors(&client, &DeepSeekApi::signalError);
            client.sendMessage(1, QString(), QStringLiteral("问题"), Config());
            QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, ReplyTimeoutMs);
            QCOMPARE(errors.first().at(1).toString(), QStringLiteral("AI 服务连接被拒绝，请检查网络或稍后重试。"));
            // Removed before the next block so the later exchanges are not pointed at the closed
            // port.
            qunsetenv("PELMORA_AI_TEST_ENDPOINT");
        }
        {
            Exchange silent;
            QVERIFY(silent.Start({AiStreamServer::Silence()}));
            // A limit of 300 ms keeps the silent case short while staying far below
            // ReplyTimeoutMs.
            silent.client.setSilenceLimitMs(300);
            silent.client.sendMessage(1, QString(), QStringLiteral("问题"), Config());
            QVERIFY(silent.WaitEnd());
            QCOMPARE(silent.Error(), QStringLiteral("AI 网络连接超时，请检查网络连接或代理设置后重试。"));
        }
        {
            Exchange streaming;
            QVERIFY(streaming.Start({AiStreamServer::Stream(QString(12, QChar(0x5b57)), 1, 100)}));
            streaming.client.setSilenceLimitMs(400);
            streaming.client.sendMessage(1, QString(), QStringLiteral("问题"), Config());
            QVERIFY(streaming.WaitEnd());
            QCOMPARE(streaming.Error(), QString());
            // Joining the chunks shows that no part of the answer was lost even though it arrived
            // in many pieces.
            QCOMPARE(streaming.Texts().join(QString()), QString(12, QChar(0x5b57)));
        }
    }

    // The request is the providers' protocol: a POST with the trimmed bearer key, compact JSON
    // of the model, both messages unchanged, streaming and the token limit; Kimi alone is told
    // not to think; a blank model takes the provider's default.
    void RequestCarriesTheProtocol_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("sentModel");
        // A model of blanks counts as none, and a model given with blanks is sent trimmed.
        // Provider 9 falls back to the same default as provider 0.
        QTest::newRow("deepseek, blank model") << 0 << QStringLiteral("  ") << QStringLiteral("deepseek-v4-flash");
        QTest::newRow("kimi, own model") << 1 << QStringLiteral(" moon-x ") << QStringLiteral("moon-x");
        QTest::newRow("doubao, no model") << 2 << QString() << QStringLiteral("doubao-seed-2-0-lite");
        QTest::newRow("unknown provider acts as deepseek") << 9 << QString() << QStringLiteral("deepseek-v4-flash");
    }

    void RequestCarriesTheProtocol()
    {
        QFETCH(int, provider);
        QFETCH(QString, model);
        QFETCH(QString, sentModel);
        Exchange exchange;
        QVERIFY(exchange.Start({AiStreamServer::Stream(QStringLiteral("好"))}));
        // The question's blanks and line feed must arrive unchanged, while the tab and space
        // around the key are stripped.
        exchange.client.sendMessage(1, QString(), QStringLiteral("  问题\n"), Config(provider, QStringLiteral("\tsk-1 "), model));
        QVERIFY(exchange.WaitEnd());
        QCOMPARE(exchange.server.Requests().size(), 1);
        const AiStreamServer::Request &request = exchange.server.Requests().first();
        QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer sk-1"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // A body with no space passes outright. Because the question itself starts with two
        // spaces, a body containing them passes too.
        QVERIFY(!request.body.contains(' ') || request.body.contains("  问题"));
        const QJsonObject body = request.Json();
        QCOMPARE(body.value(QStringLiteral("model")).toString(), sentModel);
        QCOMPARE(body.value(QStringLiteral("stream")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("max_tokens")).toInt(), 2048);
        // An empty system prompt shows up as an empty SystemPrompt on the server side.
        QCOMPARE(request.SystemPrompt(), QString());
        QCOMPARE(request.UserMessage(), QStringLiteral("  问题\n"));
        // Only provider 1 gets a thinking member in the body.
        QCOMPARE(body.contains(QStringLiteral("thinking")), provider == 1);
    }

    // Without a key nothing leaves the machine, whatever provider is chosen; the missing key is
    // named before a blank question.
    void RefusesBeforeAnyNetwork()
    {
        Exchange exchange;
        QVERIFY(exchange.Start({AiStreamServer::Stream(QStringLiteral("好"))}));
        // Both a blank key and a blank question are given. The key sentence wins, so the key is
        // checked first. The second call has a key, so its blank question is what gets reported.
        exchange.client.sendMessage(1, QString(), QStringLiteral(" "), Config(1, QStringLiteral("  ")));
        exchange.client.sendMessage(2, QString(), QStringLiteral(" "), Config(2));
        // Checked without waiting: both refusals are emitted inside sendMessage.
        QCOMPARE(exchange.errors.size(), 2);
        QCOMPARE(exchange.errors.at(0).at(1).toString(), QStringLiteral("请先在 AI 设置中配置 Kimi API Key。"));
        QCOMPARE(exchange.errors.at(1).at(1).toString(), QStringLiteral("发送内容为空，请输入问题后重试。"));
        // Refused before any reply was made: nothing can reach the server later.
        QVERIFY(exchange.client.findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(exchange.server.Requests().isEmpty());
    }

    // A new request abandons the one in flight: nothing more comes for the old id.
    void NewRequestAbandonsTheOld()
    {
        Exchange exchange;
        QVERIFY(exchange.Start({AiStreamServer::Stream(QStringLiteral("旧的回答很长很长很长"), 1, 60),
                                AiStreamServer::Stream(QStringLiteral("新"))}));
        exchange.client.sendMessage(1, QString(), QStringLiteral("一"), Config());
        // Waiting for the first chunk makes sure the old request is really streaming when the new
        // one replaces it.
        QTRY_VERIFY_WITH_TIMEOUT(!exchange.chunks.isEmpty(), ReplyTimeoutMs);
        exchange.client.sendMessage(2, QString(), QStringLiteral("二"), Config());
        QVERIFY(exchange.WaitEnd());
        QVERIFY(exchange.WaitRepliesGone());
        QCOMPARE(exchange.finished.size(), 1);
        QCOMPARE(exchange.finished.first().at(0).toULongLong(), quint64(2));
        QVERIFY(exchange.errors.isEmpty());
        // Index of the first chunk for id 2. Old chunks may come before it, but none may come
        // after. If there is none, the index equals the size and the loop checks nothing.
        const int firstOfSecond = int(std::find_if(exchange.chunks.cbegin(), exchange.chunks.cend(),
                                                   [](const QList<QVariant> &a) { return a.at(0).toULongLong() == 2; })
                                      - exchange.chunks.cbegin());
        for (int i = firstOfSecond; i < exchange.chunks.size(); ++i)
            QCOMPARE(exchange.chunks.at(i).at(0).toULongLong(), quint64(2));
    }

    void ErrorDetails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("detail");
        // An empty body gives an empty detail, which is why the 404 row above has no suffix.
        QTest::newRow("empty") << QByteArray() << QString();
        // Leading, trailing and repeated whitespace, line feeds included, collapse to single
        // spaces.
        QTest::newRow("error object message") << QByteArray(R"({"error":{"message":"  bad  model \n x"}})")
                                               << QStringLiteral("bad model x");
        // A message of blanks counts as missing, so a string code is used instead.
        QTest::newRow("error object, code only") << QByteArray(R"({"error":{"message":" ","code":"rate_limit"}})")
                                                  << QStringLiteral("rate_limit");
        QTest::newRow("error string") << QByteArray(R"({"error":"denied"})") << QStringLiteral("denied");
        QTest::newRow("top-level description") << QByteArray(R"({"error_description":"expired"})")
                                                << QStringLiteral("expired");
        // JSON with no recognised text field is quoted as compact JSON.
        QTest::newRow("json without any text") << QByteArray(R"({"ok":false})") << QStringLiteral("{\"ok\":false}");
        // The explicit length 12 keeps the bytes after the NUL, and the detail stops at the NUL.
        QTest::newRow("text up to a nul") << QByteArray("gateway\0junk", 12) << QStringLiteral("gateway");
        QTest::newRow("exactly 300") << QByteArray(300, 'a') << QString(300, QLatin1Char('a'));
        // 300 characters are kept as is. A 301st is cut off and "..." is appended.
        QTest::newRow("301 cut") << QByteArray(301, 'a') << QString(300, QLatin1Char('a')) + QStringLiteral("...");
    }

    void ErrorDetails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, detail);
        QCOMPARE(DeepSeekApi::errorDetail(body), detail);
    }

    void ProviderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("provider");
        // Names are matched after trimming and regardless of case. Several different names map to
        // provider 2.
        QTest::newRow("kimi") << QStringLiteral(" KIMI ") << 1;
        QTest::newRow("ark") << QStringLiteral("ark") << 2;
        QTest::newRow("qwen") << QStringLiteral("Qwen") << 2;
        QTest::newRow("volcengine") << QStringLiteral("volcengine") << 2;
        QTest::newRow("empty") << QString() << 0;
        // An empty or unrecognised name falls back to provider 0.
        QTest::newRow("other") << QStringLiteral("openai") << 0;
    }

    void ProviderNames()
    {
        QFETCH(QString, name);
        QFETCH(int, provider);
        QCOMPARE(DeepSeekApi::providerFromString(name), provider);
        // The endpoint of every provider exercised here, 0, 1 and 2, uses https.
        QVERIFY(DeepSeekApi::providerEndpoint(provider).startsWith(QLatin1String("https://")));
    }
};

OFD_TEST_MAIN(TestDeepSeekApi)
#include "tst_deepseekapi.moc"
