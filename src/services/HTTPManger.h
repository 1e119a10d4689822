#ifndef HTTPMANGER_H
#define HTTPMANGER_H

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// One HTTP transfer at a time over the in-process network stack; its signals arrive on
// the thread that owns it (the GUI thread). The body is asked for and taken only as it is
// (no content encoding), so the bytes counted on the wire are the bytes kept: a body larger
// than the size cap is aborted, its bytes freed, and reported as an error, so a link can
// never fill memory or disk. Errors and log lines name the link without its secrets.
class HTTPManger : public QObject
{
    Q_OBJECT

public:
    // Replies without a byte for this long fail instead of hanging.
    static constexpr int TransferTimeoutMs = 30000;
    // What the network stack may hold unread before it stops reading the socket.
    static constexpr qint64 ReadBufferBytes = 1024 * 1024;

    explicit HTTPManger(QObject *parent = nullptr);
    ~HTTPManger() override;

    // Starts a GET of url; tag is kept for the caller. False when a transfer is running
    // or the url is not a valid http(s) address.
    bool download(const QUrl &url, const QString &tag);
    // POSTs the file as a multipart form (one part "source" streamed from disk); the outcome is
    // readFinished with the answer, sigHTTPError or sigCanceled. False when a transfer runs or
    // the url is not http(s); a file that cannot be opened is reported through sigHTTPError.
    bool uploadFile(const QString &filePath, const QUrl &url);
    // The file name a multipart part announces for the path.
    static QString UploadFileName(const QString &filePath);
    // POSTs a JSON body; sigJsonFinished reports every outcome, within deadlineMs whatever the
    // server does (TimeoutError then). Answers over ReadBufferBytes are refused. Independent of
    // the download and of cancel().
    void postJson(const QUrl &url, const QByteArray &json, int deadlineMs = TransferTimeoutMs);
    // Marks the transfer cancelled, aborts it and emits sigCanceled.
    void cancel();

    void SetMaxBodyBytes(qint64 bytes) { maxBodyBytes = bytes; }
    qint64 GetMaxBodyBytes() const { return maxBodyBytes; }
    QString GetTag() const { return tag; }

    // The "filename=" value of a Content-Disposition header, quotes removed; the
    // name is the server's and must not be trusted as a path.
    static QString FileNameFromDisposition(const QByteArray &header);

signals:
    // A JSON request ended; statusCode 0 when no HTTP answer came.
    void sigJsonFinished(int statusCode, QNetworkReply::NetworkError networkError, QString errorString,
                         QByteArray body);
    void sigProgress(qlonglong done, qlonglong total);
    void sigCanceled();
    void sigHTTPError(QString error);
    // An upload ended with an answer: its text, up to its first zero byte.
    void readFinished(QString text);
    // Status 0 with the body, -1 when the body is empty.
    void sigReplyFinished(int statusCode, QString fileName, QByteArray data);

private:
    // Why the transfer was aborted before its end.
    enum AbortReason { Abort_None, Abort_OverCap, Abort_Encoding };

    void OnDownloadProgress(qint64 received, qint64 total);
    void OnReadyRead();
    void OnFinished();
    // Appends what the reply holds, unless its encoding or the cap refuses it.
    void TakeAvailable(QNetworkReply *source);
    // True, after aborting, when the body comes in an encoding that would have to be inflated.
    bool RefuseEncodedBody(QNetworkReply *source);
    void Abort(AbortReason reason);
    // Starts a transfer: the reply, its limits and its handlers.
    void Track(QNetworkReply *started);
    QString AbortMessage() const;

    QNetworkAccessManager *network = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    QString tag;
    QString encoding;
    qint64 maxBodyBytes;
    bool cancelled = false;
    bool uploading = false;
    AbortReason aborted = Abort_None;
};

#endif // HTTPMANGER_H
