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

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QList<QSharedPointer<OfdBookmarkItem>> items;
};

#endif // OFDBOOKMARKS_H
