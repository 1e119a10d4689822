#include "annot/AnnotPageLayer.h"

#include "annot/AnnotLog.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsSignature.h"
#include "model/OfdFileManage.h"
#include "model/SealPicture.h"
#include "model/SealPlacement.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QImage>

#include <memory>

namespace {
// How many times its size on the page an embedded seal picture is kept at.
const double EmbeddedSealZoom = 4;
} // namespace

bool AnnotPageLayer::PlaceSignaturePicture(const QPointF &scenePos)
{
    OfdPageScene *scene = Scene();
    const QSharedPointer<OfdViewStatus> status = scene ? scene->GetViewStatus() : nullptr;
    if (!status)
        return false;
    const QString path = status->GetAnnotText();
    const QPixmap pixmap = path.isEmpty() ? QPixmap() : OfdGraphicsSignature::LoadPicture(path);
    if (pixmap.isNull()) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::PlaceSignaturePicture] no picture in" << path;
        return false;
    }
    auto *item = new OfdGraphicsSignature(pixmap, path);
    const QRectF frame = item->boundingRect();
    item->setPos(scenePos - QPointF(frame.width() / 2, frame.height() / 2));
    if (const QSharedPointer<OfdFileManage> document = scene->GetOfdFileManage())
        item->SetAnnotId(document->NewObjectId());
    if (scene->IsTileModeActive())
        scene->DeactivateTileMode();
    scene->addItem(item);
    _pendingSignatures.append(item);
    item->SetActive(true);
    scene->update();
    emit scene->SignalSceneNeedsRepaint(scene);
    status->SetViewType(OfdViewType_TextSelect);
    // Placed without an undo step: undoing back to the saved state leaves it pending.
    scene->SetFileModified(false);
    return true;
}

// The picture goes into the package from memory when the document is saved: no file is
// written beside the program or in the working folder.
bool AnnotPageLayer::EmbedSealPicture(const SealPlacement &placement, const QRectF &sceneRect)
{
    OfdPageScene *scene = Scene();
    // As the seal showed it, without its white background, under the seal-picture budget:
    // sharp up to a few times the page's natural size.
    const QSize painted = (sceneRect.size() * EmbeddedSealZoom).toSize();
    const QImage clear = placement.Seal && !painted.isEmpty()
                             ? SealPicture::DecodeImageData(placement.Seal->ImageData, painted)
                             : QImage();
    if (!scene || clear.isNull()) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::EmbedSealPicture] no picture to embed";
        return false;
    }
    auto *stamp = new OfdGraphicsAnnotImage;
    stamp->SetPixmap(QPixmap::fromImage(clear));
    if (const QSharedPointer<OfdFileManage> document = scene->GetOfdFileManage())
        stamp->SetAnnotId(document->NewObjectId());
    stamp->SetPageScene(scene);
    stamp->SetGeometryFromRect(sceneRect);
    AddNewAnnot(stamp);
    stamp->show();
    return true;
}

void AnnotPageLayer::RemovePendingSignature(OfdGraphicsSignature *item)
{
    _pendingSignatures.removeAll(item);
}

QList<OfdGraphicsSignature *> AnnotPageLayer::GetPendingSignatures() const
{
    QList<OfdGraphicsSignature *> items;
    for (const QPointer<OfdGraphicsSignature> &item : _pendingSignatures) {
        if (item && item->scene())
            items.append(item.data());
    }
    return items;
}

OfdGraphicsSignature *AnnotPageLayer::PendingSignatureAt(const QPointF &scenePos) const
{
    OfdGraphicsSignature *found = nullptr;
    for (OfdGraphicsSignature *item : GetPendingSignatures()) {
        if (item->contains(item->mapFromScene(scenePos)) && (!found || item->zValue() >= found->zValue()))
            found = item;
    }
    return found;
}

void AnnotPageLayer::DeactivateSignatures()
{
    for (OfdGraphicsSignature *item : GetPendingSignatures())
        item->SetActive(false);
}

// Written anew by every save while it waits, as a drawn annotation is, under one ID.
void AnnotPageLayer::CollectSignatureNodes(PageAnnotations &annotations) const
{
    for (OfdGraphicsSignature *item : GetPendingSignatures()) {
        const QRectF rect = item->GetPictureSceneRect();
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        const auto stamp = std::make_unique<OfdGraphicsAnnotImage>();
        stamp->SetPixmap(item->GetPicture());
        stamp->SetAnnotText(item->GetFilePath());
        stamp->SetAnnotId(item->GetAnnotId());
        stamp->SetPageScene(Scene());
        stamp->SetGeometryFromRect(rect);
        if (const XmlNodePtr node = stamp->CreateAnnotNode())
            annotations.added.append(node);
        else
            qCWarning(lcAnnot) << "[AnnotPageLayer::CollectNodes] failed to embed signature image" << item->GetFilePath();
    }
}
