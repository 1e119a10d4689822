/*
 * Checks the content crypto module: SM3 digests against fixed hex answers, with and without a stop
 * callback, and SM4-CBC encryption into base64 of a 16-byte IV followed by PKCS #7 padded
 * ciphertext. It also checks that decryption returns empty on any malformed input, the salted
 * password digest and the page-content path test. Random bytes come through a source callback.
 * FixedSource and FailingSource fix the IV or force a failure. Sm4CbcDecrypt reads the stored form
 * with OpenSSL alone, so the format is checked against something other than the module's own
 * decryption.
 */
#include "core/OfdContentCrypto.h"
#include "support/TestMain.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

// Random source that reports failure without writing anything; EncryptContent must then give an
// empty result.
bool FailingSource(unsigned char *, int)
{
    return false;
}

// Deterministic source: byte i becomes 0xA0 + i, so the IV is known in advance and can be compared
// byte for byte.
bool FixedSource(unsigned char *buffer, int length)
{
    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(0xA0 + i);
    return true;
}

// Decrypts the stored form with OpenSSL's SM4-CBC directly, independent of the module.
QByteArray Sm4CbcDecrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipherText)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    // Room for the whole ciphertext plus one block; the result is cut to the lengths OpenSSL
    // reports.
    QByteArray plain(cipherText.size() + 16, '\0');
    int updateLength = 0;
    int finalLength = 0;
    // Chained with &&, so a failing step skips the rest; the final step checks and strips the
    // padding and fails on bad padding.
    const bool ok = EVP_DecryptInit_ex(context, EVP_sm4_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char *>(key.constData()),
                                       reinterpret_cast<const unsigned char *>(iv.constData()))
                        == 1
        && EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(plain.data()), &updateLength,
                             reinterpret_cast<const unsigned char *>(cipherText.constData()), cipherText.size())
            == 1
        && EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char *>(plain.data()) + updateLength, &finalLength)
            == 1;
    EVP_CIPHER_CTX_free(context);
    // Any failure yields an empty array, the same convention DecryptContent is held to.
    return ok ? plain.left(updateLength + finalLength) : QByteArray();
}

} // namespace

