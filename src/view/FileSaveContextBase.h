#ifndef FILESAVECONTEXTBASE_H
#define FILESAVECONTEXTBASE_H

#include <QSharedPointer>
#include <QVector>

class EditCharInfo;
class EditImageInfo;
class EditPathInfo;
class PageObjectIndex;

// A page-editor save run as the pages and their editor see it (the run lives in a folder
// above them): each page hands it its edits by the page's ID in the opened document before
// the run writes the pages. GUI thread only.
class FileSaveContextBase
{
public:
    virtual ~FileSaveContextBase() = default;

    // Edits of the page's own objects (text, images, paths) by object ID.
    virtual void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index) = 0;
    // Characters typed on the page, in the order of their blocks and lines.
    virtual void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars) = 0;
    // Images inserted on the page and paths pasted on it, topmost first.
    virtual void SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images) = 0;
    virtual void SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths) = 0;
    // False when the opened document has no page of this ID to write.
    virtual bool HasPage(int pageId) const = 0;
};

#endif // FILESAVECONTEXTBASE_H
