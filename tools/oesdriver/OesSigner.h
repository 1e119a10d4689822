#ifndef OESSIGNER_H
#define OESSIGNER_H

#include <string>

// The signer behind the driver: a login opens the SM2 key of the folder with the PIN and keeps
// it for later signatures; a signature is a signed value of the seal over the document's digest
// (version 4: TBS_Sign of version, seal, time, data hash and property, then the certificate,
// the SM2-with-SM3 identifier and the signature), checked by Verify with the certificate it
// carries. Safe on any thread: one mutex guards the key.
class OesSigner
{
public:
    // The one method the driver signs with: SM2 with SM3.
    static const char *SignMethod();
    // The current UTC time as GeneralizedTime text "YYYYMMDDhhmmssZ".
    static std::string NowText();

    static int Login(const std::string &pin);
    // True while a login's key is held.
    static bool IsLoggedIn();
    // time: GeneralizedTime text, or empty for now.
    static int Sign(const std::string &seal, const std::string &property, const std::string &digest,
                    const std::string &time, std::string &value);
    // An empty seal or property is not compared.
    static int Verify(const std::string &seal, const std::string &property, const std::string &digest,
                      const std::string &value);

    static constexpr std::size_t DigestLength = 32;
};

#endif // OESSIGNER_H
