/*
 * Rebuilds OFD packages through EditFileSave and checks the bytes it produces. A data-driven test
 * feeds it every corpus and save/data sample, then validates the zip and XML, the IDs and
 * references, the carried counts, the annotation counts and the pixel differences of every page
 * against the source. Helpers read a package either as an OfdFileManage model through
 * OfdFileReader or as raw zip entries. Further tests cover the refusal to drop signatures and its
 * override, saving over the source's own file (a failed write included), and media that is
 * declared but not shown.
 */
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "package/OfdZipWriter.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "print/OfdToImage.h"
#include "render/TileCompare.h"
#include "save/EditFileSave.h"
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/FileSizeLimit.h"
#include "support/ImageDump.h"
#include "support/OfdPackageBuilder.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PagePixelCompare.h"
#include "support/RebuiltPackageRefs.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

// Whole sample documents rebuilt as the page editor's save rebuilds them, every page written
// back from its own model without edits: a sound package, IDs from 1 that all resolve,
// everything of Document.xml, the attachments and custom tags carried over, every page drawn
// as before, and signatures dropped only with leave.
namespace {

// Both the original and the rebuild are rendered at this DPI inside a DpiScope, so their page
// images match in size and can be compared pixel for pixel.
const double RenderDpi = 96;

// The in-tree corpus plus every .ofd in save/data, sorted by name so the data rows keep a stable
// order.
QStringList RebuildFiles()
{
    QStringList files = InTreeCorpusFiles();
    const QDir dir(TestSourcePath(QStringLiteral("save/data")));
    for (const QString &name : dir.entryList({QStringLiteral("*.ofd")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QSharedPointer<OfdFileManage> OpenPath(const QString &path)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    // A failed open yields a null pointer, which the tests catch with QVERIFY.
    return reader->Open(path) ? OfdFileManage::OpenParsed(reader, 0) : QSharedPointer<OfdFileManage>();
}

int AnnotationCount(const QSharedPointer<OfdFileManage> &document)
{
    int count = 0;
    for (int index = 0; index < document->GetPageCount(); ++index) {
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(index));
        // Sums the annotations of every annotation file of every page; a page without a list adds
        // nothing, because the loop condition checks files first.
        for (int file = 0; files && file < files->size(); ++file)
            count += files->at(file)->GetAnnots().size();
    }
    return count;
}

// The rebuild without the XML files it carried byte for byte because the source's were not
// well-formed (no reader can read them, so nothing in them is renumbered): the checks hold
// for everything the rebuild writes itself.
QByteArray WithoutCarriedMalformedParts(const QByteArray &rebuilt, const QByteArray &original)
{
    // Keyed by bytes, so a carried part is recognised in the rebuild whatever entry name it got
    // there.
    QSet<QByteArray> malformed;
    for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
        // An .xml entry that EntryTree cannot parse counts as malformed; non-XML entries are never
        // candidates.
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) && !CreatedPackageCheck::EntryTree(original, name))
            malformed.insert(CreatedPackageCheck::Entry(original, name));
    }
    // With nothing malformed, the rebuild is checked as it is, without rezipping.
    if (malformed.isEmpty())
        return rebuilt;
    OfdZipWriter writer;
    for (const QString &name : CreatedPackageCheck::EntryNames(rebuilt)) {
        auto entry = PackageEntryPtr::create();
        entry->Path = name;
        entry->Data = CreatedPackageCheck::Entry(rebuilt, name);
        // A rebuilt entry is dropped whenever its bytes equal a malformed source part, even if it
        // is a different part with the same bytes.
        if (!malformed.contains(entry->Data))
            writer.AddFile(entry);
    }
    // The filtered zip serves only the xmllint, ID and reference checks; the unzip and
    // carried-count checks still use the full rebuild.
    return writer.Finish();
}

// Renders every page of the original, with its signatures removed because the rebuild drops them,
// and of the rebuild, and returns the difference IsWorseThan ranks worst. When either package
// fails to parse or the page counts differ, the untouched default with a negative page comes back.
PagePixelCompare::PageDifference WorstPage(const QByteArray &original, const QByteArray &rebuilt, int pageCount)
{
    DpiScope dpi(RenderDpi);
    OfdToImage expected;
    OfdToImage actual;
    PagePixelCompare::PageDifference worst;
    if (!expected.ParseOfdData(PackageWithoutSignatures(original), 0) || !actual.ParseOfdData(rebuilt, 0)
        || actual.GetPageCount() != pageCount)
        return worst;
    for (int index = 0; index < pageCount; ++index) {
        // Both images are converted to RGB32 at scale 1.0, so the comparison sees one format.
        const QImage reference = expected.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage rendered = actual.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(index, reference, rendered);
        // The first page is always taken; later pages replace it only when worse.
        if (worst.page < 0 || difference.IsWorseThan(worst))
            worst = difference;
    }
    return worst;
}

