/*
 * Builds the changed parts that carry one opened document's annotation edits for an in-place save,
 * and hands them to the document only when all of them were built. AddPage runs once per page. It
 * notes every ID written, merges replaced and drawn annotations into copies of the page's stored
 * files or into a new file listed in the index, or removes a file an earlier save wrote once the
 * page holds no annotations. Store then writes added fonts and stamp pictures into resource parts,
 * writes the index and Document.xml when they need it, and passes the collected parts on.
 * usedPaths starts with the package's entries and grows with every part kept; it keeps new names
 * unique and decides Added versus Replaced.
 */
#include "creator/OfdDocumentAnnotations.h"

#include "core/OfdSchemaOrder.h"
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "creator/CreatorLog.h"
#include "creator/OfdCreatorFile.h"
#include "creator/OfdPageImporter.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlDocument.h"

namespace {

// Used both as the name of the index's root element and as the name of Document.xml's child that
// lists the index.
const QString AnnotationsName = QStringLiteral("Annotations");

XmlNodePtr NewResRoot()
{
    // A fresh resource part with BaseLoc Res; WriteOneMedia resolves media file names against this
    // BaseLoc.
    const XmlNodePtr root = XmlNode::Create(QStringLiteral("Res"));
    OfdCreatorFile::SetOfdNamespace(root);
    root->AddAttribute(QStringLiteral("BaseLoc"), QStringLiteral("Res"));
    return root;
}

} // namespace

OfdDocumentAnnotations::OfdDocumentAnnotations(OfdFileManage *owner)
    : document(owner)
{
    // Every package entry, without its leading slash, counts as used, which is the form KeepBytes
    // and FreePath compare against. With no reader the set starts empty.
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    if (reader) {
        for (const QString &name : reader->GetEntryNames())
            usedPaths.insert(OfdPathHelper::StripLeadingSlash(name));
    }
}

void OfdDocumentAnnotations::AddPage(int pageId, const PageAnnotations &annotations)
{
    // After a failure nothing more is built, and Store will return false.
    if (failed)
        return;
    if (annotations.IsEmpty()) {
        // What an earlier save wrote for the page has all been deleted since: its file goes.
        const QString saved = SavedFileOf(pageId);
        // A file is removed only when SavedFileOf found it as written by an earlier save and the
        // document no longer shows any annotation on the page.
        if (!saved.isEmpty() && !HoldsAnnotations(pageId))
            RemoveFile(saved);
        return;
    }
    // Replacements and additions both raise maxWrittenId, which decides whether MaxUnitID must
    // rise, and they record any stamp pictures.
    for (const XmlNodePtr &node : annotations.replaced)
        NoteIds(node);
    for (const XmlNodePtr &node : annotations.added)
        NoteIds(node);
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(pageId);
    // This local copy is cleared as soon as one stored file takes the drawn annotations. Later
    // files of the page then only apply replacements, and no new file is written.
    QList<XmlNodePtr> added = annotations.added;
    if (files) {
        for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files)) {
            // The drawn ones join the page's first file that can take them.
            if (WriteStoredFile(file, annotations, added))
                added.clear();
        }
    }
    // Drawn annotations that no stored file took (the page has no files, or none with a tree) go
    // to a new file.
    if (!added.isEmpty())
        WriteNewFile(pageId, added);
}

