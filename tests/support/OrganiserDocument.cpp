/*
 * Builds the organiser's source for a package and reads back the page order an organiser holds.
 * The document is opened at index 0, and each page gets a scene from
 * FormPagesMerge::MakePageScene, in page order.
 */
#include "support/OrganiserDocument.h"

#include "model/OfdFileManage.h"
#include "organise/DocSource.h"
#include "organise/FormPagesMerge.h"
#include "support/OpenedDocument.h"

QSharedPointer<DocSource> OrganiserDocSource(const QByteArray &packageBytes, const QString &path)
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(packageBytes, 0, &opened);
    if (!opened)
        return nullptr;
    auto source = QSharedPointer<DocSource>::create();
    source->path = path;
    source->doc = document;
    for (int i = 0; i < document->GetPageCount(); ++i)
        source->scenes.append(FormPagesMerge::MakePageScene(document, i));
    return source;
}

QList<int> OrganisedOrder(const FormPagesMerge &organiser)
{
    QList<int> order;
    // Each entry's source page index: after the third of three pages is moved first, this gives
    // [2, 0, 1].
    for (const PageEntry &entry : organiser.GetEntries())
        order.append(entry.source->pageIndex);
    return order;
}
