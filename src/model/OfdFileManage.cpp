/*
 * Opens one document of an OFD package and answers questions about it. Parts are read through a
 * shared file reader: the root, then the chosen DocBody's document, doc info, page list,
 * resources, template cache and signatures. These are gathered into a DocBodyParts snapshot that
 * callers copy under stateMutex, and a change is made by publishing a modified copy rather than
 * editing the snapshot in place. Custom tags, attachments and annotations are parsed lazily under
 * lazyMutex and dropped whenever a body is published. Edited parts sit in a table that
 * ReadCurrentFile consults before the package.
 */
#include "OfdFileManage.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "core/OfdPathHelper.h"
#include "core/OfdSchemaOrder.h"
#include "core/XmlParseWrite.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "fonts/AppFontmanage.h"
#include "model/DocFontRegistry.h"
#include "model/ModelLog.h"
#include "model/OfdChangedPart.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdSealStamp.h"
#include "model/OfdTemplatePageCache.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/AnnotationStore.h"
#include "model/OfdXmlAnnotations.h"
#include "model/OfdXmlAttachments.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlDocInfo.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlPageManage.h"
#include "model/OfdXmlRes.h"
#include "model/OfdXmlResManage.h"
#include "model/OfdXmlRoot.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "model/StampAnnot.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Positive sides and finite numbers: anything else cannot size a page.
bool IsUsablePageBox(const QRectF &box)
{
    // Comparisons with NaN are false, so a NaN width or height already fails the first tests; the
    // finiteness checks add the position and infinite sizes.
    return box.width() > 0 && box.height() > 0 && std::isfinite(box.x()) && std::isfinite(box.y())
        && std::isfinite(box.width()) && std::isfinite(box.height());
}

// Box type passed to the page and document box queries whenever only the physical box is wanted.
constexpr int PhysicalBoxType = 0;

// The first object ID of a document that declares no MaxUnitID.
constexpr int FirstNewObjectId = 10000;

// Names and namespace used by CreateCustomTags when it writes a fresh CustomTags index and an
// empty tag file beside it.
const QString CustomTagsElement = QStringLiteral("CustomTags");
const QString CustomTagElement = QStringLiteral("CustomTag");
const QString DefaultTagFile = QStringLiteral("CustomTag.xml");
const QString TagFileRoot = QStringLiteral("电子公文");
const QString TagFilePrefix = QStringLiteral("od");
const QString TagFileNamespace = QStringLiteral("http://www.pelmora.cn/ofd/customtag");

// Shared by all instances; each constructor takes the next number, starting at 1, and the atomic
// keeps numbers distinct when documents are opened on several threads.
std::atomic<int> instanceCounter{1};

// Every changed-part insert, lookup and removal normalises its path here, so the three agree on
// one key for a path.
QString ChangedPartKey(const QString &path)
{
    return OfdPathHelper::StripLeadingSlash(path);
}

// Returned by GetColorSpace when no resource defines the requested ID; one instance serves every
// such lookup of this manager.
QSharedPointer<OfdTypeColorSpace> MakeDefaultColorSpace()
{
    const auto colorSpace = QSharedPointer<OfdTypeColorSpace>::create();
    colorSpace->ID = 0;
    colorSpace->Type = QStringLiteral("RGB");
    return colorSpace;
}

QByteArray Utf8Xml(const XmlNodePtr &node)
{
    return node ? node->ToXml().toUtf8() : QByteArray();
}

} // namespace

// Starts with a body holding only a resource manager, so the resource getters have a manager to
// ask before any document is opened.
OfdFileManage::OfdFileManage()
    : instanceNo(instanceCounter.fetch_add(1))
    , defaultColorSpace(MakeDefaultColorSpace())
{
    auto body = QSharedPointer<DocBodyParts>::create();
    body->resManage = QSharedPointer<OfdXmlResManage>::create();
    currentBody = body;
}

OfdFileManage::~OfdFileManage() = default;

// The weak self must be set before ParseFile, because parsed parts are handed GetSelf() to reach
// back here. On failure the only strong reference is dropped, so the half-built manager is
// destroyed and null is returned.
QSharedPointer<OfdFileManage> OfdFileManage::OpenParsed(const QSharedPointer<OfdFileReader> &fileReader, int docIndex)
{
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetWeakSelf(document);
    document->SetDocIndex(docIndex);
    document->SetFileReader(fileReader);
    return document->ParseFile() ? document : nullptr;
}

bool OfdFileManage::SetFileReader(const QSharedPointer<OfdFileReader> &fileReader)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    reader = fileReader;
    return true;
}

// ---- open sequence ----

bool OfdFileManage::ParseFile()
{
    // Bodies and lazy parts of an earlier parse are dropped first, so a reparse starts from
    // nothing.
    ResetBodies();
    const QByteArray bytes = ReadFile(OfdPackageNames::RootPart);
    if (bytes.isEmpty())
        return false;
    const auto newRoot = QSharedPointer<OfdXmlRoot>::create();
    newRoot->SetPath(OfdPackageNames::RootPart);
    newRoot->SetFileManage(GetSelf());
    newRoot->SetDocIndex(GetDocIndex());
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Publishing the root here lets OpenDocument, called next, find it through CurrentRoot.
        root = newRoot;
    }
    if (!newRoot->PasrseXml(bytes) || !OpenDocument(GetDocIndex()))
        return false;
    // Runs only after the document opened, so IDs follow the document actually made current.
    PrimeObjectIds(CurrentBody()->document);
    return true;
}

