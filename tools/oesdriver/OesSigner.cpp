#include "OesSigner.h"

#include "OesDer.h"
#include "OesFolder.h"
#include "OesResult.h"
#include "OesSm2.h"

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
    if (!EVP_PKEY_is_a(key.get(), "SM2") || !certificateKey || OesSm2::PublicPoint(certificateKey.get()).empty()
        || OesSm2::PublicPoint(certificateKey.get()) != OesSm2::PublicPoint(key.get()))
        return OesKeyUnusable;
    std::lock_guard<std::mutex> lock(keyMutex);
    EVP_PKEY_free(signingKey);
    signingKey = key.release();
    return OesOk;
}

bool OesSigner::IsLoggedIn()
{
    std::lock_guard<std::mutex> lock(keyMutex);
    return signingKey != nullptr;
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
        if (!OesSm2::Sign(signingKey, tbs, signature))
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
    return OesSm2::Verify(key.get(), parts[ValueTbs].Encoded(value), signature) ? OesOk : OesSignatureMismatch;
}
