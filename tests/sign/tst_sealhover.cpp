#include "core/OfdContentCrypto.h"
#include "model/OfdXmlSignature.h"
#include "model/Sm2.h"
#include "sign/OfdGraphicsSeal.h"
#include "sign/OfdGraphicsSealTip.h"
#include "sign/SealTipLine.h"
#include "support/CorpusFiles.h"
#include "support/DebugCapture.h"
#include "support/ShownPageView.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TimeZoneScope.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QThreadPool>

#include <atomic>
#include <cmath>

namespace {

QByteArray CorpusBytes(const QString &name)
{
    QFile file(InTreeCorpusFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

OfdGraphicsSeal *SealOf(const QSharedPointer<OfdPageScene> &scene)
{
    if (!scene)
        return nullptr;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *seal = dynamic_cast<OfdGraphicsSeal *>(item))
            return seal;
    }
    return nullptr;
}

// Where a point of the first page shows in the document view's viewport.
QPoint ViewportPoint(ShownPageView &shown, const QPointF &pagePoint)
{
    OfdPageCanvasItem *canvas = shown.view.GetCanvasItem(0);
    const QPointF onCanvas = pagePoint * shown.status->GetZoom();
    return shown.DocView()->mapFromScene(canvas->mapToScene(onCanvas));
}

// SM2 verifications seen, on the GUI thread and elsewhere.
std::atomic<int> guiVerifications{0};
std::atomic<int> poolVerifications{0};

QImage RenderScene(QGraphicsScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), scene.sceneRect().size()), scene.sceneRect());
    return image;
}

