/*
 * Checks that a recording paint device turns QPainter calls into a TileRenderCmdBuffer of typed
 * commands whose paths, pens, brushes, clip paths and images sit in side tables that the commands
 * point into by index, and that replaying the buffer paints what direct painting does. Most tests
 * record through TileCompare::Record and inspect command types and side tables. The replay tests
 * build or edit buffers by hand, adding a brush and a SetBrush command that points at it, and draw
 * onto a QImage. The data-driven test paints each row both ways and allows no pixel to differ
 * beyond TileCompare::EdgeTolerance.
 */
#include "TileCompare.h"

#include "render/TileRecordingDevice.h"
#include "render/TileRenderCmdBuffer.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <algorithm>

// Needed so QTest::addColumn and QFETCH can carry paint functions through the data table of
// replayMatchesDirectPainting.
Q_DECLARE_METATYPE(TileCompare::PaintFunction)

namespace {

// Lists command types in recorded order, so tests can compare whole sequences or tails without
// touching the side-table indices.
QVector<TileCmdType> Types(const TileRenderCmdBuffer &buffer)
{
    QVector<TileCmdType> types;
    for (const TileRenderCmd &command : buffer.commands)
        types.append(command.type);
    return types;
}

// Counts one command type over the whole buffer, e.g. six DrawPath commands for the 600 rectangles
// below.
int CountOf(const TileRenderCmdBuffer &buffer, TileCmdType type)
{
    const QVector<TileCmdType> types = Types(buffer);
    return int(std::count(types.cbegin(), types.cend(), type));
}

// A checker tile: red top-left and bottom-right quarters, blue elsewhere.
QPixmap CheckerPixmap()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, 5, 5, Qt::red);
    painter.fillRect(5, 5, 5, 5, Qt::red);
    // Ends the painter so both red fills are finished in the image before it is converted to a
    // pixmap.
    painter.end();
    return QPixmap::fromImage(image);
}

QPainterPath StarPath()
{
    // A five-point star drawn in one stroke: its centre is covered twice.
    QPainterPath star;
    // WindingFill fills the doubly covered centre; under Qt's default OddEvenFill that centre
    // would be a hole.
    star.setFillRule(Qt::WindingFill);
    star.moveTo(50, 5);
    star.lineTo(78, 92);
    star.lineTo(4, 38);
    star.lineTo(96, 38);
    star.lineTo(22, 92);
    star.closeSubpath();
    return star;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data fills the rows that its namesake
// reads with QFETCH.
class TstTileRecording : public QObject
{
    Q_OBJECT

private slots:
    void nothingPaintedRecordsNothing();
    void stateWithoutDrawingRecordsNoPath();
    void shapesMergeUpToTheElementLimit();
    void pathsAndTranslucentShapesStayApart();
    void textRecordsAFilledOutline();
    void clipIsRecordedInDeviceCoordinates();
    void pixmapsAreRecordedAsImagesWithTiling();
    void brushOriginIsRecorded();
    void deviceMetrics();
    void replayEnablesTheClipThePainterHolds();
    void clearKeepsCapacity();
    void replayMatchesDirectPainting_data();
    void replayMatchesDirectPainting();
};

void TstTileRecording::nothingPaintedRecordsNothing()
{
    // An empty paint function records no commands, yet the buffer still takes the device size as
    // its width and height.
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(50, 40), [](QPainter &) {});
    QVERIFY(buffer.commands.isEmpty());
    QCOMPARE(buffer.width, 50);
    QCOMPARE(buffer.height, 40);
}

void TstTileRecording::stateWithoutDrawingRecordsNoPath()
{
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(50, 50), [](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        // Pen and brush changes are recorded even when nothing is drawn, one command each, while
        // an empty path adds no DrawPath.
        painter.drawPath(QPainterPath());
    });
    QCOMPARE(CountOf(buffer, TileCmdType::DrawPath), 0);
    QCOMPARE(CountOf(buffer, TileCmdType::SetPen), 1);
    QCOMPARE(CountOf(buffer, TileCmdType::SetBrush), 1);
}

