#ifndef PAGEDESTINATIONREPAIR_H
#define PAGEDESTINATIONREPAIR_H

#include "core/XmlNode.h"

#include <QHash>
#include <QString>

class OfdFileManage;

// Destinations (outline entries, bookmarks, link annotations, actions of Document.xml, of the
// kept pages' objects, plain or stored encrypted, and of the templates' objects) that point at a
// page the document's changed Document.xml no longer lists follow the page that took its place:
// the next kept page of the stored order, else the last kept one before it. A destination with
// no page left loses its action (a bookmark goes with it). Custom tags lose their object
// references to removed pages (the objects went with them); the tags stay. GUI thread.
class PageDestinationRepair
{
public:
    explicit PageDestinationRepair(OfdFileManage &document);
    // Records the repaired parts in the document's changed parts; the number of destinations
    // changed.
    int Repair();
    // A destination with no page to go to: the Action holding it goes (an Actions left empty
    // too), or the Bookmark, which is nothing without it.
    static void DropDestination(const XmlNodePtr &dest);

private:
    bool FindRemovedPages(const XmlNodePtr &stored, const XmlNodePtr &current);
    int RepairPages(const QString &documentKey, const XmlNodePtr &current);
    // One part's destinations; the number changed. Page content says whether it is stored encrypted.
    int RepairPart(const QString &key, bool pageContent = false);
    int RepairTree(const XmlNodePtr &root);
    int RepairCustomTags(const QString &documentKey, const XmlNodePtr &current);
    int DropObjectRefs(const XmlNodePtr &root);
    // The part's plain bytes as the next save writes them, and whether they are stored encrypted.
    QByteArray PlainPart(const QString &key, bool pageContent, bool *encrypted);
    bool Record(const QString &key, const XmlNodePtr &root, bool encrypted = false);

    OfdFileManage &document;
    // Removed page ID -> the kept page that stands for it, or 0.
    QHash<int, int> replacement;
};

#endif // PAGEDESTINATIONREPAIR_H
