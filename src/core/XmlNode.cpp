/*
 * Implements a mutable XML element tree held through shared pointers. Each node keeps a weak
 * pointer to itself and to its parent, owns its children and attributes, and keeps the attributes'
 * namespaces in a parallel list. Nodes also carry a path-like node id made of "depth:index" steps
 * joined by "*"; AssignNodeIds hands these out, and FindByNodeId and FindOrCreateByNodeId follow
 * them. Searches, copies, id assignment, release and serialisation all use explicit stacks or
 * lists instead of recursion, so tree depth is limited by memory rather than by the call stack.
 * Serialize writes start tags through TagScope, which tracks the namespace bindings in force and
 * declares only those a tag needs.
 */
#include "XmlNode.h"

#include "OfdNumberText.h"
#include "OfdPackageNames.h"
#include "OfdXmlVocabulary.h"
#include "XmlNodeId.h"
#include "XmlParseWrite.h"

#include <QLocale>
#include <QStringList>

#include <climits>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nodes whose release is pending on this thread while an outer release runs.
thread_local XmlNodeList *pendingRelease = nullptr;

// Only the ASCII digits 0-9 count, whereas QChar::isDigit would also accept digits from other
// scripts.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Returns the index of the first non-digit at or after at, or text.size() when digits run to the
// end.
int SkipDigits(const QString &text, int at)
{
    while (at < text.size() && IsDigit(text.at(at)))
        ++at;
    return at;
}

// A decimal number with an optional sign, fraction and exponent; other producers
// write "+1" and "1e-05", so both are read.
bool ReadNumber(const QString &value, double *number)
{
    QString text = value.trimmed();
    int at = 0;
    // A leading '+' is removed from the text itself, while a '-' stays and is only stepped over
    // for counting, so the text handed to the conversion carries at most a minus sign.
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1Char('-')))
        at = 1;
    const int integerEnd = SkipDigits(text, at);
    // digits counts integer and fraction digits together. ".5" gives 0 + 1 and "5." gives 1 + 0,
    // so both pass, while a lone "." or "-" has 0 digits and fails.
    int digits = integerEnd - at;
    at = integerEnd;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        const int fractionEnd = SkipDigits(text, at + 1);
        digits += fractionEnd - at - 1;
        at = fractionEnd;
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit after its optional sign: "1e-05" passes, but "1e" and
    // "1e+" fail.
    if (at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        ++at;
        if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-')))
            ++at;
        const int exponentEnd = SkipDigits(text, at);
        if (exponentEnd == at)
            return false;
        at = exponentEnd;
    }
    // Anything left over, such as "12px" or a space inside the number, rejects the whole value;
    // only outer whitespace was trimmed.
    if (at != text.size())
        return false;
    bool ok = false;
    *number = QLocale::c().toDouble(text, &ok);
    // A value too large for a double, such as "1e999", either fails to convert or becomes
    // infinite, and is rejected in both cases.
    return ok && std::isfinite(*number);
}

// Stop ends the walk at this node, Descend queues its children, and Skip passes over them.
enum class Visit { Stop, Descend, Skip };

// Walks a subtree in document order without recursion; returns the node at which
// the visitor stopped.
template <typename Visitor>
XmlNodePtr WalkSubtree(const XmlNode &start, const XmlNodePtr &startPointer, Visitor visit)
{
    struct Entry
    {
        const XmlNode *node;
        XmlNodePtr pointer;
        int level;
    };
    // Each entry also carries the node's shared pointer, so the walk can return it directly; the
    // start node is at level 0.
    QVector<Entry> stack{{&start, startPointer, 0}};
    while (!stack.isEmpty()) {
        const Entry entry = stack.takeLast();
        const Visit action = visit(*entry.node, entry.level);
        if (action == Visit::Stop)
            return entry.pointer;
        if (action == Visit::Skip)
            continue;
        const XmlNodeList &children = entry.node->GetChildren();
        // Children are pushed last to first so the first child is popped next, which gives
        // document order (pre-order); null children are left out.
        for (int i = children.size() - 1; i >= 0; --i) {
            if (children.at(i))
                stack.append({children.at(i).data(), children.at(i), entry.level + 1});
        }
    }
    // A null pointer when the visitor never stopped the walk.
    return XmlNodePtr();
}

// The XML namespaces rules bind the xml prefix to this URI everywhere and forbid declaring the
// xmlns prefix, so neither is ever written as a declaration.
const QString XmlPrefix = QStringLiteral("xml");
const QString XmlnsPrefix = QStringLiteral("xmlns");
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// The namespace bindings while one start tag is written: those in force, innermost last,
// the tag's own from ownFirst on.
class TagScope
{
public:
    // ownFirst marks where this tag's own declarations begin in the shared scope; Serialize
    // shrinks the scope back when the element ends.
    TagScope(QVector<XmlNamespaceDeclaration> &scope, QString &out, const QString &elementPrefix)
        : scope(scope), out(out), elementPrefix(elementPrefix), ownFirst(scope.size())
    {
    }

