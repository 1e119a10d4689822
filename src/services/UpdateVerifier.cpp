/*
 * Checks a downloaded update package in steps of rising cost: the file size against the offer,
 * then a streamed SHA-256 against the offered hex digest, then a detached signature checked with
 * OpenSSL's EVP verify over SHA-256. The file is read twice, once for the hash and once for the
 * signature, both in blocks so memory use stays bounded. Each step stops at its first failure and
 * reports through Fail, which writes the message only when a pointer is given.
 */
#include "services/UpdateVerifier.h"

#include "services/UpdateTrust.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {
bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Frees the parsed key and the digest context on every return path of the verifier, early failures
// included. The OpenSSL free calls accept null, so fields that were never set are harmless.
struct KeyAndContext
{
    EVP_PKEY *key = nullptr;
    EVP_MD_CTX *context = nullptr;
    ~KeyAndContext()
    {
        EVP_MD_CTX_free(context);
        EVP_PKEY_free(key);
    }
};
} // namespace

bool UpdateVerifier::VerifyPackage(const QString &path, const UpdateProtocol::UpdateInfo &info, QString *error)
{
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return Fail(error, QStringLiteral("downloaded package does not exist"));
    // A zero or negative size in the offer skips this check; only a positive size must match
    // exactly.
    if (info.fileSize > 0 && file.size() != info.fileSize)
        return Fail(error, QStringLiteral("package size mismatch"));
    QString digestError;
    if (!sha256Matches(path, info.sha256, nullptr, &digestError))
        return Fail(error, digestError.isEmpty() ? QStringLiteral("package SHA-256 mismatch") : digestError);
    return verifyDetachedSignature(path, info.signature, error);
}

QString UpdateVerifier::sha256OfFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("Cannot open file for SHA-256: %1").arg(path));
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        Fail(error, QStringLiteral("Failed to hash file: %1").arg(path));
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateVerifier::sha256Matches(const QString &path, const QString &expected, QString *actual, QString *error)
{
    const QString digest = sha256OfFile(path, error).toLower();
    if (actual)
        *actual = digest;
    // An unreadable file yields an empty digest and never matches. Case and surrounding spaces in
    // the expected text are ignored, so " AB12" compares equal to "ab12".
    return !digest.isEmpty() && digest == expected.trimmed().toLower();
}

bool UpdateVerifier::verifyDetachedSignature(const QString &path, const QString &signature, QString *error,
                                             const QByteArray &keyPem)
{
    // Text that decodes to no bytes is refused before any key work.
    const QByteArray signatureBytes = QByteArray::fromBase64(signature.toLatin1());
    if (signatureBytes.isEmpty())
        return Fail(error, QStringLiteral("Detached signature is empty or not valid base64"));
    const QByteArray keyText = keyPem.isEmpty() ? UpdateTrust::PublicKeyPem() : keyPem;
    BIO *bio = BIO_new_mem_buf(keyText.constData(), keyText.size());
    if (!bio)
        return Fail(error, QStringLiteral("Failed to allocate OpenSSL BIO"));
    KeyAndContext held;
    held.key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    // The BIO only wraps keyText's bytes, so it is freed once the key is parsed, while keyText is
    // still alive.
    BIO_free(bio);
    if (!held.key)
        return Fail(error, QStringLiteral("Failed to parse update public key: %1").arg(opensslErrorText()));
    held.context = EVP_MD_CTX_new();
    if (!held.context)
        return Fail(error, QStringLiteral("Failed to allocate OpenSSL digest context"));
    if (EVP_DigestVerifyInit(held.context, nullptr, EVP_sha256(), nullptr, held.key) != 1)
        return Fail(error, QStringLiteral("Failed to initialize signature verification: %1").arg(opensslErrorText()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("Cannot open file for signature verification: %1").arg(path));
    // Reads BlockBytes (256 KiB) at a time. An empty block with a device error fails, while an
    // empty block without one ends the loop.
    while (!file.atEnd()) {
        const QByteArray block = file.read(BlockBytes);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return Fail(error, QStringLiteral("Failed while reading file for signature verification"));
        if (block.isEmpty())
            break;
        if (EVP_DigestVerifyUpdate(held.context, block.constData(), size_t(block.size())) != 1)
            return Fail(error, QStringLiteral("Failed while streaming data into verifier: %1").arg(opensslErrorText()));
    }
    if (EVP_DigestVerifyFinal(held.context, reinterpret_cast<const unsigned char *>(signatureBytes.constData()),
                              size_t(signatureBytes.size()))
        != 1) {
        // Empties the error queue a refused signature leaves, so a later opensslErrorText does not
        // report this stale entry.
        ERR_clear_error();
        return Fail(error, QStringLiteral("Detached signature verification failed"));
    }
    return true;
}

QString UpdateVerifier::opensslErrorText()
{
    char buffer[256] = {};
    // Takes only the oldest queued error; its text is cut to fit the 256-byte buffer.
    ERR_error_string_n(ERR_get_error(), buffer, sizeof(buffer));
    return QString::fromLatin1(buffer);
}