int DifferingPixels(const QImage &one, const QImage &other, const QRect &area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            differing += one.pixel(x, y) != other.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

// The seal as the seal item drew it before the pool drew seals, through the painter transform:
// its page built here in a scene of its own, painted into a picture placed on the device pixels,
// laid over what the view shows without the seal.
QImage SealOverAsBefore(const QImage &withoutSeal, const QSharedPointer<OfdFileManage> &document, double zoom,
                        const QTransform &world)
{
    const auto status = QSharedPointer<OfdViewStatus>::create();
    status->SetZoom(zoom);
    OfdPageScene scene;
    scene.SetOfdFileManage(document);
    scene.SetViewStatus(status);
    scene.SetPageId(document->GetPageIdAt(0));
    scene.TryCreateScene(true);
    OfdGraphicsSeal *seal = SealOf(QSharedPointer<OfdPageScene>(&scene, [](OfdPageScene *) {}));
    if (!seal || !seal->PrepareVectorSeal())
        return QImage();
    const QRectF device = world.mapRect(seal->GetSealRect());
    const QPoint origin(int(std::floor(device.left())), int(std::floor(device.top())));
    QImage picture(QSize(int(std::ceil(device.right())) - origin.x(), int(std::ceil(device.bottom())) - origin.y()),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter picturePainter(&picture);
    picturePainter.setTransform(world * QTransform::fromTranslate(-origin.x(), -origin.y()));
    seal->PaintVectorSeal(&picturePainter);
    picturePainter.end();
    QImage image = withoutSeal;
    QPainter painter(&image);
    painter.drawImage(origin, picture);
    return image;
}

void CountVerification()
{
    ++(QThread::currentThread() == qApp->thread() ? guiVerifications : poolVerifications);
}

} // namespace

class TestSealHover : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // The pointer passing over a seal in the document view shows its tip, with the
    // hand tool too, and leaving the seal hides it.
    void HoverShowsTheTip_data()
    {
        QTest::addColumn<bool>("handMode");
        QTest::newRow("pointer") << false;
        QTest::newRow("hand") << true;
    }

    void HoverShowsTheTip()
    {
        QFETCH(bool, handMode);
        ShownPageView shown(ShownPageView::Open(CorpusBytes("ofdrw_converter_999.ofd")), QSize(1000, 800));
        QVERIFY(shown.exposed);
        shown.DocView()->SetHandMode(handMode);
        QTRY_VERIFY(SealOf(shown.view.GetPageScene(0)));
        OfdGraphicsSeal *seal = SealOf(shown.view.GetPageScene(0));
        const QRectF sealRect = seal->GetSealRect();
        shown.DocView()->ensureVisible(shown.view.GetCanvasItem(0)->mapRectToScene(
            QRectF(sealRect.topLeft() * shown.status->GetZoom(), sealRect.size() * shown.status->GetZoom())));
        QWidget *viewport = shown.DocView()->viewport();
        QTest::mouseMove(viewport, ViewportPoint(shown, sealRect.center() + QPointF(-40, 0)));
        QTest::mouseMove(viewport, ViewportPoint(shown, sealRect.center()));
        QTRY_VERIFY(seal->GetTip() && seal->GetTip()->isVisible());
        QTRY_VERIFY(seal->IsVerifyFinished());
        QTRY_VERIFY(seal->GetTip() && seal->GetTip()->isVisible());
        QCOMPARE(seal->GetTip()->GetLines().first()->value, QStringLiteral("通过"));
        QTest::mouseMove(viewport, ViewportPoint(shown, sealRect.bottomRight() + QPointF(60, 60)));
        QTRY_VERIFY(!seal->GetTip()->isVisible());
    }

    // The first frame of a page with a vector seal shows the seal: the picture the pool drew at
    // the view's zoom and place when the page was built, which shows what the seal item drew
    // itself before, to the pixel.
    void FirstFrameShowsThePoolsSeal()
    {
        DebugCapture capture;
        ShownPageView shown(ShownPageView::Open(CorpusBytes("ofdrw_converter_invoice_sample.ofd")), QSize(1000, 800));
        QVERIFY(shown.exposed);
        QVERIFY(shown.WaitFirstPage());
        OfdGraphicsSeal *seal = SealOf(shown.view.GetPageScene(0));
        QVERIFY(seal && seal->IsVectorReady());
        QCOMPARE(capture.Count("the pool draws the seal for another placement"), 0);
        // Unless a loaded machine kept the pool from finishing in time.
        if (capture.Count("the pool's picture is not ready") == 0)
            QVERIFY(!seal->IsPreparedHere());

        QWidget *viewport = shown.DocView()->viewport();
        const QImage shownFrame = viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        seal->hide();
        const QImage withoutSeal = viewport->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        seal->show();
        const QPointF pageOrigin = shown.DocView()->viewportTransform().map(shown.view.GetCanvasItem(0)->scenePos());
        const double zoom = shown.status->GetZoom();
        const QTransform world = QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(pageOrigin.x(), pageOrigin.y());
        const QImage expected = SealOverAsBefore(withoutSeal, shown.document, zoom, world);
        QVERIFY(!expected.isNull());
        const QRect sealArea = world.mapRect(seal->GetSealRect()).toAlignedRect();
        QVERIFY(viewport->rect().contains(sealArea));
        QVERIFY2(DifferingPixels(shownFrame, withoutSeal, sealArea) > 500,
                 qPrintable(QString::number(DifferingPixels(shownFrame, withoutSeal, sealArea))));
        // The invoice was changed after signing: the check's mark at the top right corner is left out.
        const int mark = qMax(14, qMin(sealArea.width(), sealArea.height()) / 3) + 2;
        QCOMPARE(DifferingPixels(shownFrame, expected, sealArea.adjusted(0, 0, -mark, 0)), 0);
        QCOMPARE(DifferingPixels(shownFrame, expected, sealArea.adjusted(0, mark, 0, 0)), 0);
    }

    // A seal shown in the document view is checked without a hover; a failed one carries a
    // mark at its top right corner, which pictures of the page (print, export) leave out.
    void FailedSealIsMarkedOnThePage_data()
    {
        QTest::addColumn<bool>("tampered");
        QTest::newRow("intact") << false;
        QTest::newRow("signed files changed") << true;
    }

    void FailedSealIsMarkedOnThePage()
    {
        QFETCH(bool, tampered);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        SignedPackage::Signature signature = SignedPackage::Valid(signer, maker);
        if (tampered)
            signature.digest = [](const QByteArray &bytes) { return Sm3Digest(bytes + "changed"); };
        ShownPageView shown(ShownPageView::Open(SignedPackage::Build({signature})), QSize(1000, 800));
        QVERIFY(shown.exposed);
        QTRY_VERIFY(SealOf(shown.view.GetPageScene(0)));
        const QSharedPointer<OfdPageScene> scene = shown.view.GetPageScene(0);
        OfdGraphicsSeal *seal = SealOf(scene);
        shown.PaintAll();
        QTRY_VERIFY(seal->IsVerifyFinished());
        QCOMPARE(seal->IsVerifyPassed(), !tampered);
        QCOMPARE(seal->IsKnownFailed(), tampered);

        const QImage onScreen = RenderScene(*scene);
        scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
        const QImage picture = RenderScene(*scene);
        scene->SetPageUsage(OfdPageSceneContext::DocumentViewPage);
        const QRect rect = seal->GetSealRect().toAlignedRect();
        const QRect topRight(rect.center().x() + 1, rect.top(), rect.width() / 2, rect.height() / 2);
        const QRect bottomLeft(rect.left(), rect.center().y() + 1, rect.width() / 2, rect.height() / 2);
        QCOMPARE(DifferingPixels(onScreen, picture, topRight) > rect.width(), tampered);
        QCOMPARE(DifferingPixels(onScreen, picture, bottomLeft), 0);
    }

    // The tip names the seal's type and shows its times in the machine's zone, which it names.
    void TipNamesTheTypeAndTheZone_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("signTime");
        QTest::addColumn<QString>("validEnd");
        QTest::newRow("organisation seal, New York")
            << 1 << QByteArray("America/New_York") << "单位印章" << "2022-06-06 21:02:03 UTC-04:00"
            << "2030-01-01 19:00:00 UTC-05:00";
        QTest::newRow("personal seal, Shanghai")
            << 2 << QByteArray("Asia/Shanghai") << "个人印章" << "2022-06-07 09:02:03 UTC+08:00"
            << "2030-01-02 08:00:00 UTC+08:00";
        QTest::newRow("other type, Kolkata") << 5 << QByteArray("Asia/Kolkata") << "其他（5）"
                                             << "2022-06-07 06:32:03 UTC+05:30" << "2030-01-02 05:30:00 UTC+05:30";
    }

    void TipNamesTheTypeAndTheZone()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, zone);
        QFETCH(QString, typeName);
        QFETCH(QString, signTime);
        QFETCH(QString, validEnd);
        const TimeZoneScope scope(zone);
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        SignedPackage::Signature signature = SignedPackage::Valid(signer, maker);
        signature.seal.type = type;
        ShownPageView shown(ShownPageView::Open(SignedPackage::Build({signature})), QSize(1000, 800));
        QTRY_VERIFY(SealOf(shown.view.GetPageScene(0)));
        OfdGraphicsSeal *seal = SealOf(shown.view.GetPageScene(0));
        seal->ShowTip();
        QTRY_VERIFY(seal->IsVerifyFinished());
        QStringList lines;
        for (const QSharedPointer<SealTipLine> &line : seal->GetTip()->GetLines())
            lines.append(line->label + line->value);
        QVERIFY2(lines.contains(QStringLiteral("印章类型:") + typeName), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(QStringLiteral("签章时间:") + signTime), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(QStringLiteral("有效结束日期:") + validEnd), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(QStringLiteral("时区:") + QString::fromLatin1(zone)), qPrintable(lines.join('|')));
    }

    // Seals kept inside their signed values are shown, and their tips built, with no SM2 work
    // on the GUI thread; the signatures are verified on the pool once their seals are shown.
    void SealsInSignedValuesAreVerifiedOnThePoolOnly()
    {
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        const SignedPackage::Signature signature = SignedPackage::Valid(signer, maker);
        const QByteArray package = SignedPackage::Build({signature, signature});
        guiVerifications = 0;
        poolVerifications = 0;
        ofd::Sm2::SetVerifyObserver(CountVerification);
        const auto restore = qScopeGuard([] { ofd::Sm2::SetVerifyObserver(nullptr); });

        ShownPageView shown(ShownPageView::Open(package), QSize(1000, 800));
        QVERIFY(shown.exposed);
        QTRY_VERIFY(SealOf(shown.view.GetPageScene(0)));
        OfdGraphicsSeal *seal = SealOf(shown.view.GetPageScene(0));
        QVERIFY(seal->GetSignature()->GetSeal());
        // Painted again until the scene itself is drawn: a busy machine shows the page's picture first.
        QTRY_VERIFY_WITH_TIMEOUT((shown.PaintAll(), seal->IsVerifyStarted()), 20000);
        QTRY_VERIFY(seal->IsVerifyFinished());
        QVERIFY(seal->IsVerifyPassed());
        seal->ShowTip();
        QCOMPARE(seal->GetTip()->GetLines().first()->value, QStringLiteral("通过"));
        QTRY_COMPARE(poolVerifications.load(), 4);
        QCOMPARE(guiVerifications.load(), 0);
    }
};

OFD_TEST_MAIN(TestSealHover)
#include "tst_sealhover.moc"
