/*
 * Records an annotation's colour and line width, plus a text box's text style, so the command can
 * switch between the old and new values. The old values are read from the item in the constructor,
 * so the command must be built before the change reaches the item. Undo and Redo both call Apply,
 * which skips an obsolete command. The text-style constructor passes the item's current colour and
 * width, so only the text style differs between old and new.
 */
#include "annot/OfdAnnotStyleCmd.h"

#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "view/OfdPageScene.h"

OfdAnnotStyleCmd::TextStyle OfdAnnotStyleCmd::TextStyle::Of(const OfdGraphicsTextEdit &editor)
{
    return TextStyle{editor.GetFontFamily(), editor.GetFontSize(), editor.IsBold(), editor.IsItalic(),
                     editor.GetAlignment()};
}

// In the order the page view sets them: the family, the size, bold, italic, the alignment.
void OfdAnnotStyleCmd::TextStyle::ApplyTo(OfdGraphicsTextEdit &editor) const
{
    editor.SetFontFamily(family);
    editor.SetFontSize(size);
    editor.SetBold(bold);
    editor.SetItalic(italic);
    editor.SetAlignment(alignment);
}

bool OfdAnnotStyleCmd::TextStyle::operator==(const TextStyle &other) const
{
    return family == other.family && size == other.size && bold == other.bold && italic == other.italic
        && alignment == other.alignment;
}

OfdAnnotStyleCmd::OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QColor &color,
                                   float lineWidth)
    : _scene(scene), _annot(annot), _newColor(color), _newLineWidth(lineWidth)
{
    if (annot) {
        _oldColor = annot->GetColor();
        _oldLineWidth = annot->GetLineWidth();
    }
}

// Without a text box and its editor, both text styles stay empty and the command only reapplies
// the current colour and width.
OfdAnnotStyleCmd::OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const TextStyle &textStyle)
    : OfdAnnotStyleCmd(scene, annot, annot ? annot->GetColor() : QColor(), annot ? annot->GetLineWidth() : 0)
{
    if (OfdGraphicsTextEdit *editor = Editor()) {
        _oldTextStyle = TextStyle::Of(*editor);
        _newTextStyle = textStyle;
    }
}

void OfdAnnotStyleCmd::Undo()
{
    Apply(_oldColor, _oldLineWidth, _oldTextStyle);
}

void OfdAnnotStyleCmd::Redo()
{
    Apply(_newColor, _newLineWidth, _newTextStyle);
}

QString OfdAnnotStyleCmd::Text() const
{
    return QStringLiteral("修改批注样式");
}

OfdPageScene *OfdAnnotStyleCmd::Scene() const
{
    return _scene.data();
}

bool OfdAnnotStyleCmd::IsObsolete() const
{
    return !_scene || !_annot || _annot->scene() != _scene.data();
}

OfdGraphicsTextEdit *OfdAnnotStyleCmd::Editor() const
{
    // Null for any item that is not a text box.
    auto *box = dynamic_cast<OfdGraphicsAnnotText *>(_annot.data());
    return box ? box->GetEditor() : nullptr;
}

void OfdAnnotStyleCmd::Apply(const QColor &color, float lineWidth, const std::optional<TextStyle> &textStyle)
{
    if (IsObsolete())
        return;
    _annot->SetColor(color);
    _annot->SetLineWidth(lineWidth);
    OfdGraphicsTextEdit *editor = Editor();
    // The text style is applied only when one was recorded and the editor still exists.
    if (textStyle && editor)
        textStyle->ApplyTo(*editor);
    _annot->update();
    _scene->SetFileModified();
    emit _scene->SignalAnnotChanged(_scene.data());
    _scene->RequestRepaint();
    _scene->update();
}
