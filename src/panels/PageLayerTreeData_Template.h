#ifndef PAGELAYERTREEDATA_TEMPLATE_H
#define PAGELAYERTREEDATA_TEMPLATE_H

#include "panels/PageLayerTreeData.h"

class OfdPageTemplate;

// One template node, keyed by its TemplateID.
class PageLayerTreeData_Template : public PageLayerTreeData
{
public:
    int GetKind() const override { return PageLayerNode_Template; }

    QSharedPointer<OfdPageTemplate> templateRef;
};

#endif // PAGELAYERTREEDATA_TEMPLATE_H
