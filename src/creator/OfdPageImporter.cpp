/*
 * Copies the chosen pages of one source document into a package being built by the creator. Import
 * opens the source, reserves a new page ID for every chosen page, copies each page's content, then
 * the templates those pages reach, reports signatures, and copies annotations last. Every copied
 * tree passes through RemapContent, which gives objects fresh IDs and copies each font, colour
 * space, draw parameter, media, composite unit or template the first time it is referenced. Each
 * old-to-new pair is recorded in idMap by kind, so a later reference reuses the same copy.
 * currentPage must be set before a page is remapped, because resource lookups and the page box are
 * read for that page's ID.
 */
#include "creator/OfdPageImporter.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdSchemaOrder.h"
#include "core/XmlParseWrite.h"
#include "creator/CreatorLog.h"
#include "creator/CreatorPageAnnotationsRecord.h"
#include "creator/CreatorPageRecord.h"
#include "creator/CreatorTemplateRecord.h"
#include "creator/ImportPageSource.h"
#include "creator/OfdCreator.h"
#include "creator/OfdCreatorFile.h"
#include "creator/OfdCreatorRes.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlDocument.h"
#include "package/PageDestinationRepair.h"

#include <QRectF>

namespace {
const QString IdName = QStringLiteral("ID");
const QString ResourceIdName = QStringLiteral("ResourceID");
// PhysicalBox text with its origin at zero: a 210 by 297 box gives "0 0 210 297".
const QString PageAreaBox = QStringLiteral("0 0 %1 %2");
// Passed as the box kind to GetPageArea wherever the page's physical box is wanted.
const int PhysicalBoxKind = 0;
} // namespace

// Each call returns a new element; ImportPageAnnotations fills one per page and drops it if it
// stays empty.
XmlNodePtr CreatePageAnnotNode()
{
    const XmlNodePtr root = XmlNode::Create(QStringLiteral("PageAnnot"));
    OfdCreatorFile::SetOfdNamespace(root);
    return root;
}

// The order matters. Page IDs are reserved before any content so destinations can resolve, and
// templates are handed over after the pages because remapping the pages is what queues them.
// Signatures and annotations use the newPageId that a skipped page has reset to 0. Cancelling
// stops only the page loop; the later steps still run.
void OfdPageImporter::Import()
{
    if (!OpenSourceDocument())
        return;
    ImportPages();
    ImportTemplates();
    ReportSignatures();
    ImportAnnotations();
}

// An already open document is used as it is; otherwise the package bytes are parsed into a new
// one. A null result makes Import do nothing.
bool OfdPageImporter::OpenSourceDocument()
{
    document = source->document;
    if (!document) {
        auto reader = QSharedPointer<OfdFileReader>::create();
        if (reader->Open(source->packageBytes))
            document = OfdFileManage::OpenParsed(reader, 0);
    }
    if (!document)
        qCWarning(lcCreator) << "[OfdPageImporter::Import] the source package does not open, key" << source->docKey;
    return document;
}

// The cancel flag is checked before each page, so a page already begun is finished. Progress gets
// the running count: after the third page it gets 3.
void OfdPageImporter::ImportPages()
{
    ReservePageIds();
    const QVector<QSharedPointer<ImportPageRef>> pages = source->pages;
    int done = 0;
    for (const QSharedPointer<ImportPageRef> &page : pages) {
        if (cancel && cancel->load())
            return;
        ImportPage(*page);
        if (progress)
            progress(++done);
    }
}

// An index with no page entry gets 0 for both IDs, so later steps skip it.
void OfdPageImporter::ReservePageIds()
{
    // Ahead of any content, so a destination can name a page that is copied later.
    for (const QSharedPointer<ImportPageRef> &page : qAsConst(source->pages)) {
        const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(page->sourceIndex);
        page->oldPageId = entry ? entry->ID.toInt() : 0;
        page->newPageId = entry ? creator->NextId() : 0;
        if (entry)
            RecordNewId(page->oldPageId, page->newPageId, NewIdList::IdKind_Page);
    }
}

