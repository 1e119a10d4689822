/*
 * Drives OfdSignatureBuilder over packages built in memory and checks the entries it returns. Each
 * run collects a package's entries and hands them to the builder, together with a password, seal
 * data, a recording back-end and seal placements. It then calls BuildSignature and keeps the
 * failure text and the resulting entries. The tests parse the written XML to check the signatures
 * index, the numbering of Sign_N folders and IDs, and the stamps of single-page and riding seals.
 * They also check the SM3 digests of the references, what the back-end was asked to sign, and that
 * a failing back-end leaves no signed value.
 */
#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "sign/OfdSignFileCollector.h"
#include "sign/OfdSignatureBuilder.h"
#include "support/OfdPackageBuilder.h"
#include "support/RecordingSignBackend.h"
#include "support/TestMain.h"

namespace {

// Builds a 40 by 40 seal with ID seal01; only the kind, page number, position and seal data vary
// between tests.
QSharedPointer<SealPlacement> Placement(SealPlacementKind kind, int page, double x, double y,
                                        const QByteArray &sealData = QByteArray())
{
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = QSharedPointer<SealInfo>::create();
    placement->Seal->Id = QStringLiteral("seal01");
    placement->Seal->SealData = sealData;
    placement->Seal->Width = 40;
    placement->Seal->Height = 40;
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    placement->Config->PageNumber = page;
    placement->Config->X = x;
    placement->Config->Y = y;
    return placement;
}

// Each call opens a fresh reader, so tests can reread the unmodified package and compare it with
// the builder's output.
QSharedPointer<OfdFileReader> ReaderOf(const QByteArray &package)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    reader->Open(package);
    return reader;
}

// Returns the entries the builder starts from, in the collector's order; they become Run::before.
OfdSignFileEntryList Collect(const QByteArray &package)
{
    OfdSignFileCollector collector;
    collector.SetFileReader(ReaderOf(package));
    collector.Collect();
    return collector.GetEntries();
}

// A package of A4 pages (IDs 1, 2, ...) in Doc_0, with these parts set or added.
QByteArray Pages(int count, const QList<QPair<QString, QString>> &parts = {})
{
    // The page loop gives page Page_i the ID i+1 and an empty content part.
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < count; ++i) {
        pages += OfdPackageBuilder::PageEntry(i + 1, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part("Page", "<ofd:Content/>"));
    }
    builder.SetDocumentXml(10, pages);
    // Extra parts are set last, so they can replace files written above, such as OFD.xml.
    for (const auto &part : parts)
        builder.SetXml(part.first, part.second);
    return builder.Build();
}

