/*
 * Tests the image decoding helpers on pictures built in memory: photo-like ramps saved at quality
 * 90, fixture JBIG2 streams, hand-made headers, and CMYK JPEGs carrying an ICC profile. JBIG2
 * cases cover decoding with globals in either place, refusal of bad streams, and the size and
 * memory limits. Other cases cover header-size refusal before decoding, format name resolution,
 * the pixel filters, decoding at a reduced painted size, CMYK conversion, and PNG encoding. Each
 * _data table feeds the slot of the same name through its columns.
 */
#include "ImageFixture.h"
#include "core/OfdCommon.h"
#include "model/ImageDecoding.h"
#include "model/PageObjectFixture.h"
#include "support/CmykJpegFixture.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <QtMath>

using namespace ImageFixture;

namespace {

// Smooth colour ramps with a slow ripple: what photographs look like to a decoder that
// averages blocks.
QImage Photo(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The ripple stays within -40 to 40; at x = 0 it is 0, so red starts at 0 and blue at
            // 128.
            const int ripple = int(40 * qSin(x / 37.0) * qCos(y / 53.0));
            // Each channel is clamped to 0..255 so the ripple cannot wrap around.
            row[x] = qRgb(qBound(0, x * 255 / size.width() + ripple, 255), qBound(0, y * 255 / size.height(), 255),
                          qBound(0, 128 + ripple, 255));
        }
    }
    return image;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 matters only to lossy formats; an unsupported format leaves the bytes empty.
    image.save(&buffer, format, 90);
    return bytes;
}

// The largest and the mean difference of any colour channel.
QPair<int, double> ChannelDifference(const QImage &a, const QImage &b)
{
    // Compares over a's size pixel by pixel, so b must be at least that large; the same size is
    // what the callers pass.
    int largest = 0;
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))}) {
                largest = qMax(largest, d);
                total += d;
            }
        }
    }
    // The mean is over all three channels of every pixel; e.g. one pixel differing by 6 in red
    // only gives largest 6 and mean 2.
    return {largest, double(total) / (3.0 * a.width() * a.height())};
}

// A JPEG whose frame header claims the size; nothing past the header is valid.
QByteArray JpegClaiming(quint16 width, quint16 height)
{
    // A real 16 by 16 JPEG is encoded and only its size fields are overwritten, so the header
    // still parses while the claimed size does not match the data.
    QByteArray bytes = Encoded(Photo(QSize(16, 16)), "JPEG");
    const int frame = bytes.indexOf("\xff\xc0");
    // Height goes at offsets 5 and 6 past the marker and width at 7 and 8, high byte first; e.g.
    // 30000 is written as 0x75 then 0x30.
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return bytes;
}

// Qt's own JPEG reader, the baseline that pictures without a usable profile must match.
QImage ReadByQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").read();
}

// Full inks, a light mixture, paper and the darkest black.
const QVector<CmykJpegFixture::Ink> Swatches = {
    {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {40, 80, 20, 30}, {0, 0, 0, 0}, {255, 255, 255, 255}};

// The middle of the first square of a swatch in a picture decoded at the scale.
QPoint MiddleOf(int swatch, double scale)
{
    // The swatches lie side by side in 16-pixel squares with their middle 8 pixels in; e.g. swatch
    // 2 at scale 0.5 gives (20, 4).
    return QPoint(int((16 * swatch + 8) * scale), int(8 * scale));
}

QByteArray ChannelsText(QRgb pixel)
{
    return QByteArray::number(qRed(pixel)) + ' ' + QByteArray::number(qGreen(pixel)) + ' '
        + QByteArray::number(qBlue(pixel));
}

} // namespace

// Registered so the enum can serve as a QTest data column.
Q_DECLARE_METATYPE(ImageReduction)

