#ifndef OFDOCRMANAGEBASE_H
#define OFDOCRMANAGEBASE_H

#include "ocr/HanwangRecords.h"
#include "ocr/OcrPageImages.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;

// One recognition run of an OFD file: start it, ask whether every answer is in, check the
// answers and take the searchable package. The defaults do nothing. GUI thread.
class OfdOcrManageBase : public QObject
{
    Q_OBJECT

public:
    explicit OfdOcrManageBase(QObject *parent = nullptr);
    ~OfdOcrManageBase() override;

    // False with the reason when nothing was sent.
    virtual bool StartOcr(const QString &path, QString &error);
    virtual bool IsFinished();
    virtual bool CheckResult(QString &error);
    // Empty when no page could be built.
    virtual QByteArray GetResultOfd();
    // Pages answered and pages asked for, for the progress shown.
    virtual int PagesDone() const;
    virtual int PagesTotal() const;
    // The address the run sends to; empty for a run without a service.
    virtual QString ServiceUrl() const;

protected:
    // Opens and checks the file for the engine-server roads and makes one request per page
    // picture; false with the reason.
    bool PrepareImages(const QString &filePath, QString &error, QList<QSharedPointer<HanwangRequest>> &requests);
    static QList<QSharedPointer<HanwangRequest>> BuildHanwangRequests(const OcrPageList &pages);

    QString path;
    QSharedPointer<OfdFileManage> document;
};

#endif // OFDOCRMANAGEBASE_H