bool OfdDocumentAnnotations::WriteStoredFile(const QSharedPointer<OfdXmlAnnotation> &file,
                                             const PageAnnotations &annotations, const QList<XmlNodePtr> &added)
{
    // Returns false only when the file has no tree. True means the file took the drawn
    // annotations, whether or not anything in it changed.
    const XmlNodePtr root = file ? file->GetRootNode() : XmlNodePtr();
    if (!root)
        return false;
    bool changed = !added.isEmpty();
    // The file changes if it takes drawn annotations, or if any of its top-level children has a
    // replacement, looked up by node pointer.
    for (const XmlNodePtr &child : root->GetChildren())
        changed = changed || annotations.replaced.contains(child.data());
    if (!changed)
        return true;
    // A copy: the document's own tree stays as the pages read it until the save is done.
    const XmlNodePtr copy = root->DeepClone();
    const XmlNodeList original = root->GetChildren();
    const XmlNodeList copied = copy->GetChildren();
    // Original and copy children match by index. Each replaced child is swapped in place for a
    // clone of its replacement, so children A, B, C with B replaced by B' become A, B', C in the
    // copy.
    for (int index = 0; index < original.size() && index < copied.size(); ++index) {
        const XmlNodePtr replacement = annotations.replaced.value(original.at(index).data());
        if (!replacement)
            continue;
        copy->InsertChild(copied.at(index), replacement->DeepClone());
        copied.at(index)->RemoveFromParent();
    }
    // Drawn annotations go after the existing ones.
    for (const XmlNodePtr &node : added)
        copy->AppendChild(node->DeepClone());
    Keep(file->GetPath(), copy);
    return true;
}

void OfdDocumentAnnotations::WriteNewFile(int pageId, const QList<XmlNodePtr> &added)
{
    // OpenIndex returns false only after Fail, so the page is dropped and Store will report the
    // failure.
    if (!OpenIndex())
        return;
    const QString saved = SavedFileOf(pageId);
    // A file an earlier save wrote for this page already has its index entry, so it is rewritten
    // in place with the drawn annotations and the index is left alone.
    if (!saved.isEmpty()) {
        const XmlNodePtr root = CreatePageAnnotNode();
        for (const XmlNodePtr &node : added)
            root->AppendChild(node->DeepClone());
        Keep(saved, root);
        return;
    }
    const QString indexFolder = OfdPathHelper::ParentDir(indexPath);
    // For page 5 the pattern becomes Page_5/Annotation_%2.xml. That does not end in %1.xml, so
    // FreePath tries Annotation_0.xml first, then Annotation_1.xml, beside the index.
    const QString path = FreePath(indexFolder, QStringLiteral("Page_%1/Annotation_%2.xml").arg(pageId));
    const XmlNodePtr root = CreatePageAnnotNode();
    for (const XmlNodePtr &node : added)
        root->AppendChild(node->DeepClone());
    Keep(path, root);
    // The index gains a Page entry holding the page ID and the file's path. indexChanged makes
    // Store write the index.
    const XmlNodePtr page = indexRoot->AppendChild(OfdSchemaOrder::CreateLike(indexRoot, QStringLiteral("Page")));
    page->AddAttributeInt(QStringLiteral("PageID"), pageId);
    const XmlNodePtr fileLoc = page->AppendChild(OfdSchemaOrder::CreateLike(indexRoot, QStringLiteral("FileLoc")));
    // FileLoc is relative to the index folder. With the index at Doc_0/Annots/Annotations.xml and
    // the file at Doc_0/Annots/Page_5/Annotation_0.xml, FileLoc is Page_5/Annotation_0.xml.
    fileLoc->SetText(indexFolder.isEmpty() ? path : path.mid(indexFolder.size() + 1));
    indexChanged = true;
}

// The page had no file when the document was opened, yet the index the document lists now
// has one for it: a save since wrote it, from the same scene that holds all its drawings.
bool OfdDocumentAnnotations::HoldsAnnotations(int pageId) const
{
    // Any of the page's files with a non-empty annotation list counts. A page with no file list
    // counts as holding none.
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(pageId);
    for (int index = 0; files && index < files->size(); ++index) {
        if (!files->at(index)->GetAnnots().isEmpty())
            return true;
    }
    return false;
}

