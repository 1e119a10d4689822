#ifndef OFDBOOKMARKS_H
#define OFDBOOKMARKS_H

#include "core/XmlNode.h"

#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QWeakPointer>

#include <algorithm>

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
    // Every entry of the set in one pass over the list.
    void RemoveItems(const QSet<const OfdBookmarkItem *> &gone)
    {
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const QSharedPointer<OfdBookmarkItem> &item) { return gone.contains(item.data()); }),
                    items.end());
    }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdBookmarkItem>> items;
};

#endif // OFDBOOKMARKS_H