// A 4×4 PNG of one colour. Different colours give different bytes, so the image can be found in
// the rebuilt zip by its content.
QByteArray PngBytes(const QColor &colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The entry of the rebuilt package whose MediaFile some resource part names, resolved by file name.
bool DeclaresMediaFile(const QByteArray &zip, const QString &fileName)
{
    for (const QString &name : CreatedPackageCheck::EntryNames(zip)) {
        const XmlNodePtr root = name.endsWith(QLatin1String(".xml")) ? CreatedPackageCheck::EntryTree(zip, name) : XmlNodePtr();
        // Only XML entries whose root is Res are searched, at any depth, and FindDescendant gives
        // one MediaFile per part.
        const XmlNodePtr media = root && root->GetName() == QLatin1String("Res")
                                     ? root->FindDescendant(QStringLiteral("MediaFile"), XmlSearchDepth::Any())
                                     : XmlNodePtr();
        // Compared by last path segment after trimming, so both "unused.png" and
        // "/Doc_0/Res/unused.png" match the file name unused.png.
        if (media && media->GetText().trimmed().section(QLatin1Char('/'), -1) == fileName)
            return true;
    }
    return false;
}

} // namespace

class TstWholePackageRebuild : public QObject
{
    Q_OBJECT

private slots:
    void everyPartSurvivesTheRebuild_data();
    void everyPartSurvivesTheRebuild();
    void signaturesAreDroppedOnlyWithLeave();
    void theTargetIsReplacedWhole();
    void declaredResourcesSurviveTheRebuild();
};

void TstWholePackageRebuild::everyPartSurvivesTheRebuild_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &file : RebuildFiles())
        QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
}

void TstWholePackageRebuild::everyPartSurvivesTheRebuild()
{
    QFETCH(QString, path);
    const QByteArray original = ReadFileBytes(path);
    const QSharedPointer<OfdFileManage> source = OpenPath(path);
    QVERIFY(source);
    const int pageCount = source->GetPageCount();

    EditFileSave save(source);
    // Signed samples would otherwise be refused and give empty bytes.
    save.SetDropSignatures(true);
    const QByteArray rebuilt = save.BuildPackage();
    QVERIFY(!rebuilt.isEmpty());
    // BuildPackage must leave the source file untouched.
    QCOMPARE(ReadFileBytes(path), original);

    // An empty string means unzip found no problem.
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(rebuilt), QString());
    const QByteArray written = WithoutCarriedMalformedParts(rebuilt, original);
    QCOMPARE(CreatedPackageCheck::XmllintProblems(written), QString());
    const QStringList problems = CreatedPackageCheck::IdProblems(written) + RebuiltPackageRefs::Problems(written);
    // Only the first five problems go into the message.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));

    // Carried items, counted per kind as strings such as "Attachments=1", must match the source.
    QCOMPARE(RebuiltPackageRefs::CarriedCounts(rebuilt), RebuiltPackageRefs::CarriedCounts(original));
    // Destinations are compared as indexes, so renumbering IDs must not change where they lead.
    for (const QString &entry : {QStringLiteral("Outlines"), QStringLiteral("Bookmarks"), QStringLiteral("Actions")})
        QCOMPARE(RebuiltPackageRefs::DestinationsByIndex(rebuilt, entry),
                 RebuiltPackageRefs::DestinationsByIndex(original, entry));

    OfdToImage check;
    QVERIFY(check.ParseOfdData(rebuilt, 0));
    // The reparsed rebuild has as many annotations as the source model.
    QCOMPARE(AnnotationCount(check.GetFileManage()), AnnotationCount(source));

    const PagePixelCompare::PageDifference worst = WorstPage(original, rebuilt, pageCount);
    // A negative page means a package failed to render or the page counts differ.
    QVERIFY2(worst.page >= 0, "the rebuild does not open with every page");
    const QString baseName = QFileInfo(path).completeBaseName();
    qInfo().noquote() << QStringLiteral("worst: ") + PagePixelCompare::Describe(baseName, worst);
    // A side-by-side image is kept only for documents that fail.
    if (!worst.Passes())
        ImageDump::Keep(TileCompare::SideBySide(worst.reference, worst.rendered),
                        QStringLiteral("rebuild_%1_page%2").arg(baseName).arg(worst.page + 1));
    QVERIFY2(worst.Passes(), qPrintable(PagePixelCompare::Describe(baseName, worst)));
}

void TstWholePackageRebuild::signaturesAreDroppedOnlyWithLeave()
{
    const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_converter_999.ofd"));
    const QSharedPointer<OfdFileManage> source = OpenPath(path);
    QVERIFY(source);
    EditFileSave save(source);
    // The sample is signed, so without the flag the rebuild is refused.
    QVERIFY(save.SignatureCount() > 0);

    // Refusal gives empty bytes and names its reason in GetOutcome.
    QVERIFY(save.BuildPackage().isEmpty());
    QCOMPARE(save.GetOutcome(), EditFileSave::Outcome::SignaturesWouldBeDropped);

    save.SetDropSignatures(true);
    const QByteArray rebuilt = save.BuildPackage();
    QCOMPARE(save.GetOutcome(), EditFileSave::Outcome::Saved);
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(rebuilt, QStringLiteral("OFD.xml"));
    QVERIFY(root);
    // Neither the Signatures element of OFD.xml nor any entry whose name contains Sign remains.
    QVERIFY(!root->FindDescendant(QStringLiteral("Signatures"), XmlSearchDepth::Any()));
    QVERIFY(!CreatedPackageCheck::EntryNames(rebuilt).join(' ').contains(QLatin1String("Sign")));
}

