#include "model/OfdFileManage.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "model/OfdXmlSignature.h"
#include "support/CorpusFiles.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QByteArray SealedInvoice()
{
    QFile file(InTreeCorpusFile(QStringLiteral("ofdrw_converter_h.ofd")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one thread learns of the signature, asked all at once with the others.
struct Answer
{
    bool verified = false;
    const OfdSignatureSeal *seal = nullptr;
    const OfdSignedValue *signedValue = nullptr;
};

} // namespace

class TestSignatureVerifyThreads : public QObject
{
    Q_OBJECT

private slots:
    // Seal items and the document check may verify one signature at the same moment,
    // each on its first use: all agree, and the seal and signed value are made once.
    void OneSignatureVerifiedFromManyThreads()
    {
        const QByteArray package = SealedInvoice();
        QVERIFY(!package.isEmpty());
        const int threads = 8;
        for (int round = 0; round < 10; ++round) {
            const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
            OfdSignatureList signatures;
            QCOMPARE(document->GetSignatures(signatures), 2);
            const QSharedPointer<OfdXmlSignature> signature = signatures.at(round % 2);
            // Plain threads, so that a thread checker sees every hand-over.
            std::atomic<int> waiting{threads};
            std::vector<Answer> answers(threads);
            std::vector<std::thread> workers;
            for (int i = 0; i < threads; ++i) {
                workers.emplace_back([signature, &waiting, &answers, i] {
                    // Everyone starts together, so the first uses overlap.
                    --waiting;
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    Answer &answer = answers[i];
                    if (i % 2 == 0) {
                        answer.verified = signature->Verify();
                        answer.seal = signature->GetSeal().data();
                    } else {
                        answer.seal = signature->GetSeal().data();
                        answer.verified = signature->Verify();
                    }
                    answer.signedValue = signature->GetSignedValue().data();
                });
            }
            for (std::thread &worker : workers)
                worker.join();
            // The first signature covers Signatures.xml, which the second signing changed.
            const bool passes = round % 2 == 1;
            const Answer first = answers.front();
            QCOMPARE(first.verified, passes);
            QVERIFY(first.seal && first.signedValue);
            for (const Answer &answer : answers) {
                QCOMPARE(answer.verified, passes);
                QCOMPARE(answer.seal, first.seal);
                QCOMPARE(answer.signedValue, first.signedValue);
            }
            const int state = passes ? OfdXmlSignature::StatePassed : OfdXmlSignature::StateFailed;
            QCOMPARE(signature->GetDigestState(), state);
            QCOMPARE(signature->GetSignedValueState(), state);
            QCOMPARE(signature->GetVerifyFailure().isEmpty(), passes);
        }
    }
};

OFD_TEST_MAIN(TestSignatureVerifyThreads)
#include "tst_signatureverifythreads.moc"
