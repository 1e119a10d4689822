#include "services/ErrorReporter.h"
#include "support/GatewayTestServer.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace {
// A crash file in the folder with the given size, its text naming the user's home.
QString WriteDump(const QString &dir, const QString &name, int bytes, qint64 ageSeconds = 0)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const passwd *account = getpwuid(getuid());
    QByteArray text = "Signal: 11\n" + QDir::homePath().toUtf8() + "/lib/libx.so(+0x10) [0x1]\nuser "
                      + QByteArray(account ? account->pw_name : "") + "\n";
    text += QByteArray(qMax(0, bytes - text.size()), 'f');
    file.write(text);
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    return path;
}

QJsonObject StateFile(const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("report_state.json")));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

void WriteState(const QString &dir, const QJsonObject &dumps)
{
    QFile file(QDir(dir).filePath(QStringLiteral("report_state.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("dumps"), dumps}}).toJson());
}
} // namespace

class TestErrorReporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void probe_data();
    void probe();
    void failedUploadIsSuppressedForAWhile_data();
    void failedUploadIsSuppressedForAWhile();
    void stateFileLimits();
    void acceptedReportIsAnonymisedAndRecorded();
    void failedUploadKeepsFilesAndRecords_data();
    void failedUploadKeepsFilesAndRecords();
    void declinedReportsAreDiscarded();
    void oversizedDumpIsUnuploadable();
    void recordsAreCappedAndCut();

private:
    QTemporaryDir root;
    QString dir;
    GatewayTestServer *server = nullptr;
};

void TestErrorReporter::init()
{
    dir = root.filePath(QStringLiteral("dumps-%1").arg(QTest::currentTestFunction()) + QTest::currentDataTag());
    QVERIFY(QDir().mkpath(dir));
    ErrorReporter::SetCrashDumpDir(dir);
    delete server;
    server = new GatewayTestServer(this);
    QVERIFY(server->Listen());
    ErrorReporter::SetServiceBase(QUrl(server->BaseUrl()));
}

void TestErrorReporter::probe_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("available");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("301") << 301 << true;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("500") << 500 << false;
    QTest::newRow("silent") << 0 << false;
}

void TestErrorReporter::probe()
{
    QFETCH(int, status);
    QFETCH(bool, available);
    server->Script(QStringLiteral("/health"),
                   {status == 0 ? GatewayTestServer::Silence() : GatewayTestServer::Raw(status, QByteArray())});
    ErrorReporter reporter;
    QList<bool> answers;
    QElapsedTimer clock;
    clock.start();
    reporter.probeServer(nullptr, [&answers](bool up) { answers << up; });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
    QCOMPARE(answers.first(), available);
    QVERIFY(clock.elapsed() < ErrorReporter::ProbeTimeoutMs + 2000);
    QCOMPARE(server->RequestsTo(QStringLiteral("/health")).first().method, QByteArray("HEAD"));
    // The aborted reply of a silent service finishes too: still one answer once the probe's
    // network, and every reply with it, is gone.
    QTRY_VERIFY(reporter.findChildren<QNetworkAccessManager *>().isEmpty());
    QCOMPARE(answers.size(), 1);
}

void TestErrorReporter::failedUploadIsSuppressedForAWhile_data()
{
    QTest::addColumn<QString>("until");
    QTest::addColumn<bool>("pending");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QTest::newRow("in three days") << now.addDays(3).toString(Qt::ISODate) << false;
    QTest::newRow("passed") << now.addSecs(-60).toString(Qt::ISODate) << true;
    QTest::newRow("missing") << QString() << false;
}

void TestErrorReporter::failedUploadIsSuppressedForAWhile()
{
    QFETCH(QString, until);
    QFETCH(bool, pending);
    const QString path = WriteDump(dir, QStringLiteral("crash_1.txt"), 100);
    QJsonObject entry{{QStringLiteral("action"), QStringLiteral("upload_failed")}};
    if (!until.isEmpty())
        entry.insert(QStringLiteral("suppressed_until_utc"), until);
    WriteState(dir, {{ErrorReporter::dumpFingerprint(path), entry}});
    QCOMPARE(ErrorReporter::pendingCrashDumps(dir), pending ? QStringList{path} : QStringList());

    // The same file under another name is a new crash file.
    const QString moved = QDir(dir).filePath(QStringLiteral("crash_2.txt"));
    QVERIFY(QFile::rename(path, moved));
    QCOMPARE(ErrorReporter::pendingCrashDumps(dir), QStringList{moved});
}

