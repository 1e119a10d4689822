/*
 * Reads stored byte texts and checks that a text has the shape of a password digest record.
 */
#include "security/PasswordRecord.h"

const QString PasswordRecord::PartName = QStringLiteral("encrypt.ini");

QString PasswordRecord::TextOf(const QByteArray &bytes)
{
    // Bytes a, b, NUL, c give "ab".
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

bool PasswordRecord::IsWellFormed(const QString &record)
{
    // Any other length, or an upper-case hex digit, fails.
    if (record.size() != DigestLength)
        return false;
    for (const QChar c : record) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool lowerHex = c >= QLatin1Char('a') && c <= QLatin1Char('f');
        if (!digit && !lowerHex)
            return false;
    }
    return true;
}
