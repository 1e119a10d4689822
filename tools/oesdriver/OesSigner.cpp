#include "OesSigner.h"

#include "OesDer.h"
#include "OesFolder.h"
#include "OesResult.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

const char *const Sm2WithSm3 = "1.2.156.10197.1.501";
const std::vector<unsigned> Sm2WithSm3Arcs = {1, 2, 156, 10197, 1, 501};
const char DefaultUserId[] = "1234567812345678";
const char EncryptedKeyHeader[] = "-----BEGIN ENCRYPTED PRIVATE KEY-----";
constexpr int SignedValueVersion = 4;
constexpr std::size_t GeneralizedTimeLength = 15;

// Signed value: TBS_Sign, certificate, algorithm, signature; TBS_Sign: version, seal, time, data hash, property.
enum ValuePart { ValueTbs = 0, ValueCertificate, ValueAlgorithm, ValueSignature, ValuePartCount };
enum TbsPart { TbsVersion = 0, TbsSeal, TbsTime, TbsDataHash, TbsProperty, TbsPartCount };

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::mutex keyMutex;
EVP_PKEY *signingKey = nullptr;

struct Pin
{
    const std::string *text;
};

int PinCallback(char *buffer, int size, int, void *data)
{
    const std::string &pin = *static_cast<Pin *>(data)->text;
    if (size < 0 || pin.size() > std::size_t(size))
        return -1;
    std::memcpy(buffer, pin.data(), pin.size());
    return int(pin.size());
}

KeyPointer KeyOfCertificate(const std::string &der)
{
    const auto *in = reinterpret_cast<const unsigned char *>(der.data());
    X509 *certificate = d2i_X509(nullptr, &in, long(der.size()));
    EVP_PKEY *key = certificate ? X509_get_pubkey(certificate) : nullptr;
    X509_free(certificate);
    return KeyPointer(key, EVP_PKEY_free);
}

KeyPointer ReadCertificateKey()
{
    std::string der;
    if (!OesFolder::ReadFile(OesFolder::CertPath(), der))
        return KeyPointer(nullptr, EVP_PKEY_free);
    return KeyOfCertificate(der);
}

std::string PublicPoint(EVP_PKEY *key)
{
    unsigned char point[128];
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1)
        return {};
    return std::string(reinterpret_cast<char *>(point), length);
}

// The message's SM2 signature with SM3 and the default user id, as a DER SEQUENCE of r and s.
bool SignMessage(EVP_PKEY *key, const std::string &message, std::string &signature)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = false;
    std::size_t length = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(message.data());
    if (context && keyContext && EVP_PKEY_CTX_set1_id(keyContext, DefaultUserId, std::strlen(DefaultUserId)) > 0) {
        EVP_MD_CTX_set_pkey_ctx(context, keyContext);
        if (EVP_DigestSignInit(context, nullptr, EVP_sm3(), nullptr, key) > 0
            && EVP_DigestSign(context, nullptr, &length, data, message.size()) > 0) {
            signature.assign(length, '\0');
            ok = EVP_DigestSign(context, reinterpret_cast<unsigned char *>(&signature[0]), &length, data,
                                message.size())
                 > 0;
            signature.resize(length);
        }
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_CTX_free(keyContext);
    return ok;
}

bool VerifyMessage(EVP_PKEY *key, const std::string &message, const std::string &signature)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = false;
    if (context && keyContext && EVP_PKEY_CTX_set1_id(keyContext, DefaultUserId, std::strlen(DefaultUserId)) > 0) {
        EVP_MD_CTX_set_pkey_ctx(context, keyContext);
        ok = EVP_DigestVerifyInit(context, nullptr, EVP_sm3(), nullptr, key) > 0
             && EVP_DigestVerify(context, reinterpret_cast<const unsigned char *>(signature.data()), signature.size(),
                                 reinterpret_cast<const unsigned char *>(message.data()), message.size())
                    == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_CTX_free(keyContext);
    return ok;
}

bool IsGeneralizedTime(const std::string &time)
{
    if (time.size() != GeneralizedTimeLength || time.back() != 'Z')
        return false;
    for (std::size_t i = 0; i + 1 < time.size(); ++i) {
        if (time[i] < '0' || time[i] > '9')
            return false;
    }
    return true;
}

} // namespace

const char *OesSigner::SignMethod()
{
    return Sm2WithSm3;
}