QString OfdDocumentAnnotations::SavedFileOf(int pageId)
{
    // A file the document read at opening is the user's, however empty.
    if (document->HasPageAnnotations(pageId) && !document->IsAnnotatedSinceOpening(pageId))
        return QString();
    // The stored index is scanned once per object, and savedFiles then answers for every page.
    if (!savedFilesRead) {
        savedFilesRead = true;
        // Looked for only in an index that reads: one that does not fails only the saves that must write it.
        const QString listed = document->GetXmlDocument()->GetAnnotationsLocation();
        // stored only checks that the index Document.xml lists is present and parses. The entries
        // are read from indexRoot, which OpenIndex may already hold with this save's edits.
        const XmlNodePtr stored = listed.isEmpty() ? XmlNodePtr() : ParseXml(document->ReadFile(listed));
        if (!stored || !OpenIndex())
            return QString();
        for (const XmlNodePtr &page : indexRoot->GetChildrenByName(QStringLiteral("Page"))) {
            const int id = page->GetAttributeInt(QStringLiteral("PageID"), 0);
            const QString path = ListedFile(page);
            // Only entries whose file is in the package, or already kept by this save, count. For
            // a page listed twice, the first entry wins.
            if (usedPaths.contains(path) && !savedFiles.contains(id))
                savedFiles.insert(id, path);
        }
    }
    return savedFiles.value(pageId);
}

// The package path of an index entry's first file, as the changed parts name it.
QString OfdDocumentAnnotations::ListedFile(const XmlNodePtr &page) const
{
    const XmlNodePtr file = page->GetChild(QStringLiteral("FileLoc"));
    // FileLoc is resolved against the index path and normalized, so two spellings of one file
    // compare equal with usedPaths entries. A Page without FileLoc gives an empty path.
    return file ? OfdPathHelper::StripLeadingSlash(
                      OfdPathHelper::Normalize(OfdPathHelper::Resolve(indexPath, file->GetText().trimmed())))
                : QString();
}

bool OfdDocumentAnnotations::OpenIndex()
{
    // Opened once; later calls reuse the same tree with its edits.
    if (indexRoot)
        return true;
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    const XmlNodePtr documentRoot = part->GetRootNode();
    const XmlNodePtr listed = documentRoot ? documentRoot->GetChild(AnnotationsName) : XmlNodePtr();
    // An Annotations element with non-empty text means the document already lists an index,
    // resolved against Document.xml's path.
    if (listed && !listed->GetText().trimmed().isEmpty()) {
        indexPath = OfdPathHelper::Resolve(part->GetPath(), listed->GetText().trimmed());
        const QByteArray bytes = document->ReadFile(indexPath);
        // Listed but never in the package: written anew under its listed name.
        if (bytes.isEmpty() && !usedPaths.contains(OfdPathHelper::StripLeadingSlash(indexPath))) {
            qCInfo(lcCreator) << "[OfdDocumentAnnotations::Store] the listed annotation index is missing, written anew:"
                              << indexPath;
            indexRoot = XmlNode::Create(AnnotationsName);
            OfdCreatorFile::SetOfdNamespace(indexRoot);
            return true;
        }
        // A listed index that the package does hold must parse, or the save fails.
        indexRoot = ParseXml(bytes);
        if (!indexRoot)
            Fail(QStringLiteral("the annotation index %1 cannot be read").arg(indexPath));
        return indexRoot;
    }
    // With no index listed, a new one goes under Annots beside Document.xml, trying
    // Annotations.xml, then Annotations0.xml and so on. ListParts later adds it to Document.xml.
    indexIsNew = true;
    indexPath = FreePath(OfdPathHelper::ParentDir(part->GetPath()), QStringLiteral("Annots/Annotations%1.xml"));
    indexRoot = XmlNode::Create(AnnotationsName);
    OfdCreatorFile::SetOfdNamespace(indexRoot);
    return true;
}

