/*
 * A scene item that draws the frame of an edited text block, owns its caret item, and turns
 * pointer, key and menu input into calls on the EditTextBlock. Key, text and menu input become
 * EditKeyInput objects passed to DealKeyInput with the shared cursorInfo, and the caret item is
 * then moved to match. A press starts a corner-handle resize, begins editing at the pointer, or
 * selects the block. Moves then resize, select text by dragging, or move the block, and the
 * release commits a handle resize. editable gates all pointer handling, and editing tells whether
 * the caret is in use.
 */
#include "edit/EditGraphicsBlock.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditDragRange.h"
#include "edit/EditGraphicsCursor.h"
#include "edit/EditKeyInput.h"
#include "edit/EditTextBlock.h"
#include "edit/TextBlockEditInfo.h"
#include "itemedit/EditHelpers.h"

#include <QAction>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

// SetFrameRect raises any smaller side of the frame to this value.
const double minFrameSide = 20;
// The smallest width and height a handle drag can leave.
const double minDragWidth = 40;
const double minDragHeight = 20;
const QColor selectedFrameColor(22, 17, 184);
// Style sheet for the context menu's items.
const char *menuStyle = "QMenu::item:selected{background-color:rgb(226,226,226);} "
                        "QMenu::item{padding-left:15px;padding-right:15px;padding-top:5px;padding-bottom:5px;}";

// The corners come in the order top-left, top-right, bottom-left, bottom-right; HitHandle returns
// an index into this order.
QVector<QPointF> Corners(double width, double height)
{
    return {QPointF(0, 0), QPointF(width, 0), QPointF(0, height), QPointF(width, height)};
}

} // namespace

