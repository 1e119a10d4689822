#include "security/PermissionPassword.h"

#include "core/OfdContentCrypto.h"
#include "security/PasswordRecord.h"

QString PermissionPassword::Encrypt(const QString &password)
{
    return PasswordRecord::TextOf(EncryptContent(password.toLatin1()));
}

QString PermissionPassword::Decrypt(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    // Other writers pad with U+000F; it is never part of a password.
    return PasswordRecord::TextOf(DecryptContent(stored.toLatin1())).remove(QChar(0x0F));
}
