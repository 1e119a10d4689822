/*
 * Drives one rebuild of an opened document through a single OfdCreator. EditFileReader writes the
 * pages with the editor's changes, which pageReader holds. The Save steps then copy the document
 * information, chosen Document.xml entries, extensions, attachments and custom tags, and map their
 * page and object references through that same reader. The attachment, custom-tag and carried-file
 * parts are made on first use and registered with the creator, so a document without them gets
 * none. GenerateFileData zips the creator's files, the parts the rebuild does not reference and an
 * optional encryption marker.
 */
#include "save/FileSaveContext.h"

#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "core/OfdSchemaOrder.h"
#include "core/XmlParseWrite.h"
#include "creator/OfdCreatorDocument.h"
#include "creator/OfdCreatorFile.h"
#include "creator/OfdCreatorRoot.h"
#include "package/OfdPackageWriter.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlRoot.h"
#include "save/FileSaveAttachments.h"
#include "save/FileSaveCarriedFiles.h"
#include "save/FileSaveCustomTags.h"
#include "save/FileSaveUnreferencedParts.h"
#include "save/SaveLog.h"

namespace {

// An index part of the document (attachments, custom tags), named from Document.xml.
template <class Part>
QSharedPointer<Part> AddIndexPart(OfdCreator &creator, const QString &element, const QString &location)
{
    // The owner is set before any entry is added, because the part draws its attachment IDs from
    // the creator's counter. Document.xml gets the relative location, while the part's own path is
    // that location resolved against the document part.
    auto part = QSharedPointer<Part>::create();
    part->SetOwner(&creator);
    creator.GetDocument()->GetRoot()->CreateChildWithText(element, location);
    part->SetPath(creator.GetDocument()->ResolvePath(location));
    part->Init();
    creator.AddPart(part);
    return part;
}

// Only the first document body of the root part is filled.
const int DocIndex = 0;
const QString FileLocName = QStringLiteral("FileLoc");

// The part's folder with a trailing "/", for resolving a reference the way the part does.
QString FolderOf(const QString &partPath)
{
    // For example, "Doc_0/Document.xml" gives "Doc_0/". A path without '/' gives an empty folder,
    // because lastIndexOf returns -1 and left(0) is empty.
    return partPath.left(partPath.lastIndexOf(QLatin1Char('/')) + 1);
}

// A reference against a folder; an absolute one stands alone.
QString Resolve(const QString &folder, const QString &reference)
{
    // A relative reference is joined to the folder. One starting with '/' is already a path from
    // the package root and is used as is.
    return reference.startsWith(QLatin1Char('/')) ? reference : OfdCreatorFile::JoinPath(folder, reference);
}

} // namespace

// Members initialise in declaration order (document, creator, reader, pageReader), so reader gets
// a creator that is already built.
FileSaveContext::FileSaveContext(const QSharedPointer<OfdFileManage> &document)
    : document(document)
    , reader(&creator, document)
    , pageReader(this, document)
{
}

FileSaveContext::~FileSaveContext() = default;

void FileSaveContext::SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index)
{
    pageReader.SetObjectIndex(pageId, index);
}

void FileSaveContext::SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars)
{
    pageReader.SetNewChars(pageId, chars);
}

bool FileSaveContext::SavePages()
{
    return reader.SavePages(&pageReader);
}

void FileSaveContext::SaveDocInfo()
{
    const QSharedPointer<OfdXmlRoot> root = document->GetXmlRoot();
    // With no root or no DocInfo node, the creator's generated document information stays.
    const XmlNodePtr docInfo = root ? root->GetDocInfoNode() : XmlNodePtr();
    if (!docInfo)
        return;
    // The document keeps its own information (its DocID above all) in place of a new one.
    const XmlNodePtr body = creator.GetRootPart()->GetDocBody(DocIndex);
    // The generated DocInfo is removed first so that the body holds only one. AppendChild places
    // the copy last, and the sort then moves it back into schema order.
    body->RemoveChildren(QStringLiteral("DocInfo"));
    body->AppendChild(docInfo->DeepClone());
    OfdSchemaOrder::SortChildren(body);
}

