/*
 * Runs the update check and interprets its answer. checkForUpdates posts the running version as
 * compact JSON through a reused HTTPManger, and the reply reaches ParseCheckResponse, which
 * validates it with parseUpdateInfo and compares version codes. Each outcome sets a stage through
 * setStage, which traces the change and emits sigStageChanged, and then emits a matching signal;
 * failures pass through FailCheck. An accepted offer is stored in info, and DownloadUpdate is
 * queued on the event loop unless a download or verification is running.
 */
#include "services/UpdateManager.h"

#include "services/HTTPManger.h"
#include "services/ServicesLog.h"
#include "services/UpdateTrust.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

using namespace UpdateProtocol;

UpdateManager *UpdateManager::instance()
{
    // Never destroyed: the banner may still be connected while the process ends.
    static UpdateManager *manager = new UpdateManager;
    return manager;
}

UpdateManager::UpdateManager(QObject *parent) : QObject(parent)
{
    // Registering the type lets UpdateInfo, carried by value in sigUpdateAvailable, pass through
    // queued connections.
    qRegisterMetaType<UpdateProtocol::UpdateInfo>("UpdateProtocol::UpdateInfo");
}

UpdateManager::~UpdateManager()
{
    resetDownload();
}

// Example: 6, 1 and 54 give "6.1.54".
QString UpdateManager::VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionPatch);
}

// Index 0 is Stage_Idle and 10 is Stage_Failed, following UpdateStage; any other number, such as
// -1 or 11, gives "unknown".
QString UpdateManager::stageName(int stage)
{
    static const char *const names[] = {"idle",       "checking",           "available",  "downloading",
                                        "verifying",  "ready_to_install",   "installing", "pending_health_check",
                                        "rolling_back", "success",          "failed"};
    return stage >= 0 && stage <= Stage_Failed ? QString::fromLatin1(names[stage]) : QStringLiteral("unknown");
}

// Replaces the default limits; the check limit is read each time checkForUpdates posts.
void UpdateManager::SetNetworkTimeoutMs(int checkMs, int downloadIdleMs)
{
    checkTimeoutMs = checkMs;
    downloadIdleTimeoutMs = downloadIdleMs;
}

// Every call is traced and signalled, even when the stage number stays the same.
void UpdateManager::setStage(int newStage, const QString &message)
{
    stage = newStage;
    stageMessage = message;
    updateTrace(QStringLiteral("stage=%1 message=%2").arg(stageName(newStage), message));
    emit sigStageChanged(newStage, message);
}

// Does nothing unless the trace environment variable is set and non-empty. When set, appends one
// timestamped UTF-8 line to trace.log in the update root, and silently drops the line if the file
// cannot be opened.
void UpdateManager::updateTrace(const QString &line)
{
    if (qEnvironmentVariableIsEmpty("OFD_UPDATE_TRACE"))
        return;
    ensureUpdateDirs(nullptr);
    QFile file(updateRootDir() + QStringLiteral("/trace.log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QStringLiteral("[%1] %2\n")
                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), line)
                   .toUtf8());
}

// Logs, sets Stage_Failed and then emits sigCheckFailed, so stage listeners see the failure before
// check listeners do.
void UpdateManager::FailCheck(const QString &message)
{
    qCWarning(lcServices).noquote() << "[UpdateManager::checkForUpdates] failed:" << message;
    setStage(Stage_Failed, message);
    emit sigCheckFailed(message);
}

// The client is created once and kept. Dropping its earlier connections to this object before
// connecting again means each answer reaches a single handler, however often a check is started.
void UpdateManager::checkForUpdates()
{
    if (!checkClient)
        checkClient = new HTTPManger(this);
    setStage(Stage_Checking, QStringLiteral("checking for updates"));
    checkClient->disconnect(this);
    connect(checkClient, &HTTPManger::sigJsonFinished, this,
            [this](int status, QNetworkReply::NetworkError error, const QString &text, const QByteArray &body) {
                // A refused or silent answer has its own reason; a bare status says the rest.
                if (error == QNetworkReply::TimeoutError && (status < 200 || status > 299)) {
                    FailCheck(text);
                    return;
                }
                ParseCheckResponse(status, body);
            });
    const QJsonObject body{{QStringLiteral("version"), VersionText()},
                           {QStringLiteral("version_code"), VersionCode},
                           {QStringLiteral("platform"), QStringLiteral("linux")}};
    checkClient->postJson(UpdateTrust::CheckUrl(), QJsonDocument(body).toJson(QJsonDocument::Compact), checkTimeoutMs);
}