void TstTileRecording::shapesMergeUpToTheElementLimit()
{
    const TileRenderCmdBuffer rects = TileCompare::Record(QSize(100, 100), [](QPainter &painter) {
        painter.setBrush(Qt::black);
        for (int i = 0; i < 600; ++i)
            painter.drawRect(QRectF(i % 100, i / 100, 1, 1));
    });
    // A rectangle is 5 elements, so one path holds at most 102 of them.
    QCOMPARE(CountOf(rects, TileCmdType::DrawPath), 6);
    // Each merged path must stay within 512 elements: 102 rectangles make 510, so 600 rectangles
    // give five full paths and a sixth holding the last 90.
    for (const QPainterPath &path : rects.paths)
        QVERIFY(path.elementCount() <= 512);

    // One moveTo plus 1999 lineTo calls make 2000 elements; a single path over the limit is
    // expected to stay whole as one DrawPath, not be split.
    QPainterPath big;
    big.moveTo(0, 0);
    for (int i = 0; i < 1999; ++i)
        big.lineTo(i % 97 + 1, i % 89 + 1);
    QCOMPARE(big.elementCount(), 2000);
    const TileRenderCmdBuffer single = TileCompare::Record(QSize(100, 100), [&big](QPainter &painter) {
        painter.drawPath(big);
    });
    QCOMPARE(CountOf(single, TileCmdType::DrawPath), 1);
    QCOMPARE(single.paths.at(0).elementCount(), 2000);
}

void TstTileRecording::pathsAndTranslucentShapesStayApart()
{
    // Two overlapping winding paths and two overlapping translucent rectangles must give four
    // separate DrawPath commands; one merged translucent path would blend the overlap once instead
    // of twice.
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(100, 100), [](QPainter &painter) {
        painter.setBrush(Qt::black);
        painter.drawPath(StarPath());
        painter.drawPath(StarPath().translated(1, 1));
        painter.setBrush(QColor(255, 0, 0, 128));
        painter.drawRect(0, 0, 10, 10);
        painter.drawRect(5, 5, 10, 10);
    });
    QCOMPARE(CountOf(buffer, TileCmdType::DrawPath), 4);
    // The first recorded path keeps the star's WindingFill rule.
    QCOMPARE(buffer.paths.at(0).fillRule(), Qt::WindingFill);
}

void TstTileRecording::textRecordsAFilledOutline()
{
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(100, 50), [](QPainter &painter) {
        painter.setPen(QPen(Qt::blue));
        painter.setBrush(Qt::yellow);
        painter.drawRect(0, 0, 5, 5);
        painter.drawText(QPointF(10, 30), QStringLiteral("Tile"));
    });
    const QVector<TileCmdType> types = Types(buffer);
    QVERIFY(types.size() >= 6);
    const QVector<TileCmdType> tail = types.mid(types.size() - 6);
    // Text is expected as a path filled with the pen colour: brush set to the pen's blue and pen
    // to NoPen around the outline's DrawPath, then the user's yellow brush and blue pen restored
    // after it.
    const QVector<TileCmdType> expected{TileCmdType::DrawPath, TileCmdType::SetBrush, TileCmdType::SetPen,
                                        TileCmdType::DrawPath, TileCmdType::SetBrush, TileCmdType::SetPen};
    QCOMPARE(tail, expected);
    // The second-to-last brush and pen are the ones used for the text outline; the last ones are
    // the restored state.
    QCOMPARE(buffer.brushes.at(buffer.brushes.size() - 2).color(), QColor(Qt::blue));
    QCOMPARE(buffer.pens.at(buffer.pens.size() - 2).style(), Qt::NoPen);
    QCOMPARE(buffer.brushes.last().color(), QColor(Qt::yellow));
    QCOMPARE(buffer.pens.last().color(), QColor(Qt::blue));
}

void TstTileRecording::clipIsRecordedInDeviceCoordinates()
{
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(100, 100), [](QPainter &painter) {
        painter.scale(2, 2);
        // Under scale(2, 2) the clip rectangle (1, 2, 3, 4) is stored in device pixels as (2, 4,
        // 6, 8), and its command carries Qt::ReplaceClip in value.
        painter.setClipRect(QRectF(1, 2, 3, 4));
        painter.drawRect(0, 0, 10, 10);
    });
    QCOMPARE(buffer.clipPaths.size(), 1);
    QCOMPARE(buffer.clipPaths.at(0).boundingRect(), QRectF(2, 4, 6, 8));
    const auto clip = std::find_if(buffer.commands.cbegin(), buffer.commands.cend(),
                                   [](const TileRenderCmd &command) { return command.type == TileCmdType::SetClipPath; });
    QVERIFY(clip != buffer.commands.cend());
    QCOMPARE(clip->value, int(Qt::ReplaceClip));

    // Replayed under a base scale, the clip scales with it.
    QImage image = TileCompare::WhiteImage(QSize(40, 40));
    QPainter painter(&image);
    painter.scale(2, 2);
    // Copies the recording and inserts a SetBrush at index 0 pointing at a new red brush, so the
    // recorded rectangle fills red before its DrawPath runs.
    TileRenderCmdBuffer red = buffer;
    red.brushes.append(QBrush(Qt::red));
    TileRenderCmd setBrush;
    setBrush.type = TileCmdType::SetBrush;
    setBrush.index = red.brushes.size() - 1;
    red.commands.insert(0, setBrush);
    // Replay is drawn on top of the painter's own scale(2, 2), so the stored (2, 4, 6, 8) clip
    // lands on pixels (4, 8, 12, 16).
    red.Replay(&painter);
    painter.end();
    QCOMPARE(image.pixelColor(5, 9), QColor(Qt::red));   // inside (4, 8, 12, 16)
    QCOMPARE(image.pixelColor(17, 9), QColor(Qt::white)); // right of it
}

