#ifndef EDITGRAPHICSCURSOR_H
#define EDITGRAPHICSCURSOR_H

#include <QGraphicsTextItem>
#include <QPointer>

// The blinking caret of a text block. It holds the keyboard focus while its block is edited,
// so key presses, input-method text and focus changes reach it first; it hands them all to
// its owner, the block's frame item. Its own text is never painted.
class EditGraphicsCursor : public QGraphicsTextItem
{
    Q_OBJECT

public:
    explicit EditGraphicsCursor(QGraphicsItem *parent = nullptr);
    ~EditGraphicsCursor() override;

    // A caret owned by a frame item, taking focus and input-method events.
    static EditGraphicsCursor *CreateCaretItem(QObject *owner);

    void SetOwner(QObject *owner);
    void SetHeight(double h);
    int GetHeight() const;
    void SetShown(bool shown);
    bool IsShown() const;
    // Whether the blink phase draws the line now.
    bool IsBlinkOn() const;
    void RemoveFromScene();
    void RestartBlink();
    void Activate();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    class EditGraphicsBlock *OwnerBlock() const;

    int blinkCount = 0;
    int timerId = 0;
    int width = 2;
    int height = 50;
    bool shown = true;
    QPointer<QObject> owner;
};

#endif // EDITGRAPHICSCURSOR_H
