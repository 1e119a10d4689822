#include "annot/OfdAnnotStyleCmd.h"

#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

OfdAnnotStyleCmd::OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QColor &color,
                                   float lineWidth)
    : _scene(scene), _annot(annot), _newColor(color), _newLineWidth(lineWidth)
{
    if (annot) {
        _oldColor = annot->GetColor();
        _oldLineWidth = annot->GetLineWidth();
    }
}

void OfdAnnotStyleCmd::Undo()
{
    Apply(_oldColor, _oldLineWidth);
}

void OfdAnnotStyleCmd::Redo()
{
    Apply(_newColor, _newLineWidth);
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

void OfdAnnotStyleCmd::Apply(const QColor &color, float lineWidth)
{
    if (IsObsolete())
        return;
    _annot->SetColor(color);
    _annot->SetLineWidth(lineWidth);
    _annot->update();
    _scene->SetFileModified();
    emit _scene->SignalAnnotChanged(_scene.data());
    _scene->RequestRepaint();
    _scene->update();
}
