#include "sign/OfdGraphicsSeal.h"

#include "core/DpiScope.h"
#include "core/OfdFileReader.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "model/OfdFileManage.h"
#include "model/OfdFileManageBase.h"
#include "render/OfdPageSceneContext.h"
#include "render/PageLayerSelectInfo.h"
#include "sign/OfdGraphicsSealTip.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "model/OfdXmlSignature.h"
#include "model/SealPicture.h"
#include "model/SignatureCheck.h"
#include "sign/SignLog.h"
#include "model/StampAnnot.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QPaintEngine>
#include <QTimeZone>
#include <QtConcurrent>

namespace {

// Runs on the pool: whatever goes wrong inside is a failed verification.
bool VerifyOnPool(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<SignatureCheck> &check)
{
    try {
        return signature && signature->Verify(*check);
    } catch (const std::exception &error) {
        qCWarning(lcSign) << "[OfdGraphicsSeal::EnsureSealVerifyStarted] verification failed:" << error.what();
    } catch (...) {
        qCWarning(lcSign) << "[OfdGraphicsSeal::EnsureSealVerifyStarted] verification failed";
    }
    return false;
}

// Above the page's content, seals and annotations, which the bubble partly covers.
constexpr double TipZValue = 29000;

QRectF ScaledRect(const QRectF &fraction, double width, double height)
{
    return QRectF(fraction.x() * width, fraction.y() * height, fraction.width() * width, fraction.height() * height);
}

// The scene of the first page of a seal picture that is an OFD package, on no paper; null
// when the package does not open or has no page.
QSharedPointer<OfdPageScene> SealPictureScene(const QByteArray &package)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(package))
        return nullptr;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    if (!document || document->GetPageCount() < 1)
        return nullptr;
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRenderer::BuildPageScene(document, document->GetPageIdAt(0), OfdPageSceneContext::ImageRenderPage);
    scene->setBackgroundBrush(QBrush(Qt::transparent));
    return scene;
}

const QColor FailureRed(220, 20, 60);

// How long a first paint waits for the pool to finish the seal's picture it is drawing.
constexpr int PoolPictureWaitMs = 40;

// A time as the machine's zone shows it, with its offset there (the zone itself is named on a
// line of its own); the stored text when the time is unknown.
QString ShownTime(const QDateTime &time, const QString &storedText)
{
    if (!time.isValid())
        return storedText;
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc();
    return QStringLiteral("%1 UTC%2%3:%4")
        .arg(local.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
        .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// The seal types both seal standards define; others by their number.
QString SealTypeName(const QString &number)
{
    if (number == QLatin1String("1"))
        return QStringLiteral("单位印章");
    if (number == QLatin1String("2"))
        return QStringLiteral("个人印章");
    return number.isEmpty() ? number : QStringLiteral("其他（%1）").arg(number);
}

} // namespace

OfdGraphicsSeal::OfdGraphicsSeal()
{
    setAcceptHoverEvents(true);
}

OfdGraphicsSeal::~OfdGraphicsSeal()
{
    // Nothing waits for the check's pool task, which the program's exit would.
    if (verifyCheck)
        verifyCheck->Cancel();
    CancelPictureJob();
}

void OfdGraphicsSeal::SetSignatureData(const QSharedPointer<OfdXmlSignature> &boundSignature,
                                       const QSharedPointer<StampAnnot> &boundStamp)
{
    signature = boundSignature;
    stamp = boundStamp;
    verifyStarted = false;
    verifyFinished = false;
    verifyPassed = false;
    CancelPictureJob();
    if (verifyCheck)
        verifyCheck->Cancel();
    verifyCheck.reset();
    if (verifyWatcher) {
        disconnect(verifyWatcher, nullptr, this, nullptr);
        verifyWatcher->deleteLater();
        verifyWatcher = nullptr;
    }
}

// ---- rectangles ----

QRectF OfdGraphicsSeal::GetSealRect() const
{
    if (sealRect)
        return *sealRect;
    QRectF rect;
    if (stamp) {
        const QRectF boundary = ParseRect(stamp->Boundary);
        rect = boundary;
        if (!stamp->Clip.isEmpty())
            rect = boundary & ParseRect(stamp->Clip).translated(boundary.topLeft());
        RectMmToPxInPlace(rect);
    }
    sealRect = QSharedPointer<QRectF>::create(rect);
    return rect;
}

QRectF OfdGraphicsSeal::ClipFraction() const
{
    if (!stamp || stamp->Clip.isEmpty())
        return QRectF(0, 0, 1, 1);
    const QRectF boundary = ParseRect(stamp->Boundary);
    const QRectF clip = ParseRect(stamp->Clip);
    if (boundary.width() <= 0 || boundary.height() <= 0)
        return QRectF();
    return QRectF(clip.x() / boundary.width(), clip.y() / boundary.height(), clip.width() / boundary.width(),
                  clip.height() / boundary.height());
}

QRectF OfdGraphicsSeal::GetVectorSourceRect() const
{
    if (!sealScene)
        return QRectF(0, 0, 0, 0);
    return ScaledRect(ClipFraction(), sealSceneRect.width(), sealSceneRect.height());
}

QRectF OfdGraphicsSeal::boundingRect() const
{
    return GetSealRect();
}

// ---- painting ----

void OfdGraphicsSeal::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!signature || !IsVisibleInView())
        return;
    if (!PaintVectorSealPicture(painter)) {
        if (PrepareVectorSeal())
            PaintVectorSeal(painter);
        else
            PaintBitmapSeal(painter);
    }
    if (!IsShownInDocumentView())
        return;
    // A seal shown to the reader is checked without waiting for a hover, so a broken one
    // never looks valid.
    if (!verifyStarted && QThread::currentThread() == thread())
        EnsureSealVerifyStarted();
    if (IsKnownFailed())
        PaintFailureMark(painter);
}