QString RootWithSignatures(const QString &signaturesPath)
{
    // Builds an OFD.xml whose single DocBody names Doc_0 and whose Signatures element holds the
    // path exactly as given, so tests can pass it relative or absolute.
    return OfdPackageBuilder::Part("OFD", "<ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                          "<ofd:Signatures>" + signaturesPath + "</ofd:Signatures></ofd:DocBody>");
}

// Holds the results of one Build: the entries before and after, whether it succeeded, the failure
// text, and the back-end that recorded the requests.
struct Run
{
    bool built = false;
    OfdSignFileEntryList before;
    OfdSignFileEntryList after;
    QSharedPointer<RecordingSignBackend> backend = QSharedPointer<RecordingSignBackend>::create();
    QString failure;

    // Searches the builder's output linearly by path and returns null when the path is absent, so
    // QVERIFY(run.Entry(path)) checks that a file exists.
    OfdSignFileEntryPtr Entry(const QString &path) const
    {
        for (const OfdSignFileEntryPtr &entry : after) {
            if (entry->Path == path)
                return entry;
        }
        return OfdSignFileEntryPtr();
    }
    XmlNodePtr Xml(const QString &path) const
    {
        const OfdSignFileEntryPtr entry = Entry(path);
        // Returns null for an absent entry; callers that dereference the result assume the part
        // was written.
        return entry ? ParseXml(entry->Content) : XmlNodePtr();
    }
};

Run Build(const QByteArray &package, const QVector<QSharedPointer<SealPlacement>> &placements,
          const QByteArray &sealData = QByteArray())
{
    Run run;
    // The builder receives collected entries here; BackendFailureStops gives it a reader instead.
    run.before = Collect(package);
    OfdSignatureBuilder builder;
    builder.SetEntries(run.before);
    builder.SetPassword(QStringLiteral("pin"));
    builder.SetSealData(sealData);
    builder.SetSignBackend(run.backend);
    builder.SetPlacements(placements);
    // BuildSignature runs only after every setter; the failure text and entries are read back
    // afterwards.
    run.built = builder.BuildSignature();
    run.failure = builder.GetFailure();
    run.after = builder.GetEntries();
    return run;
}

QStringList ChildNames(const XmlNodePtr &node)
{
    QStringList names;
    // Names come back in document order, because the tests compare the order too.
    for (const XmlNodePtr &child : node->GetChildren())
        names << child->GetName();
    return names;
}

QStringList Attributes(const XmlNodePtr &node)
{
    QStringList list;
    // Attributes are listed in their stored order, so the tests also check the order of the
    // written attributes.
    for (const XmlAttribute &attribute : node->GetAttributes())
        list << attribute.first + "=" + attribute.second;
    return list;
}

XmlNodeList Children(const XmlNodePtr &node, const QString &name)
{
    XmlNodeList list;
    node->CollectChildrenByName(name, list);
    return list;
}

} // namespace

class TestOfdSignatureBuilder : public QObject
{
    Q_OBJECT

private slots:
    void FirstSignatureLayout_data()
    {
        QTest::addColumn<QByteArray>("sealData");
        QTest::newRow("with seal data") << QByteArray("SEAL-DER");
        QTest::newRow("without seal data") << QByteArray();
    }

