#ifndef ANIMATIONWIDGET_H
#define ANIMATIONWIDGET_H

#include <QWidget>

class QPropertyAnimation;

// A container whose width and horizontal position can be animated: the tab strip grows its
// button area and slides its button row with it.
class AnimationWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int widgetwidth READ GetWidgetWidth WRITE SetWidgetWidth)
    Q_PROPERTY(int widgetmove READ GetWidgetMove WRITE SetWidgetMove)

public:
    enum Durations : int {
        WidthDurationMs = 120,
        MoveDurationMs = 100,
    };

    explicit AnimationWidget(QWidget *parent = nullptr);

    int GetWidgetWidth() const { return widgetWidth; }
    // Also the fixed width of the widget.
    void SetWidgetWidth(int width);
    int GetWidgetMove() const { return widgetMove; }
    // Moves to x, keeping y.
    void SetWidgetMove(int x);

    // Without animation the width is set at once; a running width animation is left alone.
    void AnimateWidth(int width, bool animate);
    // Starts from the present x, so a move started during another never jumps back.
    void AnimateMove(int x);

private:
    int widgetWidth = 0;
    int widgetMove = 0;
    QPropertyAnimation *widthAnimation = nullptr;
    QPropertyAnimation *moveAnimation = nullptr;
};

#endif // ANIMATIONWIDGET_H
