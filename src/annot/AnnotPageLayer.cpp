/*
 * Keeps one page's annotation items and annotation contexts in step with the scene, the document
 * model and the undo stack. An item or context leaving the page is retired: taken out of the
 * scene, hidden and kept in _retiredItems until the layer is destroyed, so undo can put it back.
 * Each removal or return also takes its source annotation out of, or back into, its file through
 * KeepSourceInModel. Contexts are listed in _annotParents and indexed by key in _parentsByKey. On
 * save, CollectNodes turns items and contexts into added and replaced elements, and AdoptSaved
 * then binds the items to the saved annotations. On unload, PageUnloading drops the selection
 * first, and PageUnloaded empties the lists after the scene has deleted its items.
 */
#include "annot/AnnotPageLayer.h"

#include "annot/AnnotLog.h"
#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotListDeleteCmd.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "annot/OfdGraphicsSignature.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "render/OfdGraphicsItem.h"
#include "render/PageLayerSelectInfo.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummary.h"
#include "view/OfdCommandStack.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

// Base z-value of annotation items, so they stack above the page content.
const double annotationZ = 20000;

} // namespace

AnnotPageLayer::AnnotPageLayer(GraphicsItemLayerManage *layers)
    : _layers(layers)
{
}

AnnotPageLayer::~AnnotPageLayer()
{
    // The list is emptied before anything is deleted, so nothing run by a delete finds the items
    // still listed.
    const QList<QGraphicsItem *> retired = _retiredItems;
    _retiredItems.clear();
    qDeleteAll(retired);
}

AnnotPageLayer *AnnotPageLayer::Of(const OfdPageScene *scene)
{
    // Null when there is no scene or no layer manager. The dynamic_cast also gives null when the
    // scene's annotation layer is another kind.
    const QSharedPointer<GraphicsItemLayerManage> layers = scene ? scene->GetLayerManage() : nullptr;
    return layers ? dynamic_cast<AnnotPageLayer *>(layers->GetAnnotLayer()) : nullptr;
}

OfdAnnotOpers *AnnotPageLayer::OpersOf(const OfdPageScene *scene)
{
    AnnotPageLayer *layer = Of(scene);
    return layer ? layer->GetAnnotOpers() : nullptr;
}

OfdPageScene *AnnotPageLayer::Scene() const
{
    return _layers->GetScene();
}

// The selection and its frame must not outlive the items they point at.
void AnnotPageLayer::PageUnloading()
{
    GetAnnotOpers()->ClearSelectForScene(Scene());
}

// The scene has deleted the items it held. Retired items stay until the layer ends: undo
// commands may still refer to them, and forgetting them would leak them.
void AnnotPageLayer::PageUnloaded()
{
    // These only drop pointers: the scene has already deleted the items, and _retiredItems keeps
    // its own.
    _annotParents.clear();
    _parentsByKey.clear();
    _annotItems.clear();
    _superseded.clear();
    _pendingFile.reset();
    // CurrentOpers makes no selection manager, so an unload never creates one just to clear it.
    OfdAnnotOpers *opers = CurrentOpers();
    if (opers && opers->ClearSelectForScene(Scene()))
        qCWarning(lcAnnot) << "OfdPageScene::ResetSceneState - page" << Scene()->GetPageId()
                           << "clear annot selection bound to unloading scene";
    // A drag cut short by the unload must not carry over to the next build of the page.
    _annotDragActive = false;
}

// Asked for every item painted: by key, not by a walk of the page's annotations.
bool AnnotPageLayer::IsItemShown(int key) const
{
    const QSharedPointer<OfdGraphicsItemParentAnnot> parent = FindAnnotParent(key);
    // A key with no context, such as an editable item's, counts as shown.
    return !parent || parent->IsVisible();
}

void AnnotPageLayer::DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    DealAnnotItemChanged(change);
    DropRemovedFromSelection();
}

void AnnotPageLayer::ApplyLayerDisplay(const PageLayerSelectInfo &display)
{
    for (OfdGraphicsAnnot *annot : qAsConst(_annotItems)) {
        // Only kinds in the review range follow the display flag; every other listed item keeps
        // its own visibility.
        const int kind = annot->GetAnnotKind();
        if (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast)
            annot->setVisible(display.annotVisible);
    }
}

