#ifndef XMLSEARCHDEPTH_H
#define XMLSEARCHDEPTH_H

// How far XmlNode::FindDescendant looks below the node it starts at.
struct XmlSearchDepth
{
    constexpr XmlSearchDepth(int depth) : value(depth) {}

    static constexpr XmlSearchDepth Any() { return XmlSearchDepth(-2); }
    static constexpr XmlSearchDepth Self() { return XmlSearchDepth(0); }
    static constexpr XmlSearchDepth Children() { return XmlSearchDepth(1); }
    static constexpr XmlSearchDepth Grandchildren() { return XmlSearchDepth(2); }

    // A negative depth ("the whole subtree", or exhausted) stays as it is.
    constexpr XmlSearchDepth Next() const { return value < 0 ? *this : XmlSearchDepth(value - 1); }
    constexpr bool IsValid() const { return value == -2 || value >= 0; }

    int value;
};

#endif // XMLSEARCHDEPTH_H
