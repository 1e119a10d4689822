/*
 * Undo step for deleting from the annotation list. An inner OfdAnnotDeleteCmd handles the
 * annotation items, and the stored annotation contexts are removed from, or restored to, the
 * page's AnnotPageLayer after it.
 */
#include "annot/OfdAnnotListDeleteCmd.h"

#include "annot/AnnotPageLayer.h"
#include "view/OfdPageScene.h"

OfdAnnotListDeleteCmd::OfdAnnotListDeleteCmd(OfdPageScene *scene, const QList<OfdGraphicsAnnot *> &items,
                                             const QList<QSharedPointer<OfdGraphicsItemParentAnnot>> &contexts)
    : _scene(scene), _items(scene, items), _contexts(contexts)
{
}

void OfdAnnotListDeleteCmd::Undo()
{
    _items.Undo();
    AnnotPageLayer *layer = AnnotPageLayer::Of(_scene.data());
    // The item step has already run; without a layer only the contexts are skipped.
    if (!layer)
        return;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(_contexts))
        layer->RestoreAnnotContext(context);
    _scene->SetFileModified();
    _scene->RequestRepaint();
}

void OfdAnnotListDeleteCmd::Redo()
{
    _items.Redo();
    AnnotPageLayer *layer = AnnotPageLayer::Of(_scene.data());
    if (!layer)
        return;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(_contexts))
        layer->RemoveAnnotContext(context);
    _scene->SetFileModified();
    _scene->RequestRepaint();
}

QString OfdAnnotListDeleteCmd::Text() const
{
    return QStringLiteral("删除批注");
}

OfdPageScene *OfdAnnotListDeleteCmd::Scene() const
{
    return _scene.data();
}

bool OfdAnnotListDeleteCmd::IsObsolete() const
{
    // Any context keeps the step alive, even when all its items are gone.
    return !_scene || (_contexts.isEmpty() && _items.IsObsolete());
}
