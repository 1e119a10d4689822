#include "XmlParseWrite.h"

#include "OfdPackageNames.h"
#include "OfdValueReaders.h"
#include "core/CoreLog.h"

#include <QBuffer>
#include <QDebug>
#include <QXmlStreamReader>

namespace {

bool IsFilteredOut(const QStringList &filter, const QStringRef &localName)
{
    if (filter.isEmpty())
        return false;
    for (const QString &kept : filter) {
        if (localName == kept)
            return false;
    }
    return true;
}

// Children of one element that are handed to a callback instead of being built: those of
// the first element with the name among the root and its children.
struct ChildDiversion
{
    QString parentName;
    std::function<void(const QXmlStreamReader &)> take;
};

// Elements past the depth limit kept unread: the content of the element at the limit is
// held as it stands in the source, in a nameless child that is written back verbatim, so
// a part nested too deep to read still opens and saves unchanged.
struct DeepKeep
{
    const QByteArray &bytes;
    QString source;
    qint64 innerStart = -1;
    bool cut = false;
    int kept = 0;
    // As the XML declaration gives it; the reader tells it on the document's start only.
    QString encoding;

    // The source from the end of the start tag of the element at the limit to the start
    // of its end tag; empty when it cannot be found there. The reader counts decoded
    // characters, so only a UTF-8 part is sliced.
    QString Inner(qint64 afterEndTag)
    {
        if ((!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            return QString();
        if (source.isEmpty())
            source = QString::fromUtf8(bytes);
        const int endTag = source.lastIndexOf(QLatin1String("</"), int(afterEndTag) - 1);
        if (innerStart < 1 || endTag < innerStart || source.at(int(innerStart) - 1) != QLatin1Char('>'))
            return QString();
        return source.mid(int(innerStart), endTag - int(innerStart));
    }
};

// The common tree builder. Skipped subtrees are read token by token so that the depth
// limit holds for them too. On any error the root is cleared, except that once the first
// root child named skipName (none when empty) begins, an error keeps the root children
// built before it: that child is skipped unbuilt and the root's later children are read.
bool BuildTree(XmlNodePtr &root, QXmlStreamReader &reader, const QStringList &filter, bool quiet,
               const ChildDiversion *diversion = nullptr, const QString &skipName = QString(),
               DeepKeep *deepKeep = nullptr)
{
    root.reset();
    XmlNodePtr current;
    // The root children built before the skipped one, once it began (-1 before).
    int keptOnError = -1;
    // The element whose children are diverted, once found, and whether one was.
    XmlNode *divertedParent = nullptr;
    bool diverted = false;
    int depth = 0;
    int skipFromDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (deepKeep && depth == XmlMaxDepth && skipFromDepth == 0) {
                ++depth;
                deepKeep->cut = true;
                skipFromDepth = depth;
                break;
            }
            if (deepKeep && skipFromDepth > 0 && depth >= XmlMaxDepth) {
                ++depth;
                break;
            }
            if (++depth > XmlMaxDepth) {
                reader.raiseError(QStringLiteral("elements nested deeper than %1").arg(XmlMaxDepth));
                break;
            }
            if (skipFromDepth > 0)
                break;
            if (divertedParent && current.data() == divertedParent) {
                diversion->take(reader);
                diverted = true;
                skipFromDepth = depth;
                break;
            }
            if (current == root && current && keptOnError < 0 && !skipName.isEmpty() && reader.name() == skipName) {
                keptOnError = current->GetChildren().size();
                skipFromDepth = depth;
                break;
            }
            const XmlNodePtr node = XmlNode::Create();
            if (!current) {
                root = node;
            } else if (current == root && IsFilteredOut(filter, reader.name())) {
                skipFromDepth = depth;
                break;
            } else {
                // An element with children is written without text, so it holds none.
                if (current->GetChildren().isEmpty())
                    current->SetText(QString());
                current->AppendChild(node);
            }
            current = node;
            XmlNodeReadStartElement(reader, *node);
            if (deepKeep && depth == XmlMaxDepth) {
                deepKeep->innerStart = reader.characterOffset();
                deepKeep->cut = false;
            }
            if (diversion && !divertedParent && depth <= 2 && reader.name() == diversion->parentName)
                divertedParent = node.data();
            break;
        }
        case QXmlStreamReader::EndElement:
            if (deepKeep && deepKeep->cut && skipFromDepth == 0 && depth == XmlMaxDepth && current) {
                const QString inner = deepKeep->Inner(reader.characterOffset());
                deepKeep->cut = false;
                if (inner.isEmpty()) {
                    reader.raiseError(QStringLiteral("elements nested deeper than %1").arg(XmlMaxDepth));
                    break;
                }
                current->SetText(QString());
                const XmlNodePtr verbatim = XmlNode::Create();
                verbatim->SetText(inner);
                current->AppendChild(verbatim);
                ++deepKeep->kept;
            }
            if (skipFromDepth == depth--) {
                skipFromDepth = 0;
            } else if (skipFromDepth == 0 && current) {
                if (const XmlNodePtr parent = current->GetParent())
                    current = parent;
            }
            break;
        case QXmlStreamReader::Characters:
            // Text after a diverted child is left out with it, as a built child would end the text.
            if (skipFromDepth == 0 && current && current->GetChildren().isEmpty() && !reader.text().isEmpty()
                && !(diverted && current.data() == divertedParent)) {
                QString joined = current->GetText();
                joined.append(reader.text());
                current->SetText(joined);
            }
            break;
        case QXmlStreamReader::StartDocument:
            if (deepKeep)
                deepKeep->encoding = reader.documentEncoding().toString();
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Invalid:
            break;
        default:
            if (!quiet)
                qCDebug(lcCore) << "[XmlNodeParse] Unexpected token type:" << static_cast<int>(token);
            break;
        }
    }
    if (reader.hasError() && keptOnError >= 0 && root) {
        qCDebug(lcCore).noquote() << "[XmlNodeParse] kept the head before the broken part:" << reader.errorString();
        while (root->GetChildren().size() > keptOnError)
            root->GetChildren().last()->RemoveFromParent();
        return true;
    }
    if (reader.hasError()) {
        if (quiet)
            qCDebug(lcCore) << "warning: QXmlStreamReader::Invalid --" << static_cast<int>(reader.error());
        else
            qCDebug(lcCore).noquote() << "warning: QXmlStreamReader::Invalid" << reader.errorString();
        root.reset();
        return false;
    }
    return !root.isNull();
}

} // namespace