bool OfdFileManage::OpenDocument(int docBody)
{
    const QSharedPointer<OfdXmlRoot> currentRoot = CurrentRoot();
    // docBody must index a DocBody the root declares; with 2 declared, 0 and 1 pass and 2 fails.
    if (!currentRoot || docBody < 0 || docBody >= currentRoot->GetDocBodyCount())
        return false;
    const auto docInfo = QSharedPointer<OfdXmlDocInfo>::create();
    docInfo->SetDocIndex(docBody);
    // The doc info is read from the root part, with the DocBody index set on it first.
    if (!docInfo->PasrseXml(ReadFile(OfdPackageNames::RootPart)))
        return false;
    docInfo->ReadDocInfo();

    const QString path = currentRoot->GetDocRootPath(docBody);
    const QByteArray docBytes = path.isEmpty() ? QByteArray() : ReadFile(path);
    // A DocBody without a document path, or whose part is missing or empty, cannot be opened.
    if (docBytes.isEmpty())
        return false;
    const auto document = QSharedPointer<OfdXmlDocument>::create();
    document->SetPath(path);
    document->SetFileManage(GetSelf());
    document->SetDocIndex(docBody);
    if (!document->PasrseXml(docBytes))
        return false;
    // The document keeps the parsed tree, so the reader need not keep the bytes as well.
    if (const QSharedPointer<OfdFileReader> fileReader = GetFileReader())
        fileReader->DropCachedPart(path);

    // The page list is built through this document's own page questions, so the new
    // document becomes current before it.
    auto body = QSharedPointer<DocBodyParts>::create();
    body->document = document;
    body->docInfo = docInfo;
    // Not kept in the table yet: only currentBody points to this partial body, and publishing
    // drops the lazy parts of the body before it.
    PublishBody(docBody, body, false);

    // The published snapshot is copied rather than changed, so a caller already holding it keeps a
    // consistent set while the rest is built.
    body = QSharedPointer<DocBodyParts>::create(*body);
    body->pageManage = QSharedPointer<OfdXmlPageManage>::create();
    body->pageManage->SetWeakSelf(body->pageManage);
    body->pageManage->SetFileManage(GetSelf());
    body->pageManage->Build();
    body->resManage = QSharedPointer<OfdXmlResManage>::create();
    // Public resources are parsed with kind 0, then document resources with kind 1, all into one
    // manager; empty paths are skipped and an unreadable part is only logged.
    for (const QString &resPath : document->GetPublicResPaths()) {
        if (!resPath.isEmpty())
            ParseResInto(*body->resManage, resPath, 0);
    }
    for (const QString &resPath : document->GetDocumentResPaths()) {
        if (!resPath.isEmpty())
            ParseResInto(*body->resManage, resPath, 1);
    }
    body->templateCache = QSharedPointer<OfdTemplatePageCache>::create();
    body->templateCache->SetFileManage(GetSelf());
    // Signatures are read from the same root used for this open, not from whatever root is current
    // later.
    body->signatures = ReadSignatures(currentRoot, docBody);
    // The completed body replaces the partial one and is kept in the table, which grows to the
    // root's DocBody count; opening DocBody 2 of 3 into an empty table resizes it to 3 and fills
    // only slot 2.
    PublishBody(docBody, body, true);
    return true;
}

bool OfdFileManage::ParseRes(const QString &path, int kind)
{
    // Adds into the current body's manager in place, without a new snapshot; a body without a
    // manager reports failure.
    const DocBodyPtr body = CurrentBody();
    return body->resManage && ParseResInto(*body->resManage, path, kind);
}

bool OfdFileManage::ParseResInto(OfdXmlResManage &resManage, const QString &path, int kind)
{
    const QByteArray bytes = ReadFile(path);
    // Succeeds for any non-empty part; an empty or unreadable part is logged and nothing is added.
    if (bytes.isEmpty()) {
        qCDebug(lcModel) << "[OfdFileManage::ParseRes] FAILED - Empty data for:" << path;
        return false;
    }
    const auto res = QSharedPointer<OfdXmlRes>::create();
    res->SetKind(kind);
    res->SetPath(path);
    res->SetFileManage(GetSelf());
    res->PasrseXml(bytes);
    resManage.AddRes(res);
    return true;
}

QSharedPointer<OfdXmlSignatureManage> OfdFileManage::ReadSignatures(const QSharedPointer<OfdXmlRoot> &fromRoot,
                                                                    int docBody)
{
    // A DocBody without signatures gets an empty list, never none.
    const auto signatures = QSharedPointer<OfdXmlSignatureManage>::create();
    // No root or no signatures path leaves the list empty, unparsed and without a path.
    const QString path = fromRoot ? fromRoot->GetSignaturesPath(docBody) : QString();
    const QByteArray bytes = path.isEmpty() ? QByteArray() : ReadFile(path);
    if (!bytes.isEmpty()) {
        signatures->SetPath(path);
        signatures->SetDocIndex(docBody);
        signatures->SetFileManage(GetSelf());
        signatures->PasrseXml(bytes);
    }
    return signatures;
}

bool OfdFileManage::ParseSignatures()
{
    // Reading the parts takes the state lock itself, so it is done before the lock is held.
    const DocBodyPtr read = CurrentBody();
    const int docBody = GetCurrentDocBody();
    // There is nothing to attach signatures to before a document is open.
    if (!read->document)
        return false;
    const QSharedPointer<OfdXmlSignatureManage> signatures = ReadSignatures(CurrentRoot(), docBody);
    std::lock_guard<std::mutex> lock(stateMutex);
    // Another DocBody opened meanwhile keeps its own signatures.
    if (currentBody != read)
        return false;
    // Swapped in as a copy like any body change; the table slot is updated only when it exists, so
    // a body not yet kept in the table stays out of it.
    auto body = QSharedPointer<DocBodyParts>::create(*currentBody);
    body->signatures = signatures;
    currentBody = body;
    if (currentDocBody < docBodies.size())
        docBodies[currentDocBody] = body;
    return true;
}

void OfdFileManage::PrimeObjectIds(const QSharedPointer<OfdXmlDocument> &document)
{
    // New objects start above the largest declared ID, or at a round number.
    const int maxUnitId = document->GetMaxUnitID();
    // MaxUnitID 250 notes 250; a missing or zero value notes 9999, one below FirstNewObjectId.
    NoteObjectId(maxUnitId > 0 ? maxUnitId : FirstNewObjectId - 1);
}