    // A document without signatures: OFD.xml gains its Signatures entry before any digest is
    // taken, the signatures part is made, and the new signature references every other file.
    void FirstSignatureLayout()
    {
        QFETCH(QByteArray, sealData);
        // The two rows differ only in seal data; sealed decides whether Seal.esl, the Seal element
        // and the extra reference appear.
        const bool sealed = !sealData.isEmpty();
        const Run run = Build(Pages(1), {Placement(SealPlacementKind::SinglePage, 1, 100, 50, sealData)}, sealData);
        QVERIFY2(run.built, qPrintable(run.failure));

        // The collected entries stay the same shared records, in order; new ones follow.
        QVERIFY(run.after.size() > run.before.size());
        // This compares pointers: the builder must keep the collected records themselves, at the
        // same indices.
        for (int i = 0; i < run.before.size(); ++i)
            QVERIFY(run.after.at(i) == run.before.at(i));
        QStringList added;
        for (int i = run.before.size(); i < run.after.size(); ++i)
            added << run.after.at(i)->Path + "#" + QString::number(int(run.after.at(i)->Kind));
        QStringList expected{"Doc_0/Signs/Signatures.xml#9"};
        if (sealed)
            expected << "Doc_0/Signs/Sign_0/Seal.esl#16";
        expected << "Doc_0/Signs/Sign_0/Signature.xml#14" << "Doc_0/Signs/Sign_0/SignedValue.dat#15";
        QCOMPARE(added, expected);

        const XmlNodePtr root = ParseXml(run.Entry("OFD.xml")->Content);
        const XmlNodePtr docBody = root->GetChildren().first();
        // Signatures is appended as the last child of DocBody, with an absolute path.
        QCOMPARE(docBody->GetChildren().last()->GetName(), QString("Signatures"));
        QCOMPARE(docBody->GetChildren().last()->GetText(), QString("/Doc_0/Signs/Signatures.xml"));

        // The signature takes s2 after the new counter s001; its stamp s3, which the counter keeps.
        const XmlNodePtr signatures = run.Xml("Doc_0/Signs/Signatures.xml");
        QCOMPARE(signatures->GetPrefix(), QString("ofd"));
        QCOMPARE(ChildNames(signatures), QStringList({"MaxSignId", "Signature"}));
        // Attribute order is part of the expected output: BaseLoc, Type, then ID.
        QCOMPARE(Attributes(signatures->GetChildren().at(1)),
                 QStringList({"BaseLoc=/Doc_0/Signs/Sign_0/Signature.xml", "Type=Seal", "ID=s2"}));
        QCOMPARE(signatures->GetChildren().first()->GetText(), QString("s3"));

        const XmlNodePtr signature = run.Xml("Doc_0/Signs/Sign_0/Signature.xml");
        QCOMPARE(ChildNames(signature), QStringList({"SignedInfo", "SignedValue"}));
        QCOMPARE(signature->GetChildren().last()->GetText(), QString("/Doc_0/Signs/Sign_0/SignedValue.dat"));
        const XmlNodePtr signedInfo = signature->GetChildren().first();
        // Seal appears only with seal data, inserted between SignatureDateTime and References.
        QStringList infoNames{"Provider", "SignatureMethod", "SignatureDateTime", "References", "StampAnnot"};
        if (sealed)
            infoNames.insert(3, "Seal");
        QCOMPARE(ChildNames(signedInfo), infoNames);
        QCOMPARE(Attributes(signedInfo->GetChild("Provider")),
                 QStringList({"Company=company", "Version=2.0", "ProviderName=providerName"}));
        QCOMPARE(signedInfo->GetChild("SignatureMethod")->GetText(), run.backend->method);
        QCOMPARE(signedInfo->GetChild("SignatureDateTime")->GetText(), run.backend->dateTime);
        if (sealed) {
            QCOMPARE(signedInfo->GetGrandchild("Seal", "BaseLoc")->GetText(), QString("/Doc_0/Signs/Sign_0/Seal.esl"));
            QCOMPARE(run.Entry("Doc_0/Signs/Sign_0/Seal.esl")->Content, sealData);
        }
        // PageRef 1 is the ID of page 1; Boundary is the placement's x 100 and y 50 followed by
        // the seal's 40 by 40 size.
        QCOMPARE(Attributes(signedInfo->GetChild("StampAnnot")), QStringList({"PageRef=1", "ID=s3", "Boundary=100 50 40 40"}));

        // Every non-empty file but the signatures part, the rewritten OFD.xml's digest included.
        const XmlNodePtr references = signedInfo->GetChild("References");
        QCOMPARE(references->GetAttribute("CheckMethod"), QString("1.2.156.10197.1.401"));
        QStringList referenced;
        for (const XmlNodePtr &reference : Children(references, "Reference")) {
            const QString path = reference->GetAttribute("FileRef");
            referenced << path;
            // FileRef is absolute, so mid(1) drops the leading slash to find the entry; the digest
            // must match the output content, so the rewritten OFD.xml is covered.
            QCOMPARE(reference->GetChild("CheckValue")->GetText(), Sm3DigestBase64(run.Entry(path.mid(1))->Content));
        }
        QStringList files;
        for (const OfdSignFileEntryPtr &entry : run.before)
            files << "/" + entry->Path;
        if (sealed)
            files << "/Doc_0/Signs/Sign_0/Seal.esl";
        // References follow the collected entries' order, then Seal.esl; the new Signatures.xml,
        // Signature.xml and SignedValue.dat are not referenced.
        QCOMPARE(referenced, files);

        // The back-end signed the digest of the stored Signature.xml, byte for byte.
        QCOMPARE(run.backend->requests.size(), 1);
        const SignRequest &request = run.backend->requests.first();
        QCOMPARE(request.SealId, QString("seal01"));
        QCOMPARE(request.DocProperty, QString("Doc_0/Signs/Sign_0/Signature.xml"));
        // The request carries the SM3 digest of Signature.xml as finally stored, so that part must
        // not change after signing.
        QCOMPARE(request.DigestData, Sm3Digest(run.Entry("Doc_0/Signs/Sign_0/Signature.xml")->Content));
        QCOMPARE(request.Password, QString("pin"));
        // Under this recording back-end, the stored signed value equals the digest bytes of the
        // request.
        QCOMPARE(run.Entry("Doc_0/Signs/Sign_0/SignedValue.dat")->Content, request.DigestData);
    }

