/*
 * Draws one row of the line-width popup: a rounded background that greys while hovered or
 * selected, a black sample stroke _lineWidth wide, and a " N pt" label to its right. The bounding
 * rectangle adds LabelWidth to the row's width so the label lies inside it, and SetOffset and
 * SetSize call prepareGeometryChange before it changes. SetSelected and hover changes repaint; a
 * press is accepted and reported through SignalMouseDown with the row itself.
 */
#include "annot/AnnotLineWidthSelector.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {
const int LabelWidth = 100;
} // namespace

AnnotLineWidthSelector::AnnotLineWidthSelector(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

QRectF AnnotLineWidthSelector::boundingRect() const
{
    return QRectF(_offset.x(), _offset.y(), _rect.width() + LabelWidth, _rect.height());
}

void AnnotLineWidthSelector::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int x = int(_rect.x());
    const int y = int(_rect.y());
    const int w = int(_rect.width());
    const int h = int(_rect.height());
    painter->save();
    painter->translate(_offset);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_hovered || _selected ? QColor(240, 240, 240) : QColor(255, 255, 255));
    painter->drawRoundedRect(QRect(x + 1, y + 1, w - 2, h - 2), 5, 5);

    const int left = x + 10;
    const int top = y + 10;
    const int right = left + (w - 20);
    // For a 100×40 row: left 10, right 90, top 10, bottom 29, middle 19; the stroke runs from
    // (10,19) to (89,19).
    const int bottom = top + (h - 20) - 1;
    const int middle = (top + bottom) / 2;
    painter->setPen(QPen(Qt::black, _lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(QPoint(left, middle), QPoint(right - 1, middle));

    painter->setFont(QFont(QStringLiteral("Helvetica"), 12));
    // The label starts 6 units right of the stroke and ends at width + 96, inside the width + 100
    // bounding box.
    painter->drawText(QRect(right + 6, top, LabelWidth, bottom - top), Qt::AlignLeft | Qt::AlignVCenter, LabelText());
    painter->restore();
}

QString AnnotLineWidthSelector::LabelText() const
{
    // The 'g' format drops trailing zeros: 1.5 gives " 1.5 pt" and 2 gives " 2 pt".
    return QStringLiteral(" %1 pt").arg(double(_lineWidth), 0, 'g');
}

void AnnotLineWidthSelector::SetOffset(double x, double y)
{
    prepareGeometryChange();
    _offset = QPointF(x, y);
}

void AnnotLineWidthSelector::SetSize(double width, double height)
{
    prepareGeometryChange();
    _rect = QRectF(0, 0, width, height);
}

void AnnotLineWidthSelector::SetSelected(bool selected)
{
    _selected = selected;
    update();
}

void AnnotLineWidthSelector::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    _hovered = true;
    update();
}

void AnnotLineWidthSelector::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    _hovered = false;
    update();
}

void AnnotLineWidthSelector::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    emit SignalMouseDown(this);
}
