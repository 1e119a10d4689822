/*
 * Checks for a zipped OFD package. Each XML entry is parsed and its ID attributes are indexed by
 * the name of the element that carries them, and reference attributes are then checked against
 * that index. Document.xml's carried entries are counted, and destinations are rewritten as page
 * indexes so two packages can be compared. Entry lookup and parsing go through
 * CreatedPackageCheck. DocumentPath follows OFD.xml's DocRoot to the document entry that
 * CarriedCounts and DestinationsByIndex read.
 */
#include "support/RebuiltPackageRefs.h"

#include "core/XmlNode.h"
#include "support/CreatedPackageCheck.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <functional>

namespace {

// Document.xml child elements whose whole subtree size CarriedCounts reports.
const QStringList CarriedEntries = {QStringLiteral("Outlines"),     QStringLiteral("Bookmarks"),
                                    QStringLiteral("Actions"),      QStringLiteral("VPreferences"),
                                    QStringLiteral("Permissions"),  QStringLiteral("Extensions")};

// Depth-first with an explicit stack: each node is visited once and then its children are pushed,
// so siblings are visited last child first.
void Walk(const XmlNodePtr &root, const std::function<void(const XmlNodePtr &)> &visit)
{
    XmlNodeList pending{root};
    while (!pending.isEmpty()) {
        const XmlNodePtr node = pending.takeLast();
        visit(node);
        pending.append(node->GetChildren());
    }
}

int CountElements(const XmlNodePtr &root)
{
    int count = 0;
    // The root counts too, so an Outlines element with two children gives 3.
    Walk(root, [&count](const XmlNodePtr &) { ++count; });
    return count;
}

struct Package
{
    // Maps each ID to the element name carrying it, across all entries. If an ID repeats, insert
    // keeps the name of the element reached later.
    QHash<QString, QString> kindById;
    QList<XmlNodePtr> trees;
};

Package Read(const QByteArray &zip)
{
    Package package;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip)) {
        // Only entries ending in .xml, in any case, are read; an entry that does not parse is
        // skipped below.
        if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, name);
        if (!root)
            continue;
        package.trees.append(root);
        Walk(root, [&](const XmlNodePtr &node) {
            const QString id = node->GetAttribute(QStringLiteral("ID"));
            // Elements with no ID attribute (null, not empty) stay out of the index.
            if (id.isNull())
                return;
            package.kindById.insert(id, node->GetName());
        });
    }
    return package;
}

QString DocumentPath(const QByteArray &zip)
{
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    // DocRoot is found at any depth under OFD.xml's root; a missing OFD.xml or DocRoot gives an
    // empty path.
    const XmlNodePtr docRoot = root ? root->FindDescendant(QStringLiteral("DocRoot"), XmlSearchDepth::Any()) : XmlNodePtr();
    QString path = docRoot ? docRoot->GetText().trimmed() : QString();
    // Leading slashes are removed so the path can be looked up as an entry name:
    // "/Doc_0/Document.xml" becomes "Doc_0/Document.xml".
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

XmlNodePtr DocumentTree(const QByteArray &zip)
{
    return CreatedPackageCheck::EntryTree(zip, DocumentPath(zip));
}

QStringList PageIdsInOrder(const XmlNodePtr &document)
{
    QStringList ids;
    const XmlNodePtr pages = document->GetChild(QStringLiteral("Pages"));
    // The Page children of Pages, in document order; a document without Pages gives an empty list.
    for (const XmlNodePtr &page : pages ? pages->GetChildrenByName(QStringLiteral("Page")) : XmlNodeList())
        ids << page->GetAttribute(QStringLiteral("ID"));
    return ids;
}

} // namespace

