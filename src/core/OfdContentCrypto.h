#ifndef OFDCONTENTCRYPTO_H
#define OFDCONTENTCRYPTO_H

#include <QByteArray>
#include <QString>

#include <functional>

struct evp_md_st;

// Appended to a document password before its digest is taken; every build that
// reads the same packages must keep this value.
inline constexpr char DocumentPasswordSalt[] = "PelmoraOFD#DocPwd@Salt24";

// Fills the buffer with random bytes; false when no random bytes could be had.
using ContentRandomSource = bool (*)(unsigned char *buffer, int length);

// SM3 digest (32 bytes); empty on failure.
QByteArray Sm3Digest(const QByteArray &data);
// Its Base64 text (standard alphabet, padded); empty on failure.
QString Sm3DigestBase64(const QByteArray &data);
// The same digest taken a slice of Sm3SliceBytes at a time, asking before each slice
// whether to stop; empty when stopped, so a long digest ends soon after it is asked to.
QByteArray Sm3Digest(const QByteArray &data, const std::function<bool()> &stopRequested);
// The digest of a given method taken the same way, a slice at a time; empty when stopped or failed.
QByteArray SlicedDigest(const evp_md_st *method, const QByteArray &data, const std::function<bool()> &stopRequested);
// About 4 ms of digesting.
constexpr int Sm3SliceBytes = 1024 * 1024;

// The program-wide 16-byte content key. It does not depend on any password.
QByteArray DeriveContentKey();

// Base64 of a random 16-byte IV followed by the SM4-CBC ciphertext (AES-128-CBC
// when SM4 is not available); empty on failure or for empty input.
QByteArray EncryptContent(const QByteArray &plain);
// As above with the IV taken from the given source; a failing source fails the
// encryption, so content is never written under a predictable IV.
QByteArray EncryptContent(const QByteArray &plain, ContentRandomSource randomSource);

// The plain bytes of an EncryptContent text; empty when the text is damaged,
// too short or was not encrypted with the content key.
QByteArray DecryptContent(const QByteArray &text);

// The 64 lower-case hexadecimal digits that "encrypt.ini" keeps for a password.
QString PasswordDigest(const QString &password);

bool IsPageContentPath(const QString &path);

#endif // OFDCONTENTCRYPTO_H
