#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "sign/OfdGraphicsSeal.h"
#include "model/OfdXmlSignature.h"
#include "model/StampAnnot.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "support/CorpusFiles.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        if (!entry.endsWith(QLatin1Char('/')))
            builder.AddEntry(entry, entry == name ? bytes : reader.GetFileContent(entry));
    }
    return builder.Build();
}

// The share of seal-red pixels in the rectangle.
double RedShare(const QImage &image, const QRect &rect)
{
    const QRect area = rect & image.rect();
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110)
                ++red;
        }
    }
    return area.isEmpty() ? 0 : double(red) / (area.width() * area.height());
}

QString ShotFolder()
{
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("sign-corpus-shots"));
    QDir().mkpath(folder);
    return folder;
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
        for (const QString &path : CorpusFiles()) {
            if (!SignaturesOf(OpenOfdDocument(ReadAll(path))).isEmpty())
                QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
    }

    // A pass, or a failure that says why; the verdicts are logged for the record.
    void EverySignatureHasAVerdict()
    {
        QFETCH(QString, path);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(ReadAll(path));
        const OfdSignatureList signatures = SignaturesOf(document);
        for (const QSharedPointer<OfdXmlSignature> &signature : signatures) {
            const bool passed = signature->Verify();
            const QString failure = signature->GetVerifyFailure();
            qInfo().noquote() << QFileInfo(path).fileName() << "signature" << signature->GetIndex() + 1 << "of"
                              << signatures.size() << (passed ? "验证成功！" : "验证失败：" + failure) << "|"
                              << signature->GetSealStandardName();
            QVERIFY(passed ? failure.isEmpty() : !failure.isEmpty());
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
        const QByteArray tampered = WithEntry(package, content, reader.GetFileContent(content) + "<!-- -->");
        const QSharedPointer<OfdFileManage> tamperedDocument = OpenOfdDocument(tampered);
        const OfdSignatureList signatures = SignaturesOf(tamperedDocument);
        QVERIFY(!signatures.isEmpty());
        QVERIFY(!signatures.first()->Verify());
        QVERIFY2(signatures.first()->GetVerifyFailure().startsWith(QStringLiteral("文件在签名后被修改：")),
                 qPrintable(signatures.first()->GetVerifyFailure()));
        QVERIFY(signatures.first()->GetVerifyFailure().endsWith(QStringLiteral("Content.xml")));
    }

    void SealsArePaintedOnTheirPages_data() { EverySignatureHasAVerdict_data(); }

    // Every stamp of a signature with a seal is painted red inside its Boundary by the
    // off-screen renderer; the pages are kept as PNGs beside the test to look at.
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
                const int pageIndex = document->GetPageIndexById(TextToInt(stamp->PageRef));
                const QImage image = renderer.GetPageImage(pageIndex, 1.0f).toImage();
                QVERIFY(!image.isNull());
                image.save(QStringLiteral("%1/%2_p%3_s%4.png")
                               .arg(ShotFolder(), QFileInfo(path).completeBaseName())
                               .arg(pageIndex)
                               .arg(++stamps));
                QRectF boundary = ParseRect(stamp->Boundary);
                if (!stamp->Clip.isEmpty())
                    boundary &= ParseRect(stamp->Clip).translated(boundary.topLeft());
                RectMmToPxInPlace(boundary);
                const double share = RedShare(image, boundary.toAlignedRect());
                QVERIFY2(share > 0.03, qPrintable(QStringLiteral("stamp %1: red share %2").arg(stamp->ID).arg(share)));
            }
        }
        if (stamps == 0)
            qInfo("no seal picture: the signatures are of the Sign type");
    }
};

OFD_TEST_MAIN(TestSignatureCorpus)
#include "tst_signaturecorpus.moc"
