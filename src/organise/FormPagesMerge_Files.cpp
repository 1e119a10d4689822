#include "organise/FormPagesMerge.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "core/ShellServices.h"
#include "creator/ExportPageList.h"
#include "creator/ModifiedPackageZip.h"
#include "creator/OrganisedDocumentParts.h"
#include "model/OfdChangedPart.h"
#include "organise/DialogFileMerge.h"
#include "organise/DocSource.h"
#include "organise/OrganiseLog.h"
#include "organise/OrganiserExportPage.h"
#include "organise/PageExportFlow.h"
#include "print/PageRangeSpec.h"
#include "model/OfdFileManage.h"
#include "model/SignatureSaveCheck.h"
#include "view/LastSavePath.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QHash>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>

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
    // A move still waiting for its mark would mark the tab again after the save.
    FlushIndexUpdate();
    saveError.clear();
    saveCancelled = false;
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
    const QSharedPointer<OfdFileManage> document = docSource ? docSource->doc : nullptr;
    auto pages = QSharedPointer<ExportPageList>::create();
    for (const PageEntry &entry : qAsConst(entries)) {
        const QSharedPointer<PageSource> &source = entry.source;
        if (!source)
            continue;
        auto item = QSharedPointer<ExportPageItem>::create();
        item->packageBytes = source->doc == document ? QByteArray() : source->data;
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
    if (!document || !document->GetFileReader()) {
        saveError = QStringLiteral("文档没有打开，原文件未改动。");
        return false;
    }
    // The document's changed parts come back as they were whatever happens: the organiser's
    // changes live in its page list until the saved file is read again.
    const QList<QSharedPointer<OfdChangedPart>> before = document->GetChangedParts();
    for (const PageEntry &entry : qAsConst(entries)) {
        const QSharedPointer<PageSource> &source = entry.source;
        if (source && source->scene)
            sceneIndex.insert(qMakePair(source->docKey, source->scene->GetPageIdFromModel()), source->scene);
    }
    const QByteArray bytes = BuildOrganisedPackage(document, pages);
    sceneIndex.clear();
    for (const QSharedPointer<OfdChangedPart> &part : document->GetChangedParts())
        document->RemoveChangedPart(part->Path);
    for (const QSharedPointer<OfdChangedPart> &part : before)
        document->AddChangedPart(part);
    if (bytes.isEmpty())
        return false;
    return WriteFileThroughTemp(path, bytes, &saveError);
}

QByteArray FormPagesMerge::BuildOrganisedPackage(const QSharedPointer<OfdFileManage> &document,
                                                  const QSharedPointer<ExportPageList> &pages)
{
    OrganisedDocumentParts parts(document);
    parts.SetCallback(this);
    parts.SetEncryptIniText(encryptIniText);
    if (!parts.Prepare(pages)) {
        saveError = QStringLiteral("无法写入页面的注释，原文件未改动：") + parts.GetErrorText();
        return QByteArray();
    }
    if (!RunWithProgress(parts.GetStepCount(), [&parts](const std::atomic<bool> &cancel, std::atomic<int> &done) {
            return parts.Build(&cancel, [&done](int step) { done.store(step); });
        })) {
        saveError = saveCancelled ? QStringLiteral("保存已取消，原文件未改动。")
                                  : QStringLiteral("无法生成新的文档，原文件未改动：") + parts.GetErrorText();
        return QByteArray();
    }
    parts.Store();
    // The same question and clean removal as every other save.
    SignatureSaveCheck check(document);
    const OfdSignatureList broken = check.BrokenBy(SignatureSaveCheck::ChangedPartPaths(*document));
    if (!broken.isEmpty()) {
        const QString question = SignatureSaveCheck::RemovalQuestion(broken.size());
        if (OfdNotifier::Instance()->Question(this, tr("警告"), question) != QMessageBox::Yes) {
            saveCancelled = true;
            saveError = QStringLiteral("签章保留，文档没有保存。");
            return QByteArray();
        }
        if (!check.RecordRemoval(broken)) {
            saveError = QStringLiteral("无法移除被破坏的签章，原文件未改动。");
            return QByteArray();
        }
    }
    if (!document->ApplyEncryptIni(encryptIniText)) {
        saveError = QStringLiteral("页面内容无法加密，原文件未改动。");
        return QByteArray();
    }
    ModifiedPackageZip zip(*document);
    QByteArray bytes;
    RunWithProgress(1, [&zip, &bytes](const std::atomic<bool> &, std::atomic<int> &done) {
        bytes = zip.Zip();
        done.store(1);
        return true;
    });
    if (bytes.isEmpty())
        saveError = QStringLiteral("无法生成新的文档，原文件未改动：") + zip.GetErrorText();
    return bytes;
}

// The work runs on the pool while a progress dialog shows its steps; the dialog's cancel
// asks the work to stop, and the window stays usable.
bool FormPagesMerge::RunWithProgress(int steps, const std::function<bool(const std::atomic<bool> &, std::atomic<int> &)> &work)
{
    std::atomic<bool> cancel(false);
    std::atomic<int> done(0);
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    QProgressDialog progress(tr("正在保存文档..."), tr("取消"), 0, steps, this);
    progress.setWindowTitle(tr("保存文档"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    connect(&progress, &QProgressDialog::canceled, &loop, [&cancel] { cancel.store(true); });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &progress, [&progress, &done] { progress.setValue(done.load()); });
    poll.start(50);
    watcher.setFuture(QtConcurrent::run([&work, &cancel, &done] { return work(cancel, done); }));
    if (!watcher.isFinished())
        loop.exec();
    poll.stop();
    if (cancel.load())
        saveCancelled = true;
    return watcher.result() && !cancel.load();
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
