/*
 * Encodes and decodes the small part of DER the seal driver uses. The builders put a tag octet and
 * a length from LengthOctets in front of the content. The readers walk a buffer by offsets and
 * copy nothing: ReadRoot finds the outer element, ReadChildren splits a constructed element's
 * content into Nodes, and Descend repeats that along a path of child indexes. Only single-octet
 * tags and definite lengths of up to four octets are read.
 */
#include "OesDer.h"

namespace OesDer {

namespace {

// Short form below 128; otherwise the length goes big-endian with no leading zero, behind an octet
// that gives the count, so 300 gives 82 01 2C.
Bytes LengthOctets(std::size_t length)
{
    if (length < 0x80)
        return Bytes(1, char(length));
    Bytes octets;
    for (std::size_t rest = length; rest; rest >>= 8)
        octets.insert(octets.begin(), char(rest & 0xFF));
    return char(0x80 | octets.size()) + octets;
}

// Base 128, with the top bit set on every octet but the last, so 300 gives 82 2C.
Bytes Base128(unsigned value)
{
    Bytes octets(1, char(value & 0x7F));
    for (value >>= 7; value; value >>= 7)
        octets.insert(octets.begin(), char(0x80 | (value & 0x7F)));
    return octets;
}

// At most four length octets: nothing the driver handles is near 4 GiB.
constexpr std::size_t MaxLengthOctets = 4;

} // namespace

Bytes Element(std::uint8_t tag, const Bytes &content)
{
    return char(tag) + LengthOctets(content.size()) + content;
}

Bytes Sequence(const std::vector<Bytes> &children)
{
    Bytes content;
    for (const Bytes &child : children)
        content += child;
    return Element(TagSequence, content);
}

Bytes SmallInteger(int value)
{
    Bytes octets;
    // Minimal two's complement: shifting stops once only sign bits remain. 128 first gives 80 and
    // then, by the check below, 00 80; -129 gives 7F and then FF 7F.
    do {
        octets.insert(octets.begin(), char(value & 0xFF));
        value >>= 8;
    } while (value != 0 && value != -1);
    // A leading octet whose top bit disagrees with the sign needs one more octet.
    if ((value == 0) != ((std::uint8_t(octets.front()) & 0x80) == 0))
        octets.insert(octets.begin(), char(value & 0xFF));
    return Element(TagInteger, octets);
}

Bytes BitString(const Bytes &octets)
{
    return Element(TagBitString, Bytes(1, '\0') + octets);
}

Bytes Oid(const std::vector<unsigned> &arcs)
{
    // The first two arcs share one octet, so {2, 5, 4, 3} starts with 85; at() throws when fewer
    // than two arcs are given.
    Bytes content = Base128(arcs.at(0) * 40 + arcs.at(1));
    for (std::size_t i = 2; i < arcs.size(); ++i)
        content += Base128(arcs[i]);
    return Element(TagOid, content);
}

bool ReadElement(const Bytes &buffer, std::size_t offset, std::size_t end, Node &element)
{
    if (end > buffer.size() || offset + 2 > end)
        return false;
    element.tag = std::uint8_t(buffer[offset]);
    // Multi-octet tags never occur in these structures.
    if ((element.tag & 0x1F) == 0x1F)
        return false;
    // The bytes 30 82 01 2C read as a header of four octets and content of 300; a count of zero
    // (the indefinite form) is refused.
    const std::uint8_t first = std::uint8_t(buffer[offset + 1]);
    std::size_t length = first;
    std::size_t header = 2;
    if (first & 0x80) {
        const std::size_t count = first & 0x7F;
        if (count == 0 || count > MaxLengthOctets || offset + 2 + count > end)
            return false;
        length = 0;
        for (std::size_t i = 0; i < count; ++i)
            length = (length << 8) | std::uint8_t(buffer[offset + 2 + i]);
        header += count;
    }
    // The subtraction cannot wrap, since offset plus header was checked against end above.
    if (length > end - offset - header)
        return false;
    element.offset = offset;
    element.headerLength = header;
    element.contentLength = length;
    return true;
}

bool ReadChildren(const Bytes &buffer, const Node &parent, std::vector<Node> &children)
{
    children.clear();
    // Only constructed elements (bit 0x20) have children; empty content gives no children and
    // true.
    if (!(parent.tag & 0x20))
        return false;
    std::size_t at = parent.offset + parent.headerLength;
    while (at < parent.End()) {
        Node child;
        if (!ReadElement(buffer, at, parent.End(), child))
            return false;
        children.push_back(child);
        at = child.End();
    }
    return true;
}

bool Descend(const Bytes &buffer, Node element, const std::vector<int> &path, Node &found)
{
    std::vector<Node> children;
    for (int index : path) {
        if (!ReadChildren(buffer, element, children) || index < 0 || std::size_t(index) >= children.size())
            return false;
        element = children[std::size_t(index)];
    }
    found = element;
    return true;
}

bool ReadRoot(const Bytes &buffer, Node &root)
{
    return ReadElement(buffer, 0, buffer.size(), root);
}

} // namespace OesDer
