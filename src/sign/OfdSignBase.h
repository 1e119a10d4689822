#ifndef OFDSIGNBASE_H
#define OFDSIGNBASE_H

#include "model/SealInfo.h"
#include "sign/SignRequest.h"
#include "sign/VerifyRequest.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

// An exchangeable signing back-end (mock, signing gateway, seal driver). Callers use it in
// this order: Initialize (use it only when true), NeedsLogin and Login until accepted,
// GetSealList, then per signature GetSignMethod, GetSignDateTime and Sign. Operations that
// produce a value return ResultOk (0) and set their out-argument, or another code and leave
// it unchanged. GUI thread only.
class OfdSignBase
{
public:
    // Codes of the value-producing operations. A gateway also passes its HTTP status
    // (for example 500) through unchanged; every code but ResultOk means no value.
    enum Result : int {
        ResultOk = 0,
        // Verify: the signed value is not valid, or the back-end cannot tell.
        ResultNotValid = 1,
        // The back-end failed without a code of its own (for example no connection).
        ResultFailed = -1,
        // The request names a seal the back-end does not hold.
        ResultUnknownSeal = -2,
        // The back-end answered success but delivered no signed value.
        ResultNoSignedValue = -3,
        // The back-end did not answer in time.
        ResultTimeout = 408,
        // The back-end was still busy with another request.
        ResultBusy = 429,
    };

    virtual ~OfdSignBase();

    // True when the back-end is ready; on false error holds a text for the user.
    virtual bool Initialize(QString &error) = 0;
    // True when a password login must come before signing.
    virtual bool NeedsLogin() = 0;
    virtual bool Login(QString password) = 0;
    // Why the last Login was refused, for the user; never names the password.
    virtual QString LoginFailureText();
    // Never null, possibly empty.
    virtual SealList GetSealList() = 0;
    virtual int GetSignMethod(QString &method) = 0;
    virtual int GetSignDateTime(QString &dateTime) = 0;
    // ResultOk only with a non-empty signed value in signedValue.
    virtual int Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue) = 0;
    // ResultOk only when the back-end holds the signed value for valid.
    virtual int Verify(QSharedPointer<VerifyRequest> request) = 0;

    // A text for the user naming why an operation gave this code.
    static QString ResultText(int code);
    // The back-end's own words for a code when it has them, else ResultText.
    virtual QString ResultMessage(int code);
};

#endif // OFDSIGNBASE_H
