/*
 * Implements the in-place memo text of a review mark. It keeps its own box size apart from the
 * text layout, reports typing back to the mark as an edit, passes presses to the mark's selection,
 * and briefly shows the caption on hover. Its position is the item pos in the mark's coordinates.
 * SaveDragOrigin stores the base position that MoveBy offsets from.
 */
#include "annot/OfdGraphicsReviewEdit.h"

#include "annot/OfdGraphicsReview.h"
#include "view/OfdPageScene.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

namespace {
// Hover note size and rise above the cursor in screen pixels, and its lifetime in milliseconds.
const int noteWidth = 200;
const int noteHeight = 50;
const int noteRise = 100;
const int noteLifeMs = 1000;
} // namespace

OfdGraphicsReviewEdit::OfdGraphicsReviewEdit(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    // These colour and font values are defaults; the owning mark overrides the family and colour
    // when it creates the editor.
    setDefaultTextColor(QColor(255, 0, 0));
    QFont memoFont(QStringLiteral("宋体"));
    memoFont.setPointSizeF(12.0);
    memoFont.setWeight(QFont::Normal);
    memoFont.setStyle(QFont::StyleNormal);
    setFont(memoFont);
    setAcceptHoverEvents(true);
}

void OfdGraphicsReviewEdit::SetGeometry(const QRectF &r)
{
    prepareGeometryChange();
    setPos(r.topLeft());
    // boundingRect returns this box, so the item's extent is the requested size whatever the
    // text's height; the text width wraps lines at the box's width.
    boxRect = QRectF(0, 0, r.width(), r.height());
    setTextWidth(r.width());
}

QRectF OfdGraphicsReviewEdit::GetGeometry() const
{
    return QRectF(pos().x(), pos().y(), boxRect.width(), boxRect.height());
}

void OfdGraphicsReviewEdit::SetFileModified()
{
    if (annot) {
        annot->SetEdited(true);
        // Typing is no step of the undo stack: undoing back to the saved state leaves it pending.
        if (annot->GetPageScene())
            annot->GetPageScene()->SetFileModified(false);
    }
}

QRectF OfdGraphicsReviewEdit::boundingRect() const
{
    return boxRect;
}

void OfdGraphicsReviewEdit::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (annot && !annot->IsAnnotVisible())
        return;
    QGraphicsTextItem::paint(painter, option, widget);
}

void OfdGraphicsReviewEdit::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (annot) {
        // Holding Control toggles the mark's selection instead of replacing it.
        annot->SelectFromEditor(event->modifiers() & Qt::ControlModifier);
        event->ignore();
    }
    QGraphicsTextItem::mousePressEvent(event);
}

// Typing changes the memo like the input method does: the document must know.
void OfdGraphicsReviewEdit::keyPressEvent(QKeyEvent *event)
{
    // Comparing the text before and after keeps keys that change nothing, such as arrows, from
    // marking the document modified.
    const QString before = toPlainText();
    QGraphicsTextItem::keyPressEvent(event);
    if (toPlainText() != before)
        SetFileModified();
}

void OfdGraphicsReviewEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Called before the base class handles the event, so any input-method event marks the mark
    // edited, even one that changes nothing.
    SetFileModified();
    QGraphicsTextItem::inputMethodEvent(event);
}

// The memo has no context menu.
void OfdGraphicsReviewEdit::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    Q_UNUSED(event)
}

// The caption shows briefly at the mouse.
void OfdGraphicsReviewEdit::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsTextItem::hoverEnterEvent(event);
    if (!annot)
        return;
    auto *note = new QLabel;
    note->setText(annot->GetCaption());
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The label deletes itself on close, and the single-shot timer closes it after noteLifeMs. The
    // timer is tied to the label, so a label closed earlier cancels it.
    note->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint cursor = QCursor::pos();
    note->setGeometry(cursor.x(), cursor.y() - noteRise, noteWidth, noteHeight);
    note->show();
    QTimer::singleShot(noteLifeMs, note, &QLabel::close);
}