class TestOfdContentCrypto : public QObject
{
    Q_OBJECT
private slots:
    void Sm3KnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("digestHex");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray("1ab21d8355cfa17f8e61194831e81a8f22bec8c728fefb747ed035eb5082aa2b");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray("66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0");
        // 64 bytes of input, so SM3 padding spills into a second 64-byte block.
        QTest::newRow("two blocks") << QByteArray("abcd").repeated(16)
                                    << QByteArray("debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732");
    }
    void Sm3KnownAnswers()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, digestHex);
        QCOMPARE(Sm3Digest(input).toHex(), digestHex);
        // A stop callback that never asks to stop must not change the digest.
        QCOMPARE(Sm3Digest(input, [] { return false; }).toHex(), digestHex);
    }

    // Taken in slices, the digest is the one of the whole; a stop request ends it between
    // slices with no digest.
    void SlicedDigestStopsBetweenSlices_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("slicesBeforeStop");
        QTest::addColumn<int>("asked");
        // The callback is asked once per slice: Sm3SliceBytes - 1 and Sm3SliceBytes bytes take one
        // slice and one question, one byte more takes two. In the last row the callback returns
        // true on its third call, so hashing ends before the third slice with no digest.
        QTest::newRow("one slice less a byte") << Sm3SliceBytes - 1 << 5 << 1;
        QTest::newRow("one slice") << Sm3SliceBytes << 5 << 1;
        QTest::newRow("one slice and a byte") << Sm3SliceBytes + 1 << 5 << 2;
        QTest::newRow("stopped in the third slice") << 5 * Sm3SliceBytes << 2 << 3;
    }
    void SlicedDigestStopsBetweenSlices()
    {
        QFETCH(int, size);
        QFETCH(int, slicesBeforeStop);
        QFETCH(int, asked);
        QByteArray data(size, Qt::Uninitialized);
        // Deterministic bytes; the i / 251 term shifts the pattern so it does not repeat every 256
        // bytes.
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 7 + i / 251);
        int questions = 0;
        // The callback counts its calls and asks to stop once more than slicesBeforeStop have been
        // made.
        const QByteArray digest = Sm3Digest(data, [&] { return ++questions > slicesBeforeStop; });
        QCOMPARE(questions, asked);
        // A stopped run gives an empty digest; otherwise it must equal the digest taken without a
        // callback.
        QCOMPARE(digest, asked > slicesBeforeStop ? QByteArray() : Sm3Digest(data));
    }

    void ContentKeyIsStable()
    {
        const QByteArray key = DeriveContentKey();
        // 16 bytes, the SM4 key size; the same key must come back on every call, or stored content
        // could not be decrypted later.
        QCOMPARE(key.size(), 16);
        QCOMPARE(DeriveContentKey(), key);
    }

    void RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("1 byte") << QByteArray("x");
        QTest::newRow("15 bytes") << QByteArray(15, 'a');
        QTest::newRow("16 bytes") << QByteArray(16, 'b');
        QTest::newRow("17 bytes") << QByteArray(17, 'c');
        // Embedded zeros check that the byte count, not a terminator, bounds the data.
        QTest::newRow("binary with zeros") << QByteArray("\x00\x01\xff\x00\x80", 5);
        QTest::newRow("page content")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ofd:Page>第1页</ofd:Page>\r\n").toUtf8();
    }
    void RoundTrip()
    {
        QFETCH(QByteArray, plain);
        const QByteArray text = EncryptContent(plain);
        // For the size check below, 1 or 15 bytes pad to one block, giving 32 raw bytes with the
        // IV; 16 or 17 bytes pad to two blocks, giving 48.
        QVERIFY(!text.isEmpty());
        // IV plus the PKCS #7 padded ciphertext, which always adds at least one byte.
        QCOMPARE(QByteArray::fromBase64(text).size(), 16 + (plain.size() / 16 + 1) * 16);
        QCOMPARE(DecryptContent(text), plain);
    }

    void StoredFormIsIvThenSm4Cbc()
    {
        const QByteArray plain("<ofd:Page/>");
        const QByteArray text = EncryptContent(plain, FixedSource);
        // Decoding and encoding again must give back the same text, so the stored text is
        // canonical base64.
        QCOMPARE(QByteArray::fromBase64(text).toBase64(), text);
        const QByteArray raw = QByteArray::fromBase64(text);
        QByteArray expectedIv(16, '\0');
        FixedSource(reinterpret_cast<unsigned char *>(expectedIv.data()), 16);
        QCOMPARE(raw.left(16), expectedIv);
        // The tail must decrypt with the derived key and the leading 16 bytes as IV, which pins
        // the format without relying on DecryptContent.
        QCOMPARE(Sm4CbcDecrypt(DeriveContentKey(), raw.left(16), raw.mid(16)), plain);
    }

    void SameTextEncryptsDifferently()
    {
        const QByteArray plain("same page content");
        const QByteArray first = EncryptContent(plain);
        const QByteArray second = EncryptContent(plain);
        QVERIFY(first != second);
        // Different outputs come from different IVs, and both still decrypt.
        QVERIFY(QByteArray::fromBase64(first).left(16) != QByteArray::fromBase64(second).left(16));
        QCOMPARE(DecryptContent(first), plain);
        QCOMPARE(DecryptContent(second), plain);
    }

    void RandomFailureFailsEncryption()
    {
        // The source's failure must give empty output, not ciphertext.
        QVERIFY(EncryptContent(QByteArray("secret page"), FailingSource).isEmpty());
    }

    void EmptyInputGivesEmptyOutput()
    {
        // Empty plain text gives empty stored text rather than an encrypted padding block, and
        // empty stored text decrypts to empty.
        QVERIFY(EncryptContent(QByteArray()).isEmpty());
        QVERIFY(DecryptContent(QByteArray()).isEmpty());
    }

    void DecryptFailures_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray raw = QByteArray::fromBase64(EncryptContent(QByteArray("hello")));
        // "hello" is 5 bytes, so its single block ends in 11 padding bytes of 0x0b; in CBC,
        // flipping IV byte 15 flips plain byte 15 and makes the last padding byte 0x0a.
        QByteArray ivFlipped = raw;
        // Flips the last plain byte, the padding length, so the padding check must fail.
        ivFlipped[15] = char(ivFlipped[15] ^ 0x01);
        const QByteArray longRaw = QByteArray::fromBase64(EncryptContent(QByteArray(40, 'p')));
        QByteArray blockFlipped = longRaw;
        // 40 bytes pad to 48, so longRaw holds 16 + 48 = 64 bytes; byte 47 is the last of the
        // second ciphertext block, and flipping it flips the last plain byte of the final block,
        // its padding length.
        blockFlipped[longRaw.size() - 17] = char(blockFlipped[longRaw.size() - 17] ^ 0x01);

        QTest::newRow("not base64") << QByteArray("!!!!****");
        QTest::newRow("iv only") << raw.left(16).toBase64();
        QTest::newRow("partial block") << raw.left(16 + 15).toBase64();
        // Dropping the final block leaves 16 + 32 bytes, whose base64 needs no '=' padding; the
        // appended AAAA decodes to three zero bytes, leaving 35 ciphertext bytes, not a whole
        // number of blocks.
        QTest::newRow("last block cut") << longRaw.left(longRaw.size() - 16).toBase64() + "AAAA";
        QTest::newRow("padding damaged through iv") << ivFlipped.toBase64();
        QTest::newRow("padding damaged through block") << blockFlipped.toBase64();
        // Unencrypted page XML must not be taken for stored text.
        QTest::newRow("plain xml") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                 "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                                 "<ofd:Content></ofd:Content></ofd:Page>\r\n");
    }
    void DecryptFailures()
    {
        QFETCH(QByteArray, text);
        QVERIFY(DecryptContent(text).isEmpty());
    }

    void PasswordDigestForm_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("abc");
        QTest::newRow("chinese") << QStringLiteral("密码123");
    }
    void PasswordDigestForm()
    {
        QFETCH(QString, password);
        // The salt is a 24-character C string; its value is not checked here.
        QCOMPARE(int(std::strlen(DocumentPasswordSalt)), 24);
        const QString digest = PasswordDigest(password);
        QCOMPARE(digest.size(), 64);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(digest).hasMatch());
        // The digest is lowercase hex of SM3 over the UTF-8 password followed by the salt; an
        // empty password still hashes the salt.
        QCOMPARE(digest, QString::fromLatin1(Sm3Digest(password.toUtf8() + DocumentPasswordSalt).toHex()));
    }

    void DifferentPasswordsDiffer()
    {
        QVERIFY(PasswordDigest(QStringLiteral("abc")) != PasswordDigest(QStringLiteral("abd")));
        // The salt changes the result, so the plain SM3 of the password must differ.
        QVERIFY(PasswordDigest(QStringLiteral("abc"))
                != QString::fromLatin1(Sm3Digest(QByteArray("abc")).toHex()));
    }

    void PageContentPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isPage");
        QTest::newRow("page") << "Doc_0/Pages/Page_0/Content.xml" << true;
        // Folder names match case-sensitively and the file name does not; only page folders count,
        // not templates or other files in a page folder.
        QTest::newRow("suffix case") << "Doc_0/Pages/Page_3/CONTENT.XML" << true;
        QTest::newRow("folder case") << "Doc_0/pages/page_0/Content.xml" << false;
        QTest::newRow("template") << "Doc_0/Tpls/Tpl_0/Content.xml" << false;
        QTest::newRow("page resource") << "Doc_0/Pages/Page_0/Res.xml" << false;
    }
    void PageContentPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, isPage);
        QCOMPARE(IsPageContentPath(path), isPage);
    }
};

OFD_TEST_MAIN(TestOfdContentCrypto)
#include "tst_ofdcontentcrypto.moc"
