// The document read again after the page editor's save: the rebuilt package numbers every
// page, object and resource afresh, so the old model no longer matches any file on disk.

#include "docwindow/FormOfdView.h"

#include "core/OfdFileReader.h"
#include "docwindow/DocwindowLog.h"

void FormOfdView::ReloadAfterEditSave(const QString &path)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(path)) {
        qCWarning(lcDocwindow) << "[FormOfdView::ReloadAfterEditSave] the saved file cannot be read:" << path;
        ReportOpenFailure(this, path, OfdFileReader::OpenFailureReason(reader->GetOpenFailure()));
        return;
    }
    // The password was known before the save and went into the new package: not asked again.
    filePath = path;
    StartDeferredOpen(reader);
}