    // The URI the prefix is bound to, by the tag itself when ownOnly; null when unbound.
    // The "xml" prefix is bound everywhere and never declared.
    QString Bound(const QString &prefix, bool ownOnly = false) const
    {
        if (prefix == XmlPrefix)
            return XmlNamespace;
        // Searched from the innermost binding outward, so a nearer binding of the same prefix
        // shadows an outer one.
        for (int i = scope.size() - 1; i >= (ownOnly ? ownFirst : 0); --i) {
            if (scope.at(i).first == prefix)
                return scope.at(i).second;
        }
        // Callers test isNull on the result to tell an unbound prefix from a bound one.
        return QString();
    }

    void Declare(const QString &prefix, const QString &uri)
    {
        // An empty prefix declares the default namespace with xmlns="..."; any other prefix gets
        // xmlns:prefix="...". Appending to scope lets later lookups in this tag and its
        // descendants see the binding.
        out += prefix.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(prefix);
        out += XmlEscapeAttributeIfNeeded(uri) + QLatin1Char('"');
        scope.append(XmlNamespaceDeclaration(prefix, uri));
    }

    // A declaration the element was read with, unless it is reserved, redundant or rebinds
    // a prefix the tag has bound already.
    void DeclareKept(const XmlNamespaceDeclaration &declaration)
    {
        const QString &prefix = declaration.first;
        // The declaration is skipped when its URI is empty, when the prefix is xml or xmlns, when
        // this tag already binds the prefix (which would give a duplicate attribute), or when the
        // binding in force is already the same URI.
        if (declaration.second.isEmpty() || prefix == XmlPrefix || prefix == XmlnsPrefix
            || !Bound(prefix, true).isNull() || Bound(prefix) == declaration.second)
            return;
        Declare(prefix, declaration.second);
    }

    // The prefix an attribute of the namespace is written with: its own where the tag leaves
    // it free or bound to that namespace, else the first free "nsN".
    QString AttributePrefix(const QString &wanted, const QString &uri)
    {
        if (uri == XmlNamespace)
            return XmlPrefix;
        const bool wantedUsable = !wanted.isEmpty() && wanted != XmlPrefix && wanted != XmlnsPrefix;
        // n walks the candidates: 0 is the wanted prefix when usable, then ns1, ns2 and so on. For
        // example, an attribute wanting "a" for URI U, where the tag has bound "a" to V, gets n =
        // 0 neither bound to U nor free, so ns1 is declared as U and returned.
        for (int n = wantedUsable ? 0 : 1;; ++n) {
            const QString candidate = n == 0 ? wanted : QStringLiteral("ns%1").arg(n);
            const bool bound = Bound(candidate) == uri;
            if (!bound && !IsFree(candidate))
                continue;
            if (!bound)
                Declare(candidate, uri);
            // Recorded so that a later attribute in another namespace cannot bind the same prefix
            // again within this tag.
            attributePrefixes.append(candidate);
            return candidate;
        }
    }

private:
    // Neither bound by the tag nor written in it, so a declaration here changes nothing else.
    bool IsFree(const QString &prefix) const
    {
        // The element's own prefix is excluded, since redeclaring it would move the element into
        // another namespace.
        return prefix != elementPrefix && !attributePrefixes.contains(prefix) && Bound(prefix, true).isNull();
    }

    // References into Serialize's scope and output; a TagScope lives only while one start tag is
    // written.
    QVector<XmlNamespaceDeclaration> &scope;
    QString &out;
    const QString &elementPrefix;
    const int ownFirst;
    QStringList attributePrefixes;
};

// A name given twice in one namespace would make the part unreadable; the first value is the
// one readers see.
bool IsRepeatedAttribute(const XmlNode &node, int index)
{
    // A nameless attribute counts as repeated, so it is never written.
    const QString &attributeName = node.GetAttributes().at(index).first;
    if (attributeName.isEmpty())
        return true;
    const QString uri = node.GetAttributeNamespace(index).second;
    // Only earlier attributes are compared, so of two "ID" attributes with no namespace the second
    // is dropped, while "ID" with no namespace and "ID" in some namespace are both kept.
    for (int i = 0; i < index; ++i) {
        if (node.GetAttributes().at(i).first == attributeName && node.GetAttributeNamespace(i).second == uri)
            return true;
    }
    return false;
}

