#include "TileCompare.h"

#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "print/OfdToImage.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/PagePixelCompare.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Every page of the in-tree sample documents rendered off screen at 96 dpi and compared
// pixel by pixel with the picture committed in data/pixels, so work on how pages are
// rendered shows that they still look the same. After an intended change of the pictures,
// run this with PELMORA_WRITE_PIXEL_REFERENCES=1 to write the references again.
using namespace PagePixelCompare;

namespace {

const double ReferenceDpi = 96;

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
