/*
 * A movable, selectable graphics item that draws one shared watermark picture record at its
 * millimetre position, its rotation and its pixel size. SetImageInfo and the editor's change
 * signal both go through ApplyInfo, which positions, rotates and reshapes the item under the
 * updating flag. A drag by the user instead arrives in itemChange, which writes the new position
 * into the shared record in millimetres and emits SignalWatermarkMoved. The template transparency
 * affects only the painting opacity, where it is combined with the record's own.
 */
#include "watermark/WatermarkImageItem.h"

#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "watermark/CanvasEditorParent.h"
#include "watermark/FormImageItemEdit.h"

#include <QPainter>
#include <QtMath>

WatermarkImageItem::WatermarkImageItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    // The canvas follows the user's moves through the position notices.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
}

WatermarkImageItem::~WatermarkImageItem() = default;

void WatermarkImageItem::SetImageInfo(const QSharedPointer<WartermarkImageInfo> &info)
{
    imageInfo = info;
    ApplyInfo(true, true);
    emit SignalWatermarkChanged(this);
}

void WatermarkImageItem::SetEditorParent(QWidget *parent)
{
    editorParent = parent;
}

void WatermarkImageItem::SetTemplateTransparency(float transparency)
{
    // Adding 1 to both sides lets a change to or from 0 compare correctly, since qFuzzyCompare
    // cannot compare against zero itself. An unchanged value then skips the repaint.
    if (qFuzzyCompare(transparency + 1, templateTransparency + 1))
        return;
    templateTransparency = transparency;
    // Transparency changes neither position nor size, so the item is neither moved nor reshaped.
    ApplyInfo(false, false);
}

void WatermarkImageItem::ApplyInfo(bool moveToo, bool reshape)
{
    if (!imageInfo)
        return;
    // While the flag is set, itemChange does not copy the position back into the record or emit a
    // move for placements made here.
    updating = true;
    if (moveToo) {
        // setPos leaves an unchanged position alone.
        setPos(MmToPx(QPointF(imageInfo->PosX, imageInfo->PosY)));
    }
    setTransform(QTransform().rotate(imageInfo->RotationDegree));
    if (reshape) {
        // This must come before the path changes, since boundingRect derives from shapePath and
        // the scene has to learn of the old bounds first.
        prepareGeometryChange();
        shapePath = QPainterPath();
        // The rectangle starts at the item origin with the record's pixel size, for example (0, 0,
        // 200, 100) for a 200×100 picture. Rotation comes from the transform, not from the path.
        shapePath.addRect(QRectF(0, 0, imageInfo->WidthPixel, imageInfo->HeightPixel));
    }
    update();
    updating = false;
}

QPainterPath WatermarkImageItem::shape() const
{
    return shapePath;
}

QRectF WatermarkImageItem::boundingRect() const
{
    // This stays empty until a record is applied, so an item without one occupies no area.
    return shapePath.boundingRect();
}

void WatermarkImageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!imageInfo)
        return;
    painter->setOpacity(imageInfo->CombinedOpacity(templateTransparency));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, imageInfo->WidthPixel, imageInfo->HeightPixel), imageInfo->GetImage());
}

QVariant WatermarkImageItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The notice arrives only because the constructor set ItemSendsGeometryChanges. The position
    // is converted from scene pixels back to the record's millimetres.
    if (change == ItemPositionHasChanged && !updating && imageInfo) {
        const QPointF mm = PxToMm(value.toPointF());
        imageInfo->PosX = mm.x();
        imageInfo->PosY = mm.y();
        emit SignalWatermarkMoved(this);
    }
    return QGraphicsObject::itemChange(change, value);
}

void WatermarkImageItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    OpenEditor();
}

void WatermarkImageItem::OpenEditor()
{
    // The editor runs modally on the stack, so the connection below ends with it once exec
    // returns.
    FormImageItemEdit editor(CanvasEditorParent(this, editorParent));
    editor.SetImageInfo(imageInfo);
    connect(&editor, &FormImageItemEdit::SignalImageInfoChanged, this, [this](FormImageItemEdit *sender) {
        // The record becomes whatever the editor hands back; it is then repositioned and reshaped
        // in full.
        imageInfo = sender->GetImageInfo();
        ApplyInfo(true, true);
        emit SignalWatermarkChanged(this);
    });
    editor.exec();
}