// Counts pages with as little parsing as possible: a current document answers first, then a kept
// body at this manager's index, and only then are the root and its document part parsed, without
// pages, resources or signatures.
int OfdFileManage::QuickPageCount()
{
    if (const QSharedPointer<OfdXmlDocument> document = CurrentBody()->document)
        return document->GetPageCount();
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        const int index = GetDocIndex();
        if (index >= 0 && index < docBodies.size() && docBodies.at(index) && docBodies.at(index)->document)
            return docBodies.at(index)->document->GetPageCount();
    }
    const QByteArray rootBytes = ReadFile(OfdPackageNames::RootPart);
    // Every failure on this path reports 0 pages.
    if (rootBytes.isEmpty())
        return 0;
    const auto newRoot = QSharedPointer<OfdXmlRoot>::create();
    newRoot->SetPath(OfdPackageNames::RootPart);
    newRoot->SetDocIndex(GetDocIndex());
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        root = newRoot;
    }
    if (!newRoot->PasrseXml(rootBytes))
        return 0;
    const QString path = newRoot->GetDocRootPath();
    if (path.isEmpty())
        return 0;
    const auto document = QSharedPointer<OfdXmlDocument>::create();
    document->SetPath(path);
    document->SetDocIndex(GetDocIndex());
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // The document becomes current through a copied snapshot, the same way other body changes
        // are made, before its bytes are parsed.
        auto body = QSharedPointer<DocBodyParts>::create(*currentBody);
        body->document = document;
        currentBody = body;
    }
    if (!document->PasrseXml(ReadFile(path)))
        return 0;
    PrimeObjectIds(document);
    return document->GetPageCount();
}

// ---- DocBody state ----

OfdFileManage::DocBodyPtr OfdFileManage::CurrentBody() const
{
    // Callers read the snapshot's fields without the lock, since fields are changed only by
    // publishing a new copy. Every assignment to currentBody stores a created or copied body, so
    // the result is never null.
    std::lock_guard<std::mutex> lock(stateMutex);
    return currentBody;
}

QSharedPointer<OfdXmlRoot> OfdFileManage::CurrentRoot() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return root;
}

void OfdFileManage::PublishBody(int docBody, const DocBodyPtr &body, bool keepInTable)
{
    {
        // Lazy parts are released after this lock is dropped, since they belong to the body that
        // was current before and are guarded by lazyMutex.
        std::lock_guard<std::mutex> lock(stateMutex);
        currentBody = body;
        currentDocBody = docBody;
        if (keepInTable) {
            // The table is sized from the root's DocBody count, so a slot exists for each declared
            // body.
            const int count = root ? root->GetDocBodyCount() : 0;
            if (docBodies.size() < count)
                docBodies.resize(count);
            if (docBody < docBodies.size())
                docBodies[docBody] = body;
        }
    }
    ReleaseLazyParts();
}

void OfdFileManage::ResetBodies()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        docBodies.clear();
        currentBody = QSharedPointer<DocBodyParts>::create();
    }
    ReleaseLazyParts();
}

void OfdFileManage::ReleaseLazyParts()
{
    // Only the three per-document parts are dropped; the annotation store, font registry and font
    // service stay.
    std::lock_guard<std::mutex> lock(lazyMutex);
    customTags.reset();
    attachments.reset();
    annotations.reset();
}

QSharedPointer<OfdXmlDocument> OfdFileManage::GetDocumentAt(int index)
{
    if (index < 0 || index >= GetDocBodyCount())
        return {};
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // A body already kept answers directly; otherwise the DocBody is opened, which also makes
        // it current.
        if (index < docBodies.size() && docBodies.at(index))
            return docBodies.at(index)->document;
    }
    return OpenDocument(index) ? CurrentBody()->document : QSharedPointer<OfdXmlDocument>();
}

QSharedPointer<OfdXmlDocInfo> OfdFileManage::GetDocInfoAt(int index)
{
    // Goes through GetDocumentAt so an unopened DocBody is opened, and made current, before its
    // doc info is looked up in the table.
    if (!GetDocumentAt(index))
        return {};
    std::lock_guard<std::mutex> lock(stateMutex);
    return index < docBodies.size() && docBodies.at(index) ? docBodies.at(index)->docInfo
                                                              : QSharedPointer<OfdXmlDocInfo>();
}

bool OfdFileManage::SwitchDocBody(int index)
{
    if (index < 0 || index >= GetDocBodyCount())
        return false;
    DocBodyPtr opened;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (index < docBodies.size())
            opened = docBodies.at(index);
    }
    // An unopened DocBody is opened from the package; an opened one is republished as it is.
    // Either way PublishBody drops the lazy parts.
    if (!opened)
        return OpenDocument(index);
    PublishBody(index, opened, true);
    return true;
}

int OfdFileManage::GetCurrentDocBody() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return currentDocBody;
}

// ---- changed parts ----

void OfdFileManage::AddChangedPart(const QSharedPointer<OfdChangedPart> &part)
{
    if (!part)
        return;
    std::lock_guard<std::mutex> lock(changedMutex);
    changedParts.insert(ChangedPartKey(part->Path), part);
}

QSharedPointer<OfdChangedPart> OfdFileManage::GetChangedPart(const QString &path) const
{
    std::lock_guard<std::mutex> lock(changedMutex);
    return changedParts.value(ChangedPartKey(path));
}

void OfdFileManage::RemoveChangedPart(const QString &path)
{
    std::lock_guard<std::mutex> lock(changedMutex);
    changedParts.remove(ChangedPartKey(path));
}

QList<QSharedPointer<OfdChangedPart>> OfdFileManage::GetChangedParts() const
{
    std::lock_guard<std::mutex> lock(changedMutex);
    return changedParts.values();
}

bool OfdFileManage::ApplyEncryptIni(const QString &encryptIniText)
{
    const QSharedPointer<OfdFileReader> fileReader = GetFileReader();
    const bool packageEncrypted = fileReader && fileReader->hasEncryptIni();
    // The lock is held across EncryptPagesInto, which reads only the local copy; calling
    // GetChangedPart there would lock changedMutex a second time.
    std::lock_guard<std::mutex> lock(changedMutex);
    // Worked on a copy: a failure leaves the table as it was.
    ChangedPartTable table = changedParts;
    const QString iniKey = OfdPackageNames::EncryptMarker;
    // Four cases: no text on a plain package drops any ini record; no text on an encrypted package
    // records the ini as Removed; text records it as Replaced on an encrypted package and as Added
    // on a plain one.
    if (encryptIniText.isEmpty() && !packageEncrypted) {
        table.remove(iniKey);
    } else {
        auto ini = QSharedPointer<OfdChangedPart>::create();
        ini->Path = iniKey;
        ini->Data = encryptIniText.toUtf8();
        ini->Kind = encryptIniText.isEmpty() ? OfdChangedPart::Removed
                                             : packageEncrypted ? OfdChangedPart::Replaced : OfdChangedPart::Added;
        table.insert(iniKey, ini);
    }
    if (!EncryptPagesInto(table, encryptIniText, packageEncrypted))
        return false;
    changedParts = table;
    return true;
}

