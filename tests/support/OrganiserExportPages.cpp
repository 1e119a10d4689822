/*
 * Makes, for each page of an opened package, the page source an organiser export takes. Each
 * source holds the shared document, the page's index and a fresh page scene set to that page's ID
 * for image rendering.
 */
#include "support/OrganiserExportPages.h"

#include "model/OfdFileManage.h"
#include "support/OpenedDocument.h"
#include "view/OfdPageScene.h"

QVector<OrganiserExportPage> OrganiserExportPages(const QByteArray &packageBytes, const QVector<int> &rotations)
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(packageBytes, 0, &opened);
    QVector<OrganiserExportPage> pages;
    if (!opened)
        return pages;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        auto source = QSharedPointer<PageSource>::create();
        // Every source carries the same path, and the document was opened from the bytes rather
        // than from it.
        source->path = QStringLiteral("/d/source.ofd");
        source->doc = document;
        source->pageIndex = i;
        source->scene.reset(new OfdPageScene);
        source->scene->SetOfdFileManage(document);
        source->scene->SetPageId(document->GetPageIdAt(i));
        source->scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
        // QVector::value gives 0 past the end, so rotations {90} on three pages yields 90, 0 and
        // 0.
        pages.append({source, rotations.value(i)});
    }
    return pages;
}
