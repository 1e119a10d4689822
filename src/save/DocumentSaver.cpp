/*
 * Saves the document shown in a FormPageManage view by one of four routes, chosen by SaveDocument.
 * It writes the page editor's changes in place, or rebuilds the whole package when they cannot be.
 * Otherwise it rewrites the changed parts over the stored package, or copies the file when nothing
 * changed. Install registers a fresh saver for each save with OfdSaveHandler. Each route sets
 * errorText and report on failure and calls ClearModified on success.
 */
#include "save/DocumentSaver.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/OfdPathHelper.h"
#include "core/PoolTaskProgress.h"
#include "core/XmlNode.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "model/OfdFileManage.h"
#include "model/SignatureSaveCheck.h"
#include "package/OfdPackageWriter.h"
#include "save/EditFileSave.h"
#include "save/EditedDocumentParts.h"
#include "save/SaveLog.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdSaveHandler.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>


namespace {
QString NoDocumentText()
{
    return QStringLiteral("没有打开的文档。");
}
} // namespace

void DocumentSaver::Install()
{
    // A new saver per call, so errorText and report begin empty. report.error is set after the
    // copy so it carries the final error text, which is empty after a success.
    OfdSaveHandler::Install([](FormPageManage &view, const QString &target, OfdSaveHandler::Report &report) {
        DocumentSaver saver(view);
        const bool saved = saver.SaveDocument(target);
        report = saver.GetReport();
        if (!saved)
            qCWarning(lcSave) << "[DocumentSaver::SaveDocument] failed:" << target << saver.GetErrorText();
        report.error = saver.GetErrorText();
        return saved;
    });
}

DocumentSaver::DocumentSaver(FormPageManage &view)
    : view(view)
{
}

bool DocumentSaver::SaveDocument(const QString &target)
{
    // The check runs before any route, so no route can overwrite a file that replaced the opened
    // one.
    if (OwnFileWasReplaced(target))
        return false;
    // A null status skips the edit route; modified then depends only on the document's changed
    // parts.
    const QSharedPointer<OfdViewStatus> status = view.GetViewStatus();
    // The page editor's rebuild renumbers the whole package: when only changes made outside the
    // editor are pending, they are written over the stored package, which keeps every other part.
    if (status && status->IsEditModel() && (status->IsEditModified() || !status->IsFileModified()))
        return EditFileSave(target);
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    // Changes kept after a save to another file still belong in the next one.
    const bool modified = (status && status->IsFileModified()) || (document && !document->GetChangedParts().isEmpty());
    // With nothing modified, the stored package is copied unchanged.
    return modified ? ModifyFileSave(target) : CopyFileSave(target);
}

bool DocumentSaver::OwnFileWasReplaced(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    const QString own = reader ? reader->GetPath() : QString();
    // Refuses only when the reader's path still exists, the reader reports it no longer holds the
    // opened file, and the target is that path. An empty or missing path lets the save go on.
    if (own.isEmpty() || !QFileInfo::exists(own) || reader->PathHoldsOpenedFile())
        return false;
    if (QFileInfo(own).absoluteFilePath() != QFileInfo(target).absoluteFilePath() && !IsSameSaveFile(own, target))
        return false;
    errorText = QStringLiteral("文档的原文件在打开后已被其他文件替换（或链接已指向别处），为免覆盖那个文件，"
                               "没有保存。请另存为其他文件。");
    return true;
}

bool DocumentSaver::EditFileSave(const QString &target)
{
    // The scenes' annotations and watermarks first: the edits' parts build on what they change.
    const QSharedPointer<OfdFileManage> document = DocumentWithPagesWritten();
    if (!document)
        return false;
    // The edits build on the document that already holds the pages' annotations and watermarks.
    const auto edits = QSharedPointer<EditedDocumentParts>::create(document);
    if (!HandPagesToEditor(edits))
        return false;
    // If Build fails, nothing has been stored yet, so the rebuild starts from the document as the
    // editor left it.
    if (!edits->Build()) {
        qCWarning(lcSave) << "[DocumentSaver::EditFileSave] the edits cannot be written in place, the package is rebuilt:"
                          << edits->GetErrorText();
        return RebuildFileSave(target);
    }
    edits->Store();
    // onPool true: the package is zipped on the pool behind a progress dialog.
    if (WriteChangedParts(target, true))
        return true;
    // Still the editor's: a later save builds them again from its records.
    edits->Restore();
    return false;
}

