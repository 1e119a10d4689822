/*
 * Tests OfdSignatureWriter, which groups seal placements into one signature per seal and writes
 * the signature files into a rebuilt package, or returns no bytes at all when any step fails. The
 * helpers build seals, placements and small packages. Sign runs one writer with a given back-end,
 * reader and password and captures its result, package and failure text. The back-ends are a
 * recording fake, the mock and OfdSignKg, which reads a temporary driver folder through
 * OESV2_HOME. The last tests check verification and tamper detection on the signed output, and the
 * seal-config driven SignPackage entry point. Because the zip entry hook and the seal config
 * folders are global, cleanup resets both after every test.
 */
#include "core/OfdCommon.h"
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "package/OfdZipWriter.h"
#include "model/OfdSignatureSeal.h"
#include "model/OfdSignedValue.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "sign/OfdSignFileCollector.h"
#include "sign/OfdSignKg.h"
#include "sign/OfdSignMock.h"
#include "sign/OfdSignatureWriter.h"
#include "sign/SealConfig.h"
#include "support/CorpusFiles.h"
#include "support/OesDriverFolder.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/RecordingSignBackend.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

namespace {

using Placements = QVector<QSharedPointer<SealPlacement>>;

// The driver's result code for a wrong password, expected inside the failure text.
constexpr int DriverWrongPin = 0x1006;

// A 40 x 40 seal whose name defaults to its ID; the ID together with the seal bytes is what the
// writer groups on.
QSharedPointer<SealInfo> Seal(const QString &id, const QByteArray &sealData = QByteArray(),
                              const QString &name = QString())
{
    auto seal = QSharedPointer<SealInfo>::create();
    seal->Id = id;
    seal->Name = name.isEmpty() ? id : name;
    seal->SealData = sealData;
    seal->Width = 40;
    seal->Height = 40;
    return seal;
}

// A placement at X 20, Y 30 on the given page with a fresh config, single-page by default.
QSharedPointer<SealPlacement> Place(const QSharedPointer<SealInfo> &seal, int page,
                                    SealPlacementKind kind = SealPlacementKind::SinglePage)
{
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = seal;
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    placement->Config->PageNumber = page;
    placement->Config->X = 20;
    placement->Config->Y = 30;
    return placement;
}

// The result of Open is ignored, so a package that cannot be opened still yields a reader, and the
// writer must report the failure.
QSharedPointer<OfdFileReader> ReaderOf(const QByteArray &package)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    return reader;
}

// Empty bytes when the file cannot be opened; callers check for that.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A minimal package with three pages, each an empty Content part, listed in Document.xml.
QByteArray ThreePages()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < 3; ++i) {
        pages += OfdPackageBuilder::PageEntry(i + 1, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part("Page", "<ofd:Content/>"));
    }
    return builder.SetDocumentXml(10, pages).Build();
}

// What one SignPlacements run leaves behind: its result, the signed bytes and the failure text.
struct Signing
{
    bool signedOk = false;
    QByteArray package;
    QString failure;
};

// A fresh writer for each call; the back-end, reader and password are set before SignPlacements,
// and the package and failure are read after it.
Signing Sign(const QSharedPointer<OfdSignBase> &backend, const QByteArray &package, const Placements &placements,
             const QString &password = QString())
{
    OfdSignatureWriter writer;
    writer.SetSignBackend(backend);
    writer.SetFileReader(ReaderOf(package));
    writer.SetPassword(password);
    Signing signing;
    signing.signedOk = writer.SignPlacements(placements);
    signing.package = writer.GetSignedPackage();
    signing.failure = writer.GetFailure();
    return signing;
}

// The signatures read their files through the document, which must outlive them.
struct OpenedSignatures
{
    // If the package does not open as a document, the list stays empty.
    explicit OpenedSignatures(const QByteArray &package)
        : document(OpenOfdDocument(package))
    {
        if (document)
            document->GetSignatures(list);
    }

    // Keeps the document alive for as long as the signatures in list read through it.
    QSharedPointer<OfdFileManage> document;
    OfdSignatureList list;
};

// The package rebuilt with one entry's bytes replaced.
QByteArray WithEntry(const QByteArray &package, const QString &name, const QByteArray &bytes)
{
    const QSharedPointer<OfdFileReader> reader = ReaderOf(package);
    OfdPackageBuilder builder;
    for (const QString &entry : reader->GetEntryNames())
        builder.AddEntry(entry, entry == name ? bytes : reader->GetFileContent(entry));
    return builder.Build();
}

