#ifndef UPDATEVERIFIER_H
#define UPDATEVERIFIER_H

#include "services/UpdateProtocol.h"

#include <QString>

// Checks an update package against the offer: size, SHA-256 and a detached RSA/SHA-256 signature
// by the update key (UpdateTrust). Streams the file; safe on any thread. Errors are stored only
// through non-null pointers and only on failure.
class UpdateVerifier
{
public:
    static constexpr qint64 BlockBytes = 262144;

    static bool VerifyPackage(const QString &path, const UpdateProtocol::UpdateInfo &info, QString *error);
    static QString sha256OfFile(const QString &path, QString *error);
    static bool sha256Matches(const QString &path, const QString &expected, QString *actual, QString *error);
    // The key is the given PEM text, or the trusted update key when it is empty.
    static bool verifyDetachedSignature(const QString &path, const QString &signature, QString *error,
                                        const QByteArray &keyPem = QByteArray());
    static QString opensslErrorText();
};

#endif // UPDATEVERIFIER_H
