/*
 * Checks every sample package by reading each page two ways and comparing them. A recursive walk
 * over the parsed element tree counts the objects and composites a content part declares and
 * collects the resources it names. CorpusDocument's stream reader then reads the same bytes into
 * layers, whose object count must reach at least the declared count. Each collected reference is
 * resolved through the document, including reading the font and media files it names. Unresolved
 * references fail samples kept in the repository and are only reported for extra corpus files.
 */
#include "CorpusDocument.h"

#include "model/OfdPageItem.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QFileInfo>

namespace {

// Element names counted as drawable objects; composites are counted apart because their objects
// come from the unit they reference.
const QStringList ObjectNames{QStringLiteral("TextObject"), QStringLiteral("PathObject"),
                              QStringLiteral("ImageObject")};

// What a content part declares, read from its element tree independently of the stream reader.
struct DeclaredContent
{
    int objects = 0;
    int composites = 0;
    // Duplicates are kept here; the page loop drops repeated problems instead.
    QList<QPair<QString, int>> references; // kind, resource ID
};

// Walks every descendant, so nested objects are counted too; one element can add several
// references, e.g. a text object with a DrawParam adds a Font pair and a DrawParam pair.
void CollectReferences(const XmlNodePtr &element, DeclaredContent &declared)
{
    const QString &name = element->GetName();
    if (ObjectNames.contains(name))
        ++declared.objects;
    if (name == QLatin1String("CompositeObject")) {
        ++declared.composites;
        // A missing ResourceID is recorded as ID 0.
        declared.references.append({"CompositeGraphicUnit", element->GetAttributeInt("ResourceID", 0)});
    }
    if (name == QLatin1String("TextObject"))
        declared.references.append({"Font", element->GetAttributeInt("Font", 0)});
    if (name == QLatin1String("ImageObject"))
        declared.references.append({"MultiMedia", element->GetAttributeInt("ResourceID", 0)});
    // Checked on the text, not the number, so only elements that set DrawParam add a reference.
    if (!element->GetAttribute("DrawParam").isEmpty())
        declared.references.append({"DrawParam", element->GetAttributeInt("DrawParam", 0)});
    for (const XmlNodePtr &child : element->GetChildren())
        CollectReferences(child, declared);
}

DeclaredContent Declared(const QByteArray &bytes)
{
    DeclaredContent declared;
    const XmlNodePtr root = ParseXml(bytes);
    // Without a root or a Content element every count stays zero.
    if (const XmlNodePtr content = root ? root->GetChild("Content") : XmlNodePtr())
        CollectReferences(content, declared);
    return declared;
}

// Empty when the reference resolves, with the files it names readable; otherwise why not.
QString CheckReference(CorpusDocument &document, const QString &kind, int id)
{
    if (kind == QLatin1String("Font")) {
        const auto font = document.GetFont(id);
        if (!font)
            return QStringLiteral("no font %1").arg(id);
        // A font without a file is accepted; one that names a file must read as non-empty bytes.
        if (!font->FontFile.isEmpty() && document.ReadFile(font->FontFile).isEmpty())
            return QStringLiteral("font file %1 unreadable").arg(font->FontFile);
    } else if (kind == QLatin1String("MultiMedia")) {
        const auto media = document.GetMultiMedia(id, 0);
        if (!media)
            return QStringLiteral("no multimedia %1").arg(id);
        // Unlike a font, media must always name a file with content.
        if (document.ReadFile(media->MediaFile).isEmpty())
            return QStringLiteral("media file %1 unreadable").arg(media->MediaFile);
    } else if (kind == QLatin1String("DrawParam")) {
        if (!document.GetDrawParam(id, 0))
            return QStringLiteral("no draw param %1").arg(id);
    } else if (!document.GetCompositeGraphicUnit(id, 0)) {
        return QStringLiteral("no composite unit %1").arg(id);
    }
    return QString();
}

} // namespace

class TestCorpusContent : public QObject
{
    Q_OBJECT

private slots:
    void RepositorySamplesArePresent()
    {
        const QStringList files = InTreeCorpusFiles();
        QVERIFY2(files.size() >= 4, qPrintable(InTreeCorpusFile(QString())));
        QVERIFY(QFileInfo::exists(InTreeCorpusFile(QStringLiteral("SOURCES.tsv"))));
    }

    void EveryPageReadsIntoObjects_data()
    {
        QTest::addColumn<QString>("path");
        // Samples kept here must resolve every resource they use; those of PELMORA_CORPUS_DIR
        // are only reported.
        QTest::addColumn<bool>("strict");
        for (const QString &path : InTreeCorpusFiles())
            QTest::newRow(qPrintable("repo/" + QFileInfo(path).fileName())) << path << true;
        for (const QString &path : ExtraCorpusFiles())
            QTest::newRow(qPrintable("corpus/" + QFileInfo(path).fileName())) << path << false;
    }

    void EveryPageReadsIntoObjects()
    {
        QFETCH(QString, path);
        QFETCH(bool, strict);
        auto reader = QSharedPointer<OfdFileReader>::create();
        QVERIFY(reader->Open(path));
        const auto document = CorpusDocument::Open(reader);
        QVERIFY(document);
        QVERIFY(document->GetPageCount() > 0);

        QStringList unresolved;
        int objectTotal = 0;
        for (int index = 0; index < document->GetPageCount(); ++index) {
            const auto entry = document->GetPageEntry(index);
            QVERIFY(entry);
            const QByteArray bytes = document->ReadFile(entry->BaseLoc);
            QVERIFY2(!bytes.isEmpty(), qPrintable(entry->BaseLoc));
            const DeclaredContent declared = Declared(bytes);
            // Reads the same bytes Declared parsed, so both counts describe one content part.
            const CorpusDocument::Page page = document->ReadPage(entry->BaseLoc, bytes);
            QVERIFY2(page.wellFormed, qPrintable(entry->BaseLoc));

            // Composite objects only add to the objects written directly in the layers.
            const int count = page.ObjectCount();
            objectTotal += count;
            QVERIFY2(count >= declared.objects,
                     qPrintable(QString("%1: %2 objects of %3").arg(entry->BaseLoc).arg(count).arg(declared.objects)));
            // A page that declares anything must yield objects, even when they come only from
            // composites.
            if (declared.objects + declared.composites > 0)
                QVERIFY(count > 0);
            for (const auto &layer : page.layers) {
                for (const QSharedPointer<OfdPageItem> &item : *layer->GetPageItems()) {
                    QVERIFY(item);
                    // Each item must have a type from 1 to 3 and lead back to the document that
                    // read it.
                    QVERIFY(item->GetType() >= 1 && item->GetType() <= 3);
                    QCOMPARE(item->GetFileManage(), document->GetSelf());
                }
            }
            for (const auto &reference : declared.references) {
                const QString problem = CheckReference(*document, reference.first, reference.second);
                // Each distinct problem is listed once, however many pages repeat it.
                if (!problem.isEmpty() && !unresolved.contains(problem))
                    unresolved.append(problem);
            }
        }
        qInfo("%s: %d pages, %d objects, %d resource parts", qPrintable(QFileInfo(path).fileName()),
              document->GetPageCount(), objectTotal, document->GetResPartCount());
        // Strict samples fail on any unresolved reference; the others only log them.
        if (strict)
            QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved.join("; ")));
        else if (!unresolved.isEmpty())
            qInfo() << QFileInfo(path).fileName() << "unresolved:" << unresolved;
    }
};

OFD_TEST_MAIN(TestCorpusContent)
#include "tst_corpuscontent.moc"
