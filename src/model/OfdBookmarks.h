#ifndef OFDBOOKMARKS_H
#define OFDBOOKMARKS_H

#include "core/XmlNode.h"

#include <QList>
#include <QSharedPointer>
#include <QWeakPointer>

class OfdBookmarkItem;
class OfdFileManageBase;

// The Bookmarks element of Document.xml.
class OfdBookmarks
{
public:
    void SetFileManage(const QWeakPointer<OfdFileManageBase> &document) { fileManage = document; }
    void ParseXml(const XmlNodePtr &node);
    QList<QSharedPointer<OfdBookmarkItem>> GetItems() const { return items; }
    bool IsEmpty() const { return items.isEmpty(); }
    void AppendItem(const QSharedPointer<OfdBookmarkItem> &item) { items.append(item); }
    // False when the entry is not in the list.
    bool RemoveItem(const QSharedPointer<OfdBookmarkItem> &item) { return items.removeOne(item); }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdBookmarkItem>> items;
};

#endif // OFDBOOKMARKS_H
