#ifndef IOFDCREATORCALLBACK_H
#define IOFDCREATORCALLBACK_H

#include <QSharedPointer>

class OfdPageScene;

// How the package creator asks for the page scenes it copies from.
class IOfdCreatorCallback
{
public:
    virtual ~IOfdCreatorCallback() = default;
    // The scene of the page of that document instance; may be null.
    virtual QSharedPointer<OfdPageScene> GetCreatorPage(int fileManageId, int pageId) = 0;
};

#endif // IOFDCREATORCALLBACK_H
