#include "render/TileRenderCmdBuffer.h"

#include <QPainter>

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
            painter->drawPath(paths.at(command.index));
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
