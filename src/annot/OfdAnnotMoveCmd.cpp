/*
 * Undo step for dragging annotations. Each entry holds an item with its old and new positions.
 * Undo and Redo set each item still in the scene to one of them, flag it edited, and refresh the
 * scene's annotation selection.
 */
#include "OfdAnnotMoveCmd.h"

#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

OfdAnnotMoveCmd::OfdAnnotMoveCmd(OfdPageScene *scene, const QList<OfdAnnotMoveEntry> &entries)
    : _scene(scene), _entries(entries)
{
}

void OfdAnnotMoveCmd::Undo()
{
    MoveItems(false);
}

void OfdAnnotMoveCmd::Redo()
{
    MoveItems(true);
}

QString OfdAnnotMoveCmd::Text() const
{
    return QStringLiteral("移动批注");
}

OfdPageScene *OfdAnnotMoveCmd::Scene() const
{
    return _scene.data();
}

bool OfdAnnotMoveCmd::IsObsolete() const
{
    if (!_scene)
        return true;
    // The step stays alive while at least one item is still in the scene.
    for (const OfdAnnotMoveEntry &entry : _entries) {
        if (IsUsable(entry))
            return false;
    }
    return true;
}

void OfdAnnotMoveCmd::MoveItems(bool toNew)
{
    if (!_scene)
        return;
    for (const OfdAnnotMoveEntry &entry : qAsConst(_entries)) {
        // Items deleted or taken out of the scene since the move are skipped; the rest still move.
        if (!IsUsable(entry))
            continue;
        entry.item->setPos(toNew ? entry.newPosition : entry.oldPosition);
        entry.item->SetEdited(true);
    }
    _scene->SetFileModified();
    _scene->RefreshAnnotSelectItem();
    _scene->update();
}

// An item outside the scene was taken away by another route.
bool OfdAnnotMoveCmd::IsUsable(const OfdAnnotMoveEntry &entry) const
{
    return entry.item && entry.item->scene() == _scene.data();
}
