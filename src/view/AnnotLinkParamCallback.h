#ifndef ANNOTLINKPARAMCALLBACK_H
#define ANNOTLINKPARAMCALLBACK_H

#include "view/AnnotLinkParam.h"

#include <QSharedPointer>

// How the link tool asks its page view for a link target.
class AnnotLinkParamCallback
{
public:
    virtual ~AnnotLinkParamCallback() = default;
    virtual QSharedPointer<AnnotLinkParam> AskAnnotLinkParam() = 0;
};

#endif // ANNOTLINKPARAMCALLBACK_H
