/*
 * Verifies SM2 signatures over SM3 digests through libcrypto and computes the signer identity
 * digest. VerifyEx turns the hex key into an SM2 public key that must pass libcrypto's public-key
 * check, and turns the hex r||s into a DER signature. It then attaches the user id to a key
 * context and runs a digest-verify over the message. Each libcrypto object lives in a unique_ptr
 * with its matching free call, so every early return releases what was made. The optional observer
 * is a process-wide atomic function pointer, read as each verification starts.
 */
#include "model/Sm2.h"

#include "core/OfdContentCrypto.h"
#include "model/ModelLog.h"

#include <QByteArray>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace ofd {

namespace {

// Builds the verifier while the program loads, whatever the order of the other load-time objects.
[[maybe_unused]] const Sm2 &loadTimeVerifier = Sm2::Instance();

// Atomic, so a test may set or clear it while other threads verify; each load sees either the old
// pointer or the new one.
std::atomic<Sm2::VerifyObserver> verifyObserver{nullptr};

constexpr int RawSignatureLength = 64;
constexpr int ScalarLength = 32;

struct OpenSslFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
    void operator()(ECDSA_SIG *signature) const { ECDSA_SIG_free(signature); }
};
template<typename T>
using OpenSslPtr = std::unique_ptr<T, OpenSslFree>;

// Any character that is not a hex digit reads as 0 instead of failing.
int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return 0;
}

// Two characters per octet, high half first; an odd last character is a high half.
QByteArray HexToBytes(const char *hex)
{
    QByteArray bytes;
    if (!hex)
        return bytes;
    const size_t length = std::strlen(hex);
    bytes.reserve(int((length + 1) / 2));
    for (size_t i = 0; i < length; i += 2) {
        // Example: "ABC" gives the octets 0xAB and 0xC0.
        const int low = i + 1 < length ? HexDigit(hex[i + 1]) : 0;
        bytes.append(char((HexDigit(hex[i]) << 4) | low));
    }
    return bytes;
}

// An SM2 key made straight from the point octets; null unless the point lies on the curve.
OpenSslPtr<EVP_PKEY> PublicKeyFromHex(const char *hex)
{
    QByteArray point = HexToBytes(hex);
    if (point.isEmpty())
        return {};
    // OSSL_PARAM_construct_utf8_string takes a non-const buffer, hence the local copy of the group
    // name.
    char groupName[] = SN_sm2;
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, groupName, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), size_t(point.size())),
        OSSL_PARAM_construct_end(),
    };
    const OpenSslPtr<EVP_PKEY_CTX> builder(EVP_PKEY_CTX_new_from_name(nullptr, SN_sm2, nullptr));
    EVP_PKEY *made = nullptr;
    if (!builder || EVP_PKEY_fromdata_init(builder.get()) <= 0
        || EVP_PKEY_fromdata(builder.get(), &made, EVP_PKEY_PUBLIC_KEY, const_cast<OSSL_PARAM *>(params)) <= 0)
        return {};
    OpenSslPtr<EVP_PKEY> key(made);
    // The second context checks the built key's public point; a key that fails the check is
    // dropped.
    const OpenSslPtr<EVP_PKEY_CTX> checker(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!checker || EVP_PKEY_public_check(checker.get()) != 1)
        return {};
    return key;
}

// r||s of 32 octets each as the DER SEQUENCE libcrypto verifies; empty for any other length.
QByteArray RsHexToDerSignature(const char *hex)
{
    const QByteArray raw = HexToBytes(hex);
    if (raw.size() != RawSignatureLength)
        return {};
    const auto *octets = reinterpret_cast<const unsigned char *>(raw.constData());
    OpenSslPtr<ECDSA_SIG> signature(ECDSA_SIG_new());
    // Each call reads 32 big-endian octets: the first half is r, the second half is s.
    BIGNUM *r = BN_bin2bn(octets, ScalarLength, nullptr);
    BIGNUM *s = BN_bin2bn(octets + ScalarLength, ScalarLength, nullptr);
    // On success ECDSA_SIG_set0 takes ownership of r and s, and they are freed with the signature;
    // on any failure they are still owned here and freed. BN_free accepts null.
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    // The first call, with no output buffer, only measures the encoding; the second writes it and
    // must give the same length.
    const int length = i2d_ECDSA_SIG(signature.get(), nullptr);
    if (length <= 0)
        return {};
    QByteArray der(length, '\0');
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    return i2d_ECDSA_SIG(signature.get(), &out) == length ? der : QByteArray();
}

