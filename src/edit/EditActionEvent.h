#ifndef EDITACTIONEVENT_H
#define EDITACTIONEVENT_H

// One user action of a property panel or tool bar on the edited page, travelling as
// QSharedPointer<EditActionEvent> down to the page editor. Receivers read GetActionType
// and then cast to the class. An optional value of a subclass is a shared pointer that is
// null while the property stays unchanged; a plain flag of false means no request.
class EditActionEvent
{
public:
    enum ActionType {
        TypeBase = 0,
        TypeModel = 1,
        TypeOperation = 2,
        TypeFont = 3,
        TypeBlock = 4,
        TypeImage = 5,
        TypePath = 6,
        TypeToolbar = 7,
    };

    virtual ~EditActionEvent();
    virtual int GetActionType() const { return TypeBase; }
};

#endif // EDITACTIONEVENT_H
