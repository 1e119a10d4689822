#include "render/TileRenderCmdBuffer.h"

#include <QPainter>

#include <cmath>

namespace {

// Tiles the image over the target so that the image's offset pixel sits at the
// target's top-left, as QPainter::drawTiledPixmap does.
void DrawTiled(QPainter *painter, const TileRenderCmd &command, const QImage &image)
{
    QBrush texture(image);
    texture.setTransform(QTransform::fromTranslate(command.target.x() - command.source.x(),
                                                   command.target.y() - command.source.y()));
    const QPointF origin = painter->brushOrigin();
    painter->setBrushOrigin(0, 0);
    painter->fillRect(command.target, texture);
    painter->setBrushOrigin(origin);
}

// Clips were recorded in device coordinates of the recording.
void SetClip(QPainter *painter, const TileRenderCmd &command, const QPainterPath &path, const QTransform &base)
{
    const QTransform world = painter->worldTransform();
    painter->setWorldTransform(base);
    painter->setClipPath(path, Qt::ClipOperation(command.value));
    painter->setWorldTransform(world);
}

void SetHints(QPainter *painter, QPainter::RenderHints hints)
{
    painter->setRenderHints(painter->renderHints() & ~hints, false);
    painter->setRenderHints(hints, true);
}

// A stroke wider than a device pixel is filled as one outline; the outline of a path of very
// many segments has so many crossings that the rasteriser's cell store overflows and it goes
// over the whole outline again for ever thinner bands. Its pieces stroked one by one cost
// what their segments cost. Only an opaque, solid pen looks the same drawn in pieces.
const int strokePieceElements = 32;
// Below this a path is stroked whole, as it always was.
const int strokePiecesFrom = 10000;
// A wider pen would show the joins missing between pieces.
const double strokePieceMaxWidth = 4.0;

bool StrokesInPieces(const QPainter &painter, const QPainterPath &path)
{
    const QPen &pen = painter.pen();
    const QTransform &world = painter.worldTransform();
    const double deviceWidth = pen.isCosmetic() ? pen.widthF() : pen.widthF() * std::sqrt(std::fabs(world.determinant()));
    return path.elementCount() >= strokePiecesFrom && deviceWidth <= strokePieceMaxWidth && pen.style() == Qt::SolidLine
           && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255 && painter.opacity() >= 1.0
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Pieces begin where the last one ended; a curve's control points stay with their curve.
void StrokeInPieces(QPainter *painter, const QPainterPath &path, const std::atomic<bool> *cancelled)
{
    painter->save();
    if (painter->brush().style() != Qt::NoBrush) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->drawPath(path);
        painter->restore();
    }
    painter->setBrush(Qt::NoBrush);
    QPainterPath piece;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            piece.moveTo(element);
        } else if (element.isLineTo()) {
            piece.lineTo(element);
        } else if (element.isCurveTo() && i + 2 < count) {
            piece.cubicTo(element, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
        if (piece.elementCount() >= strokePieceElements) {
            if (cancelled && cancelled->load(std::memory_order_relaxed))
                break;
            const QPointF end = piece.currentPosition();
            painter->drawPath(piece);
            piece = QPainterPath();
            piece.moveTo(end);
        }
    }
    if (piece.elementCount() > 1)
        painter->drawPath(piece);
    painter->restore();
}

void DrawPath(QPainter *painter, const QPainterPath &path, const std::atomic<bool> *cancelled)
{
    if (StrokesInPieces(*painter, path))
        StrokeInPieces(painter, path, cancelled);
    else
        painter->drawPath(path);
}

} // namespace

void TileRenderCmdBuffer::Clear()
{
    commands.resize(0);
    paths.resize(0);
    images.resize(0);
    brushes.resize(0);
    pens.resize(0);
    transforms.resize(0);
    clipPaths.resize(0);
    opacities.resize(0);
    width = 0;
    height = 0;
}

void TileRenderCmdBuffer::Replay(QPainter *painter, const std::atomic<bool> *cancelled) const
{
    const QTransform base = painter->worldTransform();
    int untilCheck = 0;
    for (const TileRenderCmd &command : commands) {
        if (cancelled && ++untilCheck == 512) {
            untilCheck = 0;
            if (cancelled->load(std::memory_order_relaxed))
                return;
        }
        switch (command.type) {
        case TileCmdType::SetTransform:
            painter->setWorldTransform(transforms.at(command.index) * base);
            break;
        case TileCmdType::SetBrush:
            painter->setBrush(brushes.at(command.index));
            break;
        case TileCmdType::SetPen:
            painter->setPen(pens.at(command.index));
            break;
        case TileCmdType::SetOpacity:
            painter->setOpacity(opacities.at(command.index));
            break;
        case TileCmdType::SetClipPath:
            SetClip(painter, command, clipPaths.at(command.index), base);
            break;
        case TileCmdType::SetClipEnabled:
            painter->setClipping(command.value != 0);
            break;
        case TileCmdType::SetCompositionMode:
            painter->setCompositionMode(QPainter::CompositionMode(command.value));
            break;
        case TileCmdType::DrawPath:
            DrawPath(painter, paths.at(command.index), cancelled);
            break;
        case TileCmdType::DrawImage:
            painter->drawImage(command.target, images.at(command.index), command.source, Qt::NoFormatConversion);
            break;
        case TileCmdType::DrawTiledImage:
            DrawTiled(painter, command, images.at(command.index));
            break;
        case TileCmdType::SetBrushOrigin:
            painter->setBrushOrigin(command.target.topLeft());
            break;
        case TileCmdType::SetRenderHints:
            SetHints(painter, QPainter::RenderHints(command.value));
            break;
        }
    }
}
