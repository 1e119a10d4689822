#ifndef TILERECORDINGENGINE_H
#define TILERECORDINGENGINE_H

#include "render/TileRenderCmdBuffer.h"

#include <QPaintEngine>
#include <QPainterPath>

// Records every paint call into a command buffer instead of drawing pixels. Small
// shapes (rectangles, lines, ellipses) under one opaque state are merged into one path;
// paths, polygons and text are recorded one by one so fill rules and overlaps stay as
// drawn.
class TileRecordingEngine : public QPaintEngine
{
public:
    explicit TileRecordingEngine(TileRenderCmdBuffer *buffer);

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawLines(const QLineF *lines, int lineCount) override;
    void drawEllipse(const QRectF &rect) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override;
    void drawTextItem(const QPointF &point, const QTextItem &textItem) override;
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override;
    void drawImage(const QRectF &target, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override;

private:
    void Flush();
    void CollectShape(const QPainterPath &shape);
    void RecordPath(const QPainterPath &path);
    // An open polyline is stroked only, whatever brush the painter holds.
    void RecordUnfilled(const QPainterPath &path, const QBrush &brush);
    void RecordImage(TileCmdType type, const QRectF &target, const QImage &image, const QRectF &source);
    void RecordBrush(const QBrush &brush);
    void RecordPen(const QPen &pen);
    void RecordBrushOrigin(const QPointF &origin);
    void RecordClip(const QPaintEngineState &state);
    void Append(TileCmdType type, int index, int value = 0);

    TileRenderCmdBuffer *buffer;
    QPainterPath pending;
    // Merging shapes is only safe while overlaps look the same drawn once or twice.
    bool mergeShapes = true;
};

#endif // TILERECORDINGENGINE_H