bool DocumentSaver::RebuildFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document) {
        errorText = NoDocumentText();
        return false;
    }
    // The unsaved annotations and watermarks go into the rebuilt package too.
    view.StoreAnnotations();
    ::EditFileSave save(document);
    save.SetEncryptIni(view.GetPasswordDigest());
    const int signatures = save.SignatureCount();
    // A rebuilt package cannot keep signatures over the old bytes: the user decides first.
    if (signatures > 0) {
        if (!AskToRemoveSignatures(signatures))
            return false;
        save.SetDropSignatures(true);
        report.signaturesRemoved = true;
    }
    if (!HandPagesToEditor(save.GetContext()))
        return false;
    // Built on the pool behind a progress dialog that can cancel; the file is written here.
    QByteArray bytes;
    bool cancelled = false;
    // Progress is counted in pages, matching the page count reported by the progress callback.
    const int steps = document->GetPageCount();
    PoolTaskProgress::Run(&view, QObject::tr("保存文档"), QObject::tr("正在保存文档..."), steps,
                          [&save, &bytes](const std::atomic<bool> &cancel, std::atomic<int> &done) {
                              save.SetProgress(&cancel, [&done](int pages) { done.store(pages); });
                              bytes = save.BuildPackage();
                              return !bytes.isEmpty();
                          },
                          &cancelled);
    QString path = target;
    // An empty package, a cancel, or any write outcome other than Saved fails the save. Only a
    // cancel is reported as declined.
    if (bytes.isEmpty() || cancelled || save.Write(path, bytes) != ::EditFileSave::Outcome::Saved) {
        errorText = cancelled ? QStringLiteral("保存已取消，原文件未改动。") : save.GetErrorText();
        report.declined = cancelled;
        return false;
    }
    ClearModified();
    return true;
}

bool DocumentSaver::HandPagesToEditor(const QSharedPointer<FileSaveContextBase> &context)
{
    // Pages are handed over in view order, and the loop stops at the first page the editor cannot
    // save.
    const QSharedPointer<OfdEditPageManage> editor = EditPageTool::EditorOf(view, true);
    // No editor was ever made: every page is written as the document holds it.
    if (!editor)
        return true;
    for (FormOfdPage *page : view.GetPageList()) {
        if (!editor->SavePage(context, page)) {
            qCWarning(lcSave) << "FormPageManage::EditFileSave - save page failed" << (page ? page->GetPageId() : 0);
            // The number is 1-based: the third page in the list gives 3.
            errorText = QStringLiteral("第 %1 页无法保存。").arg(view.GetPageList().indexOf(page) + 1);
            return false;
        }
    }
    return true;
}

bool DocumentSaver::ModifyFileSave(const QString &target)
{
    return DocumentWithPagesWritten() && WriteChangedParts(target, false);
}

bool DocumentSaver::WriteChangedParts(const QString &target, bool onPool)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    // Encrypts from the plain content kept in the changed parts, so a retried save encrypts once.
    if (!document->ApplyEncryptIni(view.GetPasswordDigest())) {
        errorText = QStringLiteral("页面内容无法加密。");
        return false;
    }
    OfdPackageWriter writer(document);
    QByteArray bytes;
    // The pool route prepares, zips and writes the file in three steps, stopping at the first
    // failure. The other route lets the writer do all of it at once.
    const bool written = onPool ? writer.Prepare(&view) && ZipOnPool(writer, &bytes)
                                      && OfdPackageWriter::WriteFile(target, bytes, &errorText)
                                : writer.Write(&view, target);
    // An earlier decline is kept, even if this writer did not decline.
    report.declined = report.declined || writer.IsDeclined();
    report.signaturesRemoved = writer.RemovedSignatures();
    if (!written) {
        // An error already set by ZipOnPool or WriteFile is not replaced by the writer's own.
        if (errorText.isEmpty())
            errorText = writer.GetErrorText();
        return false;
    }
    const QSet<QString> writtenParts = writer.GetWrittenParts();
    AdoptSavedFile(*document, target, writtenParts);
    ClearModified();
    return true;
}