bool OfdFileManage::EncryptPagesInto(ChangedPartTable &table, const QString &encryptIniText, bool packageEncrypted)
{
    const bool encrypt = !encryptIniText.isEmpty();
    QSet<QString> done;
    const int pageCount = GetPageCount();
    for (int i = 0; i < pageCount; ++i) {
        const QSharedPointer<OfdPageEntry> entry = GetPageEntry(i);
        // Pages are keyed by their content location; a page without an entry or location is
        // skipped.
        const QString key = entry ? ChangedPartKey(entry->BaseLoc) : QString();
        // Pages sharing one content part are written once.
        if (key.isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        const QSharedPointer<OfdChangedPart> existing = table.value(key);
        // A content part already marked Removed stays removed.
        if (existing && existing->Kind == OfdChangedPart::Removed)
            continue;
        // Content that is and stays plain needs no record of its own.
        if (!encrypt && !packageEncrypted && (!existing || !existing->Encrypted))
            continue;
        QByteArray plain;
        // Plain content comes from the recorded change if there is one, else from the package,
        // decrypted first when the package is encrypted; turning encryption off on an encrypted
        // package therefore reads and decrypts each content part once.
        if (existing)
            plain = existing->GetPlainData();
        else
            plain = packageEncrypted ? DecryptContent(ReadFile(key)) : ReadFile(key);
        // One unreadable page fails the whole operation, and ApplyEncryptIni then keeps its old
        // table.
        if (plain.isEmpty())
            return false;
        auto part = QSharedPointer<OfdChangedPart>::create();
        part->Path = entry->BaseLoc;
        // A recorded kind other than NotSpecified is kept, so an Added page stays Added; otherwise
        // the record is a replacement.
        part->Kind = existing && existing->Kind != OfdChangedPart::NotSpecified ? existing->Kind
                                                                                : int(OfdChangedPart::Replaced);
        part->Data = plain;
        // With encryption on, Data holds the encrypted bytes and PlainData the original; with it
        // off, Data is the plain content and the part is not marked encrypted here.
        if (encrypt) {
            part->Data = EncryptContent(plain);
            if (part->Data.isEmpty())
                return false;
            part->Encrypted = true;
            part->PlainData = plain;
        }
        table.insert(key, part);
    }
    return true;
}

// ---- interface operations 1 to 6 and 43 to 45 ----

QSharedPointer<OfdFileReader> OfdFileManage::GetFileReader()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return reader;
}

int OfdFileManage::GetInstanceNo()
{
    return instanceNo;
}

QString OfdFileManage::GetFilePath()
{
    const QSharedPointer<OfdFileReader> fileReader = GetFileReader();
    return fileReader ? fileReader->GetPath() : QString();
}

QByteArray OfdFileManage::ReadPackageBytes()
{
    const QSharedPointer<OfdFileReader> fileReader = GetFileReader();
    return fileReader ? fileReader->ReadPackageBytes() : QByteArray();
}

QByteArray OfdFileManage::ReadFile(const QString &path)
{
    const QSharedPointer<OfdFileReader> fileReader = GetFileReader();
    return fileReader ? fileReader->GetFileContent(path) : QByteArray();
}

QByteArray OfdFileManage::ReadCurrentFile(const QString &path)
{
    const QSharedPointer<OfdChangedPart> changed = GetChangedPart(path);
    // An edited part wins over the package: a Removed part reads as empty, and any other change
    // gives its plain data.
    if (!changed)
        return ReadFile(path);
    return changed->Kind == OfdChangedPart::Removed ? QByteArray() : changed->GetPlainData();
}

int OfdFileManage::GetDocBodyCount()
{
    const QSharedPointer<OfdXmlRoot> currentRoot = CurrentRoot();
    return currentRoot ? currentRoot->GetDocBodyCount() : 0;
}

QSharedPointer<OfdXmlRoot> OfdFileManage::GetXmlRoot()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Creates an empty root on first use, so unlike CurrentRoot this never returns null.
    if (!root)
        root = QSharedPointer<OfdXmlRoot>::create();
    return root;
}

QSharedPointer<OfdXmlDocument> OfdFileManage::GetXmlDocument()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // A missing document is filled with an empty one through a copied snapshot, so readers holding
    // the old body are unaffected; GetXmlDocInfo does the same for the doc info.
    if (!currentBody->document) {
        auto body = QSharedPointer<DocBodyParts>::create(*currentBody);
        body->document = QSharedPointer<OfdXmlDocument>::create();
        currentBody = body;
    }
    return currentBody->document;
}

QSharedPointer<OfdXmlDocInfo> OfdFileManage::GetXmlDocInfo()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!currentBody->docInfo) {
        auto body = QSharedPointer<DocBodyParts>::create(*currentBody);
        body->docInfo = QSharedPointer<OfdXmlDocInfo>::create();
        currentBody = body;
    }
    return currentBody->docInfo;
}

// ---- pages and templates ----

int OfdFileManage::GetPageCount()
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetPageCount() : 0;
}

int OfdFileManage::GetPageIndexById(int pageId)
{
    const DocBodyPtr body = CurrentBody();
    return body->pageManage ? body->pageManage->GetPageIndexById(pageId) : -1;
}

int OfdFileManage::GetPageIdAt(int pageIndex)
{
    const DocBodyPtr body = CurrentBody();
    return body->pageManage ? body->pageManage->GetPageIdAt(pageIndex) : -1;
}

QSharedPointer<OfdPageEntry> OfdFileManage::GetPageEntry(int pageIndex)
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetPageEntry(pageIndex) : QSharedPointer<OfdPageEntry>();
}

QSharedPointer<OfdXmlPage> OfdFileManage::GetPage(int pageId)
{
    const DocBodyPtr body = CurrentBody();
    // Pages are held by index, so the ID is translated first.
    return body->pageManage ? body->pageManage->GetPage(body->pageManage->GetPageIndexById(pageId))
                            : QSharedPointer<OfdXmlPage>();
}

QSharedPointer<OfdXmlPage> OfdFileManage::ReleasePage(int pageId)
{
    const DocBodyPtr body = CurrentBody();
    if (!body->pageManage)
        return {};
    return body->pageManage->ReleasePage(body->pageManage->GetPageIndexById(pageId));
}