// The prefix each attribute in a namespace is written with, index for index; empty when the
// node has none.
QVector<QString> BindAttributePrefixes(const XmlNode &node, TagScope &tag)
{
    QVector<QString> prefixes;
    for (int i = 0; i < node.GetAttributes().size(); ++i) {
        const XmlNamespaceDeclaration space = node.GetAttributeNamespace(i);
        if (space.second.isEmpty() || IsRepeatedAttribute(node, i))
            continue;
        // The vector stays empty until the first namespaced attribute and is then sized to all
        // attributes, so WriteAttributes can index it; plain attributes keep an empty prefix.
        prefixes.resize(node.GetAttributes().size());
        prefixes[i] = tag.AttributePrefix(space.first, space.second);
    }
    return prefixes;
}

void WriteAttributes(const XmlNode &node, const QVector<QString> &prefixes, QString &out, bool raw)
{
    const QVector<XmlAttribute> &attributes = node.GetAttributes();
    for (int i = 0; i < attributes.size(); ++i) {
        if (IsRepeatedAttribute(node, i))
            continue;
        out += QLatin1Char(' ');
        // Attributes with no namespace, or beyond the end of prefixes, are written without a
        // prefix.
        if (i < prefixes.size() && !prefixes.at(i).isEmpty())
            out += prefixes.at(i) + QLatin1Char(':');
        out += attributes.at(i).first + QStringLiteral("=\"");
        // With raw the value is written exactly as stored; otherwise XmlEscapeAttributeIfNeeded
        // escapes it.
        out += raw ? attributes.at(i).second : XmlEscapeAttributeIfNeeded(attributes.at(i).second);
        out += QLatin1Char('"');
    }
}

} // namespace

// New nodes start with the OFD package prefix, which ResetPrefix also restores.
XmlNode::XmlNode()
    : prefix(OfdPackageNames::Prefix)
{
    children.reserve(4);
}

XmlNode::~XmlNode()
{
    // Children are released from a flat list rather than recursively, so a deep tree
    // cannot exhaust the stack.
    if (pendingRelease) {
        // Moving the children out empties this node's list; the outer release loop drops them
        // later, one at a time.
        for (XmlNodePtr &child : children)
            pendingRelease->append(std::move(child));
        return;
    }
    // The outermost release on a thread moves its children into a local list and points
    // pendingRelease at it. Each node destroyed from then on hands its own children to that list
    // instead of destroying them, so the loop below works through the tree level by level without
    // recursion.
    XmlNodeList pending = std::move(children);
    pendingRelease = &pending;
    while (!pending.isEmpty())
        pending.takeLast();
    pendingRelease = nullptr;
}

XmlNodePtr XmlNode::Create(const QString &name)
{
    // SetSelf gives the node a weak pointer to itself, so members can hand out shared pointers to
    // it, for example the parent link in AppendChild and search results that match the start node.
    const XmlNodePtr node = XmlNodePtr::create();
    node->SetSelf(node);
    node->name = name;
    return node;
}

void XmlNode::SetSelf(const XmlNodePtr &node)
{
    self = node;
}

// Only a weak reference, so a parent and its child do not keep each other alive.
void XmlNode::SetParent(const XmlNodePtr &node)
{
    parent = node;
}

// Null when the node has no parent or the parent has been released.
XmlNodePtr XmlNode::GetParent() const
{
    return parent.toStrongRef();
}

void XmlNode::SetPrefix(const QString &text)
{
    prefix = text;
}

void XmlNode::ResetPrefix()
{
    prefix = OfdPackageNames::Prefix;
}

void XmlNode::SetNamespaceUri(const QString &uri)
{
    namespaceUri = uri;
}

void XmlNode::SetName(const QString &text)
{
    name = text;
}

void XmlNode::SetText(const QString &value)
{
    text = value;
}

// Without a colon only the name changes and the prefix stays as it was; "a:b" sets prefix "a" and
// name "b", and only the first colon splits.
void XmlNode::SetQualifiedName(const QString &qualifiedName)
{
    const int colon = qualifiedName.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        name = qualifiedName;
        return;
    }
    prefix = qualifiedName.left(colon);
    name = qualifiedName.mid(colon + 1);
}

XmlNamespaceDeclaration XmlNode::GetAttributeNamespace(int index) const
{
    // The namespace list runs parallel to the attributes but may be shorter or empty; an index
    // beyond it means the attribute has no namespace.
    return index >= 0 && index < attributeNamespaces.size() ? attributeNamespaces.at(index)
                                                             : XmlNamespaceDeclaration();
}