class TestImageDecoding : public QObject
{
    Q_OBJECT

private:
    // A pixel counts as black when its grey is below 64 of 255.
    static bool IsBlack(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }

private slots:
    void DecodesACorpusStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        // The same file under its file format name, as a stream without file header, with no name
        // and under a wrong name: all four must decode to the same code.
        const QByteArray file = QrCodeJbig2();
        QTest::newRow("file, GBIG2") << file << "GBIG2";
        QTest::newRow("embedded stream, JB2") << WithoutFileHeader(file) << "JB2";
        QTest::newRow("file recognised by its header") << file << "";
        QTest::newRow("file under a wrong name") << file << "XYZ";
    }

    void DecodesACorpusStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        const QImage image = DecodeImageBytes(bytes, format);
        QCOMPARE(image.size(), QSize(100, 100));
        // The finder patterns of the QR code: dark ring, light ring, dark core.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(82, 0), QPoint(0, 82)}) {
            QVERIFY(IsBlack(image, corner.x() + 1, corner.y() + 1));
            QVERIFY(!IsBlack(image, corner.x() + 3, corner.y() + 3));
            QVERIFY(IsBlack(image, corner.x() + 8, corner.y() + 8));
        }
        QVERIFY(!IsBlack(image, 85, 85));
    }

    void GivesThePageAsPbm()
    {
        // A 9 by 2 page: 9 pixels need 2 bytes per row, so two rows add 4 zero bytes to the 7-byte
        // header, 11 bytes in all.
        const QByteArray pbm = DecodeJbig2(BlankPageStream(9, 2));
        // Rows padded to whole bytes, white as zero bits.
        QCOMPARE(pbm, QByteArray("P4\n9 2\n\0\0\0\0", 11));
    }

    // Global segments, in a stream of their own or ahead of the page's segments in the
    // same stream: the page's halftone region draws a pattern the globals define.
    void UsesGlobalSegments_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("globals");
        QTest::newRow("globals stream") << HalftonePageStream() << PatternGlobals();
        QTest::newRow("within the stream") << PatternGlobals() + HalftonePageStream() << QByteArray();
    }

    void UsesGlobalSegments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, globals);
        // The decoder's output is a PBM, read back through Qt to test its pixels.
        const QImage image = QImage::fromData(DecodeJbig2(bytes, globals), "PBM");
        QCOMPARE(image.size(), QSize(16, 8));
        for (int y = 0; y < 8; ++y) {
            // Columns 0 to 7 are black and 8 to 15 white on every row, the pattern the globals
            // define.
            QVERIFY(IsBlack(image, 0, y) && IsBlack(image, 7, y));
            QVERIFY(!IsBlack(image, 8, y) && !IsBlack(image, 15, y));
        }
    }

    void RefusesUndecodableJbig2_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("globals");
        const QByteArray file = QrCodeJbig2();
        QTest::newRow("text") << QByteArray("not a JBIG2 stream at all") << QByteArray();
        // A valid file header followed by 64 junk bytes must be refused, not partly decoded.
        QTest::newRow("file header, then junk") << file.left(13) + QByteArray(64, '\xa5') << QByteArray();
        QTest::newRow("segment of an unknown type") << QByteArray("\0\0\0\1\x3d\0\1\0\0\0\0", 11) << QByteArray();
        // A halftone page without its pattern globals must be refused rather than drawn empty.
        QTest::newRow("pattern missing") << HalftonePageStream() << QByteArray();
        QTest::newRow("globals are junk") << HalftonePageStream() << QByteArray("\xff\xff\xff\xff\x10\0\0", 7);
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void RefusesUndecodableJbig2()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, globals);
        // Empty input is refused without a warning, so the warning is expected only for non-empty
        // bytes.
        if (!bytes.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[DecodeJbig2\\] JBIG2 stream not decoded:"));
        QVERIFY(DecodeJbig2(bytes, globals).isEmpty());
    }

    // A page of 100,000 x 100,000 pixels would take 1.25 GB at one bit a pixel: the
    // decoder's allocator refuses it, so the process never holds it.
    void RefusesAHugePageWithinTheMemoryLimit()
    {
        // Peak resident memory is measured from here on.
        const PeakResident peak;
        QTest::ignoreMessage(QtWarningMsg, "[DecodeJbig2] JBIG2 stream not decoded: \"memory limit reached\"");
        QVERIFY(DecodeJbig2(BlankPageStream(100000, 100000)).isEmpty());
        QVERIFY(peak.IsActive());
        // The allowed growth is the decoder's own memory limit plus 16 MiB of slack.
        const double limitMib = Jbig2MemoryLimitBytes / 1048576.0 + 16;
        QVERIFY2(peak.GrowthMib() < limitMib, qPrintable(QString::number(peak.GrowthMib())));
    }

    // Pages up to the pixels any decoded image may have come through; above that they are
    // refused, by the size check or, further up, by the memory limit.
    void LimitsThePageSize_data()
    {
        QTest::addColumn<quint32>("width");
        QTest::addColumn<quint32>("height");
        QTest::addColumn<QString>("warning");
        // 10000 by 10000 decodes to a PBM of that size; 12000 square is refused by the size check,
        // and 20000 square already fails in the decoder's allocator.
        QTest::newRow("the largest page") << quint32(10000) << quint32(10000) << QString();
        QTest::newRow("above the image limit") << quint32(12000) << quint32(12000)
                                               << "[DecodeJbig2] Image too large, not decoded: 12000 x 12000";
        QTest::newRow("above the memory limit") << quint32(20000) << quint32(20000)
                                                << "[DecodeJbig2] JBIG2 stream not decoded: \"memory limit reached\"";
    }

    void LimitsThePageSize()
    {
        QFETCH(quint32, width);
        QFETCH(quint32, height);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const QByteArray pbm = DecodeJbig2(BlankPageStream(width, height));
        // Output is empty exactly when a warning is expected.
        QCOMPARE(pbm.isEmpty(), !warning.isEmpty());
        if (!pbm.isEmpty())
            QCOMPARE(QImage::fromData(pbm, "PBM").size(), QSize(int(width), int(height)));
    }

    void RefusesOversizedImagesBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("warning");
        // Only the headers are valid, so the refusal must come from the declared size before any
        // decoding.
        QTest::newRow("PNG header") << PngHeaderOnly(30000, 30000) << "PNG"
                                    << "[DecodeImageBytes] Image too large, not decoded: 30000 x 30000";
        QTest::newRow("PBM header") << QByteArray("P4\n20000 20000\n\xff\xff", 17) << "PBM"
                                    << "[DecodeImageBytes] Image too large, not decoded: 20000 x 20000";
    }

    void RefusesOversizedImagesBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QString, warning);
        QTest::ignoreMessage(QtWarningMsg, warning.toLatin1());
        QVERIFY(DecodeImageBytes(bytes, format).isNull());
        // A 10000 by 1 PNG stays within the limit and decodes even under the PBM name, so the
        // refusal above was by pixel count.
        QVERIFY(!DecodeImageBytes(SolidPng(10000, 1, Qt::red), format).isNull());
    }

    void LoadsFormatsWithTheirHints_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("loaded");
        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "JPEG");
        // A trailing blank in the name must not stop loading.
        QTest::newRow("jpg with blank") << jpeg << "jpg " << true;
        QTest::newRow("png, no name") << PngBytes(red) << "" << true;
        // PNG bytes named JPEG still load: the bytes decide the format.
        QTest::newRow("png named JPEG") << PngBytes(red) << "JPEG" << true;
        QTest::newRow("junk") << QByteArray("not an image") << "PNG" << false;
        QTest::newRow("empty") << QByteArray() << "PNG" << false;
    }

    void LoadsFormatsWithTheirHints()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(bool, loaded);
        const QSharedPointer<QImage> image = LoadImageBytes(bytes, format);
        QCOMPARE(!image.isNull(), loaded);
        if (image) {
            // Every loaded image is expected in premultiplied ARGB, whatever its source format.
            QCOMPARE(image->format(), QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image->size(), QSize(4, 3));
            QVERIFY(qRed(image->pixel(1, 1)) > 240 && qGreen(image->pixel(1, 1)) < 16);
        }
    }

    void ResolvesFormatNames_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("resolved");
        // Names are trimmed, upper-cased and mapped from aliases; recognisable bytes override the
        // name; headerless bytes keep their name's mapping, and an unknown name comes back
        // upper-cased.
        QTest::newRow("alias") << " jpg " << QByteArray("anything") << "JPEG";
        QTest::newRow("GBIG2") << "GBIG2" << QByteArray() << "JB2";
        QTest::newRow("empty, PNG bytes") << "" << SolidPng(1, 1, Qt::red) << "PNG";
        QTest::newRow("empty, JBIG2 header") << "" << QrCodeJbig2() << "JB2";
        QTest::newRow("bytes win over a wrong name") << "BMP" << SolidPng(1, 1, Qt::red) << "PNG";
        QTest::newRow("name of headerless bytes") << "jbig2" << QByteArray("\0\0\0\0\x30", 5) << "JB2";
        QTest::newRow("unknown, unknown bytes") << "xyz" << QByteArray("abcdef") << "XYZ";
    }

    void ResolvesFormatNames()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, resolved);
        QCOMPARE(ResolveImageFormatName(format, bytes), resolved);
    }

    void RemovesWhiteBackground_data()
    {
        QTest::addColumn<bool>("withAlpha");
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<QRgb>("expected");
        // White turns fully transparent; lighter colours lose alpha by their smallest channel,
        // e.g. grey 200 becomes black at alpha 255 - 200 = 55, and 255, 200, 200 becomes red at
        // alpha 55. Saturated colours stay opaque, near white goes fully transparent, and pixels
        // that already carry alpha are kept.
        QTest::newRow("white") << false << qRgb(255, 255, 255) << QRgb(0);
        QTest::newRow("light grey") << false << qRgb(200, 200, 200) << qRgba(0, 0, 0, 55);
        QTest::newRow("light tint") << false << qRgb(255, 200, 200) << qRgba(255, 0, 0, 55);
        QTest::newRow("saturated red") << false << qRgb(255, 0, 0) << qRgb(255, 0, 0);
        QTest::newRow("near white") << false << qRgb(253, 254, 255) << QRgb(0);
        QTest::newRow("transparent kept") << true << qRgba(10, 20, 30, 0) << qRgba(10, 20, 30, 0);
        QTest::newRow("half transparent red") << true << qRgba(255, 0, 0, 100) << qRgba(255, 0, 0, 100);
    }

    void RemovesWhiteBackground()
    {
        QFETCH(bool, withAlpha);
        QFETCH(QRgb, pixel);
        QFETCH(QRgb, expected);
        // Two pixels, all of one colour; the second is checked.
        QImage source(2, 1, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        source.fill(pixel);
        const QImage result = RemoveWhiteBackground(source);
        // The result is non-premultiplied ARGB32 whether the source had alpha or not.
        QCOMPARE(result.format(), QImage::Format_ARGB32);
        QCOMPARE(result.pixel(1, 0), expected);
    }

    void FiltersLeaveNearWhiteAlone()
    {
        QImage source(2, 1, QImage::Format_ARGB32);
        // A near-white pixel must pass every filter unchanged, or in binarizing come out white
        // with its alpha; the coloured one is recoloured, turned black, darkened to grey 60, given
        // alpha 7, or keyed out.
        source.setPixel(0, 0, qRgba(251, 252, 253, 200));
        source.setPixel(1, 0, qRgba(100, 150, 200, 180));
        const QImage recolored = RecolorNonWhite(source, QColor(1, 2, 3));
        QCOMPARE(recolored.pixel(0, 0), source.pixel(0, 0));
        QCOMPARE(recolored.pixel(1, 0), qRgba(1, 2, 3, 180));
        const QImage binary = BinarizeImage(source);
        QCOMPARE(binary.pixel(0, 0), qRgba(255, 255, 255, 200));
        QCOMPARE(binary.pixel(1, 0), qRgba(0, 0, 0, 180));
        QCOMPARE(DarkenNonWhite(source).pixel(1, 0), qRgba(60, 60, 60, 180));
        QCOMPARE(SetImageAlpha(source, 7).pixel(1, 0), qRgba(100, 150, 200, 7));
        const QImage keyed = MakeColorTransparent(source, QColor(100, 150, 200));
        QCOMPARE(keyed.pixel(1, 0), qRgba(100, 150, 200, 0));
        QCOMPARE(keyed.pixel(0, 0), source.pixel(0, 0));
    }

    // A picture shown well below its size decodes at the painted size where the decoder
    // reduces natively (JPEG), or in every format when asked (seal pictures); the result
    // matches the full decode scaled smoothly, every channel within 24 levels and within 2
    // on average (block averaging and rounding).
    void DecodesAtThePaintedSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<ImageReduction>("reduction");
        QTest::addColumn<QSize>("full");
        QTest::addColumn<QSize>("painted");
        QTest::addColumn<QSize>("decoded");
        // Native reduction shrinks only formats whose decoder reduces natively; AnyFormat reduces
        // every format.
        const ImageReduction native = ImageReduction::NativeFormats;
        const ImageReduction any = ImageReduction::AnyFormat;
        QTest::newRow("JPEG, a quarter") << "JPEG" << native << QSize(1600, 1200) << QSize(400, 300) << QSize(400, 300);
        QTest::newRow("JPEG, odd factor") << "JPEG" << native << QSize(1600, 1200) << QSize(333, 250) << QSize(333, 250);
        QTest::newRow("JPEG, one side reduced") << "JPEG" << native << QSize(1600, 300) << QSize(400, 300)
                                                << QSize(400, 300);
        // At 480 by 360 painted at 420 by 320 the reduction is small enough that the full size is
        // decoded.
        QTest::newRow("JPEG near its painted size") << "JPEG" << native << QSize(480, 360) << QSize(420, 320)
                                                    << QSize(480, 360);
        // A picture painted larger than its size decodes at its own size, never enlarged.
        QTest::newRow("JPEG painted larger") << "JPEG" << native << QSize(400, 300) << QSize(800, 600) << QSize(400, 300);
        QTest::newRow("JPEG, no painted size") << "JPEG" << native << QSize(800, 600) << QSize() << QSize(800, 600);
        QTest::newRow("PNG decodes whole") << "PNG" << native << QSize(800, 600) << QSize(200, 150) << QSize(800, 600);
        QTest::newRow("PNG, any format") << "PNG" << any << QSize(800, 600) << QSize(200, 150) << QSize(200, 150);
        QTest::newRow("BMP, any format") << "BMP" << any << QSize(800, 600) << QSize(200, 150) << QSize(200, 150);
        QTest::newRow("PNG near its painted size") << "PNG" << any << QSize(480, 360) << QSize(420, 320)
                                                   << QSize(480, 360);
        QTest::newRow("JPEG, any format") << "JPEG" << any << QSize(1600, 1200) << QSize(400, 300) << QSize(400, 300);
    }

    void DecodesAtThePaintedSize()
    {
        QFETCH(QString, format);
        QFETCH(ImageReduction, reduction);
        QFETCH(QSize, full);
        QFETCH(QSize, painted);
        QFETCH(QSize, decoded);
        // The format column doubles as the encoder's format name.
        const QByteArray bytes = Encoded(Photo(full), format.toLatin1().constData());
        QSize declared;
        // declared receives the size the header states, whatever size is decoded.
        QImage image = DecodeImageBytes(bytes, format, painted, &declared, reduction);
        QVERIFY(!image.isNull());
        QCOMPARE(declared, full);
        QCOMPARE(image.size(), decoded);
        // LoadImageBytes is checked only with native reduction, its painted-size case, and must
        // agree on size.
        if (reduction == ImageReduction::NativeFormats) {
            const QSharedPointer<QImage> loaded = LoadImageBytes(bytes, format, painted);
            QVERIFY(loaded);
            QCOMPARE(loaded->size(), decoded);
            QCOMPARE(loaded->format(), QImage::Format_ARGB32_Premultiplied);
        }
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Reference: the full decode scaled smoothly to the decoded size, the best a reduced
        // decode can match.
        const QImage reference = DecodeImageBytes(bytes, format).scaled(decoded, Qt::IgnoreAspectRatio,
                                                                         Qt::SmoothTransformation);
        const QPair<int, double> difference = ChannelDifference(image, reference);
        QVERIFY2(difference.first <= 24 && difference.second <= 2.0,
                 qPrintable(QStringLiteral("largest %1, mean %2").arg(difference.first).arg(difference.second)));
    }

    // The header check comes before any reduction is set up.
    void RefusesOversizedHeadersAtAPaintedSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        // A header claiming 30000 square on top of a 16 by 16 picture.
        QTest::newRow("JPEG") << JpegClaiming(30000, 30000) << "JPEG";
        QTest::newRow("PNG") << PngHeaderOnly(30000, 30000) << "PNG";
    }

    void RefusesOversizedHeadersAtAPaintedSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QTest::ignoreMessage(QtWarningMsg, "[DecodeImageBytes] Image too large, not decoded: 30000 x 30000");
        // Asking for a 100 by 100 painted size must not get past the header check.
        QVERIFY(DecodeImageBytes(bytes, format, QSize(100, 100)).isNull());
    }

    // CMYK with an embedded profile comes out as Little CMS converts its inks, whichever way
    // the picture is coded, decoded whole or in bands, at its size or reduced.
    void ConvertsCmykThroughItsProfile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("painted");
        QTest::addColumn<bool>("adobe");
        QTest::addColumn<bool>("ycck");
        QTest::addColumn<int>("restartInterval");
        // The small picture decodes in one pass; the large one with restart markers every 7 is the
        // banded case.
        const QSize small(128, 96);
        const QSize large(1400, 900);
        QTest::newRow("inverted CMYK") << small << QSize() << true << false << 0;
        QTest::newRow("YCCK") << small << QSize() << true << true << 0;
        QTest::newRow("plain samples without an Adobe segment") << small << QSize() << false << false << 0;
        QTest::newRow("reduced") << small << QSize(64, 48) << true << true << 0;
        QTest::newRow("bands") << large << QSize() << true << true << 7;
        QTest::newRow("bands, reduced") << large << QSize(700, 450) << true << false << 7;
    }
    void ConvertsCmykThroughItsProfile()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, painted);
        QFETCH(bool, adobe);
        QFETCH(bool, ycck);
        QFETCH(int, restartInterval);
        const QByteArray profile = CmykJpegFixture::PaleInkProfile();
        QVERIFY(!profile.isEmpty());
        const QByteArray bytes = CmykJpegFixture::Jpeg(size, Swatches, {profile, adobe, ycck, restartInterval});
        const QImage image = DecodeImageBytes(bytes, QStringLiteral("JPEG"), painted);
        // The decoded size is the painted size when one is given, else the full size.
        QCOMPARE(image.size(), painted.isValid() ? painted : size);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // Ratio of decoded to full width, to find each swatch's middle in a reduced picture.
        const double scale = double(image.width()) / size.width();
        for (int swatch = 0; swatch < Swatches.size(); ++swatch) {
            const QRgb pixel = image.pixel(MiddleOf(swatch, scale));
            const QRgb expected = CmykJpegFixture::Reference(profile, Swatches.at(swatch));
            // The largest channel difference from the reference conversion, allowed up to 4
            // levels.
            const int difference = qMax(qAbs(qRed(pixel) - qRed(expected)),
                                        qMax(qAbs(qGreen(pixel) - qGreen(expected)), qAbs(qBlue(pixel) - qBlue(expected))));
            QVERIFY2(difference <= 4, "swatch " + QByteArray::number(swatch) + ": " + ChannelsText(pixel) + " against "
                                          + ChannelsText(expected));
        }
        // The profile is what makes the colour: full cyan stays pale.
        QVERIFY2(qRed(image.pixel(MiddleOf(0, scale))) > 30, ChannelsText(image.pixel(MiddleOf(0, scale))));
    }

    // Decoded in one pass with its colours converted in bands after it, or cut into bands at its
    // restart markers: every row comes out the same.
    void CmykOfOnePassMatchesItsBands_data()
    {
        QTest::addColumn<QSize>("painted");
        QTest::newRow("full size") << QSize();
        QTest::newRow("reduced") << QSize(700, 450);
    }
    void CmykOfOnePassMatchesItsBands()
    {
        QFETCH(QSize, painted);
        const QByteArray profile = CmykJpegFixture::PaleInkProfile();
        QVERIFY(!profile.isEmpty());
        const QSize size(1400, 900);
        // The same picture coded without restart markers and with them every 7.
        const QImage onePass = DecodeImageBytes(CmykJpegFixture::Jpeg(size, Swatches, {profile, true, true, 0}),
                                                QStringLiteral("JPEG"), painted);
        const QImage banded = DecodeImageBytes(CmykJpegFixture::Jpeg(size, Swatches, {profile, true, true, 7}),
                                               QStringLiteral("JPEG"), painted);
        QVERIFY(!onePass.isNull());
        QCOMPARE(onePass.size(), painted.isValid() ? painted : size);
        // Every pixel must be equal, not just close.
        QVERIFY(onePass == banded);
    }

    // Without a usable profile the picture decodes exactly as Qt's reader gives it.
    void CmykWithoutAUsableProfileDecodesAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        const QSize size(64, 32);
        QTest::newRow("no profile") << CmykJpegFixture::Jpeg(size, Swatches, {}) << QString();
        // The profile is split into chunks in the JPEG; here there is only one.
        QByteArray incomplete = CmykJpegFixture::Jpeg(size, Swatches, {CmykJpegFixture::PaleInkProfile()});
        // The only chunk claims a second one.
        incomplete[incomplete.indexOf(QByteArray("ICC_PROFILE\0", 12)) + 13] = 2;
        QTest::newRow("a chunk missing") << incomplete
                                         << "[IccCmykTransform::ForJpeg] Embedded ICC profile incomplete: 1 of 2 chunks";
        // 300 bytes of x stand where a profile belongs and must be rejected as not CMYK.
        QByteArray notCmyk = CmykJpegFixture::Jpeg(size, Swatches, {QByteArray(300, 'x')});
        QTest::newRow("not a profile") << notCmyk << "[IccCmykTransform::Create] Not a CMYK ICC profile: 300 bytes";
    }
    void CmykWithoutAUsableProfileDecodesAsQtReadsIt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const QImage image = DecodeImageBytes(bytes, QStringLiteral("JPEG"));
        QVERIFY(!image.isNull());
        // Pixels must equal Qt's reader exactly, so no conversion is applied.
        QVERIFY(image == ReadByQt(bytes));
    }

    // The header alone tells the size, within the budget of page images.
    void ReadsTheDeclaredSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("warning");
        QTest::newRow("PNG") << SolidPng(30, 20, Qt::red) << QSize(30, 20) << QString();
        // 10000 by 10000 sits exactly at the budget and is read; one more row is refused with a
        // warning.
        QTest::newRow("PNG header at the budget") << PngHeaderOnly(10000, 10000) << QSize(10000, 10000) << QString();
        QTest::newRow("PNG header above it") << PngHeaderOnly(10000, 10001) << QSize()
                                             << "[DecodeImageBytes] Image too large, not decoded: 10000 x 10001";
        QTest::newRow("not an image") << QByteArray("not an image") << QSize() << QString();
        QTest::newRow("empty") << QByteArray() << QSize() << QString();
    }

    void ReadsTheDeclaredSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.toLatin1());
        // No format name is given, so the format must come from the bytes.
        QCOMPARE(ReadDeclaredImageSize(bytes, QString()), size);
    }

    void EncodesPng()
    {
        // An empty image gives empty bytes.
        QVERIFY(ImageToPngBytes(QImage()).isEmpty());
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 40));
        const QByteArray png = ImageToPngBytes(image);
        QVERIFY(png.startsWith("\x89PNG"));
        // The round trip keeps colour and alpha exactly: 10, 20, 30 at alpha 40.
        QCOMPARE(QImage::fromData(png).convertToFormat(QImage::Format_ARGB32).pixel(2, 1), qRgba(10, 20, 30, 40));
    }
};

OFD_TEST_MAIN(TestImageDecoding)
#include "tst_imagedecoding.moc"
