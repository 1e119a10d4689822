/*
 * Answers shown and hidden queries by linear scans of the four lists. Shown and hidden lists are
 * searched independently, so an id in neither list answers false to both.
 */
#include "render/PageLayerSelectInfo.h"

#include "model/OfdPageTemplate.h"
#include "model/OfdSealStamp.h"

#include <algorithm>

namespace {

bool HasTemplate(const QList<QSharedPointer<OfdPageTemplate>> &templates, int templateId)
{
    return std::any_of(templates.cbegin(), templates.cend(), [templateId](const QSharedPointer<OfdPageTemplate> &item) {
        // Null entries never match, and an empty list gives false.
        return item && item->GetTemplateID() == templateId;
    });
}

bool HasSeal(const QList<QSharedPointer<OfdSealStamp>> &seals, const QString &key)
{
    return std::any_of(seals.cbegin(), seals.cend(), [&key](const QSharedPointer<OfdSealStamp> &item) {
        // The path must equal the key exactly, case included.
        return item && item->SignedValuePath == key;
    });
}

} // namespace

bool PageLayerSelectInfo::IsTemplateShown(int templateId) const
{
    return HasTemplate(shownTemplates, templateId);
}

bool PageLayerSelectInfo::IsTemplateHidden(int templateId) const
{
    return HasTemplate(hiddenTemplates, templateId);
}

bool PageLayerSelectInfo::IsSealShown(const QString &key) const
{
    return HasSeal(shownSeals, key);
}

bool PageLayerSelectInfo::IsSealHidden(const QString &key) const
{
    return HasSeal(hiddenSeals, key);
}