void FileSaveContext::SaveDocumentEntries()
{
    const QSharedPointer<OfdXmlDocument> source = document->GetXmlDocument();
    const XmlNodePtr sourceRoot = source ? source->GetRootNode() : XmlNodePtr();
    if (!sourceRoot)
        return;
    const XmlNodePtr target = creator.GetDocument()->GetRoot();
    for (const XmlNodePtr &child : sourceRoot->GetChildren()) {
        const QString &name = child->GetName();
        if (name == QLatin1String("Extensions")) {
            // Extensions travel as a part of their own, not as an inline copy. CarryExtensions
            // rewrites that part and adds its own entry to the new Document.xml.
            CarryExtensions(child, FolderOf(source->GetPath()));
            continue;
        }
        // PermissionsEncrypt holds the permission password that belongs with Permissions.
        if (name != QLatin1String("Permissions") && name != QLatin1String("PermissionsEncrypt")
            && name != QLatin1String("Outlines")
            && name != QLatin1String("Actions") && name != QLatin1String("VPreferences")
            && name != QLatin1String("Bookmarks"))
            continue;
        // Each kept entry is deep-cloned, so remapping its page references leaves the opened
        // document's tree untouched. Entries of any other name are skipped here.
        const XmlNodePtr copy = child->DeepClone();
        reader.RemapPageRefs(copy);
        target->AppendChild(copy);
    }
}

void FileSaveContext::CarryExtensions(const XmlNodePtr &extensions, const QString &documentFolder)
{
    const QString location = extensions->GetText().trimmed();
    // The same relative location is resolved against the source Document.xml folder for reading
    // and against the new document part for writing, so the text stays valid in both packages.
    const QString sourcePath = Resolve(documentFolder, location);
    const XmlNodePtr tree = ParseXml(document->ReadCurrentFile(sourcePath));
    // An unreadable extensions part is skipped entirely: no file is written and no Extensions
    // entry is added.
    if (!tree) {
        qCWarning(lcSave) << "[FileSaveContext::SaveDocumentEntries] extensions not readable:" << sourcePath;
        return;
    }
    const QString newPath = creator.GetDocument()->ResolvePath(location);
    for (const XmlNodePtr &extension : tree->GetChildrenByName(QStringLiteral("Extension"))) {
        // A missing RefId reads as 0. The attribute is rewritten only when a non-zero new ID comes
        // back; otherwise it keeps its old value.
        const int oldRef = extension->GetAttributeInt(QStringLiteral("RefId"), 0);
        if (const int newRef = reader.FindObjectNewId(oldRef))
            extension->SetAttributeInt(QStringLiteral("RefId"), newRef);
        for (const XmlNodePtr &data : extension->GetChildrenByName(QStringLiteral("ExtendData"))) {
            const QString dataLocation = data->GetText().trimmed();
            // Data files resolve against the extensions part's folder on both sides, so they keep
            // their place relative to it. A second file for the same path is dropped.
            GetCarriedFiles()->AddFile(Resolve(FolderOf(newPath), dataLocation),
                                       document->ReadCurrentFile(Resolve(FolderOf(sourcePath), dataLocation)));
        }
    }
    // The rewritten tree is stored at the location the source used.
    GetCarriedFiles()->AddFile(newPath, tree->ToXml().toUtf8());
    creator.GetDocument()->GetRoot()->CreateChildWithText(QStringLiteral("Extensions"), location);
}

void FileSaveContext::SaveAttachments()
{
    const QSharedPointer<OfdAttachmentList> list = document->GetAttachments();
    if (!list)
        return;
    for (const QSharedPointer<OfdXmlAttachment> &attachment : qAsConst(*list)) {
        // A null attachment, or one whose file reads empty, is logged and skipped. The index
        // therefore lists only attachments whose bytes travel with it, and the index part is made
        // on the first one kept.
        const QByteArray bytes = attachment ? document->ReadCurrentFile(attachment->GetFileLoc()) : QByteArray();
        if (bytes.isEmpty()) {
            qCWarning(lcSave) << "[FileSaveContext::SaveAttachments] attachment file missing:"
                              << (attachment ? attachment->GetFileLoc() : QString());
            continue;
        }
        GetAttachmentsWriter()->AddAttachment(*attachment, bytes);
    }
}