void TstTileRecording::pixmapsAreRecordedAsImagesWithTiling()
{
    const QPixmap pixmap = CheckerPixmap();
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(100, 100), [&pixmap](QPainter &painter) {
        // Both pixmap calls are expected as image commands, each storing its own image, with the
        // first image kept at the pixmap's 10x10 size.
        painter.drawPixmap(QRectF(0, 0, 20, 20), pixmap, QRectF(0, 0, 10, 10));
        painter.drawTiledPixmap(QRectF(0, 0, 100, 20), pixmap, QPointF(3, 4));
    });
    QCOMPARE(Types(buffer).mid(buffer.commands.size() - 2),
             (QVector<TileCmdType>{TileCmdType::DrawImage, TileCmdType::DrawTiledImage}));
    QCOMPARE(buffer.images.size(), 2);
    QCOMPARE(buffer.images.at(0).size(), QSize(10, 10));
    const TileRenderCmd tiled = buffer.commands.last();
    QCOMPARE(tiled.target, QRectF(0, 0, 100, 20));
    // The tiled command's source is the tiling offset (3, 4) combined with the pixmap's 10x10
    // size; target is the tiled area as given.
    QCOMPARE(tiled.source, QRectF(3, 4, 10, 10));
}

void TstTileRecording::brushOriginIsRecorded()
{
    const TileRenderCmdBuffer buffer = TileCompare::Record(QSize(100, 100), [](QPainter &painter) {
        painter.setBrush(Qt::Dense4Pattern);
        painter.setBrushOrigin(5, 7);
        painter.drawRect(0, 0, 10, 10);
    });
    const auto origin = std::find_if(buffer.commands.cbegin(), buffer.commands.cend(), [](const TileRenderCmd &command) {
        return command.type == TileCmdType::SetBrushOrigin;
    });
    QVERIFY(origin != buffer.commands.cend());
    // The brush origin is carried in the target rectangle's top-left corner of its SetBrushOrigin
    // command.
    QCOMPARE(origin->target.topLeft(), QPointF(5, 7));
}

void TstTileRecording::deviceMetrics()
{
    // 960x480 pixels at 96 DPI is 10 by 5 inches, i.e. 254 by 127 mm; depth 32 and pixel ratio 1.0
    // are also expected.
    TileRecordingDevice device(960, 480);
    QCOMPARE(device.width(), 960);
    QCOMPARE(device.height(), 480);
    QCOMPARE(device.widthMM(), 254);
    QCOMPARE(device.heightMM(), 127);
    QCOMPARE(device.logicalDpiX(), 96);
    QCOMPARE(device.physicalDpiY(), 96);
    QCOMPARE(device.depth(), 32);
    QCOMPARE(device.devicePixelRatioF(), 1.0);
    QCOMPARE(device.paintEngine()->type(), QPaintEngine::User);
    // paintEngine must hand back the same object on each call, and of the User engine type.
    QCOMPARE(device.paintEngine(), device.paintEngine());
}

