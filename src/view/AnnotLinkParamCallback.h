#ifndef ANNOTLINKPARAMCALLBACK_H
#define ANNOTLINKPARAMCALLBACK_H

#include "view/AnnotLinkParam.h"

#include <QSharedPointer>

// How the link tool asks its page view for a link target, and how a click on a link
// reaches the page view that follows it.
class AnnotLinkParamCallback
{
public:
    virtual ~AnnotLinkParamCallback() = default;
    virtual QSharedPointer<AnnotLinkParam> AskAnnotLinkParam() = 0;
    // Asks the user first; a target outside the document is refused with a word why.
    virtual void FollowAnnotLink(const AnnotLinkParam &link) = 0;
};

#endif // ANNOTLINKPARAMCALLBACK_H
