/*
 * Keeps the password digest and saves the document through OfdSaveHandler, recording the path as
 * the last save path before saving.
 */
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
    OfdSaveHandler::Report made;
    // When no report is passed, a local one takes the error, so both branches always have a report
    // to fill.
    OfdSaveHandler::Report &done = report ? *report : made;
    if (path.isEmpty()) {
        done.error = QStringLiteral("没有保存位置。");
        return false;
    }
    SetLastSavePath(path);
    return OfdSaveHandler::Save(*this, path, done);
}
