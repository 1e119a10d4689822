#ifndef PAGELAYERTREEDATA_SEAL_H
#define PAGELAYERTREEDATA_SEAL_H

#include "panels/PageLayerTreeData.h"

class OfdSealStamp;

// One seal node, keyed by its signature's SignedValue path.
class PageLayerTreeData_Seal : public PageLayerTreeData
{
public:
    int GetKind() const override { return PageLayerNode_Seal; }

    QSharedPointer<OfdSealStamp> seal;
};

#endif // PAGELAYERTREEDATA_SEAL_H
