#include "model/SealPicture.h"

bool SealPicture::IsOfd() const
{
    return type.toLower().contains(QLatin1String("ofd"));
}
