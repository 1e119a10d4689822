#include "render/PageLayerSelectInfo.h"

#include "model/OfdPageTemplate.h"

#include <algorithm>

bool PageLayerSelectInfo::IsTemplateShown(int templateId) const
{
    return std::any_of(shownTemplates.cbegin(), shownTemplates.cend(),
                       [templateId](const QSharedPointer<OfdPageTemplate> &shown) {
                           return shown && shown->GetTemplateID() == templateId;
                       });
}
