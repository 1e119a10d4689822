#include "save/DocumentSaver.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/OfdPathHelper.h"
#include "core/XmlNode.h"
#include "creator/ExportPageList.h"
#include "creator/OfdPageExportJob.h"
#include "creator/OfdZipWriter.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlRoot.h"
#include "model/SignatureSaveCheck.h"
#include "save/EditFileSave.h"
#include "save/SaveLog.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdEditPageManageBase.h"
#include "view/OfdSaveHandler.h"
#include "view/OfdViewStatus.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>

#include <algorithm>
#include <memory>

namespace {
const QString RootPartName = QStringLiteral("OFD.xml");

QString PartKey(const QString &path)
{
    return OfdPathHelper::StripLeadingSlash(path);
}

PackageEntryPtr MakeEntry(const QString &path, const QByteArray &bytes)
{
    auto entry = PackageEntryPtr::create();
    entry->Path = path;
    entry->Data = bytes;
    return entry;
}

// The package's stored bytes: its file, or the bytes it was opened from.
std::unique_ptr<QIODevice> PackageDevice(const OfdFileReader &reader)
{
    if (IsExistingFile(reader.GetPath()))
        return std::make_unique<QFile>(reader.GetPath());
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reader.ReadPackageBytes());
    return buffer;
}

// Parts the package lacked, in a fixed order so that two saves of one state give one file.
QList<QSharedPointer<OfdChangedPart>> SortedByPath(QList<QSharedPointer<OfdChangedPart>> parts)
{
    std::sort(parts.begin(), parts.end(),
              [](const QSharedPointer<OfdChangedPart> &a, const QSharedPointer<OfdChangedPart> &b) {
                  return PartKey(a->Path) < PartKey(b->Path);
              });
    return parts;
}
} // namespace

void DocumentSaver::Install()
{
    OfdSaveHandler::Install([](FormPageManage &view, const QString &target, OfdSaveHandler::Report &report) {
        DocumentSaver saver(view);
        const bool saved = saver.SaveDocument(target);
        report = saver.GetReport();
        if (!saved)
            qCWarning(lcSave) << "[DocumentSaver::SaveDocument] failed:" << target << saver.GetErrorText();
        return saved;
    });
}

DocumentSaver::DocumentSaver(FormPageManage &view)
    : view(view)
{
}

bool DocumentSaver::SaveDocument(const QString &target)
{
    const QSharedPointer<OfdViewStatus> status = view.GetViewStatus();
    if (status && status->IsEditModel())
        return EditFileSave(target);
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    // Changes kept after a save to another file still belong in the next one.
    const bool modified = (status && status->IsFileModified()) || (document && !document->GetChangedParts().isEmpty());
    return modified ? ModifyFileSave(target) : CopyFileSave(target);
}

bool DocumentSaver::EditFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document) {
        errorText = QStringLiteral("no document");
        return false;
    }
    // The scenes' unsaved annotations and watermarks go into the rebuilt package too.
    ::EditFileSave save(document, &view);
    save.SetEncryptIni(view.GetPasswordDigest());
    const int signatures = save.SignatureCount();
    // A rebuilt package cannot keep signatures over the old bytes: the user decides first.
    if (signatures > 0) {
        if (!AskToRemoveSignatures(signatures))
            return false;
        save.SetDropSignatures(true);
        report.signaturesRemoved = true;
    }
    if (!HandPagesToEditor(save))
        return false;
    QString path = target;
    if (save.Save(path) != ::EditFileSave::Outcome::Saved) {
        errorText = QStringLiteral("the package could not be rebuilt or written");
        return false;
    }
    ClearModified();
    return true;
}

bool DocumentSaver::HandPagesToEditor(::EditFileSave &save)
{
    view.CreateEditPageManage();
    const QSharedPointer<OfdEditPageManageBase> editor = view.GetEditPageManage();
    // No editor was ever made: every page is written as the document holds it.
    if (!editor)
        return true;
    for (FormOfdPage *page : view.GetPageList()) {
        if (!editor->SavePage(save.GetContext(), page)) {
            qCWarning(lcSave) << "FormPageManage::EditFileSave - save page failed" << (page ? page->GetPageId() : 0);
            errorText = QStringLiteral("a page cannot be saved");
            return false;
        }
    }
    return true;
}

bool DocumentSaver::ModifyFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document || !document->GetFileReader()) {
        errorText = QStringLiteral("no document");
        return false;
    }
    // A drawn annotation that cannot be written must not be lost silently.
    if (!WritePagesIntoDocument()) {
        errorText = QStringLiteral("the annotations cannot be written into the document");
        return false;
    }
    // Encrypts from the plain content kept in the changed parts, so a retried save encrypts once.
    if (!document->ApplyEncryptIni(view.GetPasswordDigest())) {
        errorText = QStringLiteral("the page content cannot be encrypted");
        return false;
    }
    if (!RemoveBrokenSignatures(*document, document))
        return false;
    QSet<QString> writtenParts;
    const QByteArray bytes = ZipModifiedPackage(*document, &writtenParts);
    if (bytes.isEmpty()) {
        errorText = errorText.isEmpty() ? QStringLiteral("the package cannot be zipped") : errorText;
        return false;
    }
    SaveStepReached("package-zipped");
    if (!WriteFileThroughTemp(target, bytes, &errorText))
        return false;
    AdoptSavedFile(*document, target, writtenParts);
    ClearModified();
    return true;
}