void TestErrorReporter::stateFileLimits()
{
    QJsonObject old;
    const QString stale = QDateTime::currentDateTimeUtc().addDays(-91).toString(Qt::ISODate);
    old.insert(QStringLiteral("0-stale"), QJsonObject{{QStringLiteral("updated_utc"), stale}});
    old.insert(QStringLiteral("-undated"), QJsonObject{{QStringLiteral("updated_utc"), QStringLiteral("never")}});
    for (int i = 0; i < 511; ++i)
        old.insert(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')),
                   QJsonObject{{QStringLiteral("updated_utc"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    WriteState(dir, old);
    // An empty list writes nothing (the file as written here is indented, a write is compact).
    QFile state(QDir(dir).filePath(QStringLiteral("report_state.json")));
    QVERIFY(state.open(QIODevice::ReadOnly));
    const QByteArray before = state.readAll();
    state.close();
    ErrorReporter::saveReportState(dir, {}, QStringLiteral("discarded"), 0);
    QVERIFY(state.open(QIODevice::ReadOnly));
    QCOMPARE(state.readAll(), before);
    state.close();

    const QString path = WriteDump(dir, QStringLiteral("crash_a.txt"), 2048);
    ErrorReporter::saveReportState(dir, {path}, QStringLiteral("discarded"), 0);

    const QJsonObject dumps = StateFile(dir).value(QStringLiteral("dumps")).toObject();
    QCOMPARE(dumps.size(), ErrorReporter::StateMaxEntries);
    QVERIFY(!dumps.contains(QStringLiteral("0-stale")));
    // Over the count, the first key in order goes, not the oldest entry.
    QVERIFY(!dumps.contains(QStringLiteral("-undated")));
    QVERIFY(dumps.contains(QStringLiteral("f000")));
    const QJsonObject entry = dumps.value(ErrorReporter::dumpFingerprint(path)).toObject();
    QCOMPARE(entry.value(QStringLiteral("size")), QJsonValue(QStringLiteral("2048")));
    QCOMPARE(entry.value(QStringLiteral("action")).toString(), QStringLiteral("discarded"));

}

void TestErrorReporter::acceptedReportIsAnonymisedAndRecorded()
{
    server->Script(QStringLiteral("/v1/error"), {GatewayTestServer::Json(200)});
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << WriteDump(dir, QStringLiteral("crash_%1.txt").arg(i), 1000, 100 * (5 - i));
    ErrorReporter reporter;
    reporter.reportError(2, 1, QStringLiteral("cannot read %1/doc.ofd").arg(QDir::homePath()), QString());
    reporter.reportError(2, 1, QStringLiteral("/home/%1/x.ofd by %1").arg(QString::fromLocal8Bit(getpwuid(getuid())->pw_name)), QString());
    QSignalSpy done(&reporter, &ErrorReporter::sigUploadComplete);
    reporter.uploadPendingReports();
    reporter.uploadPendingReports(); // in flight: sends nothing more
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), true);
    QCOMPARE(done.first().at(1).toString(), QStringLiteral("崩溃报告已提交"));
    QCOMPARE(server->RequestsTo(QStringLiteral("/v1/error")).size(), 1);

    const GatewayTestServer::Request request = server->RequestsTo(QStringLiteral("/v1/error")).first();
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    const QJsonObject report = request.Json();
    const QJsonArray dumps = report.value(QStringLiteral("crash_dumps")).toArray();
    // The three newest.
    QCOMPARE(dumps.size(), 3);
    QCOMPARE(dumps.at(0).toObject().value(QStringLiteral("filename")).toString(), QStringLiteral("crash_4.txt"));
    const QByteArray sent = QByteArray::fromBase64(dumps.at(0).toObject().value(QStringLiteral("data_base64")).toString().toLatin1());
    const QJsonArray errors = report.value(QStringLiteral("errors")).toArray();
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(1).toObject().value(QStringLiteral("message")).toString(), QStringLiteral("/home/[USER]/x.ofd by [USER]"));
    const QString message = errors.at(0).toObject().value(QStringLiteral("message")).toString();
    QVERIFY(!errors.at(0).toObject().contains(QStringLiteral("context")));
    QCOMPARE(errors.at(0).toObject().value(QStringLiteral("category")).toString(), QStringLiteral("xml_parse"));
    // No home folder and no user name leave the machine.
    const passwd *account = getpwuid(getuid());
    QVERIFY(account);
    const QString user = QString::fromLocal8Bit(account->pw_name);
    for (const QString &text : {QString::fromUtf8(sent), message}) {
        QVERIFY2(!text.contains(QDir::homePath()), qPrintable(text));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(user))), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("/home/[USER]")), qPrintable(text + QDir::homePath()));
    }
    QCOMPARE(reporter.pendingErrorCount(), 0);
    for (int i = 2; i < 5; ++i)
        QVERIFY(!QFile::exists(paths.at(i)));
    QCOMPARE(ErrorReporter::pendingCrashDumps(dir), (QStringList{paths.at(1), paths.at(0)}));
}

void TestErrorReporter::failedUploadKeepsFilesAndRecords_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("messageStart");
    QTest::newRow("500") << 500 << QStringLiteral("上传失败 (");
    QTest::newRow("302") << 302 << QStringLiteral("上传失败 (HTTP 302)");
}