// Drawn annotations and those read from the file alike stand above the page content:
// below it, markups on a scanned page would be covered by the page picture.
void AnnotPageLayer::AddNewAnnot(OfdGraphicsAnnot *annot)
{
    // A null item is ignored. An item already listed is also ignored, so a repeated add neither
    // lists it twice nor restores its source twice.
    if (!annot || _annotItems.contains(annot))
        return;
    _annotItems.append(annot);
    // An item read from the document and put back by undo returns to its file.
    KeepSourceInModel(annot->GetSourceAnnot(), true);
    OfdPageScene *scene = Scene();
    // An item still in this scene, for instance hidden rather than removed, is only shown again.
    // It keeps its z-value, and addItem is not called a second time.
    if (scene && annot->scene() == scene) {
        qCDebug(lcAnnot) << "[AddNewAnnot] show() branch (WRONG) annotType=" << annot->GetAnnotKind();
        annot->show();
        return;
    }
    // The z-value is set before addItem, so the item is stacked above the page content from its
    // first paint.
    annot->setZValue(annotationZ);
    if (scene)
        scene->addItem(annot);
}

void AnnotPageLayer::ForgetAnnotItem(OfdGraphicsAnnot *annot)
{
    // Only a listed item has its source taken out of its file, so a second call does nothing.
    if (annot && _annotItems.removeOne(annot))
        KeepSourceInModel(annot->GetSourceAnnot(), false);
}

OfdGraphicsAnnot *AnnotPageLayer::FindAnnotItemById(int annotId) const
{
    OfdPageScene *scene = Scene();
    if (!scene)
        return nullptr;
    // Walks every scene item top-down, so when IDs repeat the topmost match wins. Retired items
    // have left the scene and are never found here.
    for (QGraphicsItem *item : scene->items(Qt::DescendingOrder)) {
        auto *annot = dynamic_cast<OfdGraphicsAnnot *>(item);
        if (annot && annot->GetAnnotId() == annotId)
            return annot;
    }
    return nullptr;
}

void AnnotPageLayer::AdoptSaved()
{
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    const QSharedPointer<OfdAnnotationList> files =
        document ? document->GetPageAnnotations(Scene()->GetPageIdFromModel()) : nullptr;
    QHash<QString, QSharedPointer<OfdXmlAnnot>> saved;
    // The first annotation of an ID, across the page's files in order, is the one kept.
    for (int index = 0; files && index < files->size(); ++index) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : files->at(index)->GetAnnots()) {
            if (!saved.contains(annot->GetID()))
                saved.insert(annot->GetID(), annot);
        }
    }
    QSet<QString> bound;
    // Listed items are matched by their numeric ID written as text. A bound item is clean, so its
    // saved element is not written again.
    for (OfdGraphicsAnnot *item : qAsConst(_annotItems)) {
        const QString id = QString::number(item->GetAnnotId());
        if (const QSharedPointer<OfdXmlAnnot> annot = saved.value(id)) {
            item->SetSourceAnnot(annot);
            item->SetEdited(false);
            bound.insert(id);
        }
    }
    // A context is matched by its own annotation's ID. A context without an annotation gets an
    // empty ID and binds only if a saved annotation has an empty ID.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(_annotParents)) {
        const QString id = context->GetAnnot() ? context->GetAnnot()->GetID() : QString();
        if (const QSharedPointer<OfdXmlAnnot> annot = saved.value(id)) {
            context->SetAnnot(annot);
            bound.insert(id);
        }
    }
    // Deleted before the save and kept for undo: put back, they are new to the saved file.
    for (QGraphicsItem *retired : qAsConst(_retiredItems)) {
        auto *item = dynamic_cast<OfdGraphicsAnnot *>(retired);
        // A retired item whose ID is not in the saved file loses its source and is marked edited,
        // so an undo brings it back as a new annotation.
        if (item && item->GetSourceAnnot() && !saved.contains(item->GetSourceAnnot()->GetID())) {
            item->SetSourceAnnot(nullptr);
            item->SetEdited(true);
        }
    }
    // Pictures waiting to be saved as stamps were written as such: the saved stamps show them now.
    for (OfdGraphicsSignature *item : GetPendingSignatures()) {
        // Only pictures the save wrote, found by their ID, are retired; the others keep waiting.
        if (!saved.contains(QString::number(item->GetAnnotId())))
            continue;
        RemovePendingSignature(item);
        RetireItem(item);
    }
    // The saved files replace the store's unsaved annotations, so the map to superseded
    // annotations and the pending file no longer apply.
    _superseded.clear();
    _pendingFile.reset();
    // Taken before the parse, so the loop below can tell the items ParseOneAnnot adds.
    const QList<OfdGraphicsItem *> before = _layers->GetItems();
    for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
        // Saved annotations bound to nothing on the page are read in as new items.
        if (!bound.contains(it.key()))
            ParseOneAnnot(it.value());
    }
    // Above what the page built, as a build stacks annotations and watermarks.
    OfdPageScene *scene = Scene();
    // Counting starts at the item total after the parse. With 3 items before and 2 new ones, the
    // new items get 20005 and 20006, or 13005 and 13006 for kind 4, in the order the layer lists
    // them.
    int index = _layers->GetItems().size();
    for (OfdGraphicsItem *item : _layers->GetItems()) {
        if (before.contains(item))
            continue;
        item->setZValue((item->GetItemKind() == 4 ? 13000 : annotationZ) + index++);
        scene->addItem(item);
        item->Setup();
    }
}

