/*
 * Times OfdPageExportJob::Run copying every page of one opened document into a new package. The
 * export list holds one item per page, each pointing at the same opened document and carrying the
 * same package bytes. The list is built once before the benchmark, so only the job's run is
 * measured, and peak memory growth is tracked from just before the loop.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "model/OfdFileManage.h"
#include "support/CorpusFiles.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

// Copying every page of the largest in-tree sample document into a new package: the time
// of one copy and how far the process's peak memory rises meanwhile.
namespace {

// Only in-tree corpus files are candidates here, together with the two test data folders.
QString LargestSample()
{
    return LargestFile(InTreeCorpusFiles() + TestOfdFiles(QStringLiteral("render/data/corpus"))
                       + TestOfdFiles(QStringLiteral("view/data/annots")));
}

} // namespace

class BenchImportPages : public QObject
{
    Q_OBJECT

private slots:
    void allPagesOfTheLargestSample();
};

void BenchImportPages::allPagesOfTheLargestSample()
{
    const QString path = LargestSample();
    // Read once, and every export item shares these bytes.
    const QByteArray bytes = ReadFileBytes(path);
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(path));
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    QVERIFY(document);
    auto list = QSharedPointer<ExportPageList>::create();
    for (int index = 0; index < document->GetPageCount(); ++index) {
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = bytes;
        item->document = document;
        item->pageIndex = index;
        list->pages.append(item);
    }
    PeakResident peak;
    QByteArray copy;
    qint64 lastMs = 0;
    QBENCHMARK {
        QElapsedTimer timer;
        timer.start();
        OfdPageExportJob job;
        copy = job.Run(list, QString())->data;
        lastMs = timer.elapsed();
    }
    QVERIFY(!copy.isEmpty());
    qInfo().noquote() << QStringLiteral("%1: %2 pages, %3 KiB in, %4 KiB out, %5 ms, peak memory +%6 MiB")
                             .arg(QFileInfo(path).fileName())
                             .arg(list->pages.size())
                             .arg(bytes.size() / 1024)
                             .arg(copy.size() / 1024)
                             .arg(lastMs)
                             .arg(peak.IsActive() ? peak.GrowthMib() : -1.0, 0, 'f', 1);
}

OFD_TEST_MAIN(BenchImportPages)
#include "bench_importpages.moc"
