#include "OfdXmlCustomTag.h"

#include "core/XmlParseWrite.h"
#include "model/ModelLog.h"
#include "model/OfdCustomTagNode.h"

#include <QXmlStreamReader>

namespace {
// Some producers write tag files the namespace-aware reader refuses ("<:Root xmlns:=\"\">",
// prefixes never declared). Read such a file by local names, ignoring namespaces.
XmlNodePtr ParsePrefixBlind(QByteArray bytes)
{
    // An empty prefix is no name at all: drop it and its binding before reading.
    bytes.replace("<:", "<").replace("</:", "</").replace(" xmlns:=\"\"", "");
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    XmlNodePtr root;
    QVector<XmlNodePtr> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (open.size() >= XmlMaxDepth)
                return nullptr;
            const XmlNodePtr node = XmlNode::Create(reader.qualifiedName().toString().section(QLatin1Char(':'), -1));
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const QString name = attribute.qualifiedName().toString();
                if (name != QLatin1String("xmlns") && !name.startsWith(QLatin1String("xmlns:")))
                    node->AddAttribute(name.section(QLatin1Char(':'), -1), attribute.value().toString());
            }
            if (open.isEmpty())
                root = node;
            else
                open.constLast()->AppendChild(node);
            open.append(node);
        } else if (reader.isEndElement()) {
            open.removeLast();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !open.isEmpty()) {
            open.constLast()->SetText(open.constLast()->GetText() + reader.text().toString());
        }
    }
    return reader.hasError() ? nullptr : root;
}
} // namespace

OfdXmlCustomTag::OfdXmlCustomTag() = default;

OfdXmlCustomTag::~OfdXmlCustomTag() = default;

bool OfdXmlCustomTag::PasrseXml(const QByteArray &bytes)
{
    XmlNodePtr root = OfdXml::PasrseXml(bytes) ? ParsedRoot() : ParsePrefixBlind(bytes);
    if (!root)
        return false;
    if (!ParsedRoot())
        qCInfo(lcModel) << "[OfdXmlCustomTag::PasrseXml] read by local names:" << GetPath();
    rootTagNode = QSharedPointer<OfdCustomTagNode>::create();
    rootTagNode->SetSelf(rootTagNode);
    rootTagNode->ParseXml(root);
    xmlData = bytes;
    return true;
}
