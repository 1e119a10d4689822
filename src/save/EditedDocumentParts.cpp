/*
 * Gathers the parts an edited document's package needs changed: the edited pages, Document.xml and
 * one resource part, each kept as bytes under a normalized path key. The Set methods pass page
 * edits to the page reader and mark those pages. Build then reads Document.xml and the listed
 * resource parts, and starts new IDs above every ID it found. It writes each marked page in
 * document order, with this object as the page reader's target for IDs, fonts, colour spaces and
 * pictures. Finally it raises MaxUnitID and keeps the changed Document.xml and resource part.
 * Store hands the kept parts to the document and records what each one replaced, and Restore puts
 * those back.
 */
#include "save/EditedDocumentParts.h"

#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/OfdSchemaOrder.h"
#include "core/XmlParseWrite.h"
#include "creator/OfdCreatorRes.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "save/SaveLog.h"

#include <algorithm>
#include <functional>

namespace {
const QString IdName = QStringLiteral("ID");
const QString CommonDataName = QStringLiteral("CommonData");
const QString MaxUnitIdName = QStringLiteral("MaxUnitID");
const QString BaseLocName = QStringLiteral("BaseLoc");
// The BitsPerComponent a ColorSpace has when its attribute is missing. AddColorSpace matches
// against it and leaves it unwritten.
const int DefaultBitsPerComponent = 8;
// An empty resource part whose files go under Res beside it. TargetResources parses it when no
// listed resource part could be read.
const char NewResourcePart[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\"></ofd:Res>";

// The list element of a resource part, made in the order the Res element's children take.
XmlNodePtr ResourceList(const XmlNodePtr &resources, const QString &name)
{
    // order.mid(indexOf(name) + 1) passes the names that follow this one. For Fonts that is
    // MultiMedias and CompositeGraphicUnits, so the new list is placed ahead of those.
    static const QStringList order = {QStringLiteral("ColorSpaces"), QStringLiteral("DrawParams"),
                                      QStringLiteral("Fonts"), QStringLiteral("MultiMedias"),
                                      QStringLiteral("CompositeGraphicUnits")};
    if (const XmlNodePtr existing = resources->GetChild(name))
        return existing;
    const XmlNodePtr list = OfdSchemaOrder::CreateLike(resources, name);
    OfdSchemaOrder::InsertBefore(resources, list, order.mid(order.indexOf(name) + 1));
    return list;
}

// Every part is keyed by this form of its path, so package entries, listed resources, kept parts
// and the document's changed parts compare alike.
QString Key(const QString &path)
{
    return OfdPathHelper::Normalize(OfdPathHelper::StripLeadingSlash(path));
}

// The highest ID of the tree's elements.
int HighestId(const XmlNodePtr &root)
{
    // Walks every element. One without an ID counts as 0, so a null root or a tree without IDs
    // gives 0.
    int highest = 0;
    const std::function<void(const XmlNodePtr &)> walk = [&](const XmlNodePtr &element) {
        highest = qMax(highest, element->GetAttributeInt(IdName, 0));
        for (const XmlNodePtr &child : element->GetChildren())
            walk(child);
    };
    if (root)
        walk(root);
    return highest;
}
} // namespace

EditedDocumentParts::EditedDocumentParts(const QSharedPointer<OfdFileManage> &owner)
    : document(owner)
    , pageReader(this, owner)
{
    // The set of package entries lets KeepBytes tell replaced parts from added ones, and lets
    // FreeName avoid names already in use. Without a document or reader the set stays empty.
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (reader) {
        for (const QString &name : reader->GetEntryNames())
            packageEntries.insert(Key(name));
    }
}

EditedDocumentParts::~EditedDocumentParts() = default;

void EditedDocumentParts::SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index)
{
    pageReader.SetObjectIndex(pageId, index);
    // The page is marked even for a null index, while the other setters skip empty lists and leave
    // their page unmarked.
    editedPages.insert(pageId);
}

void EditedDocumentParts::SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars)
{
    if (chars.isEmpty())
        return;
    pageReader.SetNewChars(pageId, chars);
    editedPages.insert(pageId);
}

void EditedDocumentParts::SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images)
{
    if (images.isEmpty())
        return;
    pageReader.SetNewImages(pageId, images);
    editedPages.insert(pageId);
}

