/*
 * Assembles one OFD package in memory. Init creates the root part with its DocInfo, the Document
 * writer and both resource writers. Pages, annotations and extra parts join the parts list as they
 * are added. SaveToBuffer and BuildFiles import the source groups and then gather every part's
 * entries, with the Document writer's last.
 */
#include "creator/OfdCreator.h"

#include "core/OfdCommon.h"
#include "core/OfdPackageNames.h"
#include "creator/CreatorLog.h"
#include "creator/OfdCreatorAnnotations.h"
#include "creator/OfdCreatorDocument.h"
#include "creator/OfdCreatorPage.h"
#include "creator/OfdCreatorRes.h"
#include "creator/OfdCreatorRoot.h"
#include "creator/OfdCreatorSignatures.h"
#include "creator/OfdPageImporter.h"
#include "core/OfdSchemaOrder.h"
#include "package/OfdPackageWriter.h"

OfdCreator::OfdCreator()
{
    Init();
}

OfdCreator::~OfdCreator() = default;

void OfdCreator::Init()
{
    // The constructor, SaveToBuffer and BuildFiles all call Init, but it sets up only once.
    if (initDone)
        return;
    initDone = true;
    root = QSharedPointer<OfdCreatorRoot>::create();
    root->Init();
    root->AddDocRoot(docIndex);
    docId = NewUuidText();
    root->AddDocInfoItem(QStringLiteral("DocID"), docId, docIndex);
    root->AddDocInfoItem(QStringLiteral("CreationDate"), OfdSchemaOrder::CurrentDateText(), docIndex);

    document = QSharedPointer<OfdCreatorDocument>::create();
    document->SetOwner(this);
    document->SetPath(OfdCreatorRoot::GetDocRootPath(docIndex));
    document->Init();
    document->SetPublicRes(OfdPackageNames::PublicResPart);
    document->SetDocumentRes(OfdPackageNames::DocumentResPart);

    // Each resource writer takes its path from the document writer, so SetPublicRes and
    // SetDocumentRes must come first.
    const auto makeRes = [this](int kind, const QString &resPath) {
        auto res = QSharedPointer<OfdCreatorRes>::create();
        res->SetOwner(this);
        res->SetKind(kind);
        res->SetPath(resPath);
        res->Init();
        return res;
    };
    publicRes = makeRes(OfdCreatorFile::Kind_PublicRes, document->GetPublicResPath());
    documentRes = makeRes(OfdCreatorFile::Kind_DocumentRes, document->GetDocumentResPath());
    signatures = QSharedPointer<OfdCreatorSignatures>::create();
    signatures->SetOwner(this);
    // The order of this list is the order in which the parts' entries are gathered.
    parts = {root, publicRes, documentRes, signatures};
}

QString OfdCreator::NextSignId()
{
    // The number is padded to three digits with no cap, so the thousandth signature is "s1000".
    return QStringLiteral("s%1").arg(nextSignNo++, 3, 10, QLatin1Char('0'));
}

int OfdCreator::AddFont(const QSharedPointer<OfdTypeFont> &font, bool renumber)
{
    return publicRes->AddFont(font, renumber);
}

int OfdCreator::AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace)
{
    return publicRes->AddColorSpace(colorSpace);
}

int OfdCreator::AddDrawParam(const QSharedPointer<OfdTypeDrawParam> &drawParam, OfdPageImporter *importer)
{
    return documentRes->AddDrawParam(drawParam, importer);
}

int OfdCreator::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media)
{
    return documentRes->AddMultiMedia(media);
}

int OfdCreator::AddImportedPage(const QSharedPointer<CreatorPageRecord> &record)
{
    return document->AddPage(record);
}

void OfdCreator::AddTemplate(const QSharedPointer<CreatorTemplateRecord> &record)
{
    document->AddTemplate(record);
}

void OfdCreator::AddSignature(const QSharedPointer<CreatorSignatureRecord> &record)
{
    // The first signature records the signatures path in the root and initialises the part; later
    // signatures are only added.
    if (signatures->IsEmpty()) {
        signatures->SetPath(root->SetSignaturesPath(docIndex));
        signatures->Init();
    }
    signatures->AddSignature(record);
}

void OfdCreator::AddPageAnnotations(const QSharedPointer<CreatorPageAnnotationsRecord> &record)
{
    // The annotations part is created on first use and appended then, so its entries follow any
    // pages added earlier.
    if (!annotations) {
        annotations = QSharedPointer<OfdCreatorAnnotations>::create();
        annotations->SetOwner(this);
        annotations->SetPath(document->GetAnnotationsPath());
        annotations->Init();
        parts.append(annotations);
    }
    annotations->AddPageAnnotations(record);
}

QSharedPointer<OfdCreatorPage> OfdCreator::AddPage()
{
    QString idText;
    int index = 0;
    QString pagePath;
    // Only the page path the document writer hands out is used here.
    document->RegisterNewPage(idText, index, pagePath);
    auto page = QSharedPointer<OfdCreatorPage>::create();
    parts.append(page);
    page->SetPath(pagePath);
    page->SetKind(OfdCreatorFile::Kind_Page);
    page->SetOwner(this);
    page->Init();
    return page;
}

void OfdCreator::ImportSources()
{
    if (!sourcePages)
        return;
    for (const QSharedPointer<ImportSourceGroup> &group : qAsConst(*sourcePages)) {
        // A fresh importer for each group, all drawing IDs from this creator's one counter.
        OfdPageImporter importer;
        importer.SetCreator(this);
        importer.SetSource(group);
        importer.Import();
    }
}

PackageEntryList OfdCreator::BuildFiles()
{
    Init();
    // Sources are imported just before the files are gathered, so the pages and resources they add
    // are included.
    ImportSources();
    PackageEntryList files;
    for (const QSharedPointer<OfdCreatorFile> &part : qAsConst(parts))
        files += part->GetFiles();
    // An empty Document output fails the whole build, even when other parts gave entries.
    const PackageEntryList documentFiles = DocumentFiles();
    if (documentFiles.isEmpty()) {
        qCWarning(lcCreator) << "[OfdCreator::BuildFiles] the document parts could not be written";
        return PackageEntryList();
    }
    return files + documentFiles;
}

PackageEntryList OfdCreator::DocumentFiles()
{
    if (!encryptIniText.isEmpty())
        document->SetEncryptText(encryptIniText);
    return document->GetFiles();
}

QByteArray OfdCreator::SaveToBuffer()
{
    Init();
    ImportSources();
    PackageEntryList files;
    for (const QSharedPointer<OfdCreatorFile> &part : qAsConst(parts))
        files += part->GetFiles();
    // Only SaveToBuffer adds the encrypt marker, holding the text as UTF-8.
    if (!encryptIniText.isEmpty()) {
        auto ini = PackageEntryPtr::create();
        ini->Path = OfdPackageNames::EncryptMarker;
        ini->Data = encryptIniText.toUtf8();
        files.append(ini);
    }
    const PackageEntryList documentFiles = DocumentFiles();
    if (documentFiles.isEmpty()) {
        qCWarning(lcCreator) << "[OfdCreator::SaveToBuffer] the document parts could not be written";
        return QByteArray();
    }
    return OfdPackageWriter::ZipEntries(files + documentFiles);
}
