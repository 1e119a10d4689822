/*
 * Draws one image object. paint checks visibility, then PaintImage has PlaceImage set the painter
 * up for the object's unit square through the parent contexts, its own placement and the editor's
 * offset, scale and rotation, obtains the picture and draws it. Pictures come first from the
 * preloader, else through the document's decoded image cache, possibly reduced to the painted
 * size, and a later paint at another device size decodes again. When the device size differs much
 * from the image, a smoothly scaled pixmap is made on the global thread pool and handed back on
 * the GUI thread under a QPointer guard. boundRect is the frame in item coordinates, recorded
 * whenever geometryDirty is set.
 */
#include "render/OfdGraphicsImage.h"

#include "core/GuiThread.h"
#include "core/OfdUnits.h"
#include "itemedit/EditHelpers.h"
#include "model/ImageDecoding.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdTypeMultiMedia.h"
#include "render/EditImageInfo.h"
#include "render/OfdPaintOptions.h"
#include "render/RenderLog.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>

namespace {

// Counts, across all image items and threads, the images not found preloaded on their first
// obtain.
std::atomic<int> preloadMisses{0};

// The selection frame's width in device pixels.
constexpr double FramePenWidth = 2;

void CountPreloadMiss()
{
    const int misses = ++preloadMisses;
    // Warns on the first miss and then on every 50th, such as misses 1, 50 and 100, so the log
    // stays short.
    if (misses == 1 || misses % 50 == 0)
        qCWarning(lcRender) << "[CreateImage] preload miss #" << misses;
}

bool IsNearSize(const QImage &img, const QSize &size)
{
    // Within 20 percent on both axes: for a 100x200 target, widths 80 to 120 and heights 160 to
    // 240 pass.
    return img.width() >= 0.8 * size.width() && img.width() <= 1.2 * size.width()
        && img.height() >= 0.8 * size.height() && img.height() <= 1.2 * size.height();
}

// Device pixels along the square's own sides, so a turned image asks for its own axes.
QSize PaintedSize(const QTransform &transform, const QRectF &target)
{
    // Mapping the two edges keeps a turn from inflating the size: a 100x100 square turned 45
    // degrees stays 100x100, where mapRect would give about 142x142.
    const QLineF across = transform.map(QLineF(target.topLeft(), target.topRight()));
    const QLineF down = transform.map(QLineF(target.topLeft(), target.bottomLeft()));
    return QSize(qCeil(across.length()), qCeil(down.length()));
}

QSharedPointer<QImage> Premultiplied(const QSharedPointer<QImage> &img)
{
    // Converts in place, so every holder of the shared pointer sees the premultiplied image.
    if (img->format() != QImage::Format_ARGB32_Premultiplied)
        *img = img->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return img;
}

} // namespace

OfdGraphicsImage::OfdGraphicsImage(QGraphicsItem *parent)
    : OfdGraphicsItem(parent)
{
    SetObjectType(3);
}

OfdGraphicsImage::~OfdGraphicsImage() = default;

void OfdGraphicsImage::Setup()
{
}

void OfdGraphicsImage::DrawContent(QPainter *painter)
{
    // Goes through paint with no option or widget, so the visibility check and the selection frame
    // apply as in a scene paint.
    paint(painter, nullptr, nullptr);
}

QSharedPointer<OfdPageItemImage> OfdGraphicsImage::GetImageObject() const
{
    return GetPageItem().dynamicCast<OfdPageItemImage>();
}

int OfdGraphicsImage::GetImageObjectId() const
{
    const QSharedPointer<OfdPageItemImage> object = GetImageObject();
    return object ? object->ID : 0;
}

QRectF OfdGraphicsImage::boundingRect() const
{
    // Measuring decodes and paints on a scratch painter, which changes the item's caches.
    if (!boundRect)
        const_cast<OfdGraphicsImage *>(this)->UpdateGeometry();
    // When the image became unavailable, GetPaintedRect is used instead of the image frame.
    if (imageAvailable && boundRect)
        return *boundRect;
    return GetPaintedRect();
}

void OfdGraphicsImage::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!IsPaintable())
        return;
    // Announced before painting, since PlaceImage replaces boundRect during a dirty paint.
    if (geometryDirty)
        prepareGeometryChange();
    painter->save();
    PaintImage(painter);
    painter->restore();
    if (boundRect && selected)
        DrawSelectionFrame(painter);
    // Cleared only after the paint, so the first paint after a reset records the frame.
    geometryDirty = false;
}

