/*
 * Turns QPainter calls into a TileRenderCmdBuffer: state changes become Set commands, and draws
 * become DrawPath or image commands whose payload sits in the buffer's side arrays at the recorded
 * index. Rectangles, lines, ellipses and unfilled polylines collect in one pending path while the
 * state allows merging. Any state change, non-mergeable draw or end() first flushes that path, so
 * commands keep the order the painter issued them in. Pens, brushes and clips are stored in forms
 * that a worker can replay without converting again.
 */
#include "render/TileRecordingEngine.h"

#include "render/TextOutlineCache.h"

#include <QPainter>
#include <QPixmap>
#include <QTextItem>

namespace {

// A pending path holding more elements than this is drawn before the next shape joins.
const int MaxPendingElements = 512;

// Any of these changes first records the pending merged path, because it was collected under the
// state that is about to change.
const QPaintEngine::DirtyFlags FlushingFlags = QPaintEngine::DirtyPen | QPaintEngine::DirtyBrush
    | QPaintEngine::DirtyBrushOrigin | QPaintEngine::DirtyTransform | QPaintEngine::DirtyClipRegion
    | QPaintEngine::DirtyClipPath | QPaintEngine::DirtyCompositionMode | QPaintEngine::DirtyClipEnabled
    | QPaintEngine::DirtyOpacity | QPaintEngine::DirtyHints;

// Only these flags change what CanMergeShapes reads, so only they recompute mergeShapes.
const QPaintEngine::DirtyFlags MergeFlags = QPaintEngine::DirtyPen | QPaintEngine::DirtyBrush
    | QPaintEngine::DirtyCompositionMode | QPaintEngine::DirtyOpacity;

// Plain RGB colours, so replay never converts again, and textures as images, so no
// pixmap leaves the GUI thread.
QBrush RecordableBrush(const QBrush &brush)
{
    QBrush copy = brush;
    // A texture brush is rebuilt from its image, and its transform is copied back because the new
    // brush starts without one.
    if (copy.style() == Qt::TexturePattern) {
        copy = QBrush(brush.textureImage());
        copy.setTransform(brush.transform());
    }
    if (brush.color().isValid())
        copy.setColor(brush.color().toRgb());
    return copy;
}

bool IsOpaqueBrush(const QBrush &brush)
{
    // NoBrush counts as opaque because it paints nothing, so no overlap can show through it.
    return brush.style() == Qt::NoBrush || (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255);
}

// Shapes merged into one path look the same as drawn one by one only when overlaps
// cannot show: opaque solid fills and solid strokes without opacity or blending.
bool CanMergeShapes(const QPaintEngineState &state)
{
    const QPen pen = state.pen();
    // A dashed pen, or one with any translucent or non-solid paint, stops merging.
    const bool opaquePen = pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && IsOpaqueBrush(pen.brush()));
    return opaquePen && IsOpaqueBrush(state.brush()) && state.opacity() >= 1.0
        && state.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// A copy with data of its own: QPainterPath fills caches inside const calls (bounds,
// the raster engine's vector form), so a path the GUI thread's items still draw must
// not be shared with the worker that replays it.
QPainterPath DetachedPath(const QPainterPath &path)
{
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}

QPainterPath PolygonPath(const QPointF *points, int pointCount, QPaintEngine::PolygonDrawMode mode)
{
    QPainterPath path;
    path.setFillRule(mode == QPaintEngine::OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    // points[0] is read without a check; drawPolygon returns early when the count is 0 or less.
    path.moveTo(points[0]);
    for (int i = 1; i < pointCount; ++i)
        path.lineTo(points[i]);
    if (mode != QPaintEngine::PolylineMode)
        path.closeSubpath();
    return path;
}

} // namespace

TileRecordingEngine::TileRecordingEngine(TileRenderCmdBuffer *buffer)
    : QPaintEngine(QPaintEngine::AllFeatures), buffer(buffer)
{
}

// Each painter session starts out merging, whatever the previous session's last state allowed.
bool TileRecordingEngine::begin(QPaintDevice *)
{
    mergeShapes = true;
    return true;
}

bool TileRecordingEngine::end()
{
    // Records any merged shapes still pending, so they are in the buffer before TakeBuffer moves
    // it out.
    Flush();
    return true;
}

// Commands are recorded in a fixed order after the flush, and mergeShapes is updated last so that
// the next shape sees the new state.
void TileRecordingEngine::updateState(const QPaintEngineState &state)
{
    const QPaintEngine::DirtyFlags flags = state.state();
    if (flags & FlushingFlags)
        Flush();
    if (flags & DirtyTransform) {
        buffer->transforms.append(state.transform());
        Append(TileCmdType::SetTransform, buffer->transforms.size() - 1);
    }
    if (flags & DirtyBrush)
        RecordBrush(state.brush());
    if (flags & DirtyBrushOrigin)
        RecordBrushOrigin(state.brushOrigin());
    if (flags & DirtyPen)
        RecordPen(state.pen());
    if (flags & DirtyOpacity) {
        buffer->opacities.append(state.opacity());
        Append(TileCmdType::SetOpacity, buffer->opacities.size() - 1);
    }
    if (flags & (DirtyClipRegion | DirtyClipPath))
        RecordClip(state);
    if (flags & DirtyClipEnabled)
        Append(TileCmdType::SetClipEnabled, 0, state.isClipEnabled() ? 1 : 0);
    if (flags & DirtyCompositionMode)
        Append(TileCmdType::SetCompositionMode, 0, state.compositionMode());
    // Items switch antialiasing off for snapped thin lines.
    if (flags & DirtyHints)
        Append(TileCmdType::SetRenderHints, 0, int(state.renderHints()));
    if (flags & MergeFlags)
        mergeShapes = CanMergeShapes(state);
}

void TileRecordingEngine::drawRects(const QRectF *rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        QPainterPath shape;
        // normalized() turns a rectangle with negative width or height into its positive form
        // before it joins the union.
        shape.addRect(rects[i].normalized());
        CollectShape(shape);
    }
}

