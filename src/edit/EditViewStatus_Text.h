#ifndef EDITVIEWSTATUS_TEXT_H
#define EDITVIEWSTATUS_TEXT_H

#include "edit/EditViewStatus.h"

class EditTextBlock;

// A text block is current: the text panel shows its font, colour, spacing and width mode.
class EditViewStatus_Text : public EditViewStatus
{
public:
    using EditViewStatus::EditViewStatus;
    void Refresh() override {}

    // Null when the block sends it; the edit page fills in its own pointer to the block.
    QSharedPointer<EditTextBlock> textBlock;
};

#endif // EDITVIEWSTATUS_TEXT_H
