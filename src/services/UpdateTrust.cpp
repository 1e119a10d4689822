/*
 * Supplies the two values the self-update trusts: the PEM text of the key that verifies packages
 * and the update check address. A normal build returns only the constants below. A build defining
 * PELMORA_UPDATE_TEST_BUILD gives precedence to a non-empty, trimmed environment variable. In that
 * build the key may be either a file path or the PEM text itself.
 */
#include "services/UpdateTrust.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The release key; its private half signs the packages the update service offers.
const char ReleaseKeyPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAwAeA6lpjn/AxqiCy1oTa\n"
    "y4Ednbv+Ihn+zQvfTYW20LW1/JbmGRADPnNX3OmYseHkUHlJX/whHJaVw+7pL/r3\n"
    "lO2vy0ErbexLy2kKl8OK4O57SDUwBQqH9oxn7xCoEgUXPNEoAtrJzwYeIWhS7t6I\n"
    "8m5XWCH/dt/5tsYLZ+25QZflGhasq/CmGVj8JiA9uq1hi/yW0FcQP62G/6PfB0vn\n"
    "4Zo+hCtTPX9cxyz86di3nCNlstRkAl91jwi/VyTh9PKZJ4T+Qr/ufa170drlaQlR\n"
    "dYHNOqYIl+oxGIOOjveColl4KqYNkf13CqWT0yCSxvGAMEt0lSjnr24J4aFXBlZL\n"
    "TQIDAQAB\n"
    "-----END PUBLIC KEY-----\n";

const char ReleaseCheckUrl[] = "https://update.pelmoraofd.invalid/v1/check";

#ifdef PELMORA_UPDATE_TEST_BUILD
// Returns the file's bytes when value names an existing regular file that opens. Otherwise it
// returns the value itself as UTF-8, so a path that cannot be read is handed on as if it were PEM
// text.
QByteArray FileOrText(const QString &value)
{
    QFile file(value);
    if (QFileInfo(value).isFile() && file.open(QIODevice::ReadOnly))
        return file.readAll();
    return value.toUtf8();
}
#endif
} // namespace

QByteArray UpdateTrust::PublicKeyPem()
{
#ifdef PELMORA_UPDATE_TEST_BUILD
    const QString overridden = QString::fromLocal8Bit(qgetenv("OFD_UPDATE_PUBLIC_KEY_PEM")).trimmed();
    if (!overridden.isEmpty())
        return FileOrText(overridden);
    // With no override, the tests' compiled-in key file is read the same way.
    return FileOrText(QStringLiteral(PELMORA_UPDATE_TEST_KEY_FILE));
#else
    return QByteArray(ReleaseKeyPem);
#endif
}

QUrl UpdateTrust::CheckUrl()
{
#ifdef PELMORA_UPDATE_TEST_BUILD
    const QString overridden = QString::fromLocal8Bit(qgetenv("OFD_UPDATE_CHECK_URL")).trimmed();
    if (!overridden.isEmpty())
        return QUrl(overridden, QUrl::TolerantMode);
#endif
    return QUrl(QString::fromLatin1(ReleaseCheckUrl), QUrl::TolerantMode);
}