void TstTileRecording::replayEnablesTheClipThePainterHolds()
{
    // A buffer built by hand: enabling clipping, then a black brush and a 20x20 rectangle path;
    // setBrush and draw leave index at its default and are expected to pick those single entries.
    TileRenderCmdBuffer buffer;
    TileRenderCmd enable;
    enable.type = TileCmdType::SetClipEnabled;
    enable.value = 1;
    buffer.commands.append(enable);
    QPainterPath whole;
    whole.addRect(0, 0, 20, 20);
    buffer.paths.append(whole);
    buffer.brushes.append(QBrush(Qt::black));
    TileRenderCmd setBrush;
    setBrush.type = TileCmdType::SetBrush;
    buffer.commands.append(setBrush);
    TileRenderCmd draw;
    draw.type = TileCmdType::DrawPath;
    buffer.commands.append(draw);

    QImage image = TileCompare::WhiteImage(QSize(20, 20));
    QPainter painter(&image);
    // The painter holds a clip on the left half but has clipping switched off; replaying
    // SetClipEnabled with value 1 must switch that held clip back on, so only x below 10 turns
    // black.
    painter.setClipRect(QRect(0, 0, 10, 20));
    painter.setClipping(false);
    buffer.Replay(&painter);
    painter.end();
    QCOMPARE(image.pixelColor(5, 10), QColor(Qt::black));
    QCOMPARE(image.pixelColor(15, 10), QColor(Qt::white));
}

void TstTileRecording::clearKeepsCapacity()
{
    TileRenderCmdBuffer buffer = TileCompare::Record(QSize(30, 30), [](QPainter &painter) {
        painter.drawRect(0, 0, 10, 10);
    });
    // Clear is expected to empty commands and side tables and zero the size while keeping the
    // command vector's capacity.
    const int capacity = buffer.commands.capacity();
    QVERIFY(!buffer.commands.isEmpty());
    buffer.Clear();
    QVERIFY(buffer.commands.isEmpty());
    QVERIFY(buffer.paths.isEmpty() && buffer.pens.isEmpty() && buffer.brushes.isEmpty());
    QCOMPARE(buffer.commands.capacity(), capacity);
    QCOMPARE(buffer.width, 0);
    QCOMPARE(buffer.height, 0);
}

