/*
 * Draws a seal's information bubble as a graphics item, using one layout routine for two passes.
 * The measuring pass records each label and value rectangle in the shared layout and derives
 * bubbleRect from them. The drawing pass then places the text inside that rectangle. paint
 * measures only while bubbleRect is still empty, and a KeepInScene shift forces a second measure
 * because bubbleRect is built from the anchor. The bubble and its shadow are painted before the
 * text.
 */
#include "sign/OfdGraphicsSealTip.h"

#include "sign/SealTipLayout.h"
#include "sign/SealTipLine.h"
#include "view/OfdPageScene.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>

namespace {

// Margins of the bubble and the gaps between its texts, in item units.
constexpr double SideMargin = 22;
constexpr double ColumnGap = 18;
constexpr double TopMargin = 18;
constexpr double LineGap = 12;
// Width or height given to measuring rectangles so that no text is cut by the rectangle while its
// size is taken.
constexpr double Unbounded = 10000;

// Where the text goes: measured only, or drawn.
QRectF PlaceText(QPainter *painter, const QRectF &rect, int flags, const QString &text, bool measure)
{
    if (measure)
        return painter->boundingRect(rect, flags, text);
    QRectF occupied;
    painter->drawText(rect, flags, text, &occupied);
    return occupied;
}

// Zero for an empty list, so the label column has no width before any line is measured.
double WidestOf(const QList<QRectF> &rects)
{
    double widest = 0;
    for (const QRectF &rect : rects)
        widest = std::max(widest, rect.width());
    return widest;
}

// The shift that brings the span from position to position + size inside 0 to limit. Past the
// start it moves right to 0; past the end it moves left to 5 short of the limit. With position 90,
// size 20 and limit 100 the result is 100 - 110 - 5 = -15, which puts the span at 75 to 95. A span
// past both ends is only moved right.
double OverflowOf(double position, double size, double limit)
{
    if (position < 0)
        return -position;
    if (position + size > limit)
        return limit - (position + size) - 5;
    return 0;
}

} // namespace

OfdGraphicsSealTip::OfdGraphicsSealTip() : layout(QSharedPointer<SealTipLayout>::create())
{
    setCacheMode(QGraphicsItem::NoCache);
}

OfdGraphicsSealTip::~OfdGraphicsSealTip() = default;

void OfdGraphicsSealTip::SetAnchor(double x, double y)
{
    // Both anchors restart here, so any shift made earlier by KeepInScene is dropped.
    givenAnchor = QPointF(x, y);
    anchor = givenAnchor;
}

void OfdGraphicsSealTip::AddLine(const QString &label, const QString &value, const QColor &labelColor,
                                 const QColor &valueColor)
{
    const auto line = QSharedPointer<SealTipLine>::create();
    line->label = label;
    line->labelColor = labelColor;
    // The cut uses the limit in force now, so SetMaxValueLength affects only later lines; the
    // default -1 keeps the whole value.
    line->value = maxValueLength > 0 ? value.left(maxValueLength) : value;
    line->valueColor = valueColor;
    lines.append(line);
}

void OfdGraphicsSealTip::ApplyInverseZoom()
{
    const auto *pageScene = qobject_cast<OfdPageScene *>(scene());
    if (!pageScene || !pageScene->GetViewStatus())
        return;
    const float zoom = pageScene->GetZoom();
    if (zoom <= 0)
        return;
    // Scaling about givenAnchor, not the shifted anchor, keeps that point fixed. With zoom 2 the
    // scale is 0.5, so the bubble shows at its zoom-1 size.
    setTransformOriginPoint(givenAnchor);
    setScale(1.0 / zoom);
}

void OfdGraphicsSealTip::GetSceneOverflow(float &dx, float &dy) const
{
    dx = 0;
    dy = 0;
    if (!scene())
        return;
    // The bubble's top-left in scene terms is the item position plus the anchor, since bubbleRect
    // starts at the anchor.
    const QPointF topLeft = pos() + anchor;
    const QRectF sceneRect = scene()->sceneRect();
    dx = float(OverflowOf(topLeft.x(), float(bubbleRect.width()), float(sceneRect.width())));
    dy = float(OverflowOf(topLeft.y(), float(bubbleRect.height()), float(sceneRect.height())));
}

bool OfdGraphicsSealTip::KeepInScene()
{
    float dx = 0;
    float dy = 0;
    GetSceneOverflow(dx, dy);
    // Only the anchor moves, so bubbleRect stays at the old place until the content is measured
    // again.
    anchor += QPointF(dx, dy);
    return dx != 0 || dy != 0;
}

void OfdGraphicsSealTip::MeasureContent(QPainter *painter)
{
    // The measuring pass runs between save and restore so the pens, brush and fonts it sets do not
    // carry into painting.
    painter->save();
    painter->setPen(Qt::transparent);
    painter->setBrush(Qt::transparent);
    LayoutContent(painter, true);
    painter->restore();
}

