#include "TileCompare.h"

#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "print/OfdToImage.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Every page of the in-tree sample documents rendered off screen at 96 dpi and compared
// pixel by pixel with the picture committed in data/pixels, so work on how pages are
// rendered shows that they still look the same. After an intended change of the pictures,
// run this with PELMORA_WRITE_PIXEL_REFERENCES=1 to write the references again.
namespace {

// A channel that differs by at most this much is antialiasing (edge coverage rounded
// another way), not a change of what the page shows.
const int AntialiasTolerance = 8;
// Beyond it, a pixel whose colour the other picture has within one pixel of it is an edge
// moved by at most a pixel; at most this share of a page may be such edges.
const double MaxEdgeShare = 0.005;
// Any other difference is something drawn differently (another glyph, a lost or added
// object); at most this share of a page, about 45 pixels of an A4 page, may differ so.
const double MaxChangedShare = 0.00005;
const double ReferenceDpi = 96;

struct PageDifference
{
    int page = -1;
    int edgePixels = 0;
    int changedPixels = 0;
    int totalPixels = 0;
    int largestChannelDifference = 0;
    QImage reference;
    QImage rendered;

    double EdgeShare() const { return totalPixels > 0 ? double(edgePixels) / totalPixels : 1.0; }
    double ChangedShare() const { return totalPixels > 0 ? double(changedPixels) / totalPixels : 1.0; }
    bool Passes() const { return EdgeShare() <= MaxEdgeShare && ChangedShare() <= MaxChangedShare; }
    // Orders pages from best to worst.
    bool IsWorseThan(const PageDifference &other) const
    {
        return qMakePair(ChangedShare(), EdgeShare()) > qMakePair(other.ChangedShare(), other.EdgeShare());
    }
};

bool WritingReferences()
{
    return qEnvironmentVariableIntValue("PELMORA_WRITE_PIXEL_REFERENCES") == 1;
}

QString ReferenceFolder()
{
    return TestSourcePath(QStringLiteral("render/data/pixels"));
}

QString ReferencePath(const QString &baseName, int pageIndex)
{
    return QStringLiteral("%1/%2_page%3.png").arg(ReferenceFolder(), baseName).arg(pageIndex + 1);
}

int ReferenceCount(const QString &baseName)
{
    return QDir(ReferenceFolder()).entryList({baseName + QStringLiteral("_page*.png")}, QDir::Files).size();
}

// Whether the image has a pixel of about this colour at or next to (x, y).
bool HasColourNear(const QImage &image, int x, int y, QRgb colour)
{
    for (int row = qMax(0, y - 1); row <= qMin(image.height() - 1, y + 1); ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        for (int column = qMax(0, x - 1); column <= qMin(image.width() - 1, x + 1); ++column) {
            if (TileCompare::ChannelDifference(line[column], colour) <= AntialiasTolerance)
                return true;
        }
    }
    return false;
}

PageDifference Compare(int pageIndex, const QImage &reference, const QImage &rendered)
{
    PageDifference difference;
    difference.page = pageIndex;
    difference.reference = reference;
    difference.rendered = rendered;
    if (reference.size() != rendered.size())
        return difference;
    difference.totalPixels = reference.width() * reference.height();
    for (int y = 0; y < reference.height(); ++y) {
        const QRgb *expected = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        const QRgb *actual = reinterpret_cast<const QRgb *>(rendered.constScanLine(y));
        for (int x = 0; x < reference.width(); ++x) {
            const int channel = TileCompare::ChannelDifference(expected[x], actual[x]);
            difference.largestChannelDifference = qMax(difference.largestChannelDifference, channel);
            if (channel <= AntialiasTolerance)
                continue;
            const bool edge = HasColourNear(reference, x, y, actual[x]) && HasColourNear(rendered, x, y, expected[x]);
            ++(edge ? difference.edgePixels : difference.changedPixels);
        }
    }
    return difference;
}

QString Describe(const QString &baseName, const PageDifference &worst)
{
    if (worst.reference.size() != worst.rendered.size())
        return QStringLiteral("%1 page %2: rendered %3x%4, reference %5x%6")
            .arg(baseName)
            .arg(worst.page + 1)
            .arg(worst.rendered.width())
            .arg(worst.rendered.height())
            .arg(worst.reference.width())
            .arg(worst.reference.height());
    return QStringLiteral("%1 page %2 of %3 pixels: %4 (%5 %) changed, %6 (%7 %) edges moved by a pixel, "
                          "largest channel difference %8")
        .arg(baseName)
        .arg(worst.page + 1)
        .arg(worst.totalPixels)
        .arg(worst.changedPixels)
        .arg(worst.ChangedShare() * 100, 0, 'f', 4)
        .arg(worst.edgePixels)
        .arg(worst.EdgeShare() * 100, 0, 'f', 3)
        .arg(worst.largestChannelDifference);
}

} // namespace

class TstCorpusPixels : public QObject
{
    Q_OBJECT

private slots:
    void everyPageMatchesItsReference_data();
    void everyPageMatchesItsReference();
};

void TstCorpusPixels::everyPageMatchesItsReference_data()
{
    QTest::addColumn<QString>("path");
    const QStringList files = InTreeCorpusFiles();
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TstCorpusPixels::everyPageMatchesItsReference()
{
    QFETCH(QString, path);
    const QString baseName = QFileInfo(path).completeBaseName();
    DpiScope dpi(ReferenceDpi);
    OfdToImage toImage;
    QVERIFY2(toImage.ParseOfdData(ReadFileBytes(path), 0), "the package does not open");
    const int pageCount = toImage.GetPageCount();
    QVERIFY(pageCount > 0);
    if (!WritingReferences())
        QCOMPARE(ReferenceCount(baseName), pageCount);
    PageDifference worst;
    for (int index = 0; index < pageCount; ++index) {
        const QImage rendered = toImage.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!rendered.isNull(), qPrintable(QStringLiteral("page %1 did not render").arg(index + 1)));
        if (WritingReferences()) {
            // Lowest quality is the strongest PNG compression; PNG stays lossless.
            QVERIFY(rendered.save(ReferencePath(baseName, index), "PNG", 0));
            continue;
        }
        const QImage reference = QImage(ReferencePath(baseName, index)).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!reference.isNull(), qPrintable(ReferencePath(baseName, index) + QStringLiteral(" is missing")));
        const PageDifference difference = Compare(index, reference, rendered);
        if (worst.page < 0 || difference.IsWorseThan(worst))
            worst = difference;
    }
    if (WritingReferences())
        return;
    qInfo().noquote() << QStringLiteral("worst: ") + Describe(baseName, worst);
    if (!worst.Passes())
        ImageDump::Keep(TileCompare::SideBySide(worst.reference, worst.rendered),
                        QStringLiteral("pixels_%1_page%2").arg(baseName).arg(worst.page + 1));
    QVERIFY2(worst.Passes(), qPrintable(Describe(baseName, worst)));
}

OFD_TEST_MAIN(TstCorpusPixels)
#include "tst_corpuspixels.moc"
