/*
 * Gives the scene its page tool and passes annotation work on to its layer manager and annotation
 * layer. It also moves annotation state between the page and the document's annotation store.
 * Saving takes two steps. StoreAnnotationChanges writes a built page's annotation nodes.
 * StoreAnnotations then adds the watermark items, which a document view page stores even when it
 * was never built. Reading runs the other way: GetPageAnnotSummary first builds the page if the
 * store holds records for it, so the summary includes them.
 */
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
    // Only a non-null tool is attached. Passing null just clears the held tool, so GetPageTool
    // falls back.
    _pageTool = tool;
    if (tool)
        tool->Attach(this);
}

OfdPageTool *OfdPageScene::GetPageTool() const
{
    // When no tool is held, OfdPageTool::GetFallback answers, so callers get a tool even on pages
    // that were never given one.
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









QGraphicsItem *OfdPageScene::GetAnnotSelectionFrame() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    // Null when the layer manager has no annotation layer.
    return layer ? layer->GetSelectionFrame() : nullptr;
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
    // The tool turns the current text selection into an annotation; the view type tells it which
    // kind to make.
    if (OfdPageTool *tool = GetPageTool())
        tool->TextSelectionEnded(this, viewType);
}

void OfdPageScene::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    _layerManage->DealAnnotItemChanged(change);
    // The repaint follows the layer manager's update, so the page is drawn with the change
    // applied.
    RequestRepaint();
}

// TryCreateScene(true) is asked to build the page when the store holds records for it. The layers
// then hold those annotations, and the summary built below includes a page that was dropped from
// the view.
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
    // Watermarks are stored for document view pages even when the scene was never built.
    // StoreAnnotationChanges, by contrast, also requires _sceneBuilt.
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
    // The layer manager is always told the added annotations are saved. The annotation layer is
    // asked to adopt the saved state only once the scene is built.
    _layerManage->AddedAnnotationsSaved();
    if (OfdPageAnnotLayer *layer = _sceneBuilt ? AnnotLayer() : nullptr)
        layer->AdoptSaved();
    update();
}

bool OfdPageScene::HoldsTransientAnnotWork() const
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    // False when there is no annotation layer.
    return layer && layer->HoldsTransientWork();
}