void XmlNode::AddAttribute(const QString &attributeName, const QString &value)
{
    attributes.append(XmlAttribute(attributeName, value));
    // The namespace list grows only once some attribute has a namespace; from then on it is kept
    // the same length as the attribute list.
    if (!attributeNamespaces.isEmpty())
        attributeNamespaces.append(XmlNamespaceDeclaration());
}

void XmlNode::AddNamespacedAttribute(const QString &attributePrefix, const QString &uri,
                                     const QString &attributeName, const QString &value)
{
    if (uri.isEmpty()) {
        AddAttribute(attributeName, value);
        return;
    }
    // Pads the namespace list with empty entries for the earlier plain attributes, so both lists
    // line up before the new pair is appended.
    attributeNamespaces.resize(attributes.size());
    attributes.append(XmlAttribute(attributeName, value));
    attributeNamespaces.append(XmlNamespaceDeclaration(attributePrefix, uri));
}

void XmlNode::AddAttributeIfNotEmpty(const QString &attributeName, const QString &value)
{
    if (!value.isEmpty())
        AddAttribute(attributeName, value);
}

void XmlNode::AddAttributeInt(const QString &attributeName, int value)
{
    AddAttribute(attributeName, QString::number(value));
}

void XmlNode::AddAttributeFloat(const QString &attributeName, float value)
{
    AddAttribute(attributeName, OfdNumberText::Format(static_cast<double>(value)));
}

void XmlNode::AddAttributeBool(const QString &attributeName, bool value)
{
    AddAttribute(attributeName, value ? OfdXmlVocabulary::TrueValue : OfdXmlVocabulary::FalseValue);
}