namespace RebuiltPackageRefs {

QStringList Problems(const QByteArray &zip)
{
    const Package package = Read(zip);
    QStringList problems;
    // A value that no element has as its ID looks up an empty kind, which no list contains, so it
    // is reported. An ID that belongs to an element of another kind is reported the same way.
    const auto expect = [&](const QString &what, const QString &value, const QStringList &kinds) {
        if (!kinds.contains(package.kindById.value(value)))
            problems << QStringLiteral("%1 \"%2\" names no %3").arg(what, value, kinds.join('/'));
    };
    const QStringList objectKinds = {QStringLiteral("TextObject"),  QStringLiteral("PathObject"),
                                     QStringLiteral("ImageObject"), QStringLiteral("CompositeObject"),
                                     QStringLiteral("PageBlock"),   QStringLiteral("Annot"),
                                     QStringLiteral("VideoObject")};
    for (const XmlNodePtr &tree : package.trees) {
        Walk(tree, [&](const XmlNodePtr &node) {
            const QString &name = node->GetName();
            // Dest is always checked, but Page only when it has a FileLoc child. In both cases an
            // element with no PageID attribute is skipped.
            if ((name == QLatin1String("Dest") || (name == QLatin1String("Page") && node->GetChild(QStringLiteral("FileLoc"))))
                && !node->GetAttribute(QStringLiteral("PageID")).isNull())
                expect(name + QStringLiteral(" PageID"), node->GetAttribute(QStringLiteral("PageID")), {QStringLiteral("Page")});
            if (name == QLatin1String("ObjectRef")) {
                expect(QStringLiteral("ObjectRef PageRef"), node->GetAttribute(QStringLiteral("PageRef")), {QStringLiteral("Page")});
                // The text of an ObjectRef names the object, while its PageRef attribute names the
                // page.
                expect(QStringLiteral("ObjectRef"), node->GetText().trimmed(), objectKinds);
            }
            if (name == QLatin1String("CompositeObject"))
                expect(QStringLiteral("CompositeObject ResourceID"), node->GetAttribute(QStringLiteral("ResourceID")),
                       {QStringLiteral("CompositeGraphicUnit")});
            if (name == QLatin1String("ImageObject"))
                expect(QStringLiteral("ImageObject ResourceID"), node->GetAttribute(QStringLiteral("ResourceID")),
                       {QStringLiteral("MultiMedia")});
        });
    }
    // The lowest numeric value among all indexed IDs. A non-numeric ID reads as 0 through toInt,
    // and with no IDs at all lowest stays -1; both cases are reported.
    int lowest = -1;
    for (auto it = package.kindById.cbegin(); it != package.kindById.cend(); ++it) {
        const int id = it.key().toInt();
        if (lowest < 0 || id < lowest)
            lowest = id;
    }
    if (lowest != 1)
        problems << QStringLiteral("the lowest ID is %1, not 1").arg(lowest);
    return problems;
}

QString CarriedCounts(const QByteArray &zip)
{
    QMap<QString, int> counts;
    const XmlNodePtr document = DocumentTree(zip);
    if (!document)
        return QString();
    // An entry missing from Document.xml gets no item at all rather than a zero count.
    for (const QString &entry : CarriedEntries) {
        for (const XmlNodePtr &child : document->GetChildrenByName(entry))
            counts[entry] += CountElements(child);
    }
    // Only the index parts Document.xml names: a package may hold others no reader sees.
    const QString folder = DocumentPath(zip).section(QLatin1Char('/'), 0, -2);
    for (const QString &index : {QStringLiteral("CustomTags"), QStringLiteral("Attachments")}) {
        const XmlNodePtr entry = document->GetChild(index);
        const QString location = entry ? entry->GetText().trimmed() : QString();
        // An absolute location drops its slash, and a relative one is joined to the folder:
        // "Tags/CustomTags.xml" becomes "Doc_0/Tags/CustomTags.xml".
        const XmlNodePtr root = location.isEmpty() ? XmlNodePtr()
                                : CreatedPackageCheck::EntryTree(zip, location.startsWith(QLatin1Char('/'))
                                                                          ? location.mid(1)
                                                                          : folder + QLatin1Char('/') + location);
        if (root)
            counts[index] = root->GetChildren().size();
    }
    QStringList items;
    // QMap iterates in key order, so the items come out sorted by name, for example "Actions=3
    // Outlines=12".
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        items << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return items.join(QLatin1Char(' '));
}

QString DestinationsByIndex(const QByteArray &zip, const QString &entryName)
{
    const XmlNodePtr document = DocumentTree(zip);
    const XmlNodePtr entry = document ? document->GetChild(entryName) : XmlNodePtr();
    if (!entry)
        return QString();
    const QStringList pageIds = PageIdsInOrder(document);
    // Works on a deep clone so the rewrite leaves the parsed document tree untouched.
    const XmlNodePtr copy = entry->DeepClone();
    Walk(copy, [&pageIds](const XmlNodePtr &node) {
        if (node->GetName() == QLatin1String("Dest"))
            node->SetAttributeInt(QStringLiteral("PageID"), pageIds.indexOf(node->GetAttribute(QStringLiteral("PageID"))));
    });
    return copy->ToXml();
}

} // namespace RebuiltPackageRefs