// Template layers are brought in before RemapContent, so their objects and resources are
// renumbered and copied with the page's own. The finished page is sorted into schema order before
// it is turned. A page with no content keeps no new ID.
void OfdPageImporter::ImportPage(ImportPageRef &page)
{
    const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(page.sourceIndex);
    if (!entry)
        return;
    currentPage = entry;
    const XmlNodePtr root = TakePageContent(entry);
    if (!root) {
        qCWarning(lcCreator) << "[OfdPageImporter::ImportPages] page skipped, no readable content:" << entry->BaseLoc;
        page.newPageId = 0;
        return;
    }
    const PageTurnWriter turn = MakeTurn(page);
    if (turn.IsTurning())
        BringTemplatesIn(root);
    RemapContent(root);
    if (pageSource)
        pageSource->FinishPageContent(entry, root);
    EnsurePageArea(root);
    OfdSchemaOrder::SortChildren(root);
    if (turn.IsTurning())
        turn.TurnPage(root);
    auto record = QSharedPointer<CreatorPageRecord>::create();
    record->content = root;
    record->position = page.targetPosition;
    record->id = page.newPageId;
    creator->AddImportedPage(record);
}

// An attached page source takes precedence over the stored bytes. Empty stored bytes give a null
// tree, which makes the caller skip the page.
XmlNodePtr OfdPageImporter::TakePageContent(const QSharedPointer<OfdPageEntry> &entry) const
{
    if (pageSource)
        return pageSource->TakePageContent(entry);
    const QByteArray bytes = ReadPageContent(entry->BaseLoc);
    return bytes.isEmpty() ? XmlNodePtr() : ParseXml(bytes);
}

// Bytes are decrypted only when the document's reader carries an encryption ini.
QByteArray OfdPageImporter::ReadPageContent(const QString &path) const
{
    const QByteArray bytes = document->ReadFile(path);
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    return reader && reader->hasEncryptIni() ? DecryptContent(bytes) : bytes;
}

// Reads the box of currentPage, so callers set currentPage first, as ImportPage and
// ImportPageAnnotations do.
PageTurnWriter OfdPageImporter::MakeTurn(const ImportPageRef &page) const
{
    return PageTurnWriter(page.rotation, document->GetPageArea(CurrentPageId(), PhysicalBoxKind));
}

// A template is shared with pages that are not turned: a turned page draws its own copy of
// the template's layers, under its own layers and in the order of its references. The
// layers keep their types, so each is drawn in the same place among the page's as before.
void OfdPageImporter::BringTemplatesIn(const XmlNodePtr &page) const
{
    const XmlNodeList references = page->GetChildrenByName(QStringLiteral("Template"));
    if (references.isEmpty())
        return;
    // A page without Content gets one, placed before its first template reference.
    XmlNodePtr content = page->GetChild(QStringLiteral("Content"));
    if (!content)
        content = page->InsertChild(references.first(), XmlNode::Create(QStringLiteral("Content")));
    // This first existing child is captured before anything is inserted. Background layers all go
    // in front of it, so they keep the order of the references and stay under the page's own
    // layers. For background references A then B, the result is A's layers, then B's, then the
    // page's. Foreground layers are appended after the page's layers, and so are all layers when
    // the page had none.
    const XmlNodePtr pageBottom = content->GetChildren().value(0);
    for (const XmlNodePtr &reference : references) {
        const int templateId = reference->GetAttributeInt(QStringLiteral("TemplateID"), 0);
        const XmlNodePtr templatePage = TemplatePageNode(templateId);
        // The reference's ZOrder, else the TemplatePage's; Background when neither has one.
        QString zOrder = reference->GetAttribute(QStringLiteral("ZOrder"));
        if (zOrder.isEmpty() && templatePage)
            zOrder = templatePage->GetAttribute(QStringLiteral("ZOrder"));
        const bool foreground = zOrder == QLatin1String("Foreground");
        for (const XmlNodePtr &layer : ReadTemplateLayers(templateId)) {
            if (pageBottom && !foreground)
                content->InsertChild(pageBottom, layer);
            else
                content->AppendChild(layer);
        }
        // With the reference gone, RemapContent does not also copy the template for this page.
        reference->RemoveFromParent();
    }
}

