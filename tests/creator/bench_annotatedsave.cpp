/*
 * Times the annotation save path on one shown page. Measure opens the package, builds the scene of
 * the chosen page, draws a rectangle annotation with the same begin, update and finish calls a
 * drag makes, and adds it to the page's annotation layer. Only the store of the view's annotations
 * and the export job's write into the opened document run inside the benchmark loop. Peak memory
 * is tracked from just before that loop, and the result is checked and logged once afterwards.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnot.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/ExportPages.h"
#include "support/OpenedDocument.h"
#include "support/PeakResident.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

// Writing one drawn annotation of a shown page into the document's changed parts: the time
// of one write and how far the process's peak memory rises meanwhile, on the largest sample
// document and on a generated document of 1,000 pages.
namespace {

QString LargestSample()
{
    return LargestFile(CorpusFiles() + TestOfdFiles(QStringLiteral("render/data/corpus"))
                       + TestOfdFiles(QStringLiteral("view/data/annots")));
}

// label names the run in the log; shownIndex is the zero-based index of the page that gets the
// drawn rectangle.
void Measure(const QString &label, const QByteArray &package, int shownIndex)
{
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
    QVERIFY(document);
    ShownPageView view(document);
    const QSharedPointer<OfdPageScene> scene = view.view.GetPageAt(shownIndex)->GetOrCreatePageScene();
    scene->TryCreateScene(true);
    OfdGraphicsAnnot *rect = CreateAnnotItem(AnnotKindRect);
    rect->SetPageScene(scene.data());
    rect->SetAnnotId(document->NewObjectId());
    rect->BeginDraw(QPointF(10, 10) * PixelsPerMm());
    rect->UpdateDraw(true, QPointF(40, 30) * PixelsPerMm());
    rect->FinishDraw(QPointF(40, 30) * PixelsPerMm());
    AnnotPageLayer::Of(scene.data())->AddAnnotItem(rect);
    const QSharedPointer<ExportPageList> pages = AllExportPages(document);
    PeakResident peak;
    bool written = false;
    qint64 lastUs = 0;
    // QBENCHMARK may run its body several times; written and lastUs keep the last run's result and
    // its time in microseconds.
    QBENCHMARK {
        QElapsedTimer timer;
        timer.start();
        view.view.StoreAnnotations();
        OfdPageExportJob job;
        written = job.WriteIntoFileManage(pages, document.data());
        lastUs = timer.nsecsElapsed() / 1000;
    }
    QVERIFY(written);
    QVERIFY(!document->GetChangedParts().isEmpty());
    qInfo().noquote() << QStringLiteral("%1: %2 pages, %3 KiB, %4 changed parts, %5 us, peak memory +%6 MiB")
                             .arg(label)
                             .arg(pages->pages.size())
                             .arg(package.size() / 1024)
                             .arg(document->GetChangedParts().size())
                             .arg(lastUs)
                             .arg(peak.IsActive() ? peak.GrowthMib() : -1.0, 0, 'f', 1);
}

} // namespace

class BenchAnnotatedSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    void largestSample()
    {
        const QString path = LargestSample();
        Measure(QFileInfo(path).fileName(), ReadFileBytes(path), 0);
    }

    void thousandPages()
    {
        // 1,000 pages of 210 x 297 mm; the rectangle goes on page index 500.
        Measure(QStringLiteral("1,000 generated pages"),
                BlankPagesPackage(QVector<QSizeF>(1000, QSizeF(210, 297)), 5000, 20000), 500);
    }
};

OFD_TEST_MAIN(BenchAnnotatedSave)
#include "bench_annotatedsave.moc"
