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

bool FormPageManage::SaveDocument(const QString &path, QString *error)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    if (path.isEmpty()) {
        why = QStringLiteral("没有保存位置。");
        return false;
    }
    SetLastSavePath(path);
    return OfdSaveHandler::Save(*this, path, &why);
}
