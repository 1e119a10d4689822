/*
 * Collects error records in memory and, once a server probe succeeds and the user agrees, posts
 * them with the pending crash files as one JSON report, then records each file's outcome in the
 * dump folder. reportError appends to a mutex-guarded list. OfferPendingReports chains
 * probeServer, askUserConsent, and then either uploadPendingReports or discardPendingCrashReports.
 * uploadPendingReports builds the body with buildReport, which reads the dumps, anonymizes every
 * text and adds the recent log, and sends it through HTTPManger::postJson. OnUploadFinished then
 * marks the included files and, on success, clears the records. The service base and the dump
 * folder are process-wide statics that the setters replace.
 */
#include "services/ErrorReporter.h"

#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "services/HTTPManger.h"
#include "services/ServicesLog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QSysInfo>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {
// The service is not run yet: the address fails closed until it is set here.
const char DefaultServiceBase[] = "https://errors.pelmoraofd.invalid";
const char UserAgent[] = "RAREvuzur/6.0";

// A function-local static is built on first use and shared by the getter and the setter, so
// SetServiceBase changes every URL built afterwards.
QUrl &ServiceBaseValue()
{
    static QUrl base(QString::fromLatin1(DefaultServiceBase));
    return base;
}

QString &CrashDumpDirValue()
{
    // Empty means unset; crashDumpDir then falls back to the folder under the home path.
    static QString dir;
    return dir;
}

QUrl ServiceUrl(const QString &path)
{
    QUrl url = ServiceBaseValue();
    url.setPath(url.path() + path);
    return url;
}

// The login name of the account, whatever HOME and USER say.
QString UserName()
{
    // Falls back to the USER variable only when the account has no passwd entry or the entry has
    // no name.
    const passwd *entry = getpwuid(getuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}
} // namespace

ErrorReporter *ErrorReporter::instance()
{
    // Never destroyed: the window's handlers may still run while the process ends.
    static ErrorReporter *reporter = new ErrorReporter;
    return reporter;
}

ErrorReporter::ErrorReporter(QObject *parent) : QObject(parent)
{
}

ErrorReporter::~ErrorReporter() = default;

QUrl ErrorReporter::ServiceBase()
{
    return ServiceBaseValue();
}

void ErrorReporter::SetServiceBase(const QUrl &base)
{
    ServiceBaseValue() = base;
}

QString ErrorReporter::crashDumpDir()
{
    const QString &dir = CrashDumpDirValue();
    return dir.isEmpty() ? QDir::homePath() + QStringLiteral("/.rarevuzur/crashdumps") : dir;
}

void ErrorReporter::SetCrashDumpDir(const QString &dir)
{
    CrashDumpDirValue() = dir;
}

void ErrorReporter::reportError(int severity, int category, const QString &message, const QString &context)
{
    ErrorReport report;
    // Each record gets a random UUID without braces and a UTC time, which buildReport sends as the
    // record's id and timestamp.
    report.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    report.timestamp = QDateTime::currentDateTimeUtc();
    report.severity = severity;
    report.category = category;
    report.message = message;
    report.context = context;
    {
        QMutexLocker locker(&recordsLock);
        // Once the list holds MaxRecords (200) entries, new reports are dropped silently, but the
        // signal below is still emitted for each one. It is emitted after the lock is released, so
        // a slot can call pendingErrorCount without locking the non-recursive mutex twice.
        if (records.size() < MaxRecords)
            records.append(report);
    }
    emit sigErrorReported(report);
}

int ErrorReporter::pendingErrorCount() const
{
    QMutexLocker locker(&recordsLock);
    return records.size();
}

void ErrorReporter::clearErrors()
{
    QMutexLocker locker(&recordsLock);
    records.clear();
}

bool ErrorReporter::hasPendingCrashReports() const
{
    return !pendingCrashDumps(crashDumpDir()).isEmpty();
}

void ErrorReporter::probeServer(QObject *parent, const std::function<void(bool)> &callback)
{
    // Without a callback there is no one to tell, so no request is sent.
    if (!callback)
        return;
    // The manager is parented to the context, and the connections use it as receiver, so nothing
    // outlives the context or runs after it is gone; the timer is a child of the manager.
    QObject *context = parent ? parent : this;
    auto *network = new QNetworkAccessManager(context);
    QNetworkRequest request(ServiceUrl(QStringLiteral("/health")));
    request.setRawHeader("User-Agent", UserAgent);
    QNetworkReply *reply = network->head(request);
    auto *timer = new QTimer(network);
    timer->setSingleShot(true);
    // The shared flag lets the callback run once: a timeout aborts the reply, which then emits
    // finished too, and the flag turns that second call into a no-op.
    auto done = QSharedPointer<bool>::create(false);
    const auto finish = [done, timer, reply, network, callback](bool available) {
        if (*done)
            return;
        *done = true;
        timer->stop();
        reply->deleteLater();
        network->deleteLater();
        callback(available);
    };
    connect(reply, &QNetworkReply::finished, context, [reply, finish] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A reply with no HTTP answer has status 0, so a network error counts as unavailable just
        // as a 4xx or 5xx does.
        const bool available = status >= 200 && status <= 399;
        if (!available)
            qCInfo(lcServices).noquote() << "ErrorReporter: upload server unavailable, status=" << status
                                         << "error=" << reply->error() << reply->errorString();
        finish(available);
    });
    connect(timer, &QTimer::timeout, context, [reply, finish] {
        qCInfo(lcServices) << "ErrorReporter: upload server probe timed out";
        // Aborting makes the reply emit finished; the guard in finish swallows that.
        if (!reply->isFinished())
            reply->abort();
        finish(false);
    });
    timer->start(ProbeTimeoutMs);
}

