#ifndef OFDBOOKMARKEDITOR_H
#define OFDBOOKMARKEDITOR_H

#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

class OfdBookmarkItem;
class OfdFileManage;

// Changes a document's bookmarks in its Document.xml tree and its bookmark list, and
// records the changed part so that the next save writes them. GUI thread only.
class OfdBookmarkEditor
{
public:
    explicit OfdBookmarkEditor(const QSharedPointer<OfdFileManage> &document);

    // A bookmark going to the top of the page at the zoom; null when the document
    // has no Document.xml tree.
    // leftTop: the point of the page in millimetres; a coordinate of 0 is left out.
    QSharedPointer<OfdBookmarkItem> AddBookmark(const QString &name, int pageId, double zoom,
                                                const QPointF &leftTop = QPointF());
    // True when any of them was part of the document.
    bool RemoveBookmarks(const QList<QSharedPointer<OfdBookmarkItem>> &bookmarks);
    // False when the name is unchanged or the bookmark is not the document's.
    bool RenameBookmark(const QSharedPointer<OfdBookmarkItem> &bookmark, const QString &name);

private:
    void RecordDocumentPart();

    QSharedPointer<OfdFileManage> document;
};

#endif // OFDBOOKMARKEDITOR_H
