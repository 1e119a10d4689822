#ifndef UPDATETRUST_H
#define UPDATETRUST_H

#include <QByteArray>
#include <QUrl>

// What the self-update trusts: the public key update packages are signed for and the address of
// the update check. A release build knows only its compiled-in values; a test build (the tests'
// CMake file defines PELMORA_UPDATE_TEST_BUILD for this source alone) trusts the tests' key and
// honours OFD_UPDATE_PUBLIC_KEY_PEM and OFD_UPDATE_CHECK_URL.
class UpdateTrust
{
public:
    // The PEM text of the key that verifies update packages.
    static QByteArray PublicKeyPem();
    // The update service's check address.
    static QUrl CheckUrl();
};

#endif // UPDATETRUST_H
