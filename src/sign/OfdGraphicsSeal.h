#ifndef OFDGRAPHICSSEAL_H
#define OFDGRAPHICSSEAL_H

#include "render/OfdGraphicsItem.h"
#include "sign/VectorSealPictureJob.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QSharedPointer>

class OfdGraphicsSealTip;
class OfdPageScene;
class OfdXmlSignature;
class SignatureCheck;
class StampAnnot;

// The seal of one stamp of a signature on its page: the seal picture drawn into the
// stamp's Boundary (cut to its Clip), as vectors when the picture is an OFD document,
// else as a bitmap with white made transparent. Its first paint in a document view (or the
// first hover) starts the signature's verification on the global pool; a failed verdict is
// marked on the seal, and the hover tip shows the seal's data and the verdict.
// Its coordinates are page-scene pixels. GUI thread only.
class SealPicture;

class OfdGraphicsSeal : public OfdGraphicsItem
{
    Q_OBJECT
public:
    OfdGraphicsSeal();
    ~OfdGraphicsSeal() override;

    // Binds the item and forgets any verification, cancelling one still running.
    void SetSignatureData(const QSharedPointer<OfdXmlSignature> &signature, const QSharedPointer<StampAnnot> &stamp);
    QSharedPointer<OfdXmlSignature> GetSignature() const { return signature; }
    void EnsureSealVerifyStarted();
    bool IsVerifyStarted() const { return verifyStarted; }
    bool IsVerifyFinished() const { return verifyFinished; }
    bool IsVerifyPassed() const { return verifyPassed; }
    // The signature is known to have failed: this item's check or another one said so.
    bool IsKnownFailed() const;

    void ShowTip();
    void RefreshTip();
    OfdGraphicsSealTip *CreateSealTip();
    OfdGraphicsSealTip *GetTip() const { return tip; }

    // A vector seal's picture drawn on the pool for a page shown at the zoom and placed on whole
    // device pixels, as the page view shows pages, so that the first paint there only copies it.
    void StartPictureJob(double zoom);
    bool PrepareVectorSeal();
    // Drawn as vectors: from its page built here or from a picture the pool drew.
    bool IsVectorReady() const { return vectorReady; }
    // The seal's page was built on this thread.
    bool IsPreparedHere() const { return vectorPrepared; }
    void PaintVectorSeal(QPainter *painter);
    // False when the seal is to be drawn from its page instead.
    bool PaintVectorSealPicture(QPainter *painter);
    void PaintBitmapSeal(QPainter *painter);
    // The seal in page pixels, computed once.
    QRectF GetSealRect() const;
    QRectF GetVectorSourceRect() const;
    // The picture the last bitmap paint drew, shared with every stamp of the seal drawn at
    // the same size; null before one.
    QImage GetBitmap() const { return bitmap; }
    // Draws an OFD seal picture once into its image at the seal's bitmap resolution, opaque
    // on white; leaves the image null when the document cannot be drawn. GUI thread only.
    static void RenderBitmapSeal(const QSharedPointer<SealPicture> &picture);

    bool IsVisibleInView() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void OnVerifyFinished(QFutureWatcher<bool> *watcher);
    // Shown on a page of the document view, where the verdict is marked.
    bool IsShownInDocumentView() const;
    void PaintFailureMark(QPainter *painter) const;
    // The part of the Clip in the Boundary, as fractions of the Boundary; the whole
    // Boundary without a Clip.
    QRectF ClipFraction() const;
    void RepaintPage();
    // The whole picture's size on the device: the part drawn (the Clip in the Boundary)
    // rounded to whole device pixels, over the share of the picture it shows, so that the
    // part falls on whole pixels of the picture scaled to this size. Empty when nothing shows.
    QSize PaintedPictureSize(const QTransform &transform) const;
    // The seal picture for its painted size (SealPicture::DecodeBitmap), through the
    // document's decoded-image cache; null when none.
    QImage SealBitmap(const QSize &paintedSize);
    // The vector seal picture of the placement, when the pool drew it or is about to.
    QImage TakePoolPicture(const VectorSealPictureJob::Placement &placement);
    void CancelPictureJob();

    QSharedPointer<OfdXmlSignature> signature;
    QSharedPointer<StampAnnot> stamp;
    mutable QSharedPointer<QRectF> sealRect;
    QImage bitmap;
    QSize bitmapFor;
    OfdGraphicsSealTip *tip = nullptr;
    QPointer<QFutureWatcher<bool>> verifyWatcher;
    // Shared with the running check's pool task; cancelled when the item goes.
    QSharedPointer<SignatureCheck> verifyCheck;
    bool verifyStarted = false;
    bool verifyFinished = false;
    bool verifyPassed = false;
    bool vectorReady = false;
    bool vectorPrepared = false;
    QSharedPointer<OfdPageScene> sealScene;
    // The vector seal drawn for the painter transform (less its whole device pixels) and hints.
    QImage vectorPicture;
    VectorSealPictureJob::Placement vectorPlacement;
    QSharedPointer<VectorSealPictureJob> pictureJob;
    QRectF sealSceneRect;
};

#endif // OFDGRAPHICSSEAL_H
