/*
 * Checks how an OfdXmlRes turns one resource part into records that can be looked up by ID. Each
 * case builds a minimal package holding one resource XML and opens it as a counting document. It
 * then parses the part the way the opened document does and checks what the Font, DrawParam,
 * ColorSpace, MultiMedia and CompositeGraphicUnit lookups return. The document's read counter
 * shows whether a lookup read the file again. The cases cover duplicate and unknown elements, flag
 * text, BaseLoc resolution, ID registration, failed parses, records outliving the document, and
 * concurrent first use.
 */
#include "ResourceFixture.h"
#include "core/OfdFileReader.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlRes.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <atomic>
#include <thread>

namespace {

// Default part path; with no BaseLoc, file references resolve against its directory Doc_0, as the
// "no BaseLoc" row shows.
const QString ResPath = QStringLiteral("Doc_0/DocumentRes.xml");

// The xml is stored as given, so it need not be valid; UnreadablePartAnswersNull passes plain
// text.
QSharedPointer<CountingDocument> DocumentWithRes(const QString &xml, const QString &path = ResPath)
{
    return OpenDocument(OfdPackageBuilder::Minimal().SetXml(path, xml));
}

// As the opened document makes its parts: kind, path, document, then the parse.
QSharedPointer<OfdXmlRes> ParsedPart(const QSharedPointer<OfdFileManageBase> &document, const QString &path = ResPath)
{
    auto part = QSharedPointer<OfdXmlRes>::create();
    part->SetKind(1);
    part->SetPath(path);
    part->SetFileManage(document);
    // The parse bytes come through ReadFile, so this counts as the document's one read; the tests
    // expect reads of 1 after this helper.
    part->PasrseXml(document->ReadFile(path));
    return part;
}

// Expected outcomes for this body: font 3 is the later duplicate "Second"; ofd:Other inside Fonts
// is kept as font 4; the second Fonts list adds font 6; unprefixed fonts (20) and ofd:Other in
// DrawParams (21) are not found; of the unit lists, 11 is dropped and only the exact ID "7"
// matches 7. The highest registered ID is 12, so the "every kind" row expects 13 next, which also
// shows 20 and 21 are not registered.
const QString AllKinds = QStringLiteral(
    "<ofd:Fonts>"
    "<ofd:Font ID=\"3\" FontName=\"First\"/>"
    "<ofd:Font ID=\"3\" FontName=\"Second\" FamilyName=\"Song\" Charset=\"GB18030\"/>"
    "<ofd:Other ID=\"4\" FontName=\"Other\"/>"
    "</ofd:Fonts>"
    "<ofd:Fonts><ofd:Font ID=\"6\" FontName=\"Later list\"/></ofd:Fonts>"
    "<fonts><ofd:Font ID=\"20\"/></fonts>"
    "<ofd:DrawParams>"
    "<ofd:DrawParam ID=\"8\" LineWidth=\"0.5\"><ofd:FillColor Value=\"255 0 0\"/></ofd:DrawParam>"
    "<ofd:Other ID=\"21\"/>"
    "</ofd:DrawParams>"
    "<ofd:ColorSpaces><ofd:ColorSpace ID=\"9\" Type=\"CMYK\" BitsPerComponent=\"16\"/></ofd:ColorSpaces>"
    "<ofd:MultiMedias><ofd:MultiMedia ID=\"10\" Type=\"Image\" Format=\"PNG\">"
    "<ofd:MediaFile>image_10.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
    "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"11\" Width=\"1\" Height=\"1\"/>"
    "</ofd:CompositeGraphicUnits>"
    "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"12\" Width=\"2\" Height=\"2\"/>"
    "<ofd:CompositeGraphicUnit ID=\"07\"/><ofd:CompositeGraphicUnit ID=\" 7\"/>"
    "<ofd:CompositeGraphicUnit ID=\"7\" Width=\"7\"/>"
    "</ofd:CompositeGraphicUnits>");

} // namespace

