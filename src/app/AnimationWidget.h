#ifndef ANIMATIONWIDGET_H
#define ANIMATIONWIDGET_H

#include <QColor>
#include <QWidget>

class QPropertyAnimation;

// A container whose fixed width and x position are animatable properties; the tab strip
// slides and resizes its rows through them.
class AnimationWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int widgetwidth READ GetWidgetWidth WRITE SetWidgetWidth)
    Q_PROPERTY(int widgetmove READ GetWidgetMove WRITE SetWidgetMove)

public:
    explicit AnimationWidget(QWidget *parent = nullptr);

    int GetWidgetWidth() const { return widgetWidth; }
    int GetWidgetMove() const { return widgetMove; }
    // Stores the width and makes it the fixed width.
    void SetWidgetWidth(int width);
    // Moves to x, keeping y.
    void SetWidgetMove(int x);
    // A running width animation keeps running with the new start and end values.
    void AnimateWidth(int width, bool animate);
    // Restarts from the present x, so the motion never jumps back.
    void AnimateMove(int x);
    void SetAnimateOnResize(bool on) { animateOnResize = on; }

public slots:
    void onSignalSkinChanged(QColor color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int widgetWidth = 0;
    int widgetMove = 0;
    bool animateOnResize = false;
    QPropertyAnimation *widthAnimation = nullptr;
    QPropertyAnimation *moveAnimation = nullptr;
};

#endif // ANIMATIONWIDGET_H
