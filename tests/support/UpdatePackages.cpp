/*
 * Builds update packages in memory: Package writes manifest.json, listing each file's path,
 * SHA-256, size and executable flag, and then the files themselves into a ZIP. Signature signs
 * bytes with SHA-256 using a PEM private key read from the test source folder, and gives empty
 * text when the key file cannot be read.
 */
#include "UpdatePackages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace UpdatePackages {
namespace {
void AddEntry(QuaZip &zip, const QString &name, const QByteArray &bytes)
{
    // Each entry is opened, written and closed on the shared archive before the next one opens.
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
    file.write(bytes);
    file.close();
}
} // namespace

QByteArray Package(const QString &version, int versionCode, const QMap<QString, QByteArray> &files)
{
    QJsonArray entries;
    // QMap walks keys in order, so the manifest lists files in the same order the archive stores
    // them.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        entries.append(QJsonObject{{QStringLiteral("path"), it.key()},
                                   {QStringLiteral("sha256"), Sha256(it.value())},
                                   {QStringLiteral("size"), double(it.value().size())},
                                   {QStringLiteral("executable"), it.key().startsWith(QLatin1String("bin/"))}});
    }
    const QJsonObject manifest{{QStringLiteral("version"), version},
                               {QStringLiteral("version_code"), versionCode},
                               {QStringLiteral("platform"), QStringLiteral("linux")},
                               {QStringLiteral("files"), entries}};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    AddEntry(zip, QStringLiteral("manifest.json"), QJsonDocument(manifest).toJson());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        AddEntry(zip, it.key(), it.value());
    // The archive's central directory is written on close, so the buffer is complete only after
    // this.
    zip.close();
    return buffer.data();
}

QString Signature(const QByteArray &bytes)
{
    QFile keyFile(QStringLiteral(PELMORA_TEST_SOURCE_DIR_FOR_KEYS "/support/update-test-key.pem"));
    if (!keyFile.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray pem = keyFile.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    // A key that fails to load leaves key null, so no signing happens and the result is empty.
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    QByteArray signature;
    size_t length = 0;
    // Two passes: the first asks for the signature's length, the second writes it.
    if (key && context && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestSign(context, nullptr, &length,
                          reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
               == 1) {
        signature.resize(int(length));
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                           reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
            != 1)
            signature.clear();
        signature.resize(int(length));
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return QString::fromLatin1(signature.toBase64());
}

QString Sha256(const QByteArray &bytes)
{
    // Lower-case hex, 64 characters for any input, empty bytes included.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString UpdaterProgram()
{
    return QStringLiteral(PELMORA_TEST_BUILD_DIR "/rarUrorudu-tests");
}
} // namespace UpdatePackages
