#ifndef PERMISSIONPASSWORD_H
#define PERMISSIONPASSWORD_H

#include <QString>

// The permission password as a document stores it: the content cipher's Base64 text of the
// password's Latin-1 bytes. The same stored form is read and written by other OFD programs,
// so it stays reversible by design.
class PermissionPassword
{
public:
    // Empty for an empty password or when the cipher fails.
    static QString Encrypt(const QString &password);
    // Empty when the text is empty or does not decrypt.
    static QString Decrypt(const QString &stored);
};

#endif // PERMISSIONPASSWORD_H
