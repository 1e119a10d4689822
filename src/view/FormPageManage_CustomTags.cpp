#include "view/FormPageManage.h"

#include "model/OfdCustomTagObjectRef.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTransform>

namespace {
// The object lands this far below the viewport's top.
const int ObjectTopMargin = 40;
} // namespace

void FormPageManage::ShowCustomtagNode(const QSharedPointer<OfdFileManage> &document,
                                       const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs)
{
    ClearSelections();
    ClearCustomtagHighlights();
    BuildCustomtagHighlights(document, refs, _customtagHighlights);
    ScrollToCustomtagHighlight();
    // The scroll and the pages it brings into view are handled before the marks are set.
    QCoreApplication::processEvents();
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_customtagHighlights)) {
        FormOfdPage *page = FindCustomtagPage(entry);
        if (!page)
            continue;
        page->HighlightCustomtagObjects(entry->refs);
        page->UpdateScene();
    }
}

void FormPageManage::BuildCustomtagHighlights(const QSharedPointer<OfdFileManage> &document,
                                              const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs,
                                              CustomtagTable &table)
{
    for (const QSharedPointer<OfdCustomTagObjectRef> &ref : refs) {
        if (!ref)
            continue;
        QSharedPointer<CustomtagPageEntry> &entry = table[ref->PageRef];
        if (!entry) {
            entry = QSharedPointer<CustomtagPageEntry>::create();
            entry->pageId = ref->PageRef.toInt();
            entry->document = document;
        }
        entry->refs.append(ref);
    }
}

void FormPageManage::ScrollToCustomtagHighlight()
{
    int pageIndex = -1;
    int objectId = 0;
    // The object shown is the first one of the lowest page, the page scrolled to.
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_customtagHighlights)) {
        FormOfdPage *page = FindCustomtagPage(entry);
        if (!page || entry->refs.isEmpty())
            continue;
        const int index = IndexOfPage(page);
        if (pageIndex == -1 || index < pageIndex) {
            pageIndex = index;
            objectId = entry->refs.first()->ObjectId.trimmed().toInt();
        }
    }
    ScrollToPageObject(pageIndex, objectId);
}

void FormPageManage::ClearCustomtagHighlights()
{
    if (_customtagHighlights.isEmpty())
        return;
    for (const QSharedPointer<CustomtagPageEntry> &entry : qAsConst(_customtagHighlights)) {
        if (FormOfdPage *page = FindCustomtagPage(entry))
            page->ClearObjectHighlight();
    }
    _customtagHighlights.clear();
}

void FormPageManage::ScrollToPageObject(int pageIndex, int objectId)
{
    FormOfdPage *page = GetPageAt(pageIndex);
    QPoint position;
    if (!page || !GetPagePosition(pageIndex, position))
        return;
    const QRectF objectRect = page->GetObjectViewRect(objectId);
    // The view rectangle is turned about the page origin; its distance from the top of
    // the page turned the same way is where it shows on the displayed page.
    double pageTop = 0;
    if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene()) {
        QTransform transform;
        transform.rotate(page->GetRotation());
        transform.scale(page->GetZoom(), page->GetZoom());
        pageTop = transform.mapRect(QRectF(0, 0, scene->GetPageWidth(), scene->GetPageHeight())).top();
    }
    const int target = qRound(position.y() + objectRect.top() - pageTop - ObjectTopMargin);
    VerticalScrollBar()->setValue(target);
}

FormOfdPage *FormPageManage::FindCustomtagPage(const QSharedPointer<CustomtagPageEntry> &entry)
{
    return FindPageByRef(QSharedPointer<OfdPageId>::create(entry->document, entry->pageId));
}
