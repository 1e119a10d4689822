#include "view/OfdPageScene.h"

#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageAnnotLayer.h"
#include "view/OfdPageTool.h"
#include "view/PageAnnotSummary.h"

// The page tool and the operations of the annotation layer: the scene only forwards them.

void OfdPageScene::SetPageTool(OfdPageTool *tool)
{
    _pageTool = tool;
    if (tool)
        tool->Attach(this);
}

OfdPageTool *OfdPageScene::GetPageTool() const
{
    return _pageTool ? _pageTool.data() : OfdPageTool::GetFallback();
}

void OfdPageScene::PrepareUnload()
{
    _layerManage->PrepareUnload();
}

void OfdPageScene::SetCommandStack(OfdCommandStack *commandStack)
{
    _commandStack = commandStack;
}

OfdCommandStack *OfdPageScene::GetCommandStack() const
{
    return _commandStack.data();
}

OfdPageAnnotLayer *OfdPageScene::AnnotLayer() const
{
    return _layerManage->GetAnnotLayer();
}

void OfdPageScene::LoadAnnotations()
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->BuildPage(GetPageRecord());
}

void OfdPageScene::AddAnnotItem(OfdGraphicsAnnot *annot)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->AddAnnotItem(annot);
}

void OfdPageScene::RemoveAnnotItem(OfdGraphicsAnnot *annot)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->RemoveAnnotItem(annot);
}

void OfdPageScene::ForgetAnnot(OfdGraphicsAnnot *annot)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->ForgetAnnot(annot);
}

OfdGraphicsAnnot *OfdPageScene::FindAnnotItemById(int annotId) const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer ? layer->FindAnnotItemById(annotId) : nullptr;
}

void OfdPageScene::SetAnnotOpers(OfdAnnotOpers *annotOpers)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->SetAnnotOpers(annotOpers);
}

OfdAnnotOpers *OfdPageScene::GetAnnotOpers()
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer ? layer->GetAnnotOpers() : nullptr;
}

AnnotSelectItem *OfdPageScene::GetAnnotSelectItem() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer ? layer->GetAnnotSelectItem() : nullptr;
}

QGraphicsItem *OfdPageScene::GetAnnotSelectionFrame() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer ? layer->GetSelectionFrame() : nullptr;
}

OfdGraphicsAnnot *OfdPageScene::GetDrawingAnnot() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer ? layer->GetDrawingAnnot() : nullptr;
}

void OfdPageScene::ClearAnnotSelection()
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->ClearAnnotSelection();
}

void OfdPageScene::UpdateAnnotSelectFrame()
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->UpdateAnnotSelectFrame();
}

void OfdPageScene::RefreshAnnotSelectItem()
{
    _layerManage->RefreshSelectionFrames();
}

void OfdPageScene::DeleteSelectedAnnots()
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->DeleteSelectedAnnots();
}

void OfdPageScene::CreateAnnotFromSelection(int viewType)
{
    if (OfdPageTool *tool = GetPageTool())
        tool->TextSelectionEnded(this, viewType);
}

void OfdPageScene::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    _layerManage->DealAnnotItemChanged(change);
    RequestRepaint();
}

QSharedPointer<PageAnnotSummary> OfdPageScene::GetPageAnnotSummary()
{
    // Stored or unsaved: a page dropped from the view holds its unsaved ones in the store.
    if (_fileManage && !_fileManage->GetAnnotationStore()->GetRecords(GetPageIdFromModel()).isEmpty())
        TryCreateScene(true);
    auto summary = QSharedPointer<PageAnnotSummary>::create();
    summary->document = _fileManage;
    summary->SetPageId(GetPageIdFromModel());
    _layerManage->BuildAnnotSummaries(summary);
    return summary;
}

void OfdPageScene::StoreAnnotations()
{
    StoreAnnotationChanges();
    // Some layers (watermarks) keep items also on pages never built.
    if (_fileManage && _pageUsage == DocumentViewPage)
        _fileManage->GetAnnotationStore()->SetWatermarks(
            GetPageIdFromModel(), QList<XmlNodePtr>::fromVector(_layerManage->CollectAddedAnnotations()));
}

void OfdPageScene::StoreAnnotationChanges()
{
    // Only the document view's pages hold the user's work; pictures and prints draw from the store.
    if (_fileManage && _sceneBuilt && _pageUsage == DocumentViewPage)
        _fileManage->GetAnnotationStore()->SetChanges(GetPageIdFromModel(), _layerManage->CollectAnnotNodes());
}

void OfdPageScene::AdoptSavedAnnotations()
{
    _layerManage->AddedAnnotationsSaved();
    if (OfdPageAnnotLayer *layer = _sceneBuilt ? AnnotLayer() : nullptr)
        layer->AdoptSaved();
    update();
}

bool OfdPageScene::HoldsTransientAnnotWork() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    return layer && layer->HoldsTransientWork();
}

void OfdPageScene::PressAnnotSelect(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->PressAnnotSelect(event);
}

void OfdPageScene::DragSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->DragSelectedAnnots(event);
}

void OfdPageScene::MoveSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->MoveSelectedAnnots(event);
}

void OfdPageScene::BeginDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->BeginDrawAnnot(event);
}

void OfdPageScene::UpdateDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->UpdateDrawAnnot(event);
}

void OfdPageScene::ReleaseDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->ReleaseDrawAnnot(event);
}

void OfdPageScene::DoubleClickDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->DoubleClickDrawAnnot(event);
}

void OfdPageScene::FinishDrawAnnot()
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->FinishDrawAnnot();
}

void OfdPageScene::EraseAnnotsAt(const QPointF &scenePos)
{
    if (OfdPageAnnotLayer *layer = AnnotLayer())
        layer->EraseAnnotsAt(scenePos);
}
