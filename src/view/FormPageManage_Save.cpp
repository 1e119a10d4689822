#include "view/FormPageManage.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "view/LastSavePath.h"
#include "view/OfdViewStatus.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QFileInfo>

namespace {
bool IsSameFile(const QString &first, const QString &second)
{
    const QString canonical = QFileInfo(first).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(second).canonicalFilePath();
}

// The package as it was opened, copied byte for byte. The copy goes to a temporary file
// beside the target first, so a failed write leaves the target as it was.
bool CopyPackage(const QSharedPointer<OfdFileReader> &reader, const QString &target)
{
    if (!reader) {
        qCWarning(lcView) << "[FormPageManage::SaveDocument] no package to copy";
        return false;
    }
    // The unchanged package is already there.
    if (IsSameFile(reader->GetPath(), target))
        return true;
    // From memory for a document opened from bytes, else from its file.
    const QByteArray bytes = reader->ReadPackageBytes();
    if (bytes.isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::SaveDocument] cannot read the package" << reader->GetPath();
        return false;
    }
    if (!WriteFileBytes(target, bytes)) {
        qCWarning(lcView) << "[FormPageManage::SaveDocument] cannot write" << target;
        return false;
    }
    return true;
}
} // namespace

void FormPageManage::SetPasswordDigest(const QString &digest)
{
    _passwordDigest = digest;
}

bool FormPageManage::SaveDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    SetLastSavePath(path);
    if (!_ofdFileManage) {
        qCWarning(lcView) << "[FormPageManage::SaveDocument] no document";
        return false;
    }
    const bool edited = _ofdViewStatus && _ofdViewStatus->IsEditModel();
    const bool modified = (_ofdViewStatus && _ofdViewStatus->IsFileModified())
                          || !_ofdFileManage->GetChangedParts().isEmpty();
    if (edited || modified) {
        // Later: the edited-document writer and the rebuild of changed parts, with the document saving.
        qCWarning(lcView) << "[FormPageManage::SaveDocument] not available yet";
        return false;
    }
    return CopyPackage(_ofdFileManage->GetFileReader(), path);
}
