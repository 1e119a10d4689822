#include "support/BenchWorkload.h"
#include "support/MixedDocumentPackage.h"
#include "support/OrganiserExportPages.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include "organise/PageExportFlow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The organiser's PDF export of a 100-page document mixing embedded-font text, installed-font
// text, vector drawings and scans: the time of one export, the file size and how far the
// process's peak memory rises meanwhile. A smoke round exports eight pages.
class BenchPageExport : public QObject
{
    Q_OBJECT

private slots:
    void HundredPagesToPdf()
    {
        const int pageCount = BenchWorkload::Pick(8, 100);
        const QVector<OrganiserExportPage> pages = OrganiserExportPages(MixedDocumentPackage::Build(pageCount));
        QCOMPARE(pages.size(), pageCount);
        QList<int> all;
        for (int i = 0; i < pageCount; ++i)
            all.append(i);
        const PageExportFlow flow(nullptr, pages, QStringLiteral("/d/mixed.ofd"));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("mixed.pdf"));
        PeakResident peak;
        bool written = false;
        QString error;
        qint64 lastMs = 0;
        QBENCHMARK {
            QElapsedTimer timer;
            timer.start();
            written = flow.WritePdf(target, all, &error);
            lastMs = timer.elapsed();
        }
        QVERIFY2(written, qPrintable(error));
        qInfo().noquote() << QStringLiteral("organiser PDF export: %1 pages, %2 ms, %3 KiB, peak memory +%4 MiB")
                                 .arg(pageCount)
                                 .arg(lastMs)
                                 .arg(QFileInfo(target).size() / 1024)
                                 .arg(peak.IsActive() ? peak.GrowthMib() : -1.0, 0, 'f', 1);
    }
};

OFD_TEST_MAIN(BenchPageExport)
#include "bench_pageexport.moc"