std::string OesSigner::NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%SZ", &utc);
    return text;
}

int OesSigner::Login(const std::string &pin)
{
    // A new login ends the last one: a refused PIN leaves no key to sign with.
    {
        std::lock_guard<std::mutex> lock(keyMutex);
        EVP_PKEY_free(signingKey);
        signingKey = nullptr;
    }
    std::string pem;
    if (!OesFolder::ReadFile(OesFolder::KeyPath(), pem))
        return OesFolderUnreadable;
    // A key kept unencrypted would take any PIN.
    if (pem.find(EncryptedKeyHeader) == std::string::npos)
        return OesKeyUnusable;
    BIO *input = BIO_new_mem_buf(pem.data(), int(pem.size()));
    Pin data{&pin};
    KeyPointer key(input ? PEM_read_bio_PrivateKey(input, nullptr, PinCallback, &data) : nullptr, EVP_PKEY_free);
    BIO_free(input);
    if (!key)
        return OesWrongPin;
    const KeyPointer certificateKey = ReadCertificateKey();
    if (!EVP_PKEY_is_a(key.get(), "SM2") || !certificateKey || PublicPoint(certificateKey.get()).empty()
        || PublicPoint(certificateKey.get()) != PublicPoint(key.get()))
        return OesKeyUnusable;
    std::lock_guard<std::mutex> lock(keyMutex);
    EVP_PKEY_free(signingKey);
    signingKey = key.release();
    return OesOk;
}

int OesSigner::Sign(const std::string &seal, const std::string &property, const std::string &digest,
                    const std::string &time, std::string &value)
{
    if (digest.size() != DigestLength || (!time.empty() && !IsGeneralizedTime(time)))
        return OesBadArgument;
    std::string certificate;
    if (!OesFolder::ReadFile(OesFolder::CertPath(), certificate))
        return OesKeyUnusable;
    const std::string tbs = OesDer::Sequence({
        OesDer::SmallInteger(SignedValueVersion),
        seal,
        OesDer::Element(OesDer::TagGeneralizedTime, time.empty() ? NowText() : time),
        OesDer::BitString(digest),
        OesDer::Element(OesDer::TagIa5String, property),
    });
    std::string signature;
    {
        std::lock_guard<std::mutex> lock(keyMutex);
        if (!signingKey)
            return OesNotLoggedIn;
        if (!SignMessage(signingKey, tbs, signature))
            return OesSignFailed;
    }
    value = OesDer::Sequence({tbs, OesDer::Element(OesDer::TagOctetString, certificate), OesDer::Oid(Sm2WithSm3Arcs),
                              OesDer::BitString(signature)});
    return OesOk;
}

int OesSigner::Verify(const std::string &seal, const std::string &property, const std::string &digest,
                      const std::string &value)
{
    OesDer::Node root;
    std::vector<OesDer::Node> parts;
    std::vector<OesDer::Node> tbs;
    if (!OesDer::ReadRoot(value, root) || root.End() != value.size() || !OesDer::ReadChildren(value, root, parts)
        || parts.size() < ValuePartCount || parts[ValueCertificate].tag != OesDer::TagOctetString
        || !OesDer::ReadChildren(value, parts[ValueTbs], tbs)
        || tbs.size() < TbsPartCount || parts[ValueSignature].tag != OesDer::TagBitString
        || parts[ValueSignature].contentLength < 1 || tbs[TbsDataHash].tag != OesDer::TagBitString
        || tbs[TbsDataHash].contentLength < 1)
        return OesValueMalformed;
    if (parts[ValueAlgorithm].Encoded(value) != OesDer::Oid(Sm2WithSm3Arcs))
        return OesUnsupportedMethod;
    if (tbs[TbsDataHash].Content(value).substr(1) != digest)
        return OesDigestMismatch;
    if (!seal.empty() && tbs[TbsSeal].Encoded(value) != seal)
        return OesSealMismatch;
    if (!property.empty() && tbs[TbsProperty].Content(value) != property)
        return OesPropertyMismatch;
    const KeyPointer key = KeyOfCertificate(parts[ValueCertificate].Content(value));
    if (!key || !EVP_PKEY_is_a(key.get(), "SM2"))
        return OesKeyUnusable;
    const std::string signature = parts[ValueSignature].Content(value).substr(1);
    return VerifyMessage(key.get(), parts[ValueTbs].Encoded(value), signature) ? OesOk : OesSignatureMismatch;
}