    void Numbering_data()
    {
        QTest::addColumn<QString>("signatures");
        QTest::addColumn<QString>("extraEntry");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("children");
        // Two existing signatures, one with a relative and one with an absolute BaseLoc; both must
        // be recognised so that Sign_0 and Sign_1 are reserved.
        const QString two = "<ofd:Signature ID=\"s1\" BaseLoc=\"Sign_0/Signature.xml\"/>"
                            "<ofd:Signature ID=\"s2\" BaseLoc=\"/Doc_0/Signs/Sign_1/Signature.xml\"/>";
        const QStringList counterFirst{"MaxSignId", "Signature", "Signature", "Signature"};
        // With the counter at s002, the next ID is s3 and the counter stays the first child.
        QTest::newRow("two signatures") << "<ofd:MaxSignId>s002</ofd:MaxSignId>" + two << QString()
                                        << "Doc_0/Signs/Sign_2/Signature.xml" << "s3" << counterFirst;
        // Without a counter, numbering starts at s1, and a MaxSignId is appended after the
        // existing signatures and before the new one.
        QTest::newRow("no counter") << two << QString() << "Doc_0/Signs/Sign_2/Signature.xml" << "s1"
                                    << QStringList({"Signature", "Signature", "MaxSignId", "Signature"});
        // A counter with no digits after the prefix, or with only letters, gives the ID s1 and
        // stays in place.
        QTest::newRow("one-letter counter") << "<ofd:MaxSignId>s</ofd:MaxSignId>" + two << QString()
                                            << "Doc_0/Signs/Sign_2/Signature.xml" << "s1" << counterFirst;
        QTest::newRow("counter of letters") << "<ofd:MaxSignId>sab</ofd:MaxSignId>" + two << QString()
                                            << "Doc_0/Signs/Sign_2/Signature.xml" << "s1" << counterFirst;
        // The folder Sign_3 follows the highest listed folder, Sign_2, rather than filling Sign_0;
        // the counter s12 gives s13.
        QTest::newRow("Sign_1 and Sign_2 listed")
            << "<ofd:MaxSignId>s12</ofd:MaxSignId><ofd:Signature BaseLoc=\"Sign_1/Signature.xml\"/>"
               "<ofd:Signature BaseLoc=\"Sign_2/Signature.xml\"/>"
            << QString() << "Doc_0/Signs/Sign_3/Signature.xml" << "s13" << QStringList({"MaxSignId", "Signature", "Signature", "Signature"});
        // Files of a signature the part no longer lists would otherwise be written twice.
        QTest::newRow("unlisted folder kept")
            << "<ofd:MaxSignId>s1</ofd:MaxSignId><ofd:Signature BaseLoc=\"Sign_0/Signature.xml\"/>"
            << "Doc_0/Signs/Sign_1/SignedValue.dat" << "Doc_0/Signs/Sign_2/Signature.xml" << "s2"
            << QStringList({"MaxSignId", "Signature", "Signature"});
    }

