#ifndef XMLTREEDIFFERENCE_H
#define XMLTREEDIFFERENCE_H

#include "core/XmlNode.h"

#include <QString>

// The first difference between two trees, as the path of the element where it lies and what
// differs there; empty when both hold the same names, prefixes, namespaces, attributes (with
// their prefixes and namespaces) and text. Node ids and the namespace declarations kept for
// writing are not compared.
QString XmlTreeDifference(const XmlNode &expected, const XmlNode &actual);

#endif // XMLTREEDIFFERENCE_H
