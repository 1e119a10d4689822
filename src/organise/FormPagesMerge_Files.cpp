/*
 * Saves the organiser's pages, merges other files in and exports pages. A save first flushes any
 * pending index update, then builds an export list from the entries and stores unsaved annotations
 * of built page scenes. It then assembles a new package through OrganisedDocumentParts and
 * OfdPackageWriter, running each long step on the pool behind a progress dialog. The document's
 * changed-part list is snapshotted before the build and restored after it, and saveError and
 * saveCancelled carry the reason for a failed save back to the caller. Inserting and merging files
 * go through DialogFileMerge, whose page range specs are added at the position it returns.
 */
#include "organise/FormPagesMerge.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "core/PoolTaskProgress.h"
#include "core/ShellServices.h"
#include "creator/ExportPageList.h"
#include "creator/OrganisedDocumentParts.h"
#include "package/OfdPackageWriter.h"
#include "model/OfdChangedPart.h"
#include "organise/DialogFileMerge.h"
#include "organise/DocSource.h"
#include "organise/OrganiseLog.h"
#include "organise/OrganiserExportPage.h"
#include "organise/PageExportFlow.h"
#include "print/PageRangeSpec.h"
#include "model/OfdFileManage.h"
#include "view/LastSavePath.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QHash>
#include <QMessageBox>

// The open failure is collected but not reported; callers see only empty bytes.
QByteArray FormPagesMerge::ReadPackageFile(const QString &path)
{
    OfdFileReader::OpenFailure failure = OfdFileReader::OpenFailure::None;
    return OfdFileReader::ReadPackageFile(path, &failure);
}

void FormPagesMerge::ReportUnreadableFiles(const QStringList &names)
{
    if (names.isEmpty())
        return;
    // One warning names every file that gave no pages, one per line.
    OfdNotifier::Instance()->Warning(this, QStringLiteral("提示"),
                                     QStringLiteral("以下文件无法读取，没有插入页面：\n%1").arg(names.join('\n')));
}

bool FormPagesMerge::SaveFile(const QString &path)
{
    SetLastSavePath(path);
    // A move still waiting for its mark would mark the tab again after the save.
    FlushIndexUpdate();
    // Both are reset for each save; RunWithProgress and the writer set them as the save goes.
    saveError.clear();
    saveCancelled = false;
    if (!SaveFileInner(path)) {
        qCWarning(lcOrganise) << "[FormPagesMerge::SaveFile]" << path << saveError;
        return false;
    }
    // Only a successful write clears the modified mark.
    if (viewStatus)
        viewStatus->SetFileModified(false);
    return true;
}

bool FormPagesMerge::SaveFileInner(const QString &path)
{
    const QSharedPointer<OfdFileManage> document = docSource ? docSource->doc : nullptr;
    auto pages = QSharedPointer<ExportPageList>::create();
    for (const PageEntry &entry : qAsConst(entries)) {
        const QSharedPointer<PageSource> &source = entry.source;
        if (!source)
            continue;
        auto item = QSharedPointer<ExportPageItem>::create();
        // Pages of the organised document itself refer to it directly; pages from other files
        // carry their package bytes.
        item->packageBytes = source->doc == document ? QByteArray() : source->data;
        item->document = source->doc;
        item->docKey = source->docKey;
        item->pageIndex = source->pageIndex;
        item->rotation = entry.rotation;
        pages->pages.append(item);
    }
    // Entries without a source are skipped, so a list holding only those counts as empty.
    if (pages->pages.isEmpty()) {
        saveError = QStringLiteral("没有可保存的页面，原文件未改动。");
        return false;
    }
    if (!document || !document->GetFileReader()) {
        saveError = QStringLiteral("文档没有打开，原文件未改动。");
        return false;
    }
    // The document's changed parts come back as they were whatever happens: the organiser's
    // changes live in its page list until the saved file is read again.
    const QList<QSharedPointer<OfdChangedPart>> before = document->GetChangedParts();
    // What the pages hold unsaved reaches their documents' annotation stores, which the save reads.
    for (const PageEntry &entry : qAsConst(entries)) {
        const QSharedPointer<PageSource> &source = entry.source;
        // A page whose scene was never made holds nothing unsaved.
        if (const QSharedPointer<OfdPageScene> scene = source ? source->Scene(false) : nullptr)
            scene->StoreAnnotations();
    }
    const QByteArray bytes = BuildOrganisedPackage(document, pages);
    // Drops every changed part the build left, then puts back the snapshot. This runs whether or
    // not the build succeeded.
    for (const QSharedPointer<OfdChangedPart> &part : document->GetChangedParts())
        document->RemoveChangedPart(part->Path);
    for (const QSharedPointer<OfdChangedPart> &part : before)
        document->AddChangedPart(part);
    // saveError was already set by BuildOrganisedPackage.
    if (bytes.isEmpty())
        return false;
    return OfdPackageWriter::WriteFile(path, bytes, &saveError);
}