void TileRecordingEngine::drawLines(const QLineF *lines, int lineCount)
{
    // Each line becomes an open two-point path, so with a pen it is only stroked.
    for (int i = 0; i < lineCount; ++i) {
        QPainterPath shape;
        shape.moveTo(lines[i].p1());
        shape.lineTo(lines[i].p2());
        CollectShape(shape);
    }
}

void TileRecordingEngine::drawEllipse(const QRectF &rect)
{
    QPainterPath shape;
    shape.addEllipse(rect.normalized());
    CollectShape(shape);
}

// Whole paths are never merged, so their own fill rule and any self-overlap stay as drawn.
void TileRecordingEngine::drawPath(const QPainterPath &path)
{
    if (!path.isEmpty())
        RecordPath(path);
}

void TileRecordingEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount <= 0)
        return;
    const QPainterPath shape = PolygonPath(points, pointCount, mode);
    // The engine's own arguments carry no brush, so it is read from the painter. Without a
    // painter, the polyline counts as unfilled.
    const QBrush brush = painter() ? painter()->brush() : QBrush();
    // Closed polygons keep their odd-even or winding rule by being recorded alone. An open
    // polyline with a brush is recorded with the brush cleared around it.
    if (mode != PolylineMode)
        RecordPath(shape);
    else if (brush.style() == Qt::NoBrush)
        CollectShape(shape);
    else
        RecordUnfilled(shape, brush);
}

void TileRecordingEngine::drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source)
{
    // Converted here, on the painting thread, so that only a QImage goes into the buffer.
    RecordImage(TileCmdType::DrawImage, target, pixmap.toImage(), source);
}

void TileRecordingEngine::drawTextItem(const QPointF &point, const QTextItem &textItem)
{
    if (textItem.text().isEmpty())
        return;
    const QPainter *owner = painter();
    const QPen pen = owner ? owner->pen() : QPen(Qt::black);
    if (pen.style() == Qt::NoPen)
        return;
    const QBrush savedBrush = owner ? owner->brush() : QBrush(Qt::NoBrush);
    // Text is drawn as a glyph outline taken from TextOutlineCache at the given point.
    const QPainterPath textPath = TextOutlineCache::Outline(point, textItem.font(), textItem.text());
    if (textPath.isEmpty())
        return;
    Flush();
    // Text is a filled outline in the pen's paint, without a stroke.
    const QBrush fill = pen.brush().style() == Qt::NoBrush ? QBrush(pen.color()) : pen.brush();
    // The brush and pen are changed only around the text path and then re-recorded as the painter
    // holds them, so replay continues with the painter's state.
    RecordBrush(fill);
    RecordPen(QPen(Qt::NoPen));
    RecordPath(textPath);
    RecordBrush(savedBrush);
    RecordPen(pen);
}

void TileRecordingEngine::drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset)
{
    // The source rectangle carries the offset and the pixmap size. For example, a rectangle at
    // (100,50) with offset (10,5) is replayed with the image shifted by (90,45), which puts image
    // pixel (10,5) at (100,50).
    RecordImage(TileCmdType::DrawTiledImage, rect, pixmap.toImage(), QRectF(offset, QSizeF(pixmap.size())));
}

