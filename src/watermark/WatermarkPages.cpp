/*
 * Applies, removes and restores one watermark template across every page of a page view. Pages
 * with a built scene go through their WatermarkPageLayer. Other document pages are changed only in
 * the annotation store, where SetPending rewrites both the template list and the ready Watermark
 * annotations. Those annotations come from UnbuiltPageWriter, which writes each template once per
 * document and page size in a short-lived off-screen scene and gives every page a deep copy under
 * fresh object IDs. Each public call makes its own writer, so its cache lasts for that call alone.
 */
#include "watermark/WatermarkPages.h"

#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "render/OfdPageSceneContext.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"

#include <QHash>

namespace {
using TemplateList = QList<QSharedPointer<WatermarkTemplate>>;

// The layer of a page whose scene exists; no scene is made, so a long document is not built
// page by page.
WatermarkPageLayer *BuiltLayer(FormPageManage *pages, int index)
{
    const FormOfdPage *page = pages->GetBuiltPageAt(index);
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    return WatermarkPageLayer::Of(scene.data());
}

void RenumberObjects(const XmlNodePtr &node, OfdFileManage &document)
{
    static const QString id = QStringLiteral("ID");
    // Only nodes that already carry an ID get a new one, and children at any depth are renumbered,
    // so two pages never share object IDs.
    if (!node->GetAttribute(id).isEmpty())
        node->SetAttributeInt(id, document.NewObjectId());
    for (const XmlNodePtr &child : node->GetChildren())
        RenumberObjects(child, document);
}

// The Watermark annotations of pages without a scene: each template written once per document
// and page size, by an item in a scene of the first such page, which lends it the document and
// the size, and copied under new object IDs for every page.
class UnbuiltPageWriter
{
public:
    QList<XmlNodePtr> Write(const OfdPageId &page, const TemplateList &templates)
    {
        QList<XmlNodePtr> nodes;
        const QSizeF area = page._ofdFileManage->MeasurePageArea(page._pageId).size();
        for (const QSharedPointer<WatermarkTemplate> &watermark : templates) {
            // Two pages of one document with the same template and the same area give the same
            // key, so the second page copies the first page's nodes. A page with a different area
            // gets its own write.
            const QString key = QStringLiteral("%1 %2 %3 %4")
                                    .arg(quintptr(page._ofdFileManage.data()))
                                    .arg(quintptr(watermark.data()))
                                    .arg(area.width())
                                    .arg(area.height());
            auto found = written.find(key);
            if (found == written.end())
                found = written.insert(key, WriteOnce(page, watermark));
            for (const XmlNodePtr &node : qAsConst(*found)) {
                // Each page receives a clone, never the cached nodes themselves, because one
                // cached list serves many pages.
                const XmlNodePtr copy = node->DeepClone();
                RenumberObjects(copy, *page._ofdFileManage);
                nodes.append(copy);
            }
        }
        return nodes;
    }

private:
    static QList<XmlNodePtr> WriteOnce(const OfdPageId &page, const QSharedPointer<WatermarkTemplate> &watermark)
    {
        QSharedPointer<OfdPageScene> scene(new OfdPageScene);
        scene->SetOfdFileManage(page._ofdFileManage);
        scene->SetPageId(page._pageId);
        scene->SetPageUsage(OfdPageSceneContext::OffScreenPage);
        scene->TryCreateScene(false);
        // The item is added to the scene before building, as the annotation writer reaches the
        // document through it. At return the shared pointer releases the scene, which takes its
        // item with it.
        auto *item = new OfdGraphicsWatermark;
        scene->addItem(item);
        item->SetWatermarkTemplate(watermark);
        item->SetPageSize(scene->GetPageWidth(), scene->GetPageHeight());
        const XmlNodeList nodes = item->BuildAnnotations();
        return QList<XmlNodePtr>(nodes.cbegin(), nodes.cend());
    }