bool ErrorReporter::askUserConsent(QWidget *parent)
{
    const QString text = tr("应用检测到之前的崩溃报告。\n\n是否将匿名崩溃信息发送给开发团队以帮助改善软件质量？\n\n"
                            "上传内容包括：崩溃现场信息、操作系统版本、应用版本。\n不包含任何个人文件或隐私信息。");
    return OfdNotifier::Instance()->Show(QMessageBox::Question, parent, tr("崩溃报告"), text,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void ErrorReporter::OfferPendingReports(QWidget *parent)
{
    // Returns before any network traffic when there is nothing to send.
    if (!hasPendingCrashReports() && pendingErrorCount() < 1)
        return;
    // The QPointer becomes null if the window closes during the probe, so the dialog never gets a
    // dangling parent.
    QPointer<QWidget> window(parent);
    probeServer(parent, [this, window](bool available) {
        // The check is repeated because an upload or a discard may have run while the probe was in
        // flight.
        if (!available || (!hasPendingCrashReports() && pendingErrorCount() < 1))
            return;
        if (askUserConsent(window))
            uploadPendingReports();
        else
            discardPendingCrashReports();
    });
}

QJsonObject ErrorReporter::buildEnvironmentInfo()
{
    QJsonObject info;
    info.insert(QStringLiteral("app_version"), QStringLiteral("%1.%2.%3").arg(6).arg(1).arg(54));
    // The platform is fixed as linux, and the OS text joins the product name and the CPU
    // architecture with a space.
    info.insert(QStringLiteral("platform"), QStringLiteral("linux"));
    info.insert(QStringLiteral("os_info"),
                QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::currentCpuArchitecture());
    info.insert(QStringLiteral("qt_version"), QString::fromLatin1(qVersion()));
    info.insert(QStringLiteral("hw_fingerprint_hash"), QString());
    return info;
}

QString ErrorReporter::Anonymized(const QString &text)
{
    QString result = text;
    const QString home = QDir::cleanPath(QDir::homePath());
    // The length check skips a home of "/", which would otherwise replace every slash in the text.
    if (home.length() > 1)
        result.replace(home, QStringLiteral("/home/[USER]"));
    // Any other user's folder is caught too: "/home/u1/a.ofd" becomes "/home/[USER]/a.ofd". Text
    // already replaced matches again and stays the same.
    static const QRegularExpression homes(QStringLiteral("/home/[^/]+/"));
    result.replace(homes, QStringLiteral("/home/[USER]/"));
    const QString user = UserName();
    // The escaped name is matched only as a whole word, so regex characters in it are literal. A
    // name equal to the placeholder is skipped, because replacing it would change nothing.
    if (!user.isEmpty() && user != QLatin1String("[USER]")) {
        const QRegularExpression name(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(user)));
        result.replace(name, QStringLiteral("[USER]"));
    }
    return result;
}

QString ErrorReporter::severityName(int code)
{
    static const char *const names[] = {"info", "warning", "error", "fatal"};
    // Codes outside 0..3 map to "error", the same name as the default severity 2.
    return code >= 0 && code < 4 ? QString::fromLatin1(names[code]) : QStringLiteral("error");
}

QString ErrorReporter::categoryName(int code)
{
    static const char *const names[] = {"rendering", "xml_parse", "file_parse", "font_render", "signature", "network"};
    // Codes outside 0..5 map to "general".
    return code >= 0 && code < 6 ? QString::fromLatin1(names[code]) : QStringLiteral("general");
}

QString ErrorReporter::readRecentLog(int maxLines)
{
    QFile file(QDir(AppDataBaseDir()).filePath(QStringLiteral("qtReaderLog.txt")));
    // A missing or unreadable log gives an empty string, and buildReport then leaves out
    // recent_log.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QStringList lines;
    while (!stream.atEnd()) {
        lines << stream.readLine();
        if (lines.size() > maxLines)
            lines.removeFirst();
    }
    return lines.join(QLatin1Char('\n'));
}

QJsonObject ErrorReporter::buildReport(const QStringList &dumpPaths, QStringList *included) const
{
    // Cleared first so that afterwards it lists exactly the paths whose contents went into the
    // report.
    if (included)
        included->clear();
    QJsonObject report = buildEnvironmentInfo();
    QJsonArray dumps;
    for (const QString &path : dumpPaths) {
        // At most three dumps are sent. listCrashDumps orders files newest first and
        // pendingCrashDumps keeps that order, so these are the newest pending ones.
        if (dumps.size() >= MaxReportedDumps)
            break;
        QFile file(path);
        // The size is checked before opening. Files over 5 MiB, unreadable files and files that
        // vanished (size 0, open fails) are skipped and stay out of included.
        if (file.size() > MaxDumpBytes || !file.open(QIODevice::ReadOnly))
            continue;
        // The file is decoded as UTF-8 so the placeholders can be applied, then re-encoded. The
        // reported size is the size after anonymizing.
        const QByteArray bytes = Anonymized(QString::fromUtf8(file.readAll())).toUtf8();
        QJsonObject dump;
        dump.insert(QStringLiteral("filename"), QFileInfo(path).fileName());
        dump.insert(QStringLiteral("data_base64"), QString::fromLatin1(bytes.toBase64()));
        dump.insert(QStringLiteral("size"), double(bytes.size()));
        dumps.append(dump);
        if (included)
            included->append(path);
    }
    report.insert(QStringLiteral("crash_dumps"), dumps);
    QJsonArray errors;
    {
        QMutexLocker locker(&recordsLock);
        // The lock is held while reading. Only the first 50 records are sent; the message is cut
        // to 2048 characters and the context to 512 before anonymizing.
        for (const ErrorReport &record : records) {
            if (errors.size() >= MaxReportedRecords)
                break;
            QJsonObject error;
            error.insert(QStringLiteral("id"), record.id);
            error.insert(QStringLiteral("timestamp"), record.timestamp.toUTC().toString(Qt::ISODate));
            error.insert(QStringLiteral("severity"), severityName(record.severity));
            error.insert(QStringLiteral("category"), categoryName(record.category));
            error.insert(QStringLiteral("message"), Anonymized(record.message.left(2048)));
            if (!record.context.isEmpty())
                error.insert(QStringLiteral("context"), Anonymized(record.context.left(512)));
            errors.append(error);
        }
    }
    report.insert(QStringLiteral("errors"), errors);
    const QString log = readRecentLog(200);
    if (!log.isEmpty())
        report.insert(QStringLiteral("recent_log"), Anonymized(log).left(65536));
    return report;
}

void ErrorReporter::uploadPendingReports()
{
    // The flag blocks a second upload while one is running. OnUploadFinished clears it, and so
    // does the early return below.
    if (uploading)
        return;
    uploading = true;
    const QString dir = crashDumpDir();
    const QStringList pending = pendingCrashDumps(dir);
    const int errorCount = pendingErrorCount();
    QStringList included;
    const QByteArray body = QJsonDocument(buildReport(pending, &included)).toJson(QJsonDocument::Compact);
    // With no file included and no records there is nothing worth sending. Every pending file is
    // marked unuploadable and removed so it is not offered again, and the caller still gets a
    // success signal.
    if (included.isEmpty() && errorCount < 1) {
        QStringList skipped;
        for (const QString &path : pending) {
            if (!included.contains(path))
                skipped << path;
        }
        markDumps(dir, skipped, QStringLiteral("unuploadable"), 0, true);
        uploading = false;
        emit sigUploadComplete(true, tr("没有可上传的崩溃报告"));
        return;
    }
    if (!http)
        http = new HTTPManger(this);
    // Drops the handler of an earlier upload, so only the lambda holding this upload's dir and
    // included list answers sigJsonFinished.
    http->disconnect(this);
    connect(http, &HTTPManger::sigJsonFinished, this,
            [this, dir, included](int status, QNetworkReply::NetworkError error, const QString &text, const QByteArray &) {
                OnUploadFinished(dir, included, status, error != QNetworkReply::NoError, text);
            });
    http->postJson(ServiceUrl(QStringLiteral("/v1/error")), body);
}

void ErrorReporter::OnUploadFinished(const QString &dir, const QStringList &included, int statusCode,
                                     bool networkFailed, const QString &errorString)
{
    // Only a 2xx with no network error counts as success. postJson reports a refused or late
    // answer as TimeoutError, so that counts as a network failure.
    const bool success = !networkFailed && statusCode >= 200 && statusCode <= 299;
    QString message;
    if (success) {
        // On success the sent files are marked processed and deleted, and the records are cleared.
        markDumps(dir, included, QStringLiteral("processed"), 0, true);
        clearErrors();
        message = tr("崩溃报告已提交");
    } else {
        // On failure the files stay on disk and are marked upload_failed for FailedSuppressDays
        // (7). pendingCrashDumps skips them until that time, and the records are kept.
        markDumps(dir, included, QStringLiteral("upload_failed"), FailedSuppressDays, false);
        message = networkFailed ? tr("上传失败 (%1)").arg(errorString) : tr("上传失败 (HTTP %1)").arg(statusCode);
        qCWarning(lcServices).noquote() << "ErrorReporter:" << message;
    }
    uploading = false;
    emit sigUploadComplete(success, message);
}

void ErrorReporter::discardPendingCrashReports()
{
    const QString dir = crashDumpDir();
    // Marks every pending dump discarded, removing or renaming it.
    markDumps(dir, pendingCrashDumps(dir), QStringLiteral("discarded"), 0, true);
    clearErrors();
}