class TestOfdXmlRes : public QObject
{
    Q_OBJECT

private slots:
    void ReadsEveryResourceKind()
    {
        auto document = DocumentWithRes(ResXml(AllKinds));
        auto part = ParsedPart(document);

        QCOMPARE(part->GetFont(3)->FontName, QString("Second"));
        QCOMPARE(part->GetFont(3)->FamilyName, QString("Song"));
        QCOMPARE(part->GetFont(3)->Charset, QString("GB18030"));
        QCOMPARE(part->GetFont(4)->FontName, QString("Other"));
        QCOMPARE(part->GetFont(6)->FontName, QString("Later list"));
        QVERIFY(part->GetFont(20).isNull());

        const auto drawParam = part->GetDrawParam(8);
        QVERIFY(drawParam);
        bool found = false;
        QCOMPARE(drawParam->GetAttribute("LineWidth", found), QString("0.5"));
        QVERIFY(found);
        QVERIFY(drawParam->FillColor);
        QVERIFY(part->GetDrawParam(21).isNull());

        QCOMPARE(part->GetColorSpace(9)->Type, QString("CMYK"));
        QCOMPARE(part->GetColorSpace(9)->BitsPerComponent, 16);
        QCOMPARE(part->GetMultiMedia(10)->Format, QString("PNG"));
        // The parse records the MediaFile reference, but the test expects no media bytes loaded.
        QVERIFY(part->GetMultiMedia(10)->MediaBytes.isEmpty());

        // Of several CompositeGraphicUnits lists only the last is kept.
        QVERIFY(part->GetCompositeGraphicUnit(11).isNull());
        QCOMPARE(part->GetCompositeGraphicUnit(12)->GetAttribute("Width"), QString("2"));
        QCOMPARE(part->GetCompositeGraphicUnit(7)->GetAttribute("Width"), QString("7"));
        // ID 8 exists only as a DrawParam; each kind is looked up on its own, so neither a unit
        // nor a font answers to it.
        QVERIFY(part->GetCompositeGraphicUnit(8).isNull());
        QVERIFY(part->GetFont(8).isNull());
        // The parse was done at opening: no lookup read the file again.
        QCOMPARE(document->reads.load(), 1);
    }

