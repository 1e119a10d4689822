/*
 * Holds one document with its page order and the scenes built for its pages, where the scenes are
 * held only weakly. AddScene prunes dead entries and skips duplicates, FindScene looks up a live
 * scene by page ID, and IsEqual compares document identity and page order. FindDocPageList picks
 * the first list for a document from a shared collection.
 */
#include "view/DocPageList.h"

#include "view/OfdPageScene.h"
#include "view/PageOrderMap.h"

#include <algorithm>

DocPageList::DocPageList(const QSharedPointer<OfdFileManage> &document, const QSharedPointer<PageOrderMap> &pageOrder)
    : _document(document)
    , _pageOrder(pageOrder)
{
}

void DocPageList::AddScene(const QSharedPointer<OfdPageScene> &scene)
{
    if (!scene)
        return;
    // A scene gone may leave its address to a new one: only live scenes are compared.
    _scenes.erase(std::remove_if(_scenes.begin(), _scenes.end(),
                                 [](const QWeakPointer<OfdPageScene> &held) { return held.isNull(); }),
                  _scenes.end());
    // Scenes are compared by the shared object they hold, so the same scene passed twice is listed
    // once.
    for (const QWeakPointer<OfdPageScene> &held : qAsConst(_scenes)) {
        if (held.toStrongRef() == scene)
            return;
    }
    _scenes.append(scene);
}

QSharedPointer<OfdPageScene> DocPageList::FindScene(int pageId) const
{
    // Entries that died since the last AddScene come back null here and are passed over; the first
    // live scene with a matching ID is returned.
    for (const QWeakPointer<OfdPageScene> &weak : _scenes) {
        const QSharedPointer<OfdPageScene> scene = weak.toStrongRef();
        if (scene && scene->GetPageId() == pageId)
            return scene;
    }
    return {};
}

bool DocPageList::IsEqual(const DocPageList &other) const
{
    if (_document != other._document)
        return false;
    // When either page order is null, the two lists match only if both are null.
    if (!_pageOrder || !other._pageOrder)
        return _pageOrder == other._pageOrder;
    return _pageOrder->IsEqual(*other._pageOrder);
}

QSharedPointer<DocPageList> FindDocPageList(const QSharedPointer<QVector<QSharedPointer<DocPageList>>> &lists,
                                            const QSharedPointer<OfdFileManage> &document)
{
    if (!lists)
        return {};
    for (const QSharedPointer<DocPageList> &list : qAsConst(*lists)) {
        // Documents are compared by pointer rather than by file, and null entries are skipped.
        if (list && list->GetDocument() == document)
            return list;
    }
    return {};
}
