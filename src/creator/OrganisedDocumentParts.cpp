/*
 * Turns the page organiser's new order into changed parts of the document's own package. Prepare
 * sorts the organised pages into kept own pages (the first use of each own page index) and
 * imported ones, and writes the kept pages' annotations into the document first. Build then works
 * on a private copy of Document.xml: it turns rotated kept pages in their own parts, builds the
 * imported pages with OfdCreator, grafts that package into a fresh folder, drops pages no longer
 * used, rewrites the page list and raises MaxUnitID. Every edit lands in `parts`, keyed by
 * normalised path, and Current reads `parts` first so later steps see earlier ones. Calls must run
 * Prepare, Build, Store in that order.
 */
#include "creator/OrganisedDocumentParts.h"

#include "core/OfdSchemaOrder.h"
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "creator/CreatorLog.h"
#include "creator/ImportSourceGroup.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorFile.h"
#include "creator/OfdPageExportJob.h"
#include "creator/PageTurnWriter.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlRoot.h"

namespace {
// Box kind passed to GetPageArea, both for the turn and for the PhysicalBox that EnsurePageArea
// writes.
const int PhysicalBoxKind = 0;
const QString IdName = QStringLiteral("ID");
const QString PageName = QStringLiteral("Page");
const QString PagesName = QStringLiteral("Pages");
const QString AnnotationsName = QStringLiteral("Annotations");
const QString CommonDataName = QStringLiteral("CommonData");
const QString MaxUnitIdName = QStringLiteral("MaxUnitID");

// Every path used as a key in parts, packageEntries and the changed-part lookups passes through
// here, so an absolute reference with a leading slash and a package entry name compare equal.
QString Key(const QString &path)
{
    return OfdPathHelper::Normalize(OfdPathHelper::StripLeadingSlash(path));
}
} // namespace

OrganisedDocumentParts::OrganisedDocumentParts(const QSharedPointer<OfdFileManage> &owner)
    : document(owner)
{
    // The names already stored in the package; Keep uses them to choose Replaced over Added, and
    // FreeFolder to avoid existing folders. With no reader the set stays empty, so every kept part
    // counts as Added.
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (reader) {
        for (const QString &name : reader->GetEntryNames())
            packageEntries.insert(Key(name));
    }
}

bool OrganisedDocumentParts::IsOwn(const ExportPageItem &item) const
{
    // An item that carries packageBytes goes the import way even when its document is this one.
    return item.document == document && item.packageBytes.isEmpty();
}

bool OrganisedDocumentParts::Prepare(const QSharedPointer<ExportPageList> &pages)
{
    organised = pages;
    keptIndex.clear();
    imported = QSharedPointer<ExportPageList>::create();
    auto keptPages = QSharedPointer<ExportPageList>::create();
    QSet<int> seen;
    for (const QSharedPointer<ExportPageItem> &item : pages->pages) {
        // A repeated own page becomes an import, so each own Page element is used once. For
        // example, indexes [2, 0, 2] give keptIndex [2, 0, -1], and the third item goes to
        // imported.
        const bool keeps = IsOwn(*item) && !seen.contains(item->pageIndex);
        // keptIndex has one slot per organised position; RewritePageList fills the -1 slots from
        // the created pages in this same order.
        keptIndex.append(keeps ? item->pageIndex : -1);
        if (keeps) {
            seen.insert(item->pageIndex);
            keptPages->pages.append(item);
            continue;
        }
        imported->pages.append(item);
    }
    // What the annotation store holds of the kept pages goes in as an annotate-only save writes it.
    OfdPageExportJob job;
    // Must run before Build, which reads these annotations back through the document's changed
    // parts when it turns or removes pages.
    if (!job.WriteIntoFileManage(keptPages, document.data()))
        return Fail(QStringLiteral("the annotations of the pages cannot be written"));
    return true;
}