bool AnnotPageLayer::IsStale(const QSharedPointer<OfdXmlAnnot> &annot) const
{
    const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
    // Unsaved annotations from the store are never stale.
    if (!file || file->IsInMemory())
        return false;
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(file->GetPageId()) : nullptr;
    // Stale when the document has no file list for the page, or its list no longer holds this
    // file.
    return !files || !files->contains(file);
}

bool AnnotPageLayer::HoldsTransientWork() const
{
    return _drawingAnnot || !GetPendingSignatures().isEmpty();
}

void AnnotPageLayer::AddAnnotItem(OfdGraphicsAnnot *annot)
{
    OfdPageScene *scene = Scene();
    if (!annot || !scene)
        return;
    AddNewAnnot(annot);
    // Unlike AddNewAnnot, this marks the file modified and tells listeners that the page's
    // annotations changed.
    scene->SetFileModified();
    emit scene->SignalAnnotChanged(scene);
    scene->update();
}

void AnnotPageLayer::RemoveAnnotItem(OfdGraphicsAnnot *annot)
{
    OfdPageScene *scene = Scene();
    if (!annot || !scene)
        return;
    // A removed item must not stay the one being drawn, or the next drawing step would reach it.
    if (_drawingAnnot == annot)
        _drawingAnnot = nullptr;
    // The item is unlisted but not retired: whoever takes it out of the scene owns it.
    ForgetAnnotItem(annot);
    // Repaints the item's area before it leaves the scene, so nothing of it stays painted.
    annot->update();
    scene->RemoveItemIfOwned(annot);
    emit scene->SignalSceneNeedsRepaint(scene);
    emit scene->SignalAnnotChanged(scene);
}

void AnnotPageLayer::ForgetAnnot(OfdGraphicsAnnot *annot)
{
    OfdPageScene *scene = Scene();
    if (!annot || !scene)
        return;
    if (_drawingAnnot == annot)
        _drawingAnnot = nullptr;
    // By the item itself: annotations read without an ID share one.
    RetireAnnotItem(annot);
    DropRemovedFromSelection();
    emit scene->SignalAnnotChanged(scene);
}

OfdGraphicsAnnot *AnnotPageLayer::FindListedAnnot(int annotId) const
{
    // Only listed items are searched, unlike FindAnnotItemById, which walks the scene.
    for (OfdGraphicsAnnot *item : _annotItems) {
        if (item->GetAnnotId() == annotId)
            return item;
    }
    return nullptr;
}

void AnnotPageLayer::RetireAnnotItem(OfdGraphicsAnnot *annot)
{
    // An item that is not listed is left alone, so retiring twice has no effect.
    if (!annot || !_annotItems.removeOne(annot))
        return;
    KeepSourceInModel(annot->GetSourceAnnot(), false);
    RetireItem(annot);
}