void EditedDocumentParts::SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths)
{
    if (paths.isEmpty())
        return;
    pageReader.SetNewPaths(pageId, paths);
    editedPages.insert(pageId);
}

bool EditedDocumentParts::HasPage(int pageId) const
{
    // Without reading the page's part: most pages of a long document were never shown.
    return document && document->GetPageIndexById(pageId) >= 0;
}

bool EditedDocumentParts::Fail(const QString &reason)
{
    // Only the first reason reaches errorText. Because it always returns false, callers can write
    // return Fail(...).
    if (errorText.isEmpty())
        errorText = reason;
    qCWarning(lcSave) << "[EditedDocumentParts::Build]" << reason;
    return false;
}

// The order of steps matters. OpenDocument sets firstNewId from MaxUnitID and added fonts,
// OpenResources raises it above resource IDs, and the edited pages' own IDs raise it again. For
// example, MaxUnitID 40, a resource ID 52 and a page ID 60 give firstNewId 61.
bool EditedDocumentParts::Build()
{
    if (!document)
        return Fail(QStringLiteral("没有打开的文档。"));
    // With nothing edited, Build succeeds and keeps no parts.
    if (editedPages.isEmpty())
        return true;
    if (!OpenDocument() || !OpenResources())
        return false;
    QVector<int> pageIndexes;
    for (int pageId : qAsConst(editedPages))
        pageIndexes.append(document->GetPageIndexById(pageId));
    // Pages are written in document order, whatever order their IDs were set in.
    std::sort(pageIndexes.begin(), pageIndexes.end());
    // The edited pages' own IDs may lie above MaxUnitID in a careless document.
    for (int pageId : qAsConst(editedPages)) {
        const QSharedPointer<OfdXmlPage> page = document->GetPage(pageId);
        firstNewId = qMax(firstNewId, HighestId(page ? page->GetRootNode() : XmlNodePtr()) + 1);
    }
    nextId = firstNewId;
    for (int pageIndex : qAsConst(pageIndexes)) {
        if (!WritePage(pageIndex))
            return false;
    }
    // This runs only when some ID was handed out. nextId is then one above the last ID used, so
    // IDs 61 and 62 leave MaxUnitID 63.
    if (nextId > firstNewId) {
        const XmlNodePtr common = OfdSchemaOrder::GetOrCreateChild(documentRoot, CommonDataName);
        // Above every ID, as the other writers put it.
        OfdSchemaOrder::GetOrCreateChild(common, MaxUnitIdName)->SetText(QString::number(nextId));
        documentChanged = true;
    }
    // These are kept after every page is written, so resources and DocumentRes entries added while
    // writing pages are in the bytes.
    if (resourceChanged)
        Keep(resourceKey, resourceRoot);
    if (documentChanged)
        Keep(documentKey, documentRoot);
    return true;
}

// Document.xml as the next save would write it: its changed part, else the document's own tree.
bool EditedDocumentParts::OpenDocument()
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    const XmlNodePtr own = part ? part->GetRootNode() : XmlNodePtr();
    if (!own)
        return Fail(QStringLiteral("文档缺少 Document.xml。"));
    documentKey = Key(part->GetPath());
    const QSharedPointer<OfdChangedPart> changed = document->GetChangedPart(documentKey);
    // Read as the document's own part is, content nested past the depth limit kept.
    documentRoot = changed ? ParseXmlDivertingChildren(changed->GetPlainData(), QString(), [](const QXmlStreamReader &) {})
                           : own->DeepClone();
    if (!documentRoot)
        return Fail(QStringLiteral("无法读取 Document.xml。"));
    const XmlNodePtr common = documentRoot->GetChild(CommonDataName);
    const XmlNodePtr maxId = common ? common->GetChild(MaxUnitIdName) : XmlNodePtr();
    // The result lies above both the MaxUnitID in the tree that was read and the one the part
    // reports: 40 and 45 give 46. Missing or non-numeric text counts as 0.
    firstNewId = qMax(maxId ? maxId->GetText().trimmed().toInt() : 0, part->GetMaxUnitID()) + 1;
    // Fonts added since opening (text boxes, watermarks) hold IDs of their own already.
    for (const QSharedPointer<OfdTypeFont> &font : document->GetAddedFonts())
        firstNewId = qMax(firstNewId, font->ID + 1);
    nextId = firstNewId;
    return true;
}

