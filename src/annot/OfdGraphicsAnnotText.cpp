/*
 * Drives the text box from drag to typing. UpdateDraw moves the end corner while the button is
 * held, FinishDraw makes the editor as a child item at the box's top-left, and GrowToFitEditor
 * widens the box to the editor's text. Selection goes through the page scene's annotation
 * operations and layer, and EndTyping and paint take the caret away once the box is deselected.
 * The editor stays null until FinishDraw or EnsureEditor; GetFontRecord, EditorRectInBox and
 * PlaceEditor need it.
 */
#include "annot/OfdGraphicsAnnotText.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "core/OfdCommon.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QTextCursor>

namespace {

// Margin added on each side of boundingRect, which DistanceTo also uses as the hit area.
const double HitMargin = 2;
// Interaction flags of the editor: selectable by mouse and editable.
const Qt::TextInteractionFlags EditorFlags = Qt::TextSelectableByMouse | Qt::TextEditable;

} // namespace

void OfdGraphicsAnnotText::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    if (!pressed)
        return;
    // Called before endPoint moves, because boundingRect is built from it.
    prepareGeometryChange();
    endPoint = scenePos;
}

void OfdGraphicsAnnotText::FinishDraw(const QPointF &)
{
    prepareGeometryChange();
    finished = true;
    EnsureEditor();
}

void OfdGraphicsAnnotText::EnsureEditor()
{
    if (!editor)
        editor = CreateEditor();
}

OfdGraphicsTextEdit *OfdGraphicsAnnotText::CreateEditor()
{
    auto *created = new OfdGraphicsTextEdit(this);
    created->SetAnnot(this);
    created->setTextInteractionFlags(EditorFlags);
    created->setFlag(ItemAcceptsInputMethod, true);
    QFont shown = created->font();
    shown.setFamily(shown.defaultFamily());
    created->setFont(shown);
    // Set before PlaceEditor, which dereferences editor.
    editor = created;
    PlaceEditor();
    created->setDefaultTextColor(QColor(0, 0, 0, 255));
    created->setPlainText(QStringLiteral("请输入"));
    created->setFocus(Qt::OtherFocusReason);
    created->SetTyping(true);
    // The whole placeholder is selected, so the first keystroke replaces it.
    QTextCursor cursor = created->textCursor();
    cursor.select(QTextCursor::Document);
    created->setTextCursor(cursor);
    created->TrackDocument();
    // The placeholder was laid out before the box listened.
    GrowToFitEditor();
    return created;
}

void OfdGraphicsAnnotText::PlaceEditor()
{
    const QRectF r = RectFromCornersF(startPoint.x(), startPoint.y(), endPoint.x(), endPoint.y());
    editor->setPos(r.topLeft());
    editor->SetBoxRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

QString OfdGraphicsAnnotText::GetText() const
{
    return editor ? editor->toPlainText() : QString();
}

QSharedPointer<OfdTypeFont> OfdGraphicsAnnotText::GetFontRecord() const
{
    auto record = QSharedPointer<OfdTypeFont>::create();
    record->FontName = editor->GetFontFamily();
    record->FamilyName = record->FontName;
    record->Serif = false;
    record->Bold = editor->IsBold();
    record->Italic = editor->IsItalic();
    return record;
}

void OfdGraphicsAnnotText::SelectFromEditor(bool toggle)
{
    const QSharedPointer<OfdViewStatus> status = pageScene ? pageScene->GetViewStatus() : nullptr;
    OfdAnnotOpers *opers = pageScene ? AnnotPageLayer::OpersOf(pageScene) : nullptr;
    // Does nothing without a scene, outside the annotation-select view, or without the scene's
    // operations object.
    if (!status || !status->IsAnnotSelectView() || !opers)
        return;
    opers->select(this, toggle);
    pageScene->update();
}

void OfdGraphicsAnnotText::EndTyping()
{
    if (editor) {
        // The selection is cleared and focus dropped, so no highlighted text or caret remains.
        QTextCursor cursor = editor->textCursor();
        cursor.clearSelection();
        editor->setTextCursor(cursor);
        editor->clearFocus();
        editor->SetTyping(false);
    }
    AnnotPageLayer *layer = AnnotPageLayer::Of(pageScene);
    // Only a selected box clears the layer's selection, so another annotation's selection is left
    // alone.
    if (layer && IsAnnotSelected())
        layer->ClearAnnotSelection();
    if (pageScene)
        pageScene->RequestRepaint();
}

QRectF OfdGraphicsAnnotText::EditorRectInBox() const
{
    // The editor's own bounding rectangle, mapped into the box's coordinates.
    return editor->mapToParent(editor->boundingRect()).boundingRect();
}

void OfdGraphicsAnnotText::GrowToFitEditor()
{
    if (!editor)
        return;
    prepareGeometryChange();
    const QRectF e = EditorRectInBox();
    // Only grows: an editor rect of (10,20,100,30) and an endPoint of (80,60) give right 110 and
    // bottom 60, so endPoint becomes (110,60).
    const double right = std::max(e.x() + e.width(), endPoint.x());
    const double bottom = e.y() + e.height() > endPoint.y() ? e.y() + e.height() : endPoint.y();
    if (right != endPoint.x() || bottom != endPoint.y()) {
        endPoint = QPointF(right, bottom);
        // The selection frame is refreshed only when the corner moved and the box is selected.
        if (pageScene && IsAnnotSelected())
            pageScene->RefreshAnnotSelectItem();
    }
    update();
    editor->update();
    if (pageScene)
        pageScene->RequestRepaint();
}

void OfdGraphicsAnnotText::SetGeometryFromRect(const QRectF &itemRect)
{
    prepareGeometryChange();
    startPoint = itemRect.topLeft();
    endPoint = QPointF(itemRect.x() + itemRect.width(), itemRect.y() + itemRect.height());
    edited = true;
    // If the editor has been made, it is moved and given the new box.
    if (editor)
        PlaceEditor();
}

QRectF OfdGraphicsAnnotText::boundingRect() const
{
    // The box is united with the editor's rect, because the text can reach past the dragged
    // corners.
    QRectF r = RectFromCornersF(startPoint.x(), startPoint.y(), endPoint.x(), endPoint.y());
    if (editor)
        r = r.united(EditorRectInBox());
    return r.adjusted(-HitMargin, -HitMargin, HitMargin, HitMargin);
}

double OfdGraphicsAnnotText::DistanceTo(const QPointF &scenePos) const
{
    const QPointF p = scenePos - pos();
    const QRectF r = boundingRect();
    // Points on the edges count as inside.
    const bool inside = p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
    return inside ? 0 : 1e10;
}

void OfdGraphicsAnnotText::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!editor)
        return;
    // IsAnnotPaintable decides on each paint whether the editor, which draws the text, is visible.
    editor->setVisible(IsAnnotPaintable());
    // A box that left the selection by a press elsewhere no longer shows a caret.
    if (editor->IsTyping() && !IsAnnotSelected())
        editor->SetTyping(false);
}
