/*
 * Builds the saved OFD package from the document's opened archive and its table of changed parts.
 * Prepare edits that table first: PageDestinationRepair rewrites destinations to removed pages,
 * broken signatures go once the user agrees, and OFD.xml gets a ModDate stamp unless a kept
 * signature covers it. Zip then reopens the stored package and copies its entries in reader order,
 * each replaced by or dropped for its changed part, and queues the remaining changed parts sorted
 * by path. writtenParts is the shared record of names already handled, so each name is written at
 * most once.
 */
#include "package/OfdPackageWriter.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/OfdPathHelper.h"
#include "core/OfdSchemaOrder.h"
#include "core/XmlNode.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlRoot.h"
#include "model/SignatureSaveCheck.h"
#include "package/OfdZipWriter.h"
#include "package/PackageLog.h"
#include "package/PageDestinationRepair.h"

#include <QBuffer>
#include <QFile>

#include <quazip/quazip.h>

#include <algorithm>
#include <memory>

namespace {
const QString RootPartName = QStringLiteral("OFD.xml");

// Changed parts and package entries meet under this key: "/Doc_0/Document.xml" and
// "Doc_0/Document.xml" both give "Doc_0/Document.xml".
QString PartKey(const QString &path)
{
    return OfdZipWriter::EntryName(path);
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

OfdPackageWriter::OfdPackageWriter(const QSharedPointer<OfdFileManage> &document)
    : document(document)
{
}

bool OfdPackageWriter::Prepare(QWidget *parent)
{
    errorText.clear();
    if (!document || !document->GetFileReader()) {
        errorText = QStringLiteral("没有打开的文档。");
        return false;
    }
    // Runs before the signature check so that the parts it rewrites count among the changed paths
    // that check tests.
    PageDestinationRepair(*document).Repair();
    return RemoveBrokenSignatures(parent);
}

bool OfdPackageWriter::RemoveBrokenSignatures(QWidget *parent)
{
    SignatureSaveCheck check(document);
    const OfdSignatureList broken = check.BrokenBy(SignatureSaveCheck::ChangedPartPaths(*document));
    if (!broken.isEmpty()) {
        const QString question = SignatureSaveCheck::RemovalQuestion(broken.size());
        // Any answer but Yes cancels the save; declined tells this apart from a failure for the
        // caller.
        if (OfdNotifier::Instance()->Question(parent, QObject::tr("警告"), question) != QMessageBox::Yes) {
            errorText = QStringLiteral("已取消：保存会移除文档中的签章。");
            declined = true;
            return false;
        }
        if (!check.RecordRemoval(broken)) {
            errorText = QStringLiteral("无法移除被破坏的签章。");
            return false;
        }
        signaturesRemoved = true;
    }
    // StampModDate's false result (no root node) does not stop the save.
    if (!check.IsSignedByKept(RootPartName, broken)) {
        StampModDate(*document);
        return true;
    }
    // A date stamp of an earlier save elsewhere goes too: OFD.xml stays as signed.
    const QSharedPointer<OfdChangedPart> stamp = document->GetChangedPart(RootPartName);
    if (stamp && stamp->Kind == OfdChangedPart::NotSpecified)
        document->RemoveChangedPart(RootPartName);
    return true;
}

bool OfdPackageWriter::StampModDate(OfdFileManage &document)
{
    const QSharedPointer<OfdXmlRoot> root = document.GetXmlRoot();
    const XmlNodePtr rootNode = root ? root->GetRootNode() : nullptr;
    if (!rootNode)
        return false;
    const XmlNodePtr docBody = rootNode->GetOrCreateChild(QStringLiteral("DocBody"));
    const XmlNodePtr docInfo = OfdSchemaOrder::GetOrCreateChild(docBody, QStringLiteral("DocInfo"));
    OfdSchemaOrder::GetOrCreateChild(docInfo, QStringLiteral("ModDate"))->SetText(OfdSchemaOrder::CurrentDateText());
    auto part = MakeEntry(RootPartName, rootNode->ToXml().toUtf8());
    // The NotSpecified kind marks this record as a date stamp, the kind RemoveBrokenSignatures
    // looks for before taking one back.
    part->Kind = OfdChangedPart::NotSpecified;
    document.AddChangedPart(part);
    return true;
}

// Neither is owned: the flag must stay alive until Zip returns; a null flag or an empty function
// turns that part off.
void OfdPackageWriter::SetProgress(const std::atomic<bool> *cancelFlag, const std::function<void(int)> &entryDone)
{
    cancel = cancelFlag;
    progress = entryDone;
}

int OfdPackageWriter::GetEntryCount() const
{
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    return reader ? reader->EntryCount() : 0;
}

bool OfdPackageWriter::Write(QWidget *parent, const QString &target)
{
    if (!Prepare(parent))
        return false;
    const QByteArray bytes = Zip();
    // Zip leaves its reason in errorText when it returns empty bytes; WriteFile writes its own
    // reason there too.
    return !bytes.isEmpty() && WriteFile(target, bytes, &errorText);
}

bool OfdPackageWriter::WriteFile(const QString &target, const QByteArray &bytes, QString *error,
                                 MissingFolder missingFolder)
{
    SaveStepReached("package-zipped");
    if (WriteFileThroughTemp(target, bytes, error, missingFolder))
        return true;
    qCWarning(lcPackage) << "[OfdPackageWriter::WriteFile] cannot write" << target << ":" << (error ? *error : QString());
    return false;
}

// AddFiles rewrites each Path in the caller's shared records to its entry name before zipping.
QByteArray OfdPackageWriter::ZipEntries(const PackageEntryList &entries)
{
    OfdZipWriter zip;
    zip.AddFiles(entries);
    return zip.Finish();
}

QByteArray OfdPackageWriter::Zip()
{
    writtenParts.clear();
    errorText.clear();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (!reader) {
        errorText = QStringLiteral("没有打开的文档。");
        return QByteArray();
    }
    // A second view of the package, so that the reader's own archive stays free for other threads.
    const std::unique_ptr<QIODevice> device = PackageDevice(*reader);
    // device is declared first, so it outlives the QuaZip that reads through it.
    QuaZip source(device.get());
    if (!source.open(QuaZip::mdUnzip)) {
        errorText = QStringLiteral("无法读取文档的原文件“%1”（它可能已被移动、删除或替换）。").arg(reader->GetPath());
        return QByteArray();
    }
    OfdZipWriter zip;
    if (!AddPackageEntries(source, zip))
        return QByteArray();
    for (const QSharedPointer<OfdChangedPart> &part : SortedByPath(document->GetChangedParts())) {
        const QString key = PartKey(part->Path);
        // Skips names AddPackageEntries already wrote or dropped, and a second changed part with
        // the same key, so only parts absent from the package are appended, each once.
        if (writtenParts.contains(key))
            continue;
        writtenParts.insert(key);
        if (part->Kind != OfdChangedPart::Removed)
            zip.AddFile(MakeEntry(key, part->Data));
    }
    // Finish writes these queued parts after the entries already written directly, which places
    // the parts the package lacked at the end.
    const QByteArray bytes = zip.Finish();
    if (bytes.isEmpty())
        errorText = QStringLiteral("无法生成新的文档包。");
    return bytes;
}

// The package's entries in its own order, each changed part in place of its entry; one entry
// per path, compared by path and never by bytes, so two parts with equal bytes are both kept.
// Unchanged entries are copied still compressed; a damaged one fails the save. A name that
// climbs out of the package ("../") is written inside it, after the others and only under a
// name still free, so it never takes the place of a part the document reads.
bool OfdPackageWriter::AddPackageEntries(QuaZip &source, OfdZipWriter &zip)
{
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    // Starts at the first entry so SeekEntry reaches each next entry in one step while entries are
    // copied in archive order.
    source.goToFirstFile();
    QStringList climbing;
    // Walks the reader's list of names; each is then found in source by name when copied.
    for (int i = 0; i < reader->EntryCount(); ++i) {
        const QString name = reader->EntryName(i);
        if (OfdZipWriter::Climbs(name))
            climbing.append(name);
        else if (!AddPackageEntry(source, zip, name))
            return false;
        // Polled after each entry of this loop only.
        if (cancel && cancel->load()) {
            errorText = QStringLiteral("保存已取消，原文件未改动。");
            return false;
        }
        if (progress)
            progress(i + 1);
    }
    for (const QString &name : qAsConst(climbing)) {
        // The warning is only a log line: AddPackageEntry returns true without writing because the
        // name is already in writtenParts, so the entry is left out.
        if (writtenParts.contains(OfdZipWriter::EntryName(name)))
            qCWarning(lcPackage) << "[OfdPackageWriter::AddPackageEntries] entry climbing out of the package"
                                 << "dropped, its name is taken:" << name;
        if (!AddPackageEntry(source, zip, name))
            return false;
    }
    return true;
}

bool OfdPackageWriter::AddPackageEntry(QuaZip &source, OfdZipWriter &zip, const QString &name)
{
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    const QString key = OfdZipWriter::EntryName(name);
    // Empty names and folder entries (ending in "/") are skipped but count as success; for a
    // duplicate name the first entry wins.
    if (key.isEmpty() || key.endsWith(QLatin1Char('/')) || writtenParts.contains(key))
        return true;
    // Marked before the removed check, so a removed part counts as handled and Zip's changed-part
    // loop does not add it back.
    writtenParts.insert(key);
    const QSharedPointer<OfdChangedPart> changed = document->GetChangedPart(key);
    if (changed && changed->Kind == OfdChangedPart::Removed)
        return true;
    bool written = false;
    // A changed part is packed afresh from its Data; an unchanged entry the reader reports as
    // stored is copied raw with CopyRawEntry; any other is read through GetFileContent and packed
    // again.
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
    return true;
}
