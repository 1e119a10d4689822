/*
 * Runs one tracked download or multipart file upload at a time, plus independent JSON posts, over
 * one QNetworkAccessManager, and reports results through signals. download and uploadFile refuse
 * while reply is set. Track resets per-transfer state and wires the reply to OnReadyRead and
 * OnFinished, which read the body in chunks under maxBodyBytes and stop through Abort when the cap
 * is passed or the body is compressed. OnFinished clears reply and then emits at most one of
 * sigHTTPError, sigCanceled, readFinished for an upload answer or sigReplyFinished for a download.
 * postJson keeps its state in lambdas and answers only with sigJsonFinished.
 */
#include "services/HTTPManger.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "services/ServicesLog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QTimer>

HTTPManger::HTTPManger(QObject *parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
    , maxBodyBytes(OfdFileReader::MaxPackageBytes)
{
}

HTTPManger::~HTTPManger()
{
    // Disconnecting first keeps the finished signal from the abort out of OnFinished on an object
    // being destroyed.
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool HTTPManger::download(const QUrl &url, const QString &downloadTag)
{
    const QString scheme = url.scheme().toLower();
    // Returns false without a signal when a transfer is running, the URL is invalid or the scheme
    // is not http or https.
    if (reply || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcServices) << "[HTTPManger::download] refused" << UrlForLog(url.toString());
        return false;
    }
    tag = downloadTag;
    // Cleared so that OnFinished delivers the body through sigReplyFinished and not readFinished.
    uploading = false;
    QNetworkRequest request(url);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    // Asked for itself, the network stack leaves bodies as they come: it would otherwise inflate
    // a compressed one whole before the cap could be checked (a few MB of gzip become GBs).
    request.setRawHeader("Accept-Encoding", "identity");
    Track(network->get(request));
    connect(reply, &QNetworkReply::downloadProgress, this, &HTTPManger::OnDownloadProgress);
    return true;
}

void HTTPManger::Track(QNetworkReply *started)
{
    body.clear();
    encoding.clear();
    // Clears the flags from the previous transfer so they cannot abort or silence this one.
    cancelled = false;
    aborted = Abort_None;
    reply = started;
    // The bounded buffer makes Qt stop reading from the socket until OnReadyRead drains it.
    reply->setReadBufferSize(ReadBufferBytes);
    connect(reply, &QNetworkReply::readyRead, this, &HTTPManger::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HTTPManger::OnFinished);
}

QString HTTPManger::UploadFileName(const QString &filePath)
{
    QString name = QFileInfo(filePath).fileName();
    if (name.isEmpty())
        name = QStringLiteral("upload.ofd");
    // A quote, CR or LF would break the Content-Disposition header, so "a\"b.ofd" becomes
    // "a_b.ofd". A path ending in a separator has no name and gets "upload.ofd".
    for (const QChar c : {QChar('"'), QChar('\r'), QChar('\n')})
        name.replace(c, QLatin1Char('_'));
    return name;
}

bool HTTPManger::uploadFile(const QString &filePath, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (reply || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcServices) << "[HTTPManger::uploadFile] refused" << UrlForLog(url.toString());
        return false;
    }
    auto *file = new QFile(filePath);
    // Here the failure is reported through sigHTTPError and the call still returns true; no
    // request starts and reply stays null.
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        emit sigHTTPError(filePath + QStringLiteral(" open failed"));
        return true;
    }
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"source\"; filename=\"%1\"").arg(UploadFileName(filePath)));
    // Streamed from disk, never read whole.
    part.setBodyDevice(file);
    // The file belongs to the form, and the form becomes a child of the reply below, so both are
    // freed when OnFinished deletes the reply.
    file->setParent(form);
    form->append(part);
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    request.setRawHeader("Accept-Encoding", "identity");
    // The answer is a small JSON text.
    maxBodyBytes = ReadBufferBytes;
    Track(network->post(request, form));
    uploading = true;
    form->setParent(reply);
    // Only upload progress is forwarded; the answer is capped in TakeAvailable.
    connect(reply, &QNetworkReply::uploadProgress, this, &HTTPManger::sigProgress);
    return true;
}

void HTTPManger::postJson(const QUrl &url, const QByteArray &json, int deadlineMs)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept-Encoding", "identity");
    // This reply is never stored in reply, so a JSON post can run beside a download or upload, and
    // cancel() does not touch it.
    QNetworkReply *posted = network->post(request, json);
    posted->setReadBufferSize(ReadBufferBytes);
    auto *deadline = new QTimer(posted);
    deadline->setSingleShot(true);
    // Why the reply was cut short, if it was.
    auto refused = QSharedPointer<QString>::create();
    // The first reason wins, because checkSize may fire again. The abort makes finished report the
    // reason as TimeoutError in place of the cancel error.
    const auto refuse = [posted, refused](const QString &reason) {
        if (refused->isEmpty())
            *refused = reason;
        posted->abort();
    };
    connect(deadline, &QTimer::timeout, posted, [this, refuse, deadlineMs] {
        refuse(tr("服务器在 %1 秒内没有完成答复").arg(deadlineMs / 1000.0));
    });
    // A JSON answer is small: a larger one is refused rather than held in memory.
    const auto checkSize = [this, posted, refuse] {
        const qint64 announced = posted->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A Content-Length above the limit is refused before any body arrives. Otherwise the reply
        // is refused once its buffer fills to ReadBufferBytes.
        if (announced > ReadBufferBytes || posted->bytesAvailable() >= ReadBufferBytes)
            refuse(tr("服务器的答复超过 %1").arg(SizeText(ReadBufferBytes)));
    };
    connect(posted, &QNetworkReply::metaDataChanged, posted, checkSize);
    connect(posted, &QNetworkReply::readyRead, posted, checkSize);
    connect(posted, &QNetworkReply::finished, this, [this, posted, refused] {
        posted->deleteLater();
        // The attribute can still be read because deleteLater only deletes once control returns to
        // the event loop. The status is 0 when there was no HTTP answer.
        const int status = posted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!refused->isEmpty()) {
            emit sigJsonFinished(status, QNetworkReply::TimeoutError, *refused, QByteArray());
            return;
        }
        emit sigJsonFinished(status, posted->error(), UrlsForLog(posted->errorString()), posted->readAll());
    });
    deadline->start(deadlineMs);
}