// The pattern's last %1 is a number: none for the first free name where the pattern allows
// it ("Annotations.xml"), else counted from 0.
QString OfdDocumentAnnotations::FreePath(const QString &folder, const QString &pattern) const
{
    // The pattern PublicRes%1.xml tries PublicRes.xml, PublicRes0.xml, PublicRes1.xml and so on,
    // and returns the first name not in usedPaths. The loop ends only on such a name.
    const bool bareFirst = pattern.endsWith(QLatin1String("%1.xml"));
    for (int number = bareFirst ? -1 : 0;; ++number) {
        const QString name = pattern.arg(number < 0 ? QString() : QString::number(number));
        const QString path = OfdPathHelper::Normalize(OfdPathHelper::Join(folder, name));
        if (!usedPaths.contains(path))
            return path;
    }
}

bool OfdDocumentAnnotations::Store()
{
    // Fonts go first so OpenDocumentRes can reuse the font part's tree when it is the same part.
    // Media follow. The index and Document.xml come last, because they depend on the maxWrittenId,
    // newResPath and resIsNew those steps set.
    if (!failed)
        WriteAddedFonts();
    if (!failed && !mediaIds.isEmpty())
        WriteMedia();
    // Document.xml is considered only when something may need listing or MaxUnitID may need
    // raising. WriteDocument makes the final decision.
    if (!failed && (indexChanged || maxWrittenId > 0 || !newResPath.isEmpty() || resIsNew)) {
        if (indexChanged)
            Keep(indexPath, indexRoot);
        WriteDocument();
    }
    if (failed)
        return false;
    // Only here do the parts reach the document, so a failure at any step leaves it untouched.
    // Clearing the list means a second Store hands nothing over twice.
    for (const QSharedPointer<OfdChangedPart> &part : qAsConst(parts))
        document->AddChangedPart(part);
    parts.clear();
    return true;
}

bool OfdDocumentAnnotations::WriteDocument()
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    const XmlNodePtr root = part->GetRootNode();
    if (!root) {
        Fail(QStringLiteral("the document has no Document.xml"));
        return false;
    }
    // Above every ID, as the creator writes it: readers start their new IDs past it.
    const bool raiseMaxId = maxWrittenId >= part->GetMaxUnitID();
    // A changed index alone does not need Document.xml. Only a new index, a new resource part or a
    // higher MaxUnitID does.
    if (!indexIsNew && !raiseMaxId && newResPath.isEmpty() && !resIsNew)
        return true;
    // In the document's own tree, which also holds the bookmarks edited since opening: the next
    // save finds there what this one lists.
    part->EditTree([&](const XmlNodePtr &tree) { ListParts(tree, raiseMaxId); });
    Keep(part->GetPath(), root);
    return true;
}

