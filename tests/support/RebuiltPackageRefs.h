#ifndef REBUILTPACKAGEREFS_H
#define REBUILTPACKAGEREFS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of a rebuilt package beyond the resource references CreatedPackageCheck follows:
// the references to pages and objects, and what the Document.xml entries hold.
namespace RebuiltPackageRefs {
// Problems of page and object references: a Dest or annotation-index PageID, or a custom-tag
// ObjectRef PageRef, that names no page; an ObjectRef that names no page object; a
// CompositeObject whose ResourceID names no CompositeGraphicUnit, an ImageObject's no
// MultiMedia; IDs that do not start at 1. Empty when there are none.
QStringList Problems(const QByteArray &zip);
// For each entry of Document.xml that a rebuild carries over (Outlines, Bookmarks, Actions,
// VPreferences, Permissions, Extensions), the number of elements in it, and "CustomTag" and
// "Attachment" for the index entries, as "name=count" items in name order.
QString CarriedCounts(const QByteArray &zip);
// The text of one document entry's subtree with every PageID replaced by the page's index,
// so that a source and its rebuild compare equal.
QString DestinationsByIndex(const QByteArray &zip, const QString &entryName);
} // namespace RebuiltPackageRefs

#endif // REBUILTPACKAGEREFS_H
