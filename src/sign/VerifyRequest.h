#ifndef VERIFYREQUEST_H
#define VERIFYREQUEST_H

#include <QByteArray>
#include <QString>

// What a back-end's Verify checks, as found in the signature to be verified.
struct VerifyRequest
{
    QByteArray SealData;
    QString DocProperty;
    QByteArray DigestData;
    QString SignMethod;
    QString SignDateTime;
    QByteArray SignValue;
    // Passed on to a driver as its online-check flag.
    bool Online = false;
};

#endif // VERIFYREQUEST_H