QSharedPointer<OfdPageTemplateList> OfdFileManage::GetPageTemplates(int pageId)
{
    const QSharedPointer<OfdXmlPage> page = GetPage(pageId);
    // A page not shown yet has read nothing; its Template references need only the light area parse.
    if (page)
        page->EnsureAreaParsed();
    const QSharedPointer<OfdPageTemplateList> templates = page ? page->GetTemplates() : nullptr;
    if (!templates)
        return {};
    // Each reference is tagged with its template's index in the document, or -1 when no document
    // is open.
    for (const QSharedPointer<OfdPageTemplate> &pageTemplate : templates->GetItems())
        pageTemplate->SetOrder(GetTemplateIndex(pageTemplate->GetTemplateID()));
    return templates;
}

int OfdFileManage::GetTemplateIndex(int templateId)
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetTemplateIndex(templateId) : -1;
}

QString OfdFileManage::GetTemplateBaseLoc(int templateId)
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetTemplateBaseLoc(templateId) : QString();
}

QByteArray OfdFileManage::ReadTemplateContent(int templateId)
{
    const QString path = GetTemplateBaseLoc(templateId);
    return path.isEmpty() ? QByteArray() : ReadFile(path);
}

QSharedPointer<OfdXmlPage> OfdFileManage::GetTemplatePage(int templateId)
{
    const DocBodyPtr body = CurrentBody();
    return body->templateCache ? body->templateCache->GetTemplatePage(templateId) : QSharedPointer<OfdXmlPage>();
}

QRectF OfdFileManage::GetPageArea(int pageId, int boxType)
{
    const DocBodyPtr body = CurrentBody();
    QRectF box;
    if (body->pageManage)
        box = body->pageManage->GetPageBox(body->pageManage->GetPageIndexById(pageId), boxType);
    // A page without a usable box of its own takes the document's default page area.
    if (!IsUsablePageBox(box) && body->document)
        box = body->document->GetPageArea(boxType);
    // A box still unusable after the fallback comes back as a null QRectF, never as a zero or NaN
    // box.
    return IsUsablePageBox(box) ? box : QRectF();
}

QRectF OfdFileManage::GetKnownPageArea(int pageId)
{
    const DocBodyPtr body = CurrentBody();
    const QRectF read = ReadPageBoxAt(body, body->pageManage ? body->pageManage->GetPageIndexById(pageId) : -1);
    // The page manager's optional box is used when usable; otherwise the document default, or the
    // first page's box, stands in.
    return IsUsablePageBox(read) ? read : KnownDefaultPageArea(body);
}

QVector<QRectF> OfdFileManage::GetKnownPageAreas()
{
    const DocBodyPtr body = CurrentBody();
    const int count = body->document ? body->document->GetPageCount() : 0;
    // The fallback is computed once and fills every slot, then each page's usable box overrides
    // its own; with 3 pages where only page 1 has a box, slots 0 and 2 hold the fallback.
    const QRectF fallback = KnownDefaultPageArea(body);
    QVector<QRectF> areas(count, fallback);
    for (int index = 0; index < count; ++index) {
        const QRectF read = ReadPageBoxAt(body, index);
        if (IsUsablePageBox(read))
            areas[index] = read;
    }
    return areas;
}

QRectF OfdFileManage::ReadPageBoxAt(const DocBodyPtr &body, int index)
{
    // An index of -1 or a missing page manager gives a null box, which the callers treat as
    // unusable.
    const std::optional<QRectF> read = body->pageManage && index >= 0 ? body->pageManage->GetReadPhysicalBox(index)
                                                                      : std::nullopt;
    return read ? *read : QRectF();
}

QRectF OfdFileManage::KnownDefaultPageArea(const DocBodyPtr &body)
{
    QRectF box = body->document ? body->document->GetPageArea(PhysicalBoxType) : QRectF();
    // Without a default the first page stands for the others: one read, not one a page.
    const int firstPageId = GetPageIdAt(0);
    if (!IsUsablePageBox(box) && firstPageId >= 0)
        box = GetPageArea(firstPageId, PhysicalBoxType);
    return IsUsablePageBox(box) ? box : QRectF();
}

QRectF OfdFileManage::MeasurePageArea(int pageId)
{
    const DocBodyPtr body = CurrentBody();
    QRectF box;
    // Like GetPageArea for the physical box, but the page's box comes from the manager's aside
    // read, with the document default behind it.
    if (body->pageManage)
        box = body->pageManage->ReadPhysicalBoxAside(body->pageManage->GetPageIndexById(pageId));
    if (!IsUsablePageBox(box) && body->document)
        box = body->document->GetPageArea(PhysicalBoxType);
    return IsUsablePageBox(box) ? box : QRectF();
}

qint64 OfdFileManage::GetKeptPageBytes()
{
    const DocBodyPtr body = CurrentBody();
    // Both page-budget calls act on the current body's page manager and do nothing without one.
    return body->pageManage ? body->pageManage->GetPartCache().GetUsedBytes() : 0;
}

void OfdFileManage::SetKeptPageBudget(qint64 bytes)
{
    const DocBodyPtr body = CurrentBody();
    if (body->pageManage)
        body->pageManage->SetPartBudget(bytes);
}

// ---- resources ----

QSharedPointer<OfdTypeColorSpace> OfdFileManage::GetColorSpace(int id)
{
    const DocBodyPtr body = CurrentBody();
    const QSharedPointer<OfdTypeColorSpace> colorSpace =
        body->resManage ? body->resManage->GetColorSpace(id) : QSharedPointer<OfdTypeColorSpace>();
    // Never null: an unknown ID, or no resource manager, yields the shared default RGB color space
    // with ID 0.
    return colorSpace ? colorSpace : defaultColorSpace;
}

