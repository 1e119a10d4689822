#ifndef OFDXMLDOCUMENT_H
#define OFDXMLDOCUMENT_H

#include "model/OfdXml.h"

#include <QHash>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <mutex>

class OfdBookmarks;
class OfdOutlines;
class OfdPageEntry;
class OfdPermissions;

// Document.xml of one DocBody: pages, template pages, default page boxes, resource
// and part locations, bookmarks, outlines and permissions.
//
// The page table, template maps and resource lists are built right after the parse
// and only read afterwards; the caches and the bookmark, outline and permission
// models are built on first use under their own locks. Parse before sharing the
// part between threads.
class OfdXmlDocument : public OfdXml
{
public:
    OfdXmlDocument();
    ~OfdXmlDocument() override;

    bool PasrseXml(const QByteArray &bytes) override;

    XmlNodePtr GetCommonDataNode() const;
    XmlNodePtr GetPermissionsNode() const;
    // Also records the value on the document's object-ID counter.
    int GetMaxUnitID() const;

    int GetPageCount() const;
    int GetPageIndex(int pageId) const;
    QSharedPointer<OfdPageEntry> GetPageEntry(int index) const;
    int GetTemplateIndex(int templateId) const;
    QString GetTemplateBaseLoc(int templateId) const;
    QRectF GetPageArea(int boxType) const;
    QStringList GetPublicResPaths() const { return publicResPaths; }
    QStringList GetDocumentResPaths() const { return documentResPaths; }

    QString GetPartLocation(const QString &name) const;
    QString GetCustomTagsLocation() const;
    QString GetAttachmentsLocation() const;
    QString GetAnnotationsLocation() const;
    QString CreateCustomTagsLocation();

    QSharedPointer<OfdBookmarks> GetBookmarks();
    QSharedPointer<OfdOutlines> GetOutlines();
    QSharedPointer<OfdPermissions> GetPermissions();

private:
    void Reset();
    void ParsePages();
    void ParseTemplatePages();
    QStringList GetResPaths(const QString &name) const;
    XmlNodePtr FindInRootOrChildren(const QString &name) const;
    QString ResolveText(const QString &text) const;
    void NoteObjectId(int id) const;

    QVector<QSharedPointer<OfdPageEntry>> pageEntries;
    QHash<int, int> pageIdMap;
    QHash<int, int> templateIndexMap;
    QHash<int, QString> templateBaseLocMap;
    QStringList publicResPaths;
    QStringList documentResPaths;

    mutable std::mutex cacheMutex; // guards the two caches and the tree edits of CreateCustomTagsLocation
    mutable QHash<int, QRectF> pageAreaCache;
    mutable QHash<QString, QString> locationCache;

    std::mutex partsMutex; // guards the three models below
    QSharedPointer<OfdOutlines> outlines;
    QSharedPointer<OfdPermissions> permissions;
    QSharedPointer<OfdBookmarks> bookmarks;
};

#endif // OFDXMLDOCUMENT_H
