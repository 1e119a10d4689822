/*
 * Owns one SM2 key made by OpenSSL on construction and freed on destruction; copying is deleted so
 * only one object frees it. SignDer signs a message with SM3 and a user id, SignRaw reshapes that
 * result into r||s through DerToRaw, and VerifiesDigest checks a signature against an already
 * computed digest. If key generation fails the key is null and the key-based methods give empty
 * bytes or false.
 */
#include "Sm2TestSigner.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

Sm2TestSigner::Sm2TestSigner()
    : key(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"))
{
}

Sm2TestSigner::~Sm2TestSigner()
{
    EVP_PKEY_free(key);
}

QByteArray Sm2TestSigner::PublicPoint() const
{
    // 65 octets fit the uncompressed point of a 256-bit curve; the buffer is then cut to the
    // length OpenSSL wrote.
    QByteArray point(65, '\0');
    size_t length = 0;
    if (!key
        || EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, reinterpret_cast<unsigned char *>(point.data()),
                                           size_t(point.size()), &length)
               != 1)
        return {};
    point.resize(int(length));
    return point;
}

QByteArray Sm2TestSigner::SignDer(const QByteArray &message, const QByteArray &userId) const
{
    EVP_PKEY_CTX *keyContext = EVP_PKEY_CTX_new(key, nullptr);
    EVP_MD_CTX *digestContext = EVP_MD_CTX_new();
    QByteArray signature;
    size_t length = 0;
    // The id is set on the key context before it is attached, so the SM2 value Z_A is taken over
    // this id.
    if (keyContext && digestContext && EVP_PKEY_CTX_set1_id(keyContext, userId.constData(), size_t(userId.size())) > 0) {
        // A key context attached this way is not freed with the digest context, hence both frees
        // at the end.
        EVP_MD_CTX_set_pkey_ctx(digestContext, keyContext);
        const auto *data = reinterpret_cast<const unsigned char *>(message.constData());
        // Two passes: the first gives the largest length, the second writes the signature, which
        // can be shorter since DER writes r and s at their minimal length.
        if (EVP_DigestSignInit(digestContext, nullptr, EVP_sm3(), nullptr, key) > 0
            && EVP_DigestSign(digestContext, nullptr, &length, data, size_t(message.size())) > 0) {
            signature.resize(int(length));
            if (EVP_DigestSign(digestContext, reinterpret_cast<unsigned char *>(signature.data()), &length, data,
                               size_t(message.size()))
                > 0)
                signature.resize(int(length));
            else
                signature.clear();
        }
    }
    EVP_MD_CTX_free(digestContext);
    EVP_PKEY_CTX_free(keyContext);
    return signature;
}

bool Sm2TestSigner::VerifiesDigest(const QByteArray &digest, const QByteArray &derSignature) const
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key, nullptr);
    // No hashing here, so the digest must already be e; EVP_PKEY_verify gives 0 on mismatch and a
    // negative value on error, hence == 1.
    const bool holds = context && EVP_PKEY_verify_init(context) > 0
                       && EVP_PKEY_verify(context, reinterpret_cast<const unsigned char *>(derSignature.constData()),
                                          size_t(derSignature.size()),
                                          reinterpret_cast<const unsigned char *>(digest.constData()),
                                          size_t(digest.size()))
                              == 1;
    EVP_PKEY_CTX_free(context);
    return holds;
}

QByteArray Sm2TestSigner::SignRaw(const QByteArray &message, const QByteArray &userId) const
{
    return DerToRaw(SignDer(message, userId));
}

QByteArray Sm2TestSigner::DerToRaw(const QByteArray &der)
{
    const auto *in = reinterpret_cast<const unsigned char *>(der.constData());
    ECDSA_SIG *signature = d2i_ECDSA_SIG(nullptr, &in, der.size());
    if (!signature)
        return {};
    QByteArray raw(64, '\0');
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    // Each of r and s is left-padded to 32 octets, e.g. an r of 31 significant octets gains a
    // leading zero; a longer value makes the result empty.
    const bool ok = BN_bn2binpad(ECDSA_SIG_get0_r(signature), out, 32) == 32
                    && BN_bn2binpad(ECDSA_SIG_get0_s(signature), out + 32, 32) == 32;
    ECDSA_SIG_free(signature);
    return ok ? raw : QByteArray();
}

QByteArray Sm2TestSigner::EncryptedPrivateKeyPem(const QByteArray &passphrase) const
{
    BIO *output = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (output && key
        && PEM_write_bio_PKCS8PrivateKey(output, key, EVP_aes_256_cbc(), passphrase.constData(), passphrase.size(),
                                         nullptr, nullptr)
               == 1) {
        char *data = nullptr;
        // The data points into the BIO's own buffer, so it is copied before BIO_free.
        const long length = BIO_get_mem_data(output, &data);
        pem = QByteArray(data, int(length));
    }
    BIO_free(output);
    return pem;
}
