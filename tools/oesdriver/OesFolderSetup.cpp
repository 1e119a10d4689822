/*
 * Creates the files that OesFolder reads. MakeSigner makes two SM2 keys and issues the signer a
 * certificate signed by the other key, which is then dropped. It writes the signer key, encrypted
 * with the PIN, and the certificate. AddSeal needs that certificate, so it runs after MakeSigner;
 * it builds a seal around the certificate and a PNG picture and signs it with a fresh self-signed
 * maker key. Each step returns an error message, or an empty string on success.
 */
#include "OesFolderSetup.h"

#include "OesDer.h"
#include "OesFolder.h"
#include "OesSm2.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

const std::vector<unsigned> Sm2WithSm3 = {1, 2, 156, 10197, 1, 501};
const std::vector<unsigned> CommonName = {2, 5, 4, 3};
const char IssuerName[] = "Pelmora 本机证书颁发者";
const char MakerName[] = "Pelmora 本机制章者";
const char VendorId[] = "Pelmora";
constexpr int SealVersion = 4;
constexpr int SealTypeOfficial = 1;
constexpr int CertListOfCertificates = 1;
constexpr int ValidYears = 10;
constexpr std::uint8_t TagUtcTime = 0x17;
constexpr std::uint8_t TagSet = 0x31;
constexpr std::uint8_t TagVersionContext = 0xA0;

