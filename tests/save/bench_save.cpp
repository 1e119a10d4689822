#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PeakResident.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Saving a bookmark into a document against copying its file: the time of each and how far
// the process's peak memory rises during the save. Set PELMORA_CORPUS_DIR to include the
// shared corpus in the search for the largest file.
namespace {
QString LargestCorpusFile()
{
    QString largest;
    for (const QString &file : CorpusFiles()) {
        if (largest.isEmpty() || QFileInfo(file).size() > QFileInfo(largest).size())
            largest = file;
    }
    return largest;
}
} // namespace

class BenchSave : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void SaveAgainstCopy_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("name");
        const QString largest = LargestCorpusFile();
        // Without its signatures, which a bookmark would break: the save would stop to ask.
        QTest::newRow("largest corpus file") << PackageWithoutSignatures(ReadFileBytes(largest))
                                             << QFileInfo(largest).fileName();
        QTest::newRow("1000 pages") << BlankPagesPackage(QVector<QSizeF>(1000, QSizeF(210, 297)), 100, 5000)
                                    << QStringLiteral("generated, 1000 pages");
    }
    void SaveAgainstCopy()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, name);
        QVERIFY(!package.isEmpty());
        const QString path = folder.filePath(QStringLiteral("document.ofd"));
        const QString copy = folder.filePath(QStringLiteral("copy.ofd"));
        qint64 copyMs = 0;
        qint64 saveMs = 0;
        double peakMib = -1;
        QBENCHMARK {
            QVERIFY(WriteFileBytes(path, package));
            QFile::remove(copy);
            QElapsedTimer timer;
            timer.start();
            QVERIFY(QFile::copy(path, copy));
            copyMs = timer.elapsed();

            SavedDocumentView opened(path);
            QVERIFY(opened.IsOpen());
            QVERIFY(opened.AddBookmark(QStringLiteral("书签")));
            PeakResident peak;
            timer.restart();
            QVERIFY(opened.View().SaveDocument(path));
            saveMs = timer.elapsed();
            peakMib = peak.IsActive() ? peak.GrowthMib() : -1.0;
        }
        qInfo().noquote() << QStringLiteral("%1: %2 KiB; copy %3 ms; save with a bookmark %4 ms, peak memory +%5 MiB")
                                 .arg(name)
                                 .arg(package.size() / 1024)
                                 .arg(copyMs)
                                 .arg(saveMs)
                                 .arg(peakMib, 0, 'f', 1);
    }
};

OFD_TEST_MAIN(BenchSave)
#include "bench_save.moc"
