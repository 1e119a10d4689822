/*
 * Exports every page of each sample package into a new package, then checks the new bytes and
 * renders both packages to compare them page by page. The data function lists the sample files.
 * The test function opens each file with OfdFileReader and OfdFileManage, exports it with
 * OfdPageExportJob, and runs the CreatedPackageCheck checks on the result. It then renders both
 * packages with OfdToImage at one fixed DPI. Only the worst page is reported, and its side-by-side
 * image is kept when it fails.
 */
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "print/OfdToImage.h"
#include "render/TileCompare.h"
#include "support/CorpusFiles.h"
#include "support/ExportPages.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PagePixelCompare.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QFileInfo>
#include <QtTest>

// Every page of every in-tree sample document copied into a new package, which is then read
// back: same pages, every reference resolved, no ID twice, each page drawn as the source draws
// it (its annotations included), and the source left exactly as it was.
namespace {

// Resolution given to DpiScope before either package is rendered, so the reference and the copy
// are drawn under the same setting.
const double RenderDpi = 96;

// Folders are read in the listed order and the files in each by name, so the data rows come out in
// the same order on every run.
QStringList RoundTripFiles()
{
    QStringList files = InTreeCorpusFiles();
    for (const QString &folder : {QStringLiteral("render/data/corpus"), QStringLiteral("view/data/annots")}) {
        const QDir dir(TestSourcePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.ofd")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

// Sums the annotations of every annotation file on every page; a page whose list is null counts as
// zero because the loop condition tests the list before its size.
int AnnotationCount(const QSharedPointer<OfdFileManage> &document)
{
    int count = 0;
    for (int index = 0; index < document->GetPageCount(); ++index) {
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(index));
        for (int file = 0; files && file < files->size(); ++file)
            count += files->at(file)->GetAnnots().size();
    }
    return count;
}

} // namespace

class TstCorpusRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void everyPageSurvivesTheCopy_data();
    void everyPageSurvivesTheCopy();
};

void TstCorpusRoundTrip::everyPageSurvivesTheCopy_data()
{
    QTest::addColumn<QString>("path");
    // Rows are named by file name only, without the folder.
    for (const QString &file : RoundTripFiles())
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TstCorpusRoundTrip::everyPageSurvivesTheCopy()
{
    QFETCH(QString, path);
    // Read before anything else opens the file; these bytes later prove the source was left
    // unchanged and also build the reference package.
    const QByteArray original = ReadFileBytes(path);
    auto reader = QSharedPointer<OfdFileReader>::create();
    QVERIFY(reader->Open(path));
    const QSharedPointer<OfdFileManage> source = OfdFileManage::OpenParsed(reader, 0);
    QVERIFY(source);
    const int pageCount = source->GetPageCount();
    QVERIFY(pageCount > 0);

    OfdPageExportJob job;
    const QByteArray copy = job.Run(AllExportPages(source, original), QString())->data;
    QVERIFY(!copy.isEmpty());
    // The file on disk must still be byte-identical and the parsed model must record no changed
    // parts, so exporting neither wrote the file nor altered the opened document.
    QCOMPARE(ReadFileBytes(path), original);
    QVERIFY(source->GetChangedParts().isEmpty());

    // Each check returns an empty string when it finds nothing; only the first five ID problems
    // are put in the failure message.
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(copy), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(copy), QString());
    const QStringList problems = CreatedPackageCheck::IdProblems(copy);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));

    DpiScope dpi(RenderDpi);
    OfdToImage expected;
    // Seals are never copied (they would not verify): the reference is drawn without them.
    QVERIFY(expected.ParseOfdData(PackageWithoutSignatures(original), 0));
    OfdToImage actual;
    QVERIFY2(actual.ParseOfdData(copy, 0), "the copy does not open");
    QCOMPARE(actual.GetPageCount(), pageCount);
    // Annotation counts are compared with the parsed source, not with the reference package.
    QCOMPARE(AnnotationCount(actual.GetFileManage()), AnnotationCount(source));
    const QString baseName = QFileInfo(path).completeBaseName();
    PagePixelCompare::PageDifference worst;
    // The test worst.page < 0 lets the first page's result become the starting worst; later pages
    // replace it only when IsWorseThan says so.
    for (int index = 0; index < pageCount; ++index) {
        // Both pages are rendered at scale 1.0 and converted to RGB32, so the comparison sees the
        // same pixel format on each side.
        const QImage reference = expected.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = actual.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!reference.isNull() && !rendered.isNull());
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(index, reference, rendered);
        if (worst.page < 0 || difference.IsWorseThan(worst))
            worst = difference;
    }
    qInfo().noquote() << QStringLiteral("worst: ") + PagePixelCompare::Describe(baseName, worst);
    // The kept image uses the 1-based page number: index 2 of sample.ofd is stored as
    // roundtrip_sample_page3.
    if (!worst.Passes())
        ImageDump::Keep(TileCompare::SideBySide(worst.reference, worst.rendered),
                        QStringLiteral("roundtrip_%1_page%2").arg(baseName).arg(worst.page + 1));
    QVERIFY2(worst.Passes(), qPrintable(PagePixelCompare::Describe(baseName, worst)));
}

OFD_TEST_MAIN(TstCorpusRoundTrip)
#include "tst_corpusroundtrip.moc"
