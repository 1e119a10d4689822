#ifndef OESFOLDER_H
#define OESFOLDER_H

#include <string>
#include <vector>

// The files the driver keeps beside itself: key.pem (the signer's SM2 key, PKCS#8 encrypted
// with the PIN), cert.der (the signer's certificate) and seals/<id>.seal (one DER electronic
// seal each, named inside). Stateless.
class OesFolder
{
public:
    // The folder of the loaded driver file, with a trailing slash.
    static std::string Path();
    static std::string KeyPath();
    static std::string CertPath();
    // Up to MaxFileBytes; false when missing, unreadable or larger.
    static bool ReadFile(const std::string &path, std::string &bytes);
    // The identifiers of the seal files, sorted; false when the seal folder cannot be read.
    static bool ListSealIds(std::vector<std::string> &ids);
    // False for an identifier that is not a plain file name or names no seal.
    static bool ReadSeal(const std::string &id, std::string &seal);
    // The seal's name from its property information; empty when it cannot be read.
    static std::string SealName(const std::string &seal);

    static constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;

private:
    static bool IsPlainId(const std::string &id);
};

#endif // OESFOLDER_H
