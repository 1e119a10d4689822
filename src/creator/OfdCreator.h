#ifndef OFDCREATOR_H
#define OFDCREATOR_H

#include "creator/ImportSourceGroup.h"
#include "package/PackageEntry.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdCreatorAnnotations;
class OfdCreatorDocument;
class OfdCreatorFile;
class OfdCreatorPage;
class OfdCreatorRes;
class OfdCreatorRoot;
class OfdCreatorSignatures;
class OfdPageImporter;
class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;
struct CreatorPageAnnotationsRecord;
struct CreatorPageRecord;
struct CreatorSignatureRecord;
struct CreatorTemplateRecord;

// One new OFD package of one document ("Doc_0") built in memory: its part writers, its
// one object-ID counter, and the pages imported from open documents. Written once, by
// SaveToBuffer or SaveToFiles. GUI thread (or one thread at a time).
class OfdCreator
{
public:
    OfdCreator();
    ~OfdCreator();
    OfdCreator(const OfdCreator &) = delete;
    OfdCreator &operator=(const OfdCreator &) = delete;

    void Init();
    void SetCreateNew(int value) { createNew = value; }
    int IsCreateNew() const { return createNew; }
    void SetSourcePages(const QSharedPointer<ImportSourceGroups> &groups) { sourcePages = groups; }
    // The counter's first value: above the IDs of a package the built parts will join.
    void SetFirstId(int value) { nextId = value; }
    // Both hand out the next value of the one counter.
    int NextId() { return nextId++; }
    int NextImportId() { return nextId++; }
    // "s001", "s002", ... "s1000".
    QString NextSignId();

    QSharedPointer<OfdCreatorRes> GetPublicRes() const { return publicRes; }
    QSharedPointer<OfdCreatorRes> GetDocumentRes() const { return documentRes; }
    QSharedPointer<OfdCreatorDocument> GetDocument() const { return document; }
    QSharedPointer<OfdCreatorRoot> GetRootPart() const { return root; }
    // A further part zipped with the others (after the resources, before Document.xml).
    void AddPart(const QSharedPointer<OfdCreatorFile> &part) { parts.append(part); }
    int AddFont(const QSharedPointer<OfdTypeFont> &font, bool renumber);
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace);
    int AddDrawParam(const QSharedPointer<OfdTypeDrawParam> &drawParam, OfdPageImporter *importer);
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media);
    int AddImportedPage(const QSharedPointer<CreatorPageRecord> &record);
    void AddTemplate(const QSharedPointer<CreatorTemplateRecord> &record);
    void AddSignature(const QSharedPointer<CreatorSignatureRecord> &record);
    void AddPageAnnotations(const QSharedPointer<CreatorPageAnnotationsRecord> &record);
    QSharedPointer<OfdCreatorPage> AddPage();

    // The zipped package; empty on failure.
    QByteArray SaveToBuffer();
    // The package's entries, unzipped, encrypt.ini excepted; empty on failure.
    PackageEntryList BuildFiles();

    QString encryptIniText;

private:
    void ImportSources();
    PackageEntryList DocumentFiles();

    bool initDone = false;
    int createNew = 0;
    QSharedPointer<ImportSourceGroups> sourcePages;
    int nextId = 1;
    int nextSignNo = 1;
    const int docIndex = 0;
    QString docId;
    QSharedPointer<OfdCreatorRoot> root;
    QSharedPointer<OfdCreatorRes> publicRes;
    QSharedPointer<OfdCreatorRes> documentRes;
    QSharedPointer<OfdCreatorDocument> document;
    QSharedPointer<OfdCreatorSignatures> signatures;
    QSharedPointer<OfdCreatorAnnotations> annotations;
    QVector<QSharedPointer<OfdCreatorFile>> parts;
};

#endif // OFDCREATOR_H
