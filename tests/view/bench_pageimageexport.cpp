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
        double oneMs = 0;
        double fourMs = 0;
        double oneCpuMs = 0;
        double fourCpuMs = 0;
        double oneGuiMs = 0;
        double fourGuiMs = 0;
        QBENCHMARK_ONCE {
            oneMs = PoolThreadScope::MedianMs(1, runs, exportAll, &oneCpuMs, &oneGuiMs);
            fourMs = PoolThreadScope::MedianMs(4, runs, exportAll, &fourCpuMs, &fourGuiMs);
        }
        QCOMPARE(exported, pageCount);
        const QString what = QStringLiteral("page images exported, %1 pages").arg(pageCount);
        qInfo().noquote() << PoolThreadScope::RatioLine(what, pageCount, oneMs, fourMs);
        qInfo().noquote() << PoolThreadScope::CpuLine(what, pageCount, oneCpuMs, fourCpuMs);
        qInfo().noquote() << PoolThreadScope::GuiLine(what, pageCount, oneGuiMs, fourGuiMs);
    }
};

OFD_TEST_MAIN(BenchPageImageExport)
#include "bench_pageimageexport.moc"
