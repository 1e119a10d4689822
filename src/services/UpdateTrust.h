#ifndef UPDATETRUST_H
#define UPDATETRUST_H

#include <QByteArray>
#include <QUrl>

// What the self-update trusts: the public key update packages are signed for and the address of
// the update check. The program and its updater know only their compiled-in values; the library
// the tests load and the tests' updater (PELMORA_UPDATE_TEST_BUILD, set by the tests' CMake file)
// trust the tests' key and honour OFD_UPDATE_PUBLIC_KEY_PEM and OFD_UPDATE_CHECK_URL.
class UpdateTrust
{
public:
    // The PEM text of the key that verifies update packages.
    static QByteArray PublicKeyPem();
    // The update service's check address.
    static QUrl CheckUrl();
};

#endif // UPDATETRUST_H
