#ifndef HTTPMANGER_H
#define HTTPMANGER_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One HTTP transfer at a time over the in-process network stack; its signals arrive on
// the thread that owns it (the GUI thread). A body larger than the size cap is aborted
// and reported as an error, so a link can never fill memory or disk.
class HTTPManger : public QObject
{
    Q_OBJECT

public:
    // Replies without a byte for this long fail instead of hanging.
    static constexpr int TransferTimeoutMs = 30000;

    explicit HTTPManger(QObject *parent = nullptr);
    ~HTTPManger() override;

    // Starts a GET of url; tag is kept for the caller. False when a transfer is running
    // or the url is not a valid http(s) address.
    bool download(const QUrl &url, const QString &tag);
    // Marks the transfer cancelled, aborts it and emits sigCanceled.
    void cancel();

    void SetMaxBodyBytes(qint64 bytes) { maxBodyBytes = bytes; }
    qint64 GetMaxBodyBytes() const { return maxBodyBytes; }
    QString GetTag() const { return tag; }

    // The "filename=" value of a Content-Disposition header, quotes removed; the
    // name is the server's and must not be trusted as a path.
    static QString FileNameFromDisposition(const QByteArray &header);

signals:
    void sigProgress(qlonglong done, qlonglong total);
    void sigCanceled();
    void sigHTTPError(QString error);
    // Status 0 with the body, -1 when the body is empty.
    void sigReplyFinished(int statusCode, QString fileName, QByteArray data);

private:
    void OnDownloadProgress(qint64 received, qint64 total);
    void OnReadyRead();
    void OnFinished();
    void AbortOverCap();

    QNetworkAccessManager *network = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    QString tag;
    qint64 maxBodyBytes;
    bool cancelled = false;
    bool overCap = false;
};

#endif // HTTPMANGER_H