bool OfdGraphicsSeal::IsShownInDocumentView() const
{
    const OfdPageSceneContext *context = OfdPageSceneContext::Of(this);
    return context && context->GetPageUsage() == OfdPageSceneContext::DocumentViewPage && !context->IsMarksHidden();
}

bool OfdGraphicsSeal::IsKnownFailed() const
{
    if (verifyFinished)
        return !verifyPassed;
    return signature
           && (signature->GetDigestState() == OfdXmlSignature::StateFailed
               || signature->GetSignedValueState() == OfdXmlSignature::StateFailed);
}

// A red badge with a white cross at the seal's top right corner, ringed in white so it shows
// on the red of the seal.
void OfdGraphicsSeal::PaintFailureMark(QPainter *painter) const
{
    const QRectF rect = GetSealRect();
    if (rect.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double side = qMin(qMax(14.0, qMin(rect.width(), rect.height()) / 3), qMin(rect.width(), rect.height()));
    const QRectF badge(rect.right() - side, rect.top(), side, side);
    const double ring = qMax(1.0, side / 14);
    painter->setPen(QPen(Qt::white, ring));
    painter->setBrush(FailureRed);
    painter->drawEllipse(badge.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    const double inset = side * 0.3;
    painter->setPen(QPen(Qt::white, qMax(1.5, side / 8), Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = badge.adjusted(inset, inset, -inset, -inset);
    painter->drawLine(cross.topLeft(), cross.bottomRight());
    painter->drawLine(cross.topRight(), cross.bottomLeft());
    painter->restore();
}

bool OfdGraphicsSeal::PrepareVectorSeal()
{
    if (vectorPrepared)
        return vectorReady;
    vectorPrepared = true;
    const QSharedPointer<OfdSignatureSeal> seal = signature ? signature->GetSeal() : nullptr;
    const QSharedPointer<SealPicture> picture = seal ? seal->GetPicture() : nullptr;
    if (!picture || !picture->IsOfd() || picture->data.isEmpty())
        return false;
    sealScene = SealPictureScene(picture->data);
    if (!sealScene)
        return false;
    sealSceneRect = sealScene->sceneRect();
    if (sealSceneRect.width() <= 0 || sealSceneRect.height() <= 0) {
        sealScene.reset();
        return false;
    }
    vectorReady = true;
    return true;
}

void OfdGraphicsSeal::PaintVectorSeal(QPainter *painter)
{
    OfdPageRenderer(*sealScene).Paint(painter, GetSealRect(), GetVectorSourceRect(), OfdPageRenderer::Purpose::Seal);
}

// The seal's own page is drawn once for each scale and offset within a device pixel it is shown
// at, into a picture copied unscaled: the page view paints seals above its tile at every frame.
// The pool may have drawn it already. Where a picture could show otherwise (another paint engine,
// a device of more pixels than its units, a turned or translucent painter, another blending) the
// seal is drawn from its page.
bool OfdGraphicsSeal::PaintVectorSealPicture(QPainter *painter)
{
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster || !painter->device()
        || painter->device()->devicePixelRatioF() != 1.0 || painter->opacity() < 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const VectorSealPictureJob::Placement placement =
        VectorSealPictureJob::PlacementFor(painter->worldTransform(), painter->renderHints(), GetSealRect());
    if (!placement.IsValid())
        return false;
    if (vectorPicture.isNull() || !vectorPlacement.SamePicture(placement)) {
        QImage picture = TakePoolPicture(placement);
        if (picture.isNull()) {
            if (!PrepareVectorSeal())
                return false;
            picture = VectorSealPictureJob::Draw(*sealScene, GetSealRect(), GetVectorSourceRect(), placement);
            if (picture.isNull())
                return false;
        }
        vectorPicture = picture;
        vectorPlacement = placement;
    }
    painter->save();
    painter->resetTransform();
    painter->drawImage(placement.origin, vectorPicture);
    painter->restore();
    return true;
}

void OfdGraphicsSeal::StartPictureJob(double zoom)
{
    const QSharedPointer<OfdSignatureSeal> seal = signature ? signature->GetSeal() : nullptr;
    const QSharedPointer<SealPicture> picture = seal ? seal->GetPicture() : nullptr;
    if (!picture || !picture->IsOfd() || picture->data.isEmpty() || vectorPrepared || zoom <= 0)
        return;
    const VectorSealPictureJob::Placement placement =
        VectorSealPictureJob::PlacementFor(QTransform::fromScale(zoom, zoom), {}, GetSealRect());
    if (!placement.IsValid())
        return;
    CancelPictureJob();
    pictureJob =
        VectorSealPictureJob::Start(picture->data, GetSealRect(), ClipFraction(), placement, DpiScope::CurrentDpi());
}

// A job still running is waited for a little: the paint would otherwise draw the seal a second
// time while the pool finishes it. A job for another placement is kept for a paint at its own
// (a picture of the page, say, painted before the view shows it).
QImage OfdGraphicsSeal::TakePoolPicture(const VectorSealPictureJob::Placement &placement)
{
    if (!pictureJob)
        return QImage();
    if (!pictureJob->GetPlacement().SamePicture(placement)) {
        qCDebug(lcSign) << "[OfdGraphicsSeal::TakePoolPicture] drawn here: the pool draws the seal for another placement";
        return QImage();
    }
    const QImage picture = pictureJob->Take(PoolPictureWaitMs);
    pictureJob.reset();
    if (picture.isNull())
        qCDebug(lcSign) << "[OfdGraphicsSeal::TakePoolPicture] drawn here: the pool's picture is not ready";
    else
        vectorReady = true;
    return picture;
}

void OfdGraphicsSeal::CancelPictureJob()
{
    if (pictureJob)
        pictureJob->Cancel();
    pictureJob.reset();
}

QImage OfdGraphicsSeal::SealBitmap(const QSize &paintedSize)
{
    if (!bitmap.isNull() && paintedSize == bitmapFor)
        return bitmap;
    const QSharedPointer<OfdSignatureSeal> seal = signature->GetSeal();
    const QSharedPointer<SealPicture> picture = seal ? seal->GetPicture() : nullptr;
    if (!picture)
        return QImage();
    const auto decode = [&picture](const QSize &size) {
        if (picture->IsOfd() && picture->image.isNull() && !picture->data.isEmpty()) {
            qCDebug(lcSign, "OfdGraphicsSeal::PaintBitmapSeal - vector seal failed, falling back to 600DPI bitmap rendering");
            RenderBitmapSeal(picture);
        }
        return picture->DecodeBitmap(size);
    };
    // The document's cache keeps one picture per decode size for all the stamps of the seal.
    const QSharedPointer<OfdFileManageBase> document = signature->GetFileManage();
    const QString source = QStringLiteral("seal|") + signature->GetPath();
    const DecodedImage decoded =
        document ? document->GetImageCache().Obtain(source, paintedSize, decode) : decode(paintedSize);
    bitmap = decoded.image;
    bitmapFor = paintedSize;
    return bitmap;
}

QSize OfdGraphicsSeal::PaintedPictureSize(const QTransform &transform) const
{
    const QRectF target = GetSealRect();
    const QRectF fraction = ClipFraction();
    if (fraction.width() <= 0 || fraction.height() <= 0)
        return QSize();
    const QLineF across = transform.map(QLineF(target.topLeft(), target.topRight()));
    const QLineF down = transform.map(QLineF(target.topLeft(), target.bottomLeft()));
    return QSize(qRound(qRound(across.length()) / fraction.width()), qRound(qRound(down.length()) / fraction.height()));
}

void OfdGraphicsSeal::PaintBitmapSeal(QPainter *painter)
{
    const QSize painted = PaintedPictureSize(painter->transform());
    if (painted.isEmpty())
        return;
    const QImage image = SealBitmap(painted);
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(GetSealRect(), image, ScaledRect(ClipFraction(), image.width(), image.height()));
    painter->restore();
}

bool OfdGraphicsSeal::IsVisibleInView() const
{
    const QSharedPointer<PageLayerSelectInfo> selection = GetLayerSelectInfo();
    if (!selection || !signature)
        return true;
    return selection->IsSealShown(signature->GetSignedValuePath());
}

// ---- verification and tip ----

void OfdGraphicsSeal::EnsureSealVerifyStarted()
{
    if (verifyStarted || !signature)
        return;
    verifyFinished = false;
    verifyPassed = false;
    verifyStarted = true;
    verifyCheck = QSharedPointer<SignatureCheck>::create();
    auto *watcher = new QFutureWatcher<bool>(this);
    verifyWatcher = watcher;
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] { OnVerifyFinished(watcher); });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), VerifyOnPool, signature, verifyCheck));
}