    // The next free Sign_N folder and the next ID of the counter; a placement outside the
    // document adds no stamp, so the counter ends at the signature's ID.
    void Numbering()
    {
        QFETCH(QString, signatures);
        QFETCH(QString, extraEntry);
        QFETCH(QString, path);
        QFETCH(QString, id);
        QFETCH(QStringList, children);
        QList<QPair<QString, QString>> parts{{"OFD.xml", RootWithSignatures("/Doc_0/Signs/Signatures.xml")},
                                             {"Doc_0/Signs/Signatures.xml", OfdPackageBuilder::Part("Signatures", signatures)}};
        if (!extraEntry.isEmpty())
            parts.append({extraEntry, "value"});
        const QByteArray package = Pages(1, parts);
        const Run run = Build(package, {Placement(SealPlacementKind::SinglePage, 2, 0, 0)});
        QVERIFY2(run.built, qPrintable(run.failure));
        // OFD.xml already names the signatures part, so it is left byte for byte as read.
        QCOMPARE(run.Entry("OFD.xml")->Content, ReaderOf(package)->GetFileContent("OFD.xml"));
        const XmlNodePtr root = run.Xml("Doc_0/Signs/Signatures.xml");
        QCOMPARE(ChildNames(root), children);
        const XmlNodePtr added = root->GetChildren().last();
        QCOMPARE(added->GetAttribute("BaseLoc"), "/" + path);
        QCOMPARE(added->GetAttribute("ID"), id);
        // The counter, wherever it sits, ends equal to the new signature's ID.
        QCOMPARE(root->FindDescendant("MaxSignId", XmlSearchDepth::Any())->GetText(), id);
        QVERIFY(run.Entry(path));
        QVERIFY(!run.Xml(path)->GetChildren().first()->GetChild("StampAnnot"));
    }

    // OFD.xml names a signatures part the package lacks: OFD.xml stays, the part is made there.
    void MissingSignaturesPartIsMade()
    {
        const QByteArray package = Pages(1, {{"OFD.xml", RootWithSignatures("Doc_0/Sig/List.xml")}});
        // There are no placements at all, yet the build still succeeds and writes a signature.
        const Run run = Build(package, {});
        QVERIFY2(run.built, qPrintable(run.failure));
        QCOMPARE(run.Entry("OFD.xml")->Content, ReaderOf(package)->GetFileContent("OFD.xml"));
        // The part is made at the relative path that OFD.xml gives, and the Sign_0 folder is
        // placed beside it under Doc_0/Sig.
        QCOMPARE(run.Entry("Doc_0/Sig/List.xml")->Kind, OfdSignFileKind::SignaturesIndex);
        QVERIFY(run.Entry("Doc_0/Sig/Sign_0/Signature.xml"));
    }

