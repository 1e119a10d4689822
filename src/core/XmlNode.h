#ifndef XMLNODE_H
#define XMLNODE_H

#include "core/XmlSearchDepth.h"

#include <QDateTime>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>
#include <QXmlStreamNamespaceDeclarations>

class XmlNode;
using XmlNodePtr = QSharedPointer<XmlNode>;
using XmlNodeList = QVector<XmlNodePtr>;
using XmlAttribute = QPair<QString, QString>;
using XmlNamespaceDeclaration = QPair<QString, QString>; // prefix, URI

// One element of the program's XML tree, always held by QSharedPointer. A node owns
// its children; the links to itself and to its parent are weak. Node ids ("0:0*1:2")
// record a node's position so that the same place can be found in another tree.
// Operations that walk a subtree do so without recursion, so a deep tree cannot
// exhaust the stack.
class XmlNode
{
public:
    XmlNode();
    ~XmlNode();
    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;

    // A new node already wrapped in its shared pointer, with its self link.
    static XmlNodePtr Create(const QString &name = QString());

    void SetSelf(const XmlNodePtr &node);
    void SetParent(const XmlNodePtr &node);
    XmlNodePtr GetParent() const;

    const QString &GetNodeId() const { return nodeId; }
    void SetPrefix(const QString &text);
    void ResetPrefix();
    const QString &GetPrefix() const { return prefix; }
    void SetNamespaceUri(const QString &uri);
    const QString &GetNamespaceUri() const { return namespaceUri; }
    bool HasNamespaceUri() const { return !namespaceUri.isEmpty(); }
    void SetName(const QString &text);
    const QString &GetName() const { return name; }
    void SetText(const QString &value);
    const QString &GetText() const { return text; }
    bool HasText() const { return !text.isEmpty(); }
    void SetQualifiedName(const QString &qualifiedName);

    // Attributes by local name; a prefixed one keeps its prefix and namespace beside it.
    const QVector<XmlAttribute> &GetAttributes() const { return attributes; }
    // The prefix and namespace URI of the attribute at the index; both empty for a plain one.
    XmlNamespaceDeclaration GetAttributeNamespace(int index) const;
    const XmlNodeList &GetChildren() const { return children; }
    const QVector<XmlNamespaceDeclaration> &GetNamespaceDeclarations() const { return namespaceDeclarations; }

    void AddAttribute(const QString &attributeName, const QString &value);
    void AddAttributeIfNotEmpty(const QString &attributeName, const QString &value);
    void AddAttributeInt(const QString &attributeName, int value);
    void AddAttributeFloat(const QString &attributeName, float value);
    void AddAttributeBool(const QString &attributeName, bool value);
    void AddAttributeDateTime(const QString &attributeName, const QDateTime &value);
    // An attribute in the namespace, written under the prefix where the element allows it; a
    // plain one when the URI is empty.
    void AddNamespacedAttribute(const QString &attributePrefix, const QString &uri, const QString &attributeName,
                                const QString &value);
    void AddNamespaceDeclarations(const QXmlStreamNamespaceDeclarations &declarations);

    QString GetAttribute(const QString &attributeName) const;
    QString GetAttributeOr(const QString &attributeName, const QString &defaultValue) const;
    bool GetAttributeBool(const QString &attributeName, bool defaultValue) const;
    int GetAttributeInt(const QString &attributeName, int defaultValue) const;
    float GetAttributeFloat(const QString &attributeName, float defaultValue) const;
    double GetAttributeDouble(const QString &attributeName, double defaultValue) const;
    QString GetId() const;
    QString GetBoundary() const;
    QString GetCtm() const;
    QString GetBaseLoc() const;

    void SetAttribute(const QString &attributeName, const QString &value);
    void SetAttributeInt(const QString &attributeName, int value);
    void SetAttributeDouble(const QString &attributeName, int decimals, double value);
    bool RemoveAttribute(const QString &attributeName);

    XmlNodePtr GetChild(const QString &childName) const;
    bool HasChild(const QString &childName) const;
    XmlNodePtr GetChildLatin1(const char *childName, int length) const;
    XmlNodePtr GetGrandchild(const QString &childName, const QString &grandchildName) const;
    XmlNodeList GetChildrenByName(const QString &childName) const;
    int CollectChildrenByName(const QString &childName, XmlNodeList &list) const;
    XmlNodePtr FindChildById(const QString &childName, const QString &id) const;
    XmlNodePtr FindDescendant(const QString &nodeName, XmlSearchDepth depth) const;
    XmlNodePtr FindDescendantById(const QString &nodeName, const QString &id) const;

    void AssignNodeIds(int depth, int index);
    void AssignNodeIdsFromRoot();
    int GetDepth() const;
    XmlNodePtr FindByNodeId(const QString &id) const;
    void CollectChildrenAtNodeId(XmlNodeList &list, const QString &id, int index) const;
    XmlNodePtr FindChildAtNodeId(const QString &id, const QString &childName) const;
    XmlNodePtr GetChildAtNodeId(const QString &id, int index) const;
    XmlNodePtr FindOrCreateByNodeId(const QString &id, bool *created = nullptr);

    XmlNodePtr AppendChild(const XmlNodePtr &child, bool assignIds = false);
    XmlNodePtr InsertChild(const XmlNodePtr &existing, const XmlNodePtr &child, bool assignIds = false);
    XmlNodePtr CreateChild(const QString &childName, bool assignIds = false);
    XmlNodePtr CreateChildWithText(const QString &childName, const QString &value, bool assignIds = false);
    XmlNodePtr GetOrCreateChild(const QString &childName, bool *created = nullptr);
    XmlNodePtr GetOrAddChild(const QString &childName);
    XmlNodePtr SetChildText(const QString &childName, const QString &value);
    bool RemoveFromParent();
    XmlNodePtr RemoveChild(const QString &childName);
    int RemoveChildren(const QString &childName);
    XmlNodePtr CloneShallow() const;
    XmlNodePtr DeepClone() const;
    static void DeepCopyInto(const XmlNodePtr &destination, const XmlNodePtr &source);

    // The XML declaration line and this element as text. ToXmlRaw writes this
    // element's own attribute values and text unescaped, for display only.
    QString ToXml() const;
    QString ToXmlRaw() const;

private:
    void Serialize(QString &out, bool raw) const;
    void WriteStartTag(QVector<XmlNamespaceDeclaration> &scope, QString &out, bool raw) const;
    void WriteEndTag(QString &out) const;
    void AssignOwnNodeId(int depth, int index);
    static void CopyChildren(const XmlNode &source, const XmlNodePtr &destination);

    QString nodeId;
    QString namespaceUri;
    QString prefix;
    QString name;
    QString text;
    QVector<XmlAttribute> attributes;
    // The (prefix, URI) of each attribute, index for index; empty while no attribute has one.
    QVector<XmlNamespaceDeclaration> attributeNamespaces;
    XmlNodeList children;
    QWeakPointer<XmlNode> self;
    QWeakPointer<XmlNode> parent;
    QVector<XmlNamespaceDeclaration> namespaceDeclarations;
};

#endif // XMLNODE_H
