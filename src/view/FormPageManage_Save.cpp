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

bool FormPageManage::SaveDocument(const QString &path, OfdSaveHandler::Report *report)
{
    if (path.isEmpty())
        return false;
    SetLastSavePath(path);
    OfdSaveHandler::Report made;
    return OfdSaveHandler::Save(*this, path, report ? *report : made);
}