bool OrganisedDocumentParts::Build(const std::atomic<bool> *cancel, const std::function<void(int)> &progress)
{
    // organised is set only by Prepare, so Build fails without it.
    if (!organised || !OpenDocument())
        return false;
    const XmlNodePtr pagesNode = documentRoot->GetChild(PagesName);
    const XmlNodeList pageElements = pagesNode ? pagesNode->GetChildrenByName(PageName) : XmlNodeList();
    // keptIndex holds document page indexes, and RemovePage and RewritePageList index these Page
    // elements with them, so the two counts must agree.
    if (pageElements.size() != document->GetPageCount())
        return Fail(QStringLiteral("the page list of Document.xml cannot be read"));
    for (int position = 0; position < organised->pages.size(); ++position) {
        if (cancel && cancel->load())
            return Fail(QStringLiteral("canceled"));
        // Imported positions hold -1 and are not turned here. A rotation of -90 passes the test
        // and is folded by PageTurnWriter; a rotation of 720 skips it.
        const int pageIndex = keptIndex.at(position);
        const int rotation = organised->pages.at(position)->rotation;
        if (pageIndex >= 0 && rotation % 360 != 0 && !TurnOwnPage(pageIndex, rotation))
            return false;
        // One step per position; the final call reports GetStepCount, which is pages + 1.
        if (progress)
            progress(position + 1);
    }
    XmlNodeList createdPages;
    if (!imported->pages.isEmpty()) {
        OfdCreator creator;
        // Created IDs start above every ID the document uses. Turning runs first, so template
        // layers renumbered there have already raised nextId.
        creator.SetFirstId(nextId);
        creator.encryptIniText = encryptIniText;
        const QSharedPointer<ImportSourceGroups> groups = MakeImportSourceGroups(imported);
        for (const QSharedPointer<ImportSourceGroup> &group : qAsConst(*groups))
            group->intoOwnDocument = group->document == document;
        creator.SetSourcePages(groups);
        const PackageEntryList files = creator.BuildFiles();
        // Fail keeps the first reason, so a message GraftCreated already set wins over the generic
        // one.
        if (files.isEmpty() || !GraftCreated(files, &createdPages))
            return Fail(errorText.isEmpty() ? QStringLiteral("the inserted pages cannot be built") : errorText);
    }
    if (cancel && cancel->load())
        return Fail(QStringLiteral("canceled"));
    // Pages are removed only after grafting. Any page index missing from keptIndex loses its
    // content, its annotation files and its index entry.
    QSet<int> kept;
    for (int pageIndex : qAsConst(keptIndex))
        kept.insert(pageIndex);
    for (int pageIndex = 0; pageIndex < pageElements.size(); ++pageIndex) {
        if (!kept.contains(pageIndex))
            RemovePage(pageIndex);
    }
    // RemovePage and the graft edit indexRoot and documentRoot in place, and RaiseMaxUnitId runs
    // after all IDs are handed out. Keep serialises both trees last, so they carry every edit.
    RewritePageList(createdPages);
    RaiseMaxUnitId();
    if (indexChanged)
        Keep(indexKey, indexRoot);
    if (documentChanged)
        Keep(documentKey, documentRoot);
    if (progress)
        progress(GetStepCount());
    // Failures that do not return early, such as one in GraftAnnotations, still make Build report
    // false.
    return errorText.isEmpty();
}

// The part as the next save would write it: a changed part, else the stored entry.
QByteArray OrganisedDocumentParts::Current(const QString &key) const
{
    // Lookup order: this builder's parts, then the document's changed parts (as plain data), then
    // the stored entry. A Removed part reads as empty.
    if (const QSharedPointer<OfdChangedPart> part = parts.value(key))
        return part->Kind == OfdChangedPart::Removed ? QByteArray() : part->Data;
    if (const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(key))
        return part->Kind == OfdChangedPart::Removed ? QByteArray() : part->GetPlainData();
    return document->ReadFile(key);
}