void XmlNode::AddAttributeDateTime(const QString &attributeName, const QDateTime &value)
{
    // Formatted with the C locale so the digits do not depend on the user's locale; no time zone
    // is written.
    AddAttribute(attributeName, QLocale::c().toString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void XmlNode::AddNamespaceDeclarations(const QXmlStreamNamespaceDeclarations &declarations)
{
    // Only the prefix and URI strings are kept, in the order read; DeclareKept filters them when
    // the tag is written.
    for (const QXmlStreamNamespaceDeclaration &declaration : declarations) {
        namespaceDeclarations.append(XmlNamespaceDeclaration(declaration.prefix().toString(),
                                                             declaration.namespaceUri().toString()));
    }
}

QString XmlNode::GetAttribute(const QString &attributeName) const
{
    // The first attribute with the name wins, matching what IsRepeatedAttribute keeps when
    // writing; the namespace is not compared.
    for (const XmlAttribute &attribute : attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    // A null string when absent, which GetAttributeOr and the typed getters use to tell an absent
    // attribute from an empty one.
    return QString();
}

QString XmlNode::GetAttributeOr(const QString &attributeName, const QString &defaultValue) const
{
    const QString value = GetAttribute(attributeName);
    // The default is used only when the attribute is absent; a present empty value is returned as
    // it is.
    return value.isNull() ? defaultValue : value;
}

bool XmlNode::GetAttributeBool(const QString &attributeName, bool defaultValue) const
{
    const QString value = GetAttribute(attributeName);
    if (value.isNull())
        return defaultValue;
    const QString trimmed = value.trimmed();
    // True means the vocabulary's true value in any letter case, or "1"; any other present value,
    // including an empty one, gives false rather than the default.
    return trimmed.compare(OfdXmlVocabulary::TrueValue, Qt::CaseInsensitive) == 0
           || trimmed == QLatin1String("1");
}

int XmlNode::GetAttributeInt(const QString &attributeName, int defaultValue) const
{
    const QString value = GetAttribute(attributeName);
    if (value.isNull())
        return defaultValue;
    double number = 0;
    // Whole numbers in any accepted form pass, so "4.0" reads as 4 and "4e2" as 400.
    if (!ReadNumber(value, &number) || number != std::trunc(number))
        return 0;
    // Clamped to the int range: "3e10" gives INT_MAX and "-3e10" gives INT_MIN.
    if (number >= INT_MAX)
        return INT_MAX;
    if (number <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

float XmlNode::GetAttributeFloat(const QString &attributeName, float defaultValue) const
{
    double number = 0;
    // An absent attribute reaches ReadNumber as a null string, which has no digits, so the default
    // is returned.
    if (!ReadNumber(GetAttribute(attributeName), &number))
        return defaultValue;
    // Past float's range the number would not convert: such a number is no number here.
    if (!(std::fabs(number) <= double(std::numeric_limits<float>::max())))
        return defaultValue;
    return static_cast<float>(number);
}

double XmlNode::GetAttributeDouble(const QString &attributeName, double defaultValue) const
{
    double number = 0;
    // Only finite values are returned, because ReadNumber rejects infinities.
    return ReadNumber(GetAttribute(attributeName), &number) ? number : defaultValue;
}

QString XmlNode::GetId() const
{
    return GetAttribute(OfdXmlVocabulary::ID);
}

QString XmlNode::GetBoundary() const
{
    return GetAttribute(OfdXmlVocabulary::Boundary);
}

QString XmlNode::GetCtm() const
{
    return GetAttribute(OfdXmlVocabulary::CTM);
}

QString XmlNode::GetBaseLoc() const
{
    return GetAttribute(OfdXmlVocabulary::BaseLoc);
}

// Only the first attribute with the name is changed, and its namespace entry is left as it was;
// when none matches, a plain attribute is appended.
void XmlNode::SetAttribute(const QString &attributeName, const QString &value)
{
    for (XmlAttribute &attribute : attributes) {
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    }
    AddAttribute(attributeName, value);
}

void XmlNode::SetAttributeInt(const QString &attributeName, int value)
{
    SetAttribute(attributeName, QString::number(value));
}

void XmlNode::SetAttributeDouble(const QString &attributeName, int decimals, double value)
{
    // A decimals value below 1 uses OfdNumberText::Format; otherwise fixed notation is used, so
    // decimals 2 with 3.14159 gives "3.14".
    SetAttribute(attributeName, decimals < 1 ? OfdNumberText::Format(value)
                                             : QString::number(value, 'f', decimals));
}

bool XmlNode::RemoveAttribute(const QString &attributeName)
{
    for (int i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).first == attributeName) {
            attributes.remove(i);
            // The namespace list may be shorter than the attribute list, so an entry is removed
            // only when the list reaches the index.
            if (i < attributeNamespaces.size())
                attributeNamespaces.remove(i);
            return true;
        }
    }
    return false;
}

XmlNodePtr XmlNode::GetChild(const QString &childName) const
{
    // A linear scan: the first child with the name wins, and null children are skipped.
    for (const XmlNodePtr &child : children) {
        if (child && child->name == childName)
            return child;
    }
    return XmlNodePtr();
}

bool XmlNode::HasChild(const QString &childName) const
{
    return !GetChild(childName).isNull();
}

// Like GetChild, but compares against a Latin-1 string of length characters without building a
// QString.
XmlNodePtr XmlNode::GetChildLatin1(const char *childName, int length) const
{
    const QLatin1String wanted(childName, length);
    for (const XmlNodePtr &child : children) {
        if (child && child->name == wanted)
            return child;
    }
    return XmlNodePtr();
}

XmlNodePtr XmlNode::GetGrandchild(const QString &childName, const QString &grandchildName) const
{
    const XmlNodePtr child = GetChild(childName);
    // Null when either level is missing; only the first child named childName is searched.
    return child ? child->GetChild(grandchildName) : XmlNodePtr();
}

XmlNodeList XmlNode::GetChildrenByName(const QString &childName) const
{
    XmlNodeList list;
    CollectChildrenByName(childName, list);
    return list;
}

// Appends to the caller's list and returns the list's total size, which includes anything already
// in it.
int XmlNode::CollectChildrenByName(const QString &childName, XmlNodeList &list) const
{
    for (const XmlNodePtr &child : children) {
        if (child && child->name == childName)
            list.append(child);
    }
    return list.size();
}

XmlNodePtr XmlNode::FindChildById(const QString &childName, const QString &id) const
{
    for (const XmlNodePtr &child : children) {
        // An empty childName matches any name; a child without an ID never matches, even when id
        // is empty.
        if (child && (childName.isEmpty() || child->name == childName)) {
            const QString childId = child->GetId();
            if (!childId.isNull() && childId == id)
                return child;
        }
    }
    return XmlNodePtr();
}

// Searches in document order starting with this node itself at level 0; depth.value limits how far
// down children are opened. With value 1, only this node and its children are tested, because
// children at level 1 are skipped.
XmlNodePtr XmlNode::FindDescendant(const QString &nodeName, XmlSearchDepth depth) const
{
    const bool unlimited = depth.value == XmlSearchDepth::Any().value;
    return WalkSubtree(*this, self.toStrongRef(), [&](const XmlNode &node, int level) {
        if (node.name == nodeName)
            return Visit::Stop;
        return unlimited || level < depth.value ? Visit::Descend : Visit::Skip;
    });
}

XmlNodePtr XmlNode::FindDescendantById(const QString &nodeName, const QString &id) const
{
    // Walks the whole subtree; a node matches only when both its name and its ID match.
    return WalkSubtree(*this, self.toStrongRef(), [&](const XmlNode &node, int) {
        const QString nodeIdAttribute = node.GetId();
        if (node.name == nodeName && !nodeIdAttribute.isNull() && nodeIdAttribute == id)
            return Visit::Stop;
        return Visit::Descend;
    });
}

// The id is the parent's id followed by "*depth:index". For example, a node at depth 2, index 3
// under a parent with id "1:0" gets "1:0*2:3", and a node without a parent gets just "2:3".
void XmlNode::AssignOwnNodeId(int depth, int index)
{
    const QString step = QStringLiteral("%1:%2").arg(depth).arg(index);
    const XmlNodePtr owner = parent.toStrongRef();
    nodeId = owner ? owner->nodeId + QLatin1Char('*') + step : step;
}

// Each id is built from the parent's current id, so parents must be numbered before their
// children, which the stack order ensures. A child's index is its position among all its parent's
// children, null ones included.
void XmlNode::AssignNodeIds(int depth, int index)
{
    struct Entry
    {
        XmlNode *node;
        int depth;
        int index;
    };
    QVector<Entry> stack{{this, depth, index}};
    while (!stack.isEmpty()) {
        const Entry entry = stack.takeLast();
        entry.node->AssignOwnNodeId(entry.depth, entry.index);
        const XmlNodeList &list = entry.node->children;
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i))
                stack.append({list.at(i).data(), entry.depth + 1, i});
        }
    }
}

