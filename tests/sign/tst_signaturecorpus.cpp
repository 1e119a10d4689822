/*
 * Checks signature verification and seal painting against sample OFD packages. In-tree samples
 * must keep pinned verdicts and failure texts in document order; extra corpus files only need a
 * verdict that agrees with whether a failure text is given. One test rebuilds a package with one
 * page's content changed and expects the digest check to name that file. Another renders each
 * sealed page off screen and measures how much of each stamp's area is seal red; cleanup waits for
 * the global pool so no work outlives a test.
 */
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdXmlSignature.h"
#include "model/StampAnnot.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A file that cannot be opened yields an empty array, which is then opened as a document like any
// other bytes.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A null document, as from bytes that failed to open, gives an empty list, so the data functions
// can drop unreadable and unsigned files by the same emptiness test.
OfdSignatureList SignaturesOf(const QSharedPointer<OfdFileManage> &document)
{
    OfdSignatureList signatures;
    if (document)
        document->GetSignatures(signatures);
    return signatures;
}

// The package rebuilt entry by entry, with one entry's bytes replaced.
QByteArray WithEntry(const QByteArray &package, const QString &name, const QByteArray &bytes)
{
    OfdFileReader reader;
    reader.Open(package);
    OfdPackageBuilder builder;
    for (const QString &entry : reader.GetEntryNames()) {
        // Names ending with '/' are folder entries and are skipped; every other entry is copied in
        // reader order, so only the named entry's content changes. A name not in the package
        // changes nothing.
        if (!entry.endsWith(QLatin1Char('/')))
            builder.AddEntry(entry, entry == name ? bytes : reader.GetFileContent(entry));
    }
    return builder.Build();
}

// The share of seal-red pixels in the rectangle.
double RedShare(const QImage &image, const QRect &rect)
{
    // The rectangle is clipped to the image first, so a stamp reaching past the page edge counts
    // only its pixels on the page; an area wholly outside gives 0 instead of dividing by zero.
    const QRect area = rect & image.rect();
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Seal red means red above 150 with green and blue both below 110; (200, 40, 40)
            // counts, while (200, 120, 40) does not.
            if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110)
                ++red;
        }
    }
    // For example 30 red pixels in a 10 by 20 area give 30 / 200 = 0.15.
    return area.isEmpty() ? 0 : double(red) / (area.width() * area.height());
}

// The verdicts of the in-tree samples' signatures, each checked against SM3 digests of the
// signed entries computed apart: the first of ofdrw_converter_h's two signatures covers the
// signature list that the second one extended, and the converter's sample invoice was changed
// after it was signed.
struct PinnedVerdict
{
    const char *file;
    int signature; // in the document's order, from 0
    bool passes;
    // Empty for a passing signature; otherwise the exact text GetVerifyFailure must return.
    const char *failure;
};

// One file's rows must stay in signature order, since PinnedVerdictsOf keeps table order and the
// test matches rows to signatures by position.
const PinnedVerdict PinnedVerdicts[] = {
    {"itl_bank_receipt_1.ofd", 0, true, ""},
    {"ofdrw_converter_999.ofd", 0, true, ""},
    {"ofdrw_converter_h.ofd", 0, false, "文件在签名后被修改：/Doc_0/Signs/Signatures.xml"},
    {"ofdrw_converter_h.ofd", 1, true, ""},
    {"ofdrw_converter_invoice_sample.ofd", 0, false, "文件在签名后被修改：/Doc_0/Document.xml"},
    {"ofdrw_converter_nonstandard_res_path.ofd", 0, true, ""},
};

// A file absent from the table gets an empty list, so a pinned in-tree sample that gains a
// signature fails the count check.
QVector<PinnedVerdict> PinnedVerdictsOf(const QString &fileName)
{
    QVector<PinnedVerdict> verdicts;
    for (const PinnedVerdict &verdict : PinnedVerdicts) {
        if (fileName == QLatin1String(verdict.file))
            verdicts.append(verdict);
    }
    return verdicts;
}

} // namespace

