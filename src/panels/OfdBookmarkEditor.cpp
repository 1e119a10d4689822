/*
 * Changes one document's bookmarks in two places together: the element tree of its Document.xml
 * part and the parsed OfdBookmarks list. Every change that succeeds ends in RecordDocumentPart,
 * which serialises the whole tree into a Replaced changed part for the document. The helpers make
 * elements in the root's prefix and namespace, find or create the Bookmarks container before any
 * later sibling, and rebuild a parent's children without the removed ones.
 */
#include "panels/OfdBookmarkEditor.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlDocument.h"
#include "panels/PanelsLog.h"

namespace {
const QString BookmarksName = QStringLiteral("Bookmarks");
const QString BookmarkName = QStringLiteral("Bookmark");
// Elements that follow Bookmarks in a Document element.
const char *const LaterSiblings[] = {"Annotations", "Attachments", "CustomTags", "Extensions"};

// Copying the prefix and namespace from like makes the new element serialise the same way as its
// root.
XmlNodePtr MakeElement(const XmlNodePtr &like, const QString &name)
{
    XmlNodePtr node = XmlNode::Create(name);
    node->SetPrefix(like->GetPrefix());
    node->SetNamespaceUri(like->GetNamespaceUri());
    return node;
}

XmlNodePtr BookmarksNodeOf(const XmlNodePtr &root)
{
    // An existing container is reused, so the root holds at most the one this creates.
    if (XmlNodePtr existing = root->GetChild(BookmarksName))
        return existing;
    const XmlNodePtr node = MakeElement(root, BookmarksName);
    // The first later sibling found, in the array's order, marks the place: with Attachments and
    // Extensions but no Annotations, Bookmarks goes before Attachments; with none, it is appended.
    for (const char *later : LaterSiblings) {
        if (const XmlNodePtr sibling = root->GetChild(QLatin1String(later)))
            return root->InsertChild(sibling, node);
    }
    return root->AppendChild(node);
}

bool IsOwnBookmark(const QSharedPointer<OfdBookmarks> &list, const QSharedPointer<OfdBookmarkItem> &bookmark)
{
    // Membership is by pointer, so a bookmark of another list, or one already removed, is refused.
    return list && bookmark && list->GetItems().contains(bookmark);
}
// The children of parent in the set taken out, the others kept in their order.
void RemoveChildrenIn(const XmlNodePtr &parent, const QSet<const XmlNode *> &gone)
{
    // RemoveChildren works by name, so every child is taken out by its names and the kept ones
    // appended back in their saved order, one pass however many go.
    const XmlNodeList children = parent->GetChildren();
    QSet<QString> names;
    for (const XmlNodePtr &child : children) {
        if (child)
            names.insert(child->GetName());
    }
    for (const QString &name : qAsConst(names))
        parent->RemoveChildren(name);
    for (const XmlNodePtr &child : children) {
        if (child && !gone.contains(child.data()))
            parent->AppendChild(child);
    }
}
} // namespace

OfdBookmarkEditor::OfdBookmarkEditor(const QSharedPointer<OfdFileManage> &document)
    : document(document)
{
}

