#ifndef TILERENDERCMDBUFFER_H
#define TILERENDERCMDBUFFER_H

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <atomic>

class QPainter;

// The kinds of recorded paint commands. Pixmaps are recorded as images, so nothing in
// a buffer needs the GUI thread.
enum class TileCmdType : quint8 {
    SetTransform = 0,   // transforms[index]
    SetBrush = 1,       // brushes[index]
    SetPen = 2,         // pens[index]
    SetOpacity = 3,     // opacities[index]
    SetClipPath = 4,    // clipPaths[index] in device coordinates; value is the Qt::ClipOperation
    SetClipEnabled = 5, // value 0 or 1
    SetCompositionMode = 6, // value is a QPainter::CompositionMode
    DrawPath = 7,       // paths[index]
    DrawImage = 8,      // images[index] from source into target
    DrawTiledImage = 9, // images[index] tiled over target; source holds the tiling offset and image size
    SetBrushOrigin = 10, // target's top-left
    SetRenderHints = 11 // value is the QPainter::RenderHints

};

struct TileRenderCmd
{
    TileCmdType type = TileCmdType::DrawPath;
    qint32 index = 0;
    qint32 value = 0;
    QRectF target;
    QRectF source;
};

// A page recorded as paint commands on the GUI thread, replayed on a worker thread.
// A value type: copies share the Qt values implicitly.
class TileRenderCmdBuffer
{
public:
    // Empties every array, keeping the capacities.
    void Clear();
    // Replays the commands under the painter's current world transform; stops early once the
    // flag, when given, is set.
    void Replay(QPainter *painter, const std::atomic<bool> *cancelled = nullptr) const;

    QVector<TileRenderCmd> commands;
    QVector<QPainterPath> paths;
    QVector<QImage> images;
    QVector<QBrush> brushes;
    QVector<QPen> pens;
    QVector<QTransform> transforms;
    QVector<QPainterPath> clipPaths;
    QVector<double> opacities;
    int width = 0;
    int height = 0;
};

#endif // TILERENDERCMDBUFFER_H
