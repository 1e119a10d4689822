#ifndef ASN1NODE_H
#define ASN1NODE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>

// One element of a DER tree. Every node shares the one input buffer; content is cut
// out only when asked for. A node is addressed by its node id: "0.0" for the root,
// then "*<depth>.<index>" per level ("0.0*1.0*2.6*3.1"). Malformed elements stay in
// the tree with their error flag set and are never descended into. A finished tree
// may be read from any thread.
class Asn1Node
{
public:
    // Deeper nesting is malformed; real seals and signed values go no deeper than 9.
    static constexpr int MaxDepth = 32;
    // More elements in one tree are malformed; a seal with its certificate has a few hundred.
    static constexpr int MaxNodes = 65536;

    explicit Asn1Node(const QSharedPointer<Asn1Node> &parent = {});

    // Must be called with the owning pointer before any reading.
    void SetSelf(const QSharedPointer<Asn1Node> &self);
    // Reads the bytes with this node as the root; octets after the root element are ignored.
    void ParseRoot(const QByteArray &bytes);

    // This node or the first node below it with that id, depth first; null when none.
    QSharedPointer<Asn1Node> FindByPath(const QString &nodeId) const;
    // True when this node or any node below it is malformed.
    bool HasError() const;
    // The content octets.
    QByteArray GetContent() const;
    // The whole element: identifier, length and content octets.
    QByteArray GetEncoded() const;

    int GetTagNumber() const { return tagNumber; }
    int GetTagClass() const { return tagClass; }
    bool IsConstructed() const { return constructed; }
    int GetEncodedLength() const { return encodedLength; }
    int GetContentOffset() const { return contentOffset; }
    int GetContentLength() const { return contentLength; }
    int GetDepth() const { return depth; }
    int GetIndex() const { return index; }
    QString GetNodeId() const { return nodeId; }
    const QVector<QSharedPointer<Asn1Node>> &GetChildren() const { return children; }
    QSharedPointer<Asn1Node> GetParent() const { return parent.toStrongRef(); }

private:
    void ReadHeader(qint64 offset, qint64 end);
    bool IsContainer() const;
    void ParseChildren(int &nodeBudget);
    void MakeNodeId();

    int tagNumber = 0;
    int tagClass = 0;
    int encodedLength = 0;
    int contentOffset = 0;
    int contentLength = 0;
    QByteArray buffer;
    QWeakPointer<Asn1Node> self;
    QWeakPointer<Asn1Node> parent;
    QVector<QSharedPointer<Asn1Node>> children;
    bool constructed = false;
    int depth = 0;
    int index = 0;
    QString nodeId;
    bool error = false;
};

#endif // ASN1NODE_H
