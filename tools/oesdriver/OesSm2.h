#ifndef OESSM2_H
#define OESSM2_H

#include <openssl/evp.h>

#include <string>

// SM2 with SM3 and the default user id "1234567812345678", as signers and verifiers of seals agree.
class OesSm2
{
public:
    // 04||X||Y; empty on failure.
    static std::string PublicPoint(EVP_PKEY *key);
    // The signature as a DER SEQUENCE of r and s.
    static bool Sign(EVP_PKEY *key, const std::string &message, std::string &signature);
    static bool Verify(EVP_PKEY *key, const std::string &message, const std::string &signature);
};

#endif // OESSM2_H
