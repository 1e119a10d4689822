#include "core/OfdCommon.h"
#include "print/PrintSmokeMode.h"
#include "support/BenchWorkload.h"
#include "support/CorpusFiles.h"
#include "support/MixedDocumentPackage.h"
#include "support/PeakResident.h"
#include "support/PoolThreadScope.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/DocumentExport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

// The whole print diagnostic run in this process: parse, page scenes, and the ten PDF exports.
// PELMORA_BENCH_FULL=1 takes a 100-page generated document in place of a 10-page one and
// the median of three runs for the thread comparison; a smoke round (PELMORA_BENCH_SMOKE=1)
// takes a generated document of one page of each kind, and the one-page invoice for the
// thread comparison.
class BenchPrintSmoke : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;
    // The milliseconds of each data row's diagnostic run.
    QHash<QString, qint64> runMs;

private slots:
    // The 11-page corpus file printed (the diagnostic run into PDF files), exported as images
    // and exported as PDF, with the pools limited to one thread and to four.
    void PrintAndExportOnOneAndFourThreads()
    {
        const int pages = BenchWorkload::Pick(1, 11);
        const QString input = InTreeCorpusFile(BenchWorkload::IsSmoke() ? "ofdrw_converter_invoice_sample.ofd"
                                                                        : "ofdrw_sign_doc1File.ofd");
        bool passed = true;
        const auto print = [&] {
            QString report;
            QTextStream out(&report);
            QTextStream err(&report);
            passed = PrintSmokeMode::Run({"pelmoraofd", "--print-smoke-pdf", input, folder.filePath("ratio")}, out, err)
                         == PrintSmokeMode::ExitCode::Passed
                     && passed;
        };
        ShownPageView view(ShownPageView::Open(ReadFileBytes(input)));
        const auto exportImages = [&] {
            passed = DocumentExport::Of(&view.view)->SaveToImage(folder.filePath("ratio.png"), QStringLiteral("png"), 0).success && passed;
        };
        const auto exportPdf = [&] {
            passed = DocumentExport::Of(&view.view)->SaveToPdfInner(folder.filePath("ratio.pdf")).success && passed;
        };
        const QVector<QPair<QString, std::function<void()>>> runs = {
            {QStringLiteral("printing (diagnostic run), %1 pages").arg(pages), print},
            {QStringLiteral("image export, %1 pages").arg(pages), exportImages},
            {QStringLiteral("PDF export, %1 pages").arg(pages), exportPdf},
        };
        // Medians of three runs when measuring; once each when the suite only keeps it working.
        const int repeats = BenchWorkload::IsFull() ? 3 : 1;
        QStringList lines;
        QBENCHMARK_ONCE {
            for (const auto &run : runs) {
                // Untimed, so that both thread counts run warm; a smoke round only checks the runs.
                if (!BenchWorkload::IsSmoke())
                    run.second();
                const auto timings = PoolThreadScope::OneAgainst(4, repeats, run.second);
                lines.append(PoolThreadScope::RatioLine(run.first, pages, timings.first.medianMs,
                                                        timings.second.medianMs));
            }
        }
        QVERIFY(passed);
        for (const QString &line : qAsConst(lines))
            qInfo().noquote() << line;
    }

    void DiagnosticRun_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("pages");
        QTest::newRow("corpus, 11 pages") << InTreeCorpusFile("ofdrw_sign_doc1File.ofd") << 11;
        // The long document takes over a minute: only a full run takes it.
        const int mixedPages = BenchWorkload::Pick(MixedDocumentPackage::PageKind_Count, 10, 100);
        const QString generated = folder.filePath(QStringLiteral("mixed%1.ofd").arg(mixedPages));
        WriteFileBytes(generated, MixedDocumentPackage::Build(mixedPages));
        QTest::newRow("generated, mixed pages") << generated << mixedPages;
    }
    void DiagnosticRun()
    {
        QFETCH(QString, input);
        QFETCH(int, pages);
        // A run this long needs no warm-up: where QtTest runs a benchmark again after one (when
        // it measures time), the second run reports the figure of the first.
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        if (runMs.contains(row)) {
            QTest::setBenchmarkResult(runMs.value(row), QTest::WalltimeMilliseconds);
            return;
        }
        QString report;
        QString errors;
        // The peak starts again from the present resident size.
        const PeakResident peak;
        const double before = PeakResident::StatusMib("VmHWM");
        QTextStream out(&report);
        QTextStream err(&errors);
        QElapsedTimer timer;
        timer.start();
        const PrintSmokeMode::ExitCode code =
            PrintSmokeMode::Run({"pelmoraofd", "--print-smoke-pdf", input, folder.filePath("out")}, out, err);
        runMs.insert(row, timer.elapsed());
        QTest::setBenchmarkResult(runMs.value(row), QTest::WalltimeMilliseconds);
        QCOMPARE(code, PrintSmokeMode::ExitCode::Passed);
        QVERIFY(report.contains(QStringLiteral("totalPages=%1").arg(pages)));
        qInfo().noquote() << QStringLiteral("peak resident memory %1 MB (%2 MB before the run)")
                                 .arg(PeakResident::StatusMib("VmHWM"), 0, 'f', 0)
                                 .arg(before, 0, 'f', 0);
    }
};

OFD_TEST_MAIN(BenchPrintSmoke)
#include "bench_printsmoke.moc"
