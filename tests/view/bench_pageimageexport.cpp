#include "support/BenchWorkload.h"
#include "support/MixedDocumentPackage.h"
#include "support/PoolThreadScope.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/DocumentExport.h"

#include <QTemporaryDir>
#include <QtTest>

class BenchPageImageExport : public QObject
{
    Q_OBJECT

private slots:
    // Every page of a mixed document written as a PNG, at print resolution, with the pools limited to one thread
    // and to four; pages the view has not built are drawn from scenes of their own.
    void ImagesOnOneAndFourThreads()
    {
        // Pages are written at print resolution: a few dozen take a while already.
        const int pageCount = BenchWorkload::Pick(8, 24);
        ShownPageView pages(ShownPageView::Open(MixedDocumentPackage::Build(pageCount)));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        int exported = 0;
        const auto exportAll = [&] {
            exported = DocumentExport::Of(&pages.view)->SaveToImage(dir.filePath(QStringLiteral("page.png")), QStringLiteral("png"), 0)
                           .exportedCount;
        };
        // Fonts, images and parts loaded once, so both pool sizes run warm.
        exportAll();
        QCOMPARE(exported, pageCount);
        const int runs = BenchWorkload::Pick(1, 2);
        std::pair<PoolThreadScope::Timing, PoolThreadScope::Timing> timings;
        QBENCHMARK_ONCE {
            timings = PoolThreadScope::OneAgainst(4, runs, exportAll);
        }
        QCOMPARE(exported, pageCount);
        const PoolThreadScope::Timing &one = timings.first;
        const PoolThreadScope::Timing &four = timings.second;
        const QString what = QStringLiteral("page images exported, %1 pages").arg(pageCount);
        qInfo().noquote() << PoolThreadScope::RatioLine(what, pageCount, one.medianMs, four.medianMs);
        qInfo().noquote() << PoolThreadScope::CpuLine(what, pageCount, one.cpuMsPerRun, four.cpuMsPerRun);
        qInfo().noquote() << PoolThreadScope::GuiLine(what, pageCount, one.guiCpuMsPerRun, four.guiCpuMsPerRun);
    }
};

OFD_TEST_MAIN(BenchPageImageExport)
#include "bench_pageimageexport.moc"
