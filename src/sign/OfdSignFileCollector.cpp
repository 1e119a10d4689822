/*
 * Builds a labelled list of every package entry for signing. Collect reads the root part first and
 * stops with an empty list when that part is missing or empty. Otherwise it loads each entry's
 * bytes, then walks each DocBody through the document, its resources, pages and signatures,
 * marking each referenced entry with its kind and document index. Lookups go through entryIndex by
 * a normalised path key. Each mark overwrites an earlier one, so the order of the scan decides the
 * final kind.
 */
#include "sign/OfdSignFileCollector.h"

#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "sign/SignLog.h"

#include <QDebug>

namespace {

// Counts the dot, so ".jpeg" (5) qualifies and ".backup" (7) does not.
const int MaxExtensionLength = 5;

XmlNodePtr Descendant(const XmlNodePtr &node, const QString &name)
{
    // A null node gives a null result, so lookups can be chained over missing parts.
    return node ? node->FindDescendant(name, XmlSearchDepth::Any()) : XmlNodePtr();
}

XmlNodeList Children(const XmlNodePtr &node, const QString &name)
{
    // A null node gives an empty list, so loops over a part that failed to read do nothing.
    XmlNodeList list;
    if (node)
        node->CollectChildrenByName(name, list);
    return list;
}

// Two paths are the same entry exactly when their keys are equal.
QString PathKey(const QString &path)
{
    const QString key = OfdPathHelper::StripLeadingSlash(path);
    const int dot = key.lastIndexOf(QLatin1Char('.'));
    // Paths with no dot, or with a longer tail, keep their case. "/Doc_0/Res/Image.PNG" becomes
    // "Doc_0/Res/Image.png", while "a/b.Backup" stays as it is because its tail is 7 long.
    if (dot < 0 || key.size() - dot > MaxExtensionLength)
        return key;
    return key.left(dot) + key.mid(dot).toLower();
}

} // namespace

void OfdSignFileCollector::SetFileReader(const QSharedPointer<OfdFileReader> &value)
{
    reader = value;
}

void OfdSignFileCollector::Collect()
{
    ScanRoot();
}

OfdSignFileEntryList OfdSignFileCollector::GetEntries() const
{
    return entries;
}

OfdSignFileEntryPtr OfdSignFileCollector::FindEntry(const QString &path) const
{
    const auto found = entryIndex.constFind(PathKey(path));
    return found == entryIndex.constEnd() ? OfdSignFileEntryPtr() : entries.at(found.value());
}

OfdSignFileEntryPtr OfdSignFileCollector::FindLabelable(const QString &path) const
{
    const OfdSignFileEntryPtr entry = FindEntry(path);
    // An entry labelled as the root by LoadEntries is never relabelled, even when a part
    // references it.
    if (entry && entry->Kind == OfdSignFileKind::OfdRoot) {
        qCWarning(lcSign) << "[OfdSignFileCollector::FindLabelable] a part names the root part:" << path;
        return OfdSignFileEntryPtr();
    }
    return entry;
}

bool OfdSignFileCollector::MarkEntry(const QString &path, OfdSignFileKind kind, int docIndex)
{
    const OfdSignFileEntryPtr entry = FindLabelable(path);
    if (!entry)
        return false;
    // Overwrites any earlier label, so the last step to mark a path wins.
    entry->Kind = kind;
    entry->DocIndex = docIndex;
    return true;
}

OfdSignFileEntryList OfdSignFileCollector::GetEntriesOfKind(OfdSignFileKind kind) const
{
    OfdSignFileEntryList list;
    for (const OfdSignFileEntryPtr &entry : entries) {
        if (entry->Kind == kind)
            list.append(entry);
    }
    return list;
}

int OfdSignFileCollector::CountUnreferenced() const
{
    int count = 0;
    for (const OfdSignFileEntryPtr &entry : entries) {
        // Paths ending in a slash are folder entries and are not counted.
        if (entry->Kind == OfdSignFileKind::Unreferenced && !entry->Path.endsWith(QLatin1Char('/')))
            ++count;
    }
    return count;
}