void AnnotPageLayer::RetireItem(QGraphicsItem *item)
{
    // Taken out of the scene rather than deleted, so the scene never deletes it while an undo
    // command still refers to it.
    if (item->scene())
        item->scene()->removeItem(item);
    item->hide();
    // Listed once, so the destructor deletes each item only once.
    if (!_retiredItems.contains(item))
        _retiredItems.append(item);
}

void AnnotPageLayer::KeepSourceInModel(const QSharedPointer<OfdXmlAnnot> &annot, bool present) const
{
    const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
    if (!file)
        return;
    // RestoreAnnot or RemoveAnnot reports whether the file changed. Only a change of a file the
    // document still reads is recorded.
    const bool changed = present ? file->RestoreAnnot(annot) : file->RemoveAnnot(annot);
    // A file an earlier save replaced must not be written over the saved one.
    if (changed && !IsStale(annot))
        file->RecordChanged();
    // Only an annotation drawn from the store can stand for a stored one, found by its original
    // element in _superseded. The stored one is then added or removed as well. That one's file is
    // not in memory, so the recursion stops after one step.
    const QSharedPointer<AnnotationStore> store = file->IsInMemory() ? Store() : nullptr;
    const XmlNode *original = store ? store->OriginalOf(annot->GetNode().data()) : nullptr;
    if (original)
        KeepSourceInModel(_superseded.value(original), present);
}

QSharedPointer<OfdGraphicsItemParentAnnot> AnnotPageLayer::FindAnnotParent(int annotKey) const
{
    return _parentsByKey.value(annotKey);
}

// The first context of a key answers for it, as in the list.
void AnnotPageLayer::ListParentAnnot(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    // Every context is listed, but a key maps to the first context that has it, so lookups by key
    // match list order.
    _annotParents.append(context);
    if (!_parentsByKey.contains(context->GetAnnotKey()))
        _parentsByKey.insert(context->GetAnnotKey(), context);
}

void AnnotPageLayer::RemoveParentAnnot(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    if (!context || !_annotParents.removeOne(context))
        return;
    // The key is unmapped only if this context is the one mapped to it.
    if (_parentsByKey.value(context->GetAnnotKey()) == context)
        _parentsByKey.remove(context->GetAnnotKey());
    // Works on a copy, because RemoveLayerItem changes the layer's item list during the loop.
    const QList<OfdGraphicsItem *> items = _layers->GetItems();
    for (OfdGraphicsItem *item : items) {
        if (!item->HasParentContext(context))
            continue;
        _layers->RemoveLayerItem(item);
        RetireItem(item);
    }
    // The annotation leaves its file after its items leave the scene.
    KeepSourceInModel(context->GetAnnot(), false);
}

QList<QSharedPointer<OfdGraphicsItemParentAnnot>> AnnotPageLayer::RemoveWatermarkAnnots(const QString &watermarkId)
{
    QVector<QSharedPointer<OfdGraphicsItemParentAnnot>> found;
    // An empty ID picks every watermark. Matches are collected first, because RemoveParentAnnot
    // edits _annotParents and the loop must not walk it while it changes.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(_annotParents)) {
        const QSharedPointer<OfdXmlAnnot> annot = context->GetAnnot();
        if (annot && annot->IsWatermark() && (watermarkId.isEmpty() || annot->GetID() == watermarkId))
            found.append(context);
    }
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(found))
        RemoveParentAnnot(context);
    // The removed contexts go back to the caller so they can be restored later through
    // RestoreRemovedContext.
    return QList<QSharedPointer<OfdGraphicsItemParentAnnot>>(found.cbegin(), found.cend());
}

// A context whose items went with an unload would be listed with nothing to show, and listed
// twice once the page is built again from the document.
void AnnotPageLayer::RestoreRemovedContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    // A null or still listed context is ignored.
    if (!context || _annotParents.contains(context))
        return;
    const auto ofContext = [&context](QGraphicsItem *retired) {
        const auto *item = dynamic_cast<OfdGraphicsItem *>(retired);
        return item && item->HasParentContext(context);
    };
    // If any retired item belongs to the context, the context is fully restored. Otherwise only
    // its annotation goes back into its file, and the page's next build shows it.
    if (std::any_of(_retiredItems.cbegin(), _retiredItems.cend(), ofContext))
        RestoreAnnotContext(context);
    else
        KeepSourceInModel(context->GetAnnot(), true);
}

