#ifndef ASN1PARSER_H
#define ASN1PARSER_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class Asn1Node;

// The handle on one parsed DER tree; copies share the tree.
class Asn1Parser
{
public:
    // Replaces any earlier tree; always true, IsValid tells whether the bytes were well-formed.
    bool Parse(const QByteArray &bytes);
    // False without a tree or when any node of it is malformed.
    bool IsValid() const;
    // The node with that id (also in an invalid tree); null when none.
    QSharedPointer<Asn1Node> GetNode(const QString &nodeId) const;

private:
    QSharedPointer<Asn1Node> root;
};

#endif // ASN1PARSER_H