class TestSignatureCorpus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void EverySignatureHasAVerdict_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("pinned");
        // Every in-tree sample, signed or not, so a signature added or lost shows.
        for (const QString &path : InTreeCorpusFiles())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path << true;
        for (const QString &path : ExtraCorpusFiles()) {
            // Extra corpus files are opened here just to keep the signed ones, so an unsigned
            // extra file adds no row.
            if (!SignaturesOf(OpenOfdDocument(ReadAll(path))).isEmpty())
                QTest::newRow(qPrintable("corpus/" + QFileInfo(path).fileName())) << path << false;
        }
    }

    // An in-tree sample's signatures keep their pinned verdicts and reasons; one of
    // PELMORA_CORPUS_DIR passes or says why it fails. The verdicts are logged for the record.
    void EverySignatureHasAVerdict()
    {
        QFETCH(QString, path);
        QFETCH(bool, pinned);
        const QString fileName = QFileInfo(path).fileName();
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(ReadAll(path));
        const OfdSignatureList signatures = SignaturesOf(document);
        const QVector<PinnedVerdict> expected = PinnedVerdictsOf(fileName);
        // Only pinned samples must match the count; an unpinned file's signatures are never looked
        // up in the table.
        if (pinned)
            QCOMPARE(signatures.size(), expected.size());
        for (int i = 0; i < signatures.size(); ++i) {
            const QSharedPointer<OfdXmlSignature> &signature = signatures.at(i);
            const bool passed = signature->Verify();
            const QString failure = signature->GetVerifyFailure();
            qInfo().noquote() << fileName << "signature" << i + 1 << "of" << signatures.size()
                              << (passed ? "验证成功！" : "验证失败：" + failure) << "|"
                              << signature->GetSealStandardName();
            if (!pinned) {
                // A verdict must agree with its reason: a pass carries no failure text and a
                // failure always names one.
                QVERIFY(passed ? failure.isEmpty() : !failure.isEmpty());
                continue;
            }
            // Catches a table whose rows for one file are out of order.
            QCOMPARE(expected.at(i).signature, i);
            QCOMPARE(passed, expected.at(i).passes);
            QCOMPARE(failure, QString::fromUtf8(expected.at(i).failure));
        }
    }

    void IntactSignaturesPass_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("bank receipt") << "itl_bank_receipt_1.ofd";
        QTest::newRow("invoice list with an OFD seal") << "ofdrw_converter_999.ofd";
    }

    // An entry changed after signing fails its digest and names the file.
    void IntactSignaturesPass()
    {
        QFETCH(QString, file);
        const QByteArray package = ReadAll(InTreeCorpusFile(file));
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
        for (const QSharedPointer<OfdXmlSignature> &signature : SignaturesOf(document))
            QVERIFY2(signature->Verify(), qPrintable(signature->GetVerifyFailure()));

        const QString content = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
        OfdFileReader reader;
        reader.Open(package);
        // Appending an XML comment changes the entry's bytes while leaving the page readable, so
        // the failure comes from the digest and not from parsing.
        const QByteArray tampered = WithEntry(package, content, reader.GetFileContent(content) + "<!-- -->");
        const QSharedPointer<OfdFileManage> tamperedDocument = OpenOfdDocument(tampered);
        const OfdSignatureList signatures = SignaturesOf(tamperedDocument);
        QVERIFY(!signatures.isEmpty());
        // Only the first signature is checked against the changed entry.
        QVERIFY(!signatures.first()->Verify());
        QVERIFY2(signatures.first()->GetVerifyFailure().startsWith(QStringLiteral("文件在签名后被修改：")),
                 qPrintable(signatures.first()->GetVerifyFailure()));
        QVERIFY(signatures.first()->GetVerifyFailure().endsWith(QStringLiteral("Content.xml")));
    }

    void SealsArePaintedOnTheirPages_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &path : CorpusFiles()) {
            if (!SignaturesOf(OpenOfdDocument(ReadAll(path))).isEmpty())
                QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
    }

    // Every stamp of a signature with a seal is painted red inside its Boundary by the
    // off-screen renderer; the pages are kept as pictures to look at when asked.
    void SealsArePaintedOnTheirPages()
    {
        QFETCH(QString, path);
        const QByteArray package = ReadAll(path);
        OfdToImage renderer;
        QVERIFY(renderer.ParseOfdData(package, 0));
        const QSharedPointer<OfdFileManage> document = renderer.GetFileManage();
        int stamps = 0;
        for (const QSharedPointer<OfdXmlSignature> &signature : SignaturesOf(document)) {
            if (!signature->GetSeal())
                continue;
            StampAnnotList list;
            signature->GetStampAnnots(0, list);
            for (const QSharedPointer<StampAnnot> &stamp : qAsConst(list)) {
                // PageRef holds a page ID, turned into the index the renderer draws pages by.
                const int pageIndex = document->GetPageIndexById(TextToInt(stamp->PageRef));
                const QImage image = renderer.GetPageImage(pageIndex, 1.0f).toImage();
                QVERIFY(!image.isNull());
                QVERIFY(ImageDump::Keep(image, QStringLiteral("sign_%1_p%2_s%3")
                                                   .arg(QFileInfo(path).completeBaseName())
                                                   .arg(pageIndex)
                                                   .arg(++stamps)));
                // A Clip is given relative to the Boundary's top left, so it is shifted before the
                // two are intersected; a Boundary at (100, 50) with Clip (0, 0, 20, 20) keeps
                // (100, 50, 20, 20). The result is then converted to the pixels of the page drawn
                // at scale 1.0.
                QRectF boundary = ParseRect(stamp->Boundary);
                if (!stamp->Clip.isEmpty())
                    boundary &= ParseRect(stamp->Clip).translated(boundary.topLeft());
                RectMmToPxInPlace(boundary);
                const double share = RedShare(image, boundary.toAlignedRect());
                // More than 3% of the stamp's area must be seal red; a 100 by 100 pixel area needs
                // over 300 red pixels.
                QVERIFY2(share > 0.03, qPrintable(QStringLiteral("stamp %1: red share %2").arg(stamp->ID).arg(share)));
            }
        }
        // stamps counts across all of the file's signatures, so zero means none of them had a seal
        // picture to paint.
        if (stamps == 0)
            qInfo("no seal picture: the signatures are of the Sign type");
    }
};

OFD_TEST_MAIN(TestSignatureCorpus)
#include "tst_signaturecorpus.moc"