// Parses the template afresh on each call, so each turned page receives its own layer nodes. Only
// Layer children are returned.
XmlNodeList OfdPageImporter::ReadTemplateLayers(int templateId) const
{
    const QByteArray bytes = document->ReadTemplateContent(templateId);
    const XmlNodePtr root = bytes.isEmpty() ? XmlNodePtr() : ParseXml(bytes);
    const XmlNodePtr content = root ? root->GetChild(QStringLiteral("Content")) : XmlNodePtr();
    if (!content) {
        qCWarning(lcCreator) << "[OfdPageImporter::BringTemplatesIn] template" << templateId << "has no readable content";
        return {};
    }
    return content->GetChildrenByName(QStringLiteral("Layer"));
}

// An index loop, because RemapContent can reach ImportTemplate and append to templates while the
// loop runs. Each record's content is parsed, remapped and written back as UTF-8 before it is
// handed over.
void OfdPageImporter::ImportTemplates()
{
    // A template met inside another joins the list and is handed over too.
    for (int index = 0; index < templates.size(); ++index) {
        const QSharedPointer<CreatorTemplateRecord> record = templates.at(index);
        const XmlNodePtr root = ParseXml(record->content);
        RemapContent(root);
        EnsurePageArea(root);
        OfdSchemaOrder::SortChildren(root);
        record->content = root->ToXml().toUtf8();
        creator->AddTemplate(record);
    }
}

// Only pages that were actually copied (a nonzero new ID) are asked for signatures. Nothing is
// copied; only the count is logged.
void OfdPageImporter::ReportSignatures()
{
    OfdSignatureList signatures;
    for (const QSharedPointer<ImportPageRef> &page : qAsConst(source->pages)) {
        if (page->newPageId != 0)
            document->GetPageSignatures(page->oldPageId, signatures);
    }
    if (!signatures.isEmpty())
        qCWarning(lcCreator) << "[OfdPageImporter::ImportSignatures] signatures left out of the new package:"
                             << signatures.size() << "- a copied seal would not verify";
}

void OfdPageImporter::ImportAnnotations()
{
    for (const QSharedPointer<ImportPageRef> &page : qAsConst(source->pages)) {
        if (page->newPageId != 0)
            ImportPageAnnotations(*page);
    }
}

// Stored annotation files come first, in file order, with each element the store has replaced
// swapped for the store's version. The store's added annotations follow. No record is made when
// the page ends up with no annotations.
void OfdPageImporter::ImportPageAnnotations(const ImportPageRef &page)
{
    currentPage = document->GetPageEntry(page.sourceIndex);
    if (!currentPage)
        return;
    const PageAnnotations shown = ShownAnnotations(page.oldPageId);
    const PageTurnWriter turn = MakeTurn(page);
    const XmlNodePtr pageAnnot = CreatePageAnnotNode();
    // Copies: the document's own trees and the store's elements are what the pages show and save.
    const auto importAnnot = [&](const XmlNodePtr &annot) {
        const XmlNodePtr copy = annot->DeepClone();
        RemapContent(copy);
        if (turn.IsTurning())
            turn.TurnAnnot(copy);
        pageAnnot->AppendChild(copy);
    };
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(page.oldPageId);
    // A page without annotation files iterates an empty list.
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList()) {
        const XmlNodePtr fileRoot = file ? file->GetRootNode() : XmlNodePtr();
        if (!fileRoot)
            continue;
        // A stored annotation the user changed is written as the annotation store holds it.
        for (const XmlNodePtr &annot : fileRoot->GetChildrenByName(QStringLiteral("Annot")))
            importAnnot(shown.replaced.value(annot.data(), annot));
    }
    for (const XmlNodePtr &annot : shown.added)
        importAnnot(annot);
    if (pageAnnot->GetChildren().isEmpty())
        return;
    auto record = QSharedPointer<CreatorPageAnnotationsRecord>::create();
    record->root = pageAnnot;
    record->pageId = page.newPageId;
    creator->AddPageAnnotations(record);
}

