/*
 * Holds the shared state of one XML part: its parsed tree, its package path, a document index and
 * a weak link to the owning document. References are resolved against this part's own path. File
 * reads go through the owning document while it still exists.
 */
#include "OfdXml.h"

#include "core/OfdPathHelper.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManageBase.h"

OfdXml::OfdXml() = default;

OfdXml::~OfdXml() = default;

bool OfdXml::PasrseXml(const QByteArray &bytes)
{
    rootNode = ParseXml(bytes);
    return !rootNode.isNull();
}

XmlNodePtr OfdXml::GetRootNode()
{
    return rootNode;
}

void OfdXml::SetPath(const QString &partPath)
{
    path = partPath;
}

QString OfdXml::GetPath() const
{
    return path;
}

void OfdXml::SetDocIndex(int index)
{
    docIndex = index;
}

int OfdXml::GetDocIndex() const
{
    return docIndex;
}

void OfdXml::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    fileManage = document;
}

QSharedPointer<OfdFileManageBase> OfdXml::GetFileManage() const
{
    // Null once the document has been destroyed, since only a weak link is kept.
    return fileManage.toStrongRef();
}

QByteArray OfdXml::ReadFile(const QString &partPath) const
{
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    return document ? document->ReadFile(partPath) : QByteArray();
}

QString OfdXml::ResolvePath(const QString &reference) const
{
    return OfdPathHelper::Resolve(path, reference);
}

QString OfdXml::ResolveWithBaseLoc(const QString &baseLoc, const QString &reference) const
{
    // An empty reference gives an empty path without consulting the base location.
    if (reference.isEmpty())
        return QString();
    return OfdPathHelper::ResolveWithBaseLoc(path, baseLoc, reference);
}

QString OfdXml::GetParentDir() const
{
    return OfdPathHelper::ParentDir(path);
}
