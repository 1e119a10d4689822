/*
 * Holds the editable text of a text box annotation as the box's child item, starting in red
 * 12-point normal-weight text. After TrackDocument, each layout size change asks the owning box to
 * grow. Each content change also marks the box edited, notifies the page scene and repaints. Most
 * style setters return early on an unchanged value and otherwise go through ApplyStyle. The page
 * canvas forwards keys, input method events and shortcut overrides here while the box is typed
 * into, and SetTyping sends focus events by hand to show or hide the caret.
 */
#include "annot/OfdGraphicsTextEdit.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "core/OfdCommon.h"
#include "view/OfdPageScene.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>
#include <QTextOption>

namespace {

// The boldness the box counts as bold, and the weights it sets.
const int BoldAbove = 57;
// Any weight above 57, for example 63, reads as bold. SetBold writes 75 or 50.
const int BoldWeight = 75;
const int NormalWeight = 50;
// A box at most this wide does not wrap its text.
const double WrapAbove = 10;

} // namespace

OfdGraphicsTextEdit::OfdGraphicsTextEdit(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    setDefaultTextColor(QColor(255, 0, 0, 255));
    // This family matches the starting value of rememberedFamily, so a first SetFontFamily with it
    // changes nothing.
    QFont initial(QStringLiteral("宋体"));
    initial.setPointSizeF(12.0);
    initial.setWeight(NormalWeight);
    initial.setStyle(QFont::StyleNormal);
    setFont(initial);
}

// The size handler reads annot on each signal, so a missing owner only skips the growth. Calling
// this twice would connect each handler twice.
void OfdGraphicsTextEdit::TrackDocument()
{
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (annot)
            annot->GrowToFitEditor();
    });
    connect(document(), &QTextDocument::contentsChanged, this, &OfdGraphicsTextEdit::OnContentsChanged);
}

// The scene is reached only for a true argument and an owning box that has a page scene, and it is
// passed false.
void OfdGraphicsTextEdit::SetFileModified(bool modified)
{
    // Typing is no step of the undo stack: undoing back to the saved state leaves it pending.
    if (modified && annot && annot->GetPageScene())
        annot->GetPageScene()->SetFileModified(false);
}

// typingShown stops the same focus event from being sent twice in a row.
void OfdGraphicsTextEdit::SetTyping(bool typing)
{
    if (typing == typingShown)
        return;
    typingShown = typing;
    QFocusEvent event(typing ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    if (typing)
        focusInEvent(&event);
    else
        focusOutEvent(&event);
    Refresh();
}

// Repaints this item and its box, then asks the page to repaint through the box's page scene, or
// through this item's own scene when there is no box.
void OfdGraphicsTextEdit::Refresh()
{
    update();
    if (annot) {
        annot->update();
        if (OfdPageScene *scene = annot->GetPageScene())
            scene->RequestRepaint();
    } else if (auto *scene = qobject_cast<OfdPageScene *>(this->scene())) {
        scene->RequestRepaint();
    }
}

// Only the size of the rectangle is kept, rebased to the item's origin. Text wraps at the box
// width when it is over 10; at 10 or less the width is -1 and the text does not wrap.
void OfdGraphicsTextEdit::SetBoxRect(double x1, double y1, double x2, double y2)
{
    const QRectF r = RectFromCornersF(x1, y1, x2, y2);
    prepareGeometryChange();
    boxRect = QRectF(0, 0, r.width(), r.height());
    setTextWidth(r.width() > WrapAbove ? r.width() : -1);
    Refresh();
}

// Growth runs here as well as on documentSizeChanged, so the box fits the text after each edit.
void OfdGraphicsTextEdit::OnContentsChanged()
{
    // The typed text is the annotation's now: a save writes it, also over a saved element.
    if (annot)
        annot->SetEdited(true);
    SetFileModified(true);
    if (annot)
        annot->GrowToFitEditor();
    Refresh();
}

template<typename Apply>
void OfdGraphicsTextEdit::ApplyStyle(Apply apply)
{
    SetFileModified(true);
    apply();
    Refresh();
}

void OfdGraphicsTextEdit::SetTextColor(const QColor &textColor)
{
    if (textColor == defaultTextColor())
        return;
    ApplyStyle([this, textColor] { setDefaultTextColor(textColor); });
}

void OfdGraphicsTextEdit::SetFontFamily(const QString &family)
{
    if (family == rememberedFamily)
        return;
    rememberedFamily = family;
    QFont changed = font();
    changed.setFamily(family);
    setFont(changed);
    SetFileModified(true);
    Refresh();
}

void OfdGraphicsTextEdit::SetFontSize(float pointSize)
{
    // NaN on either side never compares equal, so it counts as a change.
    if (double(pointSize) == font().pointSizeF())
        return;
    ApplyStyle([this, pointSize] {
        QFont changed = font();
        changed.setPointSizeF(pointSize);
        setFont(changed);
    });
}

// The weight is compared, not a bold flag, so a font given weight 63 elsewhere counts as bold and
// SetBold(true) then does nothing.
bool OfdGraphicsTextEdit::IsBold() const
{
    return font().weight() > BoldAbove;
}

void OfdGraphicsTextEdit::SetBold(bool bold)
{
    if (bold == IsBold())
        return;
    ApplyStyle([this, bold] {
        QFont changed = font();
        changed.setWeight(bold ? BoldWeight : NormalWeight);
        setFont(changed);
    });
}

void OfdGraphicsTextEdit::SetItalic(bool italic)
{
    if (italic == IsItalic())
        return;
    ApplyStyle([this, italic] {
        QFont changed = font();
        changed.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
        setFont(changed);
    });
}

Qt::Alignment OfdGraphicsTextEdit::GetAlignment() const
{
    return document()->defaultTextOption().alignment();
}

void OfdGraphicsTextEdit::SetAlignment(Qt::Alignment alignment)
{
    if (alignment == GetAlignment())
        return;
    ApplyStyle([this, alignment] {
        // Alignment lives on the document's default text option, so it applies to every paragraph,
        // not only to the cursor's block.
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    });
}

// Without an owning box, Escape goes to the text item like any other key.
void OfdGraphicsTextEdit::ForwardKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && annot) {
        annot->EndTyping();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
    Refresh();
}

