#ifndef OFDXML_H
#define OFDXML_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;

// Base of every XML part of an opened package: its package path, its DocBody,
// its parsed element tree and a weak link to the document that owns it.
class OfdXml
{
public:
    OfdXml();
    virtual ~OfdXml();
    OfdXml(const OfdXml &) = delete;
    OfdXml &operator=(const OfdXml &) = delete;

    // Replaces the tree by the parse of the bytes, even when that fails.
    virtual bool PasrseXml(const QByteArray &bytes);
    virtual XmlNodePtr GetRootNode();

    void SetPath(const QString &partPath);
    QString GetPath() const;
    void SetDocIndex(int index);
    int GetDocIndex() const;
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    QSharedPointer<OfdFileManageBase> GetFileManage() const;

    // Reads another part of the package; empty once the document is gone.
    QByteArray ReadFile(const QString &partPath) const;
    QString ResolvePath(const QString &reference) const;
    QString ResolveWithBaseLoc(const QString &baseLoc, const QString &reference) const;
    QString GetParentDir() const;

protected:
    const XmlNodePtr &ParsedRoot() const { return rootNode; }
    // For parts that build their tree in their own way.
    void SetParsedRoot(const XmlNodePtr &root) { rootNode = root; }

private:
    int docIndex = 0;
    QString path;
    XmlNodePtr rootNode;
    QWeakPointer<OfdFileManageBase> fileManage;
};

#endif // OFDXML_H