QSharedPointer<OfdBookmarkItem> OfdBookmarkEditor::AddBookmark(const QString &name, int pageId, double zoom,
                                                                const QPointF &leftTop)
{
    const QSharedPointer<OfdXmlDocument> part = document ? document->GetXmlDocument() : nullptr;
    const XmlNodePtr root = part ? part->GetRootNode() : nullptr;
    // Without a document or tree nothing is changed or recorded and the caller gets null.
    if (!root) {
        qCWarning(lcPanels) << "[OfdBookmarkEditor::AddBookmark] the document has no Document.xml tree";
        return nullptr;
    }
    // Read before the new element exists: a list made later is parsed from the tree and already
    // holds it.
    const QSharedPointer<OfdBookmarks> existing = document->GetBookmarks();
    const XmlNodePtr node = MakeElement(root, BookmarkName);
    node->AddAttribute(OfdXmlVocabulary::Name, name);
    const XmlNodePtr dest = MakeElement(root, OfdXmlVocabulary::Dest);
    dest->AddAttribute(OfdXmlVocabulary::Type, QStringLiteral("XYZ"));
    dest->AddAttributeInt(OfdXmlVocabulary::PageID, pageId);
    // Left and Top are written only when nonzero; a zoom of 0 or less is written as 1, e.g. 0
    // gives "1" and 1.5 gives "1.5".
    if (leftTop.x() != 0)
        dest->AddAttribute(QStringLiteral("Left"), QString::number(leftTop.x()));
    if (leftTop.y() != 0)
        dest->AddAttribute(QStringLiteral("Top"), QString::number(leftTop.y()));
    dest->AddAttribute(QStringLiteral("Zoom"), QString::number(zoom > 0 ? zoom : 1.0));
    node->AppendChild(dest);
    // The element goes last in the container, after every earlier bookmark.
    BookmarksNodeOf(root)->AppendChild(node);

    QSharedPointer<OfdBookmarkItem> bookmark;
    // The new item is parsed from the same element, so the list and the tree agree.
    if (existing) {
        bookmark = QSharedPointer<OfdBookmarkItem>::create();
        bookmark->SetFileManage(document.toWeakRef());
        bookmark->ParseXml(node);
        existing->AppendItem(bookmark);
    } else if (const QSharedPointer<OfdBookmarks> made = document->GetBookmarks()) {
        // The list is read from the tree on first use, the new element with it.
        bookmark = made->GetItems().isEmpty() ? nullptr : made->GetItems().constLast();
    }
    // Recorded even when no item comes back, since the tree has changed.
    RecordDocumentPart();
    return bookmark;
}

bool OfdBookmarkEditor::RemoveBookmarks(const QList<QSharedPointer<OfdBookmarkItem>> &bookmarks)
{
    const QSharedPointer<OfdBookmarks> list = document ? document->GetBookmarks() : nullptr;
    if (!list)
        return false;
    // One pass over the list and over each parent element however many go: a search per
    // bookmark made clearing tens of thousands take seconds.
    QSet<const OfdBookmarkItem *> asked;
    // Keyed by raw pointer, so a bookmark asked twice counts once.
    for (const QSharedPointer<OfdBookmarkItem> &bookmark : bookmarks)
        asked.insert(bookmark.data());
    QSet<const OfdBookmarkItem *> gone;
    QSet<const XmlNode *> goneNodes;
    QList<XmlNodePtr> parents;
    QSet<const XmlNode *> parentsSeen;
    // Walking the list, not the argument, ignores items of other lists; an item without an element
    // or parent still leaves the list, with no element taken out.
    for (const QSharedPointer<OfdBookmarkItem> &item : list->GetItems()) {
        if (!asked.contains(item.data()))
            continue;
        gone.insert(item.data());
        const XmlNodePtr node = item->GetNode();
        const XmlNodePtr parent = node ? node->GetParent() : XmlNodePtr();
        if (!parent)
            continue;
        goneNodes.insert(node.data());
        if (!parentsSeen.contains(parent.data())) {
            parentsSeen.insert(parent.data());
            parents.append(parent);
        }
    }
    // Nothing matched: false, and nothing recorded.
    if (gone.isEmpty())
        return false;
    list->RemoveItems(gone);
    // Each parent was gathered once, so each is rebuilt once.
    for (const XmlNodePtr &parent : qAsConst(parents))
        RemoveChildrenIn(parent, goneNodes);
    RecordDocumentPart();
    return true;
}

bool OfdBookmarkEditor::RenameBookmark(const QSharedPointer<OfdBookmarkItem> &bookmark, const QString &name)
{
    const QSharedPointer<OfdBookmarks> list = document ? document->GetBookmarks() : nullptr;
    // A foreign bookmark or an unchanged name returns false and records nothing.
    if (!IsOwnBookmark(list, bookmark) || bookmark->GetName() == name)
        return false;
    bookmark->SetName(name);
    RecordDocumentPart();
    return true;
}

void OfdBookmarkEditor::RecordDocumentPart()
{
    const QSharedPointer<OfdXmlDocument> part = document->GetXmlDocument();
    auto changed = QSharedPointer<OfdChangedPart>::create();
    changed->Path = part->GetPath();
    // The whole root is serialised as UTF-8, so each call records the full part, not only the last
    // change.
    changed->Data = part->GetRootNode()->ToXml().toUtf8();
    changed->Kind = OfdChangedPart::Replaced;
    document->AddChangedPart(changed);
}
