#ifndef EDITACTIONEVENT_MODEL_H
#define EDITACTIONEVENT_MODEL_H

#include "edit/EditActionEvent.h"

// The edit mode of text: how a page's characters are grouped into blocks.
class EditActionEvent_Model : public EditActionEvent
{
public:
    enum EditMode { Paragraph = 0, Line = 1, Select = 2 };

    int GetActionType() const override { return TypeModel; }
    int GetModel() const { return model; }
    void SetModel(int value) { model = value; }

private:
    int model = Paragraph;
};

#endif // EDITACTIONEVENT_MODEL_H