void UpdateManager::ParseCheckResponse(int status, const QByteArray &body)
{
    updateTrace(QStringLiteral("ParseCheckResponse status=%1 body_size=%2").arg(status).arg(body.size()));
    // Status 0, meaning no HTTP answer came, also lands here and is reported as "HTTP 0".
    if (status < 200 || status > 299) {
        FailCheck(QStringLiteral("HTTP %1").arg(status));
        return;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        FailCheck(QStringLiteral("invalid update response"));
        return;
    }
    const QJsonObject reply = document.object();
    // A missing or non-boolean has_update counts as no update.
    if (!reply.value(QStringLiteral("has_update")).toBool(false)) {
        hasUpdate = false;
        setStage(Stage_Idle, QStringLiteral("already on latest version"));
        emit sigNoUpdate();
        return;
    }
    UpdateInfo offered;
    QString error;
    if (!parseUpdateInfo(reply, offered, &error)) {
        FailCheck(error);
        return;
    }
    // Example: with VersionCode 60154, an offer of 60154 or lower is treated as no update, not as
    // a failure.
    if (offered.versionCode <= VersionCode) {
        hasUpdate = false;
        setStage(Stage_Idle, QStringLiteral("server version is not newer"));
        emit sigNoUpdate();
        return;
    }
    // An offer whose min_version_code is above this build's code, for example 60200 against 60154,
    // fails the check.
    if (offered.minVersionCode > VersionCode) {
        FailCheck(QStringLiteral("current build is too old for direct in-app update"));
        return;
    }
    // A running download keeps the offer it was started for.
    if (downloading || verifying)
        return;
    info = offered;
    hasUpdate = true;
    updateTrace(QStringLiteral("update available version=%1 versionCode=%2 downloadUrl=%3")
                    .arg(info.version)
                    .arg(info.versionCode)
                    .arg(info.downloadUrl));
    setStage(Stage_Available, QStringLiteral("update %1 is available").arg(info.version));
    emit sigUpdateAvailable(info);
    // A zero timer starts the download only after this call and the sigUpdateAvailable listeners
    // have returned.
    QTimer::singleShot(0, this, &UpdateManager::DownloadUpdate);
}

// Fills every field first, then checks them in order and reports only the first failure. Strings
// are trimmed, sha256 is lowercased and missing numbers read as 0. A missing package_format, or
// one that is not a string, becomes "zip".
bool UpdateManager::parseUpdateInfo(const QJsonObject &reply, UpdateInfo &parsed, QString *error)
{
    const auto text = [&reply](const char *key) { return reply.value(QLatin1String(key)).toString().trimmed(); };
    parsed.version = text("version");
    parsed.versionCode = reply.value(QStringLiteral("version_code")).toInt();
    parsed.downloadUrl = text("download_url");
    // Read through a variant as a 64-bit number, so sizes beyond the int range are kept.
    parsed.fileSize = reply.value(QStringLiteral("file_size")).toVariant().toLongLong();
    parsed.sha256 = text("sha256").toLower();
    parsed.signature = text("signature");
    parsed.releaseNotes = reply.value(QStringLiteral("release_notes")).toString();
    parsed.forceUpdate = reply.value(QStringLiteral("force_update")).toBool(false);
    parsed.minVersionCode = reply.value(QStringLiteral("min_version_code")).toInt();
    const QJsonValue format = reply.value(QStringLiteral("package_format"));
    parsed.packageFormat = format.isString() ? format.toString().trimmed() : QStringLiteral("zip");
    parsed.entryExecutable = text("entry_executable");
    parsed.publishedAt = text("published_at");
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (parsed.version.isEmpty() || parsed.versionCode <= 0 || parsed.downloadUrl.isEmpty())
        return fail(QStringLiteral("Incomplete update metadata"));
    // The version names the package files: nothing that could leave the downloads folder.
    if (!isSafeVersionText(parsed.version))
        return fail(QStringLiteral("Update metadata has an unsafe version text"));
    if (parsed.sha256.size() != 64)
        return fail(QStringLiteral("Update metadata is missing a valid SHA-256"));
    if (parsed.signature.isEmpty())
        return fail(QStringLiteral("Update metadata is missing a detached signature"));
    // A missing size reads as 0 and passes. The upper bound is MaxPackageBytes, 1 GiB.
    if (parsed.fileSize < 0 || parsed.fileSize > MaxPackageBytes)
        return fail(QStringLiteral("Update metadata announces an impossible package size"));
    return true;
}
