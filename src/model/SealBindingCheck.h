#ifndef SEALBINDINGCHECK_H
#define SEALBINDINGCHECK_H

#include "model/OfdSignedValue.h"

#include <QDateTime>

class OfdSignatureSeal;
class X509Certificate;

// Whether a signature may carry its seal: the seal lists the signer's certificate (whole or
// by digest), the seal maker's SM2 signature over the seal holds under the maker's
// certificate, and the signing time lies in the seal's validity. A signer who kept another's
// seal fails the first test. Any thread.
class SealBindingCheck
{
public:
    static OfdSignedValue::Failure Check(const OfdSignatureSeal &seal, const X509Certificate &signer,
                                         const QDateTime &signTime);

private:
    static bool ListsSigner(const OfdSignatureSeal &seal, const X509Certificate &signer);
    static bool MakerSignatureHolds(const OfdSignatureSeal &seal);
    static bool SignedWhileValid(const OfdSignatureSeal &seal, const QDateTime &signTime);
};

#endif // SEALBINDINGCHECK_H