QSharedPointer<OfdTypeFont> OfdFileManage::GetFont(int InputFontId)
{
    {
        std::lock_guard<std::mutex> lock(resourceMutex);
        // Fonts added at runtime are searched first and shadow a resource font of the same ID.
        if (const QSharedPointer<OfdTypeFont> added = addedFonts.value(InputFontId))
            return added;
    }
    const DocBodyPtr body = CurrentBody();
    const QSharedPointer<OfdTypeFont> font = body->resManage ? body->resManage->GetFont(InputFontId) : nullptr;
    if (!font)
        return {};
    // The record is shared by every page: its font file is read once, under the lock.
    std::lock_guard<std::mutex> lock(resourceMutex);
    // FontFlag marks the bytes as loaded, so a font whose file is missing is not read again; a
    // font without FontFile is returned with no bytes and stays unflagged.
    if (!font->FontFlag && !font->FontFile.isEmpty()) {
        font->FontBytes = ReadFile(font->FontFile);
        font->FontFlag = true;
    }
    return font;
}

int OfdFileManage::AddFont(const QSharedPointer<OfdTypeFont> &font)
{
    if (!font)
        return -1;
    std::lock_guard<std::mutex> lock(resourceMutex);
    // A font equal in bytes, names, serif, bold and italic returns the ID already kept instead of
    // being added again.
    for (const QSharedPointer<OfdTypeFont> &added : qAsConst(addedFonts)) {
        if (added->FontBytes == font->FontBytes && added->FamilyName == font->FamilyName
            && added->FontName == font->FontName && added->Serif == font->Serif && added->Bold == font->Bold
            && added->Italic == font->Italic)
            return added->ID;
    }
    addedFonts.insert(font->ID, font);
    return font->ID;
}

QList<QSharedPointer<OfdTypeFont>> OfdFileManage::GetAddedFonts()
{
    std::lock_guard<std::mutex> lock(resourceMutex);
    QList<QSharedPointer<OfdTypeFont>> fonts = addedFonts.values();
    // Sorted by ID so callers get one order whatever the table's own.
    std::sort(fonts.begin(), fonts.end(),
              [](const QSharedPointer<OfdTypeFont> &a, const QSharedPointer<OfdTypeFont> &b) { return a->ID < b->ID; });
    return fonts;
}

QSharedPointer<OfdTypeDrawParam> OfdFileManage::GetDrawParam(int id, int pageId)
{
    const DocBodyPtr body = CurrentBody();
    return body->resManage ? body->resManage->GetDrawParam(id, pageId) : QSharedPointer<OfdTypeDrawParam>();
}

QSharedPointer<OfdTypeMultiMedia> OfdFileManage::GetMultiMedia(int id, int pageId)
{
    {
        std::lock_guard<std::mutex> lock(resourceMutex);
        // Added media are searched one by one by ID and shadow resource media with the same ID.
        for (const QSharedPointer<OfdTypeMultiMedia> &added : qAsConst(addedMultiMedia)) {
            if (added->ID == id)
                return added;
        }
    }
    const DocBodyPtr body = CurrentBody();
    return body->resManage ? body->resManage->GetMultiMedia(id, pageId) : QSharedPointer<OfdTypeMultiMedia>();
}

QSharedPointer<XmlNode> OfdFileManage::GetCompositeGraphicUnit(int id, int pageId)
{
    const DocBodyPtr body = CurrentBody();
    return body->resManage ? body->resManage->GetCompositeGraphicUnit(id, pageId) : XmlNodePtr();
}

int OfdFileManage::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media)
{
    if (!media)
        return -1;
    std::lock_guard<std::mutex> lock(resourceMutex);
    for (const QSharedPointer<OfdTypeMultiMedia> &added : qAsConst(addedMultiMedia)) {
        // Sameness is judged by type and bytes only, so the same content added twice under
        // different IDs returns the first ID.
        if (added->Type == media->Type && added->MediaBytes == media->MediaBytes)
            return added->ID;
    }
    addedMultiMedia.append(media);
    return media->ID;
}

// ---- signatures ----

int OfdFileManage::GetPageSignatures(int pageId, OfdSignatureList &signatures)
{
    const DocBodyPtr body = CurrentBody();
    return body->signatures ? body->signatures->GetPageSignatures(pageId, signatures) : 0;
}

int OfdFileManage::GetSignatures(OfdSignatureList &signatures)
{
    const DocBodyPtr body = CurrentBody();
    return body->signatures ? body->signatures->GetSignatures(signatures) : 0;
}

OfdSealStampList OfdFileManage::GetPageSealStamps(int pageId)
{
    return CollectSealStamps(pageId);
}

OfdSealStampList OfdFileManage::GetAllSealStamps()
{
    return CollectSealStamps(-1);
}

OfdSealStampList OfdFileManage::CollectSealStamps(int pageId)
{
    OfdSignatureList signatures;
    // A pageId below 1, as GetAllSealStamps passes with -1, takes every signature; otherwise only
    // the signatures on that page. The same pageId is then passed on to GetStampAnnots.
    if (pageId < 1)
        GetSignatures(signatures);
    else
        GetPageSignatures(pageId, signatures);
    OfdSealStampList sealStamps;
    for (const QSharedPointer<OfdXmlSignature> &signature : qAsConst(signatures)) {
        StampAnnotList stamps;
        signature->GetStampAnnots(pageId, stamps);
        for (const QSharedPointer<StampAnnot> &stamp : qAsConst(stamps)) {
            auto sealStamp = QSharedPointer<OfdSealStamp>::create();
            sealStamp->SignatureIndex = signature->GetIndex();
            // The page ID is parsed from the stamp's PageRef text and then mapped to a page index
            // of the current body.
            sealStamp->PageId = TextToInt(stamp->PageRef);
            sealStamp->PageIndex = GetPageIndexById(sealStamp->PageId);
            sealStamp->SignedValuePath = signature->GetSignedValuePath();
            sealStamp->Boundary = stamp->Boundary;
            sealStamp->PageRef = stamp->PageRef;
            sealStamp->StampId = stamp->ID;
            sealStamp->Clip = stamp->Clip;
            sealStamps.append(sealStamp);
        }
    }
    return sealStamps;
}

int OfdFileManage::VerifySignatures(QString &resultText)
{
    const DocBodyPtr body = CurrentBody();
    // With no signature list the message text is filled and 0 returned; otherwise 1 only when
    // VerifyAll succeeds.
    if (!body->signatures) {
        resultText = QStringLiteral("文件中没有签章信息！");
        return 0;
    }
    return body->signatures->VerifyAll(resultText) ? 1 : 0;
}

// ---- document parts ----

QSharedPointer<OfdOutlines> OfdFileManage::GetOutlines()
{
    const DocBodyPtr body = CurrentBody();
    // These forward to the current document and give null when none is open.
    return body->document ? body->document->GetOutlines() : QSharedPointer<OfdOutlines>();
}

