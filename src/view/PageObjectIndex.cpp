/*
 * Holds the page editor's per-object edits in three hashes keyed by object ID.
 */
#include "view/PageObjectIndex.h"

#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"

void PageObjectIndex::AddImage(int objectId, const QSharedPointer<EditImageInfo> &image)
{
    if (image && !image->IsUnchanged())
        images.insert(objectId, image);
    else
        images.remove(objectId);
}

void PageObjectIndex::AddPath(int objectId, const QSharedPointer<EditPathInfo> &path)
{
    // Unlike images and texts, a null path leaves any earlier entry for the ID in place.
    if (path)
        paths.insert(objectId, path);
}

void PageObjectIndex::AddText(int objectId, const EditCharShowListPtr &chars)
{
    if (chars && !chars->isEmpty())
        texts.insert(objectId, chars);
    else
        texts.remove(objectId);
}
