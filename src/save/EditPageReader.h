#ifndef EDITPAGEREADER_H
#define EDITPAGEREADER_H

#include "creator/ImportPageSource.h"
#include "itemedit/EditCharShowList.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>

class EditCharInfo;
class EditImageInfo;
class EditPageTarget;
class EditPathInfo;
class OfdFileManage;
class PageObjectIndex;

// Writes a document's pages from the pages themselves (their parsed models, not the stored
// bytes), with the page editor's changes to a page's objects put in place of the stored ones
// (found by the IDs the target gives them), and the characters typed, pictures inserted and
// paths pasted on a page added to it as new objects with IDs and resources of the target. A
// page without a page object index or new objects is written as it is.
class EditPageReader : public ImportPageSource
{
public:
    EditPageReader(EditPageTarget *target, const QSharedPointer<OfdFileManage> &document);
    ~EditPageReader() override;

    // The edits of the page of this ID (in the opened document).
    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index);
    // The characters typed on the page of this ID, in the order of their blocks and lines.
    void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars);
    // Images inserted and paths pasted on the page of this ID, written as new objects.
    void SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images);
    void SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths);

    XmlNodePtr TakePageContent(const QSharedPointer<OfdPageEntry> &entry) override;
    void FinishPageContent(const QSharedPointer<OfdPageEntry> &entry, const XmlNodePtr &content) override;

    // Whether the page of this ID has edits or new objects to write.
    bool HasEdits(int pageId) const;

private:
    struct TextRunSource;
    struct TextRun;
    using NewCharList = QVector<QSharedPointer<EditCharInfo>>;

    void WritePageEdits(int pageId, const XmlNodePtr &content);
    void WriteObjectEdits(const XmlNodePtr &content, const PageObjectIndex &index);
    XmlNodePtr FindObject(const XmlNodePtr &content, const QString &name, int oldId) const;
    // The page's objects stored without an ID, by element name in content order, taken
    // before the IDs are renumbered.
    void NoteObjectsWithoutId(const XmlNodePtr &content);
    void WriteEditedImage(const XmlNodePtr &element, const EditImageInfo &image);
    // Its picture as a resource of its own, its alpha and where it stands.
    void WriteImagePlacement(const XmlNodePtr &element, const EditImageInfo &image);
    // Inserted images and pasted paths as new objects of the page's body layer.
    void WriteNewImages(const XmlNodePtr &page, const QVector<QSharedPointer<EditImageInfo>> &images);
    void WriteNewPaths(const XmlNodePtr &page, const QVector<QSharedPointer<EditPathInfo>> &paths);
    void WriteEditedPath(const XmlNodePtr &element, const EditPathInfo &path);
    void WriteColor(const XmlNodePtr &element, const QString &name, const QColor &color);
    // Black, the default fill of text, is written as no FillColor; an invalid colour changes nothing.
    void WriteFillColor(const XmlNodePtr &element, const QColor &color);
    int DefaultColorSpaceId();

    // Text objects (EditPageReader_Text.cpp).
    void SaveTextObject(const XmlNodePtr &element, const EditCharShowListPtr &chars);
    void WriteEditedText(const XmlNodePtr &element, const EditCharShowListPtr &chars);
    void EmitUneditedRun(TextRunSource &source, const TextRun &run);
    void EmitEditedRun(TextRunSource &source, const TextRun &run);
    XmlNodePtr InsertRunElement(TextRunSource &source);
    // index: the page's edits, which place the page characters typed runs continue.
    void WriteNewChars(const XmlNodePtr &page, const NewCharList &chars, const PageObjectIndex *index);
    void WriteNewCharRun(const XmlNodePtr &layer, const NewCharList &chars, int start, int end,
                         const PageObjectIndex *index);
    XmlNodePtr GetBodyLayer(const XmlNodePtr &page);

    EditPageTarget *target = nullptr;
    QSharedPointer<OfdFileManage> document;
    QHash<int, QSharedPointer<PageObjectIndex>> indexes;
    QHash<int, NewCharList> newChars;
    QHash<QString, XmlNodeList> unnamedObjects;
    QHash<int, QVector<QSharedPointer<EditImageInfo>>> newImages;
    QHash<int, QVector<QSharedPointer<EditPathInfo>>> newPaths;
};

#endif // EDITPAGEREADER_H
