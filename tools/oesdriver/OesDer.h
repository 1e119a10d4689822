#ifndef OESDER_H
#define OESDER_H

#include <cstdint>
#include <string>
#include <vector>

// The few DER elements the seal driver writes and reads: seals, certificates and signed values.
namespace OesDer {

using Bytes = std::string;

enum Tag : std::uint8_t {
    TagInteger = 0x02,
    TagBitString = 0x03,
    TagOctetString = 0x04,
    TagOid = 0x06,
    TagUtf8String = 0x0C,
    TagIa5String = 0x16,
    TagGeneralizedTime = 0x18,
    TagSequence = 0x30,
};

Bytes Element(std::uint8_t tag, const Bytes &content);
Bytes Sequence(const std::vector<Bytes> &children);
Bytes SmallInteger(int value);
// Unused-bits octet 0, then the octets.
Bytes BitString(const Bytes &octets);
Bytes Oid(const std::vector<unsigned> &arcs);

// One element found in a buffer: where it starts and how long its header and content are.
struct Node
{
    std::uint8_t tag = 0;
    std::size_t offset = 0; // of the identifier octet
    std::size_t headerLength = 0;
    std::size_t contentLength = 0;

    std::size_t End() const { return offset + headerLength + contentLength; }
    Bytes Encoded(const Bytes &buffer) const { return buffer.substr(offset, End() - offset); }
    Bytes Content(const Bytes &buffer) const { return buffer.substr(offset + headerLength, contentLength); }
};

// The element at offset, within end; false when it does not fit or is not in DER's short forms we read.
bool ReadElement(const Bytes &buffer, std::size_t offset, std::size_t end, Node &element);
// The children of a constructed element, in order; false when any child is malformed.
bool ReadChildren(const Bytes &buffer, const Node &parent, std::vector<Node> &children);
// The child of the element at each index of the path in turn; false when any step is missing.
bool Descend(const Bytes &buffer, Node element, const std::vector<int> &path, Node &found);
// The outermost element of the buffer.
bool ReadRoot(const Bytes &buffer, Node &root);

} // namespace OesDer

#endif // OESDER_H
