#ifndef OFDSCHEMAORDER_H
#define OFDSCHEMAORDER_H

#include "core/XmlNode.h"

#include <QDate>
#include <QString>

// Where the OFD schema puts the children of the elements our writers extend (DocBody,
// DocInfo, Document, CommonData, a page, Annot), and its date form. Readers that validate
// refuse a part whose children are out of the schema's sequence.
class OfdSchemaOrder
{
public:
    // The existing child of that name, or a new one placed before the first sibling the
    // schema puts after it (appended when the parent's order is unknown).
    static XmlNodePtr GetOrCreateChild(const XmlNodePtr &parent, const QString &name);
    // A new element under the parent's prefix, not yet placed.
    static XmlNodePtr CreateLike(const XmlNodePtr &parent, const QString &name);
    // Puts child before the first of parent's children named in followers, else last.
    static void InsertBefore(const XmlNodePtr &parent, const XmlNodePtr &child, const QStringList &followers);
    // Puts the children the schema orders into its order; an element it does not know keeps
    // its place after the known sibling it followed. The order of equal names is kept.
    static void SortChildren(const XmlNodePtr &parent);
    // xs:date, as DocInfo's dates and Annot's LastModDate are typed: "yyyy-MM-dd".
    static QString DateText(const QDate &date);
    static QString CurrentDateText();
    // The date of a stored date or date-time text ("yyyy-MM-dd" first); today's when it has none.
    static QString DateOf(const QString &text);
};

#endif // OFDSCHEMAORDER_H
