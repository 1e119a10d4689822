#include "view/FormPageManage.h"

#include "view/LastSavePath.h"
#include "view/OfdSaveHandler.h"

void FormPageManage::SetPasswordDigest(const QString &digest)
{
    _passwordDigest = digest;
}

QString FormPageManage::GetPasswordDigest() const
{
    return _passwordDigest;
}

bool FormPageManage::SaveDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    SetLastSavePath(path);
    return OfdSaveHandler::Save(*this, path);
}