QSharedPointer<OfdBookmarks> OfdFileManage::GetBookmarks()
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetBookmarks() : QSharedPointer<OfdBookmarks>();
}

QSharedPointer<OfdPermissions> OfdFileManage::GetPermissions()
{
    const DocBodyPtr body = CurrentBody();
    return body->document ? body->document->GetPermissions() : QSharedPointer<OfdPermissions>();
}

QSharedPointer<OfdXmlCustomTagManage> OfdFileManage::GetCustomTags()
{
    // The locked variant is shared with CreateCustomTags, which already holds lazyMutex;
    // std::mutex is not recursive, so it must not lock again.
    std::lock_guard<std::mutex> lock(lazyMutex);
    return GetCustomTagsLocked();
}

QSharedPointer<OfdXmlCustomTagManage> OfdFileManage::GetCustomTagsLocked()
{
    // Callers must hold lazyMutex.
    if (customTags)
        return customTags;
    const QSharedPointer<OfdXmlDocument> document = CurrentBody()->document;
    const QString path = document ? document->GetCustomTagsLocation() : QString();
    // Without a part nothing is kept, so the next request looks again.
    const QByteArray bytes = path.isEmpty() ? QByteArray() : ReadFile(path);
    if (bytes.isEmpty())
        return {};
    customTags = QSharedPointer<OfdXmlCustomTagManage>::create();
    customTags->SetFileManage(GetSelf());
    customTags->SetPath(path);
    // The tags part takes the DocBody index of the document it was found in.
    customTags->SetDocIndex(document->GetDocIndex());
    customTags->PasrseXml(bytes);
    return customTags;
}

QSharedPointer<OfdXmlCustomTagManage> OfdFileManage::CreateCustomTags()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    // New tags are made only when none can be read.
    if (const QSharedPointer<OfdXmlCustomTagManage> existing = GetCustomTagsLocked())
        return existing;
    const QSharedPointer<OfdXmlDocument> document = CurrentBody()->document;
    const QSharedPointer<OfdFileReader> fileReader = GetFileReader();
    if (!document || !fileReader)
        return {};
    const QString tagsPath = document->CreateCustomTagsLocation();
    const QByteArray documentXml = document->GetXmlWithNewCustomTags();
    // Replaces the reader's copy of the document part, so later reads of that path see the new
    // CustomTags location.
    fileReader->SetEntryData(document->GetPath(), documentXml);
    // A change recorded before (a bookmark) is what a save writes: it must name the tags too.
    if (const QSharedPointer<OfdChangedPart> changed = GetChangedPart(document->GetPath()))
        changed->Data = documentXml;

    const XmlNodePtr tagsRoot = XmlNode::Create(CustomTagsElement);
    tagsRoot->SetPrefix(OfdPackageNames::Prefix);
    tagsRoot->SetNamespaceUri(OfdPackageNames::Namespace);
    // The index lists one tag file, and that file gets an empty root with its own prefix and
    // namespace.
    tagsRoot->CreateChild(CustomTagElement)->CreateChildWithText(OfdXmlVocabulary::FileLoc, DefaultTagFile);
    // Resolved against the index path, so the FileLoc written in the index and the entry added
    // below name the same file.
    const QString tagPath = OfdPathHelper::Resolve(tagsPath, DefaultTagFile);

    const XmlNodePtr tagRoot = XmlNode::Create(TagFileRoot);
    tagRoot->SetPrefix(TagFilePrefix);
    tagRoot->SetNamespaceUri(TagFileNamespace);
    if (tagsPath.isEmpty() || tagPath.isEmpty())
        return {};
    fileReader->AddEntryData(tagsPath, Utf8Xml(tagsRoot));
    fileReader->AddEntryData(tagPath, Utf8Xml(tagRoot));
    // Reads back the index just added to the reader, so the result is parsed like any existing
    // tags part.
    return GetCustomTagsLocked();
}

QSharedPointer<OfdXmlAttachments> OfdFileManage::GetAttachmentsPart()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    if (attachments)
        return attachments;
    // Kept even when empty, so the package is read for it only once.
    attachments = QSharedPointer<OfdXmlAttachments>::create();
    const QSharedPointer<OfdXmlDocument> document = CurrentBody()->document;
    const QString path = document ? document->GetAttachmentsLocation() : QString();
    const QByteArray bytes = path.isEmpty() ? QByteArray() : ReadFile(path);
    // Without a part the empty object has no path, manager or index set.
    if (!bytes.isEmpty()) {
        attachments->SetFileManage(GetSelf());
        attachments->SetPath(path);
        attachments->SetDocIndex(document->GetDocIndex());
        attachments->PasrseXml(bytes);
    }
    return attachments;
}

QSharedPointer<OfdAttachmentList> OfdFileManage::GetAttachments()
{
    return GetAttachmentsPart()->GetAttachments();
}

QSharedPointer<OfdXmlAttachment> OfdFileManage::GetAttachment(const QString &attachmentId)
{
    // The attachment ID text is converted to a number before the search.
    return OfdXmlAttachments::FindAttachment(GetAttachments(), TextToInt(attachmentId));
}

QSharedPointer<OfdXmlAnnotations> OfdFileManage::GetAnnotationsPart()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    if (annotations)
        return annotations;
    // As with attachments, an empty object stands in when there is no annotations part, so the
    // callers below need no null test.
    annotations = QSharedPointer<OfdXmlAnnotations>::create();
    const QSharedPointer<OfdXmlDocument> document = CurrentBody()->document;
    const QString path = document ? document->GetAnnotationsLocation() : QString();
    const QByteArray bytes = path.isEmpty() ? QByteArray() : ReadFile(path);
    if (!bytes.isEmpty()) {
        annotations->SetFileManage(GetSelf());
        annotations->SetPath(path);
        annotations->SetDocIndex(document->GetDocIndex());
        annotations->PasrseXml(bytes);
    }
    return annotations;
}

QSharedPointer<AnnotationStore> OfdFileManage::GetAnnotationStore()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    // Created once with a raw pointer to this manager and kept across DocBody switches, since
    // ReleaseLazyParts leaves it; ReloadAnnotations clears it instead.
    if (!annotationStore)
        annotationStore = QSharedPointer<AnnotationStore>::create(this);
    return annotationStore;
}

