/*
 * Collects freehand strokes drawn with the left mouse button, with undo and redo. A press starts
 * the current stroke and clears the redo stack. Moves add points, and the release files the stroke
 * into strokes. Every committed change goes through Changed, which repaints and calls the changed
 * callback if one is set.
 */
#include "pictures/SketchCanvas.h"

#include <QMouseEvent>
#include <QPainter>

SketchCanvas::SketchCanvas(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(200);
    setCursor(Qt::CrossCursor);
}

void SketchCanvas::Changed()
{
    update();
    if (changed)
        changed();
}

void SketchCanvas::Undo()
{
    if (strokes.isEmpty())
        return;
    // Undone strokes go onto redoStack in order, so Redo brings back the most recently undone one
    // first.
    redoStack.append(strokes.takeLast());
    Changed();
}

void SketchCanvas::Redo()
{
    if (redoStack.isEmpty())
        return;
    strokes.append(redoStack.takeLast());
    Changed();
}

void SketchCanvas::Clear()
{
    strokes.clear();
    redoStack.clear();
    current.points.clear();
    Changed();
}

void SketchCanvas::DrawStrokes(QPainter &painter) const
{
    auto draw = [&painter](const SketchStroke &stroke) {
        if (stroke.points.isEmpty())
            return;
        painter.setPen(QPen(QBrush(stroke.color), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A click without movement is one point, drawn as a dot.
        if (stroke.points.size() == 1)
            painter.drawPoint(stroke.points.first());
        else
            painter.drawPolyline(stroke.points.constData(), stroke.points.size());
    };
    for (const SketchStroke &stroke : strokes)
        draw(stroke);
    draw(current);
}

void SketchCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    current.points.clear();
    current.color = penColor;
    current.points.append(event->localPos().toPoint());
    // A new stroke ends the chance to redo undone ones.
    redoStack.clear();
    drawing = true;
}

void SketchCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing || !(event->buttons() & Qt::LeftButton))
        return;
    current.points.append(event->localPos().toPoint());
    update();
}

void SketchCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !drawing)
        return;
    // Only a finished stroke calls Changed; while drawing, moves only repaint.
    if (!current.points.isEmpty())
        strokes.append(current);
    current.points.clear();
    drawing = false;
    Changed();
}

void SketchCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#F5F5F5")));
    painter.setRenderHint(QPainter::Antialiasing);
    DrawStrokes(painter);
}