// Every resource part Document.xml lists; one that is missing or unreadable is passed over (the
// document lacked it already), and new resources go into the first document resource part, else
// the first public one.
bool EditedDocumentParts::OpenResources()
{
    const XmlNodePtr common = documentRoot->GetChild(CommonDataName);
    int highest = 0;
    // Only PublicRes and DocumentRes children are read, each resolved against Document.xml's path.
    for (const XmlNodePtr &child : common ? common->GetChildren() : XmlNodeList()) {
        const bool isPublic = child->GetName() == QLatin1String("PublicRes");
        if (!isPublic && child->GetName() != QLatin1String("DocumentRes"))
            continue;
        const QString key = Key(OfdPathHelper::Resolve(documentKey, child->GetText().trimmed()));
        // A part is listed even when it cannot be read, so IsTaken never gives its name to a new
        // file.
        listedResources.insert(key);
        const XmlNodePtr root = ParseXml(document->ReadCurrentFile(key));
        if (!root) {
            qCWarning(lcSave) << "[EditedDocumentParts::OpenResources] resource part not readable:" << key;
            continue;
        }
        resources.append(qMakePair(key, root));
        highest = qMax(highest, HighestId(root));
        // The first readable part becomes the target. The first DocumentRes replaces it if that
        // first part was a PublicRes.
        if (!resourceRoot || (!isPublic && resourceIsPublic)) {
            resourceKey = key;
            resourceRoot = root;
            resourceIsPublic = isPublic;
        }
    }
    // A document whose MaxUnitID is lower than IDs it uses still gets IDs of its own.
    firstNewId = qMax(firstNewId, highest + 1);
    nextId = firstNewId;
    return true;
}

bool EditedDocumentParts::WritePage(int pageIndex)
{
    const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(pageIndex);
    // The message counts pages from 1.
    if (!entry)
        return Fail(QStringLiteral("第 %1 页无法读取。").arg(pageIndex + 1));
    const XmlNodePtr content = pageReader.TakePageContent(entry);
    if (!content)
        return Fail(QStringLiteral("第 %1 页的内容无法读取。").arg(pageIndex + 1));
    // The page is serialized before and after FinishPageContent writes the edits. Only a
    // difference keeps the page under its BaseLoc key.
    const QString before = content->ToXml();
    pageReader.FinishPageContent(entry, content);
    const QString after = content->ToXml();
    // A page whose edits came to nothing stays as stored.
    if (after != before)
        KeepBytes(Key(entry->BaseLoc), after.toUtf8());
    return true;
}

// Searches the readable resource parts in listing order and returns the first child of the named
// list with this ID. It returns null when no child matches.
XmlNodePtr EditedDocumentParts::FindResource(const QString &listName, int id) const
{
    for (const auto &resource : resources) {
        const XmlNodePtr list = resource.second->GetChild(listName);
        for (const XmlNodePtr &child : list ? list->GetChildren() : XmlNodeList()) {
            if (child->GetAttributeInt(IdName, 0) == id)
                return child;
        }
    }
    return XmlNodePtr();
}

