#ifndef OFDOCRMANAGEHWLOCAL_H
#define OFDOCRMANAGEHWLOCAL_H

#include "ocr/HanwangRecords.h"
#include "ocr/OfdOcrManageBase.h"

#include <QAtomicInt>
#include <QFuture>
#include <QMutex>

// The run over the engine library in this process: the page pictures are recognised one after
// another by a pool worker through the engine's files in the "ocr/hwlocal" work folder, and
// built into a package by OcrOfdBuilder. Destroying the manager stops the worker and waits for it.
class OfdOcrManageHwLocal : public OfdOcrManageBase
{
    Q_OBJECT

public:
    OfdOcrManageHwLocal();
    ~OfdOcrManageHwLocal() override;

    bool StartOcr(const QString &path, QString &error) override;
    bool IsFinished() override;
    bool CheckResult(QString &error) override;
    QByteArray GetResultOfd() override;
    int PagesDone() const override;
    int PagesTotal() const override;

private:
    void RunAll();
    QSharedPointer<HanwangResponse> RecognizeRequest(const QSharedPointer<HanwangRequest> &request);
    QSharedPointer<HanwangPageResult> RecognizeImage(const QSharedPointer<HanwangImage> &image, QString &failure);
    static QString NewFileName(const QString &pattern, const QString &suffix);

    bool finished = false;
    int expected = 0;
    QList<QSharedPointer<HanwangRequest>> pending;
    HanwangResultList results;
    mutable QMutex mutex;
    QAtomicInt stopping;
    QFuture<void> worker;
};

#endif // OFDOCRMANAGEHWLOCAL_H