void OfdGraphicsImage::DrawSelectionFrame(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Dividing by the view scale keeps the frame 2 device pixels wide at any zoom, for example 1
    // unit at scale 2.
    painter->setPen(QPen(QBrush(QColor(255, 0, 0, 255)), FramePenWidth / GetSceneViewScale(this), Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->drawRects(boundRect.data(), 1);
}

void OfdGraphicsImage::PaintImage(QPainter *painter)
{
    if (!imageAvailable || !IsPaintable())
        return;
    const QRectF target = PlaceImage(painter);
    const QSize painted = PaintedSize(painter->transform(), target);
    // Obtains an image on the first paint, or when a reduced decode no longer fits the painted
    // size.
    if (!image || NeedsRedecode(painted))
        ObtainImage(painted);
    // Nothing could be decoded: the item marks itself unavailable, later paints return early, and
    // boundingRect stops using the image frame.
    if (!image) {
        prepareGeometryChange();
        imageAvailable = false;
        return;
    }
    // Multiplies the editor's alpha into the inherited opacity, so 0.5 under 0.8 paints at 0.4.
    painter->setOpacity(editInfo->GetAlpha() * painter->opacity());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    DrawImage(painter, target, editInfo->ApplyFlip(*image));
}

QRectF OfdGraphicsImage::PlaceImage(QPainter *painter)
{
    // Kept before any change so the object-to-item part can be split off the painter's transform
    // later.
    const QTransform itemTransform = painter->transform();
    editInfo->ApplyOffset(painter);
    PrepareParentPainters(painter);
    OfdPaintOptions options;
    // An edited image may leave its Boundary.
    options.clipToBoundary = editInfo->IsUnchanged();
    options.clipsAfterCtm = false;
    ApplyPlacement(painter, &options);
    // The target is a square PixelsPerMm wide, which the placement and the editor's scale and
    // rotation then map onto the page.
    const double side = PixelsPerMm();
    const QRectF target(0, 0, side, side);
    editInfo->ApplyScale(painter);
    editInfo->ApplyRotation(painter, target);
    // The final transform times the inverse of the starting one leaves only what PlaceImage added:
    // unit square to item coordinates.
    const QTransform objectToItem = painter->transform() * itemTransform.inverted();
    editInfo->SetTransform(objectToItem);
    // Recorded only while measuring or on a dirty paint, so ordinary paints keep the frame they
    // have.
    if (geometryDirty)
        boundRect = QSharedPointer<QRectF>::create(objectToItem.mapRect(target));
    return target;
}

void OfdGraphicsImage::DrawImage(QPainter *painter, const QRectF &target, const QImage &img)
{
    const QRectF device = painter->transform().mapRect(target);
    const QSize size(RoundPixels(device.width()), RoundPixels(device.height()));
    // Degenerate sizes, and images already within 20 percent of the device size, are drawn
    // directly and left to the painter's scaling.
    if (size.width() < 1 || size.height() < 1 || IsNearSize(img, size)) {
        painter->drawImage(target, img, img.rect());
        return;
    }
    // A ready copy is used only if it was made for exactly this device size.
    if (!scaledPixmap.isNull() && requestedSize == size) {
        painter->drawPixmap(target, scaledPixmap, scaledPixmap.rect());
        return;
    }
    // The original is drawn meanwhile, so the object is shown while a copy is being made.
    painter->drawImage(target, img, img.rect());
    // A copy larger than the device could never be shown whole: drawing the image
    // itself is as good and costs no memory.
    const QPaintDevice *shown = painter->device();
    const bool fits = shown && size.width() <= shown->width() && size.height() <= shown->height();
    // The copy is handed over on the GUI thread: an item painted off it (an off-screen page
    // built on the pool) is gone long before.
    if (fits && IsGuiThread() && !geometryDirty && (!scalingPending || requestedSize != size))
        RequestScaledCopy(img, size);
}

void OfdGraphicsImage::RequestScaledCopy(const QImage &img, const QSize &size)
{
    // requestedSize is the latest size asked for; a copy arriving for an older size is dropped in
    // DeliverScaledCopy.
    scalingPending = true;
    requestedSize = size;
    const QPointer<OfdGraphicsImage> guard(this);
    // img is captured by value, so the worker scales its own handle to the image while the item
    // goes on painting.
    QtConcurrent::run(QThreadPool::globalInstance(), [guard, img, size]() {
        const QImage scaled = img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        // Queued to the application object so delivery runs on the GUI thread; the guard skips it
        // if the item was deleted meanwhile.
        QMetaObject::invokeMethod(
            application,
            [guard, scaled, size]() {
                if (guard)
                    guard->DeliverScaledCopy(scaled, size);
            },
            Qt::QueuedConnection);
    });
}

void OfdGraphicsImage::DeliverScaledCopy(const QImage &scaled, const QSize &size)
{
    // Cleared first, so the next draw may request again even when this copy is dropped.
    scalingPending = false;
    // A failed scaling (out of memory) leaves the image drawn directly.
    if (requestedSize != size || scaled.isNull())
        return;
    scaledPixmap = QPixmap::fromImage(scaled);
    update();
}

void OfdGraphicsImage::DropScaledCopy()
{
    // requestedSize of -1 by -1 matches no device size, so a late delivery is discarded and the
    // next draw requests anew.
    scaledPixmap = QPixmap();
    scalingPending = false;
    requestedSize = QSize(-1, -1);
}

void OfdGraphicsImage::UpdateGeometry()
{
    // The 10x10 scratch image only gives PlaceImage a painter; nothing drawn on it is kept.
    QImage scratch(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    // Set so that PlaceImage records boundRect.
    geometryDirty = true;
    if (imageAvailable && IsPaintable())
        PlaceImage(&painter);
}

void OfdGraphicsImage::Regeometry()
{
    prepareGeometryChange();
    UpdateGeometry();
}

void OfdGraphicsImage::ResetRenderCache()
{
    // Every value cleared here depends on device pixels; the next paint or boundingRect call
    // measures again.
    prepareGeometryChange();
    boundRect.reset();
    DropScaledCopy();
    geometryDirty = true;
    update();
}

void OfdGraphicsImage::ReleaseImages()
{
    image.reset();
    substitutionImage.reset();
    maskImage.reset();
    scaledPixmap = QPixmap();
    requestedSize = QSize(-1, -1);
    boundRect.reset();
    // With image and reducedFor cleared, the next paint obtains the picture as a first obtain
    // again, trying the preloader first.
    reducedFor = QSize();
}

bool OfdGraphicsImage::CreateImage()
{
    return ObtainImage(QSize());
}

bool OfdGraphicsImage::NeedsRedecode(const QSize &paintedSize) const
{
    // Only a reduced image is redecoded: one decoded for 200x100 and now painted at 400x200 is
    // obtained again; a full-size one never is.
    return reducedFor.isValid() && paintedSize.width() >= 1 && paintedSize.height() >= 1
        && paintedSize != reducedFor;
}

bool OfdGraphicsImage::ObtainImage(const QSize &paintedSize)
{
    const QSharedPointer<OfdPageItemImage> object = GetImageObject();
    // Neither a resource nor a Substitution means nothing to decode, so the item becomes
    // unavailable.
    if (!object || (object->ResourceID <= 0 && object->Substitution <= 0)) {
        imageAvailable = false;
        return false;
    }
    const QSharedPointer<QImage> held = image;
    if (!held) {
        // The preloaded picture is only taken on a first obtain; each miss there is counted.
        if (TakePreloadedImage(*object))
            return true;
        CountPreloadMiss();
    }
    // A reduced picture came from the primary resource, whose bytes the record holds: a
    // new size decodes them again without reading the part.
    const QByteArray known = reducedFor.isValid() ? editInfo->GetImageData() : QByteArray();
    const QSharedPointer<OfdFileManageBase> document = object->GetFileManage();
    const auto decode = [&object, &known](const QSize &size) { return object->DecodePicture(size, known); };
    // The document's cache is asked with the picture key and painted size and decodes through the
    // lambda when needed; without a document the decode runs directly.
    const DecodedImage decoded = document ? document->GetImageCache().Obtain(object->PictureKey(), paintedSize, decode)
                                          : decode(paintedSize);
    // A failed decode puts back the image held before, so a failed resize leaves the old picture
    // showing.
    if (decoded.image.isNull()) {
        image = held;
        return !image.isNull();
    }
    HoldDecoded(decoded, paintedSize);
    // A new size of the same picture keeps the alpha the editor set.
    if (!held)
        editInfo->InitAlpha(object->Alpha / 255.0);
    return true;
}

void OfdGraphicsImage::HoldDecoded(const DecodedImage &decoded, const QSize &paintedSize)
{
    image = QSharedPointer<QImage>::create(decoded.image);
    // For a Substitution decode, substitutionImage and image share the same QImage.
    substitutionImage = decoded.substitution ? image : QSharedPointer<QImage>();
    fromSubstitution = decoded.substitution;
    // Only a reduced decode remembers its painted size; a full-size one leaves reducedFor invalid,
    // so NeedsRedecode stays false.
    reducedFor = decoded.IsReduced() ? paintedSize : QSize();
    editInfo->SetFormat(decoded.format);
    editInfo->SetImageData(decoded.data);
}

bool OfdGraphicsImage::TakePreloadedImage(OfdPageItemImage &object)
{
    const DecodedImage preloaded = object.TakeDecodedPicture();
    if (preloaded.image.isNull())
        return false;
    image = Premultiplied(QSharedPointer<QImage>::create(preloaded.image));
    editInfo->InitAlpha(object.Alpha / 255.0);
    // The bytes the preloader decoded are the part's own: the part is not read again.
    editInfo->SetFormat(preloaded.format);
    editInfo->SetImageData(preloaded.data);
    fromSubstitution = preloaded.substitution;
    return true;
}

bool OfdGraphicsImage::LoadSubstitutionImage()
{
    const QSharedPointer<OfdPageItemImage> object = GetImageObject();
    if (!object || object->Substitution <= 0)
        return false;
    // On success the Substitution replaces the held image, and its bytes and resolved format
    // become the edit's image data.
    substitutionImage = object->DecodeSubstitution();
    if (!substitutionImage)
        return false;
    image = substitutionImage;
    fromSubstitution = true;
    const QByteArray bytes = object->ReadSubstitutionData();
    editInfo->SetFormat(ResolveImageFormatName(object->GetSubstitutionMedia()->Format, bytes));
    editInfo->SetImageData(bytes);
    return true;
}

bool OfdGraphicsImage::LoadImageMask()
{
    const QSharedPointer<OfdPageItemImage> object = GetImageObject();
    // An ImageMask below 1 leaves nothing to load.
    if (!object || object->ImageMask < 1)
        return false;
    const QSharedPointer<QImage> mask = object->DecodeMask();
    if (!mask)
        return false;
    maskImage = mask;
    return true;
}

QRectF OfdGraphicsImage::GetRect() const
{
    return boundingRect();
}

void OfdGraphicsImage::SetSelected(bool value)
{
    selected = value;
    // Half the frame's pen lies outside the item: clear it from the scene as well.
    if (QGraphicsScene *owner = scene()) {
        // The margin is the pen width in item units plus one: at scale 1 that is 2 plus 1, so 3 on
        // each side.
        const double margin = FramePenWidth / GetSceneViewScale(this) + 1;
        owner->update(mapRectToScene(GetRect().adjusted(-margin, -margin, margin, margin)));
    }
    update();
}

QByteArray OfdGraphicsImage::GetPngData() const
{
    // The picture as the document holds it, not the size it was last shown at, and also
    // for an image that was never painted.
    if (!image || reducedFor.isValid())
        const_cast<OfdGraphicsImage *>(this)->ObtainImage(QSize());
    return image ? ImageToPngBytes(*image) : QByteArray();
}

void OfdGraphicsImage::ReplaceImage(const QByteArray &data)
{
    // Without a held image the data is ignored.
    if (!image)
        return;
    const QSharedPointer<QImage> replacement = LoadImageBytes(data, QString());
    // Bytes that are no image would blank the object and be saved as its picture.
    if (!replacement) {
        qCWarning(lcRender) << "[OfdGraphicsImage::ReplaceImage] Not an image, kept the current one:" << data.size() << "bytes";
        return;
    }
    // The raw bytes become the edit's data, while the shown picture is decoded from them.
    editInfo->SetReplacedData(data);
    image = replacement;
    // The replacement counts as full-size, so it is never redecoded from the document's resource.
    reducedFor = QSize();
    DropScaledCopy();
    // Measures the frame again for the new picture.
    Regeometry();
    update();
}

