#include "organise/FormPagesMerge.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "organise/OrganiseLog.h"
#include "model/OfdFileManage.h"
#include "view/LastSavePath.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QHash>

QByteArray FormPagesMerge::ReadPackageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcOrganise) << "[FormPagesMerge::ReadPackageFile] cannot open" << path;
        return {};
    }
    if (file.size() > OfdFileReader::MaxPackageBytes) {
        qCWarning(lcOrganise) << "[FormPagesMerge::ReadPackageFile] larger than a package may be" << path;
        return {};
    }
    // Read at most one byte past the limit, so a file that grew meanwhile is still refused.
    const QByteArray bytes = file.read(OfdFileReader::MaxPackageBytes + 1);
    if (bytes.size() > OfdFileReader::MaxPackageBytes) {
        qCWarning(lcOrganise) << "[FormPagesMerge::ReadPackageFile] larger than a package may be" << path;
        return {};
    }
    return bytes;
}

void FormPagesMerge::ReportUnreadableFiles(const QStringList &names)
{
    if (names.isEmpty())
        return;
    OfdNotifier::Instance()->Warning(this, QStringLiteral("提示"),
                                     QStringLiteral("以下文件无法读取，没有插入页面：\n%1").arg(names.join('\n')));
}

bool FormPagesMerge::SaveFile(const QString &path)
{
    SetLastSavePath(path);
    saveError.clear();
    if (!SaveFileInner(path)) {
        qCWarning(lcOrganise) << "[FormPagesMerge::SaveFile]" << path << saveError;
        return false;
    }
    if (viewStatus)
        viewStatus->SetFileModified(false);
    return true;
}

bool FormPagesMerge::SaveFileInner(const QString &path)
{
    auto pages = QSharedPointer<ExportPageList>::create();
    QHash<int, QByteArray> documentBytes;
    for (const PageEntry &entry : qAsConst(entries)) {
        const QSharedPointer<PageSource> &source = entry.source;
        if (!source)
            continue;
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = source->data;
        if (item->packageBytes.isEmpty() && source->doc) {
            if (!documentBytes.contains(source->docKey))
                documentBytes.insert(source->docKey, source->doc->ReadPackageBytes());
            item->packageBytes = documentBytes.value(source->docKey);
        }
        item->document = source->doc;
        item->docKey = source->docKey;
        item->pageIndex = source->pageIndex;
        item->rotation = NormalizeAngle(entry.rotation) % 360;
        pages->pages.append(item);
    }
    if (pages->pages.isEmpty()) {
        saveError = QStringLiteral("没有可保存的页面，原文件未改动。");
        return false;
    }
    OfdPageExportJob job;
    job.SetCallback(this);
    const QSharedPointer<ExportResult> result = job.Run(pages, encryptIniText);
    if (!result || result->data.isEmpty()) {
        saveError = QStringLiteral("无法生成新的文档，原文件未改动。");
        return false;
    }
    return WriteFileThroughTemp(path, result->data, &saveError);
}

// The merge dialog and the page export flow come with their own classes; until they are
// part of the program these requests are logged and change nothing.
void FormPagesMerge::InsertFile()
{
    qCWarning(lcOrganise) << "[FormPagesMerge::InsertFile] the merge dialog is not available";
}

void FormPagesMerge::MergeFiles()
{
    qCWarning(lcOrganise) << "[FormPagesMerge::MergeFiles] the merge dialog is not available";
}

void FormPagesMerge::ExportSelected()
{
    qCWarning(lcOrganise) << "[FormPagesMerge::ExportSelected] the page export is not available";
}