// Their fonts and pictures are the document's added resources, which the remapping copies.
PageAnnotations OfdPageImporter::ShownAnnotations(int pageId) const
{
    // Only a source given as an open document has an annotation store; one read from package bytes
    // yields no changes.
    return source->document ? source->document->GetAnnotationStore()->GetChanges(pageId) : PageAnnotations();
}

// An iterative pre-order walk. Children are pushed in reverse, so they are taken in document
// order. Destinations that cannot be resolved are only collected during the walk and dropped
// afterwards, so the tree is not changed under the walk. When copying into its own document, a
// destination keeps the source's page ID instead of being dropped.
void OfdPageImporter::RemapContent(const XmlNodePtr &node)
{
    XmlNodeList pending{node};
    XmlNodeList unresolved;
    while (!pending.isEmpty()) {
        const XmlNodePtr element = pending.takeLast();
        RemapElement(element);
        if (element->GetName() == QLatin1String("Dest") && !RemapDest(element) && !source->intoOwnDocument)
            unresolved.append(element);
        const XmlNodeList &children = element->GetChildren();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    // A click on a copied object must not go to whatever the new package gives the left-out page's ID.
    for (const XmlNodePtr &dest : qAsConst(unresolved))
        PageDestinationRepair::DropDestination(dest);
    if (!unresolved.isEmpty())
        qCInfo(lcCreator) << "[OfdPageImporter::RemapContent] actions to pages not copied dropped:" << unresolved.size();
}

// Renumbers the element's own ID and copies each resource it names on first use.
void OfdPageImporter::RemapElement(const XmlNodePtr &element)
{
    const QString &name = element->GetName();
    if (name == QLatin1String("Template")) {
        RemapTemplate(element);
        return;
    }
    // Every object carries a fresh ID, so no ID of the package occurs twice; the schema
    // requires one on a layer, which some writers leave out.
    if (!element->GetAttribute(IdName).isNull())
        element->SetAttributeInt(IdName, MapObjectId(element->GetAttributeInt(IdName, 0)));
    else if (name == QLatin1String("Layer"))
        element->AddAttributeInt(IdName, creator->NextId());
    // A reference the source cannot answer is dropped: left as it was, it would name
    // whatever the new package gives that number.
    const int drawParam = element->GetAttributeInt(QStringLiteral("DrawParam"), 0);
    // Only positive numbers name a draw parameter; 0 or a missing attribute is left alone.
    if (drawParam > 0) {
        if (const int newId = ImportDrawParam(drawParam))
            element->SetAttributeInt(QStringLiteral("DrawParam"), newId);
        else
            element->RemoveAttribute(QStringLiteral("DrawParam"));
    }
    if (!element->GetAttribute(QStringLiteral("Font")).isEmpty())
        RemapFont(element);
    const int colorSpace = element->GetAttributeInt(QStringLiteral("ColorSpace"), 0);
    if (colorSpace > 0) {
        if (const int newId = ImportColorSpaceById(colorSpace))
            element->SetAttributeInt(QStringLiteral("ColorSpace"), newId);
    }
    // Both the picture and its mask name media resources and are remapped the same way.
    if (name == QLatin1String("ImageObject") || name == QLatin1String("VideoObject")) {
        RemapResourceId(element, ResourceIdName);
        RemapResourceId(element, QStringLiteral("ImageMask"));
    } else if (name == QLatin1String("CompositeObject")) {
        // A composite object whose unit cannot be copied loses its ResourceID.
        const int oldId = element->GetAttributeInt(ResourceIdName, 0);
        const int newId = oldId > 0 ? ImportCompositeUnit(oldId) : 0;
        if (newId > 0)
            element->SetAttributeInt(ResourceIdName, newId);
        else
            element->RemoveAttribute(ResourceIdName);
    }
}

// ImportTemplate only queues the template; its content is remapped later in ImportTemplates.
void OfdPageImporter::RemapTemplate(const XmlNodePtr &element)
{
    const int newId = ImportTemplate(element->GetAttributeInt(QStringLiteral("TemplateID"), 0));
    // A template that cannot be copied is dropped rather than left pointing nowhere.
    if (newId == 0)
        element->RemoveFromParent();
    else
        element->SetAttributeInt(QStringLiteral("TemplateID"), newId);
}

// A numeric Font attribute is an ID: Font="12" goes through ImportFontById(12). Any other text,
// such as Font="Serif", becomes a new font record of that family.
void OfdPageImporter::RemapFont(const XmlNodePtr &element)
{
    const QString text = element->GetAttribute(QStringLiteral("Font"));
    bool isNumber = false;
    const int oldId = text.toInt(&isNumber);
    if (!isNumber) {
        // A family name: a font record of that name, always under a fresh ID.
        auto font = QSharedPointer<OfdTypeFont>::create();
        font->FamilyName = text;
        font->FontName = text;
        font->ID = creator->AddFont(font, true);
        element->SetAttribute(QStringLiteral("Font"), QStringLiteral("%1").arg(font->ID));
        return;
    }
    const int newId = ImportFontById(oldId);
    if (newId == 0)
        element->RemoveAttribute(QStringLiteral("Font"));
    else
        element->SetAttributeInt(QStringLiteral("Font"), newId);
}

// Whether the resource exists is checked against the current page's resources before it is copied.
// A missing or uncopyable resource loses its attribute, and numbers of 0 or below are left as they
// are.
void OfdPageImporter::RemapResourceId(const XmlNodePtr &element, const QString &attributeName)
{
    const int oldId = element->GetAttributeInt(attributeName, 0);
    if (oldId <= 0)
        return;
    const int newId = document->GetMultiMedia(oldId, CurrentPageId()) ? ImportMultiMedia(oldId) : 0;
    if (newId > 0)
        element->SetAttributeInt(attributeName, newId);
    else
        element->RemoveAttribute(attributeName);
}

// Unlike RemapContent, this touches only Dest elements, renumbers nothing else, and leaves a
// destination to an uncopied page with the source's ID.
void OfdPageImporter::RemapPageRefs(const XmlNodePtr &node)
{
    XmlNodeList pending{node};
    while (!pending.isEmpty()) {
        const XmlNodePtr element = pending.takeLast();
        if (element->GetName() == QLatin1String("Dest"))
            RemapDest(element);
        pending.append(element->GetChildren());
    }
}

// A Dest without PageID has nothing to resolve and counts as resolved. PageID="-2" is read as the
// source's page at index 2: if its ID is 57, the recorded new ID for page 57 is written. If that
// index yields no ID, the number is looked up as it stands.
bool OfdPageImporter::RemapDest(const XmlNodePtr &dest)
{
    const QString pageIdName = QStringLiteral("PageID");
    if (dest->GetAttribute(pageIdName).isNull())
        return true;
    int pageId = dest->GetAttributeInt(pageIdName, 0);
    // Zero and below are negated page indexes of the source.
    if (pageId <= 0 && document->GetPageIdAt(-pageId) > 0)
        pageId = document->GetPageIdAt(-pageId);
    // A page that was not copied keeps the source's ID here: the caller decides what goes.
    const int newId = FindRecorded(pageId, NewIdList::IdKind_Page);
    dest->SetAttributeInt(pageIdName, newId > 0 ? newId : pageId);
    return newId > 0;
}

// A page that already has a PhysicalBox keeps it. Otherwise the box of the source page at
// currentPage is written.
void OfdPageImporter::EnsurePageArea(const XmlNodePtr &page)
{
    const XmlNodePtr area = page->GetChild(QStringLiteral("Area"));
    if (area && area->GetChild(QStringLiteral("PhysicalBox")))
        return;
    // Readers look for the page box ahead of the content, after the template references,
    // where the schema puts it.
    const XmlNodePtr target = OfdSchemaOrder::GetOrCreateChild(page, QStringLiteral("Area"));
    const QRectF box = document->GetPageArea(CurrentPageId(), PhysicalBoxKind);
    target->CreateChildWithText(QStringLiteral("PhysicalBox"),
                                PageAreaBox.arg(box.width()).arg(box.height()));
}

// One list per old number holds a new ID for each kind, since the same number can be recorded as,
// say, an object and a font at once.
void OfdPageImporter::RecordNewId(int oldId, int newId, int kind)
{
    QSharedPointer<NewIdList> &list = idMap[oldId];
    if (!list) {
        list = QSharedPointer<NewIdList>::create();
        list->SetOldId(oldId);
    }
    list->AddNewId(newId, kind);
}

// Returns 0 when nothing of that kind was recorded for the number.
int OfdPageImporter::FindRecorded(int oldId, int kind) const
{
    const QSharedPointer<NewIdList> list = idMap.value(oldId);
    return list ? list->FindNewId(kind) : 0;
}

// Each call draws a new import ID, even for an old ID already seen, so a duplicated ID in the
// source comes out as distinct IDs.
int OfdPageImporter::MapObjectId(int oldId)
{
    const int newId = creator->NextImportId();
    RecordNewId(oldId, newId, NewIdList::IdKind_Object);
    return newId;
}

// Resetting currentPage makes CurrentPageId 0 for the lookups below. Public resource parts are
// read first, then document ones. Each child of a part's root is a group, and each grandchild is a
// declared resource. Resources already copied are found in idMap and are not copied again.
void OfdPageImporter::ImportUnusedResources()
{
    const QSharedPointer<OfdXmlDocument> part = document ? document->GetXmlDocument() : nullptr;
    if (!part)
        return;
    currentPage.reset();
    for (const QString &path : part->GetPublicResPaths() + part->GetDocumentResPaths()) {
        const XmlNodePtr root = ParseXml(document->ReadCurrentFile(path));
        for (const XmlNodePtr &group : root ? root->GetChildren() : XmlNodeList()) {
            for (const XmlNodePtr &resource : group->GetChildren())
                ImportDeclared(resource->GetName(), resource->GetAttributeInt(QStringLiteral("ID"), 0));
        }
    }
}

// Return values are not needed here; only the copy and its record matter. Media is looked up first
// because ImportMultiMedia copies the record it finds.
void OfdPageImporter::ImportDeclared(const QString &kind, int oldId)
{
    if (oldId <= 0)
        return;
    if (kind == QLatin1String("Font"))
        ImportFontById(oldId);
    else if (kind == QLatin1String("MultiMedia") && document->GetMultiMedia(oldId, 0))
        ImportMultiMedia(oldId);
    else if (kind == QLatin1String("ColorSpace"))
        ImportColorSpaceById(oldId);
    else if (kind == QLatin1String("DrawParam"))
        ImportDrawParam(oldId);
    else if (kind == QLatin1String("CompositeGraphicUnit"))
        ImportCompositeUnit(oldId);
}

// Like the other Import functions below, this returns the recorded ID if there is one, copies the
// resource on first use, and records the result. It returns 0, with nothing recorded, when the
// source lacks the resource.
int OfdPageImporter::ImportFontById(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_Font);
    if (recorded > 0)
        return recorded;
    const QSharedPointer<OfdTypeFont> font = document->GetFont(oldId);
    if (!font)
        return 0;
    const int newId = creator->AddFont(font, true);
    RecordNewId(oldId, newId, NewIdList::IdKind_Font);
    return newId;
}

