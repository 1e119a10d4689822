/*
 * Holds Document.xml. A streaming parse sends the Page elements under Pages into a compact
 * PageReference list instead of tree nodes, and keeps the bytes so those nodes can be built into
 * the tree when GetRootNode is first called. Page lookup by ID uses binary search while IDs rise
 * and a hash otherwise. Template pages, resource paths, page areas and part locations come from
 * CommonData and are cached. cacheMutex guards the caches, the resource lists and the deferred
 * page nodes; partsMutex guards the lazily built outlines, permissions and bookmarks. Object IDs
 * that are seen are reported to the file manager's counter.
 */
#include "OfdXmlDocument.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlParseWrite.h"
#include "model/OfdBookmarks.h"
#include "model/ModelLog.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdOutlines.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPermissions.h"

#include <QDebug>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>

namespace Vocabulary = OfdXmlVocabulary;

namespace {

const QString BookmarksName = QStringLiteral("Bookmarks");
const QString OutlinesName = QStringLiteral("Outlines");
const QString CustomTagsName = QStringLiteral("CustomTags");
const QString AttachmentsName = QStringLiteral("Attachments");
const QString NewCustomTagsText = QStringLiteral("Tags/CustomTags.xml");

// The BaseLoc most packages give the page at index.
const QLatin1String UsualBaseLocHead("Pages/Page_");
const QLatin1String UsualBaseLocTail("/Content.xml");

QString UsualPageBaseLoc(int index)
{
    // Index 3 gives "Pages/Page_3/Content.xml".
    return UsualBaseLocHead + QString::number(index) + UsualBaseLocTail;
}

// Whether baseLoc is UsualPageBaseLoc(index), without writing it out for each of many pages.
bool IsUsualPageBaseLoc(const QString &baseLoc, int index)
{
    if (!baseLoc.startsWith(UsualBaseLocHead) || !baseLoc.endsWith(UsualBaseLocTail))
        return false;
    // For "Pages/Page_12/Content.xml", at and end bound the digits "12".
    const int end = baseLoc.size() - UsualBaseLocTail.size();
    int at = UsualBaseLocHead.size();
    // Digits only, without a leading zero: another spelling of the number is another name.
    if (at >= end || (baseLoc.at(at) == QLatin1Char('0') && end - at > 1))
        return false;
    qint64 value = 0;
    // The loop stops once value passes index, which keeps value from overflowing: it never exceeds
    // index*10+9.
    for (; at < end && value <= index; ++at) {
        const ushort digit = baseLoc.at(at).unicode();
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + (digit - '0');
    }
    // An early stop fails here. For example, "Page_123" at index 5 stops after "12", since 12 > 5,
    // and at is not at end.
    return at == end && value == index;
}

} // namespace

OfdXmlDocument::OfdXmlDocument() = default;

OfdXmlDocument::~OfdXmlDocument() = default;

bool OfdXmlDocument::PasrseXml(const QByteArray &bytes)
{
    // Drops everything derived from an earlier parse, so a failed parse leaves nothing behind.
    Reset();
    // Page children of Pages go to AddPageReference as they are read instead of becoming nodes.
    SetParsedRoot(ParseXmlDivertingChildren(bytes, Vocabulary::Pages,
                                            [this](const QXmlStreamReader &reader) { AddPageReference(reader); }));
    const bool parsed = !ParsedRoot().isNull();
    if (parsed) {
        // Kept for AddPageNodes and GetXmlWithNewCustomTags, which work from the original text.
        partBytes = bytes;
        NoteObjectId(largestPageId);
    } else {
        // Nothing of a part that is not well-formed is used, its pages neither.
        pageReferences.clear();
        pageIdMap.clear();
        pageIdsRising = true;
    }
    // These run even after a failure. With no root each finds no CommonData, leaves its results
    // empty, and GetMaxUnitID notes 0.
    ParseTemplatePages();
    publicResPaths = GetResPaths(Vocabulary::PublicRes);
    documentResPaths = GetResPaths(Vocabulary::DocumentRes);
    GetMaxUnitID(); // notes it on the document's counter
    return parsed;
}

