/*
 * Builds the text-mark bar and the annotation edit bar on first use, as children of the view, and
 * connects each button signal to an action on the view or on the annotation's page scene. The bars
 * are held in QPointer fields, which become null if Qt destroys a bar, so the next show call
 * builds it again. Markups go through the view, with the view status colour swapped only for that
 * call. Deletion goes through the scene's selection. Colour, line width, font and alignment
 * changes become OfdAnnotStyleCmd objects run through the scene's command stack, while opacity is
 * set directly on the item.
 */
#include "annot/AnnotSelectionToolbars.h"

#include "annot/AnnotPageLayer.h"
#include "annot/AnnotEditToolbar.h"
#include "annot/AnnotLog.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdAnnotStyleCmd.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "annot/TextMarkToolbar.h"
#include "view/FormPageManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QTimer>

AnnotSelectionToolbars::AnnotSelectionToolbars(FormPageManage *view) : OfdSelectionToolbars(view), _view(view) {}

TextMarkToolbar *AnnotSelectionToolbars::GetTextMarkToolbar() const
{
    return _textBar.data();
}

AnnotEditToolbar *AnnotSelectionToolbars::GetAnnotEditToolbar() const
{
    return _editBar.data();
}

// Highlight gives opaque yellow and strikeout gives opaque red; underline, squiggly and every
// other type fall to the default green.
QColor AnnotSelectionToolbars::MarkupColor(int viewType)
{
    switch (viewType) {
    case OfdViewType_Highlight:
        return QColor(255, 255, 0, 255);
    case OfdViewType_Strikeout:
        return QColor(255, 0, 0, 255);
    default:
        return QColor(0, 175, 80, 255);
    }
}

void AnnotSelectionToolbars::ShowTextMarkBar(const QPoint &globalPoint)
{
    // When _view is gone, CreateTextMarkBar leaves _textBar null, so the second check skips
    // showing instead of dereferencing null.
    if (!_textBar)
        CreateTextMarkBar();
    if (_textBar)
        _textBar->ShowAt(globalPoint);
}

void AnnotSelectionToolbars::HideTextMarkBar()
{
    if (_textBar)
        _textBar->HideBar();
}

void AnnotSelectionToolbars::ShowAnnotEditBar(OfdGraphicsItem *item, const QPoint &globalPoint)
{
    // Only OfdGraphicsAnnot items get the bar; a null item or any other graphics item is ignored.
    auto *annot = dynamic_cast<OfdGraphicsAnnot *>(item);
    if (!annot)
        return;
    if (!_editBar)
        CreateAnnotEditBar();
    if (_editBar)
        _editBar->SetAnnot(globalPoint, annot, annot->GetColor());
}

void AnnotSelectionToolbars::HideAnnotEditBar()
{
    if (_editBar)
        _editBar->hide();
}

void AnnotSelectionToolbars::CreateTextMarkBar()
{
    if (!_view)
        return;
    _textBar = new TextMarkToolbar(_view);
    // Each lambda uses this object as its context, so the connection is dropped when this object
    // is destroyed.
    connect(_textBar, &TextMarkToolbar::signalHighlight, this, [this] { MarkSelection(OfdViewType_Highlight); });
    connect(_textBar, &TextMarkToolbar::signalUnderline, this, [this] { MarkSelection(OfdViewType_Underline); });
    connect(_textBar, &TextMarkToolbar::signalStrikeOut, this, [this] { MarkSelection(OfdViewType_Strikeout); });
    connect(_textBar, &TextMarkToolbar::signalSquiggly, this, [this] { MarkSelection(OfdViewType_Squiggly); });
    connect(_textBar, &TextMarkToolbar::signalCopy, this, [this] { CopySelection(); });
    connect(_textBar, &TextMarkToolbar::signalAskAi, this, [this] {
        if (_view)
            _view->AskAiAboutSelection();
    });
}

void AnnotSelectionToolbars::CreateAnnotEditBar()
{
    if (!_view)
        return;
    _editBar = new AnnotEditToolbar(_view);
    connect(_editBar, &AnnotEditToolbar::signalDeleteAnnot, this, [this](OfdGraphicsAnnot *annot) { DeleteAnnot(annot); });
    connect(_editBar, &AnnotEditToolbar::signalChangeColor, this, [this](OfdGraphicsAnnot *annot, const QColor &color) {
        // A colour change keeps the current line width and a width change keeps the current
        // colour, so each signal alters one property.
        if (annot)
            Restyle(annot, color, annot->GetLineWidth());
    });
    connect(_editBar, &AnnotEditToolbar::signalChangeLineWidth, this, [this](OfdGraphicsAnnot *annot, float width) {
        if (annot)
            Restyle(annot, annot->GetColor(), width);
    });
    connect(_editBar, &AnnotEditToolbar::signalChangeOpacity, this,
            [this](OfdGraphicsAnnot *annot, int opacity) { ChangeOpacity(annot, opacity); });
    connect(_editBar, &AnnotEditToolbar::signalChangeFont, this,
            [this](OfdGraphicsAnnot *annot, const QString &family, int size, bool bold, bool italic) {
                OfdGraphicsTextEdit *editor = TextBoxEditor(annot);
                if (!editor)
                    return;
                // The style starts from the editor's current one, so fields the signal does not
                // carry stay as they are. For example, a current size of 10.5 rounds to 11, so a
                // signal size of 11 keeps 10.5, while 12 sets 12.0.
                OfdAnnotStyleCmd::TextStyle style = OfdAnnotStyleCmd::TextStyle::Of(*editor);
                style.family = family;
                // The size list holds whole points: a size it rounds to is the same size.
                if (size != qRound(style.size))
                    style.size = float(size);
                style.bold = bold;
                style.italic = italic;
                RestyleText(annot, style);
            });
    connect(_editBar, &AnnotEditToolbar::signalChangeAlign, this,
            [this](OfdGraphicsAnnot *annot, Qt::Alignment align) {
                OfdGraphicsTextEdit *editor = TextBoxEditor(annot);
                if (!editor)
                    return;
                OfdAnnotStyleCmd::TextStyle style = OfdAnnotStyleCmd::TextStyle::Of(*editor);
                style.alignment = align;
                RestyleText(annot, style);
            });
}

