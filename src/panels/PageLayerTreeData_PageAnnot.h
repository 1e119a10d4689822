/*
 * Marks a page-layer tree node as the annotations node by returning its own kind.
 */
#ifndef PAGELAYERTREEDATA_PAGEANNOT_H
#define PAGELAYERTREEDATA_PAGEANNOT_H

#include "panels/PageLayerTreeData.h"

// The annotations node "注释".
class PageLayerTreeData_PageAnnot : public PageLayerTreeData
{
public:
    int GetKind() const override { return PageLayerNode_PageAnnot; }
};

#endif // PAGELAYERTREEDATA_PAGEANNOT_H
