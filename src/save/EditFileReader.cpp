/*
 * Renumbers one opened document for a save run by importing its pages through the page importer,
 * whose source group points at the document and its scene key. SavePages lists every page at its
 * own position, runs the import and the import of unused resources, and then checks that each page
 * received a new ID. The remap methods walk XML trees afterwards and rewrite ObjectRef page and
 * object IDs through the importer's old-to-new tables, so they give new IDs only once SavePages
 * has filled those tables.
 */
#include "save/EditFileReader.h"

#include "model/OfdFileManage.h"
#include "save/SaveLog.h"

EditFileReader::EditFileReader(OfdCreator *creator, const QSharedPointer<OfdFileManage> &document)
    : document(document)
    , group(QSharedPointer<ImportSourceGroup>::create())
{
    group->document = document;
    // The key the scenes know the document by.
    group->docKey = document->GetInstanceNo();
    importer.SetCreator(creator);
    importer.SetSource(group);
}

bool EditFileReader::SavePages(ImportPageSource *source)
{
    // Clearing first keeps a second call from listing every page twice.
    group->pages.clear();
    for (int index = 0; index < document->GetPageCount(); ++index) {
        auto page = QSharedPointer<ImportPageRef>::create();
        // Source index and target position are equal, so each page keeps its place: the page at
        // index 2 is written at position 2.
        page->sourceIndex = index;
        page->targetPosition = index;
        group->pages.append(page);
    }
    importer.SetPageSource(source);
    importer.Import();
    importer.ImportUnusedResources();
    for (const QSharedPointer<ImportPageRef> &page : qAsConst(group->pages)) {
        // A new ID of zero or below means that page was not written; the import has already run
        // for all pages, but the first such page fails the call.
        if (page->newPageId <= 0) {
            qCWarning(lcSave) << "[EditFileReader::SavePages] save page failed" << page->oldPageId;
            return false;
        }
    }
    return true;
}

void EditFileReader::RemapObjectRefs(const XmlNodePtr &node) const
{
    // An explicit stack instead of recursion; takeLast pops the newest entry, so children are
    // handled after their parent.
    XmlNodeList pending{node};
    while (!pending.isEmpty()) {
        const XmlNodePtr element = pending.takeLast();
        if (element->GetName() == QLatin1String("ObjectRef"))
            RemapObjectRef(element);
        pending.append(element->GetChildren());
    }
}

void EditFileReader::RemapObjectRef(const XmlNodePtr &objectRef) const
{
    const QString pageRefName = QStringLiteral("PageRef");
    const int oldPage = objectRef->GetAttributeInt(pageRefName, 0);
    // A page not found in the table returns zero, and the PageRef then keeps its old value.
    const int newPage = FindPageNewId(oldPage);
    if (newPage > 0)
        objectRef->SetAttributeInt(pageRefName, newPage);
    bool isNumber = false;
    // The object ID is read from the element's trimmed text, so " 12 " parses as 12; text that is
    // not a number or an object without a new ID leaves the text as it was and is only logged.
    const int oldObject = objectRef->GetText().trimmed().toInt(&isNumber);
    const int newObject = isNumber ? FindObjectNewId(oldObject) : 0;
    if (newObject > 0)
        objectRef->SetText(QString::number(newObject));
    else
        qCWarning(lcSave) << "[EditFileReader::RemapObjectRefs] no object" << objectRef->GetText() << "in the document";
}