void XmlNode::AssignNodeIdsFromRoot()
{
    // Numbers this node as depth 0, index 0 whatever its place in the tree; if it has a parent,
    // the parent's id still prefixes its own.
    AssignNodeIds(0, 0);
}

int XmlNode::GetDepth() const
{
    int depth = 0;
    int index = 0;
    // The depth comes from the last step of the node id; -1 when that step cannot be parsed.
    return ParseNodeIdLastStep(nodeId, &depth, &index) ? depth : -1;
}

XmlNodePtr XmlNode::FindByNodeId(const QString &id) const
{
    return WalkSubtree(*this, self.toStrongRef(), [&](const XmlNode &node, int) {
        if (node.nodeId == id)
            return Visit::Stop;
        // A node whose id is longer than the wanted one cannot lead to it, so its subtree is
        // skipped.
        return id.size() >= node.nodeId.size() ? Visit::Descend : Visit::Skip;
    });
}

void XmlNode::CollectChildrenAtNodeId(XmlNodeList &list, const QString &id, int index) const
{
    const XmlNodePtr node = FindByNodeId(id);
    if (!node)
        return;
    // A negative index appends all children of the found node; an index past the end adds nothing.
    if (index < 0)
        list.append(node->children);
    else if (index < node->children.size())
        list.append(node->children.at(index));
}

XmlNodePtr XmlNode::FindChildAtNodeId(const QString &id, const QString &childName) const
{
    const XmlNodePtr node = FindByNodeId(id);
    return node ? node->GetChild(childName) : XmlNodePtr();
}

XmlNodePtr XmlNode::GetChildAtNodeId(const QString &id, int index) const
{
    const XmlNodePtr node = FindByNodeId(id);
    // Null when the id is not found or the index is out of range.
    if (!node || index < 0 || index >= node->children.size())
        return XmlNodePtr();
    return node->children.at(index);
}

// Follows the id down from this node. At each level it looks for a child whose id is the target
// itself, or the target's prefix followed by "*". When no child matches, it parses the next step
// after the current node's id and pads the current node with new children until that index exists.
// Returns null when the id does not extend this node's id or the next step cannot be read.
XmlNodePtr XmlNode::FindOrCreateByNodeId(const QString &id, bool *created)
{
    if (created)
        *created = false;
    XmlNodePtr current = self.toStrongRef();
    // Returns this node when its id is already the target; returns null when its self pointer has
    // expired.
    if (!current || nodeId == id)
        return current;
    if (!id.startsWith(nodeId))
        return XmlNodePtr();
    for (;;) {
        XmlNodePtr deeper;
        for (const XmlNodePtr &child : qAsConst(current->children)) {
            if (!child)
                continue;
            if (child->nodeId == id)
                return child;
            // The '*' is required so that child "1:1" is not taken as leading to "1:10".
            if (id.startsWith(child->nodeId + QLatin1Char('*'))) {
                deeper = child;
                break;
            }
        }
        if (deeper) {
            current = deeper;
            continue;
        }
        int depth = 0;
        int index = 0;
        if (!ParseNodeIdStepAfter(id, *current, &depth, &index) || index < 0)
            return XmlNodePtr();
        // Every missing position up to index gets a new node numbered for its depth and position;
        // for example, index 3 under a node with one child adds three nodes.
        while (index >= current->children.size()) {
            const XmlNodePtr node = Create();
            node->SetParent(current);
            node->AssignNodeIds(depth, current->children.size());
            current->children.append(node);
            if (created)
                *created = true;
        }
        const XmlNodePtr child = current->children.at(index);
        // When the child at that index is not the target, the search continues one level further
        // down from it.
        if (!child || child->nodeId == id)
            return child;
        current = child;
    }
}

