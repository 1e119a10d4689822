#include "core/OfdFileReader.h"
#include "model/ImageDecoding.h"
#include "support/CmykJpegFixture.h"
#include "support/TestMain.h"

#include <QDir>

#include <algorithm>

namespace {
const int Repeats = 5;
// A scanned page of the corpus: five megapixels of CMYK with a large embedded profile, coded
// without restart markers.
const char *const CorpusFile = "ofdrw_layout_test001.ofd";
const char *const CorpusPicture = "Doc_0/Res/img-CMYK.jpg";
// An A4 page at 100 % on a 96 dpi screen.
const QSize PagePainted(794, 1153);

qint64 TimedDecode(const QByteArray &bytes, const QSize &painted)
{
    QElapsedTimer clock;
    clock.start();
    const QImage image = DecodeImageBytes(bytes, QStringLiteral("JPEG"), painted);
    const qint64 elapsed = clock.elapsed();
    return image.isNull() ? -1 : elapsed;
}

qint64 MedianDecode(const QByteArray &bytes, const QSize &painted)
{
    QVector<qint64> times;
    for (int run = 0; run < Repeats; ++run)
        times.append(TimedDecode(bytes, painted));
    std::sort(times.begin(), times.end());
    return times.at(Repeats / 2);
}
} // namespace

// The decode of a large CMYK picture with an ICC profile that restart markers do not cut: the
// first one builds the profile's transform, later ones reuse it.
class BenchCmykDecode : public QObject
{
    Q_OBJECT

private slots:
    void DecodeLargeCmyk_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray profile = CmykJpegFixture::PaleInkProfile();
        QTest::newRow("fixture 1878x2727") << CmykJpegFixture::Jpeg(
            QSize(1878, 2727), {{255, 0, 0, 0}, {0, 255, 0, 0}, {40, 80, 20, 30}}, {profile, true, false, 0});
        const QString corpus = QDir(qEnvironmentVariable("PELMORA_CORPUS_DIR")).filePath(CorpusFile);
        OfdFileReader reader;
        if (!qEnvironmentVariableIsEmpty("PELMORA_CORPUS_DIR") && reader.Open(corpus))
            QTest::newRow(CorpusPicture) << reader.GetFileContent(CorpusPicture);
    }

    void DecodeLargeCmyk()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        const qint64 first = TimedDecode(bytes, QSize());
        QVERIFY(first >= 0);
        const qint64 full = MedianDecode(bytes, QSize());
        const qint64 reduced = MedianDecode(bytes, PagePainted);
        QVERIFY(full >= 0 && reduced >= 0);
        qInfo().noquote() << QStringLiteral("%1: first decode %2 ms; then full size median %3 ms, for a page of "
                                            "%4x%5 median %6 ms")
                                 .arg(QTest::currentDataTag())
                                 .arg(first)
                                 .arg(full)
                                 .arg(PagePainted.width())
                                 .arg(PagePainted.height())
                                 .arg(reduced);
    }
};

OFD_TEST_MAIN(BenchCmykDecode)
#include "bench_cmykdecode.moc"
