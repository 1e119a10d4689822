#ifndef OFDFILEMANAGE_H
#define OFDFILEMANAGE_H

#include "model/OfdFileManageBase.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <mutex>

class AnnotationStore;
class DocFontRegistry;
class OfdChangedPart;
class OfdTemplatePageCache;
class OfdXmlAnnotations;
class OfdXmlAttachments;
class OfdXmlPageManage;
class OfdXmlResManage;
class OfdXmlSignatureManage;

// One opened OFD package. The creator sets the weak self, the DocBody index and the
// reader, then calls ParseFile (usually on a pool thread); afterwards the document is
// asked from the GUI thread and from pool threads at once. The parts of the current
// DocBody are published together, and everything made on first request is made once
// under a lock, so concurrent first use is safe.
class OfdFileManage : public OfdFileManageBase
{
public:
    OfdFileManage();
    ~OfdFileManage() override;

    // A document of the reader's package with its weak self, DocBody index and reader set and
    // ParseFile run; null when the package does not parse. Safe on a pool thread.
    static QSharedPointer<OfdFileManage> OpenParsed(const QSharedPointer<OfdFileReader> &fileReader, int docIndex);

    bool SetFileReader(const QSharedPointer<OfdFileReader> &fileReader);
    // Reads OFD.xml and opens the DocBody of the doc index; no page content is read.
    bool ParseFile();
    bool OpenDocument(int docBody);
    // Kind 0 for a public resource part, 1 for a document resource part.
    bool ParseRes(const QString &path, int kind);
    // The page count without resources, signatures or page parts.
    int QuickPageCount();

    // Paths are compared without one leading "/".
    void AddChangedPart(const QSharedPointer<OfdChangedPart> &part);
    QSharedPointer<OfdChangedPart> GetChangedPart(const QString &path) const;
    void RemoveChangedPart(const QString &path);
    QList<QSharedPointer<OfdChangedPart>> GetChangedParts() const;

    // Another DocBody's parts, opening it (and making it current) when it never was.
    QSharedPointer<OfdXmlDocument> GetDocumentAt(int index);
    QSharedPointer<OfdXmlDocInfo> GetDocInfoAt(int index);
    bool SwitchDocBody(int index);
    bool ParseSignatures();
    int GetCurrentDocBody() const;

    QSharedPointer<OfdFileReader> GetFileReader() override;
    int GetInstanceNo() override;
    QString GetFilePath() override;
    QByteArray ReadPackageBytes() override;
    QByteArray ReadFile(const QString &path) override;
    // The part as the document has it now: its pending change (plain, empty when removed),
    // else the stored entry.
    QByteArray ReadCurrentFile(const QString &path);
    int GetDocBodyCount() override;
    int GetPageCount() override;
    int GetPageIndexById(int pageId) override;
    int GetPageIdAt(int pageIndex) override;
    QSharedPointer<OfdPageEntry> GetPageEntry(int pageIndex) override;
    QSharedPointer<OfdXmlPage> GetPage(int pageId) override;
    // The page part's parsed content goes once no one holds it; see OfdXmlPageManage::ReleasePage.
    QSharedPointer<OfdXmlPage> ReleasePage(int pageId);
    QSharedPointer<OfdPageTemplateList> GetPageTemplates(int pageId) override;
    int GetTemplateIndex(int templateId) override;
    QString GetTemplateBaseLoc(int templateId) override;
    QByteArray ReadTemplateContent(int templateId) override;
    QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId) override;
    QRectF GetPageArea(int pageId, int boxType) override;
    // The PhysicalBox the page has as far as known without reading its part: its own once
    // a read found it, else the document's default page area.
    QRectF GetKnownPageArea(int pageId);
    // The same for every page, by index, the default found once: a long document's pages are
    // placed before any is read.
    QVector<QRectF> GetKnownPageAreas();
    // The PhysicalBox GetPageArea gives, read without keeping the page part.
    QRectF MeasurePageArea(int pageId);
    // The parsed page parts kept for their next use, and the bytes they may cost.
    qint64 GetKeptPageBytes();
    void SetKeptPageBudget(qint64 bytes);
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override;
    QSharedPointer<OfdTypeFont> GetFont(int InputFontId) override;
    int AddFont(const QSharedPointer<OfdTypeFont> &font) override;
    // The fonts added since opening (text boxes), by ID; a save writes them into a resource part.
    QList<QSharedPointer<OfdTypeFont>> GetAddedFonts();
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId) override;
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId) override;
    QSharedPointer<XmlNode> GetCompositeGraphicUnit(int id, int pageId) override;
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media) override;
    int GetPageSignatures(int pageId, OfdSignatureList &signatures) override;
    int GetSignatures(OfdSignatureList &signatures) override;
    OfdSealStampList GetPageSealStamps(int pageId) override;
    OfdSealStampList GetAllSealStamps() override;
    int VerifySignatures(QString &resultText) override;
    QSharedPointer<OfdOutlines> GetOutlines() override;
    QSharedPointer<OfdBookmarks> GetBookmarks() override;
    QSharedPointer<OfdPermissions> GetPermissions() override;
    QSharedPointer<OfdXmlCustomTagManage> GetCustomTags() override;
    QSharedPointer<OfdXmlCustomTagManage> CreateCustomTags() override;
    QSharedPointer<OfdAttachmentList> GetAttachments() override;
    QSharedPointer<OfdXmlAttachment> GetAttachment(const QString &attachmentId) override;
    bool HasAnnotations() override;
    bool HasPageAnnotations(int pageId) override;
    QSharedPointer<OfdAnnotationList> GetPageAnnotations(int pageId) override;
    // The document's annotations as data with the user's unsaved changes; made on first use.
    QSharedPointer<AnnotationStore> GetAnnotationStore();
    // After a save into the opened file: the annotation parts are read anew from it and the
    // store, whose changes the file now holds, starts empty.
    void ReloadAnnotations();
    // Whether the page's annotation file came with a save since opening.
    bool IsAnnotatedSinceOpening(int pageId);
    QString GetDocumentFontFamily(const QString &fontFilePath) override;
    QByteArray GetDocumentFontData(const QString &fontFilePath) override;
    QSharedPointer<AppFontmanage> GetAppFontmanage() override;
    QSharedPointer<OfdXmlRoot> GetXmlRoot() override;
    QSharedPointer<OfdXmlDocument> GetXmlDocument() override;
    QSharedPointer<OfdXmlDocInfo> GetXmlDocInfo() override;
    // Brings the changed parts in line with the new "encrypt.ini" text (empty: no password).
    bool ApplyEncryptIni(const QString &encryptIniText) override;