void TestErrorReporter::failedUploadKeepsFilesAndRecords()
{
    QFETCH(int, status);
    QFETCH(QString, messageStart);
    server->Script(QStringLiteral("/v1/error"), {GatewayTestServer::Raw(status, QByteArray())});
    const QString path = WriteDump(dir, QStringLiteral("crash_x.txt"), 100);
    ErrorReporter reporter;
    reporter.reportError(1, 5, QStringLiteral("e"), QStringLiteral("c"));
    QSignalSpy done(&reporter, &ErrorReporter::sigUploadComplete);
    reporter.uploadPendingReports();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), false);
    QVERIFY2(done.first().at(1).toString().startsWith(messageStart), qPrintable(done.first().at(1).toString()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(reporter.pendingErrorCount(), 1);
    const QJsonObject entry =
        StateFile(dir).value(QStringLiteral("dumps")).toObject().value(ErrorReporter::dumpFingerprint(path)).toObject();
    QCOMPARE(entry.value(QStringLiteral("action")).toString(), QStringLiteral("upload_failed"));
    const QDateTime until = ErrorReporter::parseUtcTimestamp(entry.value(QStringLiteral("suppressed_until_utc")).toString());
    QVERIFY(qAbs(until.secsTo(QDateTime::currentDateTimeUtc().addDays(7))) < 60);
    QVERIFY(ErrorReporter::pendingCrashDumps(dir).isEmpty());
}

void TestErrorReporter::declinedReportsAreDiscarded()
{
    const QString path = WriteDump(dir, QStringLiteral("crash_d.txt"), 100);
    ErrorReporter reporter;
    reporter.reportError(3, 0, QStringLiteral("boom"), QString());
    auto *notifier = RecordingNotifier::Current();
    notifier->messages.clear();
    notifier->answer = QMessageBox::No;
    server->Script(QStringLiteral("/health"), {GatewayTestServer::Raw(200, QByteArray())});
    reporter.OfferPendingReports(nullptr);
    QTRY_COMPARE(notifier->messages.size(), 1);
    QCOMPARE(notifier->messages.first().title, QStringLiteral("崩溃报告"));
    QTRY_VERIFY(!QFile::exists(path));
    QCOMPARE(reporter.pendingErrorCount(), 0);
    QVERIFY(server->RequestsTo(QStringLiteral("/v1/error")).isEmpty());
    const QJsonObject dumps = StateFile(dir).value(QStringLiteral("dumps")).toObject();
    QCOMPARE(dumps.size(), 1);
    QCOMPARE(dumps.begin().value().toObject().value(QStringLiteral("action")).toString(), QStringLiteral("discarded"));
    notifier->answer = QMessageBox::Ok;
}

void TestErrorReporter::oversizedDumpIsUnuploadable()
{
    server->Script(QStringLiteral("/v1/error"), {GatewayTestServer::Json(200)});
    const QString large = WriteDump(dir, QStringLiteral("crash_big.txt"), 6 * 1024 * 1024);
    ErrorReporter reporter;
    QSignalSpy done(&reporter, &ErrorReporter::sigUploadComplete);
    reporter.uploadPendingReports();
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(1).toString(), QStringLiteral("没有可上传的崩溃报告"));
    QVERIFY(!QFile::exists(large));
    QVERIFY(server->Requests().isEmpty());

    // Beside a small one, the large file is not sent and stays without an entry.
    const QString large2 = WriteDump(dir, QStringLiteral("crash_big2.txt"), 6 * 1024 * 1024);
    const QString small = WriteDump(dir, QStringLiteral("crash_small.txt"), 100);
    reporter.uploadPendingReports();
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(server->RequestsTo(QStringLiteral("/v1/error")).first().Json().value(QStringLiteral("crash_dumps")).toArray().size(), 1);
    QVERIFY(!QFile::exists(small));
    QCOMPARE(ErrorReporter::pendingCrashDumps(dir), QStringList{large2});
}

void TestErrorReporter::recordsAreCappedAndCut()
{
    ErrorReporter reporter;
    int reported = 0;
    connect(&reporter, &ErrorReporter::sigErrorReported, this, [&reported] { ++reported; });
    reporter.reportError(0, 9, QString(5000, QLatin1Char('m')), QString(600, QLatin1Char('c')));
    for (int i = 1; i < 250; ++i)
        reporter.reportError(7, 1, QStringLiteral("error %1").arg(i), QString());
    QCOMPARE(reported, 250);
    QCOMPARE(reporter.pendingErrorCount(), ErrorReporter::MaxRecords);
    const QJsonArray errors = reporter.buildReport({}, nullptr).value(QStringLiteral("errors")).toArray();
    QCOMPARE(errors.size(), ErrorReporter::MaxReportedRecords);
    const QJsonObject first = errors.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("message")).toString().size(), 2048);
    QCOMPARE(first.value(QStringLiteral("context")).toString().size(), 512);
    QCOMPARE(first.value(QStringLiteral("category")).toString(), QStringLiteral("general"));
    QCOMPARE(first.value(QStringLiteral("severity")).toString(), QStringLiteral("info"));
    QCOMPARE(errors.at(1).toObject().value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
}

OFD_TEST_MAIN(TestErrorReporter)
#include "tst_errorreporter.moc"