void OrganisedDocumentParts::Keep(const QString &key, const XmlNodePtr &root)
{
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = key;
    part->Data = root->ToXml().toUtf8();
    // Replaced only when the stored package already has the entry; new paths such as grafted files
    // are Added.
    part->Kind = packageEntries.contains(key) ? OfdChangedPart::Replaced : OfdChangedPart::Added;
    // Inserting replaces any earlier part for the same key, so the latest Keep or Remove wins.
    parts.insert(key, part);
}

void OrganisedDocumentParts::Remove(const QString &key)
{
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = key;
    part->Kind = OfdChangedPart::Removed;
    parts.insert(key, part);
}

bool OrganisedDocumentParts::Fail(const QString &reason)
{
    // Only the first reason is kept for GetErrorText; every reason is logged.
    if (errorText.isEmpty())
        errorText = reason;
    qCWarning(lcCreator) << "[OrganisedDocumentParts::Build]" << reason;
    return false;
}

QString OrganisedDocumentParts::ResolveFrom(const QString &partKey, const QString &reference) const
{
    // The reference is trimmed and resolved against the referring part's key, then keyed like any
    // other path.
    return Key(OfdPathHelper::Resolve(partKey, reference.trimmed()));
}

// Document.xml as the next save would write it: its changed part, else the document's own
// tree, which holds the bookmarks edited since opening.
bool OrganisedDocumentParts::OpenDocument()
{
    const QSharedPointer<OfdXmlDocument> part = document ? document->GetXmlDocument() : nullptr;
    const XmlNodePtr own = part ? part->GetRootNode() : XmlNodePtr();
    if (!own)
        return Fail(QStringLiteral("the document has no Document.xml"));
    documentKey = Key(part->GetPath());
    const QSharedPointer<OfdChangedPart> changed = document->GetChangedPart(documentKey);
    // Read as the document's own part is, content nested past the depth limit kept.
    documentRoot = changed ? ParseXmlDivertingChildren(changed->GetPlainData(), QString(), [](const QXmlStreamReader &) {})
                           : own->DeepClone();
    if (!documentRoot)
        return Fail(QStringLiteral("Document.xml cannot be read"));
    const XmlNodePtr common = documentRoot->GetChild(CommonDataName);
    const XmlNodePtr maxId = common ? common->GetChild(MaxUnitIdName) : XmlNodePtr();
    // The new ID base is one above the larger of the MaxUnitID text and the part's own maximum.
    // For example, "120" and 118 give 121. Text that is not a number reads as 0.
    firstNewId = qMax(maxId ? maxId->GetText().trimmed().toInt() : 0, part->GetMaxUnitID()) + 1;
    nextId = firstNewId;
    return true;
}

bool OrganisedDocumentParts::OpenIndex()
{
    // The index tree is opened once and then edited in place. It returns false both when no index
    // is listed (indexKey stays empty) and when the listed one cannot be parsed; GraftAnnotations
    // tells the two apart by indexKey.
    if (indexRoot)
        return true;
    const XmlNodePtr listed = documentRoot->GetChild(AnnotationsName);
    if (listed && !listed->GetText().trimmed().isEmpty()) {
        indexKey = ResolveFrom(documentKey, listed->GetText());
        indexRoot = ParseXml(Current(indexKey));
        return indexRoot;
    }
    return false;
}

QStringList OrganisedDocumentParts::AnnotationFiles(int pageId)
{
    QStringList files;
    if (!OpenIndex())
        return files;
    for (const XmlNodePtr &page : indexRoot->GetChildrenByName(PageName)) {
        // Entries with no PageID read as 0 and match only a page whose ID reads as 0.
        if (page->GetAttributeInt(QStringLiteral("PageID"), 0) != pageId)
            continue;
        for (const XmlNodePtr &file : page->GetChildrenByName(QStringLiteral("FileLoc")))
            files.append(ResolveFrom(indexKey, file->GetText()));
    }
    return files;
}

