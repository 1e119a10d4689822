/*
 * Paints each floating-tool-bar tool's icon in a 24-unit square, either with QPainter shapes or by
 * rendering small SVG markup recoloured through "%1", and keeps the results as pixmaps.
 * DrawToolIcon is the only entry point: it builds a key from tool, colour and device pixel size,
 * renders through RenderIcon on a miss, and otherwise just scales the cached pixmap into the
 * target. RenderIcon prepares a scaled painter with a cosmetic pen in the icon colour and no
 * brush. PaintIcon then picks a routine per tool, and several routines draw with that inherited
 * pen, so it must be set first.
 */
#include "annot/DrawToolIcon.h"

#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>
#include <tuple>

namespace {
// The side of the icon's coordinate square; every shape below is laid out in these units and then
// scaled to pixels.
const double IconUnits = 24.0;

using IconKey = std::tuple<int, QRgb, int>;

// Created on the first call and shared by all calls in the process, so a rendered icon is reused
// by later paints.
QMap<IconKey, QPixmap> &IconCache()
{
    static QMap<IconKey, QPixmap> cache;
    return cache;
}

// Vector markup in the icon colour, "%1" standing for it.
const char HandSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 18 18"><path fill="%1" d="M8.2 1.2c.6 0 1 .4 1 1V8h.6V3c0-.6.4-1 1-1s1 .4 1 1v5h.6V4.2c0-.6.4-1 1-1s1 .4 1 1v7.3c0 3.6-2.4 6.2-5.8 6.2-2.3 0-3.7-1-4.9-2.9L1.4 10c-.3-.5-.2-1.1.3-1.4.5-.3 1.1-.2 1.5.3l1.8 2.4V3.3c0-.6.4-1 1-1s1 .4 1 1V8h.2V2.2c0-.6.4-1 1-1z"/></svg>)";
const char LetterASvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"><path d="M5 20L12 4l7 16"/><path d="M8 13.5h8"/><path d="M3.5 20h4M16.5 20h4"/></g></svg>)";
const char CrossSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="%1" stroke-width="2" stroke-linecap="round"><path d="M6 6L18 18"/><path d="M18 6L6 18"/></g></svg>)";
const char CheckSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><polyline fill="none" stroke="%1" stroke-width="2" points="20,6 9,17 4,12"/></svg>)";
const char DotSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle fill="%1" cx="12" cy="12" r="5"/></svg>)";

void RenderSvg(QPainter &painter, const char *markup, const QColor &color, const QRectF &box)
{
    // Replaces "%1" with the colour's name() string before parsing, so one markup string serves
    // any colour; the markup is parsed on each render, which happens only on a cache miss.
    QSvgRenderer renderer(QString::fromUtf8(markup).arg(color.name()).toUtf8());
    renderer.render(&painter, box);
}

QPen IconPen(const QColor &color, double width = 2.0, Qt::PenCapStyle cap = Qt::RoundCap,
             Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPen pen(color, width, Qt::SolidLine, cap, join);
    // A cosmetic pen keeps its width regardless of the painter's transformation, so the strokes do
    // not thicken or thin with the scale set in RenderIcon.
    pen.setCosmetic(true);
    return pen;
}

void DrawLetterT(QPainter &painter, const QColor &color)
{
    // One closed outline of a T with short serifs, filled rather than stroked.
    static const QPointF t[] = {{5, 3},     {19, 3},     {19, 6},     {17.5, 6},  {17.5, 4.5}, {12.8, 4.5},
                                {12.8, 16}, {15, 16},    {15, 17.5},  {9, 17.5},  {9, 16},     {11.2, 16},
                                {11.2, 4.5}, {6.5, 4.5}, {6.5, 6},    {5, 6}};
    // Saved and restored so the NoPen set here does not stay on the painter; DrawSquiggle, called
    // right after for the squiggly tool, copies painter.pen() and would otherwise draw nothing.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(t, int(sizeof(t) / sizeof(t[0])));
    painter.restore();
}

void DrawSelectArrow(QPainter &painter, const QColor &color)
{
    // Tip at (7,3), down the left edge, out along the tail and back to (18,13.5); filled and
    // outlined at width 1 in the same colour.
    static const QPointF arrow[] = {{7, 3}, {7, 18}, {10.5, 14.5}, {13.5, 21.5}, {15.5, 20.5}, {12.5, 13.5}, {18, 13.5}};
    painter.setPen(IconPen(color, 1));
    painter.setBrush(color);
    painter.drawPolygon(arrow, 7);
}