KeyPointer NewKey()
{
    return KeyPointer(EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2"), EVP_PKEY_free);
}

// Times are in UTC; 32 characters hold both formats used here, which produce 13 and 15 characters.
std::string TimeText(std::time_t time, const char *format)
{
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

std::time_t YearsFromNow(int years)
{
    // Years count as 365 days, so ten years ends two or three days before the same calendar date.
    return std::time(nullptr) + std::time_t(years) * 365 * 24 * 3600;
}

std::string Name(const std::string &commonName)
{
    // A Name with one relative name that holds only the common name, as a UTF8String.
    return OesDer::Sequence({OesDer::Element(
        TagSet, OesDer::Sequence({OesDer::Oid(CommonName), OesDer::Element(OesDer::TagUtf8String, commonName)}))});
}

std::string SubjectPublicKeyInfo(EVP_PKEY *key)
{
    unsigned char *der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    std::string info = length > 0 ? std::string(reinterpret_cast<char *>(der), std::size_t(length)) : std::string();
    OPENSSL_free(der);
    return info;
}

// An X.509 v3 certificate of the subject's key, signed by the issuer's; empty on failure.
std::string Certificate(EVP_PKEY *issuer, const std::string &issuerName, EVP_PKEY *subject,
                        const std::string &subjectName, int serial)
{
    // The signature algorithm has no parameters, and the same sequence goes both inside the signed
    // part and after it.
    const std::string algorithm = OesDer::Sequence({OesDer::Oid(Sm2WithSm3)});
    const std::string publicKey = SubjectPublicKeyInfo(subject);
    // The version element holding 2 marks a v3 certificate. Validity runs from now for ValidYears,
    // as UTCTime with two-digit years.
    const std::string tbs = OesDer::Sequence({
        OesDer::Element(TagVersionContext, OesDer::SmallInteger(2)),
        OesDer::SmallInteger(serial),
        algorithm,
        Name(issuerName),
        OesDer::Sequence({OesDer::Element(TagUtcTime, TimeText(std::time(nullptr), "%y%m%d%H%M%SZ")),
                          OesDer::Element(TagUtcTime, TimeText(YearsFromNow(ValidYears), "%y%m%d%H%M%SZ"))}),
        Name(subjectName),
        publicKey,
    });
    std::string signature;
    // An empty public key or a failed signing returns empty, which both callers test for.
    if (publicKey.empty() || !OesSm2::Sign(issuer, tbs, signature))
        return {};
    return OesDer::Sequence({tbs, algorithm, OesDer::BitString(signature)});
}

std::string EncryptedKeyPem(EVP_PKEY *key, const std::string &pin)
{
    BIO *output = BIO_new(BIO_s_mem());
    std::string pem;
    // The key is written as PKCS#8, encrypted with AES-256-CBC and the PIN as passphrase. The
    // memory BIO's data is copied out before BIO_free releases it.
    if (output
        && PEM_write_bio_PKCS8PrivateKey(output, key, EVP_aes_256_cbc(), pin.data(), int(pin.size()), nullptr, nullptr)
               == 1) {
        char *data = nullptr;
        const long length = BIO_get_mem_data(output, &data);
        pem.assign(data, std::size_t(length));
    }
    BIO_free(output);
    return pem;
}

std::string GeneralizedTime(std::time_t time)
{
    return OesDer::Element(OesDer::TagGeneralizedTime, TimeText(time, "%Y%m%d%H%M%SZ"));
}

} // namespace

// A trailing slash is added so names can be appended. An empty folder stays empty, which makes
// every path relative to the current directory.
OesFolderSetup::OesFolderSetup(const std::string &folder)
    : folder(folder.empty() || folder.back() == '/' ? folder : folder + "/")
{
}

std::string OesFolderSetup::MakeSigner(const std::string &pin, const std::string &signerName)
{
    std::string existing;
    // An existing key is never overwritten. The check reads the file, so an unreadable or
    // oversized key.pem counts as absent.
    if (OesFolder::ReadFile(folder + "key.pem", existing))
        return "the folder already holds a key: " + folder + "key.pem";
    if (pin.empty())
        return "the PIN is empty";
    const KeyPointer issuer = NewKey();
    const KeyPointer signer = NewKey();
    if (!issuer || !signer)
        return "no SM2 key could be made";
    // The signer gets serial 2 and maker certificates get 1; the issuer key lives only for this
    // call.
    const std::string certificate = Certificate(issuer.get(), IssuerName, signer.get(), signerName, 2);
    const std::string pem = EncryptedKeyPem(signer.get(), pin);
    if (certificate.empty() || pem.empty())
        return "the key or certificate could not be made";
    if (!WriteFile("key.pem", pem) || !WriteFile("cert.der", certificate))
        return "cannot write into " + folder;
    return {};
}

// Seal information (header, id, property with the signer's certificate, picture), then the
// maker's certificate, algorithm and the maker's signature over the seal information, as
// the seals of real documents are signed.
std::string OesFolderSetup::AddSeal(const std::string &id, const std::string &name, const std::string &pngFile,
                                    int width, int height)
{
    std::string signerCertificate;
    std::string png;
    if (!OesFolder::ReadFile(folder + "cert.der", signerCertificate))
        return "no signer certificate in " + folder + ": make the signer first";
    // A file shorter than four bytes compares unequal and is refused as well.
    if (!OesFolder::ReadFile(pngFile, png) || png.compare(0, 4, "\x89PNG") != 0)
        return "not a PNG picture: " + pngFile;
    // This check lets more through than OesFolder's: an id with other characters, such as a space,
    // is written here, but OesFolder will not list it or read it back.
    if (id.empty() || id.find_first_of("/\\") != std::string::npos || id.front() == '.')
        return "the seal id must be a plain file name";
    const KeyPointer maker = NewKey();
    // The maker certificate is self-signed, with the maker key as both issuer and subject.
    const std::string makerCertificate = maker ? Certificate(maker.get(), MakerName, maker.get(), MakerName, 1) : "";
    if (makerCertificate.empty())
        return "no seal maker key could be made";
    const std::string header = OesDer::Sequence({OesDer::Element(OesDer::TagIa5String, "ES"),
                                                 OesDer::SmallInteger(SealVersion),
                                                 OesDer::Element(OesDer::TagIa5String, VendorId)});
    const std::time_t now = std::time(nullptr);
    // The name is the second element here, where OesFolder::SealName looks for it. The three times
    // are now, now again, and the end of validity.
    const std::string property = OesDer::Sequence({
        OesDer::SmallInteger(SealTypeOfficial),
        OesDer::Element(OesDer::TagUtf8String, name),
        OesDer::SmallInteger(CertListOfCertificates),
        OesDer::Sequence({OesDer::Element(OesDer::TagOctetString, signerCertificate)}),
        GeneralizedTime(now),
        GeneralizedTime(now),
        GeneralizedTime(YearsFromNow(ValidYears)),
    });
    const std::string picture = OesDer::Sequence({OesDer::Element(OesDer::TagIa5String, "png"),
                                                  OesDer::Element(OesDer::TagOctetString, png),
                                                  OesDer::SmallInteger(width), OesDer::SmallInteger(height)});
    const std::string info =
        OesDer::Sequence({header, OesDer::Element(OesDer::TagIa5String, id), property, picture});
    const std::string makerPart = OesDer::Element(OesDer::TagOctetString, makerCertificate);
    const std::string algorithm = OesDer::Oid(Sm2WithSm3);
    std::string signature;
    if (!OesSm2::Sign(maker.get(), info, signature))
        return "the seal could not be signed";
    // The result is ignored: an existing folder is fine, and any other failure shows up in the
    // write below.
    mkdir((folder + "seals").c_str(), 0700);
    if (!WriteFile("seals/" + id + ".seal",
                   OesDer::Sequence({info, makerPart, algorithm, OesDer::BitString(signature)})))
        return "cannot write into " + folder + "seals";
    return {};
}

bool OesFolderSetup::WriteFile(const std::string &name, const std::string &bytes) const
{
    // Any earlier file is truncated; success needs the open, the write and the flush to all
    // succeed.
    std::ofstream file(folder + name, std::ios::binary | std::ios::trunc);
    return file && file.write(bytes.data(), std::streamsize(bytes.size())) && file.flush();
}