EditGraphicsBlock::EditGraphicsBlock(QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , cursorInfo(QSharedPointer<EditCursorInfo>::create())
    , blockFont(QStringLiteral("宋体"), 14)
    , dragState(QSharedPointer<EditBlockDragState>::create())
{
    // The caret starts in the block font, so typing into an empty block uses it.
    cursorInfo->SetFont(blockFont);
    setCursor(Qt::PointingHandCursor);
}

EditGraphicsBlock::~EditGraphicsBlock()
{
    // Destroying the block also destroys its caret item.
    DeleteCaretItem();
}

void EditGraphicsBlock::SetTextBlock(EditTextBlock *block)
{
    textBlock = block;
}

EditTextBlock *EditGraphicsBlock::GetTextBlock() const
{
    return textBlock;
}

bool EditGraphicsBlock::SetFrameRect(const QRectF &r)
{
    // Both sides are raised to at least 20 before comparing, so a 10 x 50 rect at the same place
    // as a 20 x 50 frame counts as unchanged and returns false.
    const double width = qMax(minFrameSide, r.width());
    const double height = qMax(minFrameSide, r.height());
    if (qFuzzyCompare(r.x(), frameRect.x()) && qFuzzyCompare(r.y(), frameRect.y())
        && qFuzzyCompare(width, frameRect.width()) && qFuzzyCompare(height, frameRect.height()))
        return false;
    // Must come before the change, because boundingRect is derived from frameRect.
    prepareGeometryChange();
    frameRect = QRectF(r.x(), r.y(), width, height);
    // The item's position follows the rect's top-left, so painting uses local coordinates starting
    // at (0, 0).
    setPos(r.x(), r.y());
    return true;
}

QRectF EditGraphicsBlock::GetFrameRect() const
{
    return frameRect;
}

void EditGraphicsBlock::Repaint()
{
    update();
}

void EditGraphicsBlock::SetEditable(bool value)
{
    editable = value;
    if (caretItem) {
        // The caret's shown state follows editable, but the caret is hidden anyway while the block
        // is not being edited.
        caretItem->SetShown(value);
        // A block that is not being edited shows no caret.
        if (!editing)
            caretItem->hide();
    }
    Repaint();
}

bool EditGraphicsBlock::IsEditable() const
{
    return editable;
}

bool EditGraphicsBlock::IsEditing() const
{
    return editing;
}

QSharedPointer<EditCursorInfo> EditGraphicsBlock::GetCursorInfo() const
{
    return cursorInfo;
}

QFont EditGraphicsBlock::GetCaretFont() const
{
    return cursorInfo->GetFont();
}

QColor EditGraphicsBlock::GetCaretColor() const
{
    return cursorInfo->GetColor();
}

void EditGraphicsBlock::SetBlockFont(const QFont &font)
{
    blockFont = font;
}

EditGraphicsCursor *EditGraphicsBlock::GetCaretItem() const
{
    return caretItem;
}

void EditGraphicsBlock::EnsureCaretItem()
{
    // Needs a scene, and creates the caret item only once.
    if (!scene() || caretItem)
        return;
    caretItem = EditGraphicsCursor::CreateCaretItem(this);
    // The caret is added hidden; ShowCaret or RevealCaret makes it visible later.
    caretItem->hide();
    caretItem->setZValue(CaretZValue);
    scene()->addItem(caretItem);
    MoveCaretItem();
}

void EditGraphicsBlock::MoveCaretItem()
{
    if (!caretItem)
        return;
    // The block-local caret point is mapped to the scene to place the caret item.
    caretItem->setPos(mapToScene(QPointF(cursorInfo->GetX(), cursorInfo->GetY())));
    caretItem->SetHeight(cursorInfo->GetHeight());
    caretItem->RestartBlink();
}

void EditGraphicsBlock::ShowCaret()
{
    if (!caretItem)
        return;
    caretItem->show();
    caretItem->Activate();
}

void EditGraphicsBlock::RevealCaret()
{
    // Unlike ShowCaret, this does not activate the caret, and it does nothing when the caret is
    // already visible.
    if (!caretItem || caretItem->isVisible())
        return;
    caretItem->show();
    Repaint();
}

void EditGraphicsBlock::HideCaret()
{
    if (!caretItem || !caretItem->isVisible())
        return;
    caretItem->hide();
    Repaint();
    // Hiding the caret also restores the pointing-hand cursor.
    setCursor(Qt::PointingHandCursor);
}

void EditGraphicsBlock::EndEdit()
{
    editing = false;
    HideCaret();
}

void EditGraphicsBlock::RemoveCaretItem()
{
    // Focus is cleared before the caret item is deleted; the block itself is then hidden.
    if (caretItem)
        caretItem->clearFocus();
    DeleteCaretItem();
    hide();
}

void EditGraphicsBlock::DetachFromScene()
{
    // The block leaves its scene, and its caret item is destroyed.
    if (scene())
        scene()->removeItem(this);
    DeleteCaretItem();
}

// The caret forgets its owner first: losing the focus on its way out must not reach this item.
void EditGraphicsBlock::DeleteCaretItem()
{
    EditGraphicsCursor *caret = caretItem;
    if (!caret)
        return;
    // The member is cleared before deletion so that nothing reached while the caret is removed
    // finds the dying item through it.
    caretItem.clear();
    caret->SetOwner(nullptr);
    caret->RemoveFromScene();
    delete caret;
}

void EditGraphicsBlock::KeyPress(QKeyEvent *event)
{
    const QSharedPointer<EditKeyInput> key = EditKeyInput::FromKeyEvent(*event);
    // Without a text block the key is dropped, but the caret item is still placed at cursorInfo.
    if (textBlock)
        textBlock->DealKeyInput(cursorInfo, key);
    MoveCaretItem();
}

void EditGraphicsBlock::InputText(const QString &text)
{
    const QSharedPointer<EditKeyInput> key = EditKeyInput::FromInputText(text);
    if (textBlock)
        textBlock->DealKeyInput(cursorInfo, key);
    MoveCaretItem();
}

bool EditGraphicsBlock::IsTextEditing() const
{
    return editable && editing;
}

void EditGraphicsBlock::BeginEditAt(int modifiers, double x, double y)
{
    // A block that is not editable never starts editing.
    if (!editable)
        return;
    editing = true;
    cursorInfo->SetPos(x, y);
    cursorInfo->SetPointMode();
    // A caret with no height yet takes the line height of the block font.
    if (cursorInfo->GetHeight() <= 0)
        cursorInfo->SetHeight(QFontMetricsF(blockFont).height());
    if (textBlock) {
        textBlock->BeginEdit(cursorInfo);
        textBlock->SetSelected(true);
    }
    // Runs after the text block's BeginEdit has received the cursor, so the caret's neighbours are
    // used to pick its style.
    TakeCaretStyle();
    MoveCaretItem();
    RevealCaret();
    if (caretItem)
        caretItem->RestartBlink();
    setCursor(Qt::IBeamCursor);
    ActivateCaret();
    // The click's own handling may take the focus after this; take it back once it is done.
    QTimer::singleShot(0, this, [this] {
        if (caretItem && editing)
            caretItem->Activate();
    });
    // justBegan stays true until the event loop runs again, so a press handled before then does
    // not begin editing a second time.
    justBegan = true;
    QTimer::singleShot(0, this, [this] { justBegan = false; });
    EmitEditStatus(TextBlockEditInfo::KindEditStarted, modifiers);
}

void EditGraphicsBlock::TakeCaretStyle()
{
    // With no neighbours only the font is reset to the block font; the colour and the embedded
    // font stay.
    if (cursorInfo->HasNoChars()) {
        cursorInfo->SetFont(blockFont);
        return;
    }
    double distance = 0;
    const QSharedPointer<EditCharInfo> nearest = cursorInfo->GetNearestCharDistance(&distance);
    // The nearest character's style is copied only when it lies within 5 units of the caret.
    if (nearest && distance < 5)
        cursorInfo->TakeStyleFrom(*nearest);
}

void EditGraphicsBlock::ActivateCaret()
{
    if (caretItem)
        caretItem->Activate();
}

void EditGraphicsBlock::OnCaretFocus(bool focusIn)
{
    // Focus changes on a block that is not editable are ignored.
    if (!editable)
        return;
    if (focusIn) {
        if (textBlock)
            textBlock->SetSelected(true);
    } else {
        // Losing the focus is reported with the keyboard modifiers held at that moment.
        EmitEditStatus(TextBlockEditInfo::KindFocusLost, static_cast<int>(QGuiApplication::keyboardModifiers()));
    }
    Repaint();
}

void EditGraphicsBlock::EmitEditStatus(int kind, int modifiers)
{
    auto info = QSharedPointer<TextBlockEditInfo>::create();
    info->kind = kind;
    info->modifiers = modifiers;
    emit SignalEditStatus(this, info);
}

void EditGraphicsBlock::ShowContextMenu(const QPoint &screenPos)
{
    // Copy, cut and delete need a non-empty selection; paste and select all are always enabled.
    const bool enabled = textBlock && !textBlock->IsSelectionEmpty();
    auto *menu = new QMenu();
    // The menu deletes itself when closed; each action sends its prebuilt key through RunMenuKey.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(menuStyle));
    const auto addKey = [this, menu](const QString &text, bool on, QSharedPointer<EditKeyInput> key) {
        QAction *action = menu->addAction(text);
        action->setEnabled(on);
        connect(action, &QAction::triggered, this, [this, key] { RunMenuKey(key); });
    };
    addKey(QStringLiteral("复制    Ctrl + C"), enabled, EditKeyInput::CreateCtrlC());
    addKey(QStringLiteral("剪切    Ctrl + X"), enabled, EditKeyInput::CreateCtrlX());
    addKey(QStringLiteral("粘贴    Ctrl + V"), true, EditKeyInput::CreateCtrlV());
    addKey(QStringLiteral("删除    "), enabled, EditKeyInput::CreateDelete());
    addKey(QStringLiteral("全选    Ctrl + A"), true, EditKeyInput::CreateCtrlA());
    menu->addSeparator();
    // The last entry asks for the block's properties through a signal.
    QAction *property = menu->addAction(QStringLiteral("属性"));
    connect(property, &QAction::triggered, this, [this] { emit SignalShowProperty(this); });
    menu->popup(screenPos);
}

void EditGraphicsBlock::RunMenuKey(const QSharedPointer<EditKeyInput> &key)
{
    if (textBlock)
        textBlock->DealKeyInput(cursorInfo, key);
    MoveCaretItem();
    Repaint();
}

bool EditGraphicsBlock::IsBlockSelected() const
{
    return textBlock && textBlock->IsSelected();
}

int EditGraphicsBlock::HitHandle(const QPointF &point) const
{
    // Handles exist only on a selected block that is not being edited.
    if (!IsBlockSelected() || editing)
        return NoHandle;
    // The hit box is 14 units square at view scale 1 and shrinks with zoom; at scale 2, half is
    // 3.5. The first corner whose box holds the point wins.
    const double half = 7 / GetSceneViewScale(this);
    const QVector<QPointF> corners = Corners(frameRect.width(), frameRect.height());
    for (int i = 0; i < corners.size(); ++i) {
        if (QRectF(corners[i] - QPointF(half, half), QSizeF(2 * half, 2 * half)).contains(point))
            return i;
    }
    return NoHandle;
}

Qt::CursorShape EditGraphicsBlock::HandleCursor(int index)
{
    switch (index) {
    case TopLeft:
    case BottomRight:
        return Qt::SizeFDiagCursor;
    case TopRight:
    case BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        // Any index that is not a corner, NoHandle included, gives the move cursor.
        return Qt::SizeAllCursor;
    }
}

QRectF EditGraphicsBlock::boundingRect() const
{
    // A margin of 10 on each side leaves room for the handles and the pen outside the frame.
    return QRectF(-10, -10, frameRect.width() + 20, frameRect.height() + 20);
}

void EditGraphicsBlock::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (editable)
        PaintFrame(painter);
    if (!textBlock)
        return;
    textBlock->Paint(painter);
    // The placeholder shows only in a selected, empty block that is not being edited.
    if (textBlock->IsSelected() && !editing && textBlock->GetChars().isEmpty())
        PaintPlaceholder(painter);
}