void OfdGraphicsSeal::OnVerifyFinished(QFutureWatcher<bool> *watcher)
{
    verifyFinished = true;
    verifyPassed = watcher->result();
    verifyCheck.reset();
    if (verifyWatcher == watcher)
        verifyWatcher = nullptr;
    watcher->deleteLater();
    RefreshTip();
    update();
    RepaintPage();
}

void OfdGraphicsSeal::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    ShowTip();
    OfdGraphicsItem::hoverEnterEvent(event);
}

void OfdGraphicsSeal::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (tip) {
        tip->setVisible(false);
        RepaintPage();
    }
    OfdGraphicsItem::hoverLeaveEvent(event);
}

// The page scene is shown through the document view, which repaints when the scene asks.
void OfdGraphicsSeal::RepaintPage()
{
    if (auto *pageScene = qobject_cast<OfdPageScene *>(scene()))
        pageScene->RequestRepaint();
}

void OfdGraphicsSeal::ShowTip()
{
    EnsureSealVerifyStarted();
    if (!tip) {
        tip = CreateSealTip();
        if (scene())
            scene()->addItem(tip);
    }
    tip->ApplyInverseZoom();
    tip->setVisible(true);
    tip->update();
    RepaintPage();
}

void OfdGraphicsSeal::RefreshTip()
{
    if (!tip || !scene())
        return;
    const bool wasVisible = tip->isVisible();
    if (tip->scene())
        tip->scene()->removeItem(tip);
    delete tip;
    tip = nullptr;
    if (wasVisible)
        ShowTip();
}