bool AnnotPageLayer::SetAnnotVisible(const QSharedPointer<AnnotSummary> &summary, int visible)
{
    if (!summary)
        return false;
    // A context found by key wins over a scene item with the same ID. Any nonzero value means
    // shown.
    if (const QSharedPointer<OfdGraphicsItemParentAnnot> context = FindAnnotParent(summary->GetID())) {
        context->SetVisible(visible != 0);
        return true;
    }
    if (OfdGraphicsAnnot *item = FindAnnotItemById(summary->GetID())) {
        item->SetAnnotVisible(visible != 0);
        return true;
    }
    qCWarning(lcAnnot) << "[AnnotPageLayer::SetAnnotVisible] annot not found" << summary->GetID();
    return false;
}

void AnnotPageLayer::DeleteFromList(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    QList<OfdGraphicsAnnot *> items;
    QList<QSharedPointer<OfdGraphicsItemParentAnnot>> contexts;
    // With no annotation named, every listed item is taken, plus every context except links. A
    // context without an annotation is taken as well.
    if (!change->annotation) {
        items = _annotItems;
        for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(_annotParents)) {
            const QSharedPointer<OfdXmlAnnot> annot = context->GetAnnot();
            if (!annot || !IsLinkAnnot(annot->GetType(), annot->GetSubtype()))
                contexts.append(context);
        }
    } else if (const QSharedPointer<OfdGraphicsItemParentAnnot> context = FindAnnotParent(change->annotation->GetID())) {
        contexts.append(context);
    } else if (OfdGraphicsAnnot *item = FindListedAnnot(change->annotation->GetID())) {
        items.append(item);
    } else {
        qCWarning(lcAnnot) << "[AnnotPageLayer::DeleteFromList] annot not found" << change->annotation->GetID();
        return;
    }
    // With an undo stack, the command gets the lists, and this method does no removal itself.
    OfdPageScene *scene = Scene();
    if (scene && scene->GetCommandStack()) {
        scene->GetCommandStack()->Push(new OfdAnnotListDeleteCmd(scene, items, contexts));
        return;
    }
    // Without an undo stack, the removal happens at once and cannot be undone.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : qAsConst(contexts))
        RemoveParentAnnot(context);
    for (OfdGraphicsAnnot *item : qAsConst(items))
        RetireAnnotItem(item);
    if (scene)
        emit scene->SignalAnnotChanged(scene);
}

void AnnotPageLayer::RemoveAnnotContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    if (!_annotParents.contains(context))
        return;
    RemoveParentAnnot(context);
    if (OfdPageScene *scene = Scene())
        emit scene->SignalAnnotChanged(scene);
}

// Its items wait among the retired ones until the layer ends.
void AnnotPageLayer::RestoreAnnotContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context)
{
    OfdPageScene *scene = Scene();
    const QSharedPointer<OfdXmlAnnot> annot = context ? context->GetAnnot() : nullptr;
    // Nothing happens without a scene or an annotation, or if the context is still listed, so a
    // context is never listed twice.
    if (!scene || !annot || _annotParents.contains(context))
        return;
    ListParentAnnot(context);
    // Highlights return to layer group 1 and all other annotations to group 3.
    const int group = annot->IsHighlight() ? 1 : 3;
    // Walks a copy, because matching items are taken out of _retiredItems inside the loop.
    const QList<QGraphicsItem *> retired = _retiredItems;
    for (QGraphicsItem *retiredItem : retired) {
        auto *item = dynamic_cast<OfdGraphicsItem *>(retiredItem);
        if (!item || !item->HasParentContext(context))
            continue;
        _retiredItems.removeOne(retiredItem);
        _layers->AddLayerItem(item, group);
        scene->addItem(item);
        item->show();
    }
    // The annotation goes back into its file only after its items are back in the scene.
    KeepSourceInModel(annot, true);
    emit scene->SignalAnnotChanged(scene);
}

