#ifndef OFDPAGEID_H
#define OFDPAGEID_H

#include <QSharedPointer>

class OfdFileManage;

// One page of one open document. Holds the document strongly, so an identity keeps the
// document alive after its page controller and scene are gone.
class OfdPageId
{
public:
    OfdPageId() = default;
    OfdPageId(const QSharedPointer<OfdFileManage> &ofdFileManage, int pageId);

    // Same document object (not an equal file name) and the same page ID; an unset
    // page ID (-1) matches nothing.
    bool IsSamePage(const QSharedPointer<OfdFileManage> &ofdFileManage, int pageId) const;

    QSharedPointer<OfdFileManage> _ofdFileManage;
    int _pageId = -1;
};

#endif // OFDPAGEID_H
