/*
 * Undo and Redo both go through Apply with the stored before or after rectangle. Apply does
 * nothing once the scene or the item is gone, or the item stands on another scene. Otherwise it
 * reshapes the item, marks it and the file changed, signals, refreshes the selection frame and
 * repaints.
 */
#include "annot/OfdAnnotResizeCmd.h"

#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

OfdAnnotResizeCmd::OfdAnnotResizeCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QRectF &oldRect,
                                     const QRectF &newRect)
    : _scene(scene), _annot(annot), _oldRect(oldRect), _newRect(newRect)
{
}

void OfdAnnotResizeCmd::Undo()
{
    Apply(_oldRect);
}

void OfdAnnotResizeCmd::Redo()
{
    Apply(_newRect);
}

QString OfdAnnotResizeCmd::Text() const
{
    return QStringLiteral("调整批注大小");
}

OfdPageScene *OfdAnnotResizeCmd::Scene() const
{
    return _scene.data();
}

bool OfdAnnotResizeCmd::IsObsolete() const
{
    return !_scene || !_annot || _annot->scene() != _scene.data();
}

void OfdAnnotResizeCmd::Apply(const QRectF &rect)
{
    if (IsObsolete())
        return;
    _annot->SetGeometryFromRect(rect);
    _annot->SetEdited(true);
    _scene->SetFileModified();
    emit _scene->SignalAnnotChanged(_scene.data());
    _scene->RefreshAnnotSelectItem();
    _scene->update();
}