private:
    // The parts of one opened DocBody; never changed once published.
    struct DocBodyParts
    {
        QSharedPointer<OfdXmlDocument> document;
        QSharedPointer<OfdXmlDocInfo> docInfo;
        QSharedPointer<OfdXmlPageManage> pageManage;
        QSharedPointer<OfdTemplatePageCache> templateCache;
        QSharedPointer<OfdXmlResManage> resManage;
        QSharedPointer<OfdXmlSignatureManage> signatures;
    };
    using DocBodyPtr = QSharedPointer<const DocBodyParts>;
    using ChangedPartTable = QHash<QString, QSharedPointer<OfdChangedPart>>;

    DocBodyPtr CurrentBody() const;
    // The page's own PhysicalBox when a read found it; empty otherwise.
    static QRectF ReadPageBoxAt(const DocBodyPtr &body, int index);
    // The document's default page area, else the first page's; empty when neither is usable.
    QRectF KnownDefaultPageArea(const DocBodyPtr &body);
    QSharedPointer<OfdXmlRoot> CurrentRoot() const;
    void PublishBody(int docBody, const DocBodyPtr &body, bool keepInTable);
    void ResetBodies();
    void ReleaseLazyParts();
    void PrimeObjectIds(const QSharedPointer<OfdXmlDocument> &document);
    bool ParseResInto(OfdXmlResManage &resManage, const QString &path, int kind);
    QSharedPointer<OfdXmlSignatureManage> ReadSignatures(const QSharedPointer<OfdXmlRoot> &root, int docBody);
    QSharedPointer<OfdXmlCustomTagManage> GetCustomTagsLocked();
    QSharedPointer<OfdXmlAttachments> GetAttachmentsPart();
    QSharedPointer<OfdXmlAnnotations> GetAnnotationsPart();
    void AdoptSavedDocumentEntries();
    QSharedPointer<DocFontRegistry> GetDocFontRegistry();
    OfdSealStampList CollectSealStamps(int pageId);
    bool EncryptPagesInto(ChangedPartTable &table, const QString &encryptIniText, bool packageEncrypted);

    const int instanceNo;
    const QSharedPointer<OfdTypeColorSpace> defaultColorSpace;

    // Guards the reader, the root, the current and opened DocBodies.
    mutable std::mutex stateMutex;
    QSharedPointer<OfdFileReader> reader;
    QSharedPointer<OfdXmlRoot> root;
    DocBodyPtr currentBody;
    QVector<DocBodyPtr> docBodies;
    int currentDocBody = 0;

    // Guards the parts and services made on first request.
    std::mutex lazyMutex;
    QSharedPointer<OfdXmlCustomTagManage> customTags;
    QSharedPointer<OfdXmlAttachments> attachments;
    QSharedPointer<OfdXmlAnnotations> annotations;
    QSharedPointer<AnnotationStore> annotationStore;
    // Pages whose annotation file a save since opening wrote; guarded by lazyMutex.
    QSet<int> annotatedSinceOpening;
    QSharedPointer<DocFontRegistry> docFonts;
    QSharedPointer<AppFontmanage> fontService;

    // Guards the run-time resources and the font files that GetFont loads into shared records.
    std::mutex resourceMutex;
    QHash<int, QSharedPointer<OfdTypeFont>> addedFonts;
    QVector<QSharedPointer<OfdTypeMultiMedia>> addedMultiMedia;

    mutable std::mutex changedMutex;
    ChangedPartTable changedParts;
};

// Page count of a package without opening it fully: 0 when it cannot be read.
int CountOfdPagesInBytes(const QByteArray &packageBytes, int docIndex);
int CountOfdPages(const QString &packagePath, int docIndex);

#endif // OFDFILEMANAGE_H