    // "1" and "true" in any case give true; "0", "false", an absent attribute and other text such
    // as "yes" all give false.
    void FontFlagsAcceptOneAndZero_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("serif");
        QTest::addColumn<bool>("fixedWidth");
        QTest::newRow("digits") << "Bold=\"1\" Italic=\"1\" Serif=\"0\" FixedWidth=\"1\"" << true << true << false << true;
        QTest::newRow("words") << "Bold=\"TRUE\" Italic=\"false\" Serif=\"true\"" << true << false << true << false;
        QTest::newRow("absent") << "" << false << false << false << false;
        QTest::newRow("other text") << "Bold=\"yes\" Italic=\"0\"" << false << false << false << false;
    }

    void FontFlagsAcceptOneAndZero()
    {
        QFETCH(QString, attributes);
        auto document = DocumentWithRes(ResXml(QString("<ofd:Fonts><ofd:Font ID=\"1\" %1/></ofd:Fonts>").arg(attributes)));
        const auto font = ParsedPart(document)->GetFont(1);
        QVERIFY(font);
        QTEST(font->Bold, "bold");
        QTEST(font->Italic, "italic");
        QTEST(font->Serif, "serif");
        QTEST(font->FixedWidth, "fixedWidth");
    }

    // Each row gives the part path, extra root attributes, the reference text and the package path
    // it must resolve to.
    void FileReferencesResolveAgainstBaseLoc_data()
    {
        QTest::addColumn<QString>("partPath");
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("resolved");
        // "Res" joined to the part's directory Doc_0 gives Doc_0/Res/font_1.ttf.
        QTest::newRow("BaseLoc") << ResPath << " BaseLoc=\"Res\"" << "font_1.ttf" << "Doc_0/Res/font_1.ttf";
        QTest::newRow("no BaseLoc") << ResPath << "" << "font_1.ttf" << "Doc_0/font_1.ttf";
        // A leading slash makes the reference package-absolute: BaseLoc is ignored and the slash
        // is dropped.
        QTest::newRow("absolute reference") << ResPath << " BaseLoc=\"Res\"" << "/Doc_0/Res/f.ttf" << "Doc_0/Res/f.ttf";
        QTest::newRow("absolute BaseLoc") << ResPath << " BaseLoc=\"/Fonts\"" << "f.ttf" << "Fonts/f.ttf";
        // Part directory Doc_0/Res plus ../Shared gives Doc_0/Shared; ./a/../f.ttf collapses to
        // f.ttf, giving Doc_0/Shared/f.ttf.
        QTest::newRow("parent segments") << "Doc_0/Res/PublicRes.xml" << " BaseLoc=\"../Shared\"" << "./a/../f.ttf"
                                         << "Doc_0/Shared/f.ttf";
        QTest::newRow("BaseLoc with slash") << ResPath << " BaseLoc=\"Res/\"" << "f.ttf" << "Doc_0/Res/f.ttf";
    }

    void FileReferencesResolveAgainstBaseLoc()
    {
        QFETCH(QString, partPath);
        QFETCH(QString, rootAttributes);
        QFETCH(QString, reference);
        QFETCH(QString, resolved);
        const QString body = QString("<ofd:Fonts><ofd:Font ID=\"1\"><ofd:FontFile>%1</ofd:FontFile></ofd:Font>"
                                     "<ofd:Font ID=\"2\"/></ofd:Fonts>"
                                     "<ofd:MultiMedias><ofd:MultiMedia ID=\"3\"><ofd:MediaFile>%1</ofd:MediaFile>"
                                     "</ofd:MultiMedia><ofd:MultiMedia ID=\"4\"/></ofd:MultiMedias>")
                                 .arg(reference);
        // The part is stored at, and parsed from, the row's path, so the relative BaseLoc resolves
        // against that path's directory.
        auto document = DocumentWithRes(ResXml(body, rootAttributes), partPath);
        auto part = ParsedPart(document, partPath);
        QCOMPARE(part->GetFont(1)->FontFile, resolved);
        QCOMPARE(part->GetMultiMedia(3)->MediaFile, resolved);
        // Font 2 and media 4 have no file child; the test expects an empty path rather than a bare
        // directory.
        QVERIFY(part->GetFont(2)->FontFile.isEmpty());
        QVERIFY(part->GetMultiMedia(4)->MediaFile.isEmpty());
    }

    void CompositeUnitIdMustMatchExactly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        QTest::newRow("7") << "7" << true;
        QTest::newRow("07") << "07" << false;
        QTest::newRow("blank 7") << " 7" << false;
        QTest::newRow("no ID") << "" << false;
    }

    void CompositeUnitIdMustMatchExactly()
    {
        QFETCH(QString, id);
        QFETCH(bool, found);
        // The empty row leaves the ID attribute off entirely, rather than writing ID="".
        const QString idAttribute = id.isEmpty() ? QString() : QString(" ID=\"%1\"").arg(id);
        auto document = DocumentWithRes(ResXml(
            QString("<ofd:CompositeGraphicUnits><Other ID=\"7\"/><ofd:CompositeGraphicUnit%1/>"
                    "</ofd:CompositeGraphicUnits>").arg(idAttribute)));
        // The unprefixed Other ID="7" sits first in the list; the name check below proves it is
        // never returned.
        const XmlNodePtr unit = ParsedPart(document)->GetCompositeGraphicUnit(7);
        QCOMPARE(!unit.isNull(), found);
        if (found)
            QCOMPARE(unit->GetName(), QString("CompositeGraphicUnit"));
    }

    // Resource IDs count as used, so a new object never takes one of them.
    void NotesEveryResourceIdOnTheDocument_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("nextId");
        // IDs 41 and 2 give 42: the largest ID sets the next one, not the last one read.
        QTest::newRow("font") << "<ofd:Fonts><ofd:Font ID=\"41\"/><ofd:Font ID=\"2\"/></ofd:Fonts>" << 42;
        QTest::newRow("draw param") << "<ofd:DrawParams><ofd:DrawParam ID=\"42\"/></ofd:DrawParams>" << 43;
        QTest::newRow("colour space") << "<ofd:ColorSpaces><ofd:ColorSpace ID=\"43\"/></ofd:ColorSpaces>" << 44;
        QTest::newRow("multimedia") << "<ofd:MultiMedias><ofd:MultiMedia ID=\"44\"/></ofd:MultiMedias>" << 45;
        QTest::newRow("composite unit")
            << "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"400\"/></ofd:CompositeGraphicUnits>" << 401;
        QTest::newRow("every kind") << AllKinds << 13;
    }

    void NotesEveryResourceIdOnTheDocument()
    {
        QFETCH(QString, body);
        QFETCH(int, nextId);
        auto document = DocumentWithRes(ResXml(body));
        // Opening the package registered none of the part's IDs; only the parse below does.
        QCOMPARE(document->PeekObjectId(), 1);
        ParsedPart(document);
        QCOMPARE(document->NewObjectId(), nextId);
    }

    // The part gets no kind here; the test expects parsing and lookup to work without one.
    void BadBytesGiveNullAndRetryOnLookup()
    {
        auto document = DocumentWithRes(ResXml("<ofd:Fonts><ofd:Font ID=\"1\"/></ofd:Fonts>"));
        auto part = QSharedPointer<OfdXmlRes>::create();
        part->SetPath(ResPath);
        part->SetFileManage(document);
        // Bytes passed straight in are parsed without touching the file manager, so reads stays 0.
        QVERIFY(!part->PasrseXml("<ofd:Res><ofd:Fonts>"));
        QVERIFY(part->GetRootNode().isNull());
        QCOMPARE(document->reads.load(), 0);
        // The lookup reads the part again and now finds its font.
        QVERIFY(part->GetFont(1));
        QCOMPARE(document->reads.load(), 1);
        QVERIFY(part->GetFont(1));
        QCOMPARE(document->reads.load(), 1);
    }

    void UnreadablePartAnswersNull()
    {
        auto document = DocumentWithRes("this is not XML");
        auto part = ParsedPart(document);
        QVERIFY(part->GetFont(1).isNull());
        QVERIFY(part->GetDrawParam(1).isNull());
        QVERIFY(part->GetColorSpace(1).isNull());
        QVERIFY(part->GetMultiMedia(1).isNull());
        QVERIFY(part->GetCompositeGraphicUnit(1).isNull());
        // Every failed lookup tried the file again: the failure is not remembered.
        QCOMPARE(document->reads.load(), 1 + 5);

        // The path names no package entry, so parsing cannot succeed.
        auto missing = ParsedPart(document, "Doc_0/Missing.xml");
        QVERIFY(!missing->EnsureParsed());
        // No path is set, so there is nothing to read and every lookup stays null.
        auto pathless = QSharedPointer<OfdXmlRes>::create();
        pathless->SetFileManage(document);
        QVERIFY(!pathless->EnsureParsed());
        QVERIFY(pathless->GetFont(1).isNull());
    }

    void RecordsOutliveTheDocumentAndAReparse()
    {
        auto document = DocumentWithRes(ResXml("<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"A\"/></ofd:Fonts>"));
        auto part = ParsedPart(document);
        const auto font = part->GetFont(1);
        document.reset();
        // Still parsed: the lookups need no document.
        QCOMPARE(part->GetFont(1), font);
        // The reparse replaces the records; the font taken earlier is a separate object and keeps
        // "A".
        QVERIFY(part->PasrseXml(ResXml("<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"B\"/></ofd:Fonts>").toUtf8()));
        QCOMPARE(part->GetFont(1)->FontName, QString("B"));
        QCOMPARE(font->FontName, QString("A"));
        // A failed reparse with the document gone leaves nothing to find.
        QVERIFY(!part->PasrseXml(QByteArray()));
        QVERIFY(part->GetFont(1).isNull());
    }

    // Two hundred fonts make the parse long enough for the threads to overlap on a part nobody has
    // parsed yet.
    void ConcurrentFirstUseParsesOnce()
    {
        QString body = "<ofd:Fonts>";
        for (int id = 1; id <= 200; ++id)
            body += QString("<ofd:Font ID=\"%1\" FontName=\"F%1\"/>").arg(id);
        body += "</ofd:Fonts>";
        auto document = DocumentWithRes(ResXml(body));
        auto part = QSharedPointer<OfdXmlRes>::create();
        part->SetPath(ResPath);
        part->SetFileManage(document);

        constexpr int ThreadCount = 8;
        std::atomic<bool> go{false};
        std::atomic<int> wrong{0};
        QVector<QSharedPointer<OfdTypeFont>> firstSeen(ThreadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < ThreadCount; ++t) {
            threads.emplace_back([&, t] {
                // All threads spin until go is set, so their first lookups start together.
                while (!go.load())
                    std::this_thread::yield();
                firstSeen[t] = part->GetFont(100);
                for (int id = 1; id <= 200; ++id) {
                    const auto font = part->GetFont(id);
                    if (!font || font->FontName != QString("F%1").arg(id))
                        ++wrong;
                }
            });
        }
        go = true;
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        // One read means only one thread parsed the part; the others waited for it or used its
        // result.
        QCOMPARE(document->reads.load(), 1);
        // Every thread got the same font 100 object, so no thread kept records from a second
        // parse.
        for (const auto &font : firstSeen)
            QCOMPARE(font, firstSeen.first());
    }
};

OFD_TEST_MAIN(TestOfdXmlRes)
#include "tst_ofdxmlres.moc"
