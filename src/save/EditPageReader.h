#ifndef EDITPAGEREADER_H
#define EDITPAGEREADER_H

#include "creator/ImportPageSource.h"

#include <QHash>
#include <QSharedPointer>

class EditFileReader;
class EditImageInfo;
class EditPathInfo;
class OfdCreator;
class OfdFileManage;
class PageObjectIndex;

// Writes a document's pages into a save run from the pages themselves (their parsed
// models, not the stored bytes), with the page editor's changes to a page's objects put
// in place of the stored ones after the page was renumbered. A page without a page
// object index is written as it is.
class EditPageReader : public ImportPageSource
{
public:
    EditPageReader(OfdCreator *creator, const QSharedPointer<OfdFileManage> &document);
    ~EditPageReader() override;

    void SetFileReader(const EditFileReader *value) { reader = value; }
    // The edits of the page of this ID (in the opened document).
    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index);

    XmlNodePtr TakePageContent(const QSharedPointer<OfdPageEntry> &entry) override;
    void FinishPageContent(const QSharedPointer<OfdPageEntry> &entry, const XmlNodePtr &content) override;

private:
    XmlNodePtr FindObject(const XmlNodePtr &content, const QString &name, int oldId) const;
    void WriteEditedImage(const XmlNodePtr &element, const EditImageInfo &image);
    void WriteEditedPath(const XmlNodePtr &element, const EditPathInfo &path);
    void WriteColor(const XmlNodePtr &element, const QString &name, const QColor &color);
    int DefaultColorSpaceId();

    OfdCreator *creator = nullptr;
    QSharedPointer<OfdFileManage> document;
    const EditFileReader *reader = nullptr;
    QHash<int, QSharedPointer<PageObjectIndex>> indexes;
};

#endif // EDITPAGEREADER_H
