/*
 * Opens each sample OFD package, both the in-tree ones and any extra corpus files, and checks that
 * the document model gives the same answers as the package's own XML parts read directly.
 * PackageXml reads and resolves those parts through the same file reader the document uses, so
 * both sides see the same bytes. The test slot opens the package, finds the document part named by
 * DocRoot in OFD.xml, then runs the page, annotation, attachment and tag, and seal checks in that
 * order. It stops after the first of the first three that fails. The reader, document, document
 * tree and document path are fields that only the slot sets, so the check helpers depend on it
 * having run first.
 */
#include "core/OfdFileReader.h"
#include "core/OfdPathHelper.h"
#include "core/OfdValueReaders.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdSealStamp.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlAttachment.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QSet>

namespace {

// A package's parts read directly, to check the document's answers against.
class PackageXml
{
public:
    explicit PackageXml(const QSharedPointer<OfdFileReader> &reader)
        : reader(reader)
    {
    }

    // The part's tree and its path, resolved against the part that names it.
    XmlNodePtr Read(const QString &path) const { return path.isEmpty() ? XmlNodePtr() : ParseXml(reader->GetFileContent(path)); }
    // Raw bytes of a part, used where only its presence matters, such as whether the custom tags
    // part holds anything at all.
    QByteArray Bytes(const QString &path) const { return reader->GetFileContent(path); }
    static QString Resolve(const QString &from, const QString &reference)
    {
        // An empty reference gives an empty path, which Read turns into a null tree without asking
        // the reader, so a missing element in the XML simply reads as no part.
        return reference.isEmpty() ? QString() : OfdPathHelper::Resolve(from, reference);
    }
    // A null node and a missing child both give an empty string; the text is trimmed so whitespace
    // around a location in the XML does not change the resolved path.
    static QString ChildText(const XmlNodePtr &node, const QString &name)
    {
        const XmlNodePtr child = node ? node->GetChild(name) : XmlNodePtr();
        return child ? child->GetText().trimmed() : QString();
    }

private:
    // The same reader the test slot gives the document, so expectations and answers come from one
    // opened package.
    QSharedPointer<OfdFileReader> reader;
};

// Element names counted as drawn page objects; CompositeObject is not counted here, only the unit
// it references.
const QStringList ObjectNames{"TextObject", "PathObject", "ImageObject"};

// Objects written in the layers, and the resources they name.
void CollectDeclared(const XmlNodePtr &element, int &objects, QList<QPair<QString, int>> &references)
{
    // Walks the whole subtree depth first, so objects nested in groups count too; each reference
    // is stored with a kind name that CheckReference dispatches on. For example, a TextObject with
    // Font="5" and DrawParam="3" adds one object and the pairs (Font, 5) and (DrawParam, 3).
    const QString &name = element->GetName();
    if (ObjectNames.contains(name))
        ++objects;
    if (name == QLatin1String("CompositeObject"))
        references.append({"CompositeGraphicUnit", element->GetAttributeInt("ResourceID", 0)});
    if (name == QLatin1String("TextObject"))
        references.append({"Font", element->GetAttributeInt("Font", 0)});
    if (name == QLatin1String("ImageObject"))
        references.append({"MultiMedia", element->GetAttributeInt("ResourceID", 0)});
    // DrawParam may appear on any element, so it is recorded only when the attribute is present
    // and non-empty; elements without it add nothing.
    if (!element->GetAttribute("DrawParam").isEmpty())
        references.append({"DrawParam", element->GetAttributeInt("DrawParam", 0)});
    for (const XmlNodePtr &child : element->GetChildren())
        CollectDeclared(child, objects, references);
}

// Returns an empty string when the reference resolves and a readable problem otherwise; the text
// doubles as the key CheckPages uses to list each problem once, so a font missing on ten pages is
// reported a single time.
QString CheckReference(OfdFileManage &document, const QString &kind, int id)
{
    if (kind == QLatin1String("Font")) {
        const auto font = document.GetFont(id);
        if (!font)
            return QString("no font %1").arg(id);
        // A font that names no file passes; one that names a file must also have its bytes loaded.
        if (!font->FontFile.isEmpty() && font->FontBytes.isEmpty())
            return QString("font file %1 unreadable").arg(font->FontFile);
    } else if (kind == QLatin1String("MultiMedia")) {
        const auto media = document.GetMultiMedia(id, 0);
        // A multimedia entry counts as resolved only if its file can be read and is non-empty.
        if (!media || document.ReadFile(media->MediaFile).isEmpty())
            return QString("multimedia %1 missing or unreadable").arg(id);
    } else if (kind == QLatin1String("DrawParam")) {
        if (!document.GetDrawParam(id, 0))
            return QString("no draw param %1").arg(id);
    } else if (!document.GetCompositeGraphicUnit(id, 0)) {
        return QString("no composite unit %1").arg(id);
    }
    return QString();
}

// A null area or a missing PhysicalBox gives an empty rectangle, which CheckPages treats as having
// no box of its own.
QRectF BoxOf(const XmlNodePtr &area)
{
    const XmlNodePtr box = area ? area->GetChild("PhysicalBox") : XmlNodePtr();
    return box ? ParseRect(box->GetText()) : QRectF();
}

} // namespace

