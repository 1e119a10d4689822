/*
 * Benchmarks signing a generated hundred-page OFD package with three seals through the seal
 * driver, measuring the time taken and the growth in peak memory. HundredPages builds the package
 * from PageContent parts and adds up the unpacked size of its entries; Place creates a placement
 * for a seal, a kind and a page at a fixed position. The test fills a driver folder with three
 * seals and points OESV2_HOME at it before initialising the backend. It then signs all placements
 * in a single writer call, compares memory growth with the unpacked size, and verifies the three
 * signatures of the signed package.
 */
#include "core/OfdFileReader.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "sign/OfdSignKg.h"
#include "sign/OfdSignatureWriter.h"
#include "support/OesDriverFolder.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int PageCount = 100;
constexpr int TextsPerPage = 2000;

// A page of many short texts that differ from page to page, about 200 KiB of XML.
QString PageContent(int page)
{
    // Object IDs start at 100000 and never repeat across pages, Y cycles through 0 to 279, and the
    // hex hash makes each page's text different; page 1, text 5 gets ID 102005 and Y 5.
    QString texts;
    for (int i = 0; i < TextsPerPage; ++i) {
        texts += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"20 %2 170 5\" Font=\"2\" Size=\"3.5\">"
                                "<ofd:TextCode X=\"0\" Y=\"3\">Page %3 line %4 %5</ofd:TextCode></ofd:TextObject>")
                     .arg(100000 + page * TextsPerPage + i)
                     .arg(i % 280)
                     .arg(page)
                     .arg(i)
                     .arg(qHash(page * TextsPerPage + i), 0, 16);
    }
    return OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">" + texts
                                               + "</ofd:Layer></ofd:Content>");
}

QByteArray HundredPages(qint64 *unpackedBytes)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < PageCount; ++i) {
        pages += OfdPackageBuilder::PageEntry(i + 1, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i), PageContent(i));
    }
    // 100000 + 100 × 2000 = 300000, one more than the highest object ID used (299999).
    builder.SetDocumentXml(100000 + PageCount * TextsPerPage, pages);
    *unpackedBytes = 0;
    for (const QString &name : builder.EntryNames())
        *unpackedBytes += builder.Entry(name).size();
    return builder.Build();
}

QSharedPointer<SealPlacement> Place(const QSharedPointer<SealInfo> &seal, SealPlacementKind kind, int page)
{
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = seal;
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    // Single-page placements take a 1-based page number; the riding placement below passes 0.
    placement->Config->PageNumber = page;
    placement->Config->X = 120;
    placement->Config->Y = 200;
    return placement;
}

} // namespace

class BenchSignatureWriter : public QObject
{
    Q_OBJECT

private slots:
    // Three seals (one on the first page, one riding the right edge of every page, one on the
    // last page) through the seal driver: three signatures over the whole package, held once.
    void ThreeSealsOverHundredPages()
    {
        QTemporaryDir home;
        OesDriverFolder folder(home.path());
        QVERIFY(folder.Ok());
        for (const char *id : {"seal01", "seal02", "seal03"}) {
            OesDriverFolder::Seal seal;
            seal.id = QString::fromLatin1(id);
            QVERIFY(!folder.AddSeal(seal).isEmpty());
        }
        // The variable is set before Initialize so the backend finds the folder created above; it
        // is cleared once the report is printed.
        qputenv("OESV2_HOME", home.path().toUtf8());
        auto backend = QSharedPointer<OfdSignKg>::create();
        QString error;
        QVERIFY2(backend->Initialize(error), qPrintable(error));
        const SealList seals = backend->GetSealList();
        QCOMPARE(seals->size(), 3);
        const QVector<QSharedPointer<SealPlacement>> placements{
            Place(seals->at(0), SealPlacementKind::SinglePage, 1),
            Place(seals->at(1), SealPlacementKind::RidingRight, 0),
            Place(seals->at(2), SealPlacementKind::SinglePage, PageCount)};
        qint64 unpacked = 0;
        const QByteArray package = HundredPages(&unpacked);
        auto reader = QSharedPointer<OfdFileReader>::create();
        QVERIFY(reader->Open(package));

        // Created just before signing, so the growth it reports covers the signing step.
        PeakResident peak;
        QByteArray signedPackage;
        qint64 elapsedMs = 0;
        QBENCHMARK_ONCE {
            QElapsedTimer timer;
            timer.start();
            OfdSignatureWriter writer;
            writer.SetSignBackend(backend);
            writer.SetFileReader(reader);
            writer.SetPassword(QStringLiteral("123456"));
            QVERIFY2(writer.SignPlacements(placements), qPrintable(writer.GetFailure()));
            signedPackage = writer.GetSignedPackage();
            elapsedMs = timer.elapsed();
        }
        // -1 marks a growth figure that could not be measured.
        const double growth = peak.IsActive() ? peak.GrowthMib() : -1.0;
        const double unpackedMib = unpacked / 1048576.0;
        qInfo().noquote() << QStringLiteral("signing %1 pages (%2 MiB unpacked, %3 MiB packed) with 3 seals: %4 ms, "
                                            "peak memory +%5 MiB, signed package %6 MiB")
                                 .arg(PageCount)
                                 .arg(unpackedMib, 0, 'f', 1)
                                 .arg(package.size() / 1048576.0, 0, 'f', 1)
                                 .arg(elapsedMs)
                                 .arg(growth, 0, 'f', 1)
                                 .arg(signedPackage.size() / 1048576.0, 0, 'f', 1);
        qunsetenv("OESV2_HOME");

        // The entries are held once for all three signatures: a copy per signature would add
        // three times the unpacked size.
        if (peak.IsActive())
            QVERIFY2(growth < 2 * unpackedMib + 32, qPrintable(QString::number(growth)));
        // The signatures read their files through the document, which must outlive them.
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(signedPackage);
        QVERIFY(document);
        OfdSignatureList signatures;
        document->GetSignatures(signatures);
        QCOMPARE(signatures.size(), 3);
        // All three signatures must verify, with the success message.
        QCOMPARE(OfdXmlSignatureManage::VerifySignatures(signatures), qMakePair(true, QString("验证成功！")));
    }
};

OFD_TEST_MAIN(BenchSignatureWriter)
#include "bench_signaturewriter.moc"
