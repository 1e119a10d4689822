#ifndef OFDOCRMANAGETZHTTP_H
#define OFDOCRMANAGETZHTTP_H

#include "ocr/OfdOcrManageBase.h"

class TanzhiOcr;

// The run over the inference service (TanzhiOcr), built into a package by OcrOfdBuilder.
class OfdOcrManageTzHttp : public OfdOcrManageBase
{
    Q_OBJECT

public:
    OfdOcrManageTzHttp();
    ~OfdOcrManageTzHttp() override;

    bool StartOcr(const QString &path, QString &error) override;
    bool IsFinished() override;
    bool CheckResult(QString &error) override;
    QByteArray GetResultOfd() override;
    int PagesDone() const override;
    int PagesTotal() const override;
    QString ServiceUrl() const override;

private:
    QSharedPointer<TanzhiOcr> ocr;
};

#endif // OFDOCRMANAGETZHTTP_H
