#ifndef FILESAVECONTEXT_H
#define FILESAVECONTEXT_H

#include "creator/OfdCreator.h"
#include "save/EditFileReader.h"
#include "save/EditPageReader.h"
#include "save/EditPageTarget.h"
#include "view/FileSaveContextBase.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class EditCharInfo;
class FileSaveAttachments;
class FileSaveCarriedFiles;
class FileSaveCustomTags;
class OfdFileManage;
class PageObjectIndex;

// One whole-package rebuild of an opened document: every page (from its live model, with
// the page editor's changes), template, resource and annotation under IDs given afresh
// from 1 by one counter, with the document information, the Document.xml entries
// (permissions, outlines, bookmarks, actions, view preferences, extensions), the
// attachments and every custom tag carried over and their references following the new
// IDs. Signatures are not carried: the rebuilt parts no longer match what was signed.
// The annotations the document's annotation store holds unsaved (drawn, changed, watermarks)
// are written too. GUI thread, one run at a time.
class FileSaveContext : public FileSaveContextBase, private EditPageTarget
{
public:
    explicit FileSaveContext(const QSharedPointer<OfdFileManage> &document);
    ~FileSaveContext() override;
    FileSaveContext(const FileSaveContext &) = delete;
    FileSaveContext &operator=(const FileSaveContext &) = delete;

    void SetEncryptIni(const QString &text) { creator.encryptIniText = text; }
    // The plug of the page editor: its changes to the page of this ID.
    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index) override;
    // The characters typed on the page of this ID.
    void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars) override;
    void SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images) override;
    void SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths) override;
    bool HasPage(int pageId) const override;

    // Pages, their templates, resources and annotations; false when a page could not be written.
    bool SavePages();
    void SetProgress(const std::atomic<bool> *cancel, const std::function<void(int)> &pageDone)
    {
        reader.SetProgress(cancel, pageDone);
    }
    void SaveDocInfo();
    void SaveDocumentEntries();
    void SaveAttachments();
    void SaveCustomTags();
    // The package as ZIP bytes; empty on failure.
    QByteArray GenerateFileData();

    const EditFileReader &GetFileReader() const { return reader; }

private:
    // The page writer's IDs and resources: the rebuilt package's.
    int NextId() override { return creator.NextId(); }
    int AddFont(const QSharedPointer<OfdTypeFont> &font) override { return creator.AddFont(font, true); }
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace) override
    {
        return creator.AddColorSpace(colorSpace);
    }
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media) override { return creator.AddMultiMedia(media); }
    int WrittenObjectId(int storedId) const override { return reader.FindObjectNewId(storedId); }

    void CarryExtensions(const XmlNodePtr &extensions, const QString &documentFolder);
    QSharedPointer<FileSaveAttachments> GetAttachmentsWriter();
    QSharedPointer<FileSaveCustomTags> GetCustomTagsWriter();
    QSharedPointer<FileSaveCarriedFiles> GetCarriedFiles();

    QSharedPointer<OfdFileManage> document;
    OfdCreator creator;
    EditFileReader reader;
    EditPageReader pageReader;
    QSharedPointer<FileSaveAttachments> attachments;
    QSharedPointer<FileSaveCustomTags> customTags;
    QSharedPointer<FileSaveCarriedFiles> carriedFiles;
};

#endif // FILESAVECONTEXT_H
