#ifndef EDITGRAPHICSBLOCK_H
#define EDITGRAPHICSBLOCK_H

#include "view/SceneTextInputTarget.h"

#include <QFont>
#include <QGraphicsObject>
#include <QPointer>
#include <QSharedPointer>

class EditCursorInfo;
class EditGraphicsCursor;
class EditTextBlock;
class QKeyEvent;
class TextBlockEditInfo;

// The state of one pointer drag over a frame item, from the left press to the release.
struct EditBlockDragState
{
    bool pressed = false;
    int modifiers = 0;
    QPointF pressPos;
    QPointF pressScenePos;
    QPointF lastPos;
    QPointF lastScenePos;
};

// The scene item of a text block: it frames the block, paints its new characters and
// selection through it, and turns pointer input into editing (select, place the caret, move,
// resize by a corner, select text, context menu). It owns the caret record and the caret item.
// Its position is the block's top-left corner, so item coordinates are the block's local ones.
class EditGraphicsBlock : public QGraphicsObject, public SceneTextInputTarget
{
    Q_OBJECT

public:
    enum Handle { NoHandle = -1, TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    enum { CaretZValue = 11001 };

    explicit EditGraphicsBlock(QGraphicsItem *parent = nullptr);
    ~EditGraphicsBlock() override;

    void SetTextBlock(EditTextBlock *block);
    EditTextBlock *GetTextBlock() const;
    bool SetFrameRect(const QRectF &r);
    QRectF GetFrameRect() const;
    void Repaint();
    void SetEditable(bool value);
    bool IsEditable() const;
    bool IsEditing() const;
    QSharedPointer<EditCursorInfo> GetCursorInfo() const;
    QFont GetCaretFont() const;
    QColor GetCaretColor() const;
    void SetBlockFont(const QFont &font);
    EditGraphicsCursor *GetCaretItem() const;

    void EnsureCaretItem();
    void MoveCaretItem();
    void ShowCaret();
    void RevealCaret();
    void HideCaret();
    void EndEdit();
    void RemoveCaretItem();
    void DetachFromScene();

    void KeyPress(QKeyEvent *event);
    void InputText(const QString &text) override;
    bool IsTextEditing() const override;
    void BeginEditAt(int modifiers, double x, double y);
    void OnCaretFocus(bool focusIn);
    void ShowContextMenu(const QPoint &screenPos);

    // The corner handle at an item point, or NoHandle; only while selected and not editing.
    int HitHandle(const QPointF &point) const;
    static Qt::CursorShape HandleCursor(int index);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void SignalEditStatus(EditGraphicsBlock *sender, QSharedPointer<TextBlockEditInfo> editInfo);
    void SignalShowProperty(EditGraphicsBlock *sender);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void PaintFrame(QPainter *painter) const;
    void PaintPlaceholder(QPainter *painter) const;
    void ResizeByHandle(const QPointF &scenePos);
    void FinishHandleDrag();
    void TakeCaretStyle();
    void ActivateCaret();
    void DeleteCaretItem();
    void EmitEditStatus(int kind, int modifiers);
    void RunMenuKey(const QSharedPointer<class EditKeyInput> &key);
    bool IsBlockSelected() const;

    bool editable = true;
    bool editing = false;
    bool justBegan = false;
    QRectF frameRect;
    QPointer<EditGraphicsCursor> caretItem;
    QSharedPointer<EditCursorInfo> cursorInfo;
    QFont blockFont;
    EditTextBlock *textBlock = nullptr;
    QSharedPointer<EditBlockDragState> dragState;
    int handle = NoHandle;
    QPointF pressScenePos;
    QRectF rectAtPress;
};

#endif // EDITGRAPHICSBLOCK_H