void OfdXmlDocument::Reset()
{
    pageReferences.clear();
    pageIdMap.clear();
    pageIdsRising = true;
    largestPageId = 0;
    partBytes = QByteArray();
    templateIndexMap.clear();
    templateBaseLocMap.clear();
    publicResPaths.clear();
    documentResPaths.clear();
    {
        // The two mutexes are taken one after the other, never nested here.
        std::lock_guard<std::mutex> locker(cacheMutex);
        pageAreaCache.clear();
        locationCache.clear();
        pageNodesAdded = false;
    }
    std::lock_guard<std::mutex> locker(partsMutex);
    outlines.reset();
    permissions.reset();
    bookmarks.reset();
}

XmlNodePtr OfdXmlDocument::GetCommonDataNode() const
{
    return ParsedRoot() ? ParsedRoot()->GetChild(Vocabulary::CommonData) : XmlNodePtr();
}

XmlNodePtr OfdXmlDocument::GetPermissionsNode() const
{
    return ParsedRoot() ? ParsedRoot()->GetChild(Vocabulary::Permissions) : XmlNodePtr();
}

int OfdXmlDocument::GetMaxUnitID() const
{
    const XmlNodePtr commonData = GetCommonDataNode();
    const XmlNodePtr maxUnitId = commonData ? commonData->GetChild(Vocabulary::MaxUnitID) : XmlNodePtr();
    // A missing MaxUnitID gives 0.
    const int value = maxUnitId ? TextToInt(maxUnitId->GetText()) : 0;
    // A new object must never take an ID the document already uses.
    NoteObjectId(value);
    return value;
}

XmlNodePtr OfdXmlDocument::GetRootNode()
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    if (!pageNodesAdded) {
        // Set before AddPageNodes, so the page nodes are added at most once even if none are
        // found.
        pageNodesAdded = true;
        AddPageNodes();
    }
    return ParsedRoot();
}

int OfdXmlDocument::GetPageCount() const
{
    return pageReferences.size();
}

int OfdXmlDocument::GetPageIndex(int pageId) const
{
    // Once IDs stop rising, the hash holds every page. Until then pageReferences is sorted by ID
    // and searched.
    if (!pageIdsRising)
        return pageIdMap.value(pageId, -1);
    const auto found = std::lower_bound(pageReferences.cbegin(), pageReferences.cend(), pageId,
                                        [](const PageReference &page, int id) { return page.id < id; });
    // With IDs 1, 4, 9: pageId 4 gives index 1, while 5 lands on 9 and gives -1.
    return found != pageReferences.cend() && found->id == pageId ? int(found - pageReferences.cbegin()) : -1;
}

int OfdXmlDocument::GetPageIdAt(int index) const
{
    return index >= 0 && index < pageReferences.size() ? pageReferences.at(index).id : -1;
}

QSharedPointer<OfdPageEntry> OfdXmlDocument::GetPageEntry(int index) const
{
    if (index < 0 || index >= pageReferences.size())
        return {};
    const PageReference &page = pageReferences.at(index);
    const auto entry = QSharedPointer<OfdPageEntry>::create();
    entry->PageKind = OfdPageEntry::Page;
    entry->PageIndex = index;
    entry->ID = page.idWrittenAsNumber ? QString::number(page.id) : page.idText;
    // Usual locations are not stored; they are rebuilt from the index.
    entry->BaseLoc = ResolveText(page.baseLocUsual ? UsualPageBaseLoc(index) : page.baseLoc);
    return entry;
}

int OfdXmlDocument::GetTemplateIndex(int templateId) const
{
    return templateIndexMap.value(templateId, -1);
}

QString OfdXmlDocument::GetTemplateBaseLoc(int templateId) const
{
    return templateBaseLocMap.value(templateId);
}

