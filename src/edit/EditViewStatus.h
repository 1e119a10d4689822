#ifndef EDITVIEWSTATUS_H
#define EDITVIEWSTATUS_H

#include <QSharedPointer>

class OfdEditPage;

// What is current on an edited page, for the property panels; travels up as
// QSharedPointer<EditViewStatus> from a block or the edit page to the document window.
// Relays fill in their pointers on the way. Receivers tell the kinds apart by dynamic cast.
class EditViewStatus
{
public:
    enum State {
        // The object was selected or its values changed.
        Changed = 0,
        // The user asked for the object's properties.
        ShowProperties = 1,
        // Nothing is selected: every property panel hides.
        NothingSelected = 2,
    };

    explicit EditViewStatus(int state = Changed) : state(state) {}
    virtual ~EditViewStatus();
    // Keeps the class abstract; the kinds do nothing in it.
    virtual void Refresh() = 0;

    int state;
    // Filled in by the editor manager when it relays the status.
    QSharedPointer<OfdEditPage> editPage;
};

#endif // EDITVIEWSTATUS_H