    void RidingSeal_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("stamps");
        // In the right row, the 40-wide seal is split over 3 pages, so each slice is 40 / 3 =
        // 13.3333 wide. Page 1 clips 0..13.3333 at boundary x 196.667, which ends at 210. Page 2
        // moves the boundary one slice left to 183.333 and clips the next slice, which again ends
        // at 210. Y stays at the placement's 100.
        QTest::newRow("right") << int(SealPlacementKind::RidingRight)
                               << QStringList({"196.667 100 40 40|0 0 13.3333 40", "183.333 100 40 40|13.3333 0 13.3333 40",
                                               "170 100 40 40|26.6667 0 13.3333 40"});
        QTest::newRow("left") << int(SealPlacementKind::RidingLeft)
                              << QStringList({"0 100 40 40|0 0 13.3333 40", "-13.3333 100 40 40|13.3333 0 13.3333 40",
                                              "-26.6667 100 40 40|26.6667 0 13.3333 40"});
        QTest::newRow("top") << int(SealPlacementKind::RidingTop)
                             << QStringList({"50 0 40 40|0 0 40 13.3333", "50 -13.3333 40 40|0 13.3333 40 13.3333",
                                             "50 -26.6667 40 40|0 26.6667 40 13.3333"});
        // Top and bottom keep the placement's x 50 and shift y instead; on the bottom, 283.667 +
        // 13.3333 and 270.333 + 26.6667 both give 297, so every slice ends at the same edge.
        QTest::newRow("bottom") << int(SealPlacementKind::RidingBottom)
                                << QStringList({"50 283.667 40 40|0 0 40 13.3333", "50 270.333 40 40|0 13.3333 40 13.3333",
                                                "50 257 40 40|0 26.6667 40 13.3333"});
    }

    // A riding seal puts the i-th of n slices on page i, flush with its edge.
    void RidingSeal()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, stamps);
        // The placement's page number is 0, yet the three stamps go on pages 1 to 3.
        const Run run = Build(Pages(3), {Placement(SealPlacementKind(kind), 0, 50, 100)});
        QVERIFY2(run.built, qPrintable(run.failure));
        const XmlNodePtr signedInfo = run.Xml("Doc_0/Signs/Sign_0/Signature.xml")->GetChild("SignedInfo");
        QStringList written;
        int page = 1;
        for (const XmlNodePtr &stamp : Children(signedInfo, "StampAnnot")) {
            // PageRef is the first attribute of every stamp, and its values run 1, 2, 3 in order.
            QCOMPARE(stamp->GetAttributes().first().first, QString("PageRef"));
            QCOMPARE(stamp->GetAttribute("PageRef"), QString::number(page++));
            written << stamp->GetAttribute("Boundary") + "|" + stamp->GetAttribute("Clip");
        }
        QCOMPARE(written, stamps);
    }

    // In a package of two documents the stamps go on the signed document's pages only.
    void StampsOnTheSignedDocumentOnly()
    {
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetXml("OFD.xml", OfdPackageBuilder::Part("OFD",
            "<ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>"
            "<ofd:DocBody><ofd:DocRoot>Doc_1/Document.xml</ofd:DocRoot></ofd:DocBody>"));
        QString pages;
        for (int i = 0; i < 3; ++i) {
            pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(101 + i).arg(i);
            builder.SetXml(QStringLiteral("Doc_1/Pages/Page_%1/Content.xml").arg(i), OfdPackageBuilder::Part("Page", "<ofd:Content/>"));
        }
        builder.SetXml("Doc_1/Document.xml", OfdPackageBuilder::Part("Document",
            "<ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 100 100</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData>"
            "<ofd:Pages>" + pages + "</ofd:Pages>"));
        // Doc_1's three 100 by 100 pages, IDs 101 to 103, must receive no stamp.
        const Run run = Build(builder.Build(), {Placement(SealPlacementKind::RidingRight, 0, 0, 100),
                                                Placement(SealPlacementKind::SinglePage, 2, 10, 10)});
        QVERIFY2(run.built, qPrintable(run.failure));
        const XmlNodeList stamps = Children(run.Xml("Doc_0/Signs/Sign_0/Signature.xml")->GetChild("SignedInfo"), "StampAnnot");
        QCOMPARE(stamps.size(), 1);
        // Only Doc_0's single page is stamped. The riding seal becomes one whole slice with Clip 0
        // 0 40 40 at x 170, and the page-2 placement finds no page. A clipped stamp lists Clip
        // before Boundary.
        QCOMPARE(Attributes(stamps.first()), QStringList({"PageRef=1", "ID=s3", "Clip=0 0 40 40", "Boundary=170 100 40 40"}));
    }

    // A failing back-end: no signed value entry, and the back-end's code as the reason.
    void BackendFailureStops()
    {
        OfdSignatureBuilder builder;
        auto backend = QSharedPointer<RecordingSignBackend>::create();
        backend->failCode = 500;
        // The builder gets a reader instead of entries and collects them itself.
        builder.SetFileReader(ReaderOf(Pages(1)));
        builder.SetSignBackend(backend);
        builder.SetPlacements({Placement(SealPlacementKind::SinglePage, 1, 0, 0)});
        QVERIFY(!builder.BuildSignature());
        // The failure text is the ResultText of the back-end's code, 500.
        QCOMPARE(builder.GetFailure(), OfdSignBase::ResultText(500));
        // Entries made before the failed signing stay in the output; only the signed value file is
        // missing.
        QVERIFY(!builder.GetEntries().isEmpty());
        QVERIFY(!builder.FindEntryOfKind(OfdSignFileKind::SignedValueFile));
    }
};

OFD_TEST_MAIN(TestOfdSignatureBuilder)
#include "tst_ofdsignaturebuilder.moc"
