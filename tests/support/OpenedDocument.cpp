/*
 * Opens a package into a parsed document and reads one page's objects from it. A reader is made
 * over the bytes first, and a document is built over it even when the bytes fail to open; in that
 * case it is handed a null reader and ParseFile's result goes to opened.
 */
#include "OpenedDocument.h"

#include "core/OfdFileReader.h"
#include "model/OfdXmlPage.h"

QSharedPointer<OfdFileManage> OpenOfdDocument(const QByteArray &packageBytes, int docIndex, bool *opened)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    // A reader that cannot open the bytes is dropped, so the document below is given a null
    // reader.
    if (!reader->Open(packageBytes))
        reader.reset();
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetWeakSelf(document);
    document->SetDocIndex(docIndex);
    document->SetFileReader(reader);
    const bool parsed = document->ParseFile();
    if (opened)
        *opened = parsed;
    return document;
}

OfdPageObjectList PageObjectsOf(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    const QSharedPointer<OfdXmlPage> page = document ? document->GetPage(pageId) : nullptr;
    if (!page)
        return {};
    // The page is parsed before its items are read, and a null item list gives an empty result.
    page->EnsureParsed();
    const QSharedPointer<OfdPageObjectList> list = page->GetAllPageItems();
    return list ? *list : OfdPageObjectList();
}
