#ifndef MSGINFO_H
#define MSGINFO_H

#include <QSharedPointer>
#include <QTime>

class MainToolbarAction;

// A small message a document window posts to the main window's queue.
class MsgInfo
{
public:
    enum Type : int {
        // Refresh the current document window's action states.
        Type_RefreshActions = 1,
    };

    Type type = Type_RefreshActions;
    QTime created;
    int reserved = 0;
    // What caused the message; the main window does not read it.
    QSharedPointer<MainToolbarAction> payload;
};

#endif // MSGINFO_H