XmlNodePtr XmlNode::AppendChild(const XmlNodePtr &child, bool assignIds)
{
    if (!child)
        return child;
    // The parent link is set whether or not ids are assigned. With assignIds the child's subtree
    // is numbered from this node's depth plus one; when this node has no parsable id, GetDepth
    // gives -1 and the child starts at depth 0.
    child->SetParent(self.toStrongRef());
    children.append(child);
    if (assignIds)
        child->AssignNodeIds(GetDepth() + 1, children.size() - 1);
    return child;
}

XmlNodePtr XmlNode::InsertChild(const XmlNodePtr &existing, const XmlNodePtr &child, bool assignIds)
{
    const int position = children.indexOf(existing);
    // Returns null when either pointer is null or existing is not a child of this node; otherwise
    // the child goes just before existing.
    if (!child || !existing || position < 0)
        return XmlNodePtr();
    child->SetParent(self.toStrongRef());
    children.insert(position, child);
    if (assignIds)
        child->AssignNodeIds(GetDepth() + 1, children.size() - 1);
    return child;
}

XmlNodePtr XmlNode::CreateChild(const QString &childName, bool assignIds)
{
    return AppendChild(Create(childName), assignIds);
}

XmlNodePtr XmlNode::CreateChildWithText(const QString &childName, const QString &value, bool assignIds)
{
    const XmlNodePtr child = CreateChild(childName, assignIds);
    // With an empty value the new child's text stays as Create left it.
    if (!value.isEmpty())
        child->SetText(value);
    return child;
}

XmlNodePtr XmlNode::GetOrCreateChild(const QString &childName, bool *created)
{
    XmlNodePtr child = GetChild(childName);
    // created reports whether the child was missing; a child created here is given node ids,
    // unlike in GetOrAddChild.
    if (created)
        *created = child.isNull();
    return child ? child : CreateChild(childName, true);
}

XmlNodePtr XmlNode::GetOrAddChild(const QString &childName)
{
    const XmlNodePtr child = GetChild(childName);
    return child ? child : CreateChild(childName, false);
}

XmlNodePtr XmlNode::SetChildText(const QString &childName, const QString &value)
{
    const XmlNodePtr child = GetChild(childName);
    if (!child)
        return CreateChildWithText(childName, value, true);
    // An empty value leaves an existing child's text untouched.
    if (!value.isEmpty())
        child->SetText(value);
    return child;
}

bool XmlNode::RemoveFromParent()
{
    // Removes by identity rather than by name, and this node keeps its own parent link; returns
    // false when the parent is gone or no longer lists this node.
    const XmlNodePtr owner = parent.toStrongRef();
    if (!owner)
        return false;
    for (int i = 0; i < owner->children.size(); ++i) {
        if (owner->children.at(i).data() == this) {
            owner->children.remove(i);
            return true;
        }
    }
    return false;
}

XmlNodePtr XmlNode::RemoveChild(const QString &childName)
{
    for (int i = 0; i < children.size(); ++i) {
        // The first match is returned so the caller can keep it; its parent link still points
        // here.
        if (children.at(i) && children.at(i)->name == childName)
            return children.takeAt(i);
    }
    return XmlNodePtr();
}

int XmlNode::RemoveChildren(const QString &childName)
{
    const int before = children.size();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const XmlNodePtr &child) { return child && child->name == childName; }),
                   children.end());
    // The number of children removed; null children are always kept.
    return before - children.size();
}

XmlNodePtr XmlNode::CloneShallow() const
{
    // Copies everything except children, parent and node id; the copy gets its own self pointer
    // from Create.
    const XmlNodePtr copy = Create(name);
    copy->namespaceUri = namespaceUri;
    copy->prefix = prefix;
    copy->namespaceDeclarations = namespaceDeclarations;
    copy->attributes = attributes;
    copy->attributeNamespaces = attributeNamespaces;
    copy->text = text;
    return copy;
}

XmlNodePtr XmlNode::DeepClone() const
{
    // The copy has no parent.
    const XmlNodePtr copy = CloneShallow();
    CopyChildren(*this, copy);
    return copy;
}

void XmlNode::DeepCopyInto(const XmlNodePtr &destination, const XmlNodePtr &source)
{
    if (!destination || !source)
        return;
    // Appends a deep copy of source as the last child of destination; nothing is done when either
    // pointer is null.
    const XmlNodePtr copy = destination->AppendChild(source->CloneShallow());
    CopyChildren(*source, copy);
}

