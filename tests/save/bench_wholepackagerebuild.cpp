/*
 * Times one rebuild of a whole package from an already opened document model and reports the
 * growth in peak memory during it. The model is either the largest sample file on disk or a
 * generated document. Measure gives that same model to a new EditFileSave on every benchmark
 * iteration, with signatures dropped, and keeps the output and time of the last iteration.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "save/EditFileSave.h"
#include "support/BenchWorkload.h"
#include "support/CorpusFiles.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

// A whole-package rebuild (every page written back from its model, IDs renumbered from 1)
// of the largest sample document and of generated documents of 1,000 and 10,000 pages (a few
// dozen in a smoke round): the time of one rebuild and how far the process's peak memory rises
// meanwhile.
namespace {

QString LargestSample()
{
    // The search covers the shared corpus and the test files under save/data.
    return LargestFile(CorpusFiles() + TestOfdFiles(QStringLiteral("save/data")));
}

// Each page with a text, a path with an action to the next page and an image of one
// shared resource.
QByteArray GeneratedPackage(int generatedPages)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    const int firstPageId = 10;
    // Page IDs run upward from 10, and object IDs start just past the last page: with 3 pages, the
    // pages are 10 to 12 and objects start at 13.
    const int objectsFrom = firstPageId + generatedPages;
    for (int index = 0; index < generatedPages; ++index) {
        pages += OfdPackageBuilder::PageEntry(firstPageId + index, index);
        // Each page uses four consecutive IDs for its layer, text, path and image, so page 2 of 3
        // gets 21 to 24.
        const int id = objectsFrom + index * 4;
        // The modulo makes the last page's Goto action point back to the first page, ID 10.
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index),
                       OfdPackageBuilder::Part(
                           QStringLiteral("Page"),
                           QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                                          "<ofd:TextObject ID=\"%2\" Boundary=\"20 20 100 10\" Font=\"2\" Size=\"5\">"
                                          "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"3 3 3 3\">Page %5</ofd:TextCode></ofd:TextObject>"
                                          "<ofd:PathObject ID=\"%3\" Boundary=\"20 40 100 1\" LineWidth=\"0.353\">"
                                          "<ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"Fit\" PageID=\"%6\"/>"
                                          "</ofd:Goto></ofd:Action></ofd:Actions><ofd:AbbreviatedData>M 0 0 L 100 0</ofd:AbbreviatedData></ofd:PathObject>"
                                          "<ofd:ImageObject ID=\"%4\" Boundary=\"20 60 16 8\" CTM=\"16 0 0 8 0 0\" ResourceID=\"3\"/>"
                                          "</ofd:Layer></ofd:Content>")
                               .arg(id)
                               .arg(id + 1)
                               .arg(id + 2)
                               .arg(id + 3)
                               .arg(index + 1)
                               .arg(firstPageId + (index + 1) % generatedPages)));
    }
    // This is passed the first ID past every ID used: 13 + 3 * 4 = 25 for three pages.
    builder.SetDocumentXml(objectsFrom + generatedPages * 4, pages, QStringLiteral("0 0 210 297"),
                           QStringLiteral("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"));
    // Resource 3 is the one every image object names. Under BaseLoc Res it resolves to the PNG
    // entry added below.
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Res"),
                                           QStringLiteral("<ofd:MultiMedias><ofd:MultiMedia ID=\"3\" Type=\"Image\" Format=\"PNG\">"
                                                          "<ofd:MediaFile>Image_3.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"),
                                           QStringLiteral(" BaseLoc=\"Res\"")));
    // A 16 by 8 image, the same size as the image objects' boundary, encoded once and shared by
    // all pages.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    builder.SetEntry(QStringLiteral("Doc_0/Res/Image_3.png"), png);
    return builder.Build();
}

void Measure(const QString &name, const QSharedPointer<OfdFileManage> &document, int inputBytes)
{
    QVERIFY(document);
    // This is created before the benchmark loop, so the reported growth covers every iteration and
    // not only the last.
    PeakResident peak;
    QByteArray rebuilt;
    qint64 lastMs = 0;
    // A new saver is built over the same model on each iteration. lastMs and rebuilt keep only the
    // final iteration's time and bytes.
    QBENCHMARK {
        QElapsedTimer timer;
        timer.start();
        EditFileSave save(document);
        save.SetDropSignatures(true);
        rebuilt = save.BuildPackage();
        lastMs = timer.elapsed();
    }
    QVERIFY(!rebuilt.isEmpty());
    // A peak of -1.0 is printed when PeakResident is not active.
    qInfo().noquote() << QStringLiteral("%1: %2 pages, %3 KiB in, %4 KiB out, %5 ms, peak memory +%6 MiB")
                             .arg(name)
                             .arg(document->GetPageCount())
                             .arg(inputBytes / 1024)
                             .arg(rebuilt.size() / 1024)
                             .arg(lastMs)
                             .arg(peak.IsActive() ? peak.GrowthMib() : -1.0, 0, 'f', 1);
}

} // namespace

class BenchWholePackageRebuild : public QObject
{
    Q_OBJECT

private slots:
    void largestSample();
    void generatedPages_data();
    void generatedPages();
};

void BenchWholePackageRebuild::largestSample()
{
    const QString path = LargestSample();
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(path));
    // Opening and parsing happen before Measure, so only the rebuild is timed. The file size is
    // passed as the input size.
    Measure(QFileInfo(path).fileName(), OfdFileManage::OpenParsed(reader, 0), int(QFileInfo(path).size()));
}

void BenchWholePackageRebuild::generatedPages_data()
{
    QTest::addColumn<int>("pages");
    if (BenchWorkload::IsSmoke()) {
        QTest::newRow("40 pages") << 40;
        return;
    }
    QTest::newRow("1,000 pages") << 1000;
    QTest::newRow("10,000 pages") << 10000;
}

void BenchWholePackageRebuild::generatedPages()
{
    QFETCH(int, pages);
    const QByteArray package = GeneratedPackage(pages);
    // The generated package is opened from memory, and its byte count is reported as the input
    // size.
    Measure(QStringLiteral("generated"), OpenOfdDocument(package), package.size());
}

OFD_TEST_MAIN(BenchWholePackageRebuild)
#include "bench_wholepackagerebuild.moc"
