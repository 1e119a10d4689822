/*
 * Benchmarks the signed-value check of every signature found in the corpus, and the drawing of one
 * OFD seal. CorpusSamples pairs each Signature.xml entry with a SignedValue.dat or SignValue.dat
 * in the same folder. Verify sets the expected data hash to the Base64 SM3 digest of the signature
 * XML before parsing the signed value. initTestCase loads the samples once, times each check on
 * its own and prints the median and the slowest; the benchmarks then reuse those samples.
 */
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "model/OfdSignatureSeal.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdSignedValue.h"
#include "model/SealPicture.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

struct Sample
{
    QString name;
    QByteArray signatureXml;
    QByteArray signedValue;
};

// Every Signature.xml of the corpus copies with the signed value it names beside it.
QVector<Sample> CorpusSamples()
{
    QVector<Sample> samples;
    for (const QString &path : CorpusFiles()) {
        OfdFileReader reader;
        if (!reader.Open(path))
            continue;
        for (const QString &entry : reader.GetEntryNames()) {
            if (!entry.endsWith("/Signature.xml"))
                continue;
            // The folder keeps its trailing slash, so the value file name can be appended
            // directly.
            const QString folder = entry.left(entry.lastIndexOf('/') + 1);
            // Both names are tried, so a folder holding both files yields two samples.
            for (const char *valueName : {"SignedValue.dat", "SignValue.dat"}) {
                const QByteArray value = reader.GetFileContent(folder + valueName);
                if (!value.isEmpty())
                    samples.append({QFileInfo(path).fileName() + ":" + entry, reader.GetFileContent(entry), value});
            }
        }
    }
    return samples;
}

bool Verify(const Sample &sample)
{
    OfdSignedValue value;
    value.SetExpectedDataHash(QString::fromLatin1(Sm3Digest(sample.signatureXml).toBase64()));
    value.ParseData(sample.signedValue);
    return value.IsValid();
}

} // namespace

// The signed-value check of each corpus signature (DER, data hash, certificate, SM2), and
// the first 600 dpi drawing of an OFD seal.
class BenchSignedValue : public QObject
{
    Q_OBJECT
private:
    QVector<Sample> samples;

private slots:
    // Each value once, timed alone: the median and the slowest.
    void initTestCase()
    {
        samples = CorpusSamples();
        QVERIFY(!samples.isEmpty());
        QVector<qint64> micros;
        int valid = 0;
        for (const Sample &sample : samples) {
            QElapsedTimer timer;
            timer.start();
            // The boolean result adds 0 or 1 to the count.
            valid += Verify(sample);
            micros.append(timer.nsecsElapsed() / 1000);
        }
        // The in-tree copies all verify; the whole corpus also holds expired and unverifiable ones.
        QVERIFY(valid > 0);
        std::sort(micros.begin(), micros.end());
        // The median is the upper middle value of the sorted times.
        qInfo("%d signed values, %d valid: median %lld us, slowest %lld us", int(micros.size()), valid,
              micros.at(micros.size() / 2), micros.last());
    }

    void VerifyAllSignedValues()
    {
        QBENCHMARK {
            for (const Sample &sample : samples)
                Verify(sample);
        }
    }

    void FirstDrawingOfAnOfdSeal()
    {
        OfdFileReader reader;
        QVERIFY(reader.Open(InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd")));
        // The sample needs no name because it is only drawn, never reported.
        const Sample sample{QString(), reader.GetFileContent("Doc_0/Signs/Sign_0/Signature.xml"),
                            reader.GetFileContent("Doc_0/Signs/Sign_0/SignedValue.dat")};
        OfdSignedValue value;
        value.SetExpectedDataHash(QString::fromLatin1(Sm3Digest(sample.signatureXml).toBase64()));
        value.ParseData(sample.signedValue);
        // The signed value is parsed once, outside the benchmark; each iteration parses a new
        // seal, so every drawing is a first one.
        const QByteArray sealData = value.GetSealData();
        QBENCHMARK {
            OfdSignatureSeal seal;
            seal.ParseSeal(sealData);
            OfdGraphicsSeal::RenderBitmapSeal(seal.GetPicture());
            QVERIFY(!seal.GetPicture()->image.isNull());
        }
    }
};

OFD_TEST_MAIN(BenchSignedValue)
#include "bench_signedvalue.moc"
