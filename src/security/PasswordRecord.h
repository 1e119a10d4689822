#ifndef PASSWORDRECORD_H
#define PASSWORDRECORD_H

#include <QByteArray>
#include <QString>

// The "encrypt.ini" record of a protected package: the 64 lower-case hexadecimal digits of
// the document password's digest, nothing else.
class PasswordRecord
{
public:
    static const QString PartName;
    static constexpr int DigestLength = 64;

    // Bytes as Latin-1 text up to the first NUL byte, as stored password texts are read;
    // empty for null bytes.
    static QString TextOf(const QByteArray &bytes);
    // True only for a text that a typed password's digest can ever equal.
    static bool IsWellFormed(const QString &record);
};

#endif // PASSWORDRECORD_H
