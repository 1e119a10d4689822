/*
 * Supplies a document whose page, resource, signature, annotation and metadata queries return
 * empty, zero, -1 or false, while the file path and reads of parts and package go through an
 * optional reader. Create builds the shared pointer and sets the weak self reference before
 * handing it out, so derived fakes made through it behave like real documents that refer to
 * themselves. A test derives from this class and overrides only the queries its subject makes,
 * keeping every other answer empty.
 */
#ifndef FAKEFILEMANAGE_H
#define FAKEFILEMANAGE_H

#include "model/OfdFileManageBase.h"

// A document over a package reader that answers only what a test needs:
// parts are read from the reader, every other question gets its empty answer.
// Tests derive from it and override what their subject asks for.
class FakeFileManage : public OfdFileManageBase
{
public:
    explicit FakeFileManage(const QSharedPointer<OfdFileReader> &reader = {});

    // A shared document with its weak self reference set, as real documents are made.
    template<typename T = FakeFileManage, typename... Args>
    static QSharedPointer<T> Create(Args &&...args)
    {
        // Create's arguments go to T's constructor unchanged, so a derived fake can take its own
        // constructor arguments; T must provide SetWeakSelf.
        QSharedPointer<T> document(new T(std::forward<Args>(args)...));
        document->SetWeakSelf(document);
        return document;
    }

    QSharedPointer<OfdFileReader> GetFileReader() override;
    // The instance number is always 1, so every fake yields the same key, such as the docKey of an
    // export page list.
    int GetInstanceNo() override { return 1; }
    QString GetFilePath() override;
    QByteArray ReadPackageBytes() override;
    QByteArray ReadFile(const QString &path) override;
    // One document body but no pages: loops over page indexes run zero times, and page id and
    // index lookups below answer -1 as not found.
    int GetDocBodyCount() override { return 1; }
    int GetPageCount() override { return 0; }
    int GetPageIndexById(int) override { return -1; }
    int GetPageIdAt(int) override { return -1; }
    QSharedPointer<OfdPageEntry> GetPageEntry(int) override { return {}; }
    QSharedPointer<OfdXmlPage> GetPage(int) override { return {}; }
    QSharedPointer<OfdPageTemplateList> GetPageTemplates(int) override { return {}; }
    int GetTemplateIndex(int) override { return -1; }
    QString GetTemplateBaseLoc(int) override { return {}; }
    QByteArray ReadTemplateContent(int) override { return {}; }
    QSharedPointer<OfdXmlPage> GetTemplatePage(int) override { return {}; }
    QRectF GetPageArea(int, int) override { return {}; }
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int) override { return {}; }
    QSharedPointer<OfdTypeFont> GetFont(int) override { return {}; }
    // Nothing is stored on add; -1 is returned for fonts and media alike.
    int AddFont(const QSharedPointer<OfdTypeFont> &) override { return -1; }
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int, int) override { return {}; }
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int, int) override { return {}; }
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int, int) override { return {}; }
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &) override { return -1; }
    // Both signature queries report a count of 0 and leave the given list untouched.
    int GetPageSignatures(int, OfdSignatureList &) override { return 0; }
    int GetSignatures(OfdSignatureList &) override { return 0; }
    OfdSealStampList GetPageSealStamps(int) override { return {}; }
    OfdSealStampList GetAllSealStamps() override { return {}; }
    // 0 is returned and the message string is not written.
    int VerifySignatures(QString &) override { return 0; }
    QSharedPointer<OfdOutlines> GetOutlines() override { return {}; }
    QSharedPointer<OfdBookmarks> GetBookmarks() override { return {}; }
    QSharedPointer<OfdPermissions> GetPermissions() override { return {}; }
    QSharedPointer<OfdXmlCustomTagManage> GetCustomTags() override { return {}; }
    QSharedPointer<OfdXmlCustomTagManage> CreateCustomTags() override { return {}; }
    QSharedPointer<OfdAttachmentList> GetAttachments() override { return {}; }
    QSharedPointer<OfdXmlAttachment> GetAttachment(const QString &) override { return {}; }
    // No annotations are reported for the document or for any page.
    bool HasAnnotations() override { return false; }
    bool HasPageAnnotations(int) override { return false; }
    QSharedPointer<OfdAnnotationList> GetPageAnnotations(int) override { return {}; }
    QString GetDocumentFontFamily(const QString &) override { return {}; }
    QByteArray GetDocumentFontData(const QString &) override { return {}; }
    QSharedPointer<AppFontmanage> GetAppFontmanage() override { return {}; }
    QSharedPointer<OfdXmlRoot> GetXmlRoot() override { return {}; }
    QSharedPointer<OfdXmlDocument> GetXmlDocument() override { return {}; }
    QSharedPointer<OfdXmlDocInfo> GetXmlDocInfo() override { return {}; }
    // An encryption setting is never applied; the answer is false.
    bool ApplyEncryptIni(const QString &) override { return false; }

private:
    // Null when the fake is made without a reader.
    QSharedPointer<OfdFileReader> reader;
};

#endif // FAKEFILEMANAGE_H
