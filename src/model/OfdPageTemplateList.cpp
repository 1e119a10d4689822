/*
 * Keeps template references sorted by order. AddTemplate refuses a second reference with the same
 * TemplateID, while AppendAll takes every non-null one. MergeFrom adds another list's templates
 * one at a time through AddTemplate, so duplicates are dropped.
 */
#include "OfdPageTemplateList.h"

#include "model/OfdPageTemplate.h"

#include <algorithm>

bool OfdPageTemplateList::AddTemplate(const QSharedPointer<OfdPageTemplate> &pageTemplate)
{
    if (!pageTemplate)
        return false;
    const int templateId = pageTemplate->GetTemplateID();
    const bool present = std::any_of(items.cbegin(), items.cend(), [templateId](const auto &item) {
        return item->GetTemplateID() == templateId;
    });
    if (present)
        return false;
    items.append(pageTemplate);
    // stable_sort keeps templates with equal orders, such as those still at -1, in the order they
    // were added.
    SortByOrder();
    return true;
}

void OfdPageTemplateList::AppendAll(const QVector<QSharedPointer<OfdPageTemplate>> &templates)
{
    for (const QSharedPointer<OfdPageTemplate> &pageTemplate : templates) {
        if (pageTemplate)
            items.append(pageTemplate);
    }
    SortByOrder();
}

void OfdPageTemplateList::SortByOrder()
{
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &left, const auto &right) { return left->GetOrder() < right->GetOrder(); });
}

bool OfdPageTemplateList::MergeFrom(const OfdPageTemplateList &other)
{
    bool added = false;
    // A copy, so merging a list into itself is safe.
    const QVector<QSharedPointer<OfdPageTemplate>> otherItems = other.items;
    for (const QSharedPointer<OfdPageTemplate> &pageTemplate : otherItems)
        added = AddTemplate(pageTemplate) || added;
    return added;
}