OfdGraphicsTextEdit *AnnotSelectionToolbars::TextBoxEditor(OfdGraphicsAnnot *annot)
{
    auto *box = dynamic_cast<OfdGraphicsAnnotText *>(annot);
    return box ? box->GetEditor() : nullptr;
}

void AnnotSelectionToolbars::MarkSelection(int viewType)
{
    HideTextMarkBar();
    // The lambda checks _view again because the view may be gone when the timer fires; bound to
    // this, it does not run at all if this object is destroyed first.
    QTimer::singleShot(0, this, [this, viewType] {
        if (!_view || !_view->GetViewStatus())
            return;
        // The markup takes its colour from the view status; the tools keep theirs.
        const QSharedPointer<OfdViewStatus> status = _view->GetViewStatus();
        const QColor toolColor = status->GetAnnotColor();
        // The earlier tool colour is restored right after CreateMarkupFromSelection, so the swap
        // lasts only for this one call.
        status->SetAnnotColor(MarkupColor(viewType));
        _view->CreateMarkupFromSelection(viewType);
        status->SetAnnotColor(toolColor);
    });
}

void AnnotSelectionToolbars::CopySelection()
{
    if (!_view)
        return;
    // The text is copied before ClearSelections runs, since afterwards there would be nothing left
    // to copy.
    _view->CopySelectionToClipboard();
    HideTextMarkBar();
    _view->ClearSelections();
}

void AnnotSelectionToolbars::DeleteAnnot(OfdGraphicsAnnot *annot)
{
    // The annotation must still be in its own page scene; a null annot, or one detached from that
    // scene, only logs a warning.
    OfdPageScene *scene = annot ? annot->GetPageScene() : nullptr;
    if (!scene || annot->scene() != scene) {
        qCWarning(lcAnnot) << "[AnnotSelectionToolbars::DeleteAnnot] no annotation on a page";
        return;
    }
    // The scene deletes its selection: make it this annotation alone.
    OfdAnnotOpers *opers = AnnotPageLayer::OpersOf(scene);
    // Reselection is skipped when annot is already the only selected item; otherwise another
    // selected annotation would be deleted along with it.
    if (!opers->IsSelected(annot) || opers->GetSelectedAnnots().size() != 1) {
        opers->clearSelect();
        opers->select(annot, false);
    }
    scene->DeleteSelectedAnnots();
    HideAnnotEditBar();
}

void AnnotSelectionToolbars::Restyle(OfdGraphicsAnnot *annot, const QColor &color, float lineWidth)
{
    OfdPageScene *scene = annot->GetPageScene();
    // Callers pass a non-null annot. An invalid colour, or an annotation outside its page scene,
    // changes nothing.
    if (!scene || annot->scene() != scene || !color.isValid())
        return;
    Run(scene, new OfdAnnotStyleCmd(scene, annot, color, lineWidth));
    // The bar is hidden after a colour or width change, unlike after a font or alignment change.
    HideAnnotEditBar();
}

// The bar stays: the next text control may be changed at once, each change an undo step.
void AnnotSelectionToolbars::RestyleText(OfdGraphicsAnnot *annot, const OfdAnnotStyleCmd::TextStyle &style)
{
    OfdPageScene *scene = annot->GetPageScene();
    OfdGraphicsTextEdit *editor = TextBoxEditor(annot);
    // The wanted style is compared with the editor's current one, so a signal that changes nothing
    // pushes no empty undo step.
    if (!scene || annot->scene() != scene || !editor || OfdAnnotStyleCmd::TextStyle::Of(*editor) == style)
        return;
    Run(scene, new OfdAnnotStyleCmd(scene, annot, style));
}

void AnnotSelectionToolbars::Run(OfdPageScene *scene, OfdCommand *command)
{
    // With a stack, the command is handed to Push. Without one, it is applied once with Redo and
    // deleted here, leaving nothing to undo.
    if (OfdCommandStack *stack = scene->GetCommandStack()) {
        stack->Push(command);
    } else {
        command->Redo();
        delete command;
    }
}

void AnnotSelectionToolbars::ChangeOpacity(OfdGraphicsAnnot *annot, int opacity)
{
    if (!annot)
        return;
    // The value is divided by 100, so 50 gives 0.5. The change is not a command, so it does not
    // enter the undo stack. The item and, if it has one, its whole scene are repainted.
    annot->setOpacity(opacity / 100.0);
    annot->update();
    if (annot->scene())
        annot->scene()->update();
}