bool OfdSignFileCollector::IsSamePath(QString a, QString b)
{
    return PathKey(a) == PathKey(b);
}

void OfdSignFileCollector::LoadEntries()
{
    for (const QString &name : reader->GetEntryNames()) {
        auto entry = OfdSignFileEntryPtr::create();
        entry->Path = name;
        entry->Content = ReadFile(name);
        // An entry with content is never marked refused, whatever the reader reports.
        entry->Refused = entry->Content.isEmpty() && reader->IsRefusedEntry(name);
        if (IsSamePath(name, OfdPackageNames::RootPart))
            entry->Kind = OfdSignFileKind::OfdRoot;
        // The value is the entry's place in entries. QHash::insert replaces the index of an
        // earlier entry with the same key, so a lookup reaches the later entry while both stay in
        // the list.
        entryIndex.insert(PathKey(name), entries.size());
        entries.append(entry);
    }
}

void OfdSignFileCollector::ScanRoot()
{
    if (!reader)
        return;
    // The root part is read before LoadEntries, so a package without it yields no entries at all.
    const QByteArray rootBytes = ReadFile(OfdPackageNames::RootPart);
    if (rootBytes.isEmpty())
        return;
    LoadEntries();
    XmlNodePtr root;
    // A root that fails to parse leaves the entries loaded, with none labelled except the root.
    if (!ParseXmlInto(root, rootBytes) || !root)
        return;
    // docIndex counts every DocBody, including bodies later skipped for lacking a DocRoot.
    int docIndex = 0;
    for (const XmlNodePtr &docBody : Children(root, QStringLiteral("DocBody")))
        ScanDocBody(docBody, docIndex++);
}

void OfdSignFileCollector::ScanDocBody(const XmlNodePtr &docBody, int docIndex)
{
    const XmlNodePtr docRoot = Descendant(docBody, QStringLiteral("DocRoot"));
    // Without a DocRoot, the body's Signatures are skipped too.
    if (!docRoot)
        return;
    ScanDocument(docRoot, docIndex);
    // Signatures are scanned after the document, so their labels win over any earlier label of the
    // same file.
    if (const XmlNodePtr signatures = Descendant(docBody, QStringLiteral("Signatures")))
        ScanSignatures(signatures, docIndex);
}

// The later of two steps that label one file wins, so the order of the steps matters.
void OfdSignFileCollector::ScanDocument(const XmlNodePtr &docRoot, int docIndex)
{
    // The DocRoot text is used as a path directly, not resolved against the root part.
    const QString docPath = docRoot->GetText();
    MarkEntry(docPath, OfdSignFileKind::DocumentPart, docIndex);
    const XmlNodePtr root = ReadPart(docPath);
    if (!root)
        return;
    QString path;
    if (MarkReference(root, QStringLiteral("Annotations"), docPath, OfdSignFileKind::AnnotationsIndex, docIndex, &path))
        ScanAnnotations(path, docIndex);
    if (MarkReference(root, QStringLiteral("CustomTags"), docPath, OfdSignFileKind::CustomTagsIndex, docIndex, &path))
        ScanCustomTags(path, docIndex);
    // CommonData is scanned before Pages so that defaultPageBox is set when pages read their
    // boxes.
    if (const XmlNodePtr commonData = Descendant(root, QStringLiteral("CommonData")))
        ScanCommonData(commonData, docPath, docIndex);
    if (MarkReference(root, QStringLiteral("Attachments"), docPath, OfdSignFileKind::AttachmentsIndex, docIndex, &path))
        ScanAttachments(path, docIndex);
    if (const XmlNodePtr pages = Descendant(root, QStringLiteral("Pages")))
        ScanPages(pages, docPath, docIndex);
}

