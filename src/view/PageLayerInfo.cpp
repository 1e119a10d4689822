/*
 * Gathers the templates and seals shown across page-layer records into lists without duplicates
 * and in a fixed order. Templates are unique by template ID and seals by SignedValue path, and the
 * first one met is kept. Each list is then stably sorted, so equal keys keep page order. Null
 * pages, templates and seals are skipped.
 */
#include "view/PageLayerInfo.h"

#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdSealStamp.h"

#include <algorithm>

namespace {

using SealList = QList<QSharedPointer<OfdSealStamp>>;

// Appends each non-null seal whose SignedValue path is not yet kept. The check scans kept
// linearly, so duplicates within seals itself are dropped too.
void AppendNewSeals(SealList &kept, const SealList &seals)
{
    for (const QSharedPointer<OfdSealStamp> &seal : seals) {
        if (!seal)
            continue;
        const bool known = std::any_of(kept.cbegin(), kept.cend(), [&seal](const QSharedPointer<OfdSealStamp> &item) {
            return item->SignedValuePath == seal->SignedValuePath;
        });
        if (!known)
            kept.append(seal);
    }
}

void SortBySignature(SealList &seals)
{
    // Stable, so seals with the same signature index stay in the order they were first met.
    std::stable_sort(seals.begin(), seals.end(), [](const QSharedPointer<OfdSealStamp> &a, const QSharedPointer<OfdSealStamp> &b) {
        return a->SignatureIndex < b->SignatureIndex;
    });
}

} // namespace

bool HasAnyPageAnnotations(const PageLayerInfoList &pages)
{
    // True once any non-null page holds an annotation list, even if that list is empty.
    return std::any_of(pages.cbegin(), pages.cend(),
                       [](const QSharedPointer<PageLayerInfo> &page) { return page && page->HasAnnotations(); });
}

QList<QSharedPointer<OfdPageTemplate>> CollectTemplates(const PageLayerInfoList &pages)
{
    QList<QSharedPointer<OfdPageTemplate>> kept;
    for (const QSharedPointer<PageLayerInfo> &page : pages) {
        const QSharedPointer<OfdPageTemplateList> templates = page ? page->GetTemplates() : nullptr;
        if (!templates)
            continue;
        for (const QSharedPointer<OfdPageTemplate> &item : templates->GetItems()) {
            if (!item)
                continue;
            const bool known = std::any_of(kept.cbegin(), kept.cend(), [&item](const QSharedPointer<OfdPageTemplate> &k) {
                return k->GetTemplateID() == item->GetTemplateID();
            });
            if (!known)
                kept.append(item);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const QSharedPointer<OfdPageTemplate> &a, const QSharedPointer<OfdPageTemplate> &b) {
        return a->GetOrder() < b->GetOrder();
    });
    return kept;
}

QList<QSharedPointer<OfdSealStamp>> CollectPageSeals(const PageLayerInfo &page)
{
    SealList kept;
    // Deduplicates the page's own seals: two seals with the same path leave only the first.
    AppendNewSeals(kept, page.GetSeals().toList());
    SortBySignature(kept);
    return kept;
}

QList<QSharedPointer<OfdSealStamp>> CollectSeals(const PageLayerInfoList &pages)
{
    SealList kept;
    for (const QSharedPointer<PageLayerInfo> &page : pages) {
        // Each page's list is already unique, and merging drops seals met on earlier pages. The
        // final sort orders the combined set, because per-page sorting alone leaves it ordered by
        // page.
        if (page)
            AppendNewSeals(kept, CollectPageSeals(*page));
    }
    SortBySignature(kept);
    return kept;
}