// An embedded font reuses its ID only when the document's Font of that ID has a FontFile. A system
// font reuses the first non-embedded Font that IsSameFont matches. Otherwise a new Font goes into
// the target part.
int EditedDocumentParts::AddFont(const QSharedPointer<OfdTypeFont> &font)
{
    const bool embedded = !font->FontBytes.isEmpty();
    // An embedded font of the document is named again by its ID.
    if (embedded && font->ID > 0) {
        const XmlNodePtr own = FindResource(QStringLiteral("Fonts"), font->ID);
        if (own && own->GetChild(QStringLiteral("FontFile")))
            return font->ID;
    }
    if (!embedded) {
        for (const auto &resource : resources) {
            const XmlNodePtr fonts = resource.second->GetChild(QStringLiteral("Fonts"));
            for (const XmlNodePtr &child : fonts ? fonts->GetChildren() : XmlNodeList()) {
                if (!child->GetChild(QStringLiteral("FontFile")) && IsSameFont(child, *font))
                    return child->GetAttributeInt(IdName, 0);
            }
        }
    }
    const int id = NextId();
    const XmlNodePtr target = TargetResources();
    const XmlNodePtr node = OfdSchemaOrder::CreateLike(target, QStringLiteral("Font"));
    ResourceList(target, QStringLiteral("Fonts"))->AppendChild(node);
    node->SetAttributeInt(IdName, id);
    node->SetAttribute(QStringLiteral("FontName"), font->FontName);
    if (!font->FamilyName.isEmpty())
        node->SetAttribute(QStringLiteral("FamilyName"), font->FamilyName);
    if (embedded) {
        // The file name is built from the new ID and the font's own file name. AddResourceFile may
        // number it if that name is taken.
        const QString name = AddResourceFile(OfdCreatorRes::MakeResFileName(QString::number(id), font->FontFile),
                                             font->FontBytes);
        node->CreateChildWithText(QStringLiteral("FontFile"), name);
        return id;
    }
    // Bold, Italic and Serif are written only for fonts without bytes.
    if (font->Bold)
        node->SetAttribute(QStringLiteral("Bold"), QStringLiteral("true"));
    if (font->Italic)
        node->SetAttribute(QStringLiteral("Italic"), QStringLiteral("true"));
    if (font->Serif)
        node->SetAttribute(QStringLiteral("Serif"), QStringLiteral("true"));
    return id;
}

int EditedDocumentParts::AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace)
{
    // Reuses the first ColorSpace of the same Type and BitsPerComponent, taking a missing
    // attribute as 8.
    for (const auto &resource : resources) {
        const XmlNodePtr spaces = resource.second->GetChild(QStringLiteral("ColorSpaces"));
        for (const XmlNodePtr &child : spaces ? spaces->GetChildren() : XmlNodeList()) {
            if (child->GetAttribute(QStringLiteral("Type")) == colorSpace->Type
                && child->GetAttributeInt(QStringLiteral("BitsPerComponent"), DefaultBitsPerComponent)
                       == colorSpace->BitsPerComponent)
                return child->GetAttributeInt(IdName, 0);
        }
    }
    // Without a default colour space of its own the document's colours are RGB ones.
    const XmlNodePtr common = documentRoot->GetChild(CommonDataName);
    // An 8-bit RGB space in a document without DefaultCS returns 0, so the page writer names no
    // colour space.
    if (colorSpace->Type == QLatin1String("RGB") && colorSpace->BitsPerComponent == DefaultBitsPerComponent
        && (!common || !common->GetChild(QStringLiteral("DefaultCS"))))
        return 0;
    const int id = NextId();
    const XmlNodePtr target = TargetResources();
    const XmlNodePtr node = OfdSchemaOrder::CreateLike(target, QStringLiteral("ColorSpace"));
    ResourceList(target, QStringLiteral("ColorSpaces"))->AppendChild(node);
    node->SetAttributeInt(IdName, id);
    node->SetAttribute(QStringLiteral("Type"), colorSpace->Type);
    if (colorSpace->BitsPerComponent != DefaultBitsPerComponent)
        node->SetAttributeInt(QStringLiteral("BitsPerComponent"), colorSpace->BitsPerComponent);
    return id;
}

// Picture bytes are compared only with the pictures this object has added, not with the document's
// existing MultiMedia resources.
int EditedDocumentParts::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media)
{
    // One picture placed twice in one save is stored once.
    for (auto it = mediaIds.cbegin(); it != mediaIds.cend(); ++it) {
        if (it.value() == media->MediaBytes)
            return it.key();
    }
    const int id = NextId();
    const XmlNodePtr target = TargetResources();
    const XmlNodePtr node = OfdSchemaOrder::CreateLike(target, QStringLiteral("MultiMedia"));
    ResourceList(target, QStringLiteral("MultiMedias"))->AppendChild(node);
    node->SetAttributeInt(IdName, id);
    node->SetAttribute(QStringLiteral("Type"), media->Type);
    if (!media->Format.isEmpty())
        node->SetAttribute(QStringLiteral("Format"), media->Format);
    const QString name =
        AddResourceFile(OfdCreatorRes::MakeResFileName(QString::number(id), FileNameOf(media->MediaFile)), media->MediaBytes);
    node->CreateChildWithText(QStringLiteral("MediaFile"), name);
    mediaIds.insert(id, media->MediaBytes);
    return id;
}

