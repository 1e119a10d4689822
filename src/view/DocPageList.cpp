#include "view/DocPageList.h"

#include "view/OfdPageScene.h"
#include "view/PageOrderMap.h"

DocPageList::DocPageList(const QSharedPointer<OfdFileManage> &document, const QSharedPointer<PageOrderMap> &pageOrder)
    : _document(document)
    , _pageOrder(pageOrder)
{
}

void DocPageList::AddScene(const QSharedPointer<OfdPageScene> &scene)
{
    if (scene)
        _scenes.append(scene);
}

QSharedPointer<OfdPageScene> DocPageList::FindScene(int pageId) const
{
    for (const QWeakPointer<OfdPageScene> &weak : _scenes) {
        const QSharedPointer<OfdPageScene> scene = weak.toStrongRef();
        if (scene && scene->GetPageId() == pageId)
            return scene;
    }
    return {};
}
