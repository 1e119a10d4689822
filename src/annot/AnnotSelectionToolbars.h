#ifndef ANNOTSELECTIONTOOLBARS_H
#define ANNOTSELECTIONTOOLBARS_H

#include "annot/OfdAnnotStyleCmd.h"
#include "view/OfdSelectionToolbars.h"

#include <QColor>
#include <QPointer>

class AnnotEditToolbar;
class FormPageManage;
class OfdCommand;
class OfdGraphicsAnnot;
class OfdGraphicsTextEdit;
class OfdPageScene;
class TextMarkToolbar;

// The text-mark bar and the selected-annotation bar of one page view, made at their first
// showing with the view as parent, and what their buttons do on the view and its pages:
// markups from the selected text, copying and asking about it, recolouring, restyling and
// deleting the annotation, each through the undo stack where there is one.
class AnnotSelectionToolbars : public OfdSelectionToolbars
{
public:
    explicit AnnotSelectionToolbars(FormPageManage *view);

    void ShowTextMarkBar(const QPoint &globalPoint) override;
    void HideTextMarkBar() override;
    void ShowAnnotEditBar(OfdGraphicsItem *annot, const QPoint &globalPoint) override;
    void HideAnnotEditBar() override;

    // The bars once made; null before.
    TextMarkToolbar *GetTextMarkToolbar() const;
    AnnotEditToolbar *GetAnnotEditToolbar() const;

    // The markup colours of the text-mark bar.
    static QColor MarkupColor(int viewType);

private:
    void CreateTextMarkBar();
    void CreateAnnotEditBar();
    // Hides the bar now; the markup is made on the next turn of the event loop.
    void MarkSelection(int viewType);
    void CopySelection();
    void DeleteAnnot(OfdGraphicsAnnot *annot);
    void Restyle(OfdGraphicsAnnot *annot, const QColor &color, float lineWidth);
    // The font and alignment of a text box, as one undo step; nothing for other annotations.
    void RestyleText(OfdGraphicsAnnot *annot, const OfdAnnotStyleCmd::TextStyle &style);
    static OfdGraphicsTextEdit *TextBoxEditor(OfdGraphicsAnnot *annot);
    // Through the scene's undo stack, or at once without one.
    static void Run(OfdPageScene *scene, OfdCommand *command);
    void ChangeOpacity(OfdGraphicsAnnot *annot, int opacity);

    QPointer<FormPageManage> _view;
    QPointer<TextMarkToolbar> _textBar;
    QPointer<AnnotEditToolbar> _editBar;
};

#endif // ANNOTSELECTIONTOOLBARS_H