// The part is marked changed on every call, since each caller adds to it. Without a target, a
// DocumentRes.xml (or a free numbered variant) is created beside Document.xml. It is listed in
// CommonData ahead of TemplatePage and DefaultCS, which changes Document.xml.
XmlNodePtr EditedDocumentParts::TargetResources()
{
    resourceChanged = true;
    if (resourceRoot)
        return resourceRoot;
    const QString name = FreeName(documentKey, QStringLiteral("DocumentRes.xml"));
    resourceKey = Key(OfdPathHelper::Resolve(documentKey, name));
    resourceRoot = ParseXml(QByteArray(NewResourcePart));
    resources.append(qMakePair(resourceKey, resourceRoot));
    const XmlNodePtr common = OfdSchemaOrder::GetOrCreateChild(documentRoot, CommonDataName);
    const XmlNodePtr listed = OfdSchemaOrder::CreateLike(common, QStringLiteral("DocumentRes"));
    listed->SetText(name);
    OfdSchemaOrder::InsertBefore(common, listed, {QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")});
    documentChanged = true;
    return resourceRoot;
}

QString EditedDocumentParts::AddResourceFile(const QString &wanted, const QByteArray &bytes)
{
    const QString baseLoc = resourceRoot->GetAttribute(BaseLocName);
    // The key of a file named x inside the BaseLoc folder serves as the part path that names
    // resolve beside, so the new file lands in that folder. The name returned, not the key, is
    // what the resource element names.
    const QString folderKey = Key(OfdPathHelper::ResolveWithBaseLoc(resourceKey, baseLoc, QStringLiteral("x")));
    const QString name = FreeName(folderKey, wanted);
    KeepBytes(Key(OfdPathHelper::Resolve(folderKey, name)), bytes);
    return name;
}

// The wanted name, else the first of "name_2.ext", "name_3.ext", ... that no entry beside the
// part has.
QString EditedDocumentParts::FreeName(const QString &partKey, const QString &wanted) const
{
    // For example, if font.ttf is taken the result is font_2.ttf, then font_3.ttf. A name without
    // a dot gets the number at its end.
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? wanted : wanted.left(dot);
    const QString suffix = dot < 0 ? QString() : wanted.mid(dot);
    QString name = wanted;
    for (int number = 2; IsTaken(Key(OfdPathHelper::Resolve(partKey, name))); ++number)
        name = QStringLiteral("%1_%2%3").arg(stem).arg(number).arg(suffix);
    return name;
}

bool EditedDocumentParts::IsTaken(const QString &key) const
{
    // A part Document.xml lists but the package lacks keeps its name: it is another part's.
    return packageEntries.contains(key) || listedResources.contains(key) || parts.contains(key)
           || document->GetChangedPart(key);
}

void EditedDocumentParts::Keep(const QString &key, const XmlNodePtr &root)
{
    KeepBytes(key, root->ToXml().toUtf8());
}

void EditedDocumentParts::KeepBytes(const QString &key, const QByteArray &bytes)
{
    // A second call for the same key replaces the first. Kind records whether the package already
    // had the entry.
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = key;
    part->Data = bytes;
    part->Kind = packageEntries.contains(key) ? OfdChangedPart::Replaced : OfdChangedPart::Added;
    parts.insert(key, part);
}

void EditedDocumentParts::Store()
{
    // The changed part each key held before is remembered, null when there was none, and Restore
    // depends on that record.
    for (const QSharedPointer<OfdChangedPart> &part : qAsConst(parts)) {
        replaced.insert(part->Path, document->GetChangedPart(part->Path));
        document->AddChangedPart(part);
    }
}

void EditedDocumentParts::Restore()
{
    // Each part Store added is removed and the one it replaced is put back, so a key that had none
    // ends with none. Clearing the record makes a second Restore do nothing.
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        document->RemoveChangedPart(it.key());
        if (it.value())
            document->AddChangedPart(it.value());
    }
    replaced.clear();
}