QRectF OfdXmlDocument::GetPageArea(int boxType) const
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    const auto cached = pageAreaCache.constFind(boxType);
    if (cached != pageAreaCache.constEnd())
        return cached.value();
    // An unknown boxType gives an empty name and therefore an empty rect.
    const QString boxName = BoxTypeName(boxType);
    const XmlNodePtr pageArea = ParsedRoot() ? ParsedRoot()->GetGrandchild(Vocabulary::CommonData, Vocabulary::PageArea)
                                             : XmlNodePtr();
    const XmlNodePtr box = pageArea && !boxName.isEmpty() ? pageArea->GetChild(boxName) : XmlNodePtr();
    // Missing boxes are not cached, so each call for them searches again.
    if (!box)
        return QRectF();
    const QRectF rect = ParseRect(box->GetText());
    pageAreaCache.insert(boxType, rect);
    return rect;
}

QString OfdXmlDocument::GetPartLocation(const QString &name) const
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    const auto cached = locationCache.constFind(name);
    if (cached != locationCache.constEnd())
        return cached.value();
    const XmlNodePtr node = FindInRootOrChildren(name);
    const QString location = node ? ResolveText(node->GetText()) : QString();
    // Misses are cached as a null string until ForgetPartLocations or EditTree clears the cache.
    locationCache.insert(name, location);
    return location;
}

void OfdXmlDocument::ForgetPartLocations()
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    locationCache.clear();
}

QString OfdXmlDocument::GetCustomTagsLocation() const
{
    return GetPartLocation(CustomTagsName);
}

QString OfdXmlDocument::GetAttachmentsLocation() const
{
    return GetPartLocation(AttachmentsName);
}

QString OfdXmlDocument::GetAnnotationsLocation() const
{
    return GetPartLocation(Vocabulary::Annotations);
}

QString OfdXmlDocument::CreateCustomTagsLocation()
{
    {
        std::lock_guard<std::mutex> locker(cacheMutex);
        if (!ParsedRoot())
            return QString();
        const XmlNodePtr root = ParsedRoot();
        const XmlNodePtr child = root->CreateChildWithText(CustomTagsName, NewCustomTagsText, true);
        // The new child takes the root's prefix and namespace, so it is written in the same
        // namespace as its siblings.
        child->SetPrefix(root->GetPrefix());
        child->SetNamespaceUri(root->GetNamespaceUri());
        locationCache.remove(CustomTagsName);
    }
    // Read after the lock is released, because GetCustomTagsLocation locks cacheMutex itself and
    // std::mutex is not recursive.
    return GetCustomTagsLocation();
}

QByteArray OfdXmlDocument::GetXmlWithNewCustomTags()
{
    {
        std::lock_guard<std::mutex> locker(cacheMutex);
        const XmlNodePtr root = ParsedRoot();
        if (!root)
            return QByteArray();
        // Once page nodes were added, partBytes is empty and the tree is complete, so the tree is
        // written whole.
        if (pageNodesAdded || partBytes.isEmpty())
            return root->ToXml().toUtf8();
        const QString prefix = root->GetPrefix().isEmpty() ? QString() : root->GetPrefix() + QLatin1Char(':');
        const QByteArray endTag = QStringLiteral("</%1%2>").arg(prefix, root->GetName()).toUtf8();
        // Splicing into the original text keeps it unchanged apart from the new element. For
        // example, "<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>" is inserted just before
        // "</ofd:Document>". The tree itself is not changed.
        const int end = partBytes.lastIndexOf(endTag);
        if (end >= 0 && partBytes.mid(end + endTag.size()).trimmed().isEmpty()) {
            const QString entry = QStringLiteral("<%1%2>%3</%1%2>").arg(prefix, CustomTagsName, NewCustomTagsText);
            return QByteArray(partBytes).insert(end, entry.toUtf8());
        }
    }
    // A self-closed root or content after it: the whole tree is written instead.
    qCWarning(lcModel) << "[OfdXmlDocument::GetXmlWithNewCustomTags] the part does not end with the root's end tag; written from the tree";
    // Called outside the lock because GetRootNode takes cacheMutex. It also adds the page nodes,
    // so the written tree includes them.
    return GetRootNode()->ToXml().toUtf8();
}