void AnnotPageLayer::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    if (!change)
        return;
    const QSharedPointer<OfdViewStatus> viewStatus = Scene() ? Scene()->GetViewStatus() : nullptr;
    switch (change->kind) {
    case AnnotItemChangeInfo::Visibility:
        // A change without a page is ignored. With an annotation it acts on that one only;
        // otherwise it acts on every annotation of the page.
        if (!change->page)
            return;
        if (change->annotation) {
            SetAnnotVisible(change->annotation, change->ticked);
            return;
        }
        for (const QSharedPointer<AnnotSummary> &summary : change->page->GetAnnots()) {
            if (!summary)
                break;
            SetAnnotVisible(summary, change->ticked);
        }
        return;
    case AnnotItemChangeInfo::Delete:
        if (!change->page)
            return;
        // The file is marked modified before DeleteFromList runs, even if that then finds no
        // annotation.
        if (viewStatus)
            viewStatus->SetFileModified(true);
        DeleteFromList(change);
        return;
    case AnnotItemChangeInfo::ColorChanged:
        // A colour change only marks the file modified here; the item has already repainted
        // itself.
        if (viewStatus)
            viewStatus->SetFileModified(true);
        return;
    default:
        qCWarning(lcAnnot) << "[AnnotPageLayer::DealAnnotItemChanged] unknown event" << change->kind;
    }
}

QSharedPointer<AnnotSummary>
AnnotPageLayer::MakeAnnotSummary(const QSharedPointer<OfdGraphicsItemParentAnnot> &context) const
{
    const QSharedPointer<OfdXmlAnnot> annot = context ? context->GetAnnot() : nullptr;
    if (!annot)
        return nullptr;
    auto summary = QSharedPointer<AnnotSummary>::create();
    // The summary's ID is the context key, the same key FindAnnotParent and SetAnnotVisible look
    // up.
    summary->SetID(context->GetAnnotKey());
    summary->SetCreator(annot->GetCreator());
    summary->SetDateText(annot->GetLastModDate());
    summary->SetType(annot->GetType());
    summary->SetSubtype(annot->GetSubtype());
    summary->SetVisible(context->IsVisible());
    return summary;
}

void AnnotPageLayer::AddSummaries(const QSharedPointer<PageAnnotSummary> &summary) const
{
    if (!summary)
        return;
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : _annotParents) {
        const QSharedPointer<OfdXmlAnnot> annot = context->GetAnnot();
        if (!annot || IsLinkAnnot(annot->GetType(), annot->GetSubtype()))
            continue;
        summary->AddAnnot(MakeAnnotSummary(context));
    }
    QList<OfdGraphicsAnnot *> annots = _annotItems;
    // A stable sort by ID keeps items with equal IDs in list order.
    std::stable_sort(annots.begin(), annots.end(),
                     [](const OfdGraphicsAnnot *a, const OfdGraphicsAnnot *b) { return a->GetAnnotId() < b->GetAnnotId(); });
    for (const OfdGraphicsAnnot *annot : qAsConst(annots))
        summary->AddAnnot(annot->GetAnnotInfo());
}

PageAnnotations AnnotPageLayer::CollectNodes() const
{
    PageAnnotations annotations;
    // Contexts come first, then listed items, then waiting pictures. Each adds to
    // annotations.added or annotations.replaced.
    for (const QSharedPointer<OfdGraphicsItemParentAnnot> &context : _annotParents)
        CollectVisibility(context, annotations);
    for (OfdGraphicsAnnot *annot : _annotItems)
        CollectItemNode(annot, annotations);
    CollectSignatureNodes(annotations);
    return annotations;
}