int OfdPageImporter::ImportColorSpaceById(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_ColorSpace);
    if (recorded > 0)
        return recorded;
    const QSharedPointer<OfdTypeColorSpace> colorSpace = document->GetColorSpace(oldId);
    if (!colorSpace)
        return 0;
    const int newId = creator->AddColorSpace(colorSpace);
    RecordNewId(oldId, newId, NewIdList::IdKind_ColorSpace);
    return newId;
}

int OfdPageImporter::ImportDrawParam(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_DrawParam);
    if (recorded > 0)
        return recorded;
    // Looked up for the current page, so a draw parameter can be found through the page's
    // resources.
    const QSharedPointer<OfdTypeDrawParam> drawParam = document->GetDrawParam(oldId, CurrentPageId());
    if (!drawParam)
        return 0;
    const int newId = creator->AddDrawParam(drawParam, this);
    RecordNewId(oldId, newId, NewIdList::IdKind_DrawParam);
    return newId;
}

int OfdPageImporter::ImportMultiMedia(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_MultiMedia);
    if (recorded > 0)
        return recorded;
    const QSharedPointer<OfdTypeMultiMedia> found = document->GetMultiMedia(oldId, CurrentPageId());
    // A copy: the document's record is shared with its scenes.
    auto media = QSharedPointer<OfdTypeMultiMedia>::create(*found);
    // A record without bytes is filled from its media file. If it is still empty, 0 is returned
    // and nothing is recorded, so a later reference tries again.
    if (media->MediaBytes.isEmpty())
        media->MediaBytes = document->ReadFile(media->MediaFile);
    if (media->MediaBytes.isEmpty()) {
        qCWarning(lcCreator) << "[OfdPageImporter::ImportMultiMedia] no bytes for" << media->MediaFile;
        return 0;
    }
    const int newId = creator->AddMultiMedia(media);
    RecordNewId(oldId, newId, NewIdList::IdKind_MultiMedia);
    return newId;
}

