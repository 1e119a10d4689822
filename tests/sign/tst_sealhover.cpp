#include "model/OfdXmlSignature.h"
#include "model/Sm2.h"
#include "sign/OfdGraphicsSeal.h"
#include "sign/OfdGraphicsSealTip.h"
#include "sign/SealTipLine.h"
#include "support/CorpusFiles.h"
#include "support/ShownPageView.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QScopeGuard>
#include <QThreadPool>

#include <atomic>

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

    // Seals kept inside their signed values are shown, and their tips built, with no SM2 work
    // on the GUI thread; the signatures are verified on the pool once the pointer is on a seal.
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
        shown.PaintAll();
        OfdGraphicsSeal *seal = SealOf(shown.view.GetPageScene(0));
        QVERIFY(seal->GetSignature()->GetSeal());
        QCOMPARE(guiVerifications.load(), 0);
        QCOMPARE(poolVerifications.load(), 0);

        seal->ShowTip();
        QCOMPARE(seal->GetTip()->GetLines().first()->value, QStringLiteral("正在验证..."));
        QTRY_VERIFY(seal->IsVerifyFinished());
        QVERIFY(seal->IsVerifyPassed());
        QCOMPARE(guiVerifications.load(), 0);
        // The signed value, then the seal maker's signature.
        QCOMPARE(poolVerifications.load(), 2);
    }
};

OFD_TEST_MAIN(TestSealHover)
#include "tst_sealhover.moc"
