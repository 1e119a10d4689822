#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "model/OfdSealStamp.h"
#include "render/PageLayerSelectInfo.h"
#include "render/TileRasterizer.h"
#include "sign/OfdGraphicsSeal.h"
#include "sign/OfdGraphicsSealTip.h"
#include "model/OfdXmlSignature.h"
#include "sign/SealTipLine.h"
#include "support/BlockingFileManage.h"
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/OpenedDocument.h"
#include "support/PeakResident.h"
#include "support/PngHeaderOnly.h"
#include "support/SealFixture.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>

#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>

namespace {

using namespace SealFixture;

struct SealedPage
{
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdPageScene> scene;

    QList<OfdGraphicsSeal *> Seals() const
    {
        QList<OfdGraphicsSeal *> seals;
        for (QGraphicsItem *item : scene->items()) {
            if (auto *seal = dynamic_cast<OfdGraphicsSeal *>(item))
                seals.append(seal);
        }
        return seals;
    }
    OfdGraphicsSeal *Seal() const
    {
        const QList<OfdGraphicsSeal *> seals = Seals();
        return seals.isEmpty() ? nullptr : seals.first();
    }
};

SealedPage BuildPage(const QByteArray &seal, const QString &clip = QString(), int stampCount = 1)
{
    SealedPage page;
    page.document = OpenOfdDocument(SealedPackage(seal, clip, stampCount));
    page.scene = QSharedPointer<OfdPageScene>::create();
    page.scene->SetOfdFileManage(page.document);
    page.scene->SetPageId(1);
    page.scene->TryCreateScene(true);
    return page;
}

// A page of the document as the page view builds it, shown at the zoom.
SealedPage BuildShownPage(const QSharedPointer<OfdFileManage> &document, double zoom)
{
    SealedPage page;
    page.document = document;
    const auto status = QSharedPointer<OfdViewStatus>::create();
    status->SetZoom(zoom);
    page.scene = QSharedPointer<OfdPageScene>::create();
    page.scene->SetOfdFileManage(document);
    page.scene->SetViewStatus(status);
    page.scene->SetPageId(document->GetPageIdAt(0));
    page.scene->TryCreateScene(true);
    return page;
}

// The corpus invoice: its OFD seal carries text in a Chinese face.
QSharedPointer<OfdFileManage> InvoiceDocument()
{
    QFile file(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")));
    return file.open(QIODevice::ReadOnly) ? OpenOfdDocument(file.readAll()) : nullptr;
}

const QColor Paper(30, 60, 220);
const QPainter::RenderHints ViewHints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;

// The seal painted on paper as the page view paints it, through the painter transform.
QImage PaintedSeal(OfdGraphicsSeal *seal, const QTransform &world, bool *copied)
{
    const QRect device = world.mapRect(seal->GetSealRect()).toAlignedRect();
    QImage image(QSize(device.right() + 2, device.bottom() + 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Paper);
    QPainter painter(&image);
    painter.setRenderHints(ViewHints);
    painter.setWorldTransform(world);
    *copied = seal->PaintVectorSealPicture(&painter);
    return image;
}

// The same as the seal item drew it before the pool drew seals: its page built here, painted
// into a picture placed on the device pixels, copied onto the paper.
QImage PaintedAsBefore(OfdGraphicsSeal *seal, const QTransform &world)
{
    const QRectF device = world.mapRect(seal->GetSealRect());
    const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
    const QSize size(int(std::ceil(device.right())) - origin.x(), int(std::ceil(device.bottom())) - origin.y());
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter picturePainter(&picture);
    picturePainter.setRenderHints(ViewHints);
    picturePainter.setTransform(world * QTransform::fromTranslate(-origin.x(), -origin.y()));
    seal->PaintVectorSeal(&picturePainter);
    picturePainter.end();
    const QRect aligned = device.toAlignedRect();
    QImage image(QSize(aligned.right() + 2, aligned.bottom() + 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Paper);
    QPainter painter(&image);
    painter.drawImage(origin, picture);
    return image;
}

QImage Render(QGraphicsScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), scene.sceneRect().size()), scene.sceneRect());
    return image;
}

// The pixel at a point given in millimetres on the page.
QColor PixelAtMm(const QImage &image, double xMm, double yMm)
{
    const double pixelsPerMm = 96 / 25.4;
    return image.pixelColor(int(xMm * pixelsPerMm), int(yMm * pixelsPerMm));
}

bool IsRed(const QColor &color)
{
    return color.red() > 200 && color.green() < 60 && color.blue() < 60;
}

bool IsPageBlue(const QColor &color)
{
    return color.blue() > 200 && color.red() < 60 && color.green() < 60;
}

QStringList TipLines(const OfdGraphicsSealTip *tip)
{
    QStringList lines;
    for (const QSharedPointer<SealTipLine> &line : tip->GetLines())
        lines.append(line->label + line->value);
    return lines;
}

} // namespace