// One data-driven slot per package file. The helpers report through QTest macros, which return
// from the helper they fail in rather than from the slot, so the slot checks for a failure between
// helpers.
class TestCorpusDocument : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every data row, together with its reader.
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdFileReader> reader;
    // Parsed tree of the part named by DocRoot, and its resolved path; page, annotation,
    // attachment and tag locations resolve against that path.
    XmlNodePtr documentXml;
    QString documentPath;

    // Compares page count, ids, content locations, page boxes, object counts, resource references
    // and templates page by page. With strict set, any unresolved resource fails the row;
    // otherwise the problems are only logged.
    void CheckPages(bool strict)
    {
        const PackageXml package(reader);
        const XmlNodePtr pages = documentXml->GetChild("Pages");
        const XmlNodeList pageNodes = pages ? pages->GetChildrenByName("Page") : XmlNodeList();
        QCOMPARE(document->GetPageCount(), pageNodes.size());
        QSet<int> templateIds;
        // CommonData is read without a null check, so every package under test must have it.
        for (const XmlNodePtr &templatePage : documentXml->GetChild("CommonData")->GetChildrenByName("TemplatePage"))
            templateIds.insert(templatePage->GetAttributeInt("ID", 0));
        // Document-wide box, used for pages whose own Area gives no positive size.
        const QRectF documentBox = BoxOf(documentXml->GetChild("CommonData")->GetChild("PageArea"));

        QStringList unresolved;
        for (int index = 0; index < pageNodes.size(); ++index) {
            const int pageId = pageNodes.at(index)->GetAttributeInt("ID", 0);
            // BaseLoc is relative to the document part, so it resolves against documentPath, and
            // the model's page entry must hold the same resolved path.
            const QString contentPath = PackageXml::Resolve(documentPath, pageNodes.at(index)->GetAttribute("BaseLoc"));
            QCOMPARE(document->GetPageIdAt(index), pageId);
            QCOMPARE(document->GetPageEntry(index)->BaseLoc, contentPath);
            const XmlNodePtr content = package.Read(contentPath);
            QVERIFY2(content, qPrintable(contentPath));

            QRectF box = BoxOf(content->GetChild("Area"));
            // A box with zero or negative width or height counts as absent. For example, a page
            // without Area falls back to the document's box, while a page whose box is 0 0 210 297
            // keeps its own.
            if (box.width() <= 0 || box.height() <= 0)
                box = documentBox;
            QCOMPARE(document->GetPageArea(pageId, 0), box);

            const QSharedPointer<OfdXmlPage> page = document->GetPage(pageId);
            QVERIFY(page);
            page->EnsureParsed();
            int declaredObjects = 0;
            QList<QPair<QString, int>> references;
            if (const XmlNodePtr body = content->GetChild("Content"))
                CollectDeclared(body, declaredObjects, references);
            const QSharedPointer<OfdPageObjectList> items = page->GetAllPageItems();
            QVERIFY(items);
            // Only a lower bound is enforced: the model may report more items than the TextObject,
            // PathObject and ImageObject elements counted, but never fewer.
            QVERIFY2(items->size() >= declaredObjects,
                     qPrintable(QString("%1: %2 of %3 objects").arg(contentPath).arg(items->size()).arg(declaredObjects)));
            for (const auto &reference : references) {
                const QString problem = CheckReference(*document, reference.first, reference.second);
                // The same problem found on several pages is kept once, in first-seen order.
                if (!problem.isEmpty() && !unresolved.contains(problem))
                    unresolved.append(problem);
            }

            QSet<int> pageTemplateIds;
            // The set holds each template id once for the lookups below, while the count
            // comparison uses the raw element count, duplicates included.
            for (const XmlNodePtr &pageTemplate : content->GetChildrenByName("Template"))
                pageTemplateIds.insert(pageTemplate->GetAttributeInt("TemplateID", 0));
            const QSharedPointer<OfdPageTemplateList> templates = document->GetPageTemplates(pageId);
            QCOMPARE(templates ? templates->GetCount() : 0, content->GetChildrenByName("Template").size());
            for (int templateId : qAsConst(pageTemplateIds)) {
                const QSharedPointer<OfdXmlPage> templatePage = document->GetTemplatePage(templateId);
                // A template page must exist exactly when its id is declared in CommonData, so a
                // reference to an undeclared id must yield none.
                QCOMPARE(!templatePage.isNull(), templateIds.contains(templateId));
                if (templatePage) {
                    templatePage->EnsureParsed();
                    // A second request after parsing must hand back the same object, so template
                    // pages are shared rather than rebuilt per request.
                    QCOMPARE(document->GetTemplatePage(templateId), templatePage);
                }
            }
        }
        // Strict rows fail on any unresolved reference, listing them all joined by semicolons.
        if (strict)
            QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved.join("; ")));
        else if (!unresolved.isEmpty())
            qInfo() << "unresolved:" << unresolved;
    }

    // Counts Annot elements per page id across the annotation index and its per-page files. The
    // model must report annotations exactly for those pages, with the same total for each.
    void CheckAnnotations()
    {
        const PackageXml package(reader);
        const QString indexPath = PackageXml::Resolve(documentPath, PackageXml::ChildText(documentXml, "Annotations"));
        const XmlNodePtr index = package.Read(indexPath);
        QHash<int, int> annotsPerPage;
        for (const XmlNodePtr &page : index ? index->GetChildrenByName("Page") : XmlNodeList()) {
            const XmlNodePtr file = package.Read(PackageXml::Resolve(indexPath, PackageXml::ChildText(page, "FileLoc")));
            // Several index entries for one page add up. An unreadable file still creates that
            // page's entry with zero, so the model must then say the page has annotations yet hold
            // no Annot in them.
            annotsPerPage[page->GetAttributeInt("PageID", 0)] += file ? file->GetChildrenByName("Annot").size() : 0;
        }
        QCOMPARE(document->HasAnnotations(), !annotsPerPage.isEmpty());
        for (auto it = annotsPerPage.cbegin(); it != annotsPerPage.cend(); ++it) {
            QVERIFY(document->HasPageAnnotations(it.key()));
            int annots = 0;
            const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(it.key());
            // A null list counts as no files and so zero annotations.
            for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList())
                annots += file->GetAnnots().size();
            QCOMPARE(annots, it.value());
        }
    }

    // Attachments are matched by ID. Their FileLoc resolves against the attachments part, not the
    // document part.
    void CheckAttachmentsAndTags()
    {
        const PackageXml package(reader);
        const QString attachmentsPath =
            PackageXml::Resolve(documentPath, PackageXml::ChildText(documentXml, "Attachments"));
        const XmlNodePtr attachments = package.Read(attachmentsPath);
        const XmlNodeList entries = attachments ? attachments->GetChildrenByName("Attachment") : XmlNodeList();
        QCOMPARE(document->GetAttachments()->size(), entries.size());
        for (const XmlNodePtr &entry : entries) {
            const auto attachment = document->GetAttachment(entry->GetAttribute("ID"));
            QVERIFY(attachment);
            QCOMPARE(attachment->GetFileLoc(),
                     PackageXml::Resolve(attachmentsPath, PackageXml::ChildText(entry, "FileLoc")));
        }

        const QString tagsPath = PackageXml::Resolve(documentPath, PackageXml::ChildText(documentXml, "CustomTags"));
        const XmlNodePtr tags = package.Read(tagsPath);
        // The model must hold custom tags exactly when the tags part has bytes, whether or not
        // those bytes parse.
        QCOMPARE(!document->GetCustomTags().isNull(), !package.Bytes(tagsPath).isEmpty());
        const XmlNodePtr firstTag = tags ? tags->GetChild("CustomTag") : XmlNodePtr();
        // The first tag is required only when the file it names exists and parses.
        if (firstTag && package.Read(PackageXml::Resolve(tagsPath, PackageXml::ChildText(firstTag, "FileLoc"))))
            QVERIFY(document->GetCustomTags()->GetFirstTag());
    }

    // The signatures list is named in DocBody, so its path resolves from OFD.xml, and each
    // signature file resolves from the list's own location. Every StampAnnot under SignedInfo must
    // appear as one seal stamp, and each stamp's page index must be the index of the page its
    // PageRef id names.
    void CheckSeals(const XmlNodePtr &docBody)
    {
        const PackageXml package(reader);
        const QString signaturesPath = PackageXml::Resolve("OFD.xml", PackageXml::ChildText(docBody, "Signatures"));
        const XmlNodePtr signatures = package.Read(signaturesPath);
        const XmlNodeList entries = signatures ? signatures->GetChildrenByName("Signature") : XmlNodeList();
        OfdSignatureList list;
        // GetSignatures fills the list and returns its count; only the count is compared.
        QCOMPARE(document->GetSignatures(list), entries.size());
        int stamps = 0;
        for (const XmlNodePtr &entry : entries) {
            const XmlNodePtr signature =
                package.Read(PackageXml::Resolve(signaturesPath, entry->GetAttribute("BaseLoc")));
            const XmlNodePtr signedInfo = signature ? signature->GetChild("SignedInfo") : XmlNodePtr();
            stamps += signedInfo ? signedInfo->GetChildrenByName("StampAnnot").size() : 0;
        }
        const OfdSealStampList sealStamps = document->GetAllSealStamps();
        QCOMPARE(sealStamps.size(), stamps);
        for (const QSharedPointer<OfdSealStamp> &stamp : sealStamps)
            QCOMPARE(stamp->PageIndex, document->GetPageIndexById(TextToInt(stamp->PageRef)));
    }