// Turned in its own parts, under its own ID: its content, its templates drawn on it, and its
// annotations.
bool OrganisedDocumentParts::TurnOwnPage(int pageIndex, int rotation)
{
    const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(pageIndex);
    if (!entry)
        return Fail(QStringLiteral("page %1 cannot be read").arg(pageIndex + 1));
    const int pageId = entry->ID.toInt();
    const QString key = Key(entry->BaseLoc);
    QByteArray bytes = Current(key);
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    // Only bytes read straight from an encrypted stored package need decrypting; changed parts
    // already hold plain data.
    if (!parts.contains(key) && !document->GetChangedPart(key) && reader && reader->hasEncryptIni())
        bytes = DecryptContent(bytes);
    const XmlNodePtr root = bytes.isEmpty() ? XmlNodePtr() : ParseXml(bytes);
    if (!root)
        return Fail(QStringLiteral("the content of page %1 cannot be read").arg(pageIndex + 1));
    const PageTurnWriter turn(rotation, document->GetPageArea(pageId, PhysicalBoxKind));
    // A rotation that is no quarter turn leaves the page as it is, and that still counts as
    // success.
    if (!turn.IsTurning())
        return true;
    // Templates and the PhysicalBox are added before the turn so they turn together with the
    // page's own content.
    BringTemplatesIn(root);
    EnsurePageArea(root, pageId);
    turn.TurnPage(root);
    Keep(key, root);
    // Annotation files that cannot be parsed are skipped and left unturned.
    for (const QString &file : AnnotationFiles(pageId)) {
        const XmlNodePtr annotations = ParseXml(Current(file));
        if (!annotations)
            continue;
        for (const XmlNodePtr &annot : annotations->GetChildrenByName(QStringLiteral("Annot")))
            turn.TurnAnnot(annot);
        Keep(file, annotations);
    }
    return true;
}

// A template is shared with pages that are not turned: the turned page draws its own copy of
// the template's layers, under its own and in the order of its references, under new IDs.
void OrganisedDocumentParts::BringTemplatesIn(const XmlNodePtr &page)
{
    const XmlNodeList references = page->GetChildrenByName(QStringLiteral("Template"));
    if (references.isEmpty())
        return;
    XmlNodePtr content = page->GetChild(QStringLiteral("Content"));
    if (!content) {
        content = OfdSchemaOrder::CreateLike(page, QStringLiteral("Content"));
        OfdSchemaOrder::InsertBefore(page, content, {QStringLiteral("Actions")});
    }
    // The page's first layer is captured before any insertion, and each template layer goes in
    // front of it. References T1 and T2 on a page with layer L therefore give [T1 layers, T2
    // layers, L].
    const XmlNodePtr pageBottom = content->GetChildren().value(0);
    for (const XmlNodePtr &reference : references) {
        const QByteArray bytes = document->ReadTemplateContent(reference->GetAttributeInt(QStringLiteral("TemplateID"), 0));
        const XmlNodePtr root = bytes.isEmpty() ? XmlNodePtr() : ParseXml(bytes);
        const XmlNodePtr layers = root ? root->GetChild(QStringLiteral("Content")) : XmlNodePtr();
        for (const XmlNodePtr &layer : layers ? layers->GetChildrenByName(QStringLiteral("Layer")) : XmlNodeList()) {
            // New IDs keep the copied layers from clashing with the template's originals, which
            // other pages still draw.
            Renumber(layer);
            if (pageBottom)
                content->InsertChild(pageBottom, layer);
            else
                content->AppendChild(layer);
        }
        // Without this the page would draw the template both through the reference and through the
        // copied layers.
        reference->RemoveFromParent();
    }
}

void OrganisedDocumentParts::Renumber(const XmlNodePtr &node)
{
    XmlNodeList pending{node};
    while (!pending.isEmpty()) {
        // Walks the subtree through a stack. Only elements that already have an ID get a new one,
        // each taking the next value of nextId.
        const XmlNodePtr element = pending.takeLast();
        if (!element->GetAttribute(IdName).isNull())
            element->SetAttributeInt(IdName, nextId++);
        pending.append(element->GetChildren());
    }
}

