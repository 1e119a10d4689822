#ifndef EDITVIEWSTATUS_PATH_H
#define EDITVIEWSTATUS_PATH_H

#include "edit/EditViewStatus.h"

class EditPathManage;

// A path is current: the shape panel reads and changes it through the page's manager.
// Null manager in the nothing-selected status.
class EditViewStatus_Path : public EditViewStatus
{
public:
    using EditViewStatus::EditViewStatus;
    void Refresh() override {}

    QSharedPointer<EditPathManage> pathManage;
};

#endif // EDITVIEWSTATUS_PATH_H