class TestOfdGraphicsSeal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        TileRasterizer::Pool()->waitForDone();
    }

    // A seal picture without alpha loses its white; one with alpha is drawn as it is.
    void BitmapSealFillsItsBoundary_data()
    {
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("cornerShowsPage");
        QTest::newRow("white background") << false << true;
        QTest::newRow("with alpha, opaque white") << true << false;
    }

    void BitmapSealFillsItsBoundary()
    {
        QFETCH(bool, alpha);
        QFETCH(bool, cornerShowsPage);
        QImage picture = DiscPicture(false);
        if (alpha)
            picture = picture.convertToFormat(QImage::Format_ARGB32);
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(picture)));
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(seal);
        QCOMPARE(seal->GetItemKind(), 5);
        const double pixelsPerMm = 96 / 25.4;
        QCOMPARE(seal->GetSealRect(), QRectF(20 * pixelsPerMm, 20 * pixelsPerMm, 40 * pixelsPerMm, 40 * pixelsPerMm));
        const QImage image = Render(*page.scene);
        QVERIFY(IsRed(PixelAtMm(image, 40, 40)));
        QVERIFY(IsRed(PixelAtMm(image, 40, 25.5)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 40, 20.5)) == cornerShowsPage);
        QVERIFY(IsPageBlue(PixelAtMm(image, 21, 21)) == cornerShowsPage);
        QVERIFY(IsPageBlue(PixelAtMm(image, 70, 40)));
        QVERIFY(!seal->IsVectorReady());
    }

    // The Clip is read inside the Boundary: the left half of the seal shows, at the
    // scale of the whole Boundary.
    void ClipCutsTheSeal()
    {
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(DiscPicture(true))), "0 0 20 40");
        OfdGraphicsSeal *seal = page.Seal();
        const double pixelsPerMm = 96 / 25.4;
        QCOMPARE(seal->GetSealRect(), QRectF(20 * pixelsPerMm, 20 * pixelsPerMm, 20 * pixelsPerMm, 40 * pixelsPerMm));
        const QImage image = Render(*page.scene);
        QVERIFY(IsRed(PixelAtMm(image, 30, 40)));
        QVERIFY(IsRed(PixelAtMm(image, 39, 40)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 41, 40)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 50, 40)));
    }

    // A picture whose header declares more pixels than a page image may have is refused at
    // its header, once: nothing is decoded or drawn.
    void HugeDeclaredPictureIsNotDecoded()
    {
        DebugCapture capture(QtWarningMsg);
        PeakResident peak;
        const SealedPage page = BuildPage(Seal("PNG", PngHeaderOnly(20000, 20000)));
        QVERIFY(page.Seal());
        const QImage image = Render(*page.scene);
        Render(*page.scene);
        QCOMPARE(capture.Count("Image too large, not decoded: 20000 x 20000"), 1);
        QVERIFY(IsPageBlue(PixelAtMm(image, 40, 40)));
        QVERIFY(page.Seal()->GetBitmap().isNull());
        if (peak.IsActive())
            QVERIFY2(peak.GrowthMib() < 64, qPrintable(QString::number(peak.GrowthMib())));
    }

    // The stamps of one seal draw one picture, decoded once and kept at the size drawn; a
    // picture of many pixels is read reduced.
    void StampsOfOneSealShareOnePicture_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("stamps");
        QTest::newRow("decoded whole") << 600 << 200;
        QTest::newRow("read reduced") << 2100 << 2;
    }
    void StampsOfOneSealShareOnePicture()
    {
        QFETCH(int, side);
        QFETCH(int, stamps);
        const QByteArray picture = PngBytes(DiscPicture(false, side));
        PeakResident peak;
        const SealedPage page = BuildPage(Seal("PNG", picture), QString(), stamps);
        const QImage image = Render(*page.scene);
        const QList<OfdGraphicsSeal *> seals = page.Seals();
        QCOMPARE(seals.size(), stamps);
        QCOMPARE(page.document->GetImageCache().GetDecodeCount(), 1);
        const QImage shared = seals.first()->GetBitmap();
        // 40 mm at 96 dpi, rounded.
        QCOMPARE(shared.size(), QSize(151, 151));
        for (const OfdGraphicsSeal *seal : seals)
            QCOMPARE(seal->GetBitmap().cacheKey(), shared.cacheKey());
        QVERIFY(IsRed(PixelAtMm(image, 40, 40)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 21, 21)));
        if (peak.IsActive())
            QVERIFY2(peak.GrowthMib() < 64, qPrintable(QString::number(peak.GrowthMib())));
    }

    void OfdSealIsPaintedAsVectors()
    {
        const SealedPage page = BuildPage(Seal("ofd", OfdSealPicture()));
        OfdGraphicsSeal *seal = page.Seal();
        const QImage image = Render(*page.scene);
        QVERIFY(seal->IsVectorReady());
        // The seal's page is transparent: only its red square, 10 to 30 mm of 40, shows.
        QVERIFY(IsRed(PixelAtMm(image, 40, 40)));
        QVERIFY(IsRed(PixelAtMm(image, 31, 31)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 28, 28)));
        QVERIFY(IsPageBlue(PixelAtMm(image, 52, 52)));
    }

    // An OFD seal is drawn once for each scale and fraction of a pixel it is shown at and then
    // copied: the copy shows what drawing its page there shows, within a step of rounding of the
    // blend, on and off the pixel grid. A turned painter or a device of two pixels a unit draws
    // the page itself.
    void VectorSealPictureShowsItsPage_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("actual size") << 1.0 << QPointF(0, 0);
        QTest::newRow("zoomed off the pixel grid") << 1.37 << QPointF(0.4, 0.7);
        QTest::newRow("shrunk off the pixel grid") << 0.61 << QPointF(3.25, 0.5);
    }

    void VectorSealPictureShowsItsPage()
    {
        QFETCH(double, scale);
        QFETCH(QPointF, offset);
        const SealedPage page = BuildPage(Seal("ofd", OfdSealPicture()));
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(seal && seal->PrepareVectorSeal());
        const QColor paper(30, 60, 220);
        const auto painted = [&](bool throughPicture, bool *copied) {
            QImage image(QSize(260, 260), QImage::Format_ARGB32_Premultiplied);
            image.fill(paper);
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            painter.translate(offset);
            painter.scale(scale, scale);
            if (throughPicture)
                *copied = seal->PaintVectorSealPicture(&painter);
            else
                seal->PaintVectorSeal(&painter);
            return image;
        };
        bool firstCopied = false;
        bool againCopied = false;
        const QImage direct = painted(false, nullptr);
        const QImage first = painted(true, &firstCopied);
        const QImage again = painted(true, &againCopied);
        QVERIFY(firstCopied && againCopied);
        int sealPixels = 0;
        int worst = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                const QColor want = direct.pixelColor(x, y);
                sealPixels += want != paper;
                for (const QImage *image : {&first, &again}) {
                    const QColor got = image->pixelColor(x, y);
                    worst = std::max({worst, qAbs(got.red() - want.red()), qAbs(got.green() - want.green()),
                                      qAbs(got.blue() - want.blue())});
                }
            }
        }
        QVERIFY(sealPixels > 100);
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));

        QImage turned(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&turned);
        painter.rotate(30);
        QVERIFY(!seal->PaintVectorSealPicture(&painter));
        QImage doubled(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
        doubled.setDevicePixelRatio(2);
        QPainter doubledPainter(&doubled);
        QVERIFY(!seal->PaintVectorSealPicture(&doubledPainter));
    }

    // A page shown in the page view has the pool draw its vector seal at the view's zoom while
    // the page's content is painted: the first paint copies that picture, which shows what the
    // seal item drew itself before, to the pixel. The pool's picture is of a page placed on whole
    // device pixels; off them, or at another zoom, the seal is drawn here, with the same pixels.
    // A paint at once after the page is built may wait for the pool or draw here: the same too.
    void PoolDrawsTheFirstFrameSeal_data()
    {
        QTest::addColumn<bool>("invoice");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("shownZoom");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("poolWaitedFor");
        QTest::addColumn<bool>("fromPool");
        QTest::newRow("drawn seal, actual size") << false << 1.0 << 1.0 << QPointF(0, 0) << true << true;
        QTest::newRow("invoice seal, fit to width") << true << 0.889066 << 0.889066 << QPointF(0, 20) << true << true;
        QTest::newRow("invoice seal, zoomed and moved") << true << 1.37 << 1.37 << QPointF(3, 7) << true << true;
        QTest::newRow("invoice seal, off whole pixels") << true << 1.0 << 1.0 << QPointF(0.5, 0) << true << false;
        QTest::newRow("invoice seal, zoomed after") << true << 1.0 << 1.25 << QPointF(0, 0) << true << false;
        QTest::newRow("invoice seal, painted at once") << true << 1.0 << 1.0 << QPointF(0, 0) << false << false;
    }

    void PoolDrawsTheFirstFrameSeal()
    {
        QFETCH(bool, invoice);
        QFETCH(double, zoom);
        QFETCH(double, shownZoom);
        QFETCH(QPointF, offset);
        QFETCH(bool, poolWaitedFor);
        QFETCH(bool, fromPool);
        const QSharedPointer<OfdFileManage> document =
            invoice ? InvoiceDocument() : OpenOfdDocument(SealedPackage(Seal("ofd", OfdSealPicture())));
        QVERIFY(document);
        const SealedPage page = BuildShownPage(document, zoom);
        const SealedPage before = BuildShownPage(document, zoom);
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(seal && before.Seal());
        if (poolWaitedFor)
            QVERIFY(TileRasterizer::Pool()->waitForDone(30000));
        const QTransform world = QTransform::fromTranslate(offset.x(), offset.y()).scale(shownZoom, shownZoom);
        bool copied = false;
        const QImage painted = PaintedSeal(seal, world, &copied);
        QVERIFY(copied && seal->IsVectorReady());
        if (poolWaitedFor)
            QCOMPARE(!seal->IsPreparedHere(), fromPool);
        QVERIFY(before.Seal()->PrepareVectorSeal());
        const QImage expected = PaintedAsBefore(before.Seal(), world);
        QCOMPARE(painted.size(), expected.size());
        int sealPixels = 0;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                sealPixels += expected.pixelColor(x, y) != Paper;
                differing += painted.pixel(x, y) != expected.pixel(x, y);
            }
        }
        QVERIFY2(sealPixels > 500, qPrintable(QString::number(sealPixels)));
        QCOMPARE(differing, 0);
        // Copied again at the next frame, not drawn anew.
        const QImage again = PaintedSeal(seal, world, &copied);
        QVERIFY(copied);
        QCOMPARE(again, painted);
    }

    // Seal jobs still queued or running when their page goes, or when the page is painted at
    // another zoom, end on their own; the pool's scenes come back for the next pages.
    void SealJobsOutliveTheirPages()
    {
        const QSharedPointer<OfdFileManage> document = InvoiceDocument();
        QVERIFY(document);
        for (int round = 0; round < 12; ++round) {
            SealedPage page = BuildShownPage(document, 1.0 + round * 0.05);
            if (round % 2) {
                bool copied = false;
                PaintedSeal(page.Seal(), QTransform::fromScale(0.5, 0.5), &copied);
                QVERIFY(copied && page.Seal()->IsPreparedHere());
            }
            page.scene.reset();
        }
        QVERIFY(TileRasterizer::Pool()->waitForDone(30000));
        const SealedPage page = BuildShownPage(document, 1.0);
        QVERIFY(TileRasterizer::Pool()->waitForDone(30000));
        bool copied = false;
        PaintedSeal(page.Seal(), QTransform(), &copied);
        QVERIFY(copied && !page.Seal()->IsPreparedHere());
    }

    void BrokenOfdSealPaintsNothing()
    {
        const SealedPage page = BuildPage(Seal("OFD", "not a package"));
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(seal);
        DebugCapture capture;
        const QImage image = Render(*page.scene);
        QVERIFY(!seal->IsVectorReady());
        QVERIFY(IsPageBlue(PixelAtMm(image, 40, 40)));
        QCOMPARE(capture.Count("falling back to 600DPI bitmap rendering"), 1);
    }

    // A seal file of random bytes still makes a seal record: the item stands and paints nothing.
    void RandomSealBytesPaintNothing()
    {
        const SealedPage page = BuildPage("random bytes, no DER");
        QVERIFY(page.Seal());
        QVERIFY(IsPageBlue(PixelAtMm(Render(*page.scene), 40, 40)));
    }

    void LayerSelectionShowsOnlyListedSeals()
    {
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(DiscPicture(true))));
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(seal->IsVisibleInView());
        auto selection = QSharedPointer<PageLayerSelectInfo>::create();
        page.scene->SetLayerDisplay(selection);
        QVERIFY(!seal->IsVisibleInView());
        QVERIFY(IsPageBlue(PixelAtMm(Render(*page.scene), 40, 40)));
        auto shown = QSharedPointer<OfdSealStamp>::create();
        shown->SignedValuePath = "Doc_0/Signs/Sign_0/SignedValue.dat";
        selection->shownSeals.append(shown);
        QVERIFY(seal->IsVisibleInView());
    }

    // The first hover starts the check; the tip says it runs, then shows the verdict
    // with its reason, rebuilt while it is shown.
    void HoverVerifiesAndTellsTheVerdict()
    {
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(DiscPicture(true))));
        OfdGraphicsSeal *seal = page.Seal();
        QVERIFY(!seal->IsVerifyStarted());
        QVERIFY(!seal->GetTip());
        seal->ShowTip();
        QVERIFY(seal->IsVerifyStarted());
        OfdGraphicsSealTip *tip = seal->GetTip();
        QVERIFY(tip && tip->isVisible() && tip->scene() == page.scene.data());
        // Above the seal it partly covers.
        QVERIFY(tip->zValue() > seal->zValue());
        const double pixelsPerMm = 96 / 25.4;
        QCOMPARE(tip->GetAnchor(), QPointF(40 * pixelsPerMm, (20 + 40 * 2.0 / 3) * pixelsPerMm));
        QStringList lines = TipLines(tip);
        QVERIFY(lines.first() == QStringLiteral("验证:正在验证...") || lines.first() == QStringLiteral("验证:失败"));
        QTRY_VERIFY(seal->IsVerifyFinished());
        QVERIFY(!seal->IsVerifyPassed());
        tip = seal->GetTip();
        QVERIFY(tip && tip->isVisible());
        lines = TipLines(tip);
        QCOMPARE(lines.at(0), QStringLiteral("验证:失败"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("原因:")));
        QVERIFY(lines.contains(QStringLiteral("签章标准:未知的签章标准")));
        QVERIFY(lines.contains(QStringLiteral("印章名称:测试印章")));
        QVERIFY(lines.contains(QStringLiteral("印章类型:其他（3）")));
        QVERIFY(lines.contains(QStringLiteral("印章标识:esid-0001")));
        QVERIFY(lines.contains(QStringLiteral("厂商ID:PELMORA-VID")));

        // Leaving hides the tip; a hidden tip is not rebuilt until the next hover.
        tip->setVisible(false);
        seal->RefreshTip();
        QVERIFY(!seal->GetTip());
        seal->ShowTip();
        QCOMPARE(TipLines(seal->GetTip()).first(), QStringLiteral("验证:失败"));
    }

    // A seal item that goes while its check is held in a read of a signed file stops the
    // check there.
    void DeletedSealStopsItsCheck()
    {
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(DiscPicture(true))));
        OfdGraphicsSeal *seal = page.Seal();
        const QSharedPointer<OfdXmlSignature> signature = seal->GetSignature();
        const QSharedPointer<OfdFileReader> reader = page.document->GetFileReader();
        QString references;
        for (const char *part : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml",
                                    "Doc_0/Signs/Signatures.xml", "Doc_0/Signs/Sign_0/Seal.esl"}) {
            const QByteArray digest = Sm3Digest(reader->GetFileContent(part)).toBase64();
            references += QStringLiteral("<ofd:Reference FileRef=\"/%1\"><ofd:CheckValue>%2</ofd:CheckValue>"
                                         "</ofd:Reference>")
                              .arg(QLatin1String(part), QString::fromLatin1(digest));
        }
        const QString empty = QStringLiteral("<ofd:References CheckMethod=\"1.2.156.10197.1.401\"/>");
        QString xml = QString::fromUtf8(reader->GetFileContent(signature->GetPath()));
        QVERIFY(xml.contains(empty));
        xml.replace(empty,
                    QStringLiteral("<ofd:References CheckMethod=\"1.2.156.10197.1.401\">%1</ofd:References>").arg(references));
        QVERIFY(signature->PasrseXml(xml.toUtf8()));
        QVERIFY(signature->CheckDigests());
        // Read now, so that only the digests are read through the held document.
        signature->GetSeal();
        signature->GetSignedValue();
        const auto blocking = FakeFileManage::Create<BlockingFileManage>(reader);
        signature->SetFileManage(blocking);
        const auto release = qScopeGuard([&] {
            blocking->Release();
            QThreadPool::globalInstance()->waitForDone();
        });
        seal->EnsureSealVerifyStarted();
        QVERIFY(blocking->WaitHeld(10000));
        delete seal;
        blocking->Release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCOMPARE(blocking->GetWorkerReads(), 1);
    }

    void RebindingAbandonsTheRunningCheck()
    {
        const SealedPage page = BuildPage(Seal("PNG", PngBytes(DiscPicture(true))));
        OfdGraphicsSeal *seal = page.Seal();
        seal->EnsureSealVerifyStarted();
        seal->SetSignatureData(seal->GetSignature(), QSharedPointer<StampAnnot>());
        QVERIFY(!seal->IsVerifyStarted());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!seal->IsVerifyFinished());
    }
};

OFD_TEST_MAIN(TestOfdGraphicsSeal)
#include "tst_ofdgraphicsseal.moc"
