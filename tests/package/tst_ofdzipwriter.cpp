/*
 * Exercises the in-memory ZIP writer from queue to bytes. Entries queued with AddFile or AddFiles
 * are written by Finish into one byte array. CreatedPackageCheck then lists, tests and unpacks
 * that array, and OfdFileReader opens it again. A static entry write hook lets a test make one
 * entry fail, and cleanup clears the hook after every test function so it cannot reach the next
 * one.
 */
#include "core/OfdFileReader.h"
#include "package/OfdZipWriter.h"
#include "support/CreatedPackageCheck.h"
#include "support/TestMain.h"

#include <QtTest>

// The in-memory ZIP writer: names, order, method, and that a failure gives no archive.
namespace {

// Builds a new shared entry on each call, so a test can see the writer change the path of the very
// object it passed.
PackageEntryPtr Entry(const QString &path, const QByteArray &data)
{
    auto entry = PackageEntryPtr::create();
    entry->Path = path;
    entry->Data = data;
    return entry;
}

} // namespace

class TstOfdZipWriter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { OfdZipWriter::SetEntryWriteHook({}); }
    void entriesKeepQueueOrderNamesAndDeflate();
    void emptyQueueIsAValidEmptyArchive();
    void containsComparesBytesNotPaths();
    void failedEntryGivesNoArchive();
    void entriesPastTheReadersRatioAreStored_data();
    void entriesPastTheReadersRatioAreStored();
};

void TstOfdZipWriter::entriesKeepQueueOrderNamesAndDeflate()
{
    OfdZipWriter writer;
    const PackageEntryPtr root = Entry(QStringLiteral("/OFD.xml"), "<a/>");
    writer.AddFile(root);
    // Duplicate paths and an empty entry are both accepted. The two Document.xml entries are
    // written in queue order, and "//x/empty" loses only its first slash.
    writer.AddFiles({Entry(QStringLiteral("Doc_0/Document.xml"), "<b/>"), Entry(QStringLiteral("//x/empty"), QByteArray()),
                     Entry(QStringLiteral("Doc_0/Document.xml"), "<c/>")});
    // The slash is dropped in the producer's own record.
    QCOMPARE(root->Path, QStringLiteral("OFD.xml"));
    const QByteArray zip = writer.Finish();
    QVERIFY(!zip.isEmpty());
    QCOMPARE(CreatedPackageCheck::EntryNames(zip),
             QStringList({"OFD.xml", "Doc_0/Document.xml", "/x/empty", "Doc_0/Document.xml"}));
    // Method 8 is deflate; every entry here is deflated, the empty one included.
    QCOMPARE(CreatedPackageCheck::EntryMethods(zip), QList<int>({8, 8, 8, 8}));
    QCOMPARE(CreatedPackageCheck::Entry(zip, QStringLiteral("OFD.xml")), QByteArray("<a/>"));
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
}

void TstOfdZipWriter::emptyQueueIsAValidEmptyArchive()
{
    OfdZipWriter writer;
    const QByteArray zip = writer.Finish();
    // The end-of-central-directory record alone.
    QCOMPARE(zip.size(), 22);
    QVERIFY(zip.startsWith("PK\x05\x06"));
}

void TstOfdZipWriter::containsComparesBytesNotPaths()
{
    OfdZipWriter writer;
    writer.AddFile(Entry(QStringLiteral("a"), "same"));
    QVERIFY(writer.Contains("same"));
    QVERIFY(!writer.Contains("other"));
    // Contains looks at entry data, not paths, and an empty array is not reported as held.
    QVERIFY(!writer.Contains(QByteArray()));
}

void TstOfdZipWriter::failedEntryGivesNoArchive()
{
    int written = 0;
    // The hook refuses only "b", so Finish fails at the second entry; the counter records how many
    // entries reached the hook.
    OfdZipWriter::SetEntryWriteHook([&written](const PackageEntry &entry) {
        ++written;
        return entry.Path != QLatin1String("b");
    });
    OfdZipWriter writer;
    writer.AddFiles({Entry(QStringLiteral("a"), "1"), Entry(QStringLiteral("b"), "2"), Entry(QStringLiteral("c"), "3")});
    QTest::ignoreMessage(QtWarningMsg, "[OfdZipWriter::Finish] cannot write entry \"b\"");
    // One failed entry discards the whole result: Finish returns an empty array rather than a
    // partial ZIP.
    QVERIFY(writer.Finish().isEmpty());
    // The entries after the failure are not even tried.
    QCOMPARE(written, 2);
}

// What the writer writes our reader opens: an entry that deflate would pack past the
// reader's ratio limit is stored, the others stay deflated; the bytes read back are the same.
void TstOfdZipWriter::entriesPastTheReadersRatioAreStored_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("method");
    // Method 0 is stored. The zero-filled and repeated-line rows expect stored data; the varied
    // text and the empty row stay deflated.
    QTest::newRow("one colour, 2 MB") << QByteArray(2 * 1024 * 1024, '\0') << 0;
    QTest::newRow("repeated line, 64 KB") << QByteArray("<ofd:Layer/>\r\n").repeated(5000) << 0;
    QByteArray mixed;
    // Each step appends the digits of i * 7919 % 10007; for example, i = 2 appends "5831".
    for (int i = 0; i < 20000; ++i)
        mixed += QByteArray::number(i * 7919 % 10007);
    QTest::newRow("varied text") << mixed << 8;
    QTest::newRow("empty") << QByteArray() << 8;
}

void TstOfdZipWriter::entriesPastTheReadersRatioAreStored()
{
    QFETCH(QByteArray, data);
    QFETCH(int, method);
    OfdZipWriter writer;
    writer.AddFile(Entry(QStringLiteral("OFD.xml"), "<a/>"));
    writer.AddFile(Entry(QStringLiteral("Doc_0/Res/picture.bmp"), data));
    const QByteArray zip = writer.Finish();
    // OFD.xml is deflated in every row, and only the second entry's method changes.
    QCOMPARE(CreatedPackageCheck::EntryMethods(zip), QList<int>({8, method}));
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    OfdFileReader reader;
    QVERIFY(reader.Open(zip));
    // Reading the entry back through OfdFileReader confirms that stored and deflated bytes both
    // come back unchanged.
    QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Res/picture.bmp")), data);
}

OFD_TEST_MAIN(TstOfdZipWriter)
#include "tst_ofdzipwriter.moc"
