/*
 * Builds DER trees and looks nodes up by id.
 */
#include "model/Asn1Parser.h"

#include "model/Asn1Node.h"

bool Asn1Parser::Parse(const QByteArray &bytes)
{
    const auto node = QSharedPointer<Asn1Node>::create();
    // The root's own pointer must be set first, or it cannot act as parent to its children.
    node->SetSelf(node);
    node->ParseRoot(bytes);
    root = node;
    return true;
}

bool Asn1Parser::IsValid() const
{
    return root && !root->HasError();
}

QSharedPointer<Asn1Node> Asn1Parser::GetNode(const QString &nodeId) const
{
    return root ? root->FindByPath(nodeId) : QSharedPointer<Asn1Node>();
}
