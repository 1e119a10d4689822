#ifndef OFDXMLDOCUMENT_H
#define OFDXMLDOCUMENT_H

#include "model/OfdXml.h"

#include <QHash>
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>

class OfdBookmarks;
class OfdOutlines;
class OfdPageEntry;
class OfdPermissions;
class QXmlStreamReader;

// Document.xml of one DocBody: pages, template pages, default page boxes, resource
// and part locations, bookmarks, outlines and permissions.
//
// The page table, template maps and resource lists are built right after the parse
// and only read afterwards; the caches and the bookmark, outline and permission
// models are built on first use under their own locks. Parse before sharing the
// part between threads.
//
// A long document has one Page element per page: the parse reads them as a stream into
// a flat table of IDs and locations, and makes neither a tree node nor an entry object for
// any of them. The tree gets its Page elements, as written, on the first request for the
// whole tree (GetRootNode), which is what a writer of Document.xml serialises.
class OfdXmlDocument : public OfdXml
{
public:
    OfdXmlDocument();
    ~OfdXmlDocument() override;

    bool PasrseXml(const QByteArray &bytes) override;
    // The whole tree, Page elements included.
    XmlNodePtr GetRootNode() override;

    XmlNodePtr GetCommonDataNode() const;
    XmlNodePtr GetPermissionsNode() const;
    // Also records the value on the document's object-ID counter.
    int GetMaxUnitID() const;

    int GetPageCount() const;
    int GetPageIndex(int pageId) const;
    // -1 outside the page table.
    int GetPageIdAt(int index) const;
    // A new entry each time.
    QSharedPointer<OfdPageEntry> GetPageEntry(int index) const;
    int GetTemplateIndex(int templateId) const;
    QString GetTemplateBaseLoc(int templateId) const;
    QRectF GetPageArea(int boxType) const;
    QStringList GetPublicResPaths() const;
    QStringList GetDocumentResPaths() const;

    QString GetPartLocation(const QString &name) const;
    QString GetCustomTagsLocation() const;
    QString GetAttachmentsLocation() const;
    QString GetAnnotationsLocation() const;
    // After entries were added to the tree: the locations are read from it again.
    void ForgetPartLocations();
    QString CreateCustomTagsLocation();
    // The part as the model holds it after CreateCustomTagsLocation, for the overlay a save
    // writes: while the tree lacks its Page elements, the bytes parsed with the new entry put
    // before the root's end tag (the stored part is not parsed again); the tree written out once
    // it is whole. Empty without a tree.
    QByteArray GetXmlWithNewCustomTags();
    // GUI thread: a writer's change of the parts the document lists (resources, annotations, the
    // largest ID), made in the whole tree so that the model holds what the next save writes; the
    // part locations and resource lists follow it. Page elements are not to be changed this way.
    void EditTree(const std::function<void(const XmlNodePtr &root)> &edit);

    QSharedPointer<OfdBookmarks> GetBookmarks();
    QSharedPointer<OfdOutlines> GetOutlines();
    QSharedPointer<OfdPermissions> GetPermissions();

private:
    // One Page element of Pages: its ID and its BaseLoc as written. A long document has one
    // per page, so the usual texts are not kept but made again when asked for.
    struct PageReference
    {
        int id = 0;
        // The ID text, kept only when it is not the decimal form of the number.
        bool idWrittenAsNumber = false;
        // The BaseLoc, kept only when it is not "Pages/Page_<index>/Content.xml".
        bool baseLocUsual = false;
        QString idText;
        QString baseLoc;
    };

    void Reset();
    void AddPageReference(const QXmlStreamReader &reader);
    void IndexPageId(int pageId, int index);
    void AddPageNodes();
    void ParseTemplatePages();
    QStringList GetResPaths(const QString &name) const;
    XmlNodePtr FindInRootOrChildren(const QString &name) const;
    QString ResolveText(const QString &text) const;
    void NoteObjectId(int id) const;

    QVector<PageReference> pageReferences;
    // While the IDs rise page by page they are searched in pageReferences; the map is built
    // only for the pages of a document whose IDs do not.
    bool pageIdsRising = true;
    QHash<int, int> pageIdMap;
    int largestPageId = 0;
    // The bytes parsed, until the Page elements are added to the tree.
    QByteArray partBytes;
    bool pageNodesAdded = false;
    QHash<int, int> templateIndexMap;
    QHash<int, QString> templateBaseLocMap;
    QStringList publicResPaths;
    QStringList documentResPaths;

    // Guards the two caches, the resource lists, the tree edits of CreateCustomTagsLocation and
    // EditTree and the Page elements added to the tree.
    mutable std::mutex cacheMutex;
    mutable QHash<int, QRectF> pageAreaCache;
    mutable QHash<QString, QString> locationCache;

    std::mutex partsMutex; // guards the three models below
    QSharedPointer<OfdOutlines> outlines;
    QSharedPointer<OfdPermissions> permissions;
    QSharedPointer<OfdBookmarks> bookmarks;
};

#endif // OFDXMLDOCUMENT_H
