/*
 * Undo step for deleting annotation items, kept as entries of item, original position and an owned
 * flag. Redo removes each usable item through the page layer and marks it owned. Undo puts owned
 * items back at their recorded positions and releases them. The destructor deletes only what is
 * still owned, and deletes tagged with the same eraser stroke merge into one step.
 */
#include "OfdAnnotDeleteCmd.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnot.h"
#include "view/OfdPageScene.h"

OfdAnnotDeleteCmd::OfdAnnotDeleteCmd(OfdPageScene *scene, const QList<OfdGraphicsAnnot *> &items, int eraseStroke)
    : _scene(scene), _eraseStroke(eraseStroke)
{
    for (OfdGraphicsAnnot *item : items) {
        // Null items are dropped; each position is read now, before any removal.
        if (item)
            _entries.append({item, item->pos(), false});
    }
}

OfdAnnotDeleteCmd::~OfdAnnotDeleteCmd()
{
    for (const Entry &entry : qAsConst(_entries)) {
        if (entry.owned)
            delete entry.item.data();
    }
}

void OfdAnnotDeleteCmd::Undo()
{
    if (!_removed || IsObsolete())
        return;
    for (Entry &entry : _entries) {
        if (!entry.owned || !entry.item)
            continue;
        entry.item->setPos(entry.position);
        AnnotPageLayer::Of(_scene)->AddAnnotItem(entry.item);
        entry.owned = false;
    }
    _removed = false;
    _scene->SetFileModified();
    _scene->update();
}

void OfdAnnotDeleteCmd::Redo()
{
    if (_removed || IsObsolete())
        return;
    for (Entry &entry : _entries) {
        if (!IsUsable(entry))
            continue;
        AnnotPageLayer::Of(_scene)->RemoveAnnotItem(entry.item);
        entry.owned = true;
    }
    _removed = true;
    _scene->SetFileModified();
    AnnotPageLayer::Of(_scene)->ClearAnnotSelection();
    _scene->update();
}

QString OfdAnnotDeleteCmd::Text() const
{
    return QStringLiteral("删除批注");
}

OfdPageScene *OfdAnnotDeleteCmd::Scene() const
{
    return _scene.data();
}

bool OfdAnnotDeleteCmd::IsObsolete() const
{
    if (!_scene)
        return true;
    for (const Entry &entry : _entries) {
        if (IsUsable(entry))
            return false;
    }
    return true;
}

int OfdAnnotDeleteCmd::Id() const
{
    // Stroke 0, an ordinary delete, never merges; every positive stroke shares the eraser id, and
    // MergeWith then also requires the same stroke number.
    return _eraseStroke > 0 ? int(OfdCommandId_EraseStroke) : int(OfdCommandId_NoMerge);
}

bool OfdAnnotDeleteCmd::MergeWith(const OfdCommand *other)
{
    const auto *erase = dynamic_cast<const OfdAnnotDeleteCmd *>(other);
    // Merges only into a step already done (_removed) a later step of the same stroke and scene
    // that has not run yet; this step then performs that removal itself. Example: stroke 3 erases
    // A, then B; B joins here and one undo restores both.
    if (!erase || _eraseStroke <= 0 || erase->_eraseStroke != _eraseStroke || erase->_scene != _scene || !_removed
        || erase->_removed)
        return false;
    for (const Entry &entry : erase->_entries) {
        if (!entry.item || entry.item->scene() != _scene.data())
            continue;
        AnnotPageLayer::Of(_scene)->RemoveAnnotItem(entry.item);
        // Marked owned because this command has just removed the item itself.
        _entries.append({entry.item, entry.position, true});
    }
    _scene->SetFileModified();
    AnnotPageLayer::Of(_scene)->ClearAnnotSelection();
    _scene->update();
    return true;
}

// Removed: only the items this command took out. Not removed: only those still in the scene.
bool OfdAnnotDeleteCmd::IsUsable(const Entry &entry) const
{
    if (!entry.item)
        return false;
    return _removed ? entry.owned : entry.item->scene() == _scene.data();
}