void OfdSignFileCollector::ScanCommonData(const XmlNodePtr &commonData, const QString &docPath, int docIndex)
{
    if (const XmlNodePtr box = Descendant(commonData, QStringLiteral("PhysicalBox")))
        defaultPageBox = box->GetText();
    // Only direct children are checked. Each PublicRes and DocumentRes is marked and then scanned
    // for its files.
    for (const XmlNodePtr &child : commonData->GetChildren()) {
        const QString &name = child->GetName();
        if (name == QLatin1String("PublicRes") || name == QLatin1String("DocumentRes")) {
            const QString path = ResolvePath(docPath, child->GetText());
            MarkEntry(path, name == QLatin1String("PublicRes") ? OfdSignFileKind::PublicResPart
                                                              : OfdSignFileKind::DocumentResPart,
                      docIndex);
            ScanResource(path, docIndex);
        } else if (name == QLatin1String("TemplatePage")) {
            // Template pages are marked from their BaseLoc attribute, not from their text.
            MarkEntry(ResolvePath(docPath, child->GetAttribute(QStringLiteral("BaseLoc"))),
                      OfdSignFileKind::TemplateContent, docIndex);
        }
    }
}

void OfdSignFileCollector::ScanPages(const XmlNodePtr &pages, const QString &docPath, int docIndex)
{
    int pageIndex = 0;
    // pageIndex counts every Page in order, including pages whose file has no entry, so it is the
    // page's position in the list.
    for (const XmlNodePtr &page : Children(pages, QStringLiteral("Page"))) {
        const OfdSignFileEntryPtr entry = FindLabelable(ResolvePath(docPath, page->GetAttribute(QStringLiteral("BaseLoc"))));
        if (entry) {
            entry->Kind = OfdSignFileKind::PageContent;
            entry->DocIndex = docIndex;
            entry->PageIndex = pageIndex;
            // QString::toInt gives 0 when the ID is not a decimal number.
            entry->PageId = page->GetAttribute(QStringLiteral("ID")).toInt(nullptr, 10);
            entry->PhysicalBox = ReadPageBox(entry->Content);
        }
        ++pageIndex;
    }
}

// Only the page's Area is parsed: page content is never read in full here.
QString OfdSignFileCollector::ReadPageBox(const QByteArray &page) const
{
    const XmlNodePtr root = ParseXmlKeepChild(page, QStringLiteral("Area"));
    const XmlNodePtr box = Descendant(Descendant(root, QStringLiteral("Area")), QStringLiteral("PhysicalBox"));
    // A page without a PhysicalBox in its Area, or whose bytes fail to parse, takes the default
    // box.
    return box ? box->GetText() : defaultPageBox;
}

void OfdSignFileCollector::ScanResource(const QString &resPath, int docIndex)
{
    const XmlNodePtr root = ReadPart(resPath);
    if (!root)
        return;
    // Files are resolved through the resource part's BaseLoc folder as well as the part's own
    // path.
    const QString baseLoc = root->GetAttribute(QStringLiteral("BaseLoc"));
    const auto markFiles = [&](const QString &listName, const QString &itemName, const QString &fileName) {
        for (const XmlNodePtr &item : Children(Descendant(root, listName), itemName)) {
            if (const XmlNodePtr file = Descendant(item, fileName))
                MarkEntry(OfdPathHelper::ResolveWithBaseLoc(resPath, baseLoc, file->GetText()),
                          OfdSignFileKind::ResourceFile, docIndex);
        }
    };
    // Only media and font files are marked here.
    markFiles(QStringLiteral("MultiMedias"), QStringLiteral("MultiMedia"), QStringLiteral("MediaFile"));
    markFiles(QStringLiteral("Fonts"), QStringLiteral("Font"), QStringLiteral("FontFile"));
}

void OfdSignFileCollector::ScanAnnotations(const QString &path, int docIndex)
{
    // A missing or unparseable part gives no pages, so nothing is marked.
    for (const XmlNodePtr &page : Children(ReadPart(path), QStringLiteral("Page"))) {
        for (const XmlNodePtr &file : Children(page, QStringLiteral("FileLoc")))
            MarkEntry(ResolvePath(path, file->GetText()), OfdSignFileKind::PageAnnotations, docIndex);
    }
}