void OfdGraphicsTextEdit::ForwardInputMethod(QInputMethodEvent *event)
{
    inputMethodEvent(event);
    Refresh();
}

// The keys a text field uses stay in the text: a page key moves through the text rather
// than turning the page, Ctrl+Z undoes typing rather than the box.
void OfdGraphicsTextEdit::ForwardShortcutOverride(QKeyEvent *event)
{
    static const QList<int> editingKeys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete, Qt::Key_Home,
                                           Qt::Key_End, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right,
                                           Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_PageUp,
                                           Qt::Key_PageDown, Qt::Key_Escape};
    // Shift and keypad do not count against plainness, so Shift+A is a text key. Ctrl+A is taken
    // only because it matches SelectAll.
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // Qt key codes below Key_Escape are character keys.
    const bool textKey = plain && (event->key() < Qt::Key_Escape || editingKeys.contains(event->key()));
    // Accepting the override stops an application shortcut from taking the key, so it arrives here
    // as a key press.
    if (textKey || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll))
        event->accept();
}

QVariant OfdGraphicsTextEdit::ForwardInputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query);
}

// The box's area is added to the text's bounds so the whole box is repainted and can be hit, not
// only the laid-out text.
QRectF OfdGraphicsTextEdit::boundingRect() const
{
    return QGraphicsTextItem::boundingRect().united(boxRect);
}

void OfdGraphicsTextEdit::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Clearing the selected and focus states stops the base class from drawing its own frame
    // around the text.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

void OfdGraphicsTextEdit::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Ctrl adds to the selection, and the base press still runs afterwards to place the caret.
    if (auto *box = dynamic_cast<OfdGraphicsAnnotText *>(parentItem())) {
        box->SelectFromEditor(event->modifiers() & Qt::ControlModifier);
        if (OfdPageScene *scene = box->GetPageScene())
            scene->RefreshAnnotSelectItem();
        // The caret shows where the keys will go: into a selected box.
        if (box->IsSelectedForTyping())
            SetTyping(true);
    }
    QGraphicsTextItem::mousePressEvent(event);
}

void OfdGraphicsTextEdit::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mouseReleaseEvent(event);
    // Runs after the base release. The edit menu is offered only when this box is the one and only
    // selected annotation.
    auto *box = dynamic_cast<OfdGraphicsAnnotText *>(parentItem());
    OfdPageScene *scene = box ? box->GetPageScene() : nullptr;
    OfdAnnotOpers *opers = scene ? AnnotPageLayer::OpersOf(scene) : nullptr;
    if (!opers)
        return;
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    if (selected.size() == 1 && selected.first() == box)
        emit scene->SignalShowAnnotEditMenu(box, QPointF(event->screenPos()));
}

void OfdGraphicsTextEdit::contextMenuEvent(QGraphicsSceneContextMenuEvent *)
{
}

void OfdGraphicsTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Input method text marks the file before the base class changes the document.
    SetFileModified(true);
    QGraphicsTextItem::inputMethodEvent(event);
    Refresh();
}
