#ifndef EDITEDDOCUMENTPARTS_H
#define EDITEDDOCUMENTPARTS_H

#include "core/XmlNode.h"
#include "save/EditPageReader.h"
#include "save/EditPageTarget.h"
#include "view/FileSaveContextBase.h"

#include <QMap>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdChangedPart;
class OfdFileManage;

// The page editor's changes of its own document as changed parts of that document, so that the
// save writes the document's own package with only what the user edited: the edited pages'
// content parts rewritten with every object ID that still exists, new objects under IDs above
// the document's (MaxUnitID raised in Document.xml), new pictures and fonts added to the
// document's resource part (or a new one when it has none) and the resources a page no longer
// uses kept. Pages not edited and every other part stay as stored. GUI thread: the page editor's
// records read the page items.
class EditedDocumentParts : public FileSaveContextBase, private EditPageTarget
{
public:
    explicit EditedDocumentParts(const QSharedPointer<OfdFileManage> &document);
    ~EditedDocumentParts() override;
    EditedDocumentParts(const EditedDocumentParts &) = delete;
    EditedDocumentParts &operator=(const EditedDocumentParts &) = delete;

    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index) override;
    void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars) override;
    void SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images) override;
    void SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths) override;
    bool HasPage(int pageId) const override;

    // Builds the parts; false when one cannot be read or written (GetErrorText).
    bool Build();
    // The parts built, put into the document's changed parts; Restore puts back what they took
    // the place of, for a save that did not happen.
    void Store();
    void Restore();
    QString GetErrorText() const { return errorText; }

private:
    int NextId() override { return nextId++; }
    int AddFont(const QSharedPointer<OfdTypeFont> &font) override;
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace) override;
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media) override;
    int WrittenObjectId(int storedId) const override { return storedId; }

    bool Fail(const QString &reason);
    bool OpenDocument();
    bool OpenResources();
    bool WritePage(int pageIndex);
    // The resource element of this kind and ID in any resource part of the document.
    XmlNodePtr FindResource(const QString &listName, int id) const;
    // The part new resources go into, made when the document has none.
    XmlNodePtr TargetResources();
    // A file beside the target resource part under a name no entry has; returns its name.
    QString AddResourceFile(const QString &wanted, const QByteArray &bytes);
    QString FreeName(const QString &folderKey, const QString &wanted) const;
    bool IsTaken(const QString &key) const;
    void Keep(const QString &key, const XmlNodePtr &root);
    void KeepBytes(const QString &key, const QByteArray &bytes);

    QSharedPointer<OfdFileManage> document;
    EditPageReader pageReader;
    QSet<int> editedPages;
    QSet<QString> packageEntries;
    QString documentKey;
    XmlNodePtr documentRoot;
    bool documentChanged = false;
    // Every readable resource part Document.xml lists, by key, in its order, and the keys of all
    // it lists.
    QList<QPair<QString, XmlNodePtr>> resources;
    QSet<QString> listedResources;
    QString resourceKey;
    XmlNodePtr resourceRoot;
    bool resourceIsPublic = false;
    bool resourceChanged = false;
    // The pictures added, by their new resource ID.
    QMap<int, QByteArray> mediaIds;
    QMap<QString, QSharedPointer<OfdChangedPart>> parts;
    QMap<QString, QSharedPointer<OfdChangedPart>> replaced;
    int firstNewId = 1;
    int nextId = 1;
    QString errorText;
};

#endif // EDITEDDOCUMENTPARTS_H
