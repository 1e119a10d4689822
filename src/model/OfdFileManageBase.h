/*
 * Declares the abstract interface through which other code reaches an opened OFD package: pure
 * virtual lookups for pages, templates, resources, signatures, navigation data, attachments,
 * annotations and fonts. It also carries a few concrete services every implementation shares.
 * These are the DocBody index, a weak pointer to the owning QSharedPointer so the object can hand
 * out a strong reference to itself, an atomic object-ID counter and the decoded-image cache.
 * SetWeakSelf has to be called with the owning pointer before GetSelf returns anything.
 */
#ifndef OFDFILEMANAGEBASE_H
#define OFDFILEMANAGEBASE_H

#include "model/DecodedImageCache.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>

#include <atomic>

class AppFontmanage;
class OfdBookmarks;
class OfdFileReader;
class OfdOutlines;
class OfdPageEntry;
class OfdPageTemplateList;
class OfdPermissions;
class OfdSealStamp;
class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;
class OfdXmlAnnotation;
class OfdXmlAttachment;
class OfdXmlCustomTagManage;
class OfdXmlDocInfo;
class OfdXmlDocument;
class OfdXmlPage;
class OfdXmlRoot;
class OfdXmlSignature;
class XmlNode;

using OfdAttachmentList = QVector<QSharedPointer<OfdXmlAttachment>>;
using OfdAnnotationList = QVector<QSharedPointer<OfdXmlAnnotation>>;
using OfdSealStampList = QVector<QSharedPointer<OfdSealStamp>>;
using OfdSignatureList = QList<QSharedPointer<OfdXmlSignature>>;

// One opened OFD package as every part model and every other subsystem sees it.
// Part models keep only weak references to it.
class OfdFileManageBase
{
public:
    OfdFileManageBase() = default;
    // Copying is barred because the weak self, the counter and the image cache belong to exactly
    // one package instance.
    OfdFileManageBase(const OfdFileManageBase &) = delete;
    OfdFileManageBase &operator=(const OfdFileManageBase &) = delete;
    // Virtual so that a package owned through a base pointer is destroyed as its concrete type.
    virtual ~OfdFileManageBase();

    virtual QSharedPointer<OfdFileReader> GetFileReader() = 0;
    virtual int GetInstanceNo() = 0;
    virtual QString GetFilePath() = 0;
    virtual QByteArray ReadPackageBytes() = 0;
    virtual QByteArray ReadFile(const QString &path) = 0;
    virtual int GetDocBodyCount() = 0;
    virtual int GetPageCount() = 0;
    virtual int GetPageIndexById(int pageId) = 0;
    virtual int GetPageIdAt(int pageIndex) = 0;
    virtual QSharedPointer<OfdPageEntry> GetPageEntry(int pageIndex) = 0;
    virtual QSharedPointer<OfdXmlPage> GetPage(int pageId) = 0;
    virtual QSharedPointer<OfdPageTemplateList> GetPageTemplates(int pageId) = 0;
    virtual int GetTemplateIndex(int templateId) = 0;
    virtual QString GetTemplateBaseLoc(int templateId) = 0;
    virtual QByteArray ReadTemplateContent(int templateId) = 0;
    virtual QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId) = 0;
    virtual QRectF GetPageArea(int pageId, int boxType) = 0;
    virtual QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) = 0;
    virtual QSharedPointer<OfdTypeFont> GetFont(int InputFontId) = 0;
    virtual int AddFont(const QSharedPointer<OfdTypeFont> &font) = 0;
    virtual QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) = 0;
    virtual QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) = 0;
    virtual QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) = 0;
    virtual int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media) = 0;
    virtual int GetPageSignatures(int pageId, OfdSignatureList &signatures) = 0;
    virtual int GetSignatures(OfdSignatureList &signatures) = 0;
    virtual OfdSealStampList GetPageSealStamps(int pageId) = 0;
    virtual OfdSealStampList GetAllSealStamps() = 0;
    virtual int VerifySignatures(QString &resultText) = 0;
    virtual QSharedPointer<OfdOutlines> GetOutlines() = 0;
    virtual QSharedPointer<OfdBookmarks> GetBookmarks() = 0;
    virtual QSharedPointer<OfdPermissions> GetPermissions() = 0;
    virtual QSharedPointer<OfdXmlCustomTagManage> GetCustomTags() = 0;
    virtual QSharedPointer<OfdXmlCustomTagManage> CreateCustomTags() = 0;
    virtual QSharedPointer<OfdAttachmentList> GetAttachments() = 0;
    virtual QSharedPointer<OfdXmlAttachment> GetAttachment(const QString &attachmentId) = 0;
    virtual bool HasAnnotations() = 0;
    virtual bool HasPageAnnotations(int pageId) = 0;
    virtual QSharedPointer<OfdAnnotationList> GetPageAnnotations(int pageId) = 0;
    virtual QString GetDocumentFontFamily(const QString &fontFilePath) = 0;
    virtual QByteArray GetDocumentFontData(const QString &fontFilePath) = 0;
    virtual QSharedPointer<AppFontmanage> GetAppFontmanage() = 0;
    virtual QSharedPointer<OfdXmlRoot> GetXmlRoot() = 0;
    virtual QSharedPointer<OfdXmlDocument> GetXmlDocument() = 0;
    virtual QSharedPointer<OfdXmlDocInfo> GetXmlDocInfo() = 0;
    virtual bool ApplyEncryptIni(const QString &encryptIniText) = 0;

    // A plain int with no synchronization, so it has to be set by the creator before parsing and
    // before other threads read it.
    void SetDocIndex(int index) { docIndex = index; }
    int GetDocIndex() const { return docIndex; }
    // Must be given the QSharedPointer that owns this object; it is stored as a weak pointer, so
    // the object never keeps itself alive.
    void SetWeakSelf(const QSharedPointer<OfdFileManageBase> &self);
    // Null before SetWeakSelf has run or once the last strong owner is gone, so callers must check
    // the result.
    QSharedPointer<OfdFileManageBase> GetSelf() const;

    // Hands out the next object ID; safe from any thread.
    int NewObjectId();
    // Records an object ID met in a parsed part, so new IDs never collide with it.
    void NoteObjectId(int id);
    // The ID that NewObjectId would return next, read without taking it; another thread may take
    // it before the caller does.
    int PeekObjectId() const { return objectIdCounter.load(); }

    // The decoded pictures of this document; safe from any thread.
    DecodedImageCache &GetImageCache() { return imageCache; }

private:
    // Defaults to the first DocBody when SetDocIndex is never called.
    int docIndex = 0;
    QWeakPointer<OfdFileManageBase> weakSelf;
    // Starts at 1, so handed-out IDs are positive, matching NoteObjectId, which ignores IDs of 0
    // or below.
    std::atomic<int> objectIdCounter{1};
    // Lives exactly as long as the package and is reached only by reference through GetImageCache.
    DecodedImageCache imageCache;
};

#endif // OFDFILEMANAGEBASE_H