void EditGraphicsBlock::PaintFrame(QPainter *painter) const
{
    const double scale = GetSceneViewScale(this);
    const bool selected = IsBlockSelected();
    // Pen widths are divided by the view scale so they keep one screen width. The selected frame
    // is solid while editing and dashed otherwise.
    QPen pen = selected ? QPen(selectedFrameColor, 2 / scale, editing ? Qt::SolidLine : Qt::DashLine)
                        : QPen(Qt::blue, 1 / scale, Qt::DashLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(0, 0, frameRect.width(), frameRect.height()));
    if (selected && !editing) {
        // Handles are drawn 8 units wide at scale 1, smaller than their 14-unit hit box.
        const double side = 8 / scale;
        QPen handlePen(selectedFrameColor, 1 / scale, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(handlePen);
        painter->setBrush(Qt::white);
        for (const QPointF &corner : Corners(frameRect.width(), frameRect.height()))
            painter->drawRect(QRectF(corner - QPointF(side / 2, side / 2), QSizeF(side, side)));
    }
    painter->restore();
}

void EditGraphicsBlock::PaintPlaceholder(QPainter *painter) const
{
    painter->save();
    painter->setFont(QFont(QStringLiteral("宋体"), 12));
    painter->setPen(QColor(180, 180, 180));
    painter->drawText(QRectF(4, 4, frameRect.width() - 8, frameRect.height() - 8), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("单击并输入"));
    painter->restore();
}

void EditGraphicsBlock::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press is ignored so that items beneath can receive it.
    if (!editable) {
        event->ignore();
        return;
    }
    // Other buttons change nothing, but the item keeps the press so its release opens the menu.
    if (event->button() != Qt::LeftButton)
        return;
    const int hit = HitHandle(event->pos());
    if (hit != NoHandle) {
        handle = hit;
        pressScenePos = event->scenePos();
        rectAtPress = frameRect;
        setCursor(HandleCursor(hit));
        dragState->pressed = true;
        // ResizeByHandle measures from this press point against rectAtPress.
        dragState->pressScenePos = event->scenePos();
    } else {
        // The first press after BeginEditAt only clears justBegan. A press on a selected or
        // editing block places the caret at the pointer, and a press on any other block only
        // selects it.
        if (justBegan)
            justBegan = false;
        else if (IsBlockSelected() || editing)
            BeginEditAt(static_cast<int>(event->modifiers()), event->pos().x(), event->pos().y());
        else if (textBlock) {
            textBlock->SetSelected(true);
            Repaint();
        }
        dragState->pressed = true;
        dragState->modifiers = static_cast<int>(event->modifiers());
        dragState->pressPos = event->pos();
        dragState->pressScenePos = event->scenePos();
        dragState->lastPos = event->pos();
    }
    // Every left press records the last scene point, from which block drags measure their first
    // step.
    dragState->lastScenePos = event->scenePos();
    event->accept();
}

