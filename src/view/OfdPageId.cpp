/*
 * Builds page identities and matches one against a document pointer and a page ID.
 */
#include "view/OfdPageId.h"

#include "model/OfdFileManage.h"

OfdPageId::OfdPageId(const QSharedPointer<OfdFileManage> &ofdFileManage, int pageId)
    : _ofdFileManage(ofdFileManage)
    , _pageId(pageId)
{
}

bool OfdPageId::IsSamePage(const QSharedPointer<OfdFileManage> &ofdFileManage, int pageId) const
{
    // A null document matches nothing, even a null argument.
    return _pageId != -1 && _pageId == pageId && _ofdFileManage && _ofdFileManage == ofdFileManage;
}
