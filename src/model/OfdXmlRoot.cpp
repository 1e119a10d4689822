/*
 * Answers questions about the package entry part for the part's own DocBody, chosen by
 * GetDocIndex, or for an explicit index; each overload without an index forwards with GetDocIndex.
 * Lookups that return paths take a DocBody child's text and pass it through ResolvePath, giving an
 * empty string when the body or child is missing. Parsing succeeds only when the own index falls
 * within the counted bodies.
 */
#include "OfdXmlRoot.h"

#include "core/OfdXmlVocabulary.h"

namespace Vocabulary = OfdXmlVocabulary;

bool OfdXmlRoot::PasrseXml(const QByteArray &bytes)
{
    // Short-circuits: the index is checked only after the XML has parsed, and it must lie in
    // 0..count-1. With 2 bodies, index 2 fails.
    return OfdXml::PasrseXml(bytes) && GetDocIndex() >= 0 && GetDocIndex() < GetDocBodyCount();
}

int OfdXmlRoot::GetDocBodyCount() const
{
    // Every child counts, as GB/T 33190 allows only DocBody children here.
    return ParsedRoot() ? ParsedRoot()->GetChildren().size() : 0;
}

XmlNodePtr OfdXmlRoot::GetDocBodyNode() const
{
    return GetDocBodyNode(GetDocIndex());
}

XmlNodePtr OfdXmlRoot::GetDocBodyNode(int index) const
{
    // Null before any successful parse.
    if (!ParsedRoot())
        return XmlNodePtr();
    // Here only DocBody-named children are indexed, so index 1 is the second DocBody.
    const XmlNodeList bodies = ParsedRoot()->GetChildrenByName(Vocabulary::DocBody);
    return index >= 0 && index < bodies.size() ? bodies.at(index) : XmlNodePtr();
}

XmlNodePtr OfdXmlRoot::GetDocBodyChild(const QString &name) const
{
    return GetDocBodyChild(name, GetDocIndex());
}

XmlNodePtr OfdXmlRoot::GetDocBodyChild(const QString &name, int index) const
{
    const XmlNodePtr body = GetDocBodyNode(index);
    return body ? body->GetChild(name) : XmlNodePtr();
}

QString OfdXmlRoot::GetDocRootPath() const
{
    return GetDocRootPath(GetDocIndex());
}

QString OfdXmlRoot::GetDocRootPath(int index) const
{
    return GetResolvedChildText(Vocabulary::DocRoot, index);
}

QString OfdXmlRoot::GetSignaturesPath() const
{
    return GetSignaturesPath(GetDocIndex());
}

QString OfdXmlRoot::GetSignaturesPath(int index) const
{
    return GetResolvedChildText(Vocabulary::Signatures, index);
}

XmlNodePtr OfdXmlRoot::GetDocInfoNode() const
{
    return GetDocInfoNode(GetDocIndex());
}

XmlNodePtr OfdXmlRoot::GetDocInfoNode(int index) const
{
    return GetDocBodyChild(Vocabulary::DocInfo, index);
}

XmlNodePtr OfdXmlRoot::GetCustomDatasNode() const
{
    return GetCustomDatasNode(GetDocIndex());
}

XmlNodePtr OfdXmlRoot::GetCustomDatasNode(int index) const
{
    const XmlNodePtr docInfo = GetDocInfoNode(index);
    return docInfo ? docInfo->GetChild(Vocabulary::CustomDatas) : XmlNodePtr();
}

QStringList OfdXmlRoot::GetAllDocRootPaths() const
{
    QStringList paths;
    const int count = GetDocBodyCount();
    for (int index = 0; index < count; ++index) {
        const QString path = GetDocRootPath(index);
        // Bodies without a DocRoot are skipped, so a path's place in the list can differ from its
        // body's index.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QString OfdXmlRoot::GetResolvedChildText(const QString &name, int index) const
{
    const XmlNodePtr child = GetDocBodyChild(name, index);
    return child ? ResolvePath(child->GetText()) : QString();
}
