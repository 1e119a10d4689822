/*
 * Benchmarks signature verification and seal painting over every signed document in the test
 * corpus. SignedCorpus reads each corpus file, opens it, and keeps only the files with at least
 * one signature, together with their bytes and signature count. VerifyEverySignature reopens the
 * document for each signature and times only the Verify call. FirstSealPaint builds the scene of
 * every page and paints each seal item twice onto an image, recording the first paint apart from
 * the second. Report prints the count, the median, and the slowest time with where it happened.
 */
#include "model/OfdFileManage.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdXmlSignature.h"
#include "support/CorpusFiles.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// Returns an empty array when the file cannot be opened.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct SignedFile
{
    QString name;
    QByteArray package;
    // Later runs use the count to index the signatures of a freshly opened copy.
    int signatures = 0;
};

QList<SignedFile> SignedCorpus()
{
    QList<SignedFile> files;
    for (const QString &path : CorpusFiles()) {
        const QByteArray package = ReadAll(path);
        OfdSignatureList signatures;
        OpenOfdDocument(package)->GetSignatures(signatures);
        if (!signatures.isEmpty())
            files.append({QFileInfo(path).fileName(), package, signatures.size()});
    }
    return files;
}

// Takes the values by copy so sorting leaves the caller's vector untouched; with an even count it
// picks the upper middle value (four values give index 2), and with no values it returns 0.
double Median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void Report(const char *what, const QVector<double> &milliseconds, const QString &slowest)
{
    // With no measurements, the slowest time is reported as 0.
    qInfo("%s: %d measured, median %.2f ms, slowest %.2f ms (%s)", what, milliseconds.size(), Median(milliseconds),
          milliseconds.isEmpty() ? 0.0 : *std::max_element(milliseconds.begin(), milliseconds.end()),
          qPrintable(slowest));
}

} // namespace

class BenchSignatureVerify : public QObject
{
    Q_OBJECT

private slots:
    // One cold verification per signature: a fresh document each time, so the
    // signature part, the seal and the signed value are read and checked anew.
    void VerifyEverySignature()
    {
        const QList<SignedFile> files = SignedCorpus();
        QVERIFY(!files.isEmpty());
        QVector<double> times;
        QString slowest;
        // Starting at -1 makes the first measurement the slowest so far.
        double slowestTime = -1;
        QBENCHMARK_ONCE {
            for (const SignedFile &file : files) {
                for (int index = 0; index < file.signatures; ++index) {
                    // A new document for each signature keeps the earlier verifications from
                    // warming this one.
                    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(file.package);
                    OfdSignatureList signatures;
                    document->GetSignatures(signatures);
                    QElapsedTimer timer;
                    // The timer starts after the document is opened and its signatures are listed,
                    // so only Verify is measured.
                    timer.start();
                    signatures.at(index)->Verify();
                    // Converts nanoseconds to milliseconds.
                    const double elapsed = timer.nsecsElapsed() / 1e6;
                    times.append(elapsed);
                    if (elapsed > slowestTime) {
                        slowestTime = elapsed;
                        slowest = QStringLiteral("%1, signature %2").arg(file.name).arg(index + 1);
                    }
                }
            }
        }
        Report("verification of one signature", times, slowest);
    }

    // The first paint of a seal prepares its picture (the seal's OFD page as vectors, or
    // the bitmap with white removed); later paints reuse it.
    void FirstSealPaint()
    {
        QVector<double> firstPaints;
        QVector<double> laterPaints;
        QString slowest;
        double slowestTime = -1;
        QBENCHMARK_ONCE {
            for (const SignedFile &file : SignedCorpus()) {
                const QSharedPointer<OfdFileManage> document = OpenOfdDocument(file.package);
                for (int pageIndex = 0; pageIndex < document->GetPageCount(); ++pageIndex) {
                    OfdPageScene scene;
                    scene.SetOfdFileManage(document);
                    scene.SetPageId(document->GetPageIdAt(pageIndex));
                    scene.TryCreateScene(true);
                    for (QGraphicsItem *item : scene.items()) {
                        // Only seal items are measured; every other scene item is skipped.
                        auto *seal = dynamic_cast<OfdGraphicsSeal *>(item);
                        if (!seal)
                            continue;
                        // The image is one pixel larger than the rounded seal rectangle in each
                        // direction.
                        QImage image(seal->GetSealRect().size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
                        // Pass 0 is recorded as the first paint and pass 1 as a later one.
                        for (int paint = 0; paint < 2; ++paint) {
                            // Refilling with white makes both passes start from the same image.
                            image.fill(Qt::white);
                            QPainter painter(&image);
                            // Moves the seal's top-left corner to the image origin.
                            painter.translate(-seal->GetSealRect().topLeft());
                            QElapsedTimer timer;
                            timer.start();
                            seal->paint(&painter, nullptr, nullptr);
                            const double elapsed = timer.nsecsElapsed() / 1e6;
                            (paint == 0 ? firstPaints : laterPaints).append(elapsed);
                            // The slowest location is tracked for first paints only.
                            if (paint == 0 && elapsed > slowestTime) {
                                slowestTime = elapsed;
                                slowest = QStringLiteral("%1, page %2").arg(file.name).arg(pageIndex + 1);
                            }
                        }
                    }
                }
            }
        }
        QVERIFY(!firstPaints.isEmpty());
        Report("first paint of a seal", firstPaints, slowest);
        Report("later paint of a seal", laterPaints, QStringLiteral("-"));
    }
};

OFD_TEST_MAIN(BenchSignatureVerify)
#include "bench_signatureverify.moc"