void InitOfdXmlReader(QXmlStreamReader &reader, const QByteArray &bytes)
{
    reader.clear();
    reader.addData(bytes);
    AddOfdNamespaceDeclaration(reader);
}

bool XmlNodeParse(XmlNodePtr &root, QXmlStreamReader &reader, const QStringList &filter)
{
    return BuildTree(root, reader, filter, false);
}

bool XmlNodeParseOneChild(XmlNodePtr &root, QXmlStreamReader &reader, const QString &childName)
{
    const QStringList filter = childName.isEmpty() ? QStringList() : QStringList(childName);
    if (!BuildTree(root, reader, filter, true))
        return false;
    root->AssignNodeIdsFromRoot();
    return true;
}

void XmlNodeReadStartElement(const QXmlStreamReader &reader, XmlNode &node)
{
    node.AddNamespaceDeclarations(reader.namespaceDeclarations());
    node.SetQualifiedName(reader.qualifiedName().toString());
    const QXmlStreamAttributes attributes = reader.attributes();
    bool ofdPrefixTaken = false;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString uri = attribute.namespaceUri().toString();
        ofdPrefixTaken = ofdPrefixTaken
                         || (attribute.prefix() == OfdPackageNames::Prefix && uri != OfdPackageNames::Namespace);
        node.AddNamespacedAttribute(attribute.prefix().toString(), uri, attribute.name().toString(),
                                    attribute.value().toString());
    }
    const QString uri = reader.namespaceUri().toString();
    if (!uri.isEmpty()) {
        // An element in a default namespace stays unprefixed.
        if (reader.prefix().isEmpty())
            node.SetPrefix(QString());
        node.SetNamespaceUri(uri);
        return;
    }
    // An element in no namespace is read as an OFD element, as it is written: with the "ofd"
    // prefix, or unprefixed where its own attributes hold that prefix for another namespace.
    node.SetNamespaceUri(OfdPackageNames::Namespace);
    if (ofdPrefixTaken)
        node.SetPrefix(QString());
}

void InitOfdXmlReader(QXmlStreamReader &reader, QBuffer &source)
{
    reader.clear();
    source.open(QIODevice::ReadOnly);
    reader.setDevice(&source);
    AddOfdNamespaceDeclaration(reader);
}

XmlNodePtr ParseXmlTree(const QByteArray &bytes, const QStringList &filter)
{
    return ParseXmlHead(bytes, filter, QString());
}