void FileSaveContext::SaveCustomTags()
{
    const QSharedPointer<OfdXmlCustomTagManage> tags = document->GetCustomTags();
    // The qualified call picks OfdXml's GetRootNode rather than any override in the tag manager.
    const XmlNodePtr index = tags ? tags->OfdXml::GetRootNode() : XmlNodePtr();
    if (!index)
        return;
    for (const XmlNodePtr &entry : index->GetChildrenByName(QStringLiteral("CustomTag"))) {
        const XmlNodePtr fileLoc = entry->GetChild(FileLocName);
        // FileLoc is resolved through the tag index's own path, because the entries are relative
        // to that index.
        const QByteArray bytes = fileLoc ? document->ReadCurrentFile(tags->ResolvePath(fileLoc->GetText().trimmed()))
                                         : QByteArray();
        if (bytes.isEmpty()) {
            qCWarning(lcSave) << "[FileSaveContext::SaveCustomTags] custom tag file missing";
            continue;
        }
        // A tag file that is no XML tree is carried byte for byte: nothing in it can be renumbered.
        const XmlNodePtr tree = ParseXml(bytes);
        // A parsed tag gets its object references mapped to the new IDs and is written out again
        // as UTF-8 text.
        if (tree)
            reader.RemapObjectRefs(tree);
        const XmlNodePtr schemaLoc = entry->GetChild(QStringLiteral("SchemaLoc"));
        // The schema is optional. When it is missing or unreadable, the bytes are empty and
        // AddCustomTag writes no SchemaLoc.
        const QByteArray schema =
            schemaLoc ? document->ReadCurrentFile(tags->ResolvePath(schemaLoc->GetText().trimmed())) : QByteArray();
        GetCustomTagsWriter()->AddCustomTag(entry, tree ? tree->ToXml().toUtf8() : bytes, schema);
    }
}

QByteArray FileSaveContext::GenerateFileData()
{
    // An empty list from the creator is treated as a failed build, and nothing is zipped.
    PackageEntryList files = creator.BuildFiles();
    if (files.isEmpty())
        return QByteArray();
    // What the rebuild does not read it cannot write anew: such parts go as they are.
    if (const QSharedPointer<OfdFileReader> original = document->GetFileReader())
        files += FileSaveUnreferencedParts::Collect(*original, files);
    files += FileSaveUnreferencedParts::CollectMisplacedResourceFiles(*document, files);
    // The encryption marker is added only when SetEncryptIni gave text; its bytes are that text as
    // UTF-8.
    if (!creator.encryptIniText.isEmpty()) {
        auto marker = PackageEntryPtr::create();
        marker->Path = OfdPackageNames::EncryptMarker;
        marker->Data = creator.encryptIniText.toUtf8();
        files.append(marker);
    }
    return OfdPackageWriter::ZipEntries(files);
}

QSharedPointer<FileSaveAttachments> FileSaveContext::GetAttachmentsWriter()
{
    // The Attachments entry enters Document.xml only when the first attachment is written.
    if (!attachments)
        attachments = AddIndexPart<FileSaveAttachments>(creator, QStringLiteral("Attachments"),
                                                        QStringLiteral("Attachs/Attachments.xml"));
    return attachments;
}

QSharedPointer<FileSaveCustomTags> FileSaveContext::GetCustomTagsWriter()
{
    if (!customTags)
        customTags = AddIndexPart<FileSaveCustomTags>(creator, QStringLiteral("CustomTags"),
                                                      QStringLiteral("Tags/CustomTags.xml"));
    return customTags;
}

QSharedPointer<FileSaveCarriedFiles> FileSaveContext::GetCarriedFiles()
{
    if (!carriedFiles) {
        // The carried-files part has no path of its own; each file it holds gives its path from
        // the package root.
        carriedFiles = QSharedPointer<FileSaveCarriedFiles>::create();
        creator.AddPart(carriedFiles);
    }
    return carriedFiles;
}

void FileSaveContext::SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images)
{
    pageReader.SetNewImages(pageId, images);
}

void FileSaveContext::SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths)
{
    pageReader.SetNewPaths(pageId, paths);
}

bool FileSaveContext::HasPage(int pageId) const
{
    // False when no document is held or it has no page of this ID.
    return document && document->GetPage(pageId);
}
