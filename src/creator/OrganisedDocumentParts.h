#ifndef ORGANISEDDOCUMENTPARTS_H
#define ORGANISEDDOCUMENTPARTS_H

#include "core/XmlNode.h"
#include "creator/ExportPageList.h"
#include "package/PackageEntry.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

class OfdChangedPart;
class OfdFileManage;

// The page organiser's changes of its own document as changed parts of that document, so
// that the save writes the document's own package with only what the user changed: the page
// list in its new order, turned pages turned in their own parts, removed pages' content and
// annotations gone, and pages of other files (or second copies of its own) imported under IDs
// above the document's, in a folder of their own. Kept pages keep their IDs and parts, so
// outlines, bookmarks, links and custom tags still point at them; every other part stays as
// it is. Which signatures the changes break is the saving caller's question (SignatureSaveCheck).
class OrganisedDocumentParts
{
public:
    explicit OrganisedDocumentParts(const QSharedPointer<OfdFileManage> &document);

    // The "encrypt.ini" text the saved package gets: inserted pages are written encrypted with it.
    void SetEncryptIniText(const QString &text) { encryptIniText = text; }
    // The kept pages' unsaved annotations (the annotation store's) join the document's changed
    // parts; copied pages carry those of their document's store. The pages are in the new order;
    // those whose document is this one are its own.
    bool Prepare(const QSharedPointer<ExportPageList> &pages);
    // Any thread: builds the parts. False when one cannot be built or cancel was set.
    bool Build(const std::atomic<bool> *cancel, const std::function<void(int)> &progress);
    // The number of steps Build reports through progress.
    int GetStepCount() const { return organised ? organised->pages.size() + 1 : 1; }
    // The parts built, added to the document's changed parts.
    void Store();
    QString GetErrorText() const { return errorText; }

private:
    QByteArray Current(const QString &key) const;
    bool IsOwn(const ExportPageItem &item) const;
    void Keep(const QString &key, const XmlNodePtr &root);
    void Remove(const QString &key);
    bool Fail(const QString &reason);
    bool OpenDocument();
    bool OpenIndex();
    QString ResolveFrom(const QString &partKey, const QString &reference) const;
    bool TurnOwnPage(int pageIndex, int rotation);
    void BringTemplatesIn(const XmlNodePtr &page);
    void Renumber(const XmlNodePtr &node);
    void EnsurePageArea(const XmlNodePtr &page, int pageId) const;
    QStringList AnnotationFiles(int pageId);
    QString FreeFolder(const QString &parent) const;
    bool GraftCreated(const PackageEntryList &files, XmlNodeList *createdPages);
    void GraftAnnotations(const XmlNodePtr &created, const QString &createdDocPath,
                          const std::function<QString(const QString &)> &moved);
    void RewritePageList(const XmlNodeList &createdPages);
    void RemovePage(int pageIndex);
    void RaiseMaxUnitId();
    XmlNodePtr CommonData();

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<ExportPageList> organised;
    // Per organiser position: the own page it keeps (first use of that page), or -1.
    QVector<int> keptIndex;
    QSharedPointer<ExportPageList> imported;
    QSet<QString> packageEntries;
    QMap<QString, QSharedPointer<OfdChangedPart>> parts;
    QString documentKey;
    XmlNodePtr documentRoot;
    bool documentChanged = false;
    QString indexKey;
    XmlNodePtr indexRoot;
    bool indexChanged = false;
    int firstNewId = 1;
    int nextId = 1;
    QString encryptIniText;
    QString errorText;
};

#endif // ORGANISEDDOCUMENTPARTS_H
