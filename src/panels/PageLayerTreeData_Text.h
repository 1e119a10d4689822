#ifndef PAGELAYERTREEDATA_TEXT_H
#define PAGELAYERTREEDATA_TEXT_H

#include "panels/PageLayerTreeData.h"

// The page content node "正文".
class PageLayerTreeData_Text : public PageLayerTreeData
{
public:
    int GetKind() const override { return PageLayerNode_Text; }
};

#endif // PAGELAYERTREEDATA_TEXT_H