void OrganisedDocumentParts::EnsurePageArea(const XmlNodePtr &page, int pageId) const
{
    XmlNodePtr area = page->GetChild(QStringLiteral("Area"));
    // An Area that already has a PhysicalBox is left alone.
    if (area && area->GetChild(QStringLiteral("PhysicalBox")))
        return;
    if (!area) {
        area = OfdSchemaOrder::CreateLike(page, QStringLiteral("Area"));
        OfdSchemaOrder::InsertBefore(page, area, {QStringLiteral("Content"), QStringLiteral("Actions")});
    }
    const QRectF box = document->GetPageArea(pageId, PhysicalBoxKind);
    const XmlNodePtr physical = OfdSchemaOrder::CreateLike(page, QStringLiteral("PhysicalBox"));
    // The box is written from the origin with the page area's size, for example "0 0 210 297".
    physical->SetText(QStringLiteral("0 0 %1 %2").arg(box.width()).arg(box.height()));
    // The PhysicalBox becomes the Area's first child.
    if (area->GetChildren().isEmpty())
        area->AppendChild(physical);
    else
        area->InsertChild(area->GetChildren().first(), physical);
}

// A folder beside Document.xml that no entry of the package uses.
QString OrganisedDocumentParts::FreeFolder(const QString &parent) const
{
    QSet<QString> used;
    for (const QString &entry : packageEntries)
        used.insert(entry.section(QLatin1Char('/'), 0, parent.isEmpty() ? 0 : parent.count(QLatin1Char('/')) + 1));
    // Numbers are tried from 1 upward: if Organised_1 is used, Organised_2 is returned.
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("Organised_%1").arg(number);
        const QString folder = parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
        if (!used.contains(folder) && !parts.contains(folder))
            return folder;
    }
}

