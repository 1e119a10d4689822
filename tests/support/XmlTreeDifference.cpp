/*
 * Compares two XmlNode trees depth-first using an explicit stack. It reports the first element
 * whose own name, prefix, namespace, text, attributes or child count differ, after a slash path of
 * qualified names with child indices. ElementDifference checks one pair. Children are only pushed
 * after their parents matched, so both child lists are known to have the same length when indexed
 * together.
 */
#include "XmlTreeDifference.h"

#include <QVector>

namespace {

QString QualifiedName(const QString &prefix, const QString &name)
{
    return prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name;
}

QString Describe(const QString &what, const QString &expected, const QString &actual)
{
    return QStringLiteral("%1: \"%2\" != \"%3\"").arg(what, expected, actual);
}

QString AttributeText(const XmlNode &node, int index)
{
    const XmlAttribute &attribute = node.GetAttributes().at(index);
    const XmlNamespaceDeclaration space = node.GetAttributeNamespace(index);
    // Each attribute becomes {namespace}prefix:name=value, so one string comparison covers its
    // namespace, prefix and value.
    return QStringLiteral("{%1}%2=%3").arg(space.second, QualifiedName(space.first, attribute.first),
                                           attribute.second);
}

// What differs in the element itself, not counting its children's contents.
QString ElementDifference(const XmlNode &expected, const XmlNode &actual)
{
    if (expected.GetName() != actual.GetName())
        return Describe(QStringLiteral("name"), expected.GetName(), actual.GetName());
    if (expected.GetPrefix() != actual.GetPrefix())
        return Describe(QStringLiteral("prefix"), expected.GetPrefix(), actual.GetPrefix());
    if (expected.GetNamespaceUri() != actual.GetNamespaceUri())
        return Describe(QStringLiteral("namespace"), expected.GetNamespaceUri(), actual.GetNamespaceUri());
    if (expected.GetText() != actual.GetText())
        return Describe(QStringLiteral("text"), expected.GetText(), actual.GetText());
    // Attributes are compared by position, not by name, so the same attributes in another order
    // count as a difference. Past the end of the shorter list, that side compares as an empty
    // string.
    const int attributes = qMax(expected.GetAttributes().size(), actual.GetAttributes().size());
    for (int i = 0; i < attributes; ++i) {
        const QString expectedText = i < expected.GetAttributes().size() ? AttributeText(expected, i) : QString();
        const QString actualText = i < actual.GetAttributes().size() ? AttributeText(actual, i) : QString();
        if (expectedText != actualText)
            return Describe(QStringLiteral("attribute %1").arg(i), expectedText, actualText);
    }
    // Checked last, so that XmlTreeDifference can walk both child lists with the same indices.
    if (expected.GetChildren().size() != actual.GetChildren().size()) {
        return Describe(QStringLiteral("child count"), QString::number(expected.GetChildren().size()),
                        QString::number(actual.GetChildren().size()));
    }
    return QString();
}

} // namespace

QString XmlTreeDifference(const XmlNode &expected, const XmlNode &actual)
{
    struct Pair
    {
        const XmlNode *expected;
        const XmlNode *actual;
        QString path;
    };
    const auto step = [](const XmlNode &node) {
        return QLatin1Char('/') + QualifiedName(node.GetPrefix(), node.GetName());
    };
    QVector<Pair> stack{{&expected, &actual, step(expected)}};
    while (!stack.isEmpty()) {
        const Pair pair = stack.takeLast();
        const QString &path = pair.path;
        const QString difference = ElementDifference(*pair.expected, *pair.actual);
        if (!difference.isEmpty())
            return path + QStringLiteral(" ") + difference;
        const XmlNodeList &expectedChildren = pair.expected->GetChildren();
        const XmlNodeList &actualChildren = pair.actual->GetChildren();
        // Children are pushed in reverse so that takeLast pops child 0 first. This keeps the
        // report on the first difference in document order.
        for (int i = expectedChildren.size() - 1; i >= 0; --i) {
            // A null child is reported only when the other side is not null; two nulls are
            // skipped.
            if (!expectedChildren.at(i) || !actualChildren.at(i)) {
                if (expectedChildren.at(i) != actualChildren.at(i))
                    return path + QStringLiteral(" child %1 missing").arg(i);
                continue;
            }
            const XmlNode &child = *expectedChildren.at(i);
            // A child "b" at index 2 under "/a" gets the path "/a/b[2]"; only the root has no
            // index.
            stack.append({&child, actualChildren.at(i).data(), path + step(child) + QStringLiteral("[%1]").arg(i)});
        }
    }
    return QString();
}