void OfdGraphicsSealTip::LayoutContent(QPainter *painter, bool measure)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Measuring starts from empty lists because DrawLine appends one label and one value rectangle
    // per line.
    if (measure) {
        layout->labelRects.clear();
        layout->valueRects.clear();
    }
    QFont titleFont = painter->font();
    titleFont.setPointSize(12);
    titleFont.setWeight(75);
    double titleHeight = 0;
    DrawTitle(painter, titleFont, measure, titleHeight);
    QFont lineFont = titleFont;
    lineFont.setWeight(50);
    lineFont.setPointSize(10);
    painter->setFont(lineFont);
    // Lines start 16 below the title; the separator is drawn 8 below the title, inside this gap.
    double y = anchor.y() + TopMargin + titleHeight + 16;
    for (const QSharedPointer<SealTipLine> &line : qAsConst(lines))
        DrawLine(painter, *line, measure, y);
    if (measure) {
        // Width is both side margins, the widest label, the column gap and the widest value,
        // without the title's width. With a widest label of 60 and a widest value of 100 this
        // gives 22 + 60 + 18 + 100 + 22 = 222.
        const double width = WidestOf(layout->labelRects) + SideMargin + ColumnGap + WidestOf(layout->valueRects)
            + SideMargin;
        // boundingRect follows bubbleRect, so the scene must be told before it changes.
        prepareGeometryChange();
        bubbleRect = QRectF(anchor.x(), anchor.y(), width, (y - LineGap) - anchor.y() + TopMargin);
    }
    painter->restore();
}

void OfdGraphicsSealTip::DrawTitle(QPainter *painter, const QFont &font, bool measure, double &titleHeight)
{
    painter->setFont(font);
    painter->setPen(QColor(40, 40, 40));
    // Measuring uses an unbounded width and no alignment to take the title's height. Drawing
    // centres the title across bubbleRect, which must already be measured.
    const QRectF rect(anchor.x(), anchor.y() + TopMargin, measure ? Unbounded : bubbleRect.width(), 30);
    titleHeight = PlaceText(painter, rect, measure ? 0 : int(Qt::AlignHCenter), title, measure).height();
    if (measure)
        return;
    const int lineY = int(anchor.y() + TopMargin + titleHeight + 8);
    painter->setPen(QPen(QColor(0, 0, 0, 20), 1.0, Qt::SolidLine));
    painter->drawLine(int(bubbleRect.x() + SideMargin), lineY, int(bubbleRect.x() + bubbleRect.width() - SideMargin),
                      lineY);
}

void OfdGraphicsSealTip::DrawLine(QPainter *painter, const SealTipLine &line, bool measure, double &y)
{
    // While measuring, this is the widest label seen so far, and zero for the first line. Drawing
    // uses the widest of all measured labels, so labels align right in one column and values start
    // after it.
    const double labelWidth = WidestOf(layout->labelRects);
    // Pure black labels are shown in grey; any other colour is kept.
    painter->setPen(line.labelColor == QColor(Qt::black) ? QColor(110, 110, 110) : line.labelColor);
    const QRectF labelRect(anchor.x() + SideMargin, y, labelWidth, Unbounded);
    const QRectF labelOccupied = PlaceText(painter, labelRect, measure ? 0 : int(Qt::AlignRight), line.label, measure);
    painter->setPen(line.valueColor);
    const QRectF valueRect(anchor.x() + SideMargin + labelWidth + ColumnGap, y, Unbounded, Unbounded);
    const QRectF valueOccupied = PlaceText(painter, valueRect, Qt::AlignLeft, line.value, measure);
    if (measure) {
        layout->labelRects.append(labelOccupied);
        layout->valueRects.append(valueOccupied);
    }
    // The next line starts below the value's height plus LineGap; the label's height is not used.
    y += valueOccupied.height() + LineGap;
}

QRectF OfdGraphicsSealTip::boundingRect() const
{
    // Until measured, bubbleRect is empty, and a 2000 by 2000 square from the origin is reported
    // instead.
    if (bubbleRect.width() <= 0 || bubbleRect.height() <= 0)
        return QRectF(0, 0, 2000, 2000);
    return bubbleRect;
}

void OfdGraphicsSealTip::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = QApplication::font();
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter->setFont(font);
    // Nothing in this class clears bubbleRect, so measuring happens only on the first paint.
    if (bubbleRect.width() <= 0 || bubbleRect.height() <= 0) {
        MeasureContent(painter);
        // A shift moves the anchor, so measuring again rebuilds bubbleRect at the new place.
        if (KeepInScene())
            MeasureContent(painter);
    }
    PaintBubble(painter);
    painter->restore();
    // The text is laid out after the restore, over the bubble, starting from the painter's outer
    // state.
    LayoutContent(painter, false);
}

// Five ever wider, ever fainter shadow layers 3 below the bubble, then the bubble.
void OfdGraphicsSealTip::PaintBubble(QPainter *painter) const
{
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const QRectF layer(bubbleRect.x() - 1.1 * i, bubbleRect.y() + 3 - 1.1 * i, bubbleRect.width() + 2.2 * i,
                           bubbleRect.height() + 2.2 * i);
        painter->setBrush(QColor(0, 0, 0, 8 - i));
        // Layer i reaches 1.1 * i past each side, with alpha 8 - i and radius 8 + i. The last
        // layer, i = 4, spreads 4.4 wider per side at alpha 4 and radius 12.
        painter->drawRoundedRect(layer, i + 8, i + 8, Qt::AbsoluteSize);
    }
    painter->setBrush(QColor(255, 255, 255, 255));
    painter->setPen(QPen(QColor(220, 220, 220, 180), 1.0, Qt::SolidLine));
    painter->drawRoundedRect(bubbleRect, 8, 8, Qt::AbsoluteSize);
}