void TileRecordingEngine::drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                                    Qt::ImageConversionFlags)
{
    RecordImage(TileCmdType::DrawImage, target, image, source);
}

QPaintEngine::Type TileRecordingEngine::type() const
{
    return QPaintEngine::User;
}

// pending is built here from local shapes and replaced right after, so it needs no DetachedPath
// copy.
void TileRecordingEngine::Flush()
{
    if (pending.isEmpty())
        return;
    buffer->paths.append(pending);
    Append(TileCmdType::DrawPath, buffer->paths.size() - 1);
    pending = QPainterPath();
}

void TileRecordingEngine::CollectShape(const QPainterPath &shape)
{
    if (shape.isEmpty())
        return;
    if (!mergeShapes) {
        RecordPath(shape);
        return;
    }
    // Keeps the merged path bounded. For example, a rectangle adds 5 elements: with 510 pending,
    // 515 exceeds 512, so the pending path is drawn first and the rectangle starts a new one.
    if (!pending.isEmpty() && pending.elementCount() + shape.elementCount() > MaxPendingElements)
        Flush();
    if (pending.isEmpty()) {
        // Separate draws fill the union of their shapes.
        pending = QPainterPath();
        pending.setFillRule(Qt::WindingFill);
    }
    pending.addPath(shape);
}

void TileRecordingEngine::RecordPath(const QPainterPath &path)
{
    // The flush comes first so that earlier merged shapes stay underneath this one.
    Flush();
    buffer->paths.append(DetachedPath(path));
    Append(TileCmdType::DrawPath, buffer->paths.size() - 1);
}

void TileRecordingEngine::RecordUnfilled(const QPainterPath &path, const QBrush &brush)
{
    // Clears the brush for this one path, then records the given brush again, so later draws fill
    // as before.
    RecordBrush(QBrush(Qt::NoBrush));
    RecordPath(path);
    RecordBrush(brush);
}

void TileRecordingEngine::RecordImage(TileCmdType type, const QRectF &target, const QImage &image,
                                      const QRectF &source)
{
    // Null images record nothing, not even a flush.
    if (image.isNull())
        return;
    Flush();
    buffer->images.append(image);
    TileRenderCmd command;
    command.type = type;
    command.index = buffer->images.size() - 1;
    command.target = target;
    command.source = source;
    buffer->commands.append(command);
}

void TileRecordingEngine::RecordBrush(const QBrush &brush)
{
    buffer->brushes.append(RecordableBrush(brush));
    Append(TileCmdType::SetBrush, buffer->brushes.size() - 1);
}

void TileRecordingEngine::RecordPen(const QPen &pen)
{
    QPen copy = pen;
    // QPen::setColor would replace a gradient or texture with a plain colour.
    copy.setBrush(RecordableBrush(pen.brush()));
    buffer->pens.append(copy);
    Append(TileCmdType::SetPen, buffer->pens.size() - 1);
}

void TileRecordingEngine::RecordBrushOrigin(const QPointF &origin)
{
    // Texture and pattern brushes are laid out from it.
    TileRenderCmd command;
    command.type = TileCmdType::SetBrushOrigin;
    // The point is stored as the top-left of an empty rectangle, and replay reads it back from
    // there.
    command.target = QRectF(origin, QSizeF());
    buffer->commands.append(command);
}

// A NoClip operation records an empty path together with that operation.
void TileRecordingEngine::RecordClip(const QPaintEngineState &state)
{
    // Each clip operation is kept as given, in device coordinates, so the replay painter
    // combines the clips as the recording painter did, antialiased and exact.
    const Qt::ClipOperation operation = state.clipOperation();
    QPainterPath clip;
    if (operation != Qt::NoClip) {
        // A path clip is used when the path flag is dirty; otherwise the region is turned into a
        // path.
        if (state.state() & DirtyClipPath)
            clip = state.clipPath();
        else
            clip.addRegion(state.clipRegion());
        // The clip is mapped through the current transform into device coordinates. Replay sets it
        // under the base transform (see SetClip) and then restores its world transform.
        clip = DetachedPath(state.transform().map(clip));
    }
    buffer->clipPaths.append(clip);
    Append(TileCmdType::SetClipPath, buffer->clipPaths.size() - 1, operation);
}

// Commands that carry only a value pass index 0; the command type decides which field replay
// reads.
void TileRecordingEngine::Append(TileCmdType type, int index, int value)
{
    TileRenderCmd command;
    command.type = type;
    command.index = index;
    command.value = value;
    buffer->commands.append(command);
}