// The creator's package of the imported pages joins the document: its Doc_0 folder moves
// into a new folder, and Document.xml lists its pages, resources and templates there.
bool OrganisedDocumentParts::GraftCreated(const PackageEntryList &files, XmlNodeList *createdPages)
{
    QString createdDocPath;
    QHash<QString, QByteArray> createdBytes;
    for (const PackageEntryPtr &file : files) {
        const QString key = Key(file->Path);
        createdBytes.insert(key, file->Data);
        // If no file ends in /Document.xml, createdDocPath stays empty, nothing parses, and the
        // graft fails.
        if (key.endsWith(QLatin1String("/Document.xml")))
            createdDocPath = key;
    }
    const XmlNodePtr created = ParseXml(createdBytes.value(createdDocPath));
    if (!created)
        return Fail(QStringLiteral("the inserted pages' Document.xml cannot be read"));
    const QString createdFolder = OfdPathHelper::ParentDir(createdDocPath);
    const QString folder = FreeFolder(OfdPathHelper::ParentDir(documentKey));
    // Swaps the created folder prefix for the free folder. With createdFolder "Doc_0" and folder
    // "Doc_0/Organised_1", "Doc_0/Pages/Page_0/Content.xml" becomes
    // "Doc_0/Organised_1/Pages/Page_0/Content.xml".
    const std::function<QString(const QString &)> moved = [&](const QString &key) {
        return folder + key.mid(createdFolder.size());
    };
    for (auto it = createdBytes.cbegin(); it != createdBytes.cend(); ++it) {
        // The created Document.xml and any file outside its folder are not copied; only the
        // folder's contents join the package.
        if (it.key() == createdDocPath || !it.key().startsWith(createdFolder + QLatin1Char('/')))
            continue;
        auto part = QSharedPointer<OfdChangedPart>::create();
        part->Path = moved(it.key());
        part->Data = it.value();
        part->Kind = OfdChangedPart::Added;
        parts.insert(part->Path, part);
    }
    // Moved references are written as absolute package paths, so they resolve the same way from
    // the document's own Document.xml.
    const auto absolute = [&](const QString &reference) {
        return QLatin1Char('/') + moved(ResolveFrom(createdDocPath, reference));
    };
    for (const XmlNodePtr &page : created->GetChild(PagesName) ? created->GetChild(PagesName)->GetChildrenByName(PageName)
                                                               : XmlNodeList()) {
        // Each copy takes its prefix from documentRoot and keeps the creator's ID, which starts at
        // nextId.
        const XmlNodePtr copy = OfdSchemaOrder::CreateLike(documentRoot, PageName);
        copy->AddAttribute(IdName, page->GetAttribute(IdName));
        copy->AddAttribute(QStringLiteral("BaseLoc"), absolute(page->GetAttribute(QStringLiteral("BaseLoc"))));
        createdPages->append(copy);
    }
    // Every imported page needs a Page element, because RewritePageList takes one for each -1
    // slot.
    if (createdPages->size() != imported->pages.size())
        return Fail(QStringLiteral("%1 of the inserted pages cannot be read").arg(imported->pages.size() - createdPages->size()));
    const XmlNodePtr createdCommon = created->GetChild(CommonDataName);
    const XmlNodeList createdChildren = createdCommon ? createdCommon->GetChildren() : XmlNodeList();
    for (const XmlNodePtr &child : createdChildren) {
        const QString name = child->GetName();
        // The created resource files are added as extra entries beside the document's own, placed
        // ahead of the listed later siblings.
        if (name == QLatin1String("PublicRes") || name == QLatin1String("DocumentRes")) {
            const XmlNodePtr listed = OfdSchemaOrder::CreateLike(documentRoot, name);
            listed->SetText(absolute(child->GetText()));
            const QStringList after = name == QLatin1String("PublicRes")
                                          ? QStringList{QStringLiteral("DocumentRes"), QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")}
                                          : QStringList{QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")};
            OfdSchemaOrder::InsertBefore(CommonData(), listed, after);
        } else if (name == QLatin1String("TemplatePage")) {
            const XmlNodePtr copy = child->DeepClone();
            copy->SetPrefix(documentRoot->GetPrefix());
            copy->SetAttribute(QStringLiteral("BaseLoc"), absolute(child->GetAttribute(QStringLiteral("BaseLoc"))));
            OfdSchemaOrder::InsertBefore(CommonData(), copy, {QStringLiteral("DefaultCS")});
        } else if (name == MaxUnitIdName) {
            // Makes sure RaiseMaxUnitId writes a value no lower than the highest ID the creator
            // used.
            nextId = qMax(nextId, child->GetText().trimmed().toInt());
        }
    }
    GraftAnnotations(created, createdDocPath, moved);
    documentChanged = true;
    return errorText.isEmpty();
}

// The inserted pages' annotation files moved with them: the document's index lists them.
void OrganisedDocumentParts::GraftAnnotations(const XmlNodePtr &created, const QString &createdDocPath,
                                              const std::function<QString(const QString &)> &moved)
{
    const XmlNodePtr listed = created->GetChild(AnnotationsName);
    if (!listed)
        return;
    const QString createdIndexKey = ResolveFrom(createdDocPath, listed->GetText());
    const QString movedIndex = moved(createdIndexKey);
    // A listed index that cannot be read fails the build; only a document with no index at all
    // adopts the moved one.
    if (!OpenIndex()) {
        if (!indexKey.isEmpty()) {
            Fail(QStringLiteral("the annotation index %1 cannot be read").arg(indexKey));
            return;
        }
        // The document had none: the moved index, whose files moved beside it, becomes its own.
        const XmlNodePtr own = OfdSchemaOrder::CreateLike(documentRoot, AnnotationsName);
        own->SetText(QLatin1Char('/') + movedIndex);
        OfdSchemaOrder::InsertBefore(documentRoot, own, {QStringLiteral("CustomTags"), QStringLiteral("Extensions")});
        return;
    }
    // The moved index is merged entry by entry with absolute FileLoc paths and then dropped from
    // parts. Its annotation files stay in parts at their moved paths.
    const QSharedPointer<OfdChangedPart> movedPart = parts.value(movedIndex);
    const XmlNodePtr createdIndex = movedPart ? ParseXml(movedPart->Data) : XmlNodePtr();
    for (const XmlNodePtr &page : createdIndex ? createdIndex->GetChildrenByName(PageName) : XmlNodeList()) {
        const XmlNodePtr copy = page->DeepClone();
        copy->SetPrefix(indexRoot->GetPrefix());
        for (const XmlNodePtr &file : copy->GetChildrenByName(QStringLiteral("FileLoc"))) {
            file->SetPrefix(indexRoot->GetPrefix());
            file->SetText(QLatin1Char('/') + moved(ResolveFrom(createdIndexKey, file->GetText())));
        }
        indexRoot->AppendChild(copy);
        indexChanged = true;
    }
    parts.remove(movedIndex);
}

XmlNodePtr OrganisedDocumentParts::CommonData()
{
    XmlNodePtr common = documentRoot->GetChild(CommonDataName);
    if (!common) {
        common = OfdSchemaOrder::CreateLike(documentRoot, CommonDataName);
        // A missing CommonData is created ahead of Pages.
        OfdSchemaOrder::InsertBefore(documentRoot, common, {PagesName});
    }
    return common;
}

// The Page elements in the organiser's order: kept pages with their own element, inserted
// ones with theirs.
void OrganisedDocumentParts::RewritePageList(const XmlNodeList &createdPages)
{
    const XmlNodePtr pagesNode = documentRoot->GetChild(PagesName);
    const XmlNodeList own = pagesNode->GetChildrenByName(PageName);
    XmlNodeList order;
    int created = 0;
    // Kept slots reuse the document's own element; each -1 slot takes the next created page.
    // Elements of removed pages are never appended.
    for (int pageIndex : qAsConst(keptIndex))
        order.append(pageIndex >= 0 ? own.at(pageIndex) : createdPages.value(created++));
    // If the order is unchanged, Document.xml is not marked changed by this step.
    if (order == own)
        return;
    // Every Page element is detached first, so re-appending the chosen ones puts them in the new
    // order.
    for (const XmlNodePtr &page : own)
        page->RemoveFromParent();
    for (const XmlNodePtr &page : qAsConst(order))
        pagesNode->AppendChild(page);
    documentChanged = true;
}

// A removed page's content and annotation files leave the package with its entry in the
// index; other files of its folder stay, as a resource of another page may lie there.
void OrganisedDocumentParts::RemovePage(int pageIndex)
{
    const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(pageIndex);
    if (!entry)
        return;
    const int pageId = entry->ID.toInt();
    // AnnotationFiles opens the index if needed, which is why indexRoot can be checked just below.
    for (const QString &file : AnnotationFiles(pageId))
        Remove(file);
    if (indexRoot) {
        for (const XmlNodePtr &page : indexRoot->GetChildrenByName(PageName)) {
            if (page->GetAttributeInt(QStringLiteral("PageID"), 0) == pageId) {
                page->RemoveFromParent();
                indexChanged = true;
            }
        }
    }
    // Marking the part Removed overrides any earlier Keep of the same key.
    Remove(Key(entry->BaseLoc));
}

void OrganisedDocumentParts::RaiseMaxUnitId()
{
    // nextId rises past firstNewId only when Renumber or the graft handed out IDs; otherwise
    // MaxUnitID stays as stored.
    if (nextId <= firstNewId)
        return;
    const XmlNodePtr common = CommonData();
    XmlNodePtr maxId = common->GetChild(MaxUnitIdName);
    if (!maxId) {
        maxId = OfdSchemaOrder::CreateLike(documentRoot, MaxUnitIdName);
        // A new MaxUnitID is placed as CommonData's first child.
        if (common->GetChildren().isEmpty())
            common->AppendChild(maxId);
        else
            common->InsertChild(common->GetChildren().first(), maxId);
    }
    maxId->SetText(QString::number(nextId));
    documentChanged = true;
}

void OrganisedDocumentParts::Store()
{
    // Parts are handed over in key order; Store must follow a successful Build.
    for (const QSharedPointer<OfdChangedPart> &part : qAsConst(parts))
        document->AddChangedPart(part);
}