void DrawHighlight(QPainter &painter, const QColor &color)
{
    static const QPointF stroke[] = {{9, 16}, {18, 16}, {14, 20}, {5, 20}};
    QColor faint = color;
    // Alpha 100 of 255 makes the band under the pen translucent.
    faint.setAlpha(100);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawPolygon(stroke, 4);
    // The band above is drawn in plain icon units; the pen body after this is drawn about (12,11),
    // turned 45 degrees clockwise. Nothing restores the transform, as the painter is discarded
    // after one icon.
    painter.translate(12, 11);
    painter.rotate(45);
    painter.setPen(IconPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(-3, -10, 7, 13), 1.5, 1.5);
    static const QPointF tip[] = {{-3, 3}, {3, 3}, {0.5, 7.5}, {-0.5, 7.5}};
    painter.setBrush(color);
    painter.drawPolygon(tip, 4);
}

void DrawSquiggle(QPainter &painter)
{
    // Five quadratic segments of 3 units each run from x 5 to x 20 along y 19.5, control points
    // alternating between y 18 for even i and 21 for odd: i = 0 bends up to (6.5,18) and ends at
    // (8,19.5), i = 4 ends at (20,19.5).
    QPainterPath wave(QPointF(5, 19.5));
    for (int i = 0; i < 5; ++i)
        wave.quadTo(QPointF(6.5 + 3 * i, i % 2 ? 21 : 18), QPointF(8 + 3 * i, 19.5));
    // Keeps the colour of the pen RenderIcon set and only changes its width.
    QPen pen = painter.pen();
    pen.setWidthF(1.6);
    painter.setPen(pen);
    painter.drawPath(wave);
}

void DrawPenCurve(QPainter &painter)
{
    // Three joined cubic segments from (4,18) through (11,12) and (16,11) to (20,6), stroked in
    // the inherited pen colour at width 1.8.
    QPainterPath curve(QPointF(4, 18));
    curve.cubicTo(QPointF(6, 10), QPointF(9, 8), QPointF(11, 12));
    curve.cubicTo(QPointF(13, 16), QPointF(15, 16), QPointF(16, 11));
    curve.cubicTo(QPointF(17, 7), QPointF(19, 5), QPointF(20, 6));
    QPen pen = painter.pen();
    pen.setWidthF(1.8);
    painter.setPen(pen);
    painter.drawPath(curve);
}

void DrawMarker(QPainter &painter, const QColor &color)
{
    // Turned 30 degrees anticlockwise about the centre; body and tip are filled, then a white
    // stroke across the body at y -3 marks a band.
    painter.translate(12, 12);
    painter.rotate(-30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(-6, -9, 12, 14), 2, 2);
    static const QPointF tip[] = {{-4, 5}, {4, 5}, {2, 10}, {-2, 10}};
    painter.drawPolygon(tip, 4);
    painter.setPen(IconPen(Qt::white, 1.5));
    painter.drawLine(QPointF(-6, -3), QPointF(6, -3));
}

void DrawEraser(QPainter &painter)
{
    // The baseline is drawn before the transform, so it stays level under the tilted eraser; both
    // use the inherited pen and, with the brush RenderIcon left empty, stay outlines.
    painter.drawLine(QPointF(6, 20), QPointF(18, 20));
    painter.translate(12, 10);
    painter.rotate(-30);
    painter.drawRoundedRect(QRectF(-5, -7, 10, 14), 2, 2);
    painter.drawLine(QPointF(-5, 1), QPointF(5, 1));
}

// Two rounded links of a chain, crossing at the centre.
void DrawChainLink(QPainter &painter)
{
    // Each link is 10 by 7 with radius 3.5, half its height, so its ends are semicircles; they
    // span x -9..1 and -1..9, overlapping by 2 units at the centre, and the pair is turned 45
    // degrees anticlockwise.
    painter.translate(12, 12);
    painter.rotate(-45);
    painter.drawRoundedRect(QRectF(-9, -3.5, 10, 7), 3.5, 3.5);
    painter.drawRoundedRect(QRectF(-1, -3.5, 10, 7), 3.5, 3.5);
}

