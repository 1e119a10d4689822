/*
 * Drives the rebuild save of one document. The constructor creates a FileSaveContext run, and the
 * setters forward encryption, object indexes, typed characters and progress to it. BuildPackage
 * takes the run away, saves the pages and then the document-level parts, and returns the package
 * bytes. Save and Write then put those bytes on disk with the document's package reader closed.
 * The outcome and errorText fields record the result of the last stage for the caller.
 */
#include "save/EditFileSave.h"

#include "core/FileReplace.h"
#include "core/OfdFileReader.h"
#include "edit/EditCharInfo.h"
#include "package/OfdPackageWriter.h"
#include "model/OfdFileManage.h"
#include "save/FileSaveContext.h"
#include "save/SaveLog.h"

#include <utility>

EditFileSave::EditFileSave(const QSharedPointer<OfdFileManage> &document)
    : document(document)
{
    // Without a document there is no run: every setter then does nothing and BuildPackage fails at
    // once.
    if (document)
        context = QSharedPointer<FileSaveContext>::create(document);
}

EditFileSave::~EditFileSave() = default;

QSharedPointer<FileSaveContextBase> EditFileSave::GetContext() const
{
    return context;
}

void EditFileSave::SetEncryptIni(const QString &text)
{
    if (context)
        context->SetEncryptIni(text);
}

void EditFileSave::SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index)
{
    if (context)
        context->SetObjectIndex(pageId, index);
}

void EditFileSave::SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars)
{
    if (context)
        context->SetNewChars(pageId, chars);
}

void EditFileSave::SetProgress(const std::atomic<bool> *cancelFlag, const std::function<void(int)> &pageDone)
{
    cancel = cancelFlag;
    if (context)
        context->SetProgress(cancelFlag, pageDone);
}

int EditFileSave::SignatureCount() const
{
    OfdSignatureList signatures;
    return document ? document->GetSignatures(signatures) : 0;
}

QByteArray EditFileSave::BuildPackage()
{
    // Both start as a generic failure, so each early return below reports one; only the success
    // path clears the text.
    outcome = Outcome::Failed;
    errorText = QStringLiteral("无法重新生成文档包。");
    if (!context)
        return QByteArray();
    const int signatures = SignatureCount();
    // The run is still held at this point, so a caller can allow dropping signatures and call
    // BuildPackage again.
    if (signatures > 0 && !dropSignatures) {
        qCWarning(lcSave) << "[EditFileSave::BuildPackage] would drop" << signatures << "signatures; not allowed";
        outcome = Outcome::SignaturesWouldBeDropped;
        errorText = QStringLiteral("保存会移除文档中的签章，未得到同意。");
        return QByteArray();
    }
    // A run writes its pages once: a second build would list every page twice.
    const QSharedPointer<FileSaveContext> run = std::exchange(context, {});
    const bool pagesSaved = run->SavePages();
    // Cancellation is checked before the page result, so a cancelled run reports the cancel
    // message and not a page failure; the run is already consumed and cannot be resumed.
    if (cancel && cancel->load()) {
        errorText = QStringLiteral("保存已取消，原文件未改动。");
        return QByteArray();
    }
    if (!pagesSaved) {
        qCWarning(lcSave) << "FormPageManage::EditFileSave - save page failed";
        errorText = QStringLiteral("有页面无法保存。");
        return QByteArray();
    }
    run->SaveDocInfo();
    run->SaveDocumentEntries();
    run->SaveAttachments();
    run->SaveCustomTags();
    const QByteArray bytes = run->GenerateFileData();
    // An empty package keeps the generic message set at the start.
    if (bytes.isEmpty()) {
        qCWarning(lcSave) << "FormPageManage::EditFileSave - generated file data is empty";
        return QByteArray();
    }
    if (signatures > 0)
        qCWarning(lcSave) << "[EditFileSave::BuildPackage] dropped" << signatures << "signatures by leave of the user";
    outcome = Outcome::Saved;
    errorText.clear();
    return bytes;
}

EditFileSave::Outcome EditFileSave::Save(QString &target)
{
    const QByteArray bytes = BuildPackage();
    if (bytes.isEmpty())
        return outcome;
    return Write(target, bytes);
}

EditFileSave::Outcome EditFileSave::Write(QString &target, const QByteArray &bytes)
{
    // The target is passed by reference, so the caller sees the name actually written: "report"
    // becomes "report.ofd", while "A.OFD" stays as it is.
    target = WithOfdSuffix(target);
    outcome = WriteClosingReader(target, bytes) ? Outcome::Saved : Outcome::Failed;
    return outcome;
}

bool EditFileSave::WriteClosingReader(const QString &target, const QByteArray &bytes)
{
    // The reader lets go of the file it may be replacing, and reads the new one afterwards.
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    // A document may have no reader; both the close and the reopen are then skipped.
    if (reader)
        reader->Close();
    qCInfo(lcSave) << "[EditFileSave] closed" << (reader ? 1 : 0) << "OfdFileReader(s) before rename; pages="
                   << document->GetPageCount() << "target=" << target;
    const bool written = WriteRebuiltPackage(target, bytes, &errorText);
    // Reopened whether or not the write succeeded: after a failure the reader reads the unchanged
    // target again.
    if (reader)
        reader->ReopenAfterSave();
    return written;
}

QString EditFileSave::WithOfdSuffix(const QString &target)
{
    return target.endsWith(QLatin1String(".ofd"), Qt::CaseInsensitive) ? target : target + QStringLiteral(".ofd");
}

bool WriteRebuiltPackage(const QString &target, const QByteArray &bytes, QString *error)
{
    // The error text is dereferenced when logging, so callers must pass a non-null pointer.
    if (!OfdPackageWriter::WriteFile(target, bytes, error)) {
        qCWarning(lcSave) << "[WriteRebuiltPackage] cannot write" << target << ":" << *error;
        return false;
    }
    return true;
}
