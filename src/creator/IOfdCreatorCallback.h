#ifndef IOFDCREATORCALLBACK_H
#define IOFDCREATORCALLBACK_H

#include <QSharedPointer>

class OfdPageScene;

// How a creator asks its caller for the live scene of a source page.
class IOfdCreatorCallback
{
public:
    virtual ~IOfdCreatorCallback() = default;
    // The scene showing that page of the document with that key; null when none.
    virtual QSharedPointer<OfdPageScene> GetCreatorPage(int docKey, int pageId) = 0;
};

#endif // IOFDCREATORCALLBACK_H
