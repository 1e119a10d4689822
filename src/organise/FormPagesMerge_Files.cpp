#include "organise/FormPagesMerge.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "core/ShellServices.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "organise/DialogFileMerge.h"
#include "organise/DocSource.h"
#include "organise/OrganiseLog.h"
#include "organise/OrganiserExportPage.h"
#include "organise/PageExportFlow.h"
#include "print/PageRangeSpec.h"
#include "model/OfdFileManage.h"
#include "view/LastSavePath.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QHash>

QByteArray FormPagesMerge::ReadPackageFile(const QString &path)
{
    OfdFileReader::OpenFailure failure = OfdFileReader::OpenFailure::None;
    return OfdFileReader::ReadPackageFile(path, &failure);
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
        item->rotation = entry.rotation;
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

void FormPagesMerge::InsertFile()
{
    const QStringList paths = ChooseOfdFiles(ShellServices::GetLastOpenDir());
    if (!paths.isEmpty())
        RunMergeDialog(paths);
}

void FormPagesMerge::MergeFiles()
{
    RunMergeDialog(QStringList());
}

void FormPagesMerge::RunMergeDialog(const QStringList &paths)
{
    DialogFileMerge dialog;
    dialog.AddFiles(paths);
    dialog.SetCurrentPage(GetFirstSelectedIndex());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QVector<QSharedPointer<PageRangeSpec>> specs = dialog.GetEntries();
    if (!specs.isEmpty())
        AddDocumentPages(dialog.GetInsertPosition(), specs);
}

void FormPagesMerge::ExportSelected()
{
    QVector<OrganiserExportPage> pages;
    pages.reserve(entries.size());
    for (const PageEntry &entry : qAsConst(entries)) {
        OrganiserExportPage page;
        page.source = entry.source;
        page.rotation = entry.rotation;
        pages.append(page);
    }
    PageExportFlow::ExportPages(this, pages, GetSelectedIndexes(), docSource ? docSource->path : QString());
}