void TstWholePackageRebuild::theTargetIsReplacedWhole()
{
    const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_layout_AddAttachment.ofd"));
    const QByteArray original = ReadFileBytes(path);
    QTemporaryDir folder;
    const QString copyPath = folder.filePath(QStringLiteral("doc.ofd"));
    QVERIFY(WriteFileBytes(copyPath, original));
    const QSharedPointer<OfdFileManage> source = OpenPath(copyPath);
    QVERIFY(source);

    // A full disk: the new package cannot be written whole, so the document's own file stays
    // byte for byte and nothing is left beside it.
    EditFileSave refused(source);
    QString target = copyPath;
    EditFileSave::Outcome outcome = EditFileSave::Outcome::Saved;
    {
        // Writes are capped at a quarter of the original's size inside this block, so the whole
        // package cannot be written; IsActive makes the test fail if the cap was not set.
        FileSizeLimit limit(original.size() / 4);
        QVERIFY(limit.IsActive());
        outcome = refused.Save(target);
    }
    QCOMPARE(outcome, EditFileSave::Outcome::Failed);
    QCOMPARE(ReadFileBytes(copyPath), original);
    // Only doc.ofd is in the folder: no temporary or partial file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.ofd")});

    // Saved over its own file, named without the suffix: the reader lets go and the new
    // package takes the file's place whole.
    target = folder.filePath(QStringLiteral("doc"));
    EditFileSave save(source);
    QCOMPARE(save.Save(target), EditFileSave::Outcome::Saved);
    QCOMPARE(target, copyPath);
    const QByteArray written = ReadFileBytes(copyPath);
    // Different bytes show that the file was really replaced.
    QVERIFY(written != original);
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(written), QString());
    QVERIFY(RebuiltPackageRefs::CarriedCounts(written).contains(QLatin1String("Attachments=1")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.ofd")});
}

// A picture the document declares but no page shows is rebuilt with its declaration; one whose
// declaration names a folder the package lacks keeps its stored file.
void TstWholePackageRebuild::declaredResourcesSurviveTheRebuild()
{
    const QByteArray unused = PngBytes(Qt::red);
    const QByteArray misplaced = PngBytes(Qt::blue);
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // One page, plus a DocumentRes part that declares the two pictures.
    builder.SetDocumentXml(20, OfdPackageBuilder::PageEntry(1, 0), QStringLiteral("0 0 210 297"),
                           QStringLiteral("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"));
    builder.SetXml(QStringLiteral("Doc_0/DocumentRes.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("Res"),
                                           QStringLiteral("<ofd:MultiMedias>"
                                                          "<ofd:MultiMedia ID=\"10\" Type=\"Image\"><ofd:MediaFile>unused.png</ofd:MediaFile></ofd:MultiMedia>"
                                                          "<ofd:MultiMedia ID=\"11\" Type=\"Image\"><ofd:MediaFile>/Doc_0/Lost/lost.png</ofd:MediaFile></ofd:MultiMedia>"
                                                          "</ofd:MultiMedias>"),
                                           QStringLiteral(" BaseLoc=\"Res\"")));
    builder.SetEntry(QStringLiteral("Doc_0/Res/unused.png"), unused);
    builder.SetEntry(QStringLiteral("Doc_0/Res/lost.png"), misplaced);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("resources.ofd"));
    QVERIFY(builder.WriteTo(path));
    const QSharedPointer<OfdFileManage> source = OpenPath(path);
    QVERIFY(source);
    EditFileSave save(source);
    const QByteArray rebuilt = save.BuildPackage();
    QVERIFY(!rebuilt.isEmpty());
    // The rebuilt unused picture is found by its bytes, since its entry name may change.
    QString unusedEntry;
    for (const QString &name : CreatedPackageCheck::EntryNames(rebuilt)) {
        if (CreatedPackageCheck::Entry(rebuilt, name) == unused)
            unusedEntry = name;
    }
    QVERIFY(!unusedEntry.isEmpty());
    // Some MediaFile of a Res part must still name its file.
    QVERIFY(DeclaresMediaFile(rebuilt, unusedEntry.section(QLatin1Char('/'), -1)));
    // The misplaced picture keeps its stored path and bytes.
    QCOMPARE(CreatedPackageCheck::Entry(rebuilt, QStringLiteral("Doc_0/Res/lost.png")), misplaced);
}

OFD_TEST_MAIN(TstWholePackageRebuild)
#include "tst_wholepackagerebuild.moc"
