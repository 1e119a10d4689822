#ifndef SM2TESTSIGNER_H
#define SM2TESTSIGNER_H

#include <QByteArray>

typedef struct evp_pkey_st EVP_PKEY;

// A fresh SM2 key pair that signs with SM3 and a user id through OpenSSL, for fixtures
// of signed values.
class Sm2TestSigner
{
public:
    Sm2TestSigner();
    ~Sm2TestSigner();
    Sm2TestSigner(const Sm2TestSigner &) = delete;
    Sm2TestSigner &operator=(const Sm2TestSigner &) = delete;

    // 04||X||Y, 65 octets.
    QByteArray PublicPoint() const;
    // The DER SEQUENCE of r and s; empty on failure.
    QByteArray SignDer(const QByteArray &message, const QByteArray &userId = "1234567812345678") const;
    // r||s, 32 octets each.
    QByteArray SignRaw(const QByteArray &message, const QByteArray &userId = "1234567812345678") const;

    // Whether the DER signature holds over the digest e itself (SM2 signs e = SM3(Z_A || message)).
    bool VerifiesDigest(const QByteArray &digest, const QByteArray &derSignature) const;

    // The private key as PKCS#8 PEM encrypted with the passphrase; empty on failure.
    QByteArray EncryptedPrivateKeyPem(const QByteArray &passphrase) const;

    // r||s of a DER SEQUENCE of r and s.
    static QByteArray DerToRaw(const QByteArray &der);

private:
    EVP_PKEY *key = nullptr;
};

#endif // SM2TESTSIGNER_H