void OfdSignFileCollector::ScanCustomTags(const QString &path, int docIndex)
{
    for (const XmlNodePtr &tag : Children(ReadPart(path), QStringLiteral("CustomTag"))) {
        for (const XmlNodePtr &file : Children(tag, QStringLiteral("FileLoc")))
            MarkEntry(ResolvePath(path, file->GetText()), OfdSignFileKind::CustomTagFile, docIndex);
    }
}

void OfdSignFileCollector::ScanAttachments(const QString &path, int docIndex)
{
    // Each attachment's FileLoc is resolved against the attachments part.
    for (const XmlNodePtr &attachment : Children(ReadPart(path), QStringLiteral("Attachment")))
        MarkReference(attachment, QStringLiteral("FileLoc"), path, OfdSignFileKind::AttachmentFile, docIndex, nullptr);
}

void OfdSignFileCollector::ScanSignatures(const XmlNodePtr &signatures, int docIndex)
{
    // Like the DocRoot, the Signatures text is used as a path without resolving.
    const QString sigsPath = signatures->GetText();
    MarkEntry(sigsPath, OfdSignFileKind::SignaturesIndex, docIndex);
    // signatureIndex counts every Signature, including those whose part has no entry.
    int signatureIndex = 0;
    for (const XmlNodePtr &signature : Children(ReadPart(sigsPath), QStringLiteral("Signature"))) {
        const QString sigPath = ResolvePath(sigsPath, signature->GetAttribute(QStringLiteral("BaseLoc")));
        if (const OfdSignFileEntryPtr entry = FindLabelable(sigPath)) {
            entry->Kind = OfdSignFileKind::SignaturePart;
            entry->DocIndex = docIndex;
            entry->SignatureIndex = signatureIndex;
            ScanSignature(sigPath, entry, docIndex);
        }
        ++signatureIndex;
    }
}

void OfdSignFileCollector::ScanSignature(const QString &sigPath, const OfdSignFileEntryPtr &entry, int docIndex)
{
    const XmlNodePtr root = ReadPart(sigPath);
    if (!root)
        return;
    // SignedValuePath is left as it was when the signature has no SignedValue.
    MarkReference(root, QStringLiteral("SignedValue"), sigPath, OfdSignFileKind::SignedValueFile, docIndex,
                  &entry->SignedValuePath);
    // A later Seal overwrites the path of an earlier one.
    for (const XmlNodePtr &seal : Children(Descendant(root, QStringLiteral("SignedInfo")), QStringLiteral("Seal")))
        MarkReference(seal, QStringLiteral("BaseLoc"), sigPath, OfdSignFileKind::SealFile, docIndex, &entry->SealPath);
}

bool OfdSignFileCollector::MarkReference(const XmlNodePtr &root, const QString &name, const QString &holder,
                                         OfdSignFileKind kind, int docIndex, QString *path)
{
    const XmlNodePtr node = Descendant(root, name);
    if (!node)
        return false;
    // The path is handed out and true returned even when no entry matches, so callers such as
    // ScanDocument go on to read the resolved path.
    const QString resolved = ResolvePath(holder, node->GetText());
    MarkEntry(resolved, kind, docIndex);
    if (path)
        *path = resolved;
    return true;
}

QByteArray OfdSignFileCollector::ReadFile(const QString &path) const
{
    // reader is not checked here; ScanRoot returns before any read when it is null.
    return reader->GetFileContent(path);
}

XmlNodePtr OfdSignFileCollector::ReadPart(const QString &path) const
{
    XmlNodePtr root;
    const QByteArray bytes = ReadFile(path);
    // Empty bytes, from a missing entry or an empty one, give null just like a parse failure.
    if (bytes.isEmpty() || !ParseXmlInto(root, bytes))
        return XmlNodePtr();
    return root;
}

QString OfdSignFileCollector::ResolvePath(const QString &holder, const QString &reference)
{
    return OfdPathHelper::Resolve(holder, reference);
}