void AnnotPageLayer::CollectItemNode(OfdGraphicsAnnot *annot, PageAnnotations &annotations) const
{
    const QSharedPointer<OfdXmlAnnot> source = annot->GetSourceAnnot();
    const XmlNodePtr stored = source ? source->GetNode() : XmlNodePtr();
    const bool fromStore = IsFromStore(source);
    // An item from a stale file is written as a new element: a rebuilt one if edited, else a deep
    // copy of the stored one.
    if (stored && IsStale(source)) {
        const XmlNodePtr node = annot->IsEdited() ? annot->CreateAnnotNode() : stored->DeepClone();
        if (node)
            annotations.added.append(node);
        return;
    }
    // An unedited item from a file keeps its element as it is. One from the store is collected
    // again, or the save would drop it.
    if (stored && !annot->IsEdited()) {
        // Unsaved still: the store must keep it.
        if (fromStore)
            CollectFromStore(source, stored, annotations);
        return;
    }
    // Nothing drawn (no points) writes nothing; a stored one then keeps its element.
    const XmlNodePtr node = annot->CreateAnnotNode();
    // When the item gives no element, a stored element stays as it is. A store one is still
    // collected, so it is not lost.
    if (!node) {
        qCWarning(lcAnnot) << "[AnnotPageLayer::CollectNodes] nothing to write for annotation" << annot->GetAnnotId();
        if (fromStore)
            CollectFromStore(source, stored, annotations);
        return;
    }
    // An element from the store replaces its original or is added. An edited file element replaces
    // the old one, keyed by the old element. A newly drawn item is added.
    if (fromStore)
        CollectFromStore(source, node, annotations);
    else if (stored)
        annotations.replaced.insert(stored.data(), node);
    else
        annotations.added.append(node);
}

void AnnotPageLayer::CollectVisibility(const QSharedPointer<OfdGraphicsItemParentAnnot> &context,
                                       PageAnnotations &annotations) const
{
    const QSharedPointer<OfdXmlAnnot> annot = context->GetAnnot();
    const XmlNodePtr stored = annot ? annot->GetNode() : XmlNodePtr();
    const bool fromStore = IsFromStore(annot);
    // The store keeps the watermarks apart, from the watermark items.
    if (!stored || (fromStore && annot->IsWatermark()))
        return;
    // A stale context is written as a new copy carrying its current visible flag.
    if (IsStale(annot)) {
        const XmlNodePtr copy = stored->DeepClone();
        copy->SetAttribute(QStringLiteral("Visible"), context->IsVisible() ? QStringLiteral("true") : QStringLiteral("false"));
        annotations.added.append(copy);
        return;
    }
    // When the flag is unchanged, a file element stays as it is, and a store element is collected
    // again so it is kept.
    if (context->IsVisible() == annot->IsVisible()) {
        if (fromStore)
            CollectFromStore(annot, stored, annotations);
        return;
    }
    // A changed flag is written on a deep copy, so the model's element keeps the old value until
    // the save is adopted.
    const XmlNodePtr copy = stored->DeepClone();
    copy->SetAttribute(QStringLiteral("Visible"), context->IsVisible() ? QStringLiteral("true") : QStringLiteral("false"));
    if (fromStore)
        CollectFromStore(annot, copy, annotations);
    else
        annotations.replaced.insert(stored.data(), copy);
}

void AnnotPageLayer::CollectFromStore(const QSharedPointer<OfdXmlAnnot> &source, const XmlNodePtr &node,
                                      PageAnnotations &annotations) const
{
    const QSharedPointer<AnnotationStore> store = Store();
    // The store's original element is the key of the replacement. Without an original, the element
    // is new and is added.
    const XmlNode *original = store ? store->OriginalOf(source->GetNode().data()) : nullptr;
    if (original)
        annotations.replaced.insert(original, node);
    else
        annotations.added.append(node);
}

QSharedPointer<AnnotationStore> AnnotPageLayer::Store() const
{
    const QSharedPointer<OfdFileManage> document = _layers->GetOfdFileManage();
    return document ? document->GetAnnotationStore() : nullptr;
}

bool AnnotPageLayer::IsFromStore(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
    // False for a null annotation or one with no owning file.
    return file && file->IsInMemory();
}

bool AnnotPageLayer::IsSuperseded(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const QSharedPointer<OfdXmlAnnotation> file = annot ? annot->GetOwner() : nullptr;
    // Only annotations from files can be superseded.
    if (!file || file->IsInMemory())
        return false;
    const QSharedPointer<AnnotationStore> store = Store();
    if (!store || !store->IsReplaced(file->GetPageId(), annot->GetNode().data()))
        return false;
    // Besides answering, records the annotation by its element, so KeepSourceInModel can later
    // reach it from the store's newer element.
    _superseded.insert(annot->GetNode().data(), annot);
    return true;
}
