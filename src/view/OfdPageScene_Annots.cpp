#include "view/OfdPageScene.h"

#include "docwindow/OfdCommandStack.h"
#include "view/GraphicsItemLayerManage.h"

void OfdPageScene::SetCommandStack(OfdCommandStack *commandStack)
{
    _commandStack = commandStack;
}

OfdCommandStack *OfdPageScene::GetCommandStack() const
{
    return _commandStack.data();
}

void OfdPageScene::AddAnnotItem(OfdGraphicsAnnot *annot)
{
    if (!annot || !_layerManage)
        return;
    _layerManage->AddNewAnnot(annot);
    SetFileModified();
    emit SignalAnnotChanged(this);
    update();
}

void OfdPageScene::RemoveAnnotItem(OfdGraphicsAnnot *annot)
{
    if (!annot)
        return;
    // Later: forgetting the item as the drawing target, with the annotations.
    if (_layerManage)
        _layerManage->ForgetAnnotItem(annot);
    annot->update();
    RemoveItemIfOwned(annot);
    emit SignalSceneNeedsRepaint(this);
    emit SignalAnnotChanged(this);
}

// Later: clearing the selection controller and hiding the selection frame, with the annotations.
void OfdPageScene::ClearAnnotSelection() {}

// Later: rebuilding the selection frame from the selection, with the annotations.
void OfdPageScene::RefreshAnnotSelectItem() {}
