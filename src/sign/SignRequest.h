#ifndef SIGNREQUEST_H
#define SIGNREQUEST_H

#include <QByteArray>
#include <QString>

// What a back-end signs: one request per signature, filled by the signature writer.
struct SignRequest
{
    // Id of the chosen seal.
    QString SealId;
    // Package path of the new Signature.xml.
    QString DocProperty;
    // SM3 digest (32 bytes) of the new Signature.xml bytes.
    QByteArray DigestData;
    QString SignMethod;
    QString SignDateTime;
    // The seal password accepted at login; empty when the back-end needs none.
    QString Password;
};

#endif // SIGNREQUEST_H