void DrawOutline(QPainter &painter, FloatingToolBar::ToolType tool)
{
    // Takes the colour from the pen RenderIcon set, at width 1.5 with square caps.
    const QPen thin = IconPen(painter.pen().color(), 1.5, Qt::SquareCap);
    switch (tool) {
    case FloatingToolBar::ToolLine:
        painter.setPen(thin);
        painter.drawLine(QPointF(4, 20), QPointF(20, 4));
        break;
    case FloatingToolBar::ToolArrow: {
        // Mitre joins keep the arrowhead's corner at (20,4) sharp.
        painter.setPen(IconPen(thin.color(), 1.5, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLine(QPointF(4, 20), QPointF(20, 4));
        static const QPointF head[] = {{13, 4}, {20, 4}, {20, 11}};
        painter.drawPolyline(head, 3);
        break;
    }
    case FloatingToolBar::ToolRectangle:
        painter.setPen(thin);
        painter.drawRect(QRectF(4, 6, 16, 12));
        break;
    case FloatingToolBar::ToolEllipse:
        painter.setPen(thin);
        painter.drawEllipse(QRectF(3, 5, 18, 14));
        break;
    case FloatingToolBar::ToolPolygon: {
        painter.setPen(thin);
        static const QPointF zigzag[] = {{6, 18}, {10, 6}, {14, 18}, {18, 6}};
        painter.drawPolyline(zigzag, 4);
        break;
    }
    case FloatingToolBar::ToolCloud: {
        painter.setPen(thin);
        static const QPointF pentagon[] = {{12, 4}, {20, 10}, {17, 19}, {7, 19}, {4, 10}};
        painter.drawPolygon(pentagon, 5);
        break;
    }
    // A tool named in neither switch gets a plain 12-unit square in the inherited 2-wide pen.
    default:
        painter.drawRect(QRectF(6, 6, 12, 12));
        break;
    }
}

void PaintIcon(QPainter &painter, FloatingToolBar::ToolType tool, const QColor &color)
{
    // SVG markup is fitted into this 20-unit box, leaving 2 units on each side; the hand uses 18
    // units with 3 on each side.
    const QRectF markupBox(2, 2, 20, 20);
    switch (tool) {
    case FloatingToolBar::ToolSelect:
        DrawSelectArrow(painter, color);
        break;
    case FloatingToolBar::ToolHand:
        RenderSvg(painter, HandSvg, color, QRectF(3, 3, 18, 18));
        break;
    case FloatingToolBar::ToolTextBox:
        RenderSvg(painter, LetterASvg, color, markupBox);
        break;
    case FloatingToolBar::ToolHighlight:
        DrawHighlight(painter, color);
        break;
    case FloatingToolBar::ToolUnderline:
        DrawLetterT(painter, color);
        painter.fillRect(QRectF(5, 19, 14, 2), color);
        break;
    case FloatingToolBar::ToolStrikeOut:
        DrawLetterT(painter, color);
        painter.fillRect(QRectF(4, 9, 16, 2), color);
        break;
    case FloatingToolBar::ToolSquiggly:
        DrawLetterT(painter, color);
        DrawSquiggle(painter);
        break;
    case FloatingToolBar::ToolCrossMark:
        RenderSvg(painter, CrossSvg, color, markupBox);
        break;
    case FloatingToolBar::ToolCheckMark:
        RenderSvg(painter, CheckSvg, color, markupBox);
        break;
    case FloatingToolBar::ToolDotMark:
        RenderSvg(painter, DotSvg, color, markupBox);
        break;
    case FloatingToolBar::ToolPen:
        DrawPenCurve(painter);
        break;
    case FloatingToolBar::ToolHighlighterPen:
        DrawMarker(painter, color);
        break;
    case FloatingToolBar::ToolEraser:
        DrawEraser(painter);
        break;
    case FloatingToolBar::ToolLink:
        DrawChainLink(painter);
        break;
    default:
        DrawOutline(painter, tool);
        break;
    }
}

QPixmap RenderIcon(FloatingToolBar::ToolType tool, const QColor &color, int pixelSize, qreal dpr)
{
    // pixelSize device pixels at ratio dpr give a logical size of pixelSize / dpr, close to 24,
    // and the scale below maps 24 units onto it: dpr 2 gives 48 pixels, logical 24, scale 1; dpr
    // 1.1 gives 26 pixels, logical about 23.64, scale about 0.985.
    QPixmap pixmap(pixelSize, pixelSize);
    pixmap.setDevicePixelRatio(dpr);
    // Starts transparent so only the icon's shapes cover what the pixmap is later drawn over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixelSize / dpr / IconUnits, pixelSize / dpr / IconUnits);
    painter.setPen(IconPen(color));
    painter.setBrush(Qt::NoBrush);
    PaintIcon(painter, tool, color);
    return pixmap;
}
} // namespace

void DrawToolIcon(QPainter *painter, const QRectF &target, FloatingToolBar::ToolType tool, const QColor &color)
{
    // A null painter draws nothing and adds nothing to the cache.
    if (!painter)
        return;
    // A painter without a device falls back to ratio 1.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Rounded to whole device pixels and kept at least 1; ratio 1.5 gives 36.
    const int pixelSize = qMax(1, int(std::lround(IconUnits * dpr)));
    const IconKey key(int(tool), color.rgba(), pixelSize);
    QMap<IconKey, QPixmap> &cache = IconCache();
    auto found = cache.find(key);
    // On a miss the icon is rendered and stored; either way found then refers to the stored
    // pixmap.
    if (found == cache.end())
        found = cache.insert(key, RenderIcon(tool, color, pixelSize, dpr));
    // Saved and restored so the caller's transform and render hints come back unchanged.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(target.topLeft());
    // The pixmap's logical size is about 24, so this fits it to the shorter side of the target
    // from its top-left corner: a 48 by 32 target gets scale 32/24 and a 32-unit icon at its left
    // edge.
    const qreal scale = qMin(target.width(), target.height()) / IconUnits;
    painter->scale(scale, scale);
    painter->drawPixmap(QPointF(0, 0), found.value());
    painter->restore();
}
