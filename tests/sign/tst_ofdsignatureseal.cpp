/*
 * Tests that OfdSignatureSeal turns seal DER bytes into a record in either of two layouts (GM/T
 * 0031-2014 or GB/T 38540-2020), reading its text fields and its picture. Bitmap pictures keep
 * only their header when the seal is parsed and decode their pixels through
 * SealPicture::DecodeBitmap. OFD pictures stay undecoded until OfdGraphicsSeal::RenderBitmapSeal
 * fills their image. Seal bytes come from corpus packages, from the SealDer and Der builders, or
 * from a red disc that Qt encodes or a small hand-written GIF encoder produces. Pixel checks use
 * loose colour thresholds so that JPEG loss still passes.
 */
#include "core/OfdFileReader.h"
#include "core/OfdUnits.h"
#include "print/OfdToImage.h"
#include "model/OfdSignatureSeal.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdSignedValue.h"
#include "model/SealPicture.h"
#include "support/CorpusFiles.h"
#include "support/DerBuilder.h"
#include "support/SealDerBuilder.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtConcurrent>

namespace {

// Side of the square test picture in pixels; the disc is centred at (12, 12), so that pixel is red
// and a corner such as (1, 1) stays white.
constexpr int PictureSize = 24;

QImage RedDisc()
{
    QImage image(PictureSize, PictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    return image;
}

// Serialises the image into memory with Qt's writer for the given format; if Qt has no writer for
// it, save fails and the bytes come back empty.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt writes no GIF: two colours, each pair of pixels after a clear code, so the codes stay three bits wide.
QByteArray RedDiscGif()
{
    const QImage image = RedDisc();
    QByteArray gif("GIF89a");
    // Writes a 16-bit value low byte first, e.g. 24 becomes the bytes 0x18, 0x00.
    const auto word = [&gif](int value) { gif.append(char(value & 0xFF)).append(char(value >> 8)); };
    // Logical screen width and height.
    word(PictureSize);
    word(PictureSize);
    gif.append(QByteArray::fromHex("800000FFFFFFFF0000"));
    gif.append(char(0x2C));
    // Image position (0, 0) followed by its width and height.
    word(0);
    word(0);
    word(PictureSize);
    word(PictureSize);
    gif.append(char(0)).append(char(2));
    // LZW codes are packed least significant bit first; pending holds the bits not yet flushed and
    // pendingBits counts them.
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0;
    // Appends one 3-bit code above the pending bits and flushes every whole byte; e.g. codes 4
    // then 1 give pending 12 with 6 bits, and a further 4 makes 268 with 9 bits, flushing the byte
    // 0x0C and leaving 1 with 1 bit.
    const auto emitCode = [&](int code) {
        pending |= quint32(code) << pendingBits;
        pendingBits += 3;
        while (pendingBits >= 8) {
            codes.append(char(pending & 0xFF));
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    // These values match the minimum code size of 2 written above; sending a clear code before
    // every pair of pixels keeps the decoder's table from growing far enough to widen the codes.
    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    // Pixels go row by row: i % 24 is x and i / 24 is y; a pixel with red above 128 and green
    // below 128 gets index 1, any other gets 0.
    for (int i = 0; i < PictureSize * PictureSize; ++i) {
        if (i % 2 == 0)
            emitCode(clearCode);
        emitCode(qRed(image.pixel(i % PictureSize, i / PictureSize)) > 128
                             && qGreen(image.pixel(i % PictureSize, i / PictureSize)) < 128
                         ? 1
                         : 0);
    }
    // The end code may leave a partial byte, which the next step flushes padded with zero bits.
    emitCode(endCode);
    if (pendingBits > 0)
        codes.append(char(pending & 0xFF));
    // The code bytes are split into sub-blocks of at most 255 bytes, each preceded by its length;
    // 576 pixels need well under one block.
    for (int from = 0; from < codes.size(); from += 255) {
        const QByteArray block = codes.mid(from, 255);
        gif.append(char(block.size())).append(block);
    }
    // An empty sub-block closes the image data before the file's last byte.
    return gif.append(char(0)).append(char(0x3B));
}

// Loose thresholds, so JPEG artefacts and the blending left by transparent white still count as
// red.
bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// Number of pixels in the whole image that pass IsRed.
int CountRed(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += IsRed(image.pixel(x, y));
    return red;
}

// Opens a corpus package, parses its first signature's SignedValue.dat and returns the seal bytes
// embedded there; if the package does not open, the empty result makes ParseSeal fail in the
// caller.
QByteArray SealInSignedValue(const QString &package)
{
    OfdFileReader reader;
    if (!reader.Open(InTreeCorpusFile(package)))
        return {};
    OfdSignedValue value;
    value.ParseData(reader.GetFileContent("Doc_0/Signs/Sign_0/SignedValue.dat"));
    return value.GetSealData();
}

} // namespace

// Each slot parses one seal input and checks its fields, its picture and, where relevant, what
// decoding or rendering leaves in the picture.
class TestOfdSignatureSeal : public QObject
{
    Q_OBJECT
private slots:
    // A real bank receipt seal in the GB/T 38540-2020 layout, read from inside its signed value,
    // with every text field and the picture header checked against known values.
    void ReadsARealSealInsideASignedValue()
    {
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(SealInSignedValue("itl_bank_receipt_1.ofd")));
        QCOMPARE(seal.GetLayout(), OfdSignatureSeal::LayoutGbt38540);
        QCOMPARE(seal.GetVendorId(), QString("suwell_T"));
        QCOMPARE(seal.GetEsId(), QString("0000000008"));
        QCOMPARE(seal.GetSealType(), QString("1"));
        QCOMPARE(seal.GetSealName(), QString("客户回单专用章"));
        QCOMPARE(seal.GetCreateDate(), QString("2020-11-22 20:32:02"));
        QCOMPARE(seal.GetValidStart(), QString("2020-07-03 15:32:53"));
        QCOMPARE(seal.GetValidEnd(), QString("2024-07-03 15:32:53"));
        const QSharedPointer<SealPicture> picture = seal.GetPicture();
        QVERIFY(picture);
        QCOMPARE(picture->type, QString("png"));
        QVERIFY(!picture->IsOfd());
        QCOMPARE(picture->width, 45);
        QCOMPARE(picture->height, 35);
        // Only the header is read with the seal; the pixels are decoded as it is drawn.
        QVERIFY(picture->image.isNull());
        // With an empty size requested, the decoded image comes out at the picture's declared
        // size, and the red count proves real pixels were decoded.
        const QImage drawn = picture->DecodeBitmap(QSize()).image;
        QCOMPARE(drawn.size(), picture->declaredSize);
        QVERIFY(CountRed(drawn) > 100);
    }

    // A seal stored as its own Seal.esl entry rather than inside the signed value.
    void ReadsASealFile()
    {
        OfdFileReader reader;
        QVERIFY(reader.Open(InTreeCorpusFile("ofdrw_converter_h.ofd")));
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(reader.GetFileContent("Doc_0/Signs/Sign_0/Seal.esl")));
        QCOMPARE(seal.GetLayout(), OfdSignatureSeal::LayoutGbt38540);
        QVERIFY(!seal.GetSealName().isEmpty());
        QVERIFY(!seal.GetPicture()->DecodeBitmap(QSize()).image.isNull());
    }

    void DecodesPicturesInBothLayouts_data()
    {
        // Layout 1 rows build GM/T 0031-2014 bytes and layout 2 rows GB/T 38540-2020 bytes; the
        // test compares the integer with the parsed layout enum.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        for (const int layout : {1, 2}) {
            const QString name = layout == 1 ? "GM/T 0031-2014 " : "GB/T 38540-2020 ";
            QTest::newRow(qPrintable(name + "PNG")) << layout << "png" << Encoded(RedDisc(), "PNG");
            QTest::newRow(qPrintable(name + "JPEG")) << layout << "jpg" << Encoded(RedDisc(), "JPG");
            QTest::newRow(qPrintable(name + "BMP")) << layout << "bmp" << Encoded(RedDisc(), "BMP");
            QTest::newRow(qPrintable(name + "GIF")) << layout << "gif" << RedDiscGif();
        }
        // The type text does not choose the decoder.
        QTest::newRow("PNG named JPEG") << 2 << "jpeg" << Encoded(RedDisc(), "PNG");
    }