// The curve's a, b and base point, as the identity digest takes them.
const char CurveParametersHex[] = "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00000000FFFFFFFFFFFFFFFC"
                                  "28E9FA9E9D9F5E344D5A9E4BCF6509A7F39789F515AB8F92DDBCBD414D940E93"
                                  "32C4AE2C1F1981195F9904466A39C9948FE30BBFF2660BE1715A4589334C74C7"
                                  "BC3736A2F4F6779C59BDCEE36B692153D0A9877CC62A474002DF32E52139F0A0";
constexpr int CoordinateBytes = 32;
constexpr int MaxUserIdBits = 0xFFFF;

} // namespace

QByteArray Sm2::SignerIdentityDigest(const QByteArray &publicPoint, const QByteArray &userId)
{
    QByteArray point = publicPoint;
    // 65 octets beginning with 0x04 is the uncompressed form; dropping the prefix makes both
    // accepted forms yield the same 64 octets of X||Y.
    if (point.size() == 2 * CoordinateBytes + 1 && point.at(0) == '\x04')
        point.remove(0, 1);
    // ENTL is the id's length in bits in two big-endian octets, so ids up to 8191 octets fit. The
    // 16-character default id gives 128 bits, written as 0x00 0x80.
    const int idBits = userId.size() * 8;
    if (point.size() != 2 * CoordinateBytes || idBits > MaxUserIdBits)
        return {};
    QByteArray input;
    input.append(char(idBits >> 8)).append(char(idBits & 0xFF)).append(userId);
    input.append(QByteArray::fromHex(CurveParametersHex)).append(point);
    return ::Sm3Digest(input);
}

Sm2 &Sm2::Instance()
{
    static Sm2 instance;
    return instance;
}

bool Sm2::VerifyEx(const char *publicKeyHex, const char *userId, const char *signatureHex,
                   const unsigned char *message, int messageLength) const
{
    if (const VerifyObserver observer = verifyObserver.load())
        observer();
    OpenSslPtr<EVP_PKEY> key = PublicKeyFromHex(publicKeyHex);
    // A key given as bare X||Y is retried with the 04 prefix when the first attempt yields no key.
    if (!key && publicKeyHex)
        key = PublicKeyFromHex(QByteArray("04").append(publicKeyHex).constData());
    if (!key) {
        qCCritical(lcModel, "SM2 VerifyEx: Invalid Public Key Hex.");
        return false;
    }
    const QByteArray der = RsHexToDerSignature(signatureHex);
    if (der.isEmpty()) {
        qCCritical(lcModel, "SM2 VerifyEx: Invalid RS Signature Hex.");
        return false;
    }
    // Checked before any context is made; a null message is accepted only with length 0.
    if (messageLength < 0 || (!message && messageLength > 0))
        return false;
    // The user id lives on a key context that must be attached before the digest starts.
    const OpenSslPtr<EVP_PKEY_CTX> keyContext(EVP_PKEY_CTX_new(key.get(), nullptr));
    const OpenSslPtr<EVP_MD_CTX> digestContext(EVP_MD_CTX_new());
    if (!keyContext || !digestContext)
        return false;
    const size_t idLength = userId ? std::strlen(userId) : 0;
    // An empty id leaves the key context without one.
    if (idLength > 0 && EVP_PKEY_CTX_set1_id(keyContext.get(), userId, idLength) <= 0)
        return false;
    EVP_MD_CTX_set_pkey_ctx(digestContext.get(), keyContext.get());
    if (EVP_DigestVerifyInit(digestContext.get(), nullptr, EVP_sm3(), nullptr, key.get()) <= 0
        || EVP_DigestVerifyUpdate(digestContext.get(), message, size_t(messageLength)) <= 0)
        return false;
    // Only a result of exactly 1 means the signature matches; 0 and negative results are both
    // failures.
    return EVP_DigestVerifyFinal(digestContext.get(), reinterpret_cast<const unsigned char *>(der.constData()),
                                 size_t(der.size()))
           == 1;
}

void Sm2::SetVerifyObserver(VerifyObserver observer)
{
    verifyObserver.store(observer);
}

} // namespace ofd