OfdGraphicsSealTip *OfdGraphicsSeal::CreateSealTip()
{
    const QRectF rect = GetSealRect();
    auto *sealTip = new OfdGraphicsSealTip;
    sealTip->setPos(pos());
    // Kind 5 keeps it an overlay: never hidden by tile mode nor recorded into a tile.
    sealTip->SetItemKind(5);
    sealTip->setZValue(TipZValue);
    sealTip->SetAnchor(rect.x() + rect.width() / 2, rect.y() + 2 * rect.height() / 3);
    sealTip->SetTitle(QStringLiteral("电子印章信息"));
    const QColor black(Qt::black);
    const QColor red = FailureRed;
    if (!verifyFinished) {
        sealTip->AddLine(QStringLiteral("验证:"), QStringLiteral("正在验证..."), black, Qt::gray);
    } else if (verifyPassed) {
        sealTip->AddLine(QStringLiteral("验证:"), QStringLiteral("通过"), black, QColor(34, 139, 34));
        // A pass proves the signed files unchanged, not who signed them.
        sealTip->AddLine(QStringLiteral("证书:"), QStringLiteral("未与受信任的证书列表核对"), black,
                         QColor(184, 134, 11));
    } else {
        sealTip->AddLine(QStringLiteral("验证:"), QStringLiteral("失败"), black, red);
        const QString reason = signature ? signature->GetVerifyFailure() : QString();
        if (!reason.isEmpty())
            sealTip->AddLine(QStringLiteral("原因:"), reason, black, red);
    }
    sealTip->AddLine(QStringLiteral("签章标准:"), signature ? signature->GetSealStandardName() : QString(), black,
                     black);
    const QString digestForm = verifyFinished && signature ? signature->GetDigestFormNote() : QString();
    if (!digestForm.isEmpty())
        sealTip->AddLine(QStringLiteral("摘要:"), digestForm, black, black);
    sealTip->SetMaxValueLength(30);
    // Fields only: the signed value is checked on the pool.
    const QSharedPointer<OfdSignedValue> signedValue = signature ? signature->GetSignedValue() : nullptr;
    // Who signed, from the signer's certificate, beside whose seal it is.
    const auto addSigner = [&] {
        if (signedValue)
            sealTip->AddLine(QStringLiteral("签章人:"), signedValue->GetSignerName(), black, black);
    };
    const QSharedPointer<OfdSignatureSeal> seal = signature ? signature->GetSeal() : nullptr;
    if (seal) {
        sealTip->AddLine(QStringLiteral("厂商ID:"), seal->GetVendorId(), black, black);
        sealTip->AddLine(QStringLiteral("印章类型:"), SealTypeName(seal->GetSealType()), black, black);
        sealTip->AddLine(QStringLiteral("印章标识:"), seal->GetEsId(), black, black);
        sealTip->AddLine(QStringLiteral("印章名称:"), seal->GetSealName(), black, black);
        addSigner();
        sealTip->AddLine(QStringLiteral("制作日期:"), ShownTime(seal->GetCreateDateTime(), seal->GetCreateDate()), black,
                         black);
        sealTip->AddLine(QStringLiteral("有效起始日期:"), ShownTime(seal->GetValidStartTime(), seal->GetValidStart()),
                         black, black);
        sealTip->AddLine(QStringLiteral("有效结束日期:"), ShownTime(seal->GetValidEndTime(), seal->GetValidEnd()), black,
                         black);
    } else {
        addSigner();
    }
    if (signedValue)
        sealTip->AddLine(QStringLiteral("签章时间:"),
                         ShownTime(signedValue->GetSignTime(), signedValue->GetSignTimeText()), black, black);
    if (seal || signedValue)
        sealTip->AddLine(QStringLiteral("时区:"), QString::fromUtf8(QTimeZone::systemTimeZoneId()), black, black);
    return sealTip;
}

void OfdGraphicsSeal::RenderBitmapSeal(const QSharedPointer<SealPicture> &picture)
{
    if (!picture || picture->data.isEmpty())
        return;
    // The page is laid out at the thread's resolution and drawn scaled up, so no
    // resolution that other threads read changes while it is drawn.
    const QSharedPointer<OfdPageScene> scene = SealPictureScene(picture->data);
    if (!scene)
        return;
    const OfdPageRenderer renderer(*scene);
    const float scale = float(OfdSignatureSeal::BitmapDpi / GetDpi());
    QImage image;
    if (!renderer.PaintImage(image, renderer.PageImageSize(scale, "OfdGraphicsSeal"), OfdPageRenderer::Purpose::Image))
        return;
    picture->image = image.convertToFormat(QImage::Format_RGB32);
}