void EditGraphicsBlock::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!editable)
        return;
    // During a handle press, every move resizes from the press point.
    if (dragState->pressed && handle != NoHandle) {
        ResizeByHandle(event->scenePos());
        Repaint();
        event->accept();
        return;
    }
    // While editing, a press-drag selects text from the press point to the pointer; the block
    // repaints only when the selection changed.
    if (dragState->pressed && editing) {
        setCursor(Qt::IBeamCursor);
        dragState->lastPos = event->pos();
        dragState->lastScenePos = event->scenePos();
        bool changed = false;
        if (textBlock)
            textBlock->SelectByDrag(EditDragRange{cursorInfo, dragState->pressPos, dragState->lastPos}, changed);
        if (changed)
            Repaint();
    } else if (dragState->pressed) {
        setCursor(Qt::SizeAllCursor);
        // The delta is taken since the last move event, so the last point must be updated on every
        // step.
        const QPointF delta = event->scenePos() - dragState->lastScenePos;
        dragState->lastPos = event->pos();
        dragState->lastScenePos = event->scenePos();
        if (textBlock)
            textBlock->DragBy(cursorInfo, delta.x(), delta.y());
        MoveCaretItem();
        Repaint();
    } else {
        // With no button held, hovering over a handle shows its resize cursor.
        const int hover = HitHandle(event->pos());
        if (hover != NoHandle) {
            setCursor(HandleCursor(hover));
            event->accept();
        } else {
            setCursor(editing ? Qt::IBeamCursor : Qt::PointingHandCursor);
        }
    }
    QGraphicsObject::mouseMoveEvent(event);
}

