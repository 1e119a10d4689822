/*
 * Stands in for the signing back-end. It needs no login, lists no seals and reports the configured
 * method and time. Sign records each request and answers either with the configured value or with
 * failCode.
 */
#include "RecordingSignBackend.h"

bool RecordingSignBackend::Initialize(QString &)
{
    return true;
}

SealList RecordingSignBackend::GetSealList()
{
    return SealList::create();
}

int RecordingSignBackend::GetSignMethod(QString &value)
{
    value = method;
    return ResultOk;
}

int RecordingSignBackend::GetSignDateTime(QString &value)
{
    value = dateTime;
    return ResultOk;
}

int RecordingSignBackend::Sign(QSharedPointer<SignRequest> request, QByteArray &value)
{
    // The request is kept even when this call then fails.
    requests.append(*request);
    // After appending, the size is the 1-based call number. With failFrom 1, the first call
    // succeeds and the second and every later one return failCode.
    if (failCode != ResultOk && requests.size() > failFrom)
        return failCode;
    value = signedValue.isEmpty() ? request->DigestData : signedValue;
    return ResultOk;
}
