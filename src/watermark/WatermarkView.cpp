/*
 * Previews one watermark template in a fixed 200-pixel square. The scene is 600 units on each side
 * and the view is scaled by a third, so the scene fills the widget. SetWatermarkTemplate adds an
 * OfdGraphicsWatermark item drawing a single copy. Presses are announced through a signal before
 * normal handling, and a selection frame is painted over the scene once it is drawn.
 */
#include "watermark/WatermarkView.h"

#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

const int ViewSide = 200;
const int SceneSide = 600;
// The preview item's single copy of the group, not tiled.
const int SingleCopyDrawMode = 1;

QPen SelectionPen()
{
    static const QPen pen(QBrush(QColor(229, 63, 87)), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

} // namespace

WatermarkView::WatermarkView()
    : scene(new QGraphicsScene(this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("border: 2px;"));
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::white);
    scene->setSceneRect(0, 0, SceneSide, SceneSide);
    setScene(scene);
    setFixedSize(ViewSide, ViewSide);
    // 600 × 1/3 = 200, matching ViewSide; the float cast rounds the factor to single precision
    // before it widens to qreal.
    const qreal third = static_cast<float>(1.0 / 3.0);
    scale(third, third);
}

WatermarkView::~WatermarkView() = default;

void WatermarkView::SetWatermarkTemplate(const QSharedPointer<WatermarkTemplate> &watermark)
{
    watermarkTemplate = watermark;
    auto *item = new OfdGraphicsWatermark;
    item->SetDrawMode(SingleCopyDrawMode);
    item->SetWatermarkTemplate(watermark);
    scene->addItem(item);
}

void WatermarkView::SetSelected(bool select)
{
    if (selected == select)
        return;
    selected = select;
    viewport()->update();
}

void WatermarkView::mousePressEvent(QMouseEvent *event)
{
    // Listeners get the press, with its position, before the scene handles it.
    emit SignalPageMousePress(this, event);
    event->ignore();
    QGraphicsView::mousePressEvent(event);
}

void WatermarkView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (!selected)
        return;
    // Painted after the base paint, so the frame lies over the scene; the 3-pixel pen is centred
    // on the widget's edge.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(SelectionPen());
    painter.drawRect(0, 0, width(), height());
}
