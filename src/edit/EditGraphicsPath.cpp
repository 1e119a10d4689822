/*
 * Shows a vector path from its EditPathInfo: PaintContent parses the path data once into a cached
 * QPainterPath, draws it with offset, position, scale and rotation, and records the resulting
 * transform in the info. Geometry changes run the same drawing into a scratch image with
 * frameDirty set, storing a selection rectangle and an exact path rectangle. boundingRect reads
 * the stored selection rectangle, so ChangeGeometry has to follow any change to placement or pen
 * width.
 */
#include "edit/EditGraphicsPath.h"

#include "itemedit/EditHelpers.h"
#include "model/OfdPathCommand.h"
#include "model/PathCommandsToPainterPath.h"
#include "render/EditPathInfo.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The stroke outside the drawn rectangle that the selection rectangle takes in.
double StrokeMargin(const QPen &pen)
{
    // A 9-unit pen gives 5; a 1-unit pen gives the floor of 2.
    return qMax(pen.widthF() / 1.8, 2.0);
}

} // namespace

EditGraphicsPath::EditGraphicsPath() = default;

EditGraphicsPath::~EditGraphicsPath() = default;

void EditGraphicsPath::SetPathInfo(const QSharedPointer<EditPathInfo> &pathInfo, double x, double y)
{
    posX = x;
    posY = y;
    info = pathInfo;
    // A path set here is marked as not deleted.
    if (info)
        info->SetDeleted(false);
    ChangeGeometry();
}

void EditGraphicsPath::UpdateFrame()
{
    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter painter(&scratch);
    frameDirty = true;
    PaintContent(&painter);
    frameDirty = false;
}

void EditGraphicsPath::ChangeGeometry()
{
    // Announced before measuring because the stored selection rectangle is the bounding rectangle.
    prepareGeometryChange();
    UpdateFrame();
    update();
}

QRectF EditGraphicsPath::boundingRect() const
{
    // Zero-sized until the first measure.
    return selectionRect ? *selectionRect : QRectF(0, 0, 0, 0);
}

QRectF EditGraphicsPath::GetPathRect() const
{
    return pathRect ? *pathRect : QRectF();
}

void EditGraphicsPath::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    PaintContent(painter);
    painter->restore();
    if (selected)
        DrawSelection(painter);
}

void EditGraphicsPath::BuildPainterPath()
{
    OfdPathCommandList commands;
    if (info)
        ParseAbbreviatedData(commands, info->GetPathData());
    UpdatePathCommandsDeviceValues(commands);
    // Without info the command list stays empty, and so does the cached path.
    painterPath = QSharedPointer<QPainterPath>::create();
    AppendPathCommands(commands, *painterPath);
}

void EditGraphicsPath::PaintContent(QPainter *painter)
{
    if (!info)
        return;
    painter->setOpacity(alpha);
    const QTransform entry = painter->transform();
    ApplyOffset(painter);
    painter->setTransform(QTransform::fromTranslate(posX, posY), true);
    QPen pen = info->GetPen() ? *info->GetPen() : QPen(Qt::NoPen);
    if (colorOverride)
        pen.setColor(*colorOverride);
    painter->setPen(pen);
    painter->setBrush(info->GetBrush() ? *info->GetBrush() : QBrush(Qt::NoBrush));
    if (!painterPath)
        BuildPainterPath();
    const QRectF controls = painterPath->controlPointRect();
    ApplyScale(painter);
    // Rotation is given the untransformed control-point rectangle, the bounds of all points
    // including curve controls.
    ApplyRotation(painter, controls);
    painter->drawPath(*painterPath);
    // Taken relative to the painter's entry transform, so the recorded transform excludes the view
    // and item mapping.
    paintTransform = painter->transform() * entry.inverted();
    info->SetTransform(paintTransform);
    if (!frameDirty)
        return;
    const QRectF drawn = paintTransform.mapRect(controls);
    // The stroke reaches past the control rectangle, so only the selection rectangle is grown; the
    // path rectangle stays exact.
    const double margin = StrokeMargin(pen);
    selectionRect = QSharedPointer<QRectF>::create(drawn.adjusted(-margin, -margin, margin, margin));
    pathRect = QSharedPointer<QRectF>::create(drawn);
}

void EditGraphicsPath::DrawSelection(QPainter *painter) const
{
    if (!selectionRect)
        return;
    painter->save();
    painter->setPen(QPen(QBrush(QColor(77, 86, 151, 255)), 2 / GetSceneViewScale(this), Qt::SolidLine,
                         Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(*selectionRect);
    painter->restore();
}

void EditGraphicsPath::SetSelected(bool value)
{
    selected = value;
    update();
}

QSharedPointer<EditPathInfo> EditGraphicsPath::GetPathInfo()
{
    return info;
}

bool EditGraphicsPath::SetAlpha(double value)
{
    // Returns false without repainting when the value is unchanged; otherwise the info gets a
    // value from 0 to 255, e.g. 0.5 gives 127.5, rounded to 128.
    if (value == alpha)
        return false;
    alpha = value;
    if (info)
        info->SetAlpha(int(std::lround(value * 255)));
    update();
    return true;
}

bool EditGraphicsPath::SetColor(const QColor &color)
{
    // Reports a change only when there is info and it accepts the color.
    const bool changed = info && info->SetPenColor(color);
    if (changed)
        update();
    return changed;
}

QSharedPointer<QColor> EditGraphicsPath::GetColor() const
{
    return colorOverride;
}

void EditGraphicsPath::SetLineWidth(double width)
{
    if (info)
        info->SetPenWidth(width);
    ChangeGeometry();
}

double EditGraphicsPath::GetLineWidth() const
{
    return info && info->GetPen() ? info->GetPen()->widthF() : 0;
}

void EditGraphicsPath::SetDeleted(bool value)
{
    if (info)
        info->SetDeleted(value);
    deleted = value;
    // Hiding the item also takes it out of painting and hit tests until it is restored.
    setVisible(!value);
}
