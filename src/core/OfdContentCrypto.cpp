/*
 * Wraps OpenSSL to encrypt document content and to take SM3 digests. EncryptContent draws a
 * 16-byte IV from a random source, RunCipher encrypts under the key DeriveContentKey rebuilds on
 * each call, and the IV and ciphertext are joined and Base64-encoded; DecryptContent splits that
 * text apart again. The cipher is fetched on each call, SM4-CBC first and AES-128-CBC otherwise,
 * so a text decrypts only where the same cipher is chosen. SlicedDigest feeds its input in
 * Sm3SliceBytes pieces so a caller's stop check runs between them. Failures come back as empty
 * results.
 */
#include "core/OfdContentCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

const char KeyLabel[] = "PelmoraOFD.ContentKey1";
const char KeySalt[] = "Pelmora-Ofd-KeySalt-22";
// The key is the SM3 digest taken this many times in all: once over label plus salt, then 1999
// more times over the previous digest.
const int KeyDigestRounds = 2000;
// SM4 and AES-128 both take 16-byte keys and 16-byte CBC IVs, so either cipher works with the same
// sizes; the 32-byte SM3 digest is cut to this length.
const int KeyLength = 16;
const int IvLength = 16;
// Room for the padding block that CBC may add.
const int CipherSlack = 32;

// Deleters that let unique_ptr free each OpenSSL object on every early return of RunCipher and
// SlicedDigest.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct CipherFree
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherFree>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

bool OpenSslRandom(unsigned char *buffer, int length)
{
    // RAND_bytes returns 1 only on success, which is turned into the bool that ContentRandomSource
    // expects.
    return RAND_bytes(buffer, length) == 1;
}

// SM4-CBC when the providers offer it, else AES-128-CBC with the same key and IV.
CipherPtr FetchContentCipher()
{
    // A null library context uses the default providers; the fetch returns null when no provider
    // offers the cipher.
    CipherPtr cipher(EVP_CIPHER_fetch(nullptr, "SM4-CBC", nullptr));
    if (!cipher)
        cipher.reset(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
    return cipher;
}

// Runs the content cipher over the input; empty on any failure, also a bad padding.
QByteArray RunCipher(bool encrypt, const QByteArray &iv, const char *input, int inputLength)
{
    // Keeps inputLength + CipherSlack, the size of the output buffer, from overflowing int.
    if (inputLength > INT_MAX - CipherSlack)
        return QByteArray();
    // The key is rebuilt on each call, so every encryption or decryption costs 2000 digests.
    const QByteArray key = DeriveContentKey();
    const CipherContextPtr context(EVP_CIPHER_CTX_new());
    const CipherPtr cipher = FetchContentCipher();
    if (key.size() != KeyLength || !context || !cipher)
        return QByteArray();
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), cipher.get(), nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return QByteArray();
    // Example: 100 plain bytes leave 96 from the update and 16 from the final padding block, 112
    // in all, within the 132 allocated.
    QByteArray output(inputLength + CipherSlack, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    int updateLength = 0;
    int finalLength = 0;
    // On decryption the final step checks the padding and fails on a wrong key or damaged text, so
    // the result is empty rather than garbled.
    if (EVP_CipherUpdate(context.get(), out, &updateLength, reinterpret_cast<const unsigned char *>(input),
                         inputLength) != 1
        || EVP_CipherFinal_ex(context.get(), out + updateLength, &finalLength) != 1)
        return QByteArray();
    output.truncate(updateLength + finalLength);
    return output;
}

} // namespace

QByteArray Sm3Digest(const QByteArray &data)
{
    // Sized for the largest digest OpenSSL knows, then cut to the length written, 32 bytes for
    // SM3.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &length,
                   EVP_sm3(), nullptr)
        != 1)
        return QByteArray();
    digest.truncate(int(length));
    return digest;
}

QString Sm3DigestBase64(const QByteArray &data)
{
    return QString::fromLatin1(Sm3Digest(data).toBase64());
}

QByteArray Sm3Digest(const QByteArray &data, const std::function<bool()> &stopRequested)
{
    return SlicedDigest(EVP_sm3(), data, stopRequested);
}

QByteArray SlicedDigest(const EVP_MD *method, const QByteArray &data, const std::function<bool()> &stopRequested)
{
    const DigestContextPtr context(EVP_MD_CTX_new());
    if (!method || !context || EVP_DigestInit_ex(context.get(), method, nullptr) != 1)
        return QByteArray();
    // Example: 2.5 MiB is fed as 1 MiB, 1 MiB and 0.5 MiB, with the stop check before each; empty
    // data feeds no slice and gives the digest of empty input.
    for (int offset = 0; offset < data.size(); offset += Sm3SliceBytes) {
        if (stopRequested && stopRequested())
            return QByteArray();
        const int length = std::min(Sm3SliceBytes, data.size() - offset);
        if (EVP_DigestUpdate(context.get(), data.constData() + offset, size_t(length)) != 1)
            return QByteArray();
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
        return QByteArray();
    digest.truncate(int(length));
    return digest;
}

QByteArray DeriveContentKey()
{
    QByteArray digest = Sm3Digest(QByteArray(KeyLabel) + QByteArray(KeySalt));
    for (int round = 1; round < KeyDigestRounds; ++round)
        digest = Sm3Digest(digest);
    return digest.left(KeyLength);
}

QByteArray EncryptContent(const QByteArray &plain)
{
    return EncryptContent(plain, OpenSslRandom);
}

QByteArray EncryptContent(const QByteArray &plain, ContentRandomSource randomSource)
{
    // Empty input gives the same empty result as a failure.
    if (plain.isEmpty())
        return QByteArray();
    QByteArray iv(IvLength, Qt::Uninitialized);
    if (!randomSource(reinterpret_cast<unsigned char *>(iv.data()), IvLength))
        return QByteArray();
    const QByteArray cipherText = RunCipher(true, iv, plain.constData(), plain.size());
    if (cipherText.isEmpty())
        return QByteArray();
    // Example: 100 plain bytes become 16 IV bytes plus 112 ciphertext bytes, 128 bytes that encode
    // to 172 Base64 characters.
    return (iv + cipherText).toBase64();
}

QByteArray DecryptContent(const QByteArray &text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray raw = QByteArray::fromBase64(text);
    // At least one byte must follow the IV; a ciphertext that is not a whole number of blocks then
    // fails in the final step.
    if (raw.size() <= IvLength)
        return QByteArray();
    return RunCipher(false, raw.left(IvLength), raw.constData() + IvLength, raw.size() - IvLength);
}

QString PasswordDigest(const QString &password)
{
    // The UTF-8 password has the salt appended before the digest, so its 32 bytes give 64 hex
    // digits.
    const QByteArray digest = Sm3Digest(password.toUtf8() + QByteArray(DocumentPasswordSalt));
    return QString::fromLatin1(digest.toHex());
}

bool IsPageContentPath(const QString &path)
{
    // Example: "Doc_0/Pages/Page_3/Content.xml" matches, but "doc_0/pages/page_3/content.xml" does
    // not, since only the ending ignores case.
    return path.contains(QLatin1String("Pages/Page"), Qt::CaseSensitive)
        && path.endsWith(QLatin1String("Content.xml"), Qt::CaseInsensitive);
}
