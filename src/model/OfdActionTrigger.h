#ifndef OFDACTIONTRIGGER_H
#define OFDACTIONTRIGGER_H

// The event codes of page-object actions.
enum EN_ActionEvent {
    ActionEvent_DO = 0,    // document opened
    ActionEvent_PO = 1,    // page opened
    ActionEvent_CLICK = 2, // a click, and every unknown event
};

// The event that occurred, offered to a page object's actions.
struct OfdActionTrigger
{
    explicit OfdActionTrigger(int event = ActionEvent_CLICK) : Event(event) {}

    int Event;
};

#endif // OFDACTIONTRIGGER_H