void HTTPManger::cancel()
{
    // The flag is set before the abort, so OnFinished knows the caller was told and does not emit
    // sigCanceled a second time. The signal is emitted even with no transfer running.
    cancelled = true;
    if (reply)
        reply->abort();
    emit sigCanceled();
}

QString HTTPManger::FileNameFromDisposition(const QByteArray &header)
{
    // "attachment; filename=\"a b.ofd\"" yields "a b.ofd" once the quotes are removed;
    // "filename=x.ofd; size=3" stops at the semicolon and yields "x.ofd".
    static const QRegularExpression pattern(QStringLiteral("filename\\s*=\\s*(\"[^\"]*\"|[^;]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header));
    if (!match.hasMatch())
        return QString();
    QString name = match.captured(1).trimmed();
    name.remove(QLatin1Char('"'));
    return name;
}

void HTTPManger::OnDownloadProgress(qint64 received, qint64 total)
{
    // Progress that arrives after an abort is ignored.
    if (aborted != Abort_None)
        return;
    // Bytes on the wire, announced or counted.
    if (total > maxBodyBytes || received > maxBodyBytes) {
        Abort(Abort_OverCap);
        return;
    }
    emit sigProgress(received, total);
}

void HTTPManger::OnReadyRead()
{
    if (reply && aborted == Abort_None)
        TakeAvailable(reply);
}

void HTTPManger::TakeAvailable(QNetworkReply *source)
{
    // The encoding is checked on every chunk, before any bytes are kept.
    if (RefuseEncodedBody(source))
        return;
    // Bytes kept, read as they come so the network stack never holds more than its buffer.
    if (source->bytesAvailable() > maxBodyBytes - body.size()) {
        Abort(Abort_OverCap);
        return;
    }
    body.append(source->readAll());
}

bool HTTPManger::RefuseEncodedBody(QNetworkReply *source)
{
    const QByteArray value = source->rawHeader("Content-Encoding").trimmed().toLower();
    // The value is trimmed and lowercased: "gzip" is refused, while an empty value or "identity"
    // is accepted.
    if (value.isEmpty() || value == "identity")
        return false;
    encoding = QString::fromLatin1(value);
    qCWarning(lcServices).noquote() << "[HTTPManger::download] refused content encoding" << encoding;
    Abort(Abort_Encoding);
    return true;
}

void HTTPManger::Abort(AbortReason reason)
{
    aborted = reason;
    if (reason == Abort_OverCap)
        qCWarning(lcServices) << "[HTTPManger::download] body exceeds" << maxBodyBytes << "bytes; aborted";
    // The partial body is dropped so no truncated data is delivered; OnFinished then emits
    // AbortMessage.
    body.clear();
    if (reply)
        reply->abort();
}

QString HTTPManger::AbortMessage() const
{
    if (aborted == Abort_Encoding)
        return tr("服务器以压缩编码“%1”发送文件，解压后的大小无法预先限定，已拒绝下载").arg(encoding);
    return tr("文件超过大小上限 %1").arg(SizeText(maxBodyBytes));
}

void HTTPManger::OnFinished()
{
    QNetworkReply *finished = reply;
    // Clearing reply before any signal lets handlers start a new transfer, and makes Abort skip
    // the reply that has already finished.
    reply = nullptr;
    if (!finished)
        return;
    finished->deleteLater();
    // Bytes left after the last readyRead are read here. That read can itself exceed the cap, and
    // it is then reported as an error.
    if (aborted == Abort_None && !cancelled && finished->error() == QNetworkReply::NoError)
        TakeAvailable(finished);
    if (aborted != Abort_None) {
        emit sigHTTPError(AbortMessage());
        return;
    }
    if (cancelled || finished->error() == QNetworkReply::OperationCanceledError) {
        // cancel() has already told the caller.
        if (!cancelled)
            emit sigCanceled();
        return;
    }
    if (finished->error() != QNetworkReply::NoError) {
        // The network stack's message names the whole link.
        const QString error = UrlsForLog(finished->errorString());
        qCWarning(lcServices) << "[HTTPManger::download] failed:" << error;
        emit sigHTTPError(error);
        return;
    }
    if (uploading) {
        const QByteArray answer = body;
        body.clear();
        // The answer is cut at the first NUL byte: "ok\0xx" gives "ok".
        const int end = answer.indexOf('\0');
        emit readFinished(QString::fromUtf8(end < 0 ? answer : answer.left(end)));
        return;
    }
    const QString name = FileNameFromDisposition(finished->rawHeader("Content-Disposition"));
    const QByteArray data = body;
    body.clear();
    // Status -1 means an empty body and 0 a body; the name may be empty when the header gives
    // none.
    emit sigReplyFinished(data.isEmpty() ? -1 : 0, name, data);
}
