#include "core/ImageFormats.h"
#include "support/TestMain.h"

Q_DECLARE_METATYPE(ImageFormatType)

class TestImageFormats : public QObject
{
    Q_OBJECT
private slots:
    void Names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<ImageFormatType>("type");
        QTest::addColumn<bool>("qtDecodes");
        QTest::addColumn<bool>("needsExtraDecoder");
        QTest::newRow("jpg with blanks") << " jpg " << "JPEG" << ImageFormatType::Jpeg << true << false;
        QTest::newRow("png") << "png" << "PNG" << ImageFormatType::Png << true << false;
        QTest::newRow("tif") << "Tif" << "TIFF" << ImageFormatType::Tiff << true << false;
        QTest::newRow("gif") << "GIF" << "GIF" << ImageFormatType::Gif << true << false;
        QTest::newRow("bmp") << "bmp" << "BMP" << ImageFormatType::Bmp << true << false;
        QTest::newRow("jbig2") << "jbig2" << "JB2" << ImageFormatType::Jbig2 << false << true;
        QTest::newRow("gbig2") << "GBIG2" << "JB2" << ImageFormatType::Jbig2 << false << true;
        QTest::newRow("j2k") << "j2k" << "JPEG2000" << ImageFormatType::Jpeg2000 << false << true;
        QTest::newRow("jpf") << "JPF" << "JPEG2000" << ImageFormatType::Jpeg2000 << false << true;
        QTest::newRow("webp") << "webp" << "WEBP" << ImageFormatType::Unknown << false << false;
        QTest::newRow("empty") << "" << "" << ImageFormatType::Unknown << false << false;
    }
    void Names()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalized);
        QFETCH(ImageFormatType, type);
        QFETCH(bool, qtDecodes);
        QFETCH(bool, needsExtraDecoder);
        QCOMPARE(NormalizeImageFormatName(name), normalized);
        QCOMPARE(ImageFormatFromName(name), type);
        QCOMPARE(IsQtImageFormatName(name), qtDecodes);
        QCOMPARE(NeedsExtraImageDecoderName(name), needsExtraDecoder);
    }

    void ShortAndLongNames()
    {
        QCOMPARE(ImageFormatName(ImageFormatType::Jbig2), QString("JB2"));
        QCOMPARE(ImageFormatLongName(ImageFormatType::Jpeg2000), QString("JPEG 2000 (Advanced JPEG compression)"));
        QCOMPARE(ImageFormatLongNameOf("jpg"), QString("JPEG (Joint Photographic Experts Group)"));
        QCOMPARE(ImageFormatName(ImageFormatType::Unknown), QString("Unknown"));
        QCOMPARE(ImageFormatName(static_cast<ImageFormatType>(8)), QString("Unknown"));
        QCOMPARE(ImageFormatLongName(static_cast<ImageFormatType>(-1)), QString("Unknown format"));
        QCOMPARE(ImageFormatLongNameOf("webp"), QString("Unknown format"));
        QCOMPARE(SupportedImageFormatNames(),
                 QStringList({"JPEG", "JPEG2000", "PNG", "TIFF", "JB2", "GIF", "BMP"}));
        for (const QString &name : SupportedImageFormatNames())
            QCOMPARE(ImageFormatName(ImageFormatFromName(name)), name);
    }

    void Detect_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageFormatType>("type");
        QTest::newRow("png") << QByteArray::fromHex("89504e470d0a1a0a") << ImageFormatType::Png;
        QTest::newRow("jpeg") << QByteArray::fromHex("ffd8ffe0") << ImageFormatType::Jpeg;
        QTest::newRow("three jpeg bytes") << QByteArray::fromHex("ffd8ff") << ImageFormatType::Unknown;
        QTest::newRow("bmp") << QByteArray("BM\x36\x00", 4) << ImageFormatType::Bmp;
        QTest::newRow("gif") << QByteArray("GIF89a") << ImageFormatType::Gif;
        QTest::newRow("tiff little endian") << QByteArray::fromHex("49492a0008") << ImageFormatType::Tiff;
        QTest::newRow("tiff big endian") << QByteArray::fromHex("4d4d002a00") << ImageFormatType::Tiff;
        QTest::newRow("tiff without zero") << QByteArray::fromHex("49492a0108") << ImageFormatType::Unknown;
        QTest::newRow("jp2") << QByteArray::fromHex("0000000c6a5020200d0a870a") << ImageFormatType::Jpeg2000;
        QTest::newRow("jp2 eleven bytes") << QByteArray::fromHex("0000000c6a5020200d0a87") << ImageFormatType::Unknown;
        QTest::newRow("jbig2") << QByteArray::fromHex("974a42320d0a1a0a") << ImageFormatType::Jbig2;
        QTest::newRow("text") << QByteArray("hello") << ImageFormatType::Unknown;
        QTest::newRow("empty") << QByteArray() << ImageFormatType::Unknown;
    }
    void Detect()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ImageFormatType, type);
        QCOMPARE(DetectImageFormat(bytes), type);
    }

    void Readable()
    {
        QVERIFY(IsImageFormatReadable(" png"));
        QVERIFY(IsImageFormatReadable("jpg"));
        QVERIFY(!IsImageFormatReadable("JB2"));
        QVERIFY(!IsImageFormatReadable(""));
    }
};

OFD_TEST_MAIN(TestImageFormats)
#include "tst_imageformats.moc"