private slots:
    // Repository samples run strict and at least four must be found; extra corpus files only log
    // what stays unresolved.
    void EveryFileOpensAndAnswersAsItsXml_data()
    {
        QTest::addColumn<QString>("path");
        // Samples kept here must resolve every resource their pages use.
        QTest::addColumn<bool>("strict");
        const QStringList repository = InTreeCorpusFiles();
        QVERIFY(repository.size() >= 4);
        for (const QString &path : repository)
            QTest::newRow(qPrintable("repo/" + QFileInfo(path).fileName())) << path << true;
        for (const QString &path : ExtraCorpusFiles())
            QTest::newRow(qPrintable("corpus/" + QFileInfo(path).fileName())) << path << false;
    }

    void EveryFileOpensAndAnswersAsItsXml()
    {
        QFETCH(QString, path);
        QFETCH(bool, strict);
        reader = QSharedPointer<OfdFileReader>::create();
        // Every row starts from a fresh reader and document, so nothing found for one file carries
        // over to the next.
        QVERIFY(reader->Open(path));
        document.reset(new OfdFileManage);
        document->SetWeakSelf(document);
        document->SetFileReader(reader);
        QVERIFY(document->ParseFile());

        const PackageXml package(reader);
        // OFD.xml at the package root is the entry point. DocRoot under its DocBody names the
        // document part relative to it; the tree's root is used without a null check, so every
        // package must have it.
        const XmlNodePtr root = package.Read("OFD.xml");
        const XmlNodePtr docBody = root->GetChild("DocBody");
        documentPath = PackageXml::Resolve("OFD.xml", PackageXml::ChildText(docBody, "DocRoot"));
        documentXml = package.Read(documentPath);
        QVERIFY(documentXml);
        QCOMPARE(document->GetXmlDocument()->GetPath(), documentPath);
        // The page count read by CountOfdPages must match the model's.
        QCOMPARE(CountOfdPages(path, 0), document->GetPageCount());

        CheckPages(strict);
        // The helpers' failures return only from the helper, so the slot checks here before going
        // on to the next one.
        if (QTest::currentTestFailed())
            return;
        CheckAnnotations();
        if (QTest::currentTestFailed())
            return;
        CheckAttachmentsAndTags();
        if (QTest::currentTestFailed())
            return;
        CheckSeals(docBody);
        // Summary line for the file, printed once the checks above have run without the slot
        // returning.
        OfdSignatureList signatures;
        qInfo("%s: %d pages, %d signatures, %d seal stamps, %d attachments, custom tags %s, annotations %s",
              qPrintable(QFileInfo(path).fileName()), document->GetPageCount(), document->GetSignatures(signatures),
              int(document->GetAllSealStamps().size()), int(document->GetAttachments()->size()),
              document->GetCustomTags() ? "yes" : "no", document->HasAnnotations() ? "yes" : "no");
    }
};

OFD_TEST_MAIN(TestCorpusDocument)
#include "tst_corpusdocument.moc"
