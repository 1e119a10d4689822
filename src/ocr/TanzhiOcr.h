#ifndef TANZHIOCR_H
#define TANZHIOCR_H

#include "ocr/OcrPageImages.h"
#include "ocr/TanzhiRequest.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>

class OfdFileManage;
class QNetworkAccessManager;
class QNetworkReply;

// The client of the inference service: one JSON POST per page picture, all at once, and the
// replies paired with their requests as they arrive. GUI thread; the caller keeps the event
// loop running while it waits.
class TanzhiOcr : public QObject
{
    Q_OBJECT

public:
    // The built-in address: the project's own service on the loopback address.
    static constexpr quint16 DefaultPort = 9241;
    static constexpr const char *UrlFileName = "tanzhiurl.txt";

    TanzhiOcr();
    ~TanzhiOcr() override;

    // Scans the file and posts one request per page; false with the reason when nothing was sent.
    bool StartOcr(const QString &path, QString &error);
    bool IsFinished() const;
    // False with "超时未返回！" while a reply is missing, else with the first reply's network error.
    bool CheckReplies(QString &error) const;
    TanzhiResultList GetResults() const { return results; }
    QSharedPointer<OfdFileManage> GetFileManage() const { return document; }
    int RequestCount() const { return requests.size(); }
    int ResultCount() const { return results.size(); }
    // Drops the requests and results; replies still coming for them are then ignored.
    void ClearRequests();

    static QString DefaultServiceUrl();
    // "tanzhiurl.txt" of the application folder, read once per process, else the built-in address.
    static QString ServiceUrl();
    // The folder "tanzhiurl.txt" is read from (tests); forgets the address read before.
    static void SetUrlFolder(const QString &folder);
    // The key of the code in QNetworkReply::NetworkError; empty for an unknown code.
    static QString NetworkErrorName(int code);

private:
    QList<QSharedPointer<TanzhiRequest>> BuildRequests(const OcrPageList &pages);
    void PostRequest(const QSharedPointer<TanzhiRequest> &request);
    QSharedPointer<TanzhiRequest> FindRequest(int id) const;
    void OnReplyFinished(QNetworkReply *reply);

    QNetworkAccessManager *network;
    QList<QSharedPointer<TanzhiRequest>> requests;
    TanzhiResultList results;
    QByteArray lastBody;
    QSharedPointer<OfdFileManage> document;
};

#endif // TANZHIOCR_H
