/*
 * Parses a DER buffer into a tree of nodes that all share that buffer. ParseRoot reads the root's
 * header, then ParseChildren reads each child's header within its parent's content and recurses
 * into containers, drawing on one node budget under a depth limit. Nodes keep only offsets and
 * lengths, and bytes are cut out on request.
 */
#include "model/Asn1Node.h"

#include "model/Asn1Object.h"

#include <limits>

namespace {

// Offsets and lengths past the int range are held at the int maximum. ReadHeader still judges the
// element by its 64-bit values.
int ClampToInt(qint64 value)
{
    return int(qMin<qint64>(value, std::numeric_limits<int>::max()));
}

} // namespace

Asn1Node::Asn1Node(const QSharedPointer<Asn1Node> &parentNode)
    : parent(parentNode)
{
}

void Asn1Node::SetSelf(const QSharedPointer<Asn1Node> &owner)
{
    self = owner;
}

void Asn1Node::ParseRoot(const QByteArray &bytes)
{
    buffer = bytes;
    children.clear();
    depth = 0;
    index = 0;
    MakeNodeId();
    ReadHeader(0, bytes.size());
    // The root counts as one node of the budget. The budget is passed by reference, so every level
    // of the walk draws from the same count.
    int nodeBudget = MaxNodes - 1;
    if (!error && IsContainer())
        ParseChildren(nodeBudget);
}

// Reads identifier and length at the offset; the element must end by `end` (the end of
// the buffer for the root, of the parent's content below it).
void Asn1Node::ReadHeader(qint64 offset, qint64 end)
{
    if (offset < 0 || offset >= end) {
        error = true;
        return;
    }
    const auto octet = [this](qint64 at) { return quint8(buffer.at(int(at))); };
    const quint8 identifier = octet(offset);
    tagNumber = identifier & 0x1F;
    tagClass = identifier >> 6;
    constructed = (identifier >> 5) & 1;
    if (offset + 1 >= end) {
        error = true;
        return;
    }
    const quint8 first = octet(offset + 1);
    qint64 length = first;
    int lengthOctets = 0;
    // Long form, e.g. 82 01 0A: two length octets give 266, the content starts four octets after
    // the identifier, and the element takes 270 octets.
    if (first >= 0x80) {
        lengthOctets = first & 0x7F;
        if (lengthOctets > 4 || offset + 1 + lengthOctets >= end) {
            error = true;
            return;
        }
        // lengthOctets == 0 is the indefinite form: no content of its own.
        length = 0;
        for (int i = 1; i <= lengthOctets; ++i)
            length = (length << 8) | octet(offset + 1 + i);
    }
    const qint64 contentStart = offset + 2 + lengthOctets;
    contentOffset = ClampToInt(contentStart);
    contentLength = ClampToInt(length);
    encodedLength = ClampToInt(2 + lengthOctets + length);
    // The flag is set when the content runs past `end` or its length does not fit an int. The
    // fields above are filled either way.
    error = contentStart + length > end || length > std::numeric_limits<int>::max();
}

bool Asn1Node::IsContainer() const
{
    if (tagNumber == Asn1Object::TagSequence || tagNumber == Asn1Object::TagSet)
        return true;
    // Explicit and implicit context tags hold elements too: the [0] content of a
    // ContentInfo, authenticated attributes, certificate sets and extensions.
    return constructed && tagClass != Asn1Object::ClassUniversal;
}

void Asn1Node::ParseChildren(int &nodeBudget)
{
    // Without SetSelf there is no strong pointer to hand the children as their parent, so a node
    // with content is flagged instead of read.
    const QSharedPointer<Asn1Node> me = self.toStrongRef();
    if (contentLength == 0)
        return;
    if (depth >= MaxDepth || !me) {
        error = true;
        return;
    }
    const qint64 end = qint64(contentOffset) + contentLength;
    qint64 consumed = 0;
    int nextIndex = 0;
    while (consumed < contentLength) {
        if (--nodeBudget < 0) {
            error = true;
            return;
        }
        const auto child = QSharedPointer<Asn1Node>::create(me);
        child->SetSelf(child);
        child->buffer = buffer;
        child->depth = depth + 1;
        child->index = nextIndex++;
        child->MakeNodeId();
        child->ReadHeader(contentOffset + consumed, end);
        children.append(child);
        // A flagged child ends the reading: its length may be unset or run past this element.
        if (child->error)
            return;
        if (child->IsContainer())
            child->ParseChildren(nodeBudget);
        // An indefinite-form child (length 0) still advances by its two header octets, so the loop
        // always moves on.
        consumed += child->encodedLength;
    }
}

void Asn1Node::MakeNodeId()
{
    const QSharedPointer<Asn1Node> parentNode = parent.toStrongRef();
    // The root's first child gets "0.0*1.0" and that child's seventh child "0.0*1.0*2.6". A node
    // without a live parent is named "0.0".
    nodeId = parentNode ? parentNode->nodeId + QLatin1Char('*') + QString::number(depth) + QLatin1Char('.')
                              + QString::number(index)
                        : QStringLiteral("0.0");
}

QSharedPointer<Asn1Node> Asn1Node::FindByPath(const QString &id) const
{
    if (id == nodeId)
        return self.toStrongRef();
    for (const QSharedPointer<Asn1Node> &child : children) {
        if (QSharedPointer<Asn1Node> hit = child->FindByPath(id))
            return hit;
    }
    return {};
}

bool Asn1Node::HasError() const
{
    if (error)
        return true;
    for (const QSharedPointer<Asn1Node> &child : children) {
        if (child->HasError())
            return true;
    }
    return false;
}

QByteArray Asn1Node::GetContent() const
{
    return buffer.mid(contentOffset, contentLength);
}

QByteArray Asn1Node::GetEncoded() const
{
    // The start works back from the content's end to the identifier, e.g. 4 + 266 − 270 = 0.
    return buffer.mid(contentOffset + contentLength - encodedLength, encodedLength);
}
