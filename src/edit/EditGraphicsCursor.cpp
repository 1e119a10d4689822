/*
 * A caret item that draws a thin red line, blinking on a 600 ms timer, and hands keys, committed
 * input-method text, focus changes and context-menu requests to the frame item set as its owner.
 * The owner is held weakly, so every handler checks it first and ignores the event once the block
 * is gone. Whatever the base text item puts into its own document is cleared after each key, so
 * the block stays the only holder of the text.
 */
#include "edit/EditGraphicsCursor.h"

#include "edit/EditGraphicsBlock.h"
#include "edit/EditLog.h"
#include "itemedit/EditHelpers.h"

#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimerEvent>

namespace {
const int blinkIntervalMs = 600;
}

EditGraphicsCursor::EditGraphicsCursor(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    // startTimer returns 0 when no timer could be started, which the destructor checks before
    // killing it.
    timerId = startTimer(blinkIntervalMs, Qt::CoarseTimer);
}

EditGraphicsCursor::~EditGraphicsCursor()
{
    if (timerId)
        killTimer(timerId);
}

EditGraphicsCursor *EditGraphicsCursor::CreateCaretItem(QObject *owner)
{
    auto *caret = new EditGraphicsCursor();
    caret->SetOwner(owner);
    caret->SetHeight(50);
    // These flags make the item focusable and, through TextEditable, able to receive input-method
    // events; without them no keys would reach it.
    caret->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextEditable);
    QFont font = caret->font();
    font.setFamily(font.defaultFamily());
    caret->setFont(font);
    return caret;
}

void EditGraphicsCursor::SetOwner(QObject *newOwner)
{
    owner = newOwner;
}

void EditGraphicsCursor::SetHeight(double h)
{
    if (h == height)
        return;
    prepareGeometryChange();
    // Truncates to whole units, e.g. 12.7 becomes 12; prepareGeometryChange is needed first
    // because the bounding rectangle uses the height.
    height = static_cast<int>(h);
}

int EditGraphicsCursor::GetHeight() const
{
    return height;
}

void EditGraphicsCursor::SetShown(bool value)
{
    shown = value;
    setVisible(value);
}

bool EditGraphicsCursor::IsShown() const
{
    return shown;
}

bool EditGraphicsCursor::IsBlinkOn() const
{
    // Each 600 ms tick adds one, so the line is drawn for one interval and hidden for the next.
    return blinkCount % 2 == 0;
}

void EditGraphicsCursor::RemoveFromScene()
{
    if (scene())
        scene()->removeItem(this);
}

void EditGraphicsCursor::RestartBlink()
{
    // Zero is an on phase, so the caret shows at once after a move instead of possibly staying
    // hidden for up to an interval.
    blinkCount = 0;
    update();
}

void EditGraphicsCursor::Activate()
{
    show();
    setFocus(Qt::OtherFocusReason);
    // Asks the input method to query every property again, so its candidate window follows the
    // caret's new place.
    if (QInputMethod *inputMethod = QGuiApplication::inputMethod())
        inputMethod->update(Qt::ImQueryAll);
}

QRectF EditGraphicsCursor::boundingRect() const
{
    return QRectF(0, 0, width, height);
}

void EditGraphicsCursor::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!IsBlinkOn() || !isVisible() || !shown)
        return;
    // The pen width is divided by the view scale so the line stays 1.5 device pixels wide at any
    // zoom.
    QPen pen(Qt::red, 1.5 / GetSceneViewScale(this), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->drawLine(QPointF(0, 0), QPointF(0, height));
}

void EditGraphicsCursor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId) {
        QGraphicsTextItem::timerEvent(event);
        return;
    }
    ++blinkCount;
    update();
}

EditGraphicsBlock *EditGraphicsCursor::OwnerBlock() const
{
    return qobject_cast<EditGraphicsBlock *>(owner.data());
}

void EditGraphicsCursor::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    EditGraphicsBlock *block = OwnerBlock();
    if (!block) {
        event->ignore();
        return;
    }
    block->ShowContextMenu(event->screenPos());
}

void EditGraphicsCursor::keyPressEvent(QKeyEvent *event)
{
    qCDebug(lcEdit) << "OfdGraphicsEditCursor::keyPressEvent*" << event->text();
    EditGraphicsBlock *block = OwnerBlock();
    if (!block) {
        event->ignore();
        return;
    }
    block->KeyPress(event);
    // The item's own document stays empty: the block is the text.
    QGraphicsTextItem::keyPressEvent(event);
    if (document() && !document()->isEmpty())
        document()->clear();
}

void EditGraphicsCursor::focusInEvent(QFocusEvent *event)
{
    qCDebug(lcEdit) << "focus" << event->reason();
    update();
    if (EditGraphicsBlock *block = OwnerBlock())
        block->OnCaretFocus(true);
}

void EditGraphicsCursor::focusOutEvent(QFocusEvent *event)
{
    qCDebug(lcEdit) << "lost focus" << event->reason();
    update();
    if (EditGraphicsBlock *block = OwnerBlock())
        block->OnCaretFocus(false);
}

void EditGraphicsCursor::inputMethodEvent(QInputMethodEvent *event)
{
    EditGraphicsBlock *block = OwnerBlock();
    // Only committed text reaches the block; the event is accepted either way, so the base item
    // never inserts the text into its own document.
    if (block && !event->commitString().isEmpty())
        block->InputText(event->commitString());
    event->accept();
}
