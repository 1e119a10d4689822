#ifndef ERRORREPORTER_H
#define ERRORREPORTER_H

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class HTTPManger;
class QWidget;

// One error noticed while the program ran.
struct ErrorReport
{
    QString id;
    QDateTime timestamp;
    int severity = 2;
    int category = 0;
    QString message;
    QString context;
};

// Keeps error records and, with the user's consent, sends them and the pending crash files to
// the error-report service. Each crash file is recorded in report_state.json beside it so it is
// offered once. Paths and the user's name are taken out of everything sent.
class ErrorReporter : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRecords = 200;
    static constexpr int MaxReportedRecords = 50;
    static constexpr int MaxReportedDumps = 3;
    static constexpr qint64 MaxDumpBytes = 5 * 1024 * 1024;
    static constexpr int ProbeTimeoutMs = 3500;
    static constexpr int FailedSuppressDays = 7;
    static constexpr int StateMaxAgeDays = 90;
    static constexpr int StateMaxEntries = 512;

    static ErrorReporter *instance();
    explicit ErrorReporter(QObject *parent = nullptr);
    ~ErrorReporter() override;

    // The service's origin; tests point it at a server of their own.
    static QUrl ServiceBase();
    static void SetServiceBase(const QUrl &base);
    // The crash-dump folder; tests may set another one.
    static QString crashDumpDir();
    static void SetCrashDumpDir(const QString &dir);

    void reportError(int severity, int category, const QString &message, const QString &context);
    int pendingErrorCount() const;
    void clearErrors();
    bool hasPendingCrashReports() const;
    // Asynchronous HEAD of /health: the callback runs once, true for a status 200 to 399.
    void probeServer(QObject *parent, const std::function<void(bool)> &callback);
    // The consent question; true only for Yes.
    static bool askUserConsent(QWidget *parent);
    void uploadPendingReports();
    void discardPendingCrashReports();
    // Probe, consent, then upload or discard: what a start with pending reports does.
    void OfferPendingReports(QWidget *parent);

    static QJsonObject buildEnvironmentInfo();
    QJsonObject buildReport(const QStringList &dumpPaths, QStringList *included) const;
    static QString severityName(int code);
    static QString categoryName(int code);
    static QString readRecentLog(int maxLines);
    // Home folder, "/home/<name>/" and the user's login name replaced by placeholders.
    static QString Anonymized(const QString &text);

    // Crash-dump folder bookkeeping.
    static QStringList listCrashDumps(const QString &dir);
    static bool removeFileIfExists(const QString &path);
    static QDateTime parseUtcTimestamp(const QString &text);
    static QString reportStatePath(const QString &dir);
    static QJsonObject loadDumpStates(const QString &dir);
    static QString dumpFingerprint(const QString &path);
    static QStringList pendingCrashDumps(const QString &dir);
    static void saveReportState(const QString &dir, const QStringList &paths, const QString &action,
                                int suppressDays);
    static void markDumps(const QString &dir, const QStringList &paths, const QString &action, int suppressDays,
                          bool removeFiles);

signals:
    void sigUploadComplete(bool success, QString message);
    void sigErrorReported(ErrorReport report);

private:
    void OnUploadFinished(const QString &dir, const QStringList &included, int statusCode, bool networkFailed,
                          const QString &errorString);

    QList<ErrorReport> records;
    mutable QMutex recordsLock;
    HTTPManger *http = nullptr;
    bool uploading = false;
};

#endif // ERRORREPORTER_H
