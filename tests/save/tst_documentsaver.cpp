/*
 * Tests DocumentSaver, which writes an opened OFD package back to disk, against a sample package
 * copied fresh into a temporary folder for each case. Each case opens the copy through
 * SavedDocumentView and makes a change: usually a bookmark, sometimes a record put straight into
 * the document's changed-part table. It then saves through the view or through a DocumentSaver
 * over it, and reads the written zip back with the support checks. The cases cover saving onto the
 * own file or elsewhere, removed and duplicate parts, encryption across a failed then retried
 * save, impossible targets, how untouched entries are copied, long and climbing entry names,
 * links, and files replaced after opening. The temporary folder and the original bytes are shared
 * by all cases, and initTestCase must fill the bytes before Fresh is called without its own.
 */
#include "support/CreatedPackageCheck.h"
#include "support/FileSizeLimit.h"
#include "support/OfdPackageBuilder.h"
#include "support/PackageChecks.h"
#include "support/SavedDocumentView.h"
#include "support/SchemaRules.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "model/OfdChangedPart.h"
#include "core/XmlParseWrite.h"
#include "save/DocumentSaver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The sample package's first page content: checked to survive removals and to come out encrypted
// exactly once.
const QString PagePart = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");

// Builds the record the tests add to the document's changed-part table, standing for an edit made
// without the user interface.
QSharedPointer<OfdChangedPart> Part(const QString &path, const QByteArray &bytes, int kind)
{
    auto part = QSharedPointer<OfdChangedPart>::create();
    part->Path = path;
    part->Data = bytes;
    part->Kind = kind;
    return part;
}

// Names in the folder that a save may leave behind by mistake.
QStringList Leftovers(const QString &folder)
{
    // A glob match against "*_export_*", so any file holding that text in its name counts,
    // including hidden ones; folders are not listed.
    return QDir(folder).entryList({QStringLiteral("*_export_*")}, QDir::Files | QDir::Hidden);
}
} // namespace

// Each private slot is one Qt Test case. The folder lives as long as the object, so files from
// earlier cases stay on disk, which is why Fresh deletes before writing.
class TestDocumentSaver : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // The sample package as loaded once; every "file stays as it was" check compares against these
    // bytes.
    QByteArray original;

    // Returns an empty path if the write fails, so the following open fails instead of reading a
    // file left by an earlier case. Because an empty argument means "use original", this helper
    // cannot write an empty file.
    QString Fresh(const QString &name, const QByteArray &bytes = {})
    {
        const QString path = folder.filePath(name);
        QFile::remove(path);
        return WriteFileBytes(path, bytes.isEmpty() ? original : bytes) ? path : QString();
    }