void OfdXmlDocument::EditTree(const std::function<void(const XmlNodePtr &root)> &edit)
{
    // Called before locking because it locks cacheMutex itself. The page nodes are therefore
    // present when edit runs.
    const XmlNodePtr root = GetRootNode();
    if (!root)
        return;
    std::lock_guard<std::mutex> locker(cacheMutex);
    edit(root);
    // Locations and resource paths are recomputed because edit may change any of them. Page areas
    // stay cached.
    locationCache.clear();
    publicResPaths = GetResPaths(Vocabulary::PublicRes);
    documentResPaths = GetResPaths(Vocabulary::DocumentRes);
}

QStringList OfdXmlDocument::GetPublicResPaths() const
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    return publicResPaths;
}

QStringList OfdXmlDocument::GetDocumentResPaths() const
{
    std::lock_guard<std::mutex> locker(cacheMutex);
    return documentResPaths;
}

QSharedPointer<OfdBookmarks> OfdXmlDocument::GetBookmarks()
{
    std::lock_guard<std::mutex> locker(partsMutex);
    // Once built, it is kept. A missing Bookmarks element leaves it null, and the search repeats
    // on the next call.
    if (bookmarks)
        return bookmarks;
    const XmlNodePtr node = FindInRootOrChildren(BookmarksName);
    if (!node)
        return bookmarks;
    bookmarks = QSharedPointer<OfdBookmarks>::create();
    bookmarks->SetFileManage(GetFileManage());
    bookmarks->ParseXml(node);
    return bookmarks;
}

QSharedPointer<OfdOutlines> OfdXmlDocument::GetOutlines()
{
    std::lock_guard<std::mutex> locker(partsMutex);
    if (outlines)
        return outlines;
    const XmlNodePtr node = FindInRootOrChildren(OutlinesName);
    if (!node)
        return outlines;
    outlines = QSharedPointer<OfdOutlines>::create();
    outlines->SetFileManage(GetFileManage());
    outlines->ParseXml(node);
    return outlines;
}

QSharedPointer<OfdPermissions> OfdXmlDocument::GetPermissions()
{
    std::lock_guard<std::mutex> locker(partsMutex);
    if (!permissions) {
        // Built even when the part has no Permissions element; ParseXml then receives a null node.
        permissions = QSharedPointer<OfdPermissions>::create();
        // Its text is the whole part, pages included.
        permissions->SetDocumentRoot(GetRootNode());
        permissions->ParseXml(GetPermissionsNode());
    }
    return permissions;
}

void OfdXmlDocument::AddPageReference(const QXmlStreamReader &reader)
{
    // Other diverted children are not counted as pages.
    if (reader.name() != Vocabulary::Page)
        return;
    PageReference page;
    QString idText;
    bool idSeen = false;
    bool baseLocSeen = false;
    // The first attribute of each name, as the tree's attribute lookup finds it. Read through a
    // const copy: a loop over the temporary itself would copy every attribute.
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (!idSeen && attribute.name() == Vocabulary::ID) {
            idText = attribute.value().toString();
            idSeen = true;
        } else if (!baseLocSeen && attribute.name() == Vocabulary::BaseLoc) {
            page.baseLoc = attribute.value().toString();
            baseLocSeen = true;
        }
    }
    page.id = TextToInt(idText);
    // For example, "007" gives id 7 with idWrittenAsNumber false, so idText keeps "007". The text
    // "7" keeps only the number.
    page.idWrittenAsNumber = idText == QString::number(page.id);
    if (!page.idWrittenAsNumber)
        page.idText = idText;
    // pageReferences.size() is the index this page will take, since the page is appended last.
    page.baseLocUsual = IsUsualPageBaseLoc(page.baseLoc, pageReferences.size());
    if (page.baseLocUsual)
        page.baseLoc.clear();
    IndexPageId(page.id, pageReferences.size());
    // An ID equal to INT_MAX never raises largestPageId.
    if (page.id < std::numeric_limits<int>::max())
        largestPageId = qMax(largestPageId, page.id);
    pageReferences.append(page);
}

