#ifndef OFDOCRMANAGEHWHTTP_H
#define OFDOCRMANAGEHWHTTP_H

#include "ocr/HanwangRecords.h"
#include "ocr/OfdOcrManageBase.h"

#include <QDateTime>
#include <QHash>

class QNetworkAccessManager;
class QNetworkReply;

// The run over an engine server reached by HTTP at the OcrServerUrl_Hw address: one JSON POST
// per page picture, all at once, the answers paired with their requests by the id the reply
// carries and built into a package by OcrOfdBuilder. GUI thread.
class OfdOcrManageHwHttp : public OfdOcrManageBase
{
    Q_OBJECT

public:
    OfdOcrManageHwHttp();
    ~OfdOcrManageHwHttp() override;

    bool StartOcr(const QString &path, QString &error) override;
    bool IsFinished() override;
    // False with the first failed page's reason: its network error, the server's message, an
    // unreadable answer, or "超时未返回！" while a page is unanswered.
    bool CheckResult(QString &error) override;
    QByteArray GetResultOfd() override;
    int PagesDone() const override { return results.size(); }
    int PagesTotal() const override { return requests.size(); }
    QString ServiceUrl() const override;
    HanwangResultList GetResults() const { return results; }

private:
    void PostRequest(const QSharedPointer<HanwangRequest> &request);
    QSharedPointer<HanwangRequest> FindRequest(int id) const;
    void OnReplyFinished(QNetworkReply *reply);

    bool finished = false;
    QList<QSharedPointer<HanwangRequest>> requests;
    HanwangResultList results;
    QNetworkAccessManager *network;
    QHash<int, QDateTime> postTimes;
};

#endif // OFDOCRMANAGEHWHTTP_H