QByteArray FormPagesMerge::BuildOrganisedPackage(const QSharedPointer<OfdFileManage> &document,
                                                  const QSharedPointer<ExportPageList> &pages)
{
    OrganisedDocumentParts parts(document);
    parts.SetEncryptIniText(encryptIniText);
    if (!parts.Prepare(pages)) {
        saveError = QStringLiteral("无法写入页面的注释，原文件未改动：") + parts.GetErrorText();
        return QByteArray();
    }
    // The build reports each finished step through done, which the progress dialog reads.
    if (!RunWithProgress(parts.GetStepCount(), [&parts](const std::atomic<bool> &cancel, std::atomic<int> &done) {
            return parts.Build(&cancel, [&done](int step) { done.store(step); });
        })) {
        // A cancel through the dialog gives the cancel message instead of the parts' error.
        saveError = saveCancelled ? QStringLiteral("保存已取消，原文件未改动。")
                                  : QStringLiteral("无法生成新的文档，原文件未改动：") + parts.GetErrorText();
        return QByteArray();
    }
    parts.Store();
    if (!document->ApplyEncryptIni(encryptIniText)) {
        saveError = QStringLiteral("页面内容无法加密，原文件未改动。");
        return QByteArray();
    }
    // The same question, clean removal and date stamp as every other save.
    OfdPackageWriter writer(document);
    if (!writer.Prepare(this)) {
        // A declined question counts as a cancel, not as a failure.
        saveCancelled = writer.IsDeclined();
        saveError = writer.IsDeclined() ? QStringLiteral("签章保留，文档没有保存。")
                                        : writer.GetErrorText() + QStringLiteral("原文件未改动。");
        return QByteArray();
    }
    QByteArray bytes;
    // Zipping counts as one step, and its result is judged by whether the bytes are empty, not by
    // the returned flag.
    RunWithProgress(1, [&writer, &bytes](const std::atomic<bool> &, std::atomic<int> &done) {
        bytes = writer.Zip();
        done.store(1);
        return true;
    });
    if (bytes.isEmpty())
        saveError = QStringLiteral("无法生成新的文档，原文件未改动：") + writer.GetErrorText();
    return bytes;
}

// The work runs on the pool while a progress dialog shows its steps; the dialog's cancel
// asks the work to stop, and the window stays usable.
bool FormPagesMerge::RunWithProgress(int steps, const std::function<bool(const std::atomic<bool> &, std::atomic<int> &)> &work)
{
    bool cancelled = false;
    const bool done = PoolTaskProgress::Run(this, tr("保存文档"), tr("正在保存文档..."), steps, work, &cancelled);
    // The flag stays set for the rest of the save; only SaveFile clears it.
    if (cancelled)
        saveCancelled = true;
    return done;
}

void FormPagesMerge::InsertFile()
{
    // The chooser starts in the last open folder; cancelling it opens no dialog.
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
    // The dialog's current page starts at the first selected page.
    dialog.SetCurrentPage(GetFirstSelectedIndex());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QVector<QSharedPointer<PageRangeSpec>> specs = dialog.GetEntries();
    // An accepted dialog with no files adds nothing.
    if (!specs.isEmpty())
        AddDocumentPages(dialog.GetInsertPosition(), specs);
}

void FormPagesMerge::ExportSelected()
{
    QVector<OrganiserExportPage> pages;
    // Every entry is passed with its source and rotation; the selected indexes say which ones to
    // export.
    pages.reserve(entries.size());
    for (const PageEntry &entry : qAsConst(entries)) {
        OrganiserExportPage page;
        page.source = entry.source;
        page.rotation = entry.rotation;
        pages.append(page);
    }
    PageExportFlow::ExportPages(this, pages, GetSelectedIndexes(), docSource ? docSource->path : QString());
}