bool DocumentSaver::ZipOnPool(OfdPackageWriter &writer, QByteArray *bytes)
{
    bool cancelled = false;
    PoolTaskProgress::Run(&view, QObject::tr("保存文档"), QObject::tr("正在保存文档..."), writer.GetEntryCount(),
                          [&writer, bytes](const std::atomic<bool> &cancel, std::atomic<int> &done) {
                              writer.SetProgress(&cancel, [&done](int entries) { done.store(entries); });
                              *bytes = writer.Zip();
                              return !bytes->isEmpty();
                          },
                          &cancelled);
    // The progress callback refers to counters handed in by Run, so it is cleared once Run
    // returns.
    writer.SetProgress(nullptr, {});
    if (!cancelled && !bytes->isEmpty())
        return true;
    errorText = cancelled ? QStringLiteral("保存已取消，原文件未改动。") : writer.GetErrorText();
    report.declined = cancelled;
    return false;
}

bool DocumentSaver::AskToRemoveSignatures(int count)
{
    const QString question = SignatureSaveCheck::RemovalQuestion(count);
    // Any answer other than Yes counts as a refusal and marks the save as declined.
    if (OfdNotifier::Instance()->Question(&view, QObject::tr("警告"), question) == QMessageBox::Yes)
        return true;
    errorText = QStringLiteral("已取消：保存会移除文档中的签章。");
    report.declined = true;
    return false;
}

void DocumentSaver::AdoptSavedFile(OfdFileManage &document, const QString &target, const QSet<QString> &writtenParts)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    // After a save to another file, the reader and the changed parts stay as they are, so the next
    // save still includes those parts.
    if (!IsSameSaveFile(reader->GetPath(), target))
        return;
    // The file now holds every change: read it anew and forget what it holds.
    if (!reader->ReopenReplaced()) {
        qCWarning(lcSave) << "[DocumentSaver::ModifyFileSave] the saved file cannot be read again:" << target;
        return;
    }
    for (const QString &key : writtenParts)
        document.RemoveChangedPart(key);
    // The model and the pages now hold what was written, so the next save adds nothing twice.
    view.ReloadAnnotations();
}

bool DocumentSaver::CopyFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (!reader) {
        errorText = NoDocumentText();
        return false;
    }
    const QString source = reader->GetPath();
    // Saving onto the file itself with nothing changed writes nothing; only the modified flag is
    // cleared.
    if (IsExistingFile(source) && IsSameSaveFile(source, target)) {
        ClearModified();
        return true;
    }
    // The file the reader opened, also when it was moved or replaced since.
    const QString opened = reader->OpenedFilePath();
    // Copies the opened file when it still exists; otherwise writes the package bytes the reader
    // supplies.
    if (IsExistingFile(opened)) {
        if (!CopyFileThroughTemp(opened, target, &errorText))
            return false;
    } else if (!WriteFileThroughTemp(target, reader->ReadPackageBytes(), &errorText)) {
        return false;
    }
    ClearModified();
    return true;
}

bool DocumentSaver::UpdateDocInfo()
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    // Returns false when there is no document.
    return document && OfdPackageWriter::StampModDate(*document);
}

QSharedPointer<OfdFileManage> DocumentSaver::DocumentWithPagesWritten()
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document || !document->GetFileReader()) {
        errorText = NoDocumentText();
        return nullptr;
    }
    // A drawn annotation that cannot be written must not be lost silently.
    if (!WritePagesIntoDocument()) {
        errorText = QStringLiteral("注释无法写入文档。");
        return nullptr;
    }
    return document;
}

bool DocumentSaver::WritePagesIntoDocument()
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document)
        return false;
    auto pages = QSharedPointer<ExportPageList>::create();
    // Pages with no document of their own are skipped. Each other page is listed with its
    // document, that document's instance number and its page index.
    for (FormOfdPage *page : view.GetPageList()) {
        const QSharedPointer<OfdFileManage> source = page ? page->GetOfdFileManage() : nullptr;
        if (!source)
            continue;
        auto item = QSharedPointer<ExportPageItem>::create();
        item->document = source;
        item->docKey = source->GetInstanceNo();
        item->pageIndex = source->GetPageIndexById(page->GetPageId());
        pages->pages.append(item);
    }
    // Annotations are stored before the export job runs, so the job writes the current ones.
    view.StoreAnnotations();
    OfdPageExportJob job;
    return job.WriteIntoFileManage(pages, document.data());
}

void DocumentSaver::ClearModified()
{
    // errorText is cleared as well, so a successful save reports no error text.
    errorText.clear();
    if (const QSharedPointer<OfdViewStatus> status = view.GetViewStatus())
        status->SetFileModified(false);
}
