/*
 * Finds per-page layer records and turns them into the tri-state check marks of the layer panel's
 * summary branch. Content counts every page, and annotations count only pages with an annotation
 * state. Templates and seals count only pages that list the layer as shown or hidden. Every record
 * is dereferenced, so the list must hold no nulls.
 */
#include "view/PageLayerSelectInfoManage.h"

#include "render/PageLayerSelectInfo.h"

namespace {

// Checked when every counted record shows, unchecked when none does; a layer no page
// mentions reads as checked.
int StateOf(int shown, int hidden)
{
    if (hidden == 0)
        return Qt::Checked;
    // Shown 2 and hidden 1 give partially checked; shown 0 and hidden 1 give unchecked.
    return shown > 0 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

QSharedPointer<PageLayerSelectInfo> PageLayerSelectInfoManage::FindPage(const QSharedPointer<OfdFileManage> &document,
                                                                        int pageId) const
{
    for (const QSharedPointer<PageLayerSelectInfo> &page : pages) {
        // Documents match by shared-pointer identity, not by file. Null records are skipped.
        if (page && page->document == document && page->pageId == pageId)
            return page;
    }
    return nullptr;
}

void PageLayerSelectInfoManage::SetCurrentPage(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    // Null when no record matches, which also clears any earlier current page.
    currentPage = FindPage(document, pageId);
}

int PageLayerSelectInfoManage::ContentCheckState() const
{
    int shown = 0;
    for (const QSharedPointer<PageLayerSelectInfo> &page : pages)
        shown += page->contentVisible ? 1 : 0;
    // With no pages this reads as unchecked, unlike the template and seal states.
    if (shown == 0)
        return Qt::Unchecked;
    return shown == pages.size() ? Qt::Checked : Qt::PartiallyChecked;
}

int PageLayerSelectInfoManage::AnnotCheckState() const
{
    int counted = 0;
    int shown = 0;
    for (const QSharedPointer<PageLayerSelectInfo> &page : pages) {
        if (!page->hasAnnotState)
            continue;
        ++counted;
        shown += page->annotVisible ? 1 : 0;
    }
    // When no page has an annotation state, counted stays 0 and the result is unchecked.
    if (shown == 0)
        return Qt::Unchecked;
    return shown == counted ? Qt::Checked : Qt::PartiallyChecked;
}

int PageLayerSelectInfoManage::TemplateCheckState(int templateId) const
{
    int shown = 0;
    int hidden = 0;
    for (const QSharedPointer<PageLayerSelectInfo> &page : pages) {
        if (page->IsTemplateShown(templateId))
            ++shown;
        else if (page->IsTemplateHidden(templateId))
            ++hidden;
    }
    return StateOf(shown, hidden);
}

int PageLayerSelectInfoManage::SealCheckState(const QString &sealKey) const
{
    int shown = 0;
    int hidden = 0;
    for (const QSharedPointer<PageLayerSelectInfo> &page : pages) {
        if (page->IsSealShown(sealKey))
            ++shown;
        else if (page->IsSealHidden(sealKey))
            ++hidden;
    }
    return StateOf(shown, hidden);
}
