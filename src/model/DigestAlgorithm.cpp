/*
 * Maps the digest name or OID a signature gives to an OpenSSL digest and hashes data with it
 * through SlicedDigest. FromName folds the name, takes SM3 when nothing is left and otherwise
 * looks it up in KnownDigests. A name found nowhere leaves the digest null, so IsSupported is
 * false and Digest returns an empty array at once.
 */
#include "model/DigestAlgorithm.h"

#include "core/OfdContentCrypto.h"
#include "model/ModelLog.h"

#include <openssl/evp.h>

namespace {

struct DigestName
{
    const char *name;
    const EVP_MD *(*md)();
};

// Compared without case and without '-' or '_' ("SHA-256", "sha256").
const DigestName KnownDigests[] = {
    {"sm3", EVP_sm3},
    {"1.2.156.10197.1.401", EVP_sm3},
    {"1.2.156.10197.1.401.1", EVP_sm3},
    {"1.2.156.10197.1.401.2", EVP_sm3},
    {"sha1", EVP_sha1},
    {"1.3.14.3.2.26", EVP_sha1},
    {"sha224", EVP_sha224},
    {"2.16.840.1.101.3.4.2.4", EVP_sha224},
    {"sha256", EVP_sha256},
    {"2.16.840.1.101.3.4.2.1", EVP_sha256},
    {"sha384", EVP_sha384},
    {"2.16.840.1.101.3.4.2.2", EVP_sha384},
    {"sha512", EVP_sha512},
    {"2.16.840.1.101.3.4.2.3", EVP_sha512},
};

// For example " SHA-256 " becomes "sha256" and "Sm_3" becomes "sm3"; an OID only loses surrounding
// blanks.
QString Folded(const QString &name)
{
    QString folded = name.trimmed().toLower();
    folded.remove(QLatin1Char('-'));
    folded.remove(QLatin1Char('_'));
    return folded;
}

} // namespace

DigestAlgorithm::DigestAlgorithm(const QString &givenName, const EVP_MD *digest)
    : name(givenName)
    , md(digest)
{
}

DigestAlgorithm DigestAlgorithm::FromName(const QString &name)
{
    const QString folded = Folded(name);
    if (folded.isEmpty())
        return DigestAlgorithm(name, EVP_sm3());
    for (const DigestName &known : KnownDigests) {
        if (folded == QLatin1String(known.name))
            return DigestAlgorithm(name, known.md());
    }
    return DigestAlgorithm(name, nullptr);
}

QByteArray DigestAlgorithm::Digest(const QByteArray &data, const std::function<bool()> &stopRequested) const
{
    if (!md)
        return QByteArray();
    const QByteArray digest = SlicedDigest(md, data, stopRequested);
    // A stop request also yields an empty digest, which is not a failure, so only the other empty
    // results are logged.
    if (digest.isEmpty() && !(stopRequested && stopRequested()))
        qCWarning(lcModel) << "[DigestAlgorithm::Digest] failed for" << name;
    return digest;
}
