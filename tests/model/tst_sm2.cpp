/*
 * Checks SM2 verification through ofd::Sm2::Instance().VerifyEx and the Z_A digest from
 * SignerIdentityDigest. Keys and signatures reach VerifyEx as hex text: a point read from a PEM
 * file with OpenSSL or taken from an Sm2TestSigner, and r||s signatures converted from DER or
 * signed raw. Each case pairs an accepted call with calls altered in one place (user id, a flipped
 * bit, another key) that must fail. Malformed inputs must also log a specific critical message,
 * and a last case verifies from many threads at once.
 */
#include "core/OfdContentCrypto.h"
#include "model/Sm2.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QtConcurrent>

namespace {

// Reads a fixture under sign/data; a missing file gives an empty array, which then fails the
// caller's size checks instead of crashing here.
QByteArray ReadData(const QString &name)
{
    QFile file(TestSourcePath("sign/data/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The uncompressed point of a PEM public key, read with OpenSSL.
QByteArray PemPublicPoint(const QByteArray &pem)
{
    // The BIO is freed as soon as the key is parsed, since the EVP_PKEY does not depend on it.
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // An uncompressed point on a 256-bit curve is one prefix byte plus 32-byte X and Y, so 65
    // bytes; any other length, or a key that did not parse, makes this return an empty array.
    QByteArray point(65, '\0');
    size_t length = 0;
    const bool ok = key
                    && EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY,
                                                       reinterpret_cast<unsigned char *>(point.data()), 65, &length)
                           == 1;
    EVP_PKEY_free(key);
    return ok && length == 65 ? point : QByteArray();
}

// Both hex strings go in as NUL-terminated C text and the message as bytes with an explicit
// length, so empty and binary messages reach VerifyEx unchanged.
bool Verify(const QByteArray &keyHex, const char *userId, const QByteArray &signatureHex, const QByteArray &message)
{
    return ofd::Sm2::Instance().VerifyEx(keyHex.constData(), userId, signatureHex.constData(),
                                         reinterpret_cast<const unsigned char *>(message.constData()), message.size());
}

// Takes its argument by value and toggles the lowest bit of one byte, e.g. 0x41 becomes 0x40,
// leaving the caller's array untouched; index must be in range.
QByteArray Flipped(QByteArray bytes, int index)
{
    bytes[index] = char(bytes.at(index) ^ 0x01);
    return bytes;
}

} // namespace

class TestSm2 : public QObject
{
    Q_OBJECT
private slots:
    void VerifiesTheCommandLineVector()
    {
        // Made once with: openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:SM2; openssl dgst -sm3
        // -sign key.pem -sigopt distid:1234567812345678 (public key, message and DER signature kept).
        const QByteArray point = PemPublicPoint(ReadData("sm2_openssl_pub.pem"));
        const QByteArray message = ReadData("sm2_openssl_msg.txt");
        // DerToRaw turns the DER signature written by OpenSSL into 64-byte r||s, the form VerifyEx
        // takes as hex.
        const QByteArray rs = Sm2TestSigner::DerToRaw(ReadData("sm2_openssl_sig.der"));
        QCOMPARE(point.size(), 65);
        QCOMPARE(rs.size(), 64);
        // Passes only if DefaultUserId equals the distid used on the command line.
        QVERIFY(Verify(point.toHex(), ofd::Sm2::DefaultUserId, rs.toHex(), message));
        // The bare X||Y and upper-case digits name the same key and signature.
        QVERIFY(Verify(point.mid(1).toHex().toUpper(), ofd::Sm2::DefaultUserId, rs.toHex().toUpper(), message));
        // The user id is part of what was signed.
        QVERIFY(!Verify(point.toHex(), "8765432187654321", rs.toHex(), message));
        QVERIFY(!Verify(point.toHex(), ofd::Sm2::DefaultUserId, rs.toHex(), Flipped(message, 3)));
    }

    void VerifiesSignaturesMadeInProcess_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("text") << QByteArray("<ofd:Signature>signed part</ofd:Signature>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary") << QByteArray(5000, '\xA5');
    }

    void VerifiesSignaturesMadeInProcess()
    {
        QFETCH(QByteArray, message);
        const Sm2TestSigner signer;
        const QByteArray key = signer.PublicPoint().toHex();
        const QByteArray rs = signer.SignRaw(message);
        QCOMPARE(rs.size(), 64);
        QVERIFY(Verify(key, ofd::Sm2::DefaultUserId, rs.toHex(), message));
        // Byte 40 lies in the s half of r||s (bytes 32 to 63), so s is corrupted while r stays
        // intact.
        QVERIFY(!Verify(key, ofd::Sm2::DefaultUserId, Flipped(rs, 40).toHex(), message));
        // An empty message has no last byte to flip, so this check is skipped for it.
        if (!message.isEmpty())
            QVERIFY(!Verify(key, ofd::Sm2::DefaultUserId, rs.toHex(), Flipped(message, message.size() - 1)));
        const Sm2TestSigner other;
        QVERIFY(!Verify(other.PublicPoint().toHex(), ofd::Sm2::DefaultUserId, rs.toHex(), message));
    }

    void RefusesBadInputWithItsMessage_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("message");
        const Sm2TestSigner signer;
        const QByteArray key = signer.PublicPoint().toHex();
        const QByteArray rs = signer.SignRaw("m").toHex();
        QTest::newRow("empty key") << QByteArray() << rs << "SM2 VerifyEx: Invalid Public Key Hex.";
        // Toggling a bit in the last byte of Y moves the point off the curve, reported as a bad
        // key rather than a bad signature.
        QTest::newRow("point off the curve") << Flipped(signer.PublicPoint(), 64).toHex() << rs
                                             << "SM2 VerifyEx: Invalid Public Key Hex.";
        QTest::newRow("not hex") << QByteArray("zz") << rs << "SM2 VerifyEx: Invalid Public Key Hex.";
        // Dropping the first two hex digits removes one octet, leaving 63 of the 64 that r||s
        // needs.
        QTest::newRow("r of 31 octets") << key << rs.mid(2) << "SM2 VerifyEx: Invalid RS Signature Hex.";
        // A DER-encoded signature is refused as a malformed r||s.
        QTest::newRow("DER signature") << key << signer.SignDer("m").toHex() << "SM2 VerifyEx: Invalid RS Signature Hex.";
    }

