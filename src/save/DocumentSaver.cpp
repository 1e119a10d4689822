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

QString NoDocumentText()
{
    return QStringLiteral("没有打开的文档。");
}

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

// The package's stored bytes: the file the reader opened (even if another now stands at its
// path), or the bytes it was opened from.
std::unique_ptr<QIODevice> PackageDevice(OfdFileReader &reader)
{
    const QString opened = reader.OpenedFilePath();
    if (IsExistingFile(opened))
        return std::make_unique<QFile>(opened);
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
    OfdSaveHandler::Install([](FormPageManage &view, const QString &target, QString *error) {
        DocumentSaver saver(view);
        const bool saved = saver.SaveDocument(target);
        if (!saved)
            qCWarning(lcSave) << "[DocumentSaver::SaveDocument] failed:" << target << saver.GetErrorText();
        *error = saver.GetErrorText();
        return saved;
    });
}

DocumentSaver::DocumentSaver(FormPageManage &view)
    : view(view)
{
}

bool DocumentSaver::SaveDocument(const QString &target)
{
    if (OwnFileWasReplaced(target))
        return false;
    const QSharedPointer<OfdViewStatus> status = view.GetViewStatus();
    if (status && status->IsEditModel())
        return EditFileSave(target);
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    // Changes kept after a save to another file still belong in the next one.
    const bool modified = (status && status->IsFileModified()) || (document && !document->GetChangedParts().isEmpty());
    return modified ? ModifyFileSave(target) : CopyFileSave(target);
}

bool DocumentSaver::OwnFileWasReplaced(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    const QString own = reader ? reader->GetPath() : QString();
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
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document) {
        errorText = NoDocumentText();
        return false;
    }
    // The scenes' unsaved annotations and watermarks go into the rebuilt package too.
    ::EditFileSave save(document, &view);
    save.SetEncryptIni(view.GetPasswordDigest());
    const int signatures = save.SignatureCount();
    // A rebuilt package cannot keep signatures over the old bytes: the user decides first.
    if (signatures > 0) {
        const QString question = QObject::tr("保存将移除文档中的 %1 个签章，是否继续？").arg(signatures);
        if (OfdNotifier::Instance()->Question(&view, QObject::tr("警告"), question) != QMessageBox::Yes) {
            errorText = QStringLiteral("已取消：保存会移除文档中的签章。");
            return false;
        }
        save.SetDropSignatures(true);
    }
    if (!HandPagesToEditor(save))
        return false;
    QString path = target;
    if (save.Save(path) != ::EditFileSave::Outcome::Saved) {
        errorText = save.GetErrorText();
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
            errorText = QStringLiteral("第 %1 页无法保存。").arg(view.GetPageList().indexOf(page) + 1);
            return false;
        }
    }
    return true;
}

bool DocumentSaver::ModifyFileSave(const QString &target)
{
    const QSharedPointer<OfdFileManage> document = view.GetOfdFileManage();
    if (!document || !document->GetFileReader()) {
        errorText = NoDocumentText();
        return false;
    }
    UpdateDocInfo();
    // A drawn annotation that cannot be written must not be lost silently.
    if (!WritePagesIntoDocument()) {
        errorText = QStringLiteral("注释无法写入文档。");
        return false;
    }
    // Encrypts from the plain content kept in the changed parts, so a retried save encrypts once.
    if (!document->ApplyEncryptIni(view.GetPasswordDigest())) {
        errorText = QStringLiteral("页面内容无法加密。");
        return false;
    }
    QSet<QString> writtenParts;
    const QByteArray bytes = ZipModifiedPackage(*document, &writtenParts);
    if (bytes.isEmpty()) {
        errorText = errorText.isEmpty() ? QStringLiteral("无法生成新的文档包。") : errorText;
        return false;
    }
    SaveStepReached("package-zipped");
    if (!WriteFileThroughTemp(target, bytes, &errorText))
        return false;
    AdoptSavedFile(*document, target, writtenParts);
    ClearModified();
    return true;
}

QByteArray DocumentSaver::ZipModifiedPackage(OfdFileManage &document, QSet<QString> *writtenParts)
{
    const QSharedPointer<OfdFileReader> reader = document.GetFileReader();
    // A second view of the package, so that the reader's own archive stays free for other threads.
    const std::unique_ptr<QIODevice> device = PackageDevice(*reader);
    QuaZip source(device.get());
    if (!source.open(QuaZip::mdUnzip)) {
        errorText = QStringLiteral("无法读取文档的原文件“%1”（它可能已被移动、删除或替换）。").arg(reader->GetPath());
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
            errorText = QStringLiteral("文档中的部件“%1”已损坏或缺失，无法写入。").arg(name);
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
        errorText = NoDocumentText();
        return false;
    }
    const QString source = reader->GetPath();
    if (IsExistingFile(source) && IsSameSaveFile(source, target)) {
        ClearModified();
        return true;
    }
    // The file the reader opened, also when it was moved or replaced since.
    const QString opened = reader->OpenedFilePath();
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
