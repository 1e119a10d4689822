#ifndef EDITVIEWSTATUS_IMAGE_H
#define EDITVIEWSTATUS_IMAGE_H

#include "edit/EditViewStatus.h"

class EditImageManage;

// An image is current: the image panel reads and changes it through the page's manager.
class EditViewStatus_Image : public EditViewStatus
{
public:
    using EditViewStatus::EditViewStatus;
    void Refresh() override {}

    QSharedPointer<EditImageManage> imageManage;
};

#endif // EDITVIEWSTATUS_IMAGE_H
