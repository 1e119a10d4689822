#ifndef PAGELAYERINFO_H
#define PAGELAYERINFO_H

#include <QSharedPointer>

class OfdFileManage;

// One entry picked in the page-layer panel: the page it belongs to.
class PageLayerInfo
{
public:
    QSharedPointer<OfdFileManage> ofdFileManage;
    int pageId = -1;
};

#endif // PAGELAYERINFO_H
