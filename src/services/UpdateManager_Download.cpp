/*
 * Downloads the offered update package into the downloads folder, checks it with UpdateVerifier on
 * a worker thread, and only then renames the part file to the final package name. DownloadUpdate
 * is the entry point. It reuses an existing package that still verifies, or calls StartRequest,
 * which opens the part file and connects the reply to the four onDownload slots. The byte cap in
 * downloadLimit is checked against Content-Length and again on every chunk. A refusal records its
 * first reason and aborts the reply, so onDownloadFinished reports that reason. The downloading
 * and verifying flags keep a second run from starting while one is active.
 */
#include "services/UpdateManager.h"

#include "services/ServicesLog.h"
#include "services/UpdateVerifier.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent>

using namespace UpdateProtocol;

// Only whitespace around info.version is trimmed. The part and final paths differ only in suffix,
// so a leftover part file is picked up again only when the same version is offered.
QString UpdateManager::packageBasePath() const
{
    return updateDownloadsDir() + QStringLiteral("/rarEvuzur_") + info.version.trimmed();
}

QString UpdateManager::partFilePath() const
{
    return packageBasePath() + QStringLiteral(".zip.part");
}

QString UpdateManager::packageFilePath() const
{
    return packageBasePath() + QStringLiteral(".zip");
}

// This does not clear the downloading flag, so each failure path that set it clears it itself
// before calling here.
void UpdateManager::FailDownload(const QString &message)
{
    qCWarning(lcServices).noquote() << "[UpdateManager::DownloadUpdate] failed:" << message;
    setStage(Stage_Failed, message);
    emit sigDownloadFailed(message);
}

// Copies info now, so a later change to info cannot affect a check already running. The finished
// handler runs on this object's thread, clears verifying and calls done with (true, empty) or
// (false, error). An empty error from a failed check becomes a generic message, so done never gets
// false with empty text.
void UpdateManager::VerifyAsync(const QString &path, const std::function<void(bool, QString)> &done)
{
    verifying = true;
    const UpdateInfo offered = info;
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, done] {
        watcher->deleteLater();
        verifying = false;
        const QString error = watcher->result();
        done(error.isEmpty(), error);
    });
    watcher->setFuture(QtConcurrent::run([path, offered] {
        QString error;
        if (UpdateVerifier::VerifyPackage(path, offered, &error))
            return QString();
        return error.isEmpty() ? QStringLiteral("package verification failed") : error;
    }));
}

void UpdateManager::DownloadUpdate()
{
    updateTrace(QStringLiteral("DownloadUpdate entered hasUpdate=%1 downloading=%2")
                    .arg(hasUpdate ? 1 : 0)
                    .arg(downloading ? 1 : 0));
    // A repeated call while a download or verification is in flight is ignored rather than queued.
    if (!hasUpdate || downloading || verifying)
        return;
    QString error;
    if (!ensureUpdateDirs(&error)) {
        FailDownload(error);
        return;
    }
    const QString package = packageFilePath();
    // With no finished package on disk, the download starts or resumes from the part file straight
    // away.
    if (!QFileInfo::exists(package)) {
        StartRequest();
        return;
    }
    // A package left by an earlier run is used when it still verifies.
    VerifyAsync(package, [this, package](bool verified, const QString &) {
        if (verified) {
            localPackagePath = package;
            setStage(Stage_ReadyToInstall, QStringLiteral("update package already downloaded"));
            emit sigDownloadComplete(package);
            return;
        }
        // A stale package that fails verification is deleted so it is fetched again. Any part file
        // is left for StartRequest to resume.
        QFile::remove(package);
        StartRequest();
    });
}

// resetDownload drops any earlier reply and file first. resumeBytes is the size of a leftover part
// file. Example: with announced fileSize 10,000, a 3,000-byte part file is appended to with
// "Range: bytes=3000-". A 12,000-byte one exceeds the limit and is deleted, so the download starts
// at zero.
void UpdateManager::StartRequest()
{
    resetDownload();
    const QString part = partFilePath();
    downloadPartPath = part;
    downloadPackagePath = packageFilePath();
    resumeBytes = QFileInfo::exists(part) ? QFileInfo(part).size() : 0;
    downloadStatusChecked = false;
    refusedReason.clear();
    localPackagePath.clear();
    // What the whole package may hold: the announced size, or the cap without one.
    downloadLimit = info.fileSize > 0 ? info.fileSize : MaxPackageBytes;
    if (resumeBytes > downloadLimit) {
        QFile::remove(part);
        resumeBytes = 0;
    }
    // Truncate on a fresh start and Append on a resume, so the bytes already on disk form the
    // prefix the Range header asks the server to continue.
    packageFile = new QFile(part);
    if (!packageFile->open(resumeBytes == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                            : QIODevice::WriteOnly | QIODevice::Append)) {
        resetDownload();
        FailDownload(QStringLiteral("cannot open package file for download"));
        return;
    }
    if (!downloadManager)
        downloadManager = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(info.downloadUrl, QUrl::TolerantMode));
    // Redirects may not go from https to http and are capped at MaxRedirects. The transfer timeout
    // ends the reply once no data arrives for downloadIdleTimeoutMs.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setTransferTimeout(downloadIdleTimeoutMs);
    // Without compression, byte counts, the size cap and Range offsets all refer to the package
    // file's own bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    if (resumeBytes > 0)
        request.setRawHeader("Range", QByteArray("bytes=") + QByteArray::number(resumeBytes) + '-');
    reply = downloadManager->get(request);
    downloading = true;
    updateTrace(QStringLiteral("download request started url=%1 resumeBytes=%2").arg(info.downloadUrl).arg(resumeBytes));
    setStage(Stage_Downloading, resumeBytes == 0 ? QStringLiteral("downloading update package")
                                                 : QStringLiteral("resuming package download"));
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateManager::onDownloadMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateManager::onDownloadReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateManager::onDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, &UpdateManager::onDownloadFinished);
}

