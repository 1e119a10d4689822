/*
 * Undo step for an added annotation item. Undo takes the item out through the page's
 * AnnotPageLayer and Redo puts it back, each marking the file modified. _inScene records which
 * side owns the item, so the destructor deletes it only when the command ends with the item
 * removed.
 */
#include "OfdAnnotAddCmd.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

OfdAnnotAddCmd::OfdAnnotAddCmd(OfdPageScene *scene, OfdGraphicsAnnot *item) : _scene(scene), _item(item) {}

OfdAnnotAddCmd::~OfdAnnotAddCmd()
{
    if (!_inScene)
        delete _item.data();
}

void OfdAnnotAddCmd::Undo()
{
    // A repeated undo is a no-op, as is any call once the scene or item is gone.
    if (!_inScene || IsObsolete())
        return;
    AnnotPageLayer::Of(_scene)->RemoveAnnotItem(_item);
    _inScene = false;
    _scene->SetFileModified();
    AnnotPageLayer::Of(_scene)->ClearAnnotSelection();
    _scene->update();
}

void OfdAnnotAddCmd::Redo()
{
    if (_inScene || IsObsolete())
        return;
    AnnotPageLayer::Of(_scene)->AddAnnotItem(_item);
    _inScene = true;
    _scene->SetFileModified();
    _scene->update();
}

QString OfdAnnotAddCmd::Text() const
{
    return QStringLiteral("添加批注");
}

OfdPageScene *OfdAnnotAddCmd::Scene() const
{
    return _scene.data();
}

// An item that left the scene by another route has a new owner; this command no longer
// touches it.
bool OfdAnnotAddCmd::IsObsolete() const
{
    return !_scene || !_item || (_inScene && _item->scene() != _scene.data());
}
