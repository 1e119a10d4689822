#ifndef OFDBOOKMARKITEM_H
#define OFDBOOKMARKITEM_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdBookmarkDest;
class OfdFileManageBase;

// One named jump target (a Bookmark element).
class OfdBookmarkItem
{
public:
    OfdBookmarkItem();

    // Reads the name and replaces the destination; a Bookmark without Dest keeps the defaults.
    void ParseXml(const XmlNodePtr &node);
    QString GetName() const { return name; }
    // Renames the entry and its element, so a save writes the new name.
    void SetName(const QString &value);
    // The Bookmark element read; null for an entry made without one.
    XmlNodePtr GetNode() const { return node; }
    QSharedPointer<OfdBookmarkDest> GetDest() const { return destination; }
    void SetFileManage(const QWeakPointer<OfdFileManageBase> &document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }

private:
    QSharedPointer<OfdBookmarkDest> destination;
    QWeakPointer<OfdFileManageBase> fileManage;
    QString name;
    XmlNodePtr node;
};

#endif // OFDBOOKMARKITEM_H
