#ifndef PAGEOBJECTINDEX_H
#define PAGEOBJECTINDEX_H

#include "itemedit/EditCharShowList.h"

#include <QHash>
#include <QSharedPointer>

class EditImageInfo;
class EditPathInfo;

// The page editor's changes to one page's objects, by the objects' IDs in the opened
// document: what a save writes in place of the objects as stored. A page without an
// index is written as it is.
class PageObjectIndex
{
public:
    // A later entry of the same ID takes the place of the earlier one; an image record
    // that reports no change is not kept.
    void AddImage(int objectId, const QSharedPointer<EditImageInfo> &image);
    void AddPath(int objectId, const QSharedPointer<EditPathInfo> &path);
    // The text item's own list of edited characters (by char index in the text object);
    // a null or empty list leaves the text object as stored.
    void AddText(int objectId, const EditCharShowListPtr &chars);
    QSharedPointer<EditImageInfo> FindImage(int objectId) const { return images.value(objectId); }
    QSharedPointer<EditPathInfo> FindPath(int objectId) const { return paths.value(objectId); }
    EditCharShowListPtr FindText(int objectId) const { return texts.value(objectId); }
    QList<int> TextIds() const { return texts.keys(); }
    QList<int> ImageIds() const { return images.keys(); }
    QList<int> PathIds() const { return paths.keys(); }
    bool IsEmpty() const { return texts.isEmpty() && images.isEmpty() && paths.isEmpty(); }

private:
    QHash<int, EditCharShowListPtr> texts;
    QHash<int, QSharedPointer<EditImageInfo>> images;
    QHash<int, QSharedPointer<EditPathInfo>> paths;
};

#endif // PAGEOBJECTINDEX_H