XmlNodePtr ParseXmlHead(const QByteArray &bytes, const QStringList &filter, const QString &skipName)
{
    XmlNodePtr root;
    if (bytes.isEmpty())
        return root;
    QBuffer source;
    source.setData(bytes);
    QXmlStreamReader reader;
    InitOfdXmlReader(reader, source);
    BuildTree(root, reader, filter, false, nullptr, skipName);
    return root;
}

XmlNodePtr ParseXml(const QByteArray &bytes)
{
    return ParseXmlTree(bytes, QStringList());
}

XmlNodePtr ParseXmlDivertingChildren(const QByteArray &bytes, const QString &parentName,
                                     const std::function<void(const QXmlStreamReader &)> &take)
{
    XmlNodePtr root;
    if (bytes.isEmpty())
        return root;
    QXmlStreamReader reader;
    InitOfdXmlReader(reader, bytes);
    const ChildDiversion diversion{parentName, take};
    DeepKeep deepKeep{bytes};
    BuildTree(root, reader, QStringList(), false, &diversion, QString(), &deepKeep);
    if (root && deepKeep.kept > 0)
        qCWarning(lcCore).noquote() << QStringLiteral("[ParseXmlDivertingChildren] %1 elements hold content nested "
                                                      "deeper than %2 levels, kept unread")
                                           .arg(deepKeep.kept)
                                           .arg(XmlMaxDepth);
    return root;
}

XmlNodePtr ParseXmlKeepChild(const QByteArray &bytes, const QString &childName)
{
    return ParseXmlTree(bytes, QStringList(childName));
}

XmlNodePtr ParseXmlKeepChildren(const QByteArray &bytes, const QString &childName, const QString &otherChildName)
{
    return ParseXmlTree(bytes, QStringList{childName, otherChildName});
}

bool ParseXmlInto(XmlNodePtr &root, const QByteArray &bytes)
{
    root = ParseXml(bytes);
    return !root.isNull();
}

bool ParseXmlIntoKeepChild(XmlNodePtr &root, const QByteArray &bytes, const QString &childName)
{
    root = ParseXmlKeepChild(bytes, childName);
    return !root.isNull();
}

namespace {

bool IsXmlChar(const QChar *text, int size, int at)
{
    const ushort unit = text[at].unicode();
    if (unit < 0x20)
        return unit == 0x9 || unit == 0xA || unit == 0xD;
    if (QChar::isHighSurrogate(unit))
        return at + 1 < size && text[at + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(unit))
        return at > 0 && text[at - 1].isHighSurrogate();
    return unit != 0xFFFE && unit != 0xFFFF;
}

// A carriage return always, and a tab or line break in an attribute, would be read back as a
// line break or a space: they go as character references.
bool IsSpecial(QChar c, bool attribute)
{
    return c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"') || c == QLatin1Char('&')
           || c == QLatin1Char('\r') || (attribute && (c == QLatin1Char('\t') || c == QLatin1Char('\n')));
}

bool NeedsEscape(const QString &text, bool attribute)
{
    const QChar *data = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        if (IsSpecial(data[i], attribute) || !IsXmlChar(data, text.size(), i))
            return true;
    }
    return false;
}

QString EscapeIfNeeded(const QString &text, bool attribute)
{
    if (!NeedsEscape(text, attribute))
        return text;
    // Characters XML cannot carry are dropped: written as they are, the part could
    // never be read again.
    QString kept;
    kept.reserve(text.size());
    const QChar *data = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        if (IsXmlChar(data, text.size(), i))
            kept.append(data[i]);
    }
    QString escaped = kept.toHtmlEscaped().replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    if (attribute)
        escaped.replace(QLatin1Char('\t'), QLatin1String("&#9;")).replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return escaped;
}

} // namespace

bool NeedsXmlEscape(const QString &text)
{
    return NeedsEscape(text, false);
}

QString XmlEscapeIfNeeded(const QString &text)
{
    return EscapeIfNeeded(text, false);
}

QString XmlEscapeAttributeIfNeeded(const QString &value)
{
    return EscapeIfNeeded(value, true);
}

QString ReformatXml(const QByteArray &bytes)
{
    const XmlNodePtr root = ParseXml(bytes);
    return root ? root->ToXml() : QString();
}

QString ReformatXmlRaw(const QByteArray &bytes)
{
    const XmlNodePtr root = ParseXml(bytes);
    return root ? root->ToXmlRaw() : QString();
}