void XmlNode::CopyChildren(const XmlNode &source, const XmlNodePtr &destination)
{
    // Each stack entry pairs a source node with its copy. Every source child is cloned shallowly,
    // appended to that copy and queued, so the copies keep the source order without recursion.
    QVector<QPair<const XmlNode *, XmlNodePtr>> stack{{&source, destination}};
    while (!stack.isEmpty()) {
        const QPair<const XmlNode *, XmlNodePtr> entry = stack.takeLast();
        for (const XmlNodePtr &child : entry.first->children) {
            if (child)
                stack.append({child.data(), entry.second->AppendChild(child->CloneShallow())});
        }
    }
}

QString XmlNode::ToXml() const
{
    // The XML declaration ends with CRLF, as every tag line does.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    Serialize(out, false);
    return out;
}

QString XmlNode::ToXmlRaw() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    Serialize(out, true);
    return out;
}

void XmlNode::Serialize(QString &out, bool raw) const
{
    struct Open
    {
        const XmlNode *node;
        int next;
        int scopeSize;
    };
    // The (prefix, URI) bindings in force, innermost last.
    QVector<XmlNamespaceDeclaration> scope;
    // Each open element records the next child to write and the scope size before its start tag,
    // so closing it restores exactly the bindings its parent saw.
    QVector<Open> stack;
    const auto open = [&](const XmlNode &node, bool nodeRaw) {
        stack.append({&node, 0, scope.size()});
        node.WriteStartTag(scope, out, nodeRaw);
        if (node.children.isEmpty())
            out += nodeRaw ? node.text : XmlEscapeIfNeeded(node.text);
    };
    // raw applies only to the element Serialize is called on; every descendant is written escaped.
    open(*this, raw);
    while (!stack.isEmpty()) {
        const Open top = stack.last();
        if (top.next < top.node->children.size()) {
            // The count is advanced on the stack's last entry before open pushes the child,
            // because after that last() would be the child's entry; top is only a copy.
            ++stack.last().next;
            const XmlNode *child = top.node->children.at(top.next).data();
            // A nameless child holds content kept as it was read (nested past the depth
            // limit): it goes back as it stands.
            if (child && child->name.isEmpty())
                out += child->text;
            else if (child)
                open(*child, false);
            continue;
        }
        // An element is closed once all its children are written; a childless element's text was
        // already written by open, right after the start tag.
        top.node->WriteEndTag(out);
        scope.resize(top.scopeSize);
        stack.removeLast();
    }
}

void XmlNode::WriteStartTag(QVector<XmlNamespaceDeclaration> &scope, QString &out, bool raw) const
{
    out += QLatin1Char('<');
    if (!prefix.isEmpty())
        out += prefix + QLatin1Char(':');
    out += name;

    TagScope tag(scope, out, prefix);
    // An element without a URI belongs wherever its prefix is bound; with the prefix
    // unbound it is an OFD element.
    const QString bound = tag.Bound(prefix);
    // An element with a URI is declared whenever its prefix is unbound or bound to a different
    // URI. One without a URI is declared only when its prefix is unbound, and then to the OFD
    // package namespace. A child with the same prefix and URI as its parent therefore writes no
    // xmlns.
    if (namespaceUri.isEmpty() ? bound.isNull() : bound != namespaceUri)
        tag.Declare(prefix, namespaceUri.isEmpty() ? OfdPackageNames::Namespace : namespaceUri);
    // The declarations read with the element come after, so they cannot displace the element's own
    // binding.
    for (const XmlNamespaceDeclaration &declaration : namespaceDeclarations)
        tag.DeclareKept(declaration);
    // BindAttributePrefixes runs before WriteAttributes, so any xmlns declarations it adds come
    // before the attributes in the tag.
    WriteAttributes(*this, BindAttributePrefixes(*this, tag), out, raw);
    // Content kept as it was read starts right after the tag, so that it reads back the same.
    const bool verbatimFirst = !children.isEmpty() && children.first() && children.first()->name.isEmpty();
    // A line break follows '>' only when element children come next; text and verbatim content
    // start right after the tag.
    out += children.isEmpty() || verbatimFirst ? QStringLiteral(">") : QStringLiteral(">\r\n");
}

// Every end tag ends with CRLF, so consecutive elements sit on separate lines.
void XmlNode::WriteEndTag(QString &out) const
{
    out += QStringLiteral("</");
    if (!prefix.isEmpty())
        out += prefix + QLatin1Char(':');
    out += name + QStringLiteral(">\r\n");
}