// The page at index has not been appended yet. A repeated ID finds its last page, as the map does.
void OfdXmlDocument::IndexPageId(int pageId, int index)
{
    // While IDs rise, nothing goes into the hash. The first ID not above the last one switches to
    // the hash and back-fills every earlier page. For example, with IDs 1, 5, 3: at 3 the map
    // receives 1→0 and 5→1, then 3→2.
    if (pageIdsRising && (pageReferences.isEmpty() || pageId > pageReferences.constLast().id))
        return;
    if (pageIdsRising) {
        pageIdsRising = false;
        for (int earlier = 0; earlier < index; ++earlier)
            pageIdMap.insert(pageReferences.at(earlier).id, earlier);
    }
    pageIdMap.insert(pageId, index);
}

// The Page elements read again from the part's bytes and moved under the tree's Pages element.
void OfdXmlDocument::AddPageNodes()
{
    const XmlNodePtr pages = FindInRootOrChildren(Vocabulary::Pages);
    // Read as the tree was, so that content nested past the depth limit does not lose the pages.
    const XmlNodePtr whole = pages ? ParseXmlDivertingChildren(partBytes, QString(), [](const QXmlStreamReader &) {})
                                   : XmlNodePtr();
    const XmlNodePtr wholePages = whole ? whole->FindDescendant(Vocabulary::Pages, XmlSearchDepth::Children())
                                        : XmlNodePtr();
    // The bytes are dropped whatever the outcome. Later, GetXmlWithNewCustomTags writes from the
    // tree.
    partBytes = QByteArray();
    if (!wholePages)
        return;
    for (const XmlNodePtr &child : wholePages->GetChildren())
        pages->AppendChild(child);
}

void OfdXmlDocument::ParseTemplatePages()
{
    const XmlNodePtr commonData = GetCommonDataNode();
    if (!commonData)
        return;
    const XmlNodeList templates = commonData->GetChildrenByName(Vocabulary::TemplatePage);
    for (int index = 0; index < templates.size(); ++index) {
        const XmlNodePtr &node = templates.at(index);
        const int templateId = TextToInt(node->GetId());
        // For a repeated template ID, the later entry wins in both maps.
        templateIndexMap.insert(templateId, index);
        templateBaseLocMap.insert(templateId, ResolveText(node->GetBaseLoc()));
        NoteObjectId(templateId);
    }
}

QStringList OfdXmlDocument::GetResPaths(const QString &name) const
{
    QStringList paths;
    const XmlNodePtr commonData = GetCommonDataNode();
    if (!commonData)
        return paths;
    for (const XmlNodePtr &node : commonData->GetChildrenByName(name))
        paths.append(ResolveText(node->GetText()));
    return paths;
}

XmlNodePtr OfdXmlDocument::FindInRootOrChildren(const QString &name) const
{
    // Searches only as deep as XmlSearchDepth::Children() allows.
    return ParsedRoot() ? ParsedRoot()->FindDescendant(name, XmlSearchDepth::Children()) : XmlNodePtr();
}

QString OfdXmlDocument::ResolveText(const QString &text) const
{
    // An empty reference names no part, not the folder of Document.xml.
    return text.isEmpty() ? QString() : ResolvePath(text);
}

void OfdXmlDocument::NoteObjectId(int id) const
{
    // With no file manager, the ID is not recorded.
    if (const QSharedPointer<OfdFileManageBase> document = GetFileManage())
        document->NoteObjectId(id);
}