// Edges follow the pointer with the QRectF setters; the opposite edge stays, the size never
// falls below 40 x 20.
void EditGraphicsBlock::ResizeByHandle(const QPointF &scenePos)
{
    // The delta counts from the press and is applied to rectAtPress. For example, dragging the
    // left edge of a 100-wide rect 70 to the right gives width 30, so the left edge is set back to
    // right minus 40.
    const QPointF delta = scenePos - pressScenePos;
    QRectF r = rectAtPress;
    if (handle == TopLeft || handle == BottomLeft) {
        r.setLeft(r.left() + delta.x());
        if (r.width() < minDragWidth)
            r.setLeft(r.right() - minDragWidth);
    } else {
        r.setRight(r.right() + delta.x());
        if (r.width() < minDragWidth)
            r.setRight(r.left() + minDragWidth);
    }
    if (handle == TopLeft || handle == TopRight) {
        r.setTop(r.top() + delta.y());
        if (r.height() < minDragHeight)
            r.setTop(r.bottom() - minDragHeight);
    } else {
        r.setBottom(r.bottom() + delta.y());
        if (r.height() < minDragHeight)
            r.setBottom(r.top() + minDragHeight);
    }
    if (textBlock)
        textBlock->SetBlockRect(r);
    // The frame shows the dragged rectangle; the block takes it at the release.
    SetFrameRect(r);
}

// The block goes back to its rectangle from before the drag, then takes the dragged width
// (rewrapping, one undo step) and the dragged position.
void EditGraphicsBlock::FinishHandleDrag()
{
    if (!textBlock)
        return;
    const QRectF dragged = frameRect;
    textBlock->SetBlockRect(rectAtPress);
    SetFrameRect(rectAtPress);
    const QPointF shift = dragged.topLeft() - rectAtPress.topLeft();
    // A width change goes through SetWidth. A pure move has no such call, so an undo snapshot is
    // pushed before MoveBy, and a release with no change pushes nothing.
    if (!qFuzzyCompare(dragged.width(), rectAtPress.width()))
        textBlock->SetWidth(dragged.width());
    else if (!shift.isNull())
        textBlock->PushUndoSnapshot(QSharedPointer<EditCursorInfo>());
    if (!shift.isNull())
        textBlock->MoveBy(shift.x(), shift.y());
    MoveCaretItem();
}

void EditGraphicsBlock::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!editable)
        return;
    // Any release ends the press. A handle release commits the resize and takes the event.
    dragState->pressed = false;
    if (handle != NoHandle) {
        FinishHandleDrag();
        handle = NoHandle;
        setCursor(Qt::PointingHandCursor);
        Repaint();
        event->accept();
        return;
    }
    setCursor(editing ? Qt::IBeamCursor : Qt::PointingHandCursor);
    // A right release opens the context menu, which is why its press was kept.
    if (event->button() == Qt::RightButton) {
        event->accept();
        ShowContextMenu(event->screenPos());
    }
}

void EditGraphicsBlock::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (!editable)
        return;
    // Editing begins only once a caret item exists.
    if (caretItem)
        BeginEditAt(static_cast<int>(event->modifiers()), event->pos().x(), event->pos().y());
    event->accept();
}
