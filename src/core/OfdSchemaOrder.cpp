/*
 * Keeps the child elements of certain OFD parents in the order that a per-parent sequence table
 * lists. GetOrCreateChild places a missing child before the first sibling ranked after it.
 * SortChildren reorders existing children in place, and InsertBefore places a child by an explicit
 * list of followers. New children copy the parent's prefix, and the date helpers write and read
 * the yyyy-MM-dd form.
 */
#include "core/OfdSchemaOrder.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The xs:sequence of each parent, by the parent's local name.
const QHash<QString, QStringList> &Sequences()
{
    // Built once on first call. Parents missing from the table, and names missing from a parent's
    // list, get no ordering.
    static const QHash<QString, QStringList> sequences{
        {QStringLiteral("DocBody"), {"DocInfo", "DocRoot", "Versions", "Signatures"}},
        {QStringLiteral("DocInfo"),
         {"DocID", "Title", "Author", "Subject", "Abstract", "CreationDate", "ModDate", "DocUsage", "Cover",
          "Keywords", "Creator", "CreatorVersion", "CustomDatas"}},
        {QStringLiteral("Document"),
         {"CommonData", "Pages", "Outlines", "Permissions", "Actions", "VPreferences", "Bookmarks", "Attachments",
          "Annotations", "CustomTags", "Extensions"}},
        {QStringLiteral("CommonData"), {"MaxUnitID", "PageArea", "PublicRes", "DocumentRes", "TemplatePage", "DefaultCS"}},
        {QStringLiteral("Page"), {"Template", "PageRes", "Area", "Content", "Actions"}},
        {QStringLiteral("Annot"), {"Remark", "Parameters", "Appearance"}},
    };
    return sequences;
}

} // namespace

XmlNodePtr OfdSchemaOrder::CreateLike(const XmlNodePtr &parent, const QString &name)
{
    // The element starts unattached, and placing it is left to the caller.
    const XmlNodePtr child = XmlNode::Create(name);
    child->SetPrefix(parent->GetPrefix());
    return child;
}

void OfdSchemaOrder::InsertBefore(const XmlNodePtr &parent, const XmlNodePtr &child, const QStringList &followers)
{
    // Listing every name that must follow the child keeps the order; when none of them is present,
    // the child is appended.
    for (const XmlNodePtr &existing : parent->GetChildren()) {
        if (followers.contains(existing->GetName())) {
            parent->InsertChild(existing, child);
            return;
        }
    }
    parent->AppendChild(child);
}

XmlNodePtr OfdSchemaOrder::GetOrCreateChild(const XmlNodePtr &parent, const QString &name)
{
    if (const XmlNodePtr existing = parent->GetChild(name))
        return existing;
    const XmlNodePtr child = XmlNode::Create(name);
    child->SetPrefix(parent->GetPrefix());
    const QStringList order = Sequences().value(parent->GetName());
    // An unlisted name ranks -1 and is appended. Adding "Outlines" to a Document holding
    // CommonData, Pages and Attachments places it before Attachments.
    const int rank = order.indexOf(name);
    for (const XmlNodePtr &sibling : parent->GetChildren()) {
        if (rank >= 0 && order.indexOf(sibling->GetName()) > rank)
            return parent->InsertChild(sibling, child);
    }
    return parent->AppendChild(child);
}

void OfdSchemaOrder::SortChildren(const XmlNodePtr &parent)
{
    const QStringList order = Sequences().value(parent->GetName());
    if (order.isEmpty())
        return;
    QVector<QPair<int, XmlNodePtr>> ranked;
    int rank = 0;
    for (const XmlNodePtr &child : parent->GetChildren()) {
        const int own = order.indexOf(child->GetName());
        // An unlisted child takes the rank of the listed child before it (0 at the start), so it
        // stays behind that neighbour. Page children Content, X, Area rank 3, 3, 2 and sort to
        // Area, Content, X.
        rank = own >= 0 ? own : rank;
        ranked.append({rank, child});
    }
    // stable_sort keeps children of equal rank in their document order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const QPair<int, XmlNodePtr> &a, const QPair<int, XmlNodePtr> &b) { return a.first < b.first; });
    for (const auto &entry : ranked)
        entry.second->RemoveFromParent();
    for (const auto &entry : ranked)
        parent->AppendChild(entry.second);
}

QString OfdSchemaOrder::DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString OfdSchemaOrder::CurrentDateText()
{
    return DateText(QDate::currentDate());
}

QString OfdSchemaOrder::DateOf(const QString &text)
{
    // Reads only the first ten characters after trimming, so a date-time text keeps its date part;
    // text that is not a valid date yields today's date.
    const QDate date = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? DateText(date) : CurrentDateText();
}
