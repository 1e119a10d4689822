#ifndef OFDSIGNKG_H
#define OFDSIGNKG_H

#include "sign/OfdSignBase.h"

class OesSealDriver;

// The signing back-end over an OES seal driver library found under OESV2_HOME: it is ready
// only when the library loads and offers all nine entry points. Every signature logs in
// again with the request's password; the seal list is asked anew on every call.
class OfdSignKg : public OfdSignBase
{
public:
    OfdSignKg();
    ~OfdSignKg() override;

    bool Initialize(QString &error) override;
    bool NeedsLogin() override;
    bool Login(QString password) override;
    // The driver's own text for the last refused login.
    QString LoginFailureText() override;
    QString ResultMessage(int code) override;
    SealList GetSealList() override;
    int GetSignMethod(QString &method) override;
    int GetSignDateTime(QString &dateTime) override;
    int Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue) override;
    int Verify(QSharedPointer<VerifyRequest> request) override;

private:
    QSharedPointer<OesSealDriver> driver;
    int lastLoginCode = OfdSignBase::ResultOk;
};

#endif // OFDSIGNKG_H
