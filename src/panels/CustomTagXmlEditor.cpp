/*
 * Edits the custom-tag XML that the tag tree shows. It maps a row path to an element by counting
 * only the children that are neither ObjectRef nor ObjectData. New elements take a prefix the root
 * already binds to the OFD namespace, else a fallback prefix that MakeElement declares on the root
 * at first use. Edits report a Result code and change the DOM only on Result_Changed. GetXml
 * serialises the current state.
 */
#include "panels/CustomTagXmlEditor.h"

namespace {
const QString OfdNamespace = QStringLiteral("http://www.ofdspec.org/2016");
const QString NewPrefix = QStringLiteral("od");

// With namespace processing off, tag names keep their prefix; the part after the last colon is the
// local name, so "od:Invoice" gives "Invoice".
QString LocalName(const QDomElement &element)
{
    return element.tagName().section(QLatin1Char(':'), -1);
}

bool IsNodeElement(const QDomElement &element)
{
    const QString local = LocalName(element);
    return local != QLatin1String("ObjectRef") && local != QLatin1String("ObjectData");
}

// Counts only node elements, so row 1 is the second child that is neither ObjectRef nor
// ObjectData; a null element when there are fewer.
QDomElement NthNodeChild(const QDomElement &parent, int row)
{
    int seen = 0;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (IsNodeElement(child) && seen++ == row)
            return child;
    }
    return QDomElement();
}

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark();
}
} // namespace

CustomTagXmlEditor::CustomTagXmlEditor(const QByteArray &xmlText)
{
    // false turns namespace processing off, which LocalName and the prefix search below rely on.
    parsed = document.setContent(xmlText, false);
    const QDomElement root = document.documentElement();
    if (!parsed || root.isNull())
        return;
    // Reuse a prefix the root declares for the OFD namespace; else declare our own.
    const QDomNamedNodeMap attributes = root.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (attribute.name().startsWith(QLatin1String("xmlns:")) && attribute.value() == OfdNamespace) {
            // mid(6) drops "xmlns:", so an attribute xmlns:ofd gives the prefix "ofd".
            prefix = attribute.name().mid(6);
            return;
        }
    }
    // Only chosen here; MakeElement writes the declaration on the root when the first element is
    // made.
    prefix = NewPrefix;
}

bool CustomTagXmlEditor::IsValidNodeName(const QString &name)
{
    // Names beginning with "xml" in any case, such as "XmlData", are refused; a colon is not a
    // name character, so a name cannot bring its own prefix.
    if (name.isEmpty() || !IsNameStart(name.at(0)) || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    for (QChar c : name) {
        if (!IsNameChar(c))
            return false;
    }
    return true;
}

QDomElement CustomTagXmlEditor::FindElement(const QVector<int> &rowPath) const
{
    // The first entry stands for the top-level row, which is the root element itself, so the walk
    // starts at the second: {0, 2, 1} is the second node child of the root's third node child.
    QDomElement element = parsed ? document.documentElement() : QDomElement();
    for (int i = 1; i < rowPath.size() && !element.isNull(); ++i)
        element = NthNodeChild(element, rowPath.at(i));
    return element;
}

QDomElement CustomTagXmlEditor::MakeElement(const QString &localName) const
{
    QDomElement root = document.documentElement();
    const QString declaration = QStringLiteral("xmlns:") + prefix;
    if (!root.hasAttribute(declaration))
        root.setAttribute(declaration, OfdNamespace);
    return const_cast<QDomDocument &>(document).createElement(prefix + QLatin1Char(':') + localName);
}

CustomTagXmlEditor::Result CustomTagXmlEditor::InsertNode(const QVector<int> &rowPath, Placement placement,
                                                          const QString &name, const QString &pageRef)
{
    if (!parsed)
        return Result_NotXml;
    if (!IsValidNodeName(name))
        return Result_InvalidName;
    QDomElement found = FindElement(rowPath);
    if (found.isNull())
        return Result_NotFound;
    // The root has no siblings, so there is no place above or below it.
    if (placement != Placement_Child && found == document.documentElement())
        return Result_IsRoot;
    QDomElement node = MakeElement(name);
    // A null pageRef adds no ObjectRef; an empty but non-null one still writes one, with an empty
    // PageRef and no object ID text.
    if (!pageRef.isNull()) {
        QDomElement reference = MakeElement(QStringLiteral("ObjectRef"));
        reference.setAttribute(QStringLiteral("PageRef"), pageRef);
        node.appendChild(reference);
    }
    if (placement == Placement_Child)
        found.appendChild(node);
    else if (placement == Placement_Above)
        found.parentNode().insertBefore(node, found);
    else
        found.parentNode().insertAfter(node, found);
    return Result_Changed;
}

CustomTagXmlEditor::Result CustomTagXmlEditor::LinkObjects(const QVector<int> &rowPath, const ObjectRefs &refs)
{
    if (!parsed)
        return Result_NotXml;
    QDomElement found = FindElement(rowPath);
    if (found.isNull())
        return Result_NotFound;
    // Text, comments and the old ObjectRef children go; ObjectData and child node elements stay.
    // The next sibling is read first because removing the child detaches it.
    for (QDomNode child = found.firstChild(); !child.isNull();) {
        const QDomNode next = child.nextSibling();
        if (!child.isElement() || LocalName(child.toElement()) == QLatin1String("ObjectRef"))
            found.removeChild(child);
        child = next;
    }
    for (const QPair<int, int> &ref : refs) {
        QDomElement reference = MakeElement(QStringLiteral("ObjectRef"));
        reference.setAttribute(QStringLiteral("PageRef"), QString::number(ref.first));
        // The page ID goes in PageRef and the object ID in the element's text; an empty list
        // leaves the element with no references.
        reference.appendChild(document.createTextNode(QString::number(ref.second)));
        found.appendChild(reference);
    }
    return Result_Changed;
}

CustomTagXmlEditor::Result CustomTagXmlEditor::DeleteNode(const QVector<int> &rowPath)
{
    if (!parsed)
        return Result_NotXml;
    QDomElement found = FindElement(rowPath);
    if (found.isNull())
        return Result_NotFound;
    if (found == document.documentElement())
        return Result_IsRoot;
    found.parentNode().removeChild(found);
    return Result_Changed;
}

QByteArray CustomTagXmlEditor::GetXml() const
{
    return document.toByteArray(1);
}
