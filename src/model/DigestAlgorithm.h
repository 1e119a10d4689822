#ifndef DIGESTALGORITHM_H
#define DIGESTALGORITHM_H

#include <QByteArray>
#include <QString>

#include <functional>

typedef struct evp_md_st EVP_MD;

// A digest named as signatures name it: an OID ("1.2.156.10197.1.401", its ".1" and ".2"
// forms, the SHA-2 OIDs) or a name ("SM3", "SHA-256", any case). SM3, SHA-1 and SHA-2
// are known; any other name is unsupported.
class DigestAlgorithm
{
public:
    // An empty name is SM3, the digest of OFD signatures.
    static DigestAlgorithm FromName(const QString &name);

    bool IsSupported() const { return md != nullptr; }
    // The name it was made from.
    QString GetName() const { return name; }
    // The digest, a slice at a time, asking before each slice whether to stop; empty when
    // stopped, unsupported or failed.
    QByteArray Digest(const QByteArray &data, const std::function<bool()> &stopRequested = {}) const;

private:
    DigestAlgorithm(const QString &givenName, const EVP_MD *digest);

    QString name;
    const EVP_MD *md = nullptr;
};

#endif // DIGESTALGORITHM_H
