#include "core/OfdFileReader.h"
#include "package/OfdZipWriter.h"
#include "save/FileSaveUnreferencedParts.h"
#include "support/TestMain.h"

#include <QtTest>

// Which stored entries a rebuild must carry as they are: those no part reached from OFD.xml
// names. A signature's list of covered files is no reference; the encryption marker and any
// path the rebuild writes itself are never carried.
namespace {

PackageEntryPtr Entry(const QString &path, const QByteArray &bytes)
{
    auto entry = PackageEntryPtr::create();
    entry->Path = path;
    entry->Data = bytes;
    return entry;
}

QByteArray Package(const QList<QPair<QString, QByteArray>> &entries)
{
    OfdZipWriter writer;
    for (const auto &entry : entries)
        writer.AddFile(Entry(entry.first, entry.second));
    return writer.Finish();
}

} // namespace

class TestFileSaveUnreferencedParts : public QObject
{
    Q_OBJECT

private slots:
    void OnlyWhatNoPartNamesIsCarried()
    {
        const QByteArray tagData = "<fp:Invoice xmlns:fp=\"x\"/>";
        const QByteArray stored = Package({
            {QStringLiteral("OFD.xml"), "<ofd:OFD><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                        "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody></ofd:OFD>"},
            {QStringLiteral("Doc_0/Document.xml"), "<ofd:Document><ofd:Page ID='1' BaseLoc='Pages/Page_0/Content.xml'/>"
                                                   "</ofd:Document>"},
            {QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), "<ofd:Page/>"},
            {QStringLiteral("Doc_0/Signs/Signatures.xml"), "<ofd:Signatures><ofd:Signature BaseLoc=\"Sign_0/Signature.xml\"/>"
                                                           "</ofd:Signatures>"},
            {QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"),
             "<ofd:Signature><ofd:Reference FileRef=\"/Doc_0/Tags/Tag_Invoice.xml\"/>"
             "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue></ofd:Signature>"},
            {QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"), "signed"},
            // A custom-tag index Document.xml does not list, and the file it names.
            {QStringLiteral("Doc_0/Tags/CustomTags.xml"), "<ofd:CustomTags><ofd:CustomTag><ofd:FileLoc>Tag_Invoice.xml"
                                                          "</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>"},
            {QStringLiteral("Doc_0/Tags/Tag_Invoice.xml"), tagData},
            {QStringLiteral("Doc_0/Res/目录/数据.txt"), "data"},
            {QStringLiteral("Doc_0/Res/目录/"), QByteArray()},
            {QStringLiteral("encrypt.ini"), "key"},
            {QStringLiteral("Doc_0/Other.xml"), "<x/>"},
        });
        OfdFileReader reader;
        QVERIFY(reader.Open(stored));
        // The rebuild writes a part of its own where the stored one was, in other letters.
        const PackageEntryList rebuilt{Entry(QStringLiteral("OFD.xml"), "<new/>"),
                                       Entry(QStringLiteral("doc_0/other.XML"), "<new/>")};

        const PackageEntryList carried = FileSaveUnreferencedParts::Collect(reader, rebuilt);
        QMap<QString, QByteArray> byPath;
        for (const PackageEntryPtr &entry : carried)
            byPath.insert(entry->Path, entry->Data);
        QCOMPARE(byPath.keys(), QStringList({QStringLiteral("Doc_0/Res/目录/数据.txt"), QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                                             QStringLiteral("Doc_0/Tags/Tag_Invoice.xml")}));
        QCOMPARE(byPath.value(QStringLiteral("Doc_0/Tags/Tag_Invoice.xml")), tagData);
    }
};

OFD_TEST_MAIN(TestFileSaveUnreferencedParts)
#include "tst_filesaveunreferencedparts.moc"
