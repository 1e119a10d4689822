#ifndef RECORDINGSIGNBACKEND_H
#define RECORDINGSIGNBACKEND_H

#include "sign/OfdSignBase.h"

#include <QList>

// A signing back-end for tests: keeps every request it is asked to sign and answers with a
// fixed code and signed value (the digest itself when none is set), or fails from a chosen call on.
class RecordingSignBackend : public OfdSignBase
{
public:
    bool Initialize(QString &error) override;
    bool NeedsLogin() override { return false; }
    bool Login(QString) override { return true; }
    SealList GetSealList() override;
    int GetSignMethod(QString &method) override;
    int GetSignDateTime(QString &dateTime) override;
    int Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue) override;
    int Verify(QSharedPointer<VerifyRequest>) override { return ResultNotValid; }

    QString method = QStringLiteral("1.2.156.10197.1.501");
    QString dateTime = QStringLiteral("20240102030405Z");
    // The code of every Sign from call number failFrom (0-based) on.
    int failCode = ResultOk;
    int failFrom = 0;
    QByteArray signedValue;
    QList<SignRequest> requests;
};

#endif // RECORDINGSIGNBACKEND_H