int OfdPageImporter::ImportCompositeUnit(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_CompositeUnit);
    if (recorded > 0)
        return recorded;
    const XmlNodePtr unit = document->GetCompositeGraphicUnit(oldId, CurrentPageId());
    if (!unit)
        return 0;
    // The ID is taken off the copy so that the document resources give it one of the package's.
    const XmlNodePtr copy = unit->DeepClone();
    copy->RemoveAttribute(IdName);
    // Its content is renumbered first, so the unit's ID follows the IDs of its objects.
    for (const XmlNodePtr &child : copy->GetChildren())
        RemapContent(child);
    const int newId = creator->GetDocumentRes()->AddCompositeUnit(copy);
    RecordNewId(oldId, newId, NewIdList::IdKind_CompositeUnit);
    return newId;
}

// The new ID is reserved and recorded before the template's content is remapped, so other
// references during the page walk get the same ID. The raw content is queued for ImportTemplates.
// A template whose bytes do not parse is not queued.
int OfdPageImporter::ImportTemplate(int oldId)
{
    const int recorded = FindRecorded(oldId, NewIdList::IdKind_Template);
    if (recorded > 0)
        return recorded;
    const QByteArray content = document->ReadTemplateContent(oldId);
    if (content.isEmpty() || !ParseXml(content)) {
        qCWarning(lcCreator) << "[OfdPageImporter::ImportTemplate] template" << oldId << "has no readable content";
        return 0;
    }
    const int newId = creator->NextId();
    RecordNewId(oldId, newId, NewIdList::IdKind_Template);
    auto record = QSharedPointer<CreatorTemplateRecord>::create();
    record->content = content;
    record->id = newId;
    // Name and ZOrder come from the TemplatePage declaration; without one, the record keeps
    // neither.
    if (const XmlNodePtr templatePage = TemplatePageNode(oldId)) {
        record->name = templatePage->GetAttribute(QStringLiteral("Name"));
        record->zOrder = templatePage->GetAttribute(QStringLiteral("ZOrder"));
    }
    templates.append(record);
    return newId;
}

// Null when the document part, its CommonData or a TemplatePage with that ID is missing.
XmlNodePtr OfdPageImporter::TemplatePageNode(int templateId) const
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    const XmlNodePtr commonData = part ? part->GetCommonDataNode() : XmlNodePtr();
    return commonData ? commonData->FindChildById(QStringLiteral("TemplatePage"), QString::number(templateId)) : XmlNodePtr();
}

// 0 when no page is current, as in ImportUnusedResources.
int OfdPageImporter::CurrentPageId() const
{
    return currentPage ? currentPage->ID.toInt() : 0;
}