// Only the first reason is kept. The abort then leads to onDownloadFinished, where refusedReason
// takes priority over the network error text.
void UpdateManager::RefuseDownload(const QString &reason)
{
    if (refusedReason.isEmpty())
        refusedReason = reason;
    if (reply)
        reply->abort();
}

// The status is checked once per request, on the first metadata change, before any body bytes are
// written.
void UpdateManager::onDownloadMetaDataChanged()
{
    if (downloadStatusChecked || !reply || !packageFile)
        return;
    downloadStatusChecked = true;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status other than 206 Partial Content on a resume means the body starts at byte zero.
    // Appending it would corrupt the file, so the part file is truncated and counted from zero.
    if (resumeBytes >= 1 && status != 206) {
        // The server sends the whole file: start the part file over.
        packageFile->close();
        if (!packageFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reply->abort();
            return;
        }
        resumeBytes = 0;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Content-Length counts only this response's body, so resumed bytes are added. With 3,000
    // resumed and a limit of 10,000, a 7,000-byte body passes and a 7,001-byte one is refused.
    if (length.isValid() && resumeBytes + length.toLongLong() > downloadLimit)
        RefuseDownload(QStringLiteral("package larger than announced (%1 bytes)").arg(resumeBytes + length.toLongLong()));
}

void UpdateManager::onDownloadReadyRead()
{
    // After a refusal, further chunks are dropped until the abort completes.
    if (!reply || !packageFile || !refusedReason.isEmpty())
        return;
    // Streamed to the part file as it comes; never more than the package may hold.
    if (packageFile->size() + reply->bytesAvailable() > downloadLimit) {
        RefuseDownload(QStringLiteral("package larger than announced"));
        return;
    }
    const QByteArray bytes = reply->readAll();
    if (packageFile->write(bytes) != bytes.size())
        RefuseDownload(QStringLiteral("cannot write package file: %1").arg(packageFile->errorString()));
}

// received and total cover only this response, so resumeBytes is added to both. Without a total,
// the announced fileSize is used, and percent is 0 when neither is known. Example: 3,000 resumed
// plus 2,000 of 7,000 received gives 5,000 of 10,000, which is 50.
void UpdateManager::onDownloadProgress(qint64 received, qint64 total)
{
    const qint64 done = received + resumeBytes;
    const qint64 whole = total > 0 ? total + resumeBytes : info.fileSize;
    const int percent = whole > 0 ? int(done * 100 / whole) : 0;
    emit sigDownloadProgress(percent, done, whole);
}

void UpdateManager::onDownloadFinished()
{
    // Flushing and closing first makes every written byte visible on disk before verification or
    // removal.
    if (packageFile) {
        packageFile->flush();
        packageFile->close();
    }
    // The reply pointer and paths are copied because resetDownload below clears reply, and the
    // lambda needs its own copies of the paths.
    QNetworkReply *finished = reply;
    const QString part = downloadPartPath;
    const QString package = downloadPackagePath;
    if (!finished)
        return;
    if (!refusedReason.isEmpty() || finished->error() != QNetworkReply::NoError) {
        QString message = refusedReason.isEmpty() ? finished->errorString() : refusedReason;
        // The network stack ends an idle transfer as if it had been cancelled.
        if (refusedReason.isEmpty() && finished->error() == QNetworkReply::OperationCanceledError)
            message = QStringLiteral("the update server sent nothing for %1 s").arg(downloadIdleTimeoutMs / 1000.0);
        updateTrace(QStringLiteral("download failed error=%1").arg(message));
        // A refused body is not a good prefix to resume from.
        if (!refusedReason.isEmpty())
            QFile::remove(part);
        downloading = false;
        resetDownload();
        FailDownload(message);
        return;
    }
    // downloading stays true until verification ends, so DownloadUpdate cannot start a second
    // request meanwhile.
    resetDownload();
    setStage(Stage_Verifying, QStringLiteral("verifying downloaded package"));
    VerifyAsync(part, [this, part, package](bool verified, const QString &error) {
        downloading = false;
        if (!verified) {
            updateTrace(QStringLiteral("download verification failed error=%1").arg(error));
            QFile::remove(part);
            FailDownload(error);
            return;
        }
        // An older package is removed first because QFile::rename fails when the destination
        // exists.
        QFile::remove(package);
        if (!QFile::rename(part, package)) {
            FailDownload(QStringLiteral("failed to finalize package download"));
            return;
        }
        localPackagePath = package;
        updateTrace(QStringLiteral("download complete path=%1").arg(package));
        setStage(Stage_ReadyToInstall, QStringLiteral("update package is ready to install"));
        emit sigDownloadComplete(package);
    });
}

// Disconnecting stops further slots from firing. deleteLater is used because this may run inside a
// slot connected to the reply's own signals. Both pointers are nulled, so calling this twice is
// harmless.
void UpdateManager::resetDownload()
{
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
        reply = nullptr;
    }
    if (packageFile) {
        if (packageFile->isOpen())
            packageFile->close();
        delete packageFile;
        packageFile = nullptr;
    }
}
