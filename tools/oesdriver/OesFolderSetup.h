#ifndef OESFOLDERSETUP_H
#define OESFOLDERSETUP_H

#include <string>

// Fills a seal driver folder for use on this machine: the signer's SM2 key (encrypted with
// the PIN) with a certificate from a throw-away issuer, and seals whose certificate list
// names that certificate, signed by a throw-away seal maker. Each operation returns an
// empty string on success, else the reason.
class OesFolderSetup
{
public:
    explicit OesFolderSetup(const std::string &folder);

    // Refuses a folder that already holds a key: its seals would no longer match.
    std::string MakeSigner(const std::string &pin, const std::string &signerName);
    // width and height in millimetres.
    std::string AddSeal(const std::string &id, const std::string &name, const std::string &pngFile, int width,
                        int height);

private:
    bool WriteFile(const std::string &name, const std::string &bytes) const;

    std::string folder;
};

#endif // OESFOLDERSETUP_H
