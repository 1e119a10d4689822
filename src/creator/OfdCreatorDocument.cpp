/*
 * Builds Document.xml, with its CommonData items, Annotations reference, page list and template
 * pages, and gathers the page and template contents it lists into package entries. Pages drawn
 * here are entered at once through RegisterNewPage. Page records and templates are only held until
 * GetFiles, which sorts pages by position, numbers and optionally encrypts them, sets MaxUnitID
 * and the default page area, orders the children and appends Document.xml last. pageEntries caches
 * Page elements by ID text so that lookups can skip the list.
 */
#include "creator/OfdCreatorDocument.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdSchemaOrder.h"
#include "creator/CreatorLog.h"
#include "creator/OfdCreator.h"

#include <algorithm>

namespace {
const QString CommonDataName = QStringLiteral("CommonData");
const QString PagesName = QStringLiteral("Pages");
const QString BaseLocName = QStringLiteral("BaseLoc");
const QString IdName = QStringLiteral("ID");
} // namespace

OfdCreatorDocument::~OfdCreatorDocument() = default;

void OfdCreatorDocument::Init()
{
    root->SetName(QStringLiteral("Document"));
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

XmlNodePtr OfdCreatorDocument::GetCommonData()
{
    return root->GetOrCreateChild(CommonDataName);
}

void OfdCreatorDocument::SetCommonDataItem(const QString &name, const QString &text)
{
    GetCommonData()->SetChildText(name, text);
}

QString OfdCreatorDocument::CommonDataPath(const QString &name) const
{
    const XmlNodePtr item = root->GetGrandchild(CommonDataName, name);
    // The text is resolved against this part's folder, so Res.xml in a part at /Doc_0/Document.xml
    // gives /Doc_0/Res.xml; an absent item gives a null string.
    return item ? ResolvePath(item->GetText()) : QString();
}

QString OfdCreatorDocument::GetPublicResPath() const
{
    return CommonDataPath(QStringLiteral("PublicRes"));
}

QString OfdCreatorDocument::GetDocumentResPath() const
{
    return CommonDataPath(QStringLiteral("DocumentRes"));
}

QString OfdCreatorDocument::GetAnnotationsPath()
{
    const QString name = QStringLiteral("Annotations");
    // An existing Annotations element is returned with its text as stored; only a new one is given
    // the path resolved against this part's folder.
    if (const XmlNodePtr annotations = root->GetChild(name))
        return annotations->GetText();
    const QString annotationsPath = ResolvePath(QStringLiteral("Annotations.xml"));
    root->CreateChildWithText(name, annotationsPath, true);
    return annotationsPath;
}

QString OfdCreatorDocument::GetPageContentName(int number)
{
    return QStringLiteral("Pages/Page_%1/Content.xml").arg(number);
}

void OfdCreatorDocument::RegisterNewPage(QString &idText, int &index, QString &pagePath)
{
    idText = QString::number(owner->NextId());
    // The counter moves on before the name is made: from 0, index comes back 0 and the entry
    // points at Pages/Page_1/Content.xml.
    index = pageCounter++;
    const QString baseLoc = GetPageContentName(pageCounter);
    pagePath = ResolvePath(baseLoc);
    AddPageEntry(idText, baseLoc);
}

int OfdCreatorDocument::AddPage(const QSharedPointer<CreatorPageRecord> &record)
{
    // An importer may have given the page its ID ahead, for references to it.
    if (record->id <= 0)
        record->id = owner->NextId();
    // No Page entry is made here; AppendPageFiles adds it when the files are collected.
    pages.append(record);
    return record->id;
}

void OfdCreatorDocument::AddTemplate(const QSharedPointer<CreatorTemplateRecord> &record)
{
    templates.append(record);
}

XmlNodePtr OfdCreatorDocument::GetPages()
{
    return root->GetOrCreateChild(PagesName);
}

XmlNodePtr OfdCreatorDocument::AddPageEntry(const QString &idText, const QString &baseLoc)
{
    const XmlNodePtr page = GetPages()->CreateChild(QStringLiteral("Page"), true);
    page->AddAttribute(IdName, idText);
    page->AddAttribute(BaseLocName, baseLoc);
    pageEntries.insert(idText, page);
    return page;
}

XmlNodePtr OfdCreatorDocument::AddNumberedPage(const QString &idText, int &index)
{
    // From 0, index is 0 and the location is Pages/Page_0/Content.xml, and then the counter moves
    // to 1.
    index = pageCounter;
    const QString baseLoc = GetPageContentName(pageCounter++);
    return AddPageEntry(idText, baseLoc);
}

QString OfdCreatorDocument::GetPagePathById(const QString &idText) const
{
    const XmlNodePtr pagesNode = root->GetChild(PagesName);
    if (!pagesNode)
        return QString();
    // Entries cached before GetFiles dropped the Pages element no longer have it as parent, which
    // the check below catches.
    XmlNodePtr page = pageEntries.value(idText);
    // An entry moved or renumbered since it was made is looked up in the list.
    if (!page || page->GetParent() != pagesNode || page->GetAttribute(IdName) != idText)
        page = pagesNode->FindChildById(QStringLiteral("Page"), idText);
    return page ? ResolvePath(page->GetAttribute(BaseLocName)) : QString();
}

XmlNodePtr OfdCreatorDocument::AddTemplatePage(const QString &idText)
{
    const XmlNodePtr page = GetCommonData()->CreateChild(QStringLiteral("TemplatePage"), true);
    page->AddAttribute(IdName, idText);
    // The template file name carries the ID text, so ID 7 is stored at Tpls/Content_7.xml.
    page->AddAttribute(BaseLocName, QStringLiteral("Tpls/Content_%1.xml").arg(idText));
    return page;
}

QString OfdCreatorDocument::GetTemplatePath(const QString &idText) const
{
    const XmlNodePtr commonData = root->GetChild(CommonDataName);
    const XmlNodePtr page =
        commonData ? commonData->FindDescendantById(QStringLiteral("TemplatePage"), idText) : XmlNodePtr();
    return page ? ResolvePath(page->GetAttribute(BaseLocName)) : QString();
}

PackageEntryList OfdCreatorDocument::GetFiles()
{
    // When the creator is not making a new document, the page list read in is dropped and rebuilt
    // only from the held records.
    if (!IsCreateNew())
        root->RemoveChild(PagesName);
    PackageEntryList files;
    // Templates become TemplatePage entries only now, each with its content file; Name and ZOrder
    // are left out when they are empty.
    for (const QSharedPointer<CreatorTemplateRecord> &record : qAsConst(templates)) {
        const QString idText = QString::number(record->id);
        const XmlNodePtr templatePage = AddTemplatePage(idText);
        templatePage->AddAttributeIfNotEmpty(QStringLiteral("Name"), record->name);
        templatePage->AddAttributeIfNotEmpty(QStringLiteral("ZOrder"), record->zOrder);
        files.append(MakeEntry(GetTemplatePath(idText), record->content));
    }
    // A failed page encryption discards every entry gathered so far, templates included.
    if (!AppendPageFiles(files))
        return PackageEntryList();
    // This ID is drawn after every page and template has taken its own.
    SetMaxUnitID(QString::number(owner->NextId()));
    SetDefaultPageArea();
    // This runs after every addition above, so late children such as MaxUnitID and PageArea are
    // also placed by OfdSchemaOrder.
    OfdSchemaOrder::SortChildren(GetCommonData());
    OfdSchemaOrder::SortChildren(root);
    files.append(MakeEntry(path, XmlBytes(root)));
    return files;
}

// The schema requires a document's default page area; every page written here has its own
// Area, so the first page's box (A4 without one) only stands for pages that would lack it.
void OfdCreatorDocument::SetDefaultPageArea()
{
    const XmlNodePtr commonData = GetCommonData();
    if (commonData->GetChild(QStringLiteral("PageArea")))
        return;
    // AppendPageFiles has already sorted the records, so this is the page with the lowest
    // position.
    const XmlNodePtr first = pages.isEmpty() ? XmlNodePtr() : pages.first()->content;
    const XmlNodePtr box = first ? first->GetGrandchild(QStringLiteral("Area"), QStringLiteral("PhysicalBox")) : XmlNodePtr();
    const XmlNodePtr area = OfdSchemaOrder::GetOrCreateChild(commonData, QStringLiteral("PageArea"));
    OfdSchemaOrder::GetOrCreateChild(area, QStringLiteral("PhysicalBox"))
        ->SetText(box && !box->GetText().trimmed().isEmpty() ? box->GetText().trimmed() : QStringLiteral("0 0 210 297"));
}

bool OfdCreatorDocument::AppendPageFiles(PackageEntryList &files)
{
    // std::sort is not stable, so records with equal position can come out in any order.
    std::sort(pages.begin(), pages.end(),
              [](const QSharedPointer<CreatorPageRecord> &left, const QSharedPointer<CreatorPageRecord> &right) {
                  return left->position < right->position;
              });
    for (const QSharedPointer<CreatorPageRecord> &record : qAsConst(pages)) {
        const QString idText = QString::number(record->id);
        int index = 0;
        // Each record gets its Page entry here, numbered in sorted order, so its content location
        // follows its position and not the order of AddPage calls.
        AddNumberedPage(idText, index);
        QByteArray data = XmlBytes(record->content);
        if (!encryptText.isEmpty()) {
            // A set encryptor takes the place of EncryptContent; either way, encryption happens
            // only when an encrypt text was set.
            data = pageEncryptor ? pageEncryptor(data) : EncryptContent(data);
            if (data.isEmpty()) {
                qCWarning(lcCreator) << "[OfdCreatorDocument::GetFiles] cannot encrypt page" << idText;
                return false;
            }
        }
        // The path comes from the entry just made, resolved against this part's folder.
        files.append(MakeEntry(GetPagePathById(idText), data));
    }
    return true;
}