    void RefusesBadInputWithItsMessage()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, signature);
        QFETCH(QString, message);
        // Each bad input must log exactly this critical message; QTest fails the function if an
        // expected message never appears.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        QVERIFY(!Verify(key, ofd::Sm2::DefaultUserId, signature, "m"));
    }

    // Z_A is what OpenSSL mixes into the digest it signs: the signature holds over
    // SM3(Z_A || message) for the id signed with, and not for another id or key.
    void IdentityDigestIsWhatSignersDigest()
    {
        const Sm2TestSigner signer;
        const Sm2TestSigner other;
        const QByteArray message("a signed file");
        for (const QByteArray &id : {QByteArray(ofd::Sm2::DefaultUserId), QByteArray("ALICE123@YAHOO.COM")}) {
            const QByteArray signature = signer.SignDer(message, id);
            const QByteArray za = ofd::Sm2::SignerIdentityDigest(signer.PublicPoint(), id);
            QCOMPARE(za.size(), 32);
            QVERIFY(signer.VerifiesDigest(Sm3Digest(za + message), signature));
            // The bare point gives the same digest.
            QCOMPARE(ofd::Sm2::SignerIdentityDigest(signer.PublicPoint().mid(1), id), za);
            // Digesting the message without Z_A prepended must not match what was signed.
            QVERIFY(!signer.VerifiesDigest(Sm3Digest(message), signature));
            const QByteArray otherKey = ofd::Sm2::SignerIdentityDigest(other.PublicPoint(), id);
            QVERIFY(!signer.VerifiesDigest(Sm3Digest(otherKey + message), signature));
        }
        // A 40-byte input is neither a 65-byte nor a 64-byte point, so no digest is produced.
        QVERIFY(ofd::Sm2::SignerIdentityDigest(signer.PublicPoint().left(40)).isEmpty());
    }

    void ManyThreadsVerifyAtOnce()
    {
        const Sm2TestSigner signer;
        const QByteArray key = signer.PublicPoint().toHex();
        const QByteArray message("shared");
        const QByteArray good = signer.SignRaw(message).toHex();
        // Byte 10 falls inside r, so this copy carries a corrupted r while good stays valid.
        const QByteArray bad = Flipped(signer.SignRaw(message), 10).toHex();
        QVector<QFuture<bool>> runs;
        for (int run = 0; run < 64; ++run)
            runs << QtConcurrent::run([&, run] {
                return Verify(key, ofd::Sm2::DefaultUserId, run % 2 ? bad : good, message) == (run % 2 == 0);
            });
        for (QFuture<bool> &run : runs)
            QVERIFY(run.result());
    }
};

OFD_TEST_MAIN(TestSm2)
#include "tst_sm2.moc"