    // Builds seal bytes from SealDer's default fields with only the picture and seal type changed,
    // so the expected name, vendor and ID are read back from the same fields struct.
    void DecodesPicturesInBothLayouts()
    {
        QFETCH(int, layout);
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        SealDer::SealFields fields;
        fields.pictureType = type;
        fields.picture = bytes;
        // The integer seal type is returned as text, so 3 must read back as "3".
        fields.type = 3;
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(layout == 1 ? SealDer::Seal2014(fields) : SealDer::Seal2020(fields)));
        QCOMPARE(int(seal.GetLayout()), layout);
        QCOMPARE(seal.GetSealType(), QString("3"));
        QCOMPARE(seal.GetSealName(), fields.name);
        QCOMPARE(seal.GetVendorId(), fields.vendorId);
        QCOMPARE(seal.GetEsId(), fields.esId);
        // Both layouts keep their dates in other children of the property block.
        QCOMPARE(seal.GetCreateDate(), QString("2020-01-02 11:04:05"));
        QCOMPARE(seal.GetValidStart(), QString("2020-01-02 08:00:00"));
        QCOMPARE(seal.GetValidEnd(), QString("2030-01-02 08:00:00"));
        const QSharedPointer<SealPicture> picture = seal.GetPicture();
        QVERIFY(picture);
        QCOMPARE(picture->type, type);
        QCOMPARE(picture->width, fields.width);
        QCOMPARE(picture->data, bytes);
        // The declared size comes from the picture bytes themselves (24 x 24), whatever is given
        // in the width field.
        QCOMPARE(picture->declaredSize, QSize(PictureSize, PictureSize));
        // Drawn as seals are: white made transparent (JPEG's near white nearly so).
        const QImage image = picture->DecodeBitmap(QSize()).image;
        QCOMPARE(image.size(), QSize(PictureSize, PictureSize));
        QVERIFY(IsRed(image.pixel(12, 12)));
        // A corner pixel must be almost fully transparent, since white is keyed out; the limit of
        // 16 leaves room for JPEG's near white.
        QVERIFY(qAlpha(image.pixel(1, 1)) < 16);
    }

    // A hand-built GM/T 0031-2014 seal in which the property block holds only the type, and a
    // decoy picture block inside the info element lacks its height.
    void TakesThePictureFromTheFourthElement()
    {
        SealDer::SealFields fields;
        const QByteArray png = Encoded(RedDisc(), "PNG");
        // Picture block without its height; the root's fourth element holds all four fields.
        const QByteArray info = Der::Sequence({Der::Sequence({Der::Ia5String("ES"), Der::Integer(1), Der::Ia5String("v")}),
                                               Der::Ia5String("id"), Der::Sequence({Der::Integer(2)}),
                                               Der::Sequence({Der::Ia5String("gif"), Der::OctetString("x"), Der::Integer(1)})});
        // The root's fourth element carries the real picture: type, PNG bytes, width 30 and height
        // 31.
        const QByteArray bytes = Der::Sequence({info, Der::Sequence({}), Der::Sequence({}),
                                                Der::Sequence({Der::Ia5String("png"), Der::OctetString(png),
                                                               Der::Integer(30), Der::Integer(31)})});
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(bytes));
        QCOMPARE(seal.GetLayout(), OfdSignatureSeal::LayoutGmt0031);
        QCOMPARE(seal.GetPicture()->type, QString("png"));
        // Height 31 and a red centre show the picture was taken from the fourth element rather
        // than from the decoy block.
        QCOMPARE(seal.GetPicture()->height, 31);
        QVERIFY(IsRed(seal.GetPicture()->DecodeBitmap(QSize()).image.pixel(12, 12)));
        // The type comes from the sequence holding only 2, and since that sequence has nothing
        // else the name stays empty.
        QCOMPARE(seal.GetSealType(), QString("2"));
        QCOMPARE(seal.GetSealName(), QString());
    }

    // OFD detection must ignore case and also match the word inside a longer type text.
    void KeepsOfdPicturesUndecoded_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("lower") << "ofd";
        QTest::newRow("upper") << "OFD";
        QTest::newRow("inside a longer text") << "application/Ofd";
    }

    // The bytes are a valid PNG, yet an OFD type keeps them undecoded, so the type text decides
    // OFD versus bitmap even though it does not pick the bitmap decoder.
    void KeepsOfdPicturesUndecoded()
    {
        QFETCH(QString, type);
        SealDer::SealFields fields;
        fields.pictureType = type;
        fields.picture = Encoded(RedDisc(), "PNG");
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(SealDer::Seal2020(fields)));
        QVERIFY(seal.GetPicture()->IsOfd());
        QVERIFY(seal.GetPicture()->image.isNull());
    }

    // The corpus seal's picture is itself an OFD package, which the renderer rasterises at
    // OfdSignatureSeal::BitmapDpi.
    void RendersAnOfdSealAt600Dpi()
    {
        OfdSignatureSeal seal;
        QVERIFY(seal.ParseSeal(SealInSignedValue("ofdrw_converter_invoice_sample.ofd")));
        const QSharedPointer<SealPicture> picture = seal.GetPicture();
        QVERIFY(picture && picture->IsOfd() && picture->image.isNull());
        // Taken before rendering starts, so the worker can detect any change made while the seal
        // is drawn.
        const double screenDpi = GetDpi();
        // Workers read the resolution all along; it never leaves the screen's value.
        std::atomic<bool> rendering{true};
        // Polls GetDpi on another thread for as long as rendering runs; a single read that differs
        // makes steady false for the rest of the loop.
        QFuture<bool> watcher = QtConcurrent::run([&] {
            bool steady = true;
            while (rendering.load())
                steady = steady && GetDpi() == screenDpi;
            return steady;
        });
        OfdGraphicsSeal::RenderBitmapSeal(seal.GetPicture());
        // Stops the poll; result() then blocks until the worker returns its verdict.
        rendering = false;
        QVERIFY(watcher.result());
        QCOMPARE(GetDpi(), screenDpi);
        const QImage image = picture->image;
        QVERIFY(!image.isNull());
        // The picture bytes are parsed as an OFD document to learn the page size in millimetres
        // that the rendered image must match.
        OfdToImage document;
        QVERIFY(document.ParseOfdData(picture->data, 0));
        const QSharedPointer<OfdPageScene> page = document.GetPageScene(0);
        // 25.4 millimetres per inch; the expected width is the page width in millimetres times
        // this, within one pixel to allow for rounding.
        const double pixelsPerMm = OfdSignatureSeal::BitmapDpi / 25.4;
        QVERIFY(qAbs(image.width() - page->GetPageWidthMm() * pixelsPerMm) <= 1);
        QVERIFY(qAbs(image.height() - page->GetPageHeightMm() * pixelsPerMm) <= 1);
        QVERIFY(image.width() > 500);
        QVERIFY(IsWhite(image.pixel(0, 0)));
        const QPoint centre(image.width() / 2, image.height() / 2);
        int red = 0;
        // Samples every third pixel along the middle row and needs more than five red hits, enough
        // to show seal ink was drawn without depending on its exact shape.
        for (int x = 0; x < image.width(); x += 3)
            red += IsRed(image.pixel(x, centre.y()));
        QVERIFY2(red > 5, qPrintable(QString::number(red)));
    }

    // Picture bytes no decoder accepts: parsing reports failure but keeps the picture object and
    // the fields read before it.
    void KeepsTheRecordWhenThePictureFails()
    {
        SealDer::SealFields fields;
        fields.picture = "not an image";
        OfdSignatureSeal seal;
        // Declared before parsing; if the warning is not emitted, the test fails.
        QTest::ignoreMessage(QtWarningMsg, "OfdSignatureSeal::ParseSealImage - Failed to load image data");
        QVERIFY(!seal.ParseSeal(SealDer::Seal2020(fields)));
        QVERIFY(seal.GetPicture());
        QVERIFY(seal.GetPicture()->image.isNull());
        QCOMPARE(seal.GetSealName(), fields.name);
    }

    void RandomBytesGiveNoSeal()
    {
        // A fixed seed makes the 17011 random bytes the same on every run.
        QByteArray bytes(17011, '\0');
        QRandomGenerator random(42);
        for (char &octet : bytes)
            octet = char(random.bounded(256));
        // Random bytes, empty input and a short five-byte input must each give no picture and
        // empty fields.
        for (const QByteArray &candidate : {bytes, QByteArray(), QByteArray("\x30\x03\x02\x01\x05")}) {
            OfdSignatureSeal seal;
            QVERIFY(!seal.ParseSeal(candidate));
            QVERIFY(!seal.GetPicture());
            QCOMPARE(seal.GetSealName(), QString());
            QCOMPARE(seal.GetSealType(), QString());
            // The renderer is also handed the null picture that these inputs leave.
            OfdGraphicsSeal::RenderBitmapSeal(seal.GetPicture());
        }
        // An OFD picture whose bytes are no package draws nothing.
        SealDer::SealFields fields;
        fields.pictureType = "ofd";
        fields.picture = bytes;
        OfdSignatureSeal seal;
        // An OFD-typed picture is not decoded while parsing, so random bytes still parse; only
        // rendering meets them, and it leaves the image null.
        QVERIFY(seal.ParseSeal(SealDer::Seal2020(fields)));
        OfdGraphicsSeal::RenderBitmapSeal(seal.GetPicture());
        QVERIFY(seal.GetPicture()->image.isNull());
    }
};

OFD_TEST_MAIN(TestOfdSignatureSeal)
#include "tst_ofdsignatureseal.moc"