bool DocumentSaver::RemoveBrokenSignatures(OfdFileManage &document, const QSharedPointer<OfdFileManage> &shared)
{
    SignatureSaveCheck check(shared);
    const OfdSignatureList broken = check.BrokenBy(SignatureSaveCheck::ChangedPartPaths(document));
    if (!broken.isEmpty()) {
        if (!AskToRemoveSignatures(broken.size()))
            return false;
        if (!check.RecordRemoval(broken)) {
            errorText = QStringLiteral("the broken signatures cannot be removed");
            return false;
        }
        report.signaturesRemoved = true;
    }
    if (!check.IsSignedByKept(RootPartName, broken)) {
        UpdateDocInfo();
        return true;
    }
    // A date stamp of an earlier save elsewhere goes too: OFD.xml stays as signed.
    const QSharedPointer<OfdChangedPart> stamp = document.GetChangedPart(RootPartName);
    if (stamp && stamp->Kind == OfdChangedPart::NotSpecified)
        document.RemoveChangedPart(RootPartName);
    return true;
}

bool DocumentSaver::AskToRemoveSignatures(int count)
{
    const QString question = SignatureSaveCheck::RemovalQuestion(count);
    if (OfdNotifier::Instance()->Question(&view, QObject::tr("警告"), question) == QMessageBox::Yes)
        return true;
    errorText = QStringLiteral("the user kept the signatures");
    report.declined = true;
    return false;
}

QByteArray DocumentSaver::ZipModifiedPackage(OfdFileManage &document, QSet<QString> *writtenParts)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    // A second view of the package, so that the reader's own archive stays free for other threads.
    const std::unique_ptr<QIODevice> device = PackageDevice(*reader);
    QuaZip source(device.get());
    if (!source.open(QuaZip::mdUnzip)) {
        errorText = QStringLiteral("the document's own file cannot be read");
        return QByteArray();
    }
    OfdZipWriter zip;
    if (!AddPackageEntries(document, source, zip, writtenParts))
        return QByteArray();
    for (const QSharedPointer<OfdChangedPart> &part : SortedByPath(document.GetChangedParts())) {
        const QString key = PartKey(part->Path);
        if (writtenParts->contains(key))
            continue;
        writtenParts->insert(key);
        if (part->Kind != OfdChangedPart::Removed)
            zip.AddFile(MakeEntry(key, part->Data));
    }
    return zip.Finish();
}

// The package's entries in its own order, each changed part in place of its entry; one entry
// per path, compared by path and never by bytes, so two parts with equal bytes are both kept.
// Unchanged entries are copied still compressed; a damaged one fails the save.
bool DocumentSaver::AddPackageEntries(OfdFileManage &document, QuaZip &source, OfdZipWriter &zip,
                                      QSet<QString> *writtenParts)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    source.goToFirstFile();
    for (int i = 0; i < reader->EntryCount(); ++i) {
        const QString name = reader->EntryName(i);
        const QString key = PartKey(name);
        if (key.isEmpty() || key.endsWith(QLatin1Char('/')) || writtenParts->contains(key))
            continue;
        writtenParts->insert(key);
        const QSharedPointer<OfdChangedPart> changed = document.GetChangedPart(key);
        if (changed && changed->Kind == OfdChangedPart::Removed)
            continue;
        bool written = false;
        if (changed)
            written = zip.WriteEntry(*MakeEntry(key, changed->Data));
        else if (reader->IsStoredEntry(name))
            written = zip.CopyRawEntry(source, name);
        else
            written = zip.WriteEntry(*MakeEntry(key, reader->GetFileContent(name)));
        if (!written) {
            errorText = QStringLiteral("the entry %1 is damaged or cannot be written").arg(name);
            return false;
        }
    }
    return true;
}

void DocumentSaver::AdoptSavedFile(OfdFileManage &document, const QString &target, const QSet<QString> &writtenParts)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    if (!IsSameSaveFile(reader->GetPath(), target))
        return;
    // The file now holds every change: read it anew and forget what it holds.
    if (!reader->ReopenReplaced()) {
        qCWarning(lcSave) << "[DocumentSaver::ModifyFileSave] the saved file cannot be read again:" << target;
        return;
    }
    for (const QString &key : writtenParts)
        document.RemoveChangedPart(key);
}

bool DocumentSaver::CopyFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (!reader) {
        errorText = QStringLiteral("no document");
        return false;
    }
    const QString source = reader->GetPath();
    if (IsExistingFile(source)) {
        if (IsSameSaveFile(source, target)) {
            ClearModified();
            return true;
        }
        if (!CopyFileThroughTemp(source, target, &errorText))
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
    const QSharedPointer<OfdXmlRoot> root = document ? document->GetXmlRoot() : nullptr;
    const XmlNodePtr rootNode = root ? root->GetRootNode() : nullptr;
    if (!rootNode)
        return false;
    const XmlNodePtr docInfo = rootNode->GetOrCreateChild(QStringLiteral("DocBody"))->GetOrCreateChild(QStringLiteral("DocInfo"));
    docInfo->GetOrCreateChild(QStringLiteral("ModDate"))->SetText(CurrentDateTimeText());
    auto part = MakeEntry(RootPartName, rootNode->ToXml().toUtf8());
    part->Kind = OfdChangedPart::NotSpecified;
    document->AddChangedPart(part);
    return true;
}

bool DocumentSaver::WritePagesIntoDocument()
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document)
        return false;
    auto pages = QSharedPointer<ExportPageList>::create();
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
    OfdPageExportJob job;
    job.SetCallback(&view);
    return job.WriteIntoFileManage(pages, document.data());
}

void DocumentSaver::ClearModified()
{
    errorText.clear();
    if (const QSharedPointer<OfdViewStatus> status = view.GetViewStatus())
        status->SetFileModified(false);
}