// The entries an annotate-only save adds to Document.xml (the annotation index, new resource
// parts, MaxUnitID) join the document's own tree, so the next save finds them there.
void OfdFileManage::AdoptSavedDocumentEntries()
{
    const QSharedPointer<OfdXmlDocument> part = GetXmlDocument();
    const XmlNodePtr root = part ? part->GetRootNode() : XmlNodePtr();
    // The saved form is read from the package; a missing part, an unparsed tree or unparsable
    // bytes leave the tree untouched.
    const XmlNodePtr saved = root ? ParseXml(ReadFile(part->GetPath())) : XmlNodePtr();
    if (!saved)
        return;
    // Copies one named entry: nothing when the saved tree lacks it or an own entry has the same
    // trimmed text; otherwise a single entry has its text overwritten, while PublicRes and
    // DocumentRes, which may repeat, get a clone inserted before the first listed follower. A
    // saved PublicRes Res2.xml beside an own Res1.xml therefore adds a second PublicRes.
    const auto adopt = [](const XmlNodePtr &parent, const XmlNodePtr &from, const QString &name,
                          const QStringList &followers) {
        const XmlNodePtr savedEntry = from->GetChild(name);
        if (!savedEntry)
            return;
        for (const XmlNodePtr &own : parent->GetChildrenByName(name)) {
            if (own->GetText().trimmed() == savedEntry->GetText().trimmed())
                return;
        }
        const XmlNodePtr own = parent->GetChild(name);
        if (own && name != QLatin1String("PublicRes") && name != QLatin1String("DocumentRes")) {
            own->SetText(savedEntry->GetText());
            return;
        }
        OfdSchemaOrder::InsertBefore(parent, savedEntry->DeepClone(), followers);
    };
    adopt(root, saved, QStringLiteral("Annotations"), {QStringLiteral("CustomTags"), QStringLiteral("Extensions")});
    // The document's remembered part locations are cleared once its Annotations entry may have
    // changed.
    part->ForgetPartLocations();
    const XmlNodePtr savedCommon = saved->GetChild(QStringLiteral("CommonData"));
    const XmlNodePtr common = root->GetChild(QStringLiteral("CommonData"));
    // Without CommonData on either side, only Annotations is adopted.
    if (!savedCommon || !common)
        return;
    // Adopted in schema order, and each followers list names only siblings that come later.
    adopt(common, savedCommon, QStringLiteral("MaxUnitID"), {QStringLiteral("PageArea"), QStringLiteral("PublicRes")});
    adopt(common, savedCommon, QStringLiteral("PublicRes"),
          {QStringLiteral("DocumentRes"), QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")});
    adopt(common, savedCommon, QStringLiteral("DocumentRes"), {QStringLiteral("TemplatePage"), QStringLiteral("DefaultCS")});
}

void OfdFileManage::ReloadAnnotations()
{
    // Pages listed before the reload are subtracted from those listed after, and the rest join
    // annotatedSinceOpening; listed {2,5} before and {2,5,7} after adds 7.
    const QList<int> listedBefore = GetAnnotationsPart()->GetPageIds();
    AdoptSavedDocumentEntries();
    QSharedPointer<AnnotationStore> store;
    {
        std::lock_guard<std::mutex> lock(lazyMutex);
        // The part is dropped and the store cleared so both are rebuilt from the adopted entries;
        // GetAnnotationsPart is called again only outside this lock, which it takes itself.
        annotations.reset();
        store = annotationStore;
    }
    if (store)
        store->Clear();
    QSet<int> listedNow;
    for (const int pageId : GetAnnotationsPart()->GetPageIds())
        listedNow.insert(pageId);
    for (const int pageId : listedBefore)
        listedNow.remove(pageId);
    std::lock_guard<std::mutex> lock(lazyMutex);
    annotatedSinceOpening += listedNow;
}

bool OfdFileManage::IsAnnotatedSinceOpening(int pageId)
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    return annotatedSinceOpening.contains(pageId);
}

bool OfdFileManage::HasAnnotations()
{
    return !GetAnnotationsPart()->IsEmpty();
}

bool OfdFileManage::HasPageAnnotations(int pageId)
{
    return GetAnnotationsPart()->HasPage(pageId);
}

QSharedPointer<OfdAnnotationList> OfdFileManage::GetPageAnnotations(int pageId)
{
    return GetAnnotationsPart()->GetPageAnnotations(pageId);
}

// ---- fonts ----

QSharedPointer<DocFontRegistry> OfdFileManage::GetDocFontRegistry()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    // Created once per manager with this manager as owner, and kept across DocBody switches like
    // the font service below.
    if (!docFonts) {
        docFonts = QSharedPointer<DocFontRegistry>::create();
        docFonts->SetOwner(this);
    }
    return docFonts;
}

QString OfdFileManage::GetDocumentFontFamily(const QString &fontFilePath)
{
    return GetDocFontRegistry()->GetFontFamily(fontFilePath);
}

QByteArray OfdFileManage::GetDocumentFontData(const QString &fontFilePath)
{
    return GetDocFontRegistry()->GetFontData(fontFilePath);
}

QSharedPointer<AppFontmanage> OfdFileManage::GetAppFontmanage()
{
    std::lock_guard<std::mutex> lock(lazyMutex);
    if (!fontService)
        fontService = QSharedPointer<AppFontmanage>::create();
    return fontService;
}

// ---- page counts without a full open ----

namespace {

int QuickPageCountOver(const QSharedPointer<OfdFileReader> &reader, int docIndex)
{
    // A temporary manager on the stack, given only an index and a reader; it is gone when the
    // count returns.
    OfdFileManage document;
    document.SetDocIndex(docIndex);
    document.SetFileReader(reader);
    return document.QuickPageCount();
}

} // namespace

int CountOfdPagesInBytes(const QByteArray &packageBytes, int docIndex)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    // A package that cannot be opened counts as 0 pages, the same as one whose root or document
    // cannot be read.
    return reader->Open(packageBytes) ? QuickPageCountOver(reader, docIndex) : 0;
}

int CountOfdPages(const QString &packagePath, int docIndex)
{
    // Through the package reader, so its size limits hold here too.
    const auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(packagePath) ? QuickPageCountOver(reader, docIndex) : 0;
}