void TstTileRecording::replayMatchesDirectPainting_data()
{
    // Each row is one paint function, painted on a 100x100 white image both directly and through a
    // recorded tile.
    QTest::addColumn<TileCompare::PaintFunction>("paint");

    QTest::newRow("overlapping opaque rectangles fill their union") << TileCompare::PaintFunction([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::darkGreen);
        p.drawRects(QVector<QRectF>{QRectF(10, 10, 50, 50), QRectF(30, 30, 50, 50)});
        p.drawEllipse(QRectF(20, 60, 30, 30));
        p.drawEllipse(QRectF(35, 60, 30, 30));
    });
    QTest::newRow("non-zero star keeps its centre") << TileCompare::PaintFunction([](QPainter &p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::red);
        p.drawPath(StarPath());
    });
    QTest::newRow("translucent overlaps blend twice") << TileCompare::PaintFunction([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 255, 100));
        p.drawRect(QRectF(10, 10, 50, 50));
        p.drawRect(QRectF(30, 30, 50, 50));
    });
    QTest::newRow("gradient pen, dashes and lines") << TileCompare::PaintFunction([](QPainter &p) {
        QLinearGradient gradient(0, 0, 100, 0);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        p.setPen(QPen(QBrush(gradient), 6));
        p.drawLine(QLineF(5, 20, 95, 20));
        p.setPen(QPen(Qt::black, 3, Qt::DashLine, Qt::RoundCap));
        p.drawEllipse(QRectF(20, 35, 60, 50));
        p.setPen(QPen(Qt::darkRed, 2));
        p.drawLines(QVector<QLineF>{QLineF(0, 95, 100, 90), QLineF(10, 0, 10, 100)});
    });
    // The clip path is set under a rotation and the intersecting rectangle after resetTransform,
    // so replay must combine clips that came from different transforms.
    QTest::newRow("clip path under rotation, intersected") << TileCompare::PaintFunction([](QPainter &p) {
        p.translate(50, 50);
        p.rotate(30);
        QPainterPath circle;
        circle.addEllipse(QPointF(0, 0), 40, 25);
        p.setClipPath(circle);
        p.resetTransform();
        p.setClipRect(QRectF(20, 0, 100, 100), Qt::IntersectClip);
        p.fillRect(QRectF(0, 0, 100, 100), Qt::magenta);
    });
    // The inner clip lives only between save and restore; after restore the outer 70x70 clip
    // applies, and after setClipping(false) nothing clips.
    QTest::newRow("clips restored with the painter") << TileCompare::PaintFunction([](QPainter &p) {
        p.setClipRect(QRectF(0, 0, 70, 70));
        p.save();
        p.setClipRect(QRectF(10, 10, 30, 30), Qt::IntersectClip);
        p.fillRect(QRectF(0, 0, 100, 100), Qt::blue);
        p.restore();
        p.fillRect(QRectF(50, 50, 50, 50), Qt::red);
        p.setClipping(false);
        p.fillRect(QRectF(90, 0, 10, 10), Qt::green);
    });
    // Two disjoint rectangles intersect to an empty clip, so the black fill must draw nothing
    // while the unclipped red corner still draws.
    QTest::newRow("clip to nothing draws nothing") << TileCompare::PaintFunction([](QPainter &p) {
        p.setClipRect(QRectF(0, 0, 20, 20));
        p.setClipRect(QRectF(50, 50, 20, 20), Qt::IntersectClip);
        p.fillRect(QRectF(0, 0, 100, 100), Qt::black);
        p.setClipping(false);
        p.fillRect(QRectF(0, 90, 10, 10), Qt::red);
    });
    QTest::newRow("tiled pixmap keeps its tiling and offset") << TileCompare::PaintFunction([](QPainter &p) {
        p.drawTiledPixmap(QRectF(5, 5, 90, 40), CheckerPixmap(), QPointF(3, 4));
        p.drawTiledPixmap(QRectF(0, 60, 100, 30), CheckerPixmap());
    });
    QTest::newRow("texture brush from its origin") << TileCompare::PaintFunction([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(CheckerPixmap()));
        p.setBrushOrigin(3, 7);
        p.drawRect(QRectF(0, 0, 100, 50));
        p.setBrush(Qt::Dense5Pattern);
        p.setBrushOrigin(1, 0);
        p.drawRect(QRectF(0, 50, 100, 50));
    });
    QTest::newRow("scaled pixmap and transformed image") << TileCompare::PaintFunction([](QPainter &p) {
        p.drawPixmap(QRectF(0, 0, 40, 40), CheckerPixmap(), QRectF(0, 0, 10, 10));
        p.translate(60, 40);
        p.rotate(45);
        p.drawImage(QRectF(-15, -15, 30, 30), CheckerPixmap().toImage());
    });
    // drawPolyline must stay an open, unfilled stroke even with a red brush set, unlike the closed
    // triangle from drawPolygon.
    QTest::newRow("polyline under a brush stays open") << TileCompare::PaintFunction([](QPainter &p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::red);
        const QPointF corner[] = {QPointF(10, 10), QPointF(90, 10), QPointF(90, 90)};
        p.drawPolyline(corner, 3);
        const QPointF triangle[] = {QPointF(10, 30), QPointF(60, 90), QPointF(10, 90)};
        p.drawPolygon(triangle, 3);
    });
    // Antialiasing off only until restore, so the two 1.33-wide lines at fractional x must render
    // differently, as direct painting does.
    QTest::newRow("antialiasing switched off and back") << TileCompare::PaintFunction([](QPainter &p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1.33));
        p.drawLine(QLineF(20.4, 5, 20.4, 95));
        p.restore();
        p.setPen(QPen(Qt::black, 1.33));
        p.drawLine(QLineF(60.4, 5, 60.4, 95));
    });
    // Half opacity on the blue fill, then full opacity with Multiply composition for the last
    // fill; replay must carry both states.
    QTest::newRow("opacity and composition") << TileCompare::PaintFunction([](QPainter &p) {
        p.fillRect(QRectF(0, 0, 60, 60), Qt::yellow);
        p.setOpacity(0.5);
        p.fillRect(QRectF(20, 20, 60, 60), Qt::blue);
        p.setOpacity(1.0);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(QRectF(40, 0, 60, 100), QColor(200, 100, 50));
    });
}

void TstTileRecording::replayMatchesDirectPainting()
{
    QFETCH(TileCompare::PaintFunction, paint);
    const QSize size(100, 100);
    const QImage direct = TileCompare::PaintDirect(size, paint);
    const QImage tile = TileCompare::PaintThroughTile(size, paint);
    QVERIFY(!tile.isNull());
    // Requiring ink in the direct image keeps a row that draws nothing from passing trivially.
    QVERIFY(TileCompare::CountNonWhitePixels(direct) > 0);
    const int different = TileCompare::CountDifferentPixels(direct, tile, TileCompare::EdgeTolerance);
    // The side-by-side image is kept before the comparison, so a failing row still leaves its
    // pictures.
    ImageDump::Keep(TileCompare::SideBySide(direct, tile), QStringLiteral("replay_%1").arg(QTest::currentDataTag()));
    QCOMPARE(different, 0);
}

OFD_TEST_MAIN(TstTileRecording)
#include "tst_tilerecording.moc"
