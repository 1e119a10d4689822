#ifndef SM2_H
#define SM2_H

#include <QByteArray>

namespace ofd {

// The SM2 verifier (SM2 with SM3, the signer's user id mixed into the digest). One
// process-wide instance exists from load to exit; it keeps no state between calls, so
// any number of threads may verify at once.
class Sm2
{
public:
    // The user id that signers use unless they agree on another.
    static constexpr char DefaultUserId[] = "1234567812345678";

    Sm2() = default;
    virtual ~Sm2() = default;
    Sm2(const Sm2 &) = delete;
    Sm2 &operator=(const Sm2 &) = delete;

    static Sm2 &Instance();

    // publicKeyHex: the point as 04||X||Y (or bare X||Y); signatureHex: r||s, 32 octets each.
    // An empty or null user id verifies without one. False for every failure, bad input included.
    bool VerifyEx(const char *publicKeyHex, const char *userId, const char *signatureHex,
                  const unsigned char *message, int messageLength) const;

    // The signer's identity digest Z_A = SM3(ENTL || ID || a || b || xG || yG || xA || yA) of the
    // point 04||X||Y (or bare X||Y); empty for a point of another size or an id too long.
    static QByteArray SignerIdentityDigest(const QByteArray &publicPoint, const QByteArray &userId = DefaultUserId);

    // Called on the verifying thread as every verification starts; null for none. Lets tests
    // see where the SM2 work runs.
    using VerifyObserver = void (*)();
    static void SetVerifyObserver(VerifyObserver observer);
};

} // namespace ofd

#endif // SM2_H
