#ifndef SKETCHCANVAS_H
#define SKETCHCANVAS_H

#include <QColor>
#include <QList>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include <functional>

// One free-hand stroke in widget coordinates.
struct SketchStroke
{
    QVector<QPoint> points;
    QColor color = Qt::black;
};

// The free-hand drawing surface of the create-signature dialog: strokes drawn with the left
// button, with undo, redo and clear; every change of the strokes runs the changed callback.
class SketchCanvas : public QWidget
{
public:
    explicit SketchCanvas(QWidget *parent = nullptr);

    void SetPenColor(const QColor &color) { penColor = color; }
    void SetChangedCallback(std::function<void()> callback) { changed = std::move(callback); }
    void Undo();
    void Redo();
    void Clear();
    bool CanUndo() const { return !strokes.isEmpty(); }
    bool CanRedo() const { return !redoStack.isEmpty(); }
    bool HasContent() const { return !strokes.isEmpty() || !current.points.isEmpty(); }
    // Paints the strokes with the canvas's pen onto any device.
    void DrawStrokes(QPainter &painter) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Changed();

    std::function<void()> changed;
    QList<SketchStroke> strokes;
    QVector<SketchStroke> redoStack;
    SketchStroke current;
    QColor penColor = Qt::black;
    bool drawing = false;
};

#endif // SKETCHCANVAS_H
