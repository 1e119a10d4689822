/*
 * Parses a custom-tag file into a tree of OfdCustomTagNode. It tries the normal parse first. If
 * that fails, a local-name reader rewrites every element name into a hex form the stream reader
 * accepts, reads with namespaces off, then decodes each name and drops its prefix. The bytes of a
 * successful parse are kept beside the tree.
 */
#include "OfdXmlCustomTag.h"

#include "core/XmlParseWrite.h"
#include "model/ModelLog.h"
#include "model/OfdCustomTagNode.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
// Element names the reader refuses (a bare prefix as in "<:Root>", full-width brackets as in
// "<业务（产品种类）>") pass through it hex-encoded behind a letter.
QByteArray EncodeElementNames(const QByteArray &bytes)
{
    // Captures an optional slash and the name that follows. Declarations and comments are not
    // matched because '!' and '?' are excluded from the name.
    static const QRegularExpression tag(QStringLiteral("<(/?)([^\\s/>!?]+)"));
    const QString text = QString::fromUtf8(bytes);
    QString encoded;
    int last = 0;
    QRegularExpressionMatchIterator matches = tag.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        encoded.append(text.midRef(last, match.capturedStart() - last));
        // For example, "</a:b" becomes "</n613a62". The leading 'n' keeps the name starting with a
        // letter, since hex may begin with a digit.
        encoded.append(QLatin1Char('<') + match.captured(1) + QLatin1Char('n'));
        encoded.append(QString::fromLatin1(match.captured(2).toUtf8().toHex()));
        last = match.capturedEnd();
    }
    encoded.append(text.midRef(last));
    return encoded.toUtf8();
}

QString DecodedLocalName(const QStringRef &encoded)
{
    // Drops the leading letter, turns the hex back into UTF-8 and keeps the part after the last
    // colon, so "n613a62" yields "b".
    return QString::fromUtf8(QByteArray::fromHex(encoded.mid(1).toLatin1())).section(QLatin1Char(':'), -1);
}

// Some producers write tag files the namespace-aware reader refuses ("<:Root xmlns:=\"\">",
// prefixes never declared, names with full-width brackets). Read such a file by local names,
// ignoring namespaces.
XmlNodePtr ParsePrefixBlind(QByteArray bytes)
{
    // An empty prefix binds nothing: drop the binding before reading.
    bytes.replace(" xmlns:=\"\"", "");
    QXmlStreamReader reader(EncodeElementNames(bytes));
    reader.setNamespaceProcessing(false);
    XmlNodePtr root;
    QVector<XmlNodePtr> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Nesting deeper than XmlMaxDepth fails the whole fallback parse.
            if (open.size() >= XmlMaxDepth)
                return nullptr;
            const XmlNodePtr node = XmlNode::Create(DecodedLocalName(reader.qualifiedName()));
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const QString name = attribute.qualifiedName().toString();
                // Namespace declarations are dropped, and other attributes keep only their local
                // name.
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
            // Character chunks are joined onto the innermost open element, for example around
            // entities. Whitespace-only chunks are skipped.
            open.constLast()->SetText(open.constLast()->GetText() + reader.text().toString());
        }
    }
    // A reader error anywhere discards the partial tree.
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
    // A null ParsedRoot here is taken to mean the fallback reader produced the root.
    if (!ParsedRoot())
        qCInfo(lcModel) << "[OfdXmlCustomTag::PasrseXml] read by local names:" << GetPath();
    rootTagNode = QSharedPointer<OfdCustomTagNode>::create();
    rootTagNode->SetSelf(rootTagNode);
    rootTagNode->ParseXml(root);
    // Assigned only after a root was found, so a failed parse changes neither field.
    xmlData = bytes;
    return true;
}
