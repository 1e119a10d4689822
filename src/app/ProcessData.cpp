#include "app/ProcessData.h"

QString ProcessData::GetUserName() const
{
    return userName;
}
