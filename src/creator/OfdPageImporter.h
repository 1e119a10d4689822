#ifndef OFDPAGEIMPORTER_H
#define OFDPAGEIMPORTER_H

#include "core/XmlNode.h"
#include "creator/ImportSourceGroup.h"
#include "creator/NewIdList.h"
#include "creator/PageTurnWriter.h"
#include "model/PageAnnotations.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>

#include <atomic>
#include <functional>

class ImportPageSource;
class OfdCreator;
class OfdFileManage;
class OfdPageEntry;
struct CreatorTemplateRecord;

// Copies the chosen pages of one source document into a new package being built: page
// contents, templates, resources and annotations, every copied object and resource under a
// fresh ID of the package. Signatures are never copied: their references and check values
// name the source's parts, so every copied seal would fail to verify. A page that is turned
// is written turned, with its templates' content drawn on it. Everything collected is a
// copy: the source's trees and its table of changed parts are never touched.
class OfdPageImporter
{
public:
    void SetCreator(OfdCreator *value) { creator = value; }
    void SetSource(const QSharedPointer<ImportSourceGroup> &group) { source = group; }
    // Pages taken from the source instead of the stored page bytes; not owned.
    void SetPageSource(ImportPageSource *value) { pageSource = value; }
    // Polled between pages: once set, no further page is imported. Progress gets the number of
    // pages done. Either may be null.
    void SetProgress(const std::atomic<bool> *cancelFlag, const std::function<void(int)> &pageDone)
    {
        cancel = cancelFlag;
        progress = pageDone;
    }
    void Import();
    // The new ID of a source colour space, copied on first use; 0 when the source has none.
    int ImportColorSpaceById(int oldId);
    // What an imported page or object of the source was renumbered to; 0 when it was not.
    int FindNewPageId(int oldPageId) const { return FindRecorded(oldPageId, NewIdList::IdKind_Page); }
    int FindNewObjectId(int oldId) const { return FindRecorded(oldId, NewIdList::IdKind_Object); }
    // Points every page destination (Dest PageID) of the subtree at the imported page.
    void RemapPageRefs(const XmlNodePtr &node);
    // After Import: every resource the source document's own resource parts declare that no
    // imported page used, so that a rebuild of the whole document keeps what it declared.
    void ImportUnusedResources();

private:
    bool OpenSourceDocument();
    void ImportPages();
    void ReservePageIds();
    void ImportPage(ImportPageRef &page);
    XmlNodePtr TakePageContent(const QSharedPointer<OfdPageEntry> &entry) const;
    QByteArray ReadPageContent(const QString &path) const;
    PageTurnWriter MakeTurn(const ImportPageRef &page) const;
    void BringTemplatesIn(const XmlNodePtr &page) const;
    XmlNodeList ReadTemplateLayers(int templateId) const;
    void ImportTemplates();
    void ReportSignatures();
    void ImportAnnotations();
    void ImportPageAnnotations(const ImportPageRef &page);
    PageAnnotations ShownAnnotations(int pageId) const;

    void RemapContent(const XmlNodePtr &node);
    void RemapElement(const XmlNodePtr &element);
    void RemapTemplate(const XmlNodePtr &element);
    void RemapFont(const XmlNodePtr &element);
    void RemapResourceId(const XmlNodePtr &element, const QString &attributeName);
    // False when the page it names was not copied.
    bool RemapDest(const XmlNodePtr &dest);
    void EnsurePageArea(const XmlNodePtr &page);

    void RecordNewId(int oldId, int newId, int kind);
    int FindRecorded(int oldId, int kind) const;
    int MapObjectId(int oldId);
    void ImportDeclared(const QString &kind, int oldId);
    int ImportFontById(int oldId);
    int ImportDrawParam(int oldId);
    int ImportMultiMedia(int oldId);
    int ImportCompositeUnit(int oldId);
    int ImportTemplate(int oldId);
    XmlNodePtr TemplatePageNode(int templateId) const;
    int CurrentPageId() const;

    OfdCreator *creator = nullptr;
    ImportPageSource *pageSource = nullptr;
    const std::atomic<bool> *cancel = nullptr;
    std::function<void(int)> progress;
    QSharedPointer<ImportSourceGroup> source;
    QSharedPointer<OfdFileManage> document;
    QHash<int, QSharedPointer<NewIdList>> idMap;
    QSharedPointer<OfdPageEntry> currentPage;
    QVector<QSharedPointer<CreatorTemplateRecord>> templates;
};

// The root element of one page's annotation file.
XmlNodePtr CreatePageAnnotNode();

#endif // OFDPAGEIMPORTER_H