// A driver folder with two seals, found through OESV2_HOME while it lives.
struct DriverHome
{
    // home is declared before folder, so it already exists when folder is built from its path;
    // first uses the default seal fields and second its own ID and name.
    DriverHome()
        : folder(home.path())
    {
        OesDriverFolder::Seal second;
        second.id = QStringLiteral("seal02");
        second.name = QStringLiteral("测试合同章");
        first = folder.AddSeal(OesDriverFolder::Seal());
        this->second = folder.AddSeal(second);
        // Set last, after both seals are in place, so the driver finds a complete folder.
        qputenv("OESV2_HOME", home.path().toUtf8());
    }
    // Unsets the variable so later tests do not find the deleted folder.
    ~DriverHome() { qunsetenv("OESV2_HOME"); }

    QTemporaryDir home;
    OesDriverFolder folder;
    // Bytes AddSeal returned for each seal; an empty value means adding the seal failed.
    QByteArray first;
    QByteArray second;
};

} // namespace

class TestOfdSignatureWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function, so a failing hook or a custom config folder
    // set by one test cannot leak into the next.
    void cleanup()
    {
        OfdZipWriter::SetEntryWriteHook({});
        SetSealConfigFolders(QString(), QString());
    }

    // One group per seal, by Id and seal bytes, in the order of each seal's first placement.
    void GroupsBySeal()
    {
        // a and sameA are separate objects with equal ID and bytes, so they share a group; otherA
        // has the same ID but other bytes and gets its own; the last placement has no seal and
        // appears in no group.
        const auto a = Seal("A", "der-a");
        const auto b = Seal("B");
        const auto sameA = Seal("A", "der-a");
        const auto otherA = Seal("A", "der-other");
        const Placements placements{Place(a, 1), Place(b, 1), Place(a, 2), Place(sameA, 3), Place(otherA, 1),
                                    QSharedPointer<SealPlacement>::create()};
        const QVector<SealPlacementList> groups = OfdSignatureWriter::GroupPlacements(placements);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(*groups.at(0), Placements({placements.at(0), placements.at(2), placements.at(3)}));
        QCOMPARE(*groups.at(1), Placements({placements.at(1)}));
        QCOMPARE(*groups.at(2), Placements({placements.at(4)}));
    }

    // Seal A on three pages and seal B: two signatures in that order, B covering A's files; the
    // package keeps its entries in order, the new files after them; every ID is used once.
    void TwoSealsMakeTwoSignatures()
    {
        const QByteArray package = ThreePages();
        const auto a = Seal("A", "der-a");
        const auto b = Seal("B", "der-b");
        auto backend = QSharedPointer<RecordingSignBackend>::create();
        // A is placed first, on page 3, so A signs first and its stamps keep placement order 3, 1,
        // 2 although B comes in between.
        const Signing signing = Sign(backend, package, {Place(a, 3), Place(b, 1), Place(a, 1), Place(a, 2)});
        QVERIFY2(signing.signedOk, qPrintable(signing.failure));
        // The back-end is asked once per signature, not once per placement.
        QCOMPARE(backend->requests.size(), 2);
        QCOMPARE(backend->requests.at(0).SealId, QString("A"));
        QCOMPARE(backend->requests.at(1).SealId, QString("B"));

        const QSharedPointer<OfdFileReader> written = ReaderOf(signing.package);
        const QStringList before = ReaderOf(package)->GetEntryNames();
        // The original entries come first in their order, then the list file and each signature's
        // three files.
        QCOMPARE(written->GetEntryNames(),
                 before + QStringList({"Doc_0/Signs/Signatures.xml", "Doc_0/Signs/Sign_0/Seal.esl",
                                       "Doc_0/Signs/Sign_0/Signature.xml", "Doc_0/Signs/Sign_0/SignedValue.dat",
                                       "Doc_0/Signs/Sign_1/Seal.esl", "Doc_0/Signs/Sign_1/Signature.xml",
                                       "Doc_0/Signs/Sign_1/SignedValue.dat"}));
        const XmlNodePtr first = ParseXml(written->GetFileContent("Doc_0/Signs/Sign_0/Signature.xml"));
        const XmlNodePtr second = ParseXml(written->GetFileContent("Doc_0/Signs/Sign_1/Signature.xml"));
        const XmlNodePtr list = ParseXml(written->GetFileContent("Doc_0/Signs/Signatures.xml"));
        QStringList pageRefs;
        QStringList ids;
        for (const XmlNodePtr &stamp : first->GetChild("SignedInfo")->GetChildrenByName("StampAnnot")) {
            pageRefs << stamp->GetAttribute("PageRef");
            ids << stamp->GetAttribute("ID");
        }
        QCOMPARE(pageRefs, QStringList({"3", "1", "2"}));
        for (const XmlNodePtr &stamp : second->GetChild("SignedInfo")->GetChildrenByName("StampAnnot"))
            ids << stamp->GetAttribute("ID");
        for (const XmlNodePtr &signature : list->GetChildrenByName("Signature"))
            ids << signature->GetAttribute("ID");
        // A set of the same size as the list proves no ID repeats across stamps and signatures.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        QCOMPARE(list->GetChild("MaxSignId")->GetText(), QString("s7"));

        // The second signature covers all three of the first signature's files but not
        // Signatures.xml, which changes again whenever a signature is added.
        QStringList references;
        for (const XmlNodePtr &reference : second->GetChild("SignedInfo")->GetChild("References")->GetChildren())
            references << reference->GetAttribute("FileRef");
        QVERIFY(references.contains("/Doc_0/Signs/Sign_0/Signature.xml"));
        QVERIFY(references.contains("/Doc_0/Signs/Sign_0/Seal.esl"));
        QVERIFY(references.contains("/Doc_0/Signs/Sign_0/SignedValue.dat"));
        QVERIFY(!references.contains("/Doc_0/Signs/Signatures.xml"));
        // The stored signed value for Sign_1 must equal the data recorded in the second back-end
        // request.
        QCOMPARE(written->GetFileContent("Doc_0/Signs/Sign_1/SignedValue.dat"), backend->requests.at(1).DigestData);
    }

    // No placement makes no signature: the package's entries zipped again in their order.
    void NoPlacementsRezips()
    {
        // Signing with an empty placement list must still succeed and reproduce every entry byte
        // for byte in the same order.
        const QByteArray package = ThreePages();
        const Signing signing = Sign(QSharedPointer<RecordingSignBackend>::create(), package, {});
        QVERIFY(signing.signedOk);
        const QSharedPointer<OfdFileReader> source = ReaderOf(package);
        const QSharedPointer<OfdFileReader> written = ReaderOf(signing.package);
        QCOMPARE(written->GetEntryNames(), source->GetEntryNames());
        for (const QString &name : source->GetEntryNames())
            QCOMPARE(written->GetFileContent(name), source->GetFileContent(name));
    }

    void FailuresLeaveNoPackage_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("backendKind");
        QTest::addColumn<QString>("failingEntry");
        QTest::addColumn<QString>("reason");
        const QByteArray pages = ThreePages();
        // The reason is matched as a substring, so rows can give only the part they care about,
        // such as a quoted entry name.
        QTest::newRow("mock, unknown seal") << pages << "mock" << QString()
                                            << OfdSignBase::ResultText(OfdSignBase::ResultUnknownSeal);
        QTest::newRow("second signature refused") << pages << "second fails" << QString()
                                                  << OfdSignBase::ResultText(500);
        // A 4 MiB entry of zeros that the reader refuses; the failure names that entry.
        QTest::newRow("entry the reader refuses")
            << OfdPackageBuilder::Minimal().AddEntry("Doc_0/zeros.bin", QByteArray(4 << 20, '\0')).Build()
            << "recording" << QString() << "“Doc_0/zeros.bin”";
        QTest::newRow("no OFD.xml") << OfdPackageBuilder::Minimal().RemoveEntry("OFD.xml").Build() << "recording"
                                    << QString() << "OFD.xml";
        QTest::newRow("OFD.xml without DocRoot")
            << OfdPackageBuilder::Minimal().SetXml("OFD.xml", OfdPackageBuilder::Part("OFD", "<ofd:DocBody/>")).Build()
            << "recording" << QString() << "OFD.xml";
        // The write hook refuses the first signature's SignedValue.dat, so zipping fails after
        // signing succeeded.
        QTest::newRow("an entry cannot be zipped") << pages << "recording" << "Doc_0/Signs/Sign_0/SignedValue.dat"
                                                   << "无法生成签章后的文件。";
    }

    // Any failure: false, no bytes at all and a reason; a half-signed package never comes back.
    void FailuresLeaveNoPackage()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, backendKind);
        QFETCH(QString, failingEntry);
        QFETCH(QString, reason);
        QSharedPointer<OfdSignBase> backend;
        QSharedPointer<SealInfo> first = Seal("A");
        // With the mock, the first placement uses seal id004 and the second seal B, and the row
        // expects the unknown-seal reason.
        if (backendKind == "mock") {
            backend = QSharedPointer<OfdSignMock>::create();
            first = Seal("id004");
        } else {
            auto recording = QSharedPointer<RecordingSignBackend>::create();
            // failFrom 1 lets the first request succeed and refuses the second with code 500, so
            // one good signature must still not yield a package.
            if (backendKind == "second fails") {
                recording->failCode = 500;
                recording->failFrom = 1;
            }
            backend = recording;
        }
        if (!failingEntry.isEmpty())
            OfdZipWriter::SetEntryWriteHook([failingEntry](const PackageEntry &entry) { return entry.Path != failingEntry; });
        const Signing signing = Sign(backend, package, {Place(first, 1), Place(Seal("B"), 2)});
        QVERIFY(!signing.signedOk);
        QVERIFY(signing.package.isEmpty());
        QVERIFY2(signing.failure.contains(reason), qPrintable(signing.failure));
    }

    // Names written absolute, in the archive or in a part, are the same files the reader finds;
    // a part that names the root part itself leaves it the root.
    void AbsoluteNamesSign_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("reason");
        const QByteArray pages = ThreePages();
        const QSharedPointer<OfdFileReader> reader = ReaderOf(pages);
        const QString root = QString::fromUtf8(reader->GetFileContent(QStringLiteral("OFD.xml")));
        // Every archive entry is renamed with a leading slash.
        OfdPackageBuilder slashed;
        for (const QString &entry : reader->GetEntryNames())
            slashed.AddEntry(QLatin1Char('/') + entry, reader->GetFileContent(entry));
        QTest::newRow("archive names with a leading slash") << slashed.Build() << QString();
        QTest::newRow("DocRoot absolute")
            << WithEntry(pages, QStringLiteral("OFD.xml"),
                         QString(root).replace("<ofd:DocRoot>Doc_0/", "<ofd:DocRoot>/Doc_0/").toUtf8())
            << QString();
        // Inserts a Signatures element naming the given path right after DocRoot in OFD.xml.
        const auto withSignatures = [&](const QString &path) {
            return QString(root).replace("</ofd:DocRoot>", "</ofd:DocRoot><ofd:Signatures>" + path + "</ofd:Signatures>");
        };
        QTest::newRow("Signatures absolute")
            << OfdPackageBuilder(OfdPackageBuilder::Minimal())
                   .SetXml(QStringLiteral("OFD.xml"), withSignatures(QStringLiteral("/Doc_0/Signs/Signatures.xml")))
                   .SetXml(QStringLiteral("Doc_0/Signs/Signatures.xml"), OfdPackageBuilder::Part("Signatures", ""))
                   .Build()
            << QString();
        const QString document = QString::fromUtf8(ReaderOf(OfdPackageBuilder::Minimal().Build())
                                                       ->GetFileContent(QStringLiteral("Doc_0/Document.xml")));
        QTest::newRow("an attachment named /OFD.xml")
            << OfdPackageBuilder(OfdPackageBuilder::Minimal())
                   .SetXml(QStringLiteral("Doc_0/Document.xml"),
                           QString(document).replace("</ofd:Pages>",
                                                     "</ofd:Pages><ofd:Attachments>Attachs.xml</ofd:Attachments>"))
                   .SetXml(QStringLiteral("Doc_0/Attachs.xml"),
                           OfdPackageBuilder::Part("Attachments", "<ofd:Attachment ID=\"9\"><ofd:FileLoc>/OFD.xml"
                                                                  "</ofd:FileLoc></ofd:Attachment>"))
                   .Build()
            << QString();
        // The only row that must fail: the signature list would overwrite the root part.
        QTest::newRow("Signatures named /OFD.xml")
            << OfdPackageBuilder(OfdPackageBuilder::Minimal())
                   .SetXml(QStringLiteral("OFD.xml"), withSignatures(QStringLiteral("/OFD.xml")))
                   .Build()
            << QStringLiteral("OFD.xml 把签名列表指向了它自己（/OFD.xml），无法签章。");
    }
    // After a first signature, a second run on the signed bytes must find it through the same
    // absolute names, leaving two signatures and a root part that still has its DocRoot.
    void AbsoluteNamesSign()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, reason);
        const Signing signing = Sign(QSharedPointer<RecordingSignBackend>::create(), package, {Place(Seal("A"), 1)});
        if (!reason.isEmpty()) {
            QVERIFY(!signing.signedOk);
            QVERIFY2(signing.failure.contains(reason), qPrintable(signing.failure));
            return;
        }
        QVERIFY2(signing.signedOk, qPrintable(signing.failure));
        const Signing again = Sign(QSharedPointer<RecordingSignBackend>::create(), signing.package, {Place(Seal("B"), 1)});
        QVERIFY2(again.signedOk, qPrintable(again.failure));
        OpenedSignatures opened(again.package);
        QVERIFY(opened.document);
        QCOMPARE(opened.list.size(), 2);
        QVERIFY(ReaderOf(again.package)->GetFileContent(QStringLiteral("OFD.xml")).contains("<ofd:DocRoot>"));
    }

    // An entry whose name passes the archive library's 256-byte name buffer goes into the signed
    // package whole.
    void LongEntryNamesAreSigned()
    {
        // Each of the 90 characters takes three bytes in UTF-8, so the name runs to 288 bytes with
        // its prefix and suffix.
        const QString name = QStringLiteral("Doc_0/Attachs/") + QString(90, QChar(0x9644)) + ".txt";
        const QByteArray package = OfdPackageBuilder::Minimal().AddEntry(name, "attached").Build();
        const Signing signing = Sign(QSharedPointer<RecordingSignBackend>::create(), package, {Place(Seal("A"), 1)});
        QVERIFY2(signing.signedOk, qPrintable(signing.failure));
        const QSharedPointer<OfdFileReader> written = ReaderOf(signing.package);
        QVERIFY(written->GetEntryNames().contains(name));
        QCOMPARE(written->GetFileContent(name), QByteArray("attached"));
    }

    void DriverSignedCorpusVerifies_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("existing");
        // existing counts the signatures the sample already carries, so the new ones are checked
        // by index from there.
        QTest::newRow("unsigned, 11 pages") << "ofdrw_sign_doc1File.ofd" << 0;
        QTest::newRow("signed bank receipt") << "itl_bank_receipt_1.ofd" << 1;
    }

    // Signed through the seal driver, a sample verifies with the signer and seal the driver
    // holds, and still after a second seal is added to the signed bytes; one changed byte of a
    // covered page fails the new signatures and names the page.
    void DriverSignedCorpusVerifies()
    {
        QFETCH(QString, file);
        QFETCH(int, existing);
        // Must live for the whole test, since the back-end reads the driver folder through
        // OESV2_HOME.
        DriverHome driver;
        QVERIFY(driver.folder.Ok() && !driver.second.isEmpty());
        auto backend = QSharedPointer<OfdSignKg>::create();
        QString error;
        QVERIFY2(backend->Initialize(error), qPrintable(error));
        const SealList seals = backend->GetSealList();
        // The driver lists the two seals the folder holds, first the default one and then seal02.
        QCOMPARE(seals->size(), 2);

        const QByteArray package = ReadAll(InTreeCorpusFile(file));
        QVERIFY(!package.isEmpty());
        // 123456 is accepted here, while DriverRefusalLeavesNoPackage expects 000000 to be
        // refused.
        const Signing once = Sign(backend, package, {Place(seals->at(0), 1)}, "123456");
        QVERIFY2(once.signedOk, qPrintable(once.failure));
        const OpenedSignatures first(once.package);
        QCOMPARE(first.list.size(), existing + 1);
        QCOMPARE(OfdXmlSignatureManage::VerifySignatures(first.list), qMakePair(true, QString("验证成功！")));
        const QSharedPointer<OfdXmlSignature> made = first.list.last();
        QCOMPARE(made->GetSignedValue()->GetSignerName(), QString(OesDriverFolder::SignerName));
        QCOMPARE(made->GetSeal()->GetSealName(), QString("测试公章"));

        // The second seal is placed as a right-hand riding seal with page 0, on bytes already
        // signed once.
        const Signing twice = Sign(backend, once.package, {Place(seals->at(1), 0, SealPlacementKind::RidingRight)}, "123456");
        QVERIFY2(twice.signedOk, qPrintable(twice.failure));
        const OpenedSignatures second(twice.package);
        QCOMPARE(second.list.size(), existing + 2);
        QCOMPARE(OfdXmlSignatureManage::VerifySignatures(second.list), qMakePair(true, QString("验证成功！")));
        QCOMPARE(second.list.last()->GetSeal()->GetSealName(), QString("测试合同章"));

        OfdSignFileCollector collector;
        collector.SetFileReader(ReaderOf(twice.package));
        collector.Collect();
        // The first page content entry the collector finds among the entries covered by signing.
        const OfdSignFileEntryPtr page = collector.GetEntriesOfKind(OfdSignFileKind::PageContent).first();
        // One digit after the XML declaration, so that the page stays well-formed.
        QByteArray changed = page->Content;
        // Starts at the first '>' and steps to the first digit after it, which keeps the change
        // outside the XML declaration.
        int digit = changed.indexOf('>');
        while (digit >= 0 && digit < changed.size() && !isdigit(uchar(changed.at(digit))))
            ++digit;
        QVERIFY(digit > 0 && digit < changed.size());
        // Swapping 1 and 2, and any other digit to 1, changes one byte while keeping the length
        // and the page well-formed.
        changed[digit] = changed.at(digit) == '1' ? '2' : '1';
        const OpenedSignatures opened(WithEntry(twice.package, page->Path, changed));
        const OfdSignatureList &tampered = opened.list;
        QCOMPARE(tampered.size(), existing + 2);
        // Only the signatures added here are checked; each must fail and name the page path with a
        // leading slash.
        for (int i = existing; i < tampered.size(); ++i) {
            QVERIFY(!tampered.at(i)->Verify());
            QCOMPARE(tampered.at(i)->GetVerifyFailure(), "文件在签名后被修改：/" + page->Path);
        }
    }

    // A password the driver refuses: nothing comes back, and the reason carries the driver's code.
    void DriverRefusalLeavesNoPackage()
    {
        DriverHome driver;
        QVERIFY(driver.folder.Ok());
        auto backend = QSharedPointer<OfdSignKg>::create();
        QString error;
        QVERIFY2(backend->Initialize(error), qPrintable(error));
        // A password of 000000, which the driver refuses.
        const Signing signing = Sign(backend, ThreePages(), {Place(backend->GetSealList()->first(), 1)}, "000000");
        QVERIFY(!signing.signedOk);
        QVERIFY(signing.package.isEmpty());
        // The driver's own words reach the user, with its code.
        QVERIFY2(signing.failure.contains(QStringLiteral("口令错误（代码 %1）").arg(DriverWrongPin)),
                 qPrintable(signing.failure));
    }

    void SignPackageUsesTheConfiguredBackend_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("sealId");
        QTest::addColumn<QString>("error");
        // The mock knows id001 but not id009.
        QTest::newRow("mock seal") << QByteArray("SignType=mock") << "id001" << QString();
        QTest::newRow("mock, unknown seal") << QByteArray("SignType=mock") << "id009"
                                            << OfdSignBase::ResultText(OfdSignBase::ResultUnknownSeal);
        // The internal back-end fails its initialisation without a gateway address, and its reason
        // must reach the caller.
        QTest::newRow("gateway without address") << QByteArray("SignType=internal") << "id001"
                                                 << "Gateway URL is not configured.";
    }

    // The page view's one call: a fresh, initialised back-end of the configuration signs, or
    // empty bytes come back with the reason.
    void SignPackageUsesTheConfiguredBackend()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, sealId);
        QFETCH(QString, error);
        QTemporaryDir program;
        // The config goes into a temporary program folder, and the user folder points at a path
        // that does not exist, so only this file counts.
        QVERIFY(WriteFileBytes(program.path() + "/SealConfig.txt", config));
        SetSealConfigFolders(program.path(), program.path() + "/no-user-file");
        QString reason;
        // SignPackage builds and initialises the back-end itself and writes the failure text
        // through the pointer when it returns empty bytes.
        const QByteArray bytes = OfdSignatureWriter::SignPackage({Place(Seal(sealId), 1)}, ReaderOf(ThreePages()),
                                                                 QString(), &reason);
        if (error.isEmpty()) {
            QVERIFY2(!bytes.isEmpty(), qPrintable(reason));
            QCOMPARE(OpenedSignatures(bytes).list.size(), 1);
            return;
        }
        QVERIFY(bytes.isEmpty());
        QVERIFY2(reason.contains(error), qPrintable(reason));
    }
};

OFD_TEST_MAIN(TestOfdSignatureWriter)
#include "tst_ofdsignaturewriter.moc"