    QHash<QString, QList<XmlNodePtr>> written;
};

// The templates of that ID (every one for an empty ID) out of the list; those taken.
TemplateList TakeTemplates(TemplateList &templates, const QString &watermarkId)
{
    TemplateList taken;
    for (auto it = templates.begin(); it != templates.end();) {
        // Null entries are neither taken nor removed.
        if (*it && (watermarkId.isEmpty() || (*it)->WatermarkId == watermarkId)) {
            taken.append(*it);
            it = templates.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

// What a page without a scene carries goes into the store, its templates with their annotations.
void SetPending(const OfdPageId &page, const TemplateList &templates, UnbuiltPageWriter &writer)
{
    const QSharedPointer<AnnotationStore> store = page._ofdFileManage->GetAnnotationStore();
    // Both lists are replaced whole, so the templates and their annotations always describe the
    // same set.
    store->SetWatermarkTemplates(page._pageId, templates);
    store->SetWatermarks(page._pageId, writer.Write(page, templates));
}

QSharedPointer<OfdPageId> DocumentPage(FormPageManage *pages, int index)
{
    const QSharedPointer<OfdPageId> page = pages->GetPageRef(index);
    // A page with no document behind it is left out of every operation.
    return page && page->_ofdFileManage ? page : nullptr;
}
} // namespace

void WatermarkPages::SetOnPages(FormPageManage *pages, const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!pages || !watermark)
        return;
    UnbuiltPageWriter writer;
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const bool applies = watermark->AppliesToPage(index);
        // A built page updates its own layer, which also records the store; nothing here writes
        // the store for it.
        if (WatermarkPageLayer *layer = BuiltLayer(pages, index)) {
            if (applies)
                layer->SetWatermark(watermark);
            else
                layer->RemoveWatermark(watermark->WatermarkId);
            continue;
        }
        const QSharedPointer<OfdPageId> page = DocumentPage(pages, index);
        if (!page)
            continue;
        TemplateList templates = page->_ofdFileManage->GetAnnotationStore()->GetWatermarkTemplates(page->_pageId);
        // Any earlier copy of this ID is dropped, so the list holds the template at most once;
        // `had` records whether the page carried it.
        const bool had = !TakeTemplates(templates, watermark->WatermarkId).isEmpty();
        if (applies)
            templates.append(watermark);
        else
            WatermarkPageLayer::RemoveWatermarkAnnotsFromModel(page->_ofdFileManage, page->_pageId,
                                                               watermark->WatermarkId);
        // A page that neither had the template nor receives it is left untouched, so no
        // annotations are written for it.
        if (applies || had)
            SetPending(*page, templates, writer);
    }
}

QHash<int, PageWatermarkRemoval> WatermarkPages::TakeFromPages(FormPageManage *pages, const QString &watermarkId)
{
    QHash<int, PageWatermarkRemoval> removals;
    UnbuiltPageWriter writer;
    for (int index = 0; pages && index < pages->GetPageCount(); ++index) {
        PageWatermarkRemoval removal;
        if (WatermarkPageLayer *layer = BuiltLayer(pages, index)) {
            removal = layer->TakeWatermarks(watermarkId);
        } else if (const QSharedPointer<OfdPageId> page = DocumentPage(pages, index)) {
            TemplateList templates =
                page->_ofdFileManage->GetAnnotationStore()->GetWatermarkTemplates(page->_pageId);
            removal.added = TakeTemplates(templates, watermarkId);
            // The store is rewritten only when templates went, while stored annotations are
            // searched on every unbuilt page.
            if (!removal.added.isEmpty())
                SetPending(*page, templates, writer);
            removal.stored =
                WatermarkPageLayer::RemoveWatermarkAnnotsFromModel(page->_ofdFileManage, page->_pageId, watermarkId);
        }
        // Only pages that lost something get an entry, so a call that finds nothing returns an
        // empty hash.
        if (!removal.IsEmpty())
            removals.insert(index, removal);
    }
    return removals;
}

void WatermarkPages::RestoreOnPages(FormPageManage *pages, const QHash<int, PageWatermarkRemoval> &removals)
{
    UnbuiltPageWriter writer;
    for (auto it = removals.cbegin(); pages && it != removals.cend(); ++it) {
        // A page built since the removal takes everything back through its layer, including
        // templates taken from the store.
        if (WatermarkPageLayer *layer = BuiltLayer(pages, it.key())) {
            layer->RestoreWatermarks(it.value());
            continue;
        }
        const QSharedPointer<OfdPageId> page = DocumentPage(pages, it.key());
        if (!page)
            continue;
        if (!it.value().added.isEmpty()) {
            TemplateList templates =
                page->_ofdFileManage->GetAnnotationStore()->GetWatermarkTemplates(page->_pageId);
            for (const QSharedPointer<WatermarkTemplate> &watermark : it.value().added) {
                // A template of the same ID added since the removal is replaced, so each ID stays
                // in the list once.
                TakeTemplates(templates, watermark->WatermarkId);
                templates.append(watermark);
            }
            SetPending(*page, templates, writer);
        }
        // Stored annotations go back into their files even when no template was taken from this
        // page.
        WatermarkPageLayer::RestoreWatermarkAnnots(it.value().stored);
    }
}
