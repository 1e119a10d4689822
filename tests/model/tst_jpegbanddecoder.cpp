#include "model/ImageDecoding.h"
#include "model/JpegBandDecoder.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtMath>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The coding of a fixture: its colour model, the horizontal and vertical sampling factors
// of the first component, and the restart interval in MCUs (0 for none).
struct Coding
{
    J_COLOR_SPACE space = JCS_RGB;
    int h = 1;
    int v = 1;
    int restartInterval = 0;
};

// Ramps with a ripple and a little noise, so that any row or column out of place shows.
uchar Sample(int x, int y, int channel)
{
    const int ripple = int(60 * qSin((x + 13 * channel) / 23.0) * qCos(y / 31.0));
    return uchar(qBound(0, (x * 3 + y * 5 + channel * 70) % 200 + ripple + (x * y + channel) % 7, 255));
}

// Encoded by the library itself, as Qt's writer sets no restart interval.
QByteArray Encode(const QSize &size, const Coding &coding)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = coding.space == JCS_GRAYSCALE ? 1 : coding.space == JCS_CMYK ? 4 : 3;
    info.in_color_space = coding.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    info.comp_info[0].h_samp_factor = coding.h;
    info.comp_info[0].v_samp_factor = coding.v;
    info.restart_interval = unsigned(coding.restartInterval);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(size.width() * info.input_components, Qt::Uninitialized);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            for (int c = 0; c < info.input_components; ++c)
                row[x * info.input_components + c] = char(Sample(x, y, c));
        }
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), int(outSize));
    free(out);
    return bytes;
}

QImage ReadByQt(const QByteArray &bytes, const QSize &scaledSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setScaledSize(scaledSize);
    return reader.read();
}

// The offset of the n-th restart marker's number byte; -1 when there are fewer.
int RestartMarkerAt(const QByteArray &bytes, int n)
{
    int found = 0;
    for (int at = bytes.indexOf("\xFF\xDA"); at >= 0 && at + 1 < bytes.size(); ++at) {
        const uchar next = uchar(bytes.at(at + 1));
        if (uchar(bytes.at(at)) == 0xFF && next >= 0xD0 && next <= 0xD7 && found++ == n)
            return at + 1;
    }
    return -1;
}

} // namespace

class TestJpegBandDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Bands give exactly Qt's pixels, at the full size, at a reduced decode and at an odd
    // size scaled after it.
    void SameAsQt_data()
    {
        QTest::addColumn<int>("space");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("scaledSize");
        const QSize size(1400, 900);
        const QList<QPair<const char *, QSize>> scales = {
            {"full", QSize()}, {"half", QSize(700, 450)}, {"odd", QSize(517, 333)}};
        for (const auto &scale : scales) {
            const QByteArray name(scale.first);
            QTest::newRow("rgb 4:4:4, " + name) << int(JCS_RGB) << 1 << 1 << 5 << size << scale.second;
            QTest::newRow("rgb 4:2:2, " + name) << int(JCS_RGB) << 2 << 1 << 4 << size << scale.second;
            QTest::newRow("cmyk, " + name) << int(JCS_CMYK) << 1 << 1 << 7 << size << scale.second;
            QTest::newRow("grey, " + name) << int(JCS_GRAYSCALE) << 1 << 1 << 3 << size << scale.second;
        }
        // Intervals that meet a row start only every few rows, and a last row of MCUs cut short.
        QTest::newRow("interval prime to the row") << int(JCS_RGB) << 1 << 1 << 7 << QSize(1403, 1001) << QSize();
        QTest::newRow("interval over rows") << int(JCS_CMYK) << 1 << 1 << 302 << QSize(1203, 1201)
                                            << QSize(601, 600);
    }
    void SameAsQt()
    {
        QFETCH(int, space);
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(int, interval);
        QFETCH(QSize, size);
        QFETCH(QSize, scaledSize);
        const QByteArray bytes = Encode(size, {J_COLOR_SPACE(space), h, v, interval});
        const QImage banded = JpegBandDecoder::Decode(bytes, scaledSize);
        QVERIFY(!banded.isNull());
        const QImage expected = ReadByQt(bytes, scaledSize);
        QCOMPARE(banded.format(), expected.format());
        QCOMPARE(banded.size(), expected.size());
        QVERIFY(banded == expected);
    }

    // What bands cannot keep exact goes to Qt's reader, and the picture still decodes.
    void LeftToQt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QSize size(1400, 900);
        QTest::newRow("no restart interval") << Encode(size, {JCS_RGB, 1, 1, 0});
        QTest::newRow("rows subsampled") << Encode(size, {JCS_RGB, 2, 2, 4});
        QTest::newRow("small picture") << Encode(QSize(900, 700), {JCS_RGB, 1, 1, 4});
        QByteArray misnumbered = Encode(size, {JCS_RGB, 1, 1, 4});
        misnumbered[RestartMarkerAt(misnumbered, 3)] = char(0xD6);
        QTest::newRow("restart misnumbered") << misnumbered;
        QByteArray truncated = Encode(size, {JCS_RGB, 1, 1, 4});
        truncated.chop(truncated.size() / 3);
        QTest::newRow("cut short") << truncated;
        QTest::newRow("progressive") << [size] {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.write(image);
            return bytes;
        }();
    }
    void LeftToQt()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(JpegBandDecoder::Decode(bytes, QSize(700, 450)).isNull());
        const QImage decoded = DecodeImageBytes(bytes, QStringLiteral("JPEG"), QSize(700, 450));
        QVERIFY(!decoded.isNull());
        QVERIFY(decoded == ReadByQt(bytes, QSize(700, 450)));
    }

    // A damaged interval inside a band (a stray marker in the coded data) makes the
    // decoder warn: the whole picture goes to Qt's reader rather than part of it.
    void DamagedDataLeftToQt()
    {
        QByteArray bytes = Encode(QSize(1400, 900), {JCS_RGB, 1, 1, 4});
        const int marker = RestartMarkerAt(bytes, 40);
        QVERIFY(marker > 0);
        bytes[marker + 5] = char(0xFF);
        bytes[marker + 6] = char(0xC9);
        QVERIFY(JpegBandDecoder::Decode(bytes, QSize()).isNull());
    }
};

OFD_TEST_MAIN(TestJpegBandDecoder)
#include "tst_jpegbanddecoder.moc"