private slots:
    // Qt Test runs this before every other slot, so the cases that call Fresh without bytes rely
    // on it.
    void initTestCase()
    {
        original = SavedDocumentView::TestPackage();
        QVERIFY(!original.isEmpty());
    }

    void BookmarkSavedOntoItsOwnFileChangesOnlyItsParts()
    {
        const QString path = Fresh(QStringLiteral("own.ofd"));
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        QVERIFY(opened.AddBookmark(QStringLiteral("第二章")));

        // Saving onto its own path must clear the modified flag, since the file now matches the
        // document.
        QVERIFY(opened.View().SaveDocument(path));
        QVERIFY(!opened.Status()->IsFileModified());
        const QByteArray saved = ReadFileBytes(path);
        QCOMPARE(PackageChecks::Problems(saved), QStringList());
        // ModDate goes into OFD.xml; every other part keeps its bytes.
        QCOMPARE(PackageChecks::DifferentParts(original, saved), QStringList({DocumentPart, QStringLiteral("OFD.xml")}));
        QVERIFY(CreatedPackageCheck::Entry(saved, DocumentPart).contains("第二章"));
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("OFD.xml")).contains("ModDate"));
        QCOMPARE(Leftovers(folder.path()), QStringList());
        // The reader reads the new file, and the written changes are forgotten.
        QVERIFY(opened.reader->GetFileContent(DocumentPart).contains("第二章"));
        QVERIFY(opened.document->GetChangedParts().isEmpty());
        // A second view over the same path shows that the bookmark is on disk and does not live
        // only in the first view's memory.
        SavedDocumentView reopened(path);
        QVERIFY(reopened.IsOpen());
        QVERIFY(reopened.reader->GetFileContent(DocumentPart).contains("第二章"));
    }

    // Save-as to a path in a folder that does not exist yet; the source file must keep its
    // original bytes.
    void SaveAsLeavesTheOriginalAndKeepsTheChangesForTheNextSave()
    {
        const QString path = Fresh(QStringLiteral("source.ofd"));
        const QString copy = folder.filePath(QStringLiteral("as/copy.ofd"));
        SavedDocumentView opened(path);
        QVERIFY(opened.AddBookmark(QStringLiteral("附录")));
        QVERIFY(opened.View().SaveDocument(copy));
        QCOMPARE(ReadFileBytes(path), original);
        QVERIFY(CreatedPackageCheck::Entry(ReadFileBytes(copy), DocumentPart).contains("附录"));
        // A second save of the unmodified view writes the changes again, not the bare original.
        QVERIFY(!opened.Status()->IsFileModified());
        // After the first save-as the modified flag is clear, yet this save must still carry the
        // bookmark into the copy.
        QVERIFY(opened.View().SaveDocument(copy));
        QVERIFY(CreatedPackageCheck::Entry(ReadFileBytes(copy), DocumentPart).contains("附录"));
        QCOMPARE(ReadFileBytes(path), original);
    }

    // An unmodified save onto its own path must not touch the file, which the unchanged
    // modification time shows. A save to the name that differs only in case is treated as another
    // target. Both paths then hold the original bytes, so the check holds whether or not the file
    // system folds case.
    void SameFileCountsLetterCase()
    {
        const QString path = Fresh(QStringLiteral("report.ofd"));
        const QString other = folder.filePath(QStringLiteral("Report.ofd"));
        QFile::remove(other);
        SavedDocumentView opened(path);
        const QDateTime written = QFileInfo(path).lastModified();
        QVERIFY(opened.View().SaveDocument(path));
        QCOMPARE(QFileInfo(path).lastModified(), written);
        QVERIFY(opened.View().SaveDocument(other));
        QCOMPARE(ReadFileBytes(other), original);
    }

    // One removed path exists in the package; the other exists only as a table entry, so the save
    // must skip it without failing.
    void RemovedPartIsNeverWritten_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("in the package") << QStringLiteral("Doc_0/Res/noise.bin");
        QTest::newRow("only in the table") << QStringLiteral("Doc_0/Res/new.bin");
    }
    // The flag is set by hand next to the direct table entry, so the save does not take the
    // untouched-file path shown in SameFileCountsLetterCase.
    void RemovedPartIsNeverWritten()
    {
        QFETCH(QString, part);
        const QString path = Fresh(QStringLiteral("removed.ofd"));
        SavedDocumentView opened(path);
        opened.document->AddChangedPart(Part(part, "gone", OfdChangedPart::Removed));
        opened.Status()->SetFileModified(true);
        QVERIFY(opened.View().SaveDocument(path));
        const QStringList names = CreatedPackageCheck::EntryNames(ReadFileBytes(path));
        QVERIFY(!names.contains(part));
        QVERIFY(names.contains(PagePart));
    }

    // Three parts with identical bytes must each be written under their own name; the added part
    // is given with a leading "/" but must be saved as "Doc_0/c.xml".
    void EqualPartsAreBothWritten()
    {
        const QByteArray twin = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><same/>";
        const QByteArray package = OfdPackageBuilder::Minimal()
                                       .SetEntry(QStringLiteral("Doc_0/a.xml"), twin)
                                       .SetEntry(QStringLiteral("Doc_0/b.xml"), twin)
                                       .Build();
        const QString path = Fresh(QStringLiteral("twins.ofd"), package);
        SavedDocumentView opened(path);
        opened.document->AddChangedPart(Part(QStringLiteral("/Doc_0/c.xml"), twin, OfdChangedPart::Added));
        opened.Status()->SetFileModified(true);
        QVERIFY(opened.View().SaveDocument(path));
        const QByteArray saved = ReadFileBytes(path);
        const QStringList names = CreatedPackageCheck::EntryNames(saved);
        for (const char *name : {"Doc_0/a.xml", "Doc_0/b.xml", "Doc_0/c.xml"})
            QCOMPARE(CreatedPackageCheck::Entry(saved, QString::fromLatin1(name)), twin);
        // Any name written twice makes the list longer than its set; for example, four names with
        // c.xml twice give a set of three.
        QCOMPARE(names.size(), QSet<QString>(names.cbegin(), names.cend()).size());
    }

    // The digest is set before the saves, so the encryption step runs in both attempts. A single
    // decryption yielding the plain page shows that the failed attempt did not leave already
    // encrypted content behind for the retry to encrypt again.
    void RetriedSaveEncryptsOnce()
    {
        const QString path = Fresh(QStringLiteral("protected.ofd"));
        SavedDocumentView opened(path);
        QVERIFY(opened.AddBookmark(QStringLiteral("密")));
        opened.View().SetPasswordDigest(QStringLiteral("digest-of-the-password"));
        {
            // The disk is full: the first save fails and leaves the file as it was.
            FileSizeLimit full(16 * 1024);
            // IsActive must hold, or the save below would not meet a write limit and the failure
            // check would prove nothing.
            QVERIFY(full.IsActive());
            QVERIFY(!opened.View().SaveDocument(path));
        }
        // After the failed save the file holds the original bytes, the change stays pending, and
        // no temporary file is left in the folder.
        QCOMPARE(ReadFileBytes(path), original);
        QVERIFY(opened.Status()->IsFileModified());
        QCOMPARE(Leftovers(folder.path()), QStringList());
        QVERIFY(opened.View().SaveDocument(path));
        const QByteArray saved = ReadFileBytes(path);
        // The digest string is stored verbatim as the package's encrypt.ini entry.
        QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("encrypt.ini")), QByteArray("digest-of-the-password"));
        const QByteArray plain = CreatedPackageCheck::Entry(original, PagePart);
        QCOMPARE(DecryptContent(CreatedPackageCheck::Entry(saved, PagePart)), plain);
        // Reading the saved file again gives the plain page.
        QVERIFY(opened.reader->hasEncryptIni());
        QCOMPARE(DecryptContent(opened.reader->GetFileContent(PagePart)), plain);
    }

    // "folder.ofd" is an existing directory and "plain.txt/x.ofd" lies under a regular file, so
    // neither can hold the package.
    void ImpossibleTargetsFailAndKeepTheChange_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder") << QStringLiteral("folder.ofd");
        QTest::newRow("below a file") << QStringLiteral("plain.txt/x.ofd");
    }
    void ImpossibleTargetsFailAndKeepTheChange()
    {
        QFETCH(QString, target);
        // mkpath also succeeds when the folder is left from the previous row, so both rows start
        // with the same obstacles.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("folder.ofd")));
        QVERIFY(WriteFileBytes(folder.filePath(QStringLiteral("plain.txt")), "text"));
        const QString path = Fresh(QStringLiteral("kept.ofd"));
        SavedDocumentView opened(path);
        QVERIFY(opened.AddBookmark(QStringLiteral("留")));
        // A DocumentSaver is built directly because only it exposes the error text.
        DocumentSaver saver(opened.View());
        QVERIFY(!saver.SaveDocument(folder.filePath(target)));
        QVERIFY(!saver.GetErrorText().isEmpty());
        QVERIFY(opened.Status()->IsFileModified());
        // A failed save must not damage what stood in the way: the directory stays a directory and
        // plain.txt keeps its text.
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("folder.ofd"))).isDir());
        QCOMPARE(ReadFileBytes(folder.filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
        // The same saver, after failing, still saves the pending change onto the document's own
        // path.
        QVERIFY(saver.SaveDocument(path));
    }

    // Unchanged entries go over as stored: a stored one stays stored, and a damaged one, of
    // either kind, fails the save instead of reaching the new file; the file stays as it was.
    void UnchangedEntriesAreCopiedAsStored_data()
    {
        // The compression enum travels through the test data as an int and is cast back with
        // OfdPackageBuilder::Compression.
        QTest::addColumn<int>("compression");
        QTest::addColumn<bool>("damaged");
        for (bool damaged : {false, true}) {
            const char *state = damaged ? "damaged" : "sound";
            QTest::addRow("deflated, %s", state) << int(OfdPackageBuilder::Deflated) << damaged;
            QTest::addRow("stored, %s", state) << int(OfdPackageBuilder::Stored) << damaged;
        }
    }
    void UnchangedEntriesAreCopiedAsStored()
    {
        QFETCH(int, compression);
        QFETCH(bool, damaged);
        const QString kept = QStringLiteral("Doc_0/Res/kept.xml");
        // The middle text is 6 characters of 3 UTF-8 bytes each, repeated 20000 times: 360000
        // bytes plus 13 bytes of tags.
        const QByteArray text = QByteArray("<Kept>").append(QByteArray("保留的资源。").repeated(20000)).append("</Kept>");
        QByteArray package = OfdPackageBuilder::Minimal()
                                 .AddEntry(kept, text, OfdPackageBuilder::Compression(compression))
                                 .Build();
        // Only the entry's stored bytes are damaged, so the package still opens and the damage is
        // met only when the save copies the entry.
        if (damaged)
            QVERIFY(OfdPackageBuilder::CorruptEntryData(&package, kept));
        const QString path = folder.filePath(QStringLiteral("raw.ofd"));
        QVERIFY(WriteFileBytes(path, package));
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        QVERIFY(opened.AddBookmark(QStringLiteral("原样")));
        DocumentSaver saver(opened.View());
        // The save must succeed exactly when the entry is sound.
        QCOMPARE(saver.SaveDocument(path), !damaged);
        QCOMPARE(Leftovers(folder.path()), QStringList());
        const QByteArray saved = ReadFileBytes(path);
        if (damaged) {
            // On failure the file keeps the damaged package's bytes exactly, and the error text
            // names the bad entry.
            QCOMPARE(saved, package);
            QVERIFY(saver.GetErrorText().contains(kept));
            QVERIFY(opened.Status()->IsFileModified());
            return;
        }
        QCOMPARE(PackageChecks::Problems(saved), QStringList());
        QCOMPARE(CreatedPackageCheck::Entry(saved, kept), text);
        const int index = CreatedPackageCheck::EntryNames(saved).indexOf(kept);
        // These are the zip method codes: 0 for stored, 8 for deflate.
        const int expectedMethod = compression == OfdPackageBuilder::Stored ? 0 : 8;
        // If the entry were missing, indexOf gives -1 and value returns -1, which matches neither
        // method.
        QCOMPARE(CreatedPackageCheck::EntryMethods(saved).value(index, -1), expectedMethod);
    }

    // An entry whose name passes the archive library's 256-byte name buffer is kept whole.
    void LongEntryNamesAreKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("compression");
        // In UTF-8 each of the 90 characters takes 3 bytes, so the name is 14 + 270 + 4 = 288
        // bytes; the ASCII row is 14 + 300 + 4 = 318 bytes. Both exceed 256.
        QTest::newRow("90 Chinese characters")
            << QStringLiteral("Doc_0/Attachs/") + QString(90, QChar(0x9644)) + ".txt" << int(OfdPackageBuilder::Deflated);
        QTest::newRow("300 ASCII characters, stored")
            << QStringLiteral("Doc_0/Attachs/") + QString(300, 'a') + ".txt" << int(OfdPackageBuilder::Stored);
    }
    void LongEntryNamesAreKept()
    {
        QFETCH(QString, name);
        QFETCH(int, compression);
        const QByteArray package = OfdPackageBuilder::Minimal()
                                       .AddEntry(name, "attached", OfdPackageBuilder::Compression(compression))
                                       .Build();
        const QString path = Fresh(QStringLiteral("long.ofd"), package);
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        QVERIFY(opened.AddBookmark(QStringLiteral("长名")));
        QVERIFY(opened.View().SaveDocument(path));
        const QByteArray saved = ReadFileBytes(path);
        QCOMPARE(PackageChecks::Problems(saved), QStringList());
        // A separate reader over the saved bytes checks the name and content without going through
        // the open view.
        OfdFileReader reader;
        QVERIFY(reader.Open(saved));
        QVERIFY(reader.GetEntryNames().contains(name));
        QCOMPARE(reader.GetFileContent(name), QByteArray("attached"));
    }

    // A name that climbs out of the package is written inside it, and never over a part the
    // document reads; no saved name climbs.
    void ClimbingEntryNamesStayInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("savedAs");
        // Each row gives the stored name and the name it must be saved under; an empty one means
        // no saved entry is compared, since "../OFD.xml" must not replace the real root part.
        QTest::newRow("above the root") << QStringLiteral("../../evil.txt") << QStringLiteral("evil.txt");
        QTest::newRow("through a folder") << QStringLiteral("Doc_0/../../Doc_0/x.xml") << QStringLiteral("Doc_0/x.xml");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\win.txt") << QStringLiteral("win.txt");
        QTest::newRow("over the root part") << QStringLiteral("../OFD.xml") << QString();
    }
    void ClimbingEntryNamesStayInside()
    {
        QFETCH(QString, name);
        QFETCH(QString, savedAs);
        const QByteArray hostile("outside");
        const QByteArray package = OfdPackageBuilder::Minimal().AddEntry(name, hostile).Build();
        const QString path = Fresh(QStringLiteral("climb.ofd"), package);
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        QVERIFY(opened.AddBookmark(QStringLiteral("内部")));
        QVERIFY(opened.View().SaveDocument(path));
        const QByteArray saved = ReadFileBytes(path);
        // No saved name may keep a ".." step, whichever row is run.
        for (const QString &entry : CreatedPackageCheck::EntryNames(saved))
            QVERIFY2(!entry.contains(QLatin1String("..")), qPrintable(entry));
        if (!savedAs.isEmpty())
            QCOMPARE(CreatedPackageCheck::Entry(saved, savedAs), hostile);
        // The root part must still be the document's own, not the "outside" bytes from the
        // climbing entry.
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("OFD.xml")).contains("<ofd:OFD"));
    }

    // Bytes the reader holds over a stored entry, outside the changed parts, are what the save writes.
    void LaidOverEntryIsSavedWithItsNewBytes()
    {
        // Data laid over a stored entry in the reader, not in the change table, must win over the
        // package's stored bytes; the reader's key carries a leading "/" while the saved name has
        // none.
        const QString path = Fresh(QStringLiteral("laid.ofd"));
        const QString noise = QStringLiteral("Doc_0/Res/noise.bin");
        SavedDocumentView opened(path);
        QVERIFY(opened.AddBookmark(QStringLiteral("覆盖")));
        opened.reader->SetEntryData(QLatin1Char('/') + noise, "replaced");
        QVERIFY(opened.View().SaveDocument(path));
        QCOMPARE(CreatedPackageCheck::Entry(ReadFileBytes(path), noise), QByteArray("replaced"));
    }

    // Saving through a link keeps link.ofd a link and writes the new package into the file it
    // points to.
    void SymbolicLinkKeepsTheLinkAndReplacesItsFile()
    {
        const QString real = Fresh(QStringLiteral("real.ofd"));
        const QString link = folder.filePath(QStringLiteral("link.ofd"));
        QFile::remove(link);
        QVERIFY(QFile::link(real, link));
        SavedDocumentView opened(link);
        QVERIFY(opened.AddBookmark(QStringLiteral("链")));
        QVERIFY(opened.View().SaveDocument(link));
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(CreatedPackageCheck::Entry(ReadFileBytes(real), DocumentPart).contains("链"));
    }

    // The document's file replaced after opening (its link swapped, another file renamed onto
    // its path) or deleted: a save never writes over the other file, says why, and a save
    // elsewhere writes the document as it was opened with its change; over a deleted file's
    // path the save writes the document again.
    void ReplacedOwnFileIsNeverOverwritten_data()
    {
        // "refused" marks the rows where saving over the path must fail; a deleted file may simply
        // be written again.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("refused");
        QTest::newRow("link swapped") << "link" << true;
        QTest::newRow("another file renamed onto it") << "renamed" << true;
        QTest::newRow("deleted") << "deleted" << false;
    }
    void ReplacedOwnFileIsNeverOverwritten()
    {
        QFETCH(QString, change);
        QFETCH(bool, refused);
        // A folder of its own per row keeps the links and renames away from the shared folder.
        QTemporaryDir place;
        const QString first = place.filePath(QStringLiteral("first.ofd"));
        const QString other = place.filePath(QStringLiteral("other.ofd"));
        QVERIFY(WriteFileBytes(first, original));
        {
            // Another package with the same part names: a mix of both would pass unnoticed.
            SavedDocumentView source(first);
            QVERIFY(source.AddBookmark(QStringLiteral("别的文件")));
            // The other package has the same part names but a different bookmark, so a save that
            // mixed in its parts is caught by the bookmark check below.
            QVERIFY(DocumentSaver(source.View()).SaveDocument(other));
        }
        const QByteArray otherBytes = ReadFileBytes(other);
        // The link row opens the document through link.ofd pointing at first; the other rows open
        // first directly.
        const QString path = change == QLatin1String("link") ? place.filePath(QStringLiteral("link.ofd")) : first;
        if (path != first)
            QVERIFY(QFile::link(first, path));
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        // Each change happens after opening: the link is pointed at the other file, a copy of the
        // other file is renamed onto first, or first is deleted.
        if (change == QLatin1String("link"))
            QVERIFY(QFile::remove(path) && QFile::link(other, path));
        else if (change == QLatin1String("renamed"))
            QVERIFY(QFile::copy(other, first + ".new") && QFile::remove(first) && QFile::rename(first + ".new", first));
        else
            QVERIFY(QFile::remove(first));
        QVERIFY(opened.AddBookmark(QStringLiteral("本文档书签")));
        DocumentSaver saver(opened.View());
        QString target = path;
        // A refused save leaves both files with the other package's bytes; the change is then
        // saved to a new path instead.
        if (refused) {
            QVERIFY(!saver.SaveDocument(path));
            QVERIFY2(saver.GetErrorText().contains(QStringLiteral("已被其他文件替换")), qPrintable(saver.GetErrorText()));
            QCOMPARE(ReadFileBytes(path), otherBytes);
            QCOMPARE(ReadFileBytes(other), otherBytes);
            target = place.filePath(QStringLiteral("elsewhere.ofd"));
        }
        QVERIFY2(saver.SaveDocument(target), qPrintable(saver.GetErrorText()));
        const QByteArray saved = ReadFileBytes(target);
        QCOMPARE(PackageChecks::Problems(saved), QStringList());
        // Only Document.xml and OFD.xml may differ from the sample, which shows the content came
        // from the document as opened and not from the file that replaced it.
        QCOMPARE(PackageChecks::DifferentParts(original, saved), QStringList({DocumentPart, QStringLiteral("OFD.xml")}));
        const QByteArray document = CreatedPackageCheck::Entry(saved, DocumentPart);
        QVERIFY(document.contains("本文档书签") && !document.contains("别的文件"));
    }

    // UpdateDocInfo on an unmodified document must place OFD.xml in the changed parts with kind
    // NotSpecified and a ModDate in YYYY-MM-DD form.
    void UpdateDocInfoAddsAMissingModDate()
    {
        const QString path = Fresh(QStringLiteral("docinfo.ofd"));
        SavedDocumentView opened(path);
        DocumentSaver saver(opened.View());
        QVERIFY(saver.UpdateDocInfo());
        const QSharedPointer<OfdChangedPart> part = opened.document->GetChangedPart(QStringLiteral("OFD.xml"));
        QVERIFY(part);
        QCOMPARE(part->Kind, int(OfdChangedPart::NotSpecified));
        // The schema's xs:date, in the schema's place among DocInfo's children.
        const QRegularExpression date(QStringLiteral("<ofd:ModDate>\\d{4}-\\d\\d-\\d\\d</ofd:ModDate>"));
        QVERIFY2(date.match(QString::fromUtf8(part->Data)).hasMatch(), part->Data.constData());
        QCOMPARE(SchemaRules::PartProblems(ParseXml(part->Data)), QStringList());
        // Exactly one DocBody and one DocInfo show that the date went into the existing DocInfo
        // rather than a copied one; the kept Title shows the other fields survive.
        QCOMPARE(part->Data.count("<ofd:DocBody>"), 1);
        QCOMPARE(part->Data.count("<ofd:DocInfo>"), 1);
        QVERIFY(part->Data.contains("<ofd:Title>Minimal</ofd:Title>"));
    }
};

OFD_TEST_MAIN(TestDocumentSaver)
#include "tst_documentsaver.moc"
