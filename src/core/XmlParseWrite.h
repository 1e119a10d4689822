#ifndef XMLPARSEWRITE_H
#define XMLPARSEWRITE_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QBuffer;
class QXmlStreamReader;

// Elements nested deeper than this make a part not well-formed.
constexpr int XmlMaxDepth = 256;

// Parsing. Every parser gives a null root (or false) when the bytes are empty or not
// well-formed, so a partial tree never reaches a caller that could save it back.
// A non-empty filter keeps only the root's children with those local names.
XmlNodePtr ParseXml(const QByteArray &bytes);
XmlNodePtr ParseXmlKeepChild(const QByteArray &bytes, const QString &childName);
XmlNodePtr ParseXmlKeepChildren(const QByteArray &bytes, const QString &childName, const QString &otherChildName);
XmlNodePtr ParseXmlTree(const QByteArray &bytes, const QStringList &filter);
// As ParseXmlTree, with the first root child named skipName passed over unbuilt (a large
// part costs no tree beyond its kept children), and the children kept before it still
// given when the part breaks inside or after it.
XmlNodePtr ParseXmlHead(const QByteArray &bytes, const QStringList &filter, const QString &skipName);
// The tree of ParseXml without the child elements of the first element named parentName
// among the root and its children (nor the text between them): each such child is handed
// to take, with the reader on its start element, and its subtree skipped.
XmlNodePtr ParseXmlDivertingChildren(const QByteArray &bytes, const QString &parentName,
                                     const std::function<void(const QXmlStreamReader &)> &take);
bool ParseXmlInto(XmlNodePtr &root, const QByteArray &bytes);
bool ParseXmlIntoKeepChild(XmlNodePtr &root, const QByteArray &bytes, const QString &childName);

// Sets the reader up over the bytes with the prefix "ofd" bound to the OFD namespace,
// so parts that use the prefix without declaring it still read.
void InitOfdXmlReader(QXmlStreamReader &reader, const QByteArray &bytes);
// As above over the buffer's bytes, decoded a piece at a time as the reader goes rather than
// whole at the first read; the buffer outlives the reading.
void InitOfdXmlReader(QXmlStreamReader &reader, QBuffer &source);
bool XmlNodeParse(XmlNodePtr &root, QXmlStreamReader &reader, const QStringList &filter);
void XmlNodeReadStartElement(const QXmlStreamReader &reader, XmlNode &node);
// As XmlNodeParse with a filter of one name (none when empty), quieter, and the tree numbered.
bool XmlNodeParseOneChild(XmlNodePtr &root, QXmlStreamReader &reader, const QString &childName);

// Writing helpers.
bool NeedsXmlEscape(const QString &text);
QString XmlEscapeIfNeeded(const QString &text);
// As XmlEscapeIfNeeded, with tabs and line breaks kept as character references.
QString XmlEscapeAttributeIfNeeded(const QString &value);
QString ReformatXml(const QByteArray &bytes);
QString ReformatXmlRaw(const QByteArray &bytes);

#endif // XMLPARSEWRITE_H
