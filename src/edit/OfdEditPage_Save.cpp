// Saving an edited page: what the page's edits consist of, handed to the save run, which
// writes the page from the document's model with them in place.

#include "edit/OfdEditPage.h"

#include "edit/EditImageManage.h"
#include "edit/EditLog.h"
#include "edit/EditPathManage.h"
#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"
#include "model/OfdPageItem.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "view/FileSaveContextBase.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/PageObjectIndex.h"

namespace {

// The page's own images and paths the editor changed, by object ID; a template's objects are
// numbered apart from the page's.
void AddObjectEdits(const OfdPageScene &scene, PageObjectIndex &index)
{
    for (QGraphicsItem *item : scene.items()) {
        auto *object = dynamic_cast<OfdGraphicsItem *>(item);
        const OfdPageItem *model = object ? object->GetPageItem().data() : nullptr;
        if (!model || model->GetOwnerPageId() != scene.GetPageId())
            continue;
        if (auto *image = dynamic_cast<OfdGraphicsImage *>(object)) {
            if (image->GetImageObjectId() == 0)
                continue;
            // A picture moved before it was ever painted holds no bytes yet, and a record
            // without bytes would count as unchanged.
            const QSharedPointer<EditImageInfo> info = image->GetImageInfo();
            if (info->IsEdited() && !info->HasImage() && !image->CreateImage())
                qCWarning(lcEdit) << "[OfdEditPage::SavePage] the moved picture cannot be read:" << image->GetImageObjectId();
            index.AddImage(image->GetImageObjectId(), info);
        } else if (auto *path = dynamic_cast<OfdGraphicsPath *>(object)) {
            // A deleted path is hidden; only edited ones are asked for their (costly) record.
            if (!path->IsModified() && path->isVisible())
                continue;
            const QSharedPointer<EditPathInfo> info = path->GetPathInfo();
            if (info->GetObjectId() != 0 && (path->IsModified() || info->IsDeleted()))
                index.AddPath(info->GetObjectId(), info);
        }
    }
}

} // namespace

bool OfdEditPage::SavePage(const QSharedPointer<FileSaveContextBase> &context)
{
    const int pageId = formOfdPage ? formOfdPage->GetPageId() : 0;
    if (!context || !context->HasPage(pageId)) {
        qCWarning(lcEdit) << "OfdEditPage::SavePage - xmlPage is null";
        return false;
    }
    auto index = QSharedPointer<PageObjectIndex>::create();
    const QHash<int, EditCharShowListPtr> texts = CollectCharShowLists();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        index->AddText(it.key(), it.value());
    if (const QSharedPointer<OfdPageScene> scene = GetPageScene())
        AddObjectEdits(*scene, *index);
    if (!index->IsEmpty())
        context->SetObjectIndex(pageId, index);
    context->SetNewChars(pageId, CollectNewChars());
    context->SetNewImages(pageId, imageManage ? imageManage->CollectImageInfos() : QVector<QSharedPointer<EditImageInfo>>());
    context->SetNewPaths(pageId, pathManage ? pathManage->CollectPathInfos() : QVector<QSharedPointer<EditPathInfo>>());
    return true;
}