void OfdDocumentAnnotations::ListParts(const XmlNodePtr &root, bool raiseMaxId)
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    // A new index is listed as Annotations with a path relative to Document.xml's folder, placed
    // before CustomTags or Extensions to keep schema order.
    if (indexIsNew) {
        const XmlNodePtr listed = OfdSchemaOrder::CreateLike(root, AnnotationsName);
        const QString folder = OfdPathHelper::ParentDir(part->GetPath());
        listed->SetText(folder.isEmpty() ? indexPath : indexPath.mid(folder.size() + 1));
        OfdSchemaOrder::InsertBefore(root, listed, {QStringLiteral("CustomTags"), QStringLiteral("Extensions")});
    }
    XmlNodePtr commonData = root->GetChild(QStringLiteral("CommonData"));
    // CommonData is created, before Pages, only when something will go into it.
    if (!commonData && (raiseMaxId || !newResPath.isEmpty() || resIsNew)) {
        commonData = OfdSchemaOrder::CreateLike(root, QStringLiteral("CommonData"));
        OfdSchemaOrder::InsertBefore(root, commonData, {QStringLiteral("Pages")});
    }
    // A new resource part is listed by its path relative to Document.xml's folder.
    const auto listResPart = [&](const QString &name, const QString &path, const QStringList &before) {
        const XmlNodePtr listed = OfdSchemaOrder::CreateLike(root, name);
        const QString folder = OfdPathHelper::ParentDir(part->GetPath());
        listed->SetText(folder.isEmpty() ? path : path.mid(folder.size() + 1));
        OfdSchemaOrder::InsertBefore(commonData, listed, before);
    };
    // PublicRes goes before any DocumentRes, TemplatePage or DefaultCS; DocumentRes goes before
    // TemplatePage or DefaultCS.
    if (!newResPath.isEmpty())
        listResPart(QStringLiteral("PublicRes"), newResPath,
                    {QStringLiteral("DocumentRes"), QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")});
    if (resIsNew)
        listResPart(QStringLiteral("DocumentRes"), resPath, {QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")});
    if (raiseMaxId) {
        XmlNodePtr maxId = commonData->GetChild(QStringLiteral("MaxUnitID"));
        if (!maxId) {
            maxId = OfdSchemaOrder::CreateLike(root, QStringLiteral("MaxUnitID"));
            // A newly created MaxUnitID becomes CommonData's first child.
            if (commonData->GetChildren().isEmpty())
                commonData->AppendChild(maxId);
            else
                commonData->InsertChild(commonData->GetChildren().first(), maxId);
        }
        // Set to one past the highest ID written.
        maxId->SetText(QString::number(maxWrittenId + 1));
    }
}

void OfdDocumentAnnotations::WriteAddedFonts()
{
    const QList<QSharedPointer<OfdTypeFont>> fonts = document->GetAddedFonts();
    // With no added fonts, no resource part is touched.
    if (fonts.isEmpty())
        return;
    bool isNew = false;
    const QString path = FontResPath(&isNew);
    XmlNodePtr root;
    if (isNew) {
        root = NewResRoot();
    } else {
        // An unreadable part has already failed the save. A listed part that is missing from the
        // package comes back as a fresh root.
        root = ReadResPart(path);
        if (!root)
            return;
    }
    XmlNodePtr fontsNode = root->GetChild(QStringLiteral("Fonts"));
    QSet<int> present;
    // Collects the IDs already in the part; a child without an ID counts as 0.
    for (const XmlNodePtr &child : fontsNode ? fontsNode->GetChildren() : XmlNodeList())
        present.insert(child->GetAttributeInt(QStringLiteral("ID"), 0));
    bool changed = false;
    for (const QSharedPointer<OfdTypeFont> &font : fonts) {
        // A save in place already wrote it; the next save finds it in the part.
        if (present.contains(font->ID))
            continue;
        if (!fontsNode) {
            fontsNode = OfdSchemaOrder::CreateLike(root, QStringLiteral("Fonts"));
            // Fonts is placed before MultiMedias and CompositeGraphicUnits.
            OfdSchemaOrder::InsertBefore(root, fontsNode, {QStringLiteral("MultiMedias"), QStringLiteral("CompositeGraphicUnits")});
        }
        const XmlNodePtr node = fontsNode->AppendChild(OfdSchemaOrder::CreateLike(root, QStringLiteral("Font")));
        node->AddAttributeInt(QStringLiteral("ID"), font->ID);
        node->AddAttribute(QStringLiteral("FontName"), font->FontName);
        node->AddAttribute(QStringLiteral("FamilyName"), font->FamilyName);
        if (font->Bold)
            node->AddAttribute(QStringLiteral("Bold"), QStringLiteral("true"));
        if (font->Italic)
            node->AddAttribute(QStringLiteral("Italic"), QStringLiteral("true"));
        // Each font written raises maxWrittenId, so MaxUnitID passes it.
        maxWrittenId = qMax(maxWrittenId, font->ID);
        changed = true;
    }
    if (!changed)
        return;
    // Only a newly made part needs listing in Document.xml. The path and tree are kept for
    // OpenDocumentRes to reuse.
    if (isNew)
        newResPath = path;
    fontResPath = path;
    fontResRoot = root;
    Keep(path, root);
}

// The document's first public resource part, else its first document resource part, else a
// new PublicRes.xml beside Document.xml.
QString OfdDocumentAnnotations::FontResPath(bool *isNew) const
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    // Public parts come first, so the first public part wins. Empty paths are dropped.
    QStringList listed = part->GetPublicResPaths() + part->GetDocumentResPaths();
    listed.removeAll(QString());
    *isNew = listed.isEmpty();
    if (!*isNew)
        return listed.first();
    // The first free name among PublicRes.xml, PublicRes0.xml and so on, beside Document.xml.
    return FreePath(OfdPathHelper::ParentDir(part->GetPath()), QStringLiteral("PublicRes%1.xml"));
}

// A listed part the package never had is started anew under the name Document.xml gives it,
// so that the reference it already held resolves; one that is there but unreadable fails.
XmlNodePtr OfdDocumentAnnotations::ReadResPart(const QString &path)
{
    const QByteArray bytes = document->ReadFile(path);
    // Empty bytes count as missing only when the package has no such entry. An entry that is
    // present is parsed like any other and fails the save if it does not parse.
    if (bytes.isEmpty() && !usedPaths.contains(OfdPathHelper::StripLeadingSlash(path))) {
        qCInfo(lcCreator) << "[OfdDocumentAnnotations::Store] the listed resource part is missing, written anew:" << path;
        return NewResRoot();
    }
    const XmlNodePtr root = ParseXml(bytes);
    if (!root)
        Fail(QStringLiteral("the resource part %1 cannot be read").arg(path));
    return root;
}

void OfdDocumentAnnotations::NoteIds(const XmlNodePtr &node)
{
    // A node without an ID counts as 0, which never raises the maximum.
    maxWrittenId = qMax(maxWrittenId, node->GetAttributeInt(QStringLiteral("ID"), 0));
    // The picture of a stamp becomes a resource under this ID, which MaxUnitID must pass too.
    if (node->GetName() == QLatin1String("ImageObject")) {
        // Every ResourceID goes into mediaIds. WriteMedia skips any ID for which the document has
        // no picture bytes.
        const int mediaId = node->GetAttributeInt(QStringLiteral("ResourceID"), 0);
        mediaIds.insert(mediaId);
        maxWrittenId = qMax(maxWrittenId, mediaId);
    }
    // Recurses, so objects nested inside other objects count too.
    for (const XmlNodePtr &child : node->GetChildren())
        NoteIds(child);
}

void OfdDocumentAnnotations::WriteMedia()
{
    bool opened = false;
    for (const int id : qAsConst(mediaIds)) {
        // Only a picture added since opening carries its bytes; the package holds the others.
        const QSharedPointer<OfdTypeMultiMedia> media = document->GetMultiMedia(id, 0);
        // A picture without bytes is skipped without opening any resource part.
        if (!media || media->MediaBytes.isEmpty())
            continue;
        // The DocumentRes part is opened only for the first picture that has bytes, and kept once
        // after all pictures are written.
        if (!opened && !OpenDocumentRes())
            return;
        opened = true;
        WriteOneMedia(*media);
    }
    if (opened)
        Keep(resPath, resRoot);
}

bool OfdDocumentAnnotations::OpenDocumentRes()
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    const QStringList listed = part->GetDocumentResPaths();
    if (!listed.isEmpty()) {
        // From the package as it is now: a part saved before already holds the pictures of that save.
        resPath = listed.first();
        // When the fonts went into this same part, its tree is reused, so the later Keep carries
        // both fonts and pictures. Reading the part again would drop the fonts.
        resRoot = resPath == fontResPath ? fontResRoot : ReadResPart(resPath);
        return resRoot;
    }
    resIsNew = true;
    // A new part takes the first free name among DocumentRes.xml, DocumentRes0.xml and so on.
    // ListParts adds it to CommonData.
    resPath = FreePath(OfdPathHelper::ParentDir(part->GetPath()), QStringLiteral("DocumentRes%1.xml"));
    resRoot = NewResRoot();
    return true;
}

// Named by its ID, which no other object has: a later save writes the same file again.
void OfdDocumentAnnotations::WriteOneMedia(const OfdTypeMultiMedia &media)
{
    XmlNodePtr list = resRoot->GetChild(QStringLiteral("MultiMedias"));
    if (!list) {
        list = OfdSchemaOrder::CreateLike(resRoot, QStringLiteral("MultiMedias"));
        OfdSchemaOrder::InsertBefore(resRoot, list, {QStringLiteral("CompositeGraphicUnits")});
    }
    const QString idText = QString::number(media.ID);
    const XmlNodeList existingMedia = list->GetChildren();
    // An entry with the same ID, written by an earlier save, is removed first so the ID stays
    // unique. The loop walks the list taken before any removal.
    for (const XmlNodePtr &existing : existingMedia) {
        if (existing->GetAttribute(QStringLiteral("ID")) == idText)
            existing->RemoveFromParent();
    }
    // Format JPEG, in any case, gives the suffix jpg; other formats are lower-cased. For example,
    // ID 42 with format PNG gives AnnotImage_42.png.
    const QString suffix = media.Format.compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("jpg")
                               : media.Format.toLower();
    const QString name = QStringLiteral("AnnotImage_%1.%2").arg(idText, suffix);
    const XmlNodePtr node = list->AppendChild(OfdSchemaOrder::CreateLike(resRoot, QStringLiteral("MultiMedia")));
    node->AddAttribute(QStringLiteral("ID"), idText);
    node->AddAttribute(QStringLiteral("Type"), media.Type);
    node->AddAttribute(QStringLiteral("Format"), media.Format);
    node->AppendChild(OfdSchemaOrder::CreateLike(resRoot, QStringLiteral("MediaFile")))->SetText(name);
    // The file goes under the part's BaseLoc. KeepBytes marks it Replaced if the package or this
    // save already has that path.
    KeepBytes(OfdPathHelper::ResolveWithBaseLoc(resPath, resRoot->GetAttribute(QStringLiteral("BaseLoc")), name),
              media.MediaBytes);
}

void OfdDocumentAnnotations::Keep(const QString &path, const XmlNodePtr &root)
{
    KeepBytes(path, root->ToXml().toUtf8());
}

void OfdDocumentAnnotations::KeepBytes(const QString &path, const QByteArray &bytes)
{
    const QString name = OfdPathHelper::StripLeadingSlash(path);
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = name;
    part->Data = bytes;
    // The part is Added or Replaced depending on whether the path is in the package or already
    // kept. Inserting the path makes a later keep of it Replaced and stops FreePath from handing
    // it out.
    part->Kind = usedPaths.contains(name) ? OfdChangedPart::Replaced : OfdChangedPart::Added;
    usedPaths.insert(name);
    parts.append(part);
}

void OfdDocumentAnnotations::RemoveFile(const QString &path)
{
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = path;
    part->Kind = OfdChangedPart::Removed;
    parts.append(part);
    // indexRoot is open here, because SavedFileOf returns a path only after OpenIndex succeeded.
    // Every index entry pointing at the file goes, and Store then writes the index.
    const XmlNodeList pages = indexRoot->GetChildrenByName(QStringLiteral("Page"));
    for (const XmlNodePtr &page : pages) {
        if (ListedFile(page) == path) {
            page->RemoveFromParent();
            indexChanged = true;
        }
    }
}

void OfdDocumentAnnotations::Fail(const QString &reason)
{
    qCWarning(lcCreator).noquote() << "[OfdDocumentAnnotations::Store]" << reason;
    // Later steps check failed, and Store then hands over nothing.
    failed = true;
}
