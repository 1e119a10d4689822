/*
 * Loads, places, paints and saves the picture (stamp) annotation. A picture enters either from
 * encoded bytes, kept as they are when they are PNG, JPEG or BMP and re-encoded as PNG otherwise,
 * or from an in-memory pixmap; KeepPicture then stores the pixmap, the bytes, their format and the
 * size on the page. Drawing sets the start point at the press and the end point from that size,
 * and the release shifts the whole rectangle onto the page. The kept bytes are what
 * CreateAnnotNode writes, so without them the item is empty and writes nothing.
 */
#include "annot/OfdGraphicsAnnotImage.h"

#include "annot/AnnotGeometry.h"
#include "annot/AnnotLog.h"
#include "annot/AnnotXmlWriter.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"

#include <QBuffer>
#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QImageReader>
#include <QMenu>
#include <QPainter>

namespace {

// The picture is taken at this resolution, whatever the screen's.
const double PictureDpi = 96.0;
const double MmPerInch = 25.4;

// Empty bytes come back when PNG encoding fails, which leaves the item empty and unsaved.
QByteArray PngBytes(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return pixmap.save(&buffer, "PNG") ? bytes : QByteArray();
}

// The formats every OFD reader draws; others are stored as PNG.
QString StoredFormat(const QByteArray &bytes)
{
    // The format is read from the bytes' content, not from a file name; the upper-cased name is
    // compared.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toUpper();
    if (format == "PNG" || format == "JPEG" || format == "BMP")
        return QString::fromLatin1(format);
    return QString();
}

} // namespace

OfdGraphicsAnnotImage::OfdGraphicsAnnotImage()
{
    setFlag(QGraphicsItem::ItemIsMovable);
    setFlag(QGraphicsItem::ItemIsSelectable);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void OfdGraphicsAnnotImage::KeepPicture(const QPixmap &pixmap, const QByteArray &bytes, const QString &format)
{
    // Called before the members change, as the scene requires when an item's geometry may change.
    prepareGeometryChange();
    picture = pixmap;
    pictureBytes = bytes;
    pictureFormat = format;
    // Page millimetres per picture pixel times scene pixels per millimetre: a 96-pixel-wide
    // picture becomes 25.4 mm, whatever the screen's density.
    const double scale = MmPerInch / PictureDpi * PixelsPerMm();
    pictureSize = QSizeF(pixmap.width() * scale, pixmap.height() * scale);
}

void OfdGraphicsAnnotImage::SetPixmap(const QPixmap &pixmap)
{
    KeepPicture(pixmap, PngBytes(pixmap), QStringLiteral("PNG"));
}

bool OfdGraphicsAnnotImage::SetPictureBytes(const QByteArray &bytes)
{
    QPixmap pixmap;
    // The pixmap is decoded first, so that bytes which are no picture leave every member as it
    // was.
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes))
        return false;
    const QString format = StoredFormat(bytes);
    if (format.isEmpty())
        SetPixmap(pixmap);
    else
        KeepPicture(pixmap, bytes, format);
    return true;
}

void OfdGraphicsAnnotImage::BeginDraw(const QPointF &scenePos)
{
    // annotText holds the picture's file path here; on failure the start and end points stay unset
    // and the item stays empty.
    if (!SetPictureBytes(ReadFileBytes(annotText))) {
        qCWarning(lcAnnot) << "[OfdGraphicsAnnotImage::BeginDraw] no picture in" << annotText;
        return;
    }
    startPoint = scenePos;
    endPoint = scenePos + QPointF(pictureSize.width(), pictureSize.height());
}

// Placing neither moves nor stretches the picture: it keeps its size.
void OfdGraphicsAnnotImage::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    Q_UNUSED(pressed)
    Q_UNUSED(scenePos)
    prepareGeometryChange();
    // The end point is recomputed from the start point and the picture's size, so the pointer
    // position has no effect.
    endPoint = startPoint + QPointF(pictureSize.width(), pictureSize.height());
}

// Placed near an edge, the picture is shifted onto the page, as moving keeps it there.
void OfdGraphicsAnnotImage::FinishDraw(const QPointF &scenePos)
{
    UpdateDraw(false, scenePos);
    // Skipped when the item is not yet on a scene or the scene has no area to keep it within.
    if (const QGraphicsScene *page = scene(); page && !page->sceneRect().isEmpty()) {
        // The boundary is moved into scene coordinates before it is compared with the page.
        const QPointF shift = ShiftIntoBounds(GetBoundaryRect().translated(pos()), page->sceneRect());
        prepareGeometryChange();
        startPoint += shift;
        endPoint += shift;
    }
    finished = true;
}

void OfdGraphicsAnnotImage::SetGeometryFromRect(const QRectF &itemRect)
{
    SetRectGeometry(itemRect);
}

double OfdGraphicsAnnotImage::DistanceTo(const QPointF &scenePos) const
{
    const QRectF r = GetBoundaryRect();
    const QPointF p = scenePos - pos();
    // Anything outside scores 1e10, so only a click on the picture itself picks it.
    const bool inside = p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
    return inside ? 0 : 1e10;
}

QRectF OfdGraphicsAnnotImage::boundingRect() const
{
    return GetBoundaryRect().adjusted(-2, -2, 2, 2);
}

// Multiplied onto the page: white leaves the page visible, ink darkens it.
void OfdGraphicsAnnotImage::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable() || picture.isNull())
        return;
    const QRectF r = GetBoundaryRect();
    // Truncated to whole pixels; a boundary under one pixel wide or high paints nothing.
    const QSize size(int(qAbs(r.width())), int(qAbs(r.height())));
    if (size.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    // The picture is scaled to the boundary with its aspect ratio ignored, so a resize stretches
    // it; the scaling runs on every paint.
    painter->drawPixmap(QPoint(int(r.x()), int(r.y())),
                        picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter->restore();
}

void OfdGraphicsAnnotImage::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QMenu menu;
    const QAction *remove = menu.addAction(QStringLiteral("删除"));
    // The menu's one action removes the item from the scene.
    if (menu.exec(event->screenPos()) == remove)
        DeleteFromScene();
}

XmlNodePtr OfdGraphicsAnnotImage::CreateAnnotNode() const
{
    // Without kept bytes no node is written.
    if (pictureBytes.isEmpty())
        return XmlNodePtr();
    AnnotXmlWriter writer(*this);
    writer.AddItemPoint(startPoint);
    writer.AddItemPoint(endPoint);
    // No margin: the picture fills the boundary, so a margin would stretch it.
    writer.CloseBoundary(0, true);
    return writer.BuildImageAnnot(pictureBytes, pictureFormat);
}
