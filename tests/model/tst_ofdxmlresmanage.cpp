/*
 * Checks how an OfdXmlResManage answers lookups across several resource parts. The Fixture stores
 * two public parts and one document part in a package, adds them to the manager in that order and
 * by default parses them up front. The tests expect an ID to resolve from the first part that has
 * it, later parts to be asked when earlier ones miss or are broken, misses not to be cached, and
 * page IDs to be ignored. A DrawParam is expected to merge with its Relative chain into a new
 * record, leaving the part's own record as read. The concurrent case checks that each unparsed
 * part is read only once.
 */
#include "ResourceFixture.h"
#include "core/OfdFileReader.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlRes.h"
#include "model/OfdXmlResManage.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <atomic>
#include <thread>

namespace {

const QString PublicPath = QStringLiteral("Doc_0/PublicRes.xml");
const QString SecondPublicPath = QStringLiteral("Doc_0/PublicRes_1.xml");
const QString DocumentPath = QStringLiteral("Doc_0/DocumentRes.xml");

// With parseNow false the part stays unparsed, so its first read happens inside a manager lookup;
// the concurrent case relies on this.
QSharedPointer<OfdXmlRes> MakePart(const QSharedPointer<OfdFileManageBase> &document, const QString &path, int kind,
                                   bool parseNow = true)
{
    auto part = QSharedPointer<OfdXmlRes>::create();
    part->SetKind(kind);
    part->SetPath(path);
    part->SetFileManage(document);
    if (parseNow)
        part->PasrseXml(document->ReadFile(path));
    return part;
}

// Public parts first, each kind in the order listed, as the opened document adds them.
struct Fixture
{
    QSharedPointer<CountingDocument> document;
    QSharedPointer<OfdXmlResManage> manage = QSharedPointer<OfdXmlResManage>::create();
    // The parts are kept so OwnDrawParam can reach their records directly, without the manager's
    // merging.
    QVector<QSharedPointer<OfdXmlRes>> parts;

    Fixture(const QString &publicBody, const QString &secondPublicBody, const QString &documentBody,
            bool parseNow = true)
    {
        // Only the first public part has BaseLoc "Res", so its font_1.ttf resolves to the
        // Doc_0/Res/font_1.ttf entry that holds "font bytes".
        document = OpenDocument(OfdPackageBuilder::Minimal()
                                    .SetXml(PublicPath, ResXml(publicBody, " BaseLoc=\"Res\""))
                                    .SetXml(SecondPublicPath, ResXml(secondPublicBody))
                                    .SetXml(DocumentPath, ResXml(documentBody))
                                    .SetEntry("Doc_0/Res/font_1.ttf", "font bytes"));
        // The fixture gives both public paths kind 0 and DocumentRes kind 1.
        const QVector<QPair<QString, int>> listed{{PublicPath, 0}, {SecondPublicPath, 0}, {DocumentPath, 1}};
        for (const auto &entry : listed) {
            parts.append(MakePart(document, entry.first, entry.second, parseNow));
            manage->AddRes(parts.last());
        }
    }

    // The drawing parameters as the parts hold them, before inheritance.
    QSharedPointer<OfdTypeDrawParam> OwnDrawParam(int id) const
    {
        // Asks the parts in the manager's order and returns the first match; an ID no part holds,
        // such as 0, gives null.
        for (const auto &part : parts) {
            if (auto found = part->GetDrawParam(id))
                return found;
        }
        return {};
    }
};

QString DrawParams(const QString &items)
{
    return QStringLiteral("<ofd:DrawParams>%1</ofd:DrawParams>").arg(items);
}

// The colours are compared by pointer, so a merged colour can be traced to the part record it came
// from.
const QString Fill = QStringLiteral("<ofd:FillColor Value=\"1 2 3\"/>");
const QString Stroke = QStringLiteral("<ofd:StrokeColor Value=\"4 5 6\"/>");

} // namespace

class TestOfdXmlResManage : public QObject
{
    Q_OBJECT

private slots:
    void PublicPartsWinInListOrder()
    {
        // Font 5 is in the first public part and the document part; DrawParam 2 is in both public
        // parts with different LineWidths.
        Fixture fixture("<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"Public\"/></ofd:Fonts>"
                        + DrawParams("<ofd:DrawParam ID=\"2\" LineWidth=\"1\"/>"),
                        DrawParams("<ofd:DrawParam ID=\"2\" LineWidth=\"2\"/>"),
                        "<ofd:Fonts><ofd:Font ID=\"5\" FontName=\"Document\"/></ofd:Fonts>"
                        "<ofd:ColorSpaces><ofd:ColorSpace ID=\"7\" Type=\"GRAY\"/></ofd:ColorSpaces>");
        const auto font = fixture.manage->GetFont(5);
        QCOMPARE(font->FontName, QString("Public"));
        // A repeated lookup returns the same object, not a fresh copy.
        QCOMPARE(fixture.manage->GetFont(5), font);

        const auto drawParam = fixture.manage->GetDrawParam(2, 1);
        bool found = false;
        QCOMPARE(drawParam->GetAttribute("LineWidth", found), QString("1"));
        // Resources are document-wide: the page ID does not matter.
        QCOMPARE(fixture.manage->GetDrawParam(2, 99), drawParam);

        // Parts after the first are still asked.
        QCOMPARE(fixture.manage->GetColorSpace(7)->Type, QString("GRAY"));
    }

    void MissesAreNotCached()
    {
        // An empty manager answers null for every kind without failing.
        QSharedPointer<OfdXmlResManage> empty = QSharedPointer<OfdXmlResManage>::create();
        QVERIFY(empty->GetFont(1).isNull());
        QVERIFY(empty->GetDrawParam(1, 1).isNull());
        QVERIFY(empty->GetMultiMedia(1, 1).isNull());
        QVERIFY(empty->GetCompositeGraphicUnit(1, 1).isNull());
        QVERIFY(empty->GetColorSpace(1).isNull());

        Fixture fixture("", "", "");
        QVERIFY(fixture.manage->GetFont(9).isNull());
        auto document = OpenDocument(OfdPackageBuilder::Minimal().SetXml(
            "Doc_0/Late.xml", ResXml("<ofd:Fonts><ofd:Font ID=\"9\" FontName=\"Late\"/></ofd:Fonts>")));
        // The part is added after a miss on ID 9; the found font shows that the miss was not
        // remembered.
        fixture.manage->AddRes(MakePart(document, "Doc_0/Late.xml", 1));
        QCOMPARE(fixture.manage->GetFont(9)->FontName, QString("Late"));
    }

    void BrokenPartsDoNotHideLaterOnes()
    {
        auto manage = QSharedPointer<OfdXmlResManage>::create();
        auto document = OpenDocument(
            OfdPackageBuilder::Minimal()
                .SetXml("Doc_0/Broken.xml", "<ofd:Res><ofd:Fonts>")
                .SetXml(DocumentPath, ResXml("<ofd:MultiMedias><ofd:MultiMedia ID=\"3\" Type=\"Image\">"
                                             "<ofd:MediaFile>Res/a.png</ofd:MediaFile></ofd:MultiMedia>"
                                             "</ofd:MultiMedias>")));
        // A truncated part and a path with no entry come before the good part; neither may stop
        // the search.
        manage->AddRes(MakePart(document, "Doc_0/Broken.xml", 0));
        manage->AddRes(MakePart(document, "Doc_0/Missing.xml", 0));
        manage->AddRes(MakePart(document, DocumentPath, 1));
        const auto media = manage->GetMultiMedia(3, 1);
        QVERIFY(media);
        // The document part has no BaseLoc, so Res/a.png resolves against Doc_0.
        QCOMPARE(media->MediaFile, QString("Doc_0/Res/a.png"));
        // ID 3 is a MultiMedia; the font lookup must not return it.
        QVERIFY(manage->GetFont(3).isNull());
    }

    void FontFilesResolveToReadableEntries()
    {
        Fixture fixture("<ofd:Fonts><ofd:Font ID=\"2\" FontName=\"Embedded\">"
                        "<ofd:FontFile>font_1.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>"
                        "<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID=\"6\" Width=\"3\"/>"
                        "</ofd:CompositeGraphicUnits>",
                        "", "");
        const auto font = fixture.manage->GetFont(2);
        QCOMPARE(font->FontFile, QString("Doc_0/Res/font_1.ttf"));
        QCOMPARE(fixture.document->ReadFile(font->FontFile), QByteArray("font bytes"));
        const XmlNodePtr unit = fixture.manage->GetCompositeGraphicUnit(6, 1);
        QCOMPARE(unit->GetAttribute("Width"), QString("3"));
        // The unit is the same object for pages 1 and 2, since page IDs are ignored.
        QCOMPARE(fixture.manage->GetCompositeGraphicUnit(6, 2), unit);
    }

    void DrawParamsInheritThroughRelative_data()
    {
        QTest::addColumn<QString>("publicBody");
        QTest::addColumn<QString>("documentBody");
        QTest::addColumn<int>("id");
        // name=value pairs the result must carry; a name with no value must be missing.
        QTest::addColumn<QStringList>("attributes");
        // fillFrom and strokeFrom name the DrawParam whose own colour object the result must
        // share; 0 means the result has none.
        QTest::addColumn<int>("fillFrom");
        QTest::addColumn<int>("strokeFrom");

        QTest::newRow("own only") << DrawParams("<ofd:DrawParam ID=\"1\" LineWidth=\"1\">" + Fill + "</ofd:DrawParam>")
                                  << "" << 1 << QStringList{"LineWidth=1", "Join"} << 1 << 0;
        // Chain 3→2→1: LineWidth 2 is 3's own and beats 1's 0.5; Cap comes from 2 and Join from 1;
        // Relative and ID stay 3's. Stroke comes from 2, the nearer base, and Fill only exists on
        // 1.
        QTest::newRow("chain of three")
            << DrawParams("<ofd:DrawParam ID=\"1\" LineWidth=\"0.5\" Join=\"Round\">" + Fill + Stroke +
                          "</ofd:DrawParam>"
                          "<ofd:DrawParam ID=\"2\" Relative=\"1\" Cap=\"Square\">" + Stroke + "</ofd:DrawParam>"
                          "<ofd:DrawParam ID=\"3\" Relative=\"2\" LineWidth=\"2\"/>")
            << "" << 3 << QStringList{"LineWidth=2", "Join=Round", "Cap=Square", "Relative=2", "ID=3"} << 1 << 2;
        // 1→2→1: the walk stops at the cycle after taking Join and Fill from 2, and keeps 1's own
        // LineWidth and Relative.
        QTest::newRow("two-cycle")
            << DrawParams("<ofd:DrawParam ID=\"1\" Relative=\"2\" LineWidth=\"1\"/>"
                          "<ofd:DrawParam ID=\"2\" Relative=\"1\" Join=\"Bevel\">" + Fill + "</ofd:DrawParam>")
            << "" << 1 << QStringList{"LineWidth=1", "Join=Bevel", "Relative=2"} << 2 << 0;
        // Asking for 2 walks 2→3→1: Cap, LineWidth 9 and Stroke come from 3, which comes before
        // 1's LineWidth 1; no record has Fill.
        QTest::newRow("three-cycle")
            << DrawParams("<ofd:DrawParam ID=\"1\" Relative=\"2\" LineWidth=\"1\"/>"
                          "<ofd:DrawParam ID=\"2\" Relative=\"3\" Join=\"Miter\"/>"
                          "<ofd:DrawParam ID=\"3\" Relative=\"1\" Cap=\"Butt\" LineWidth=\"9\">" + Stroke +
                          "</ofd:DrawParam>")
            << "" << 2 << QStringList{"Join=Miter", "Cap=Butt", "LineWidth=9"} << 0 << 3;
        QTest::newRow("self")
            << DrawParams("<ofd:DrawParam ID=\"1\" Relative=\"1\" LineWidth=\"1\"/>") << "" << 1
            << QStringList{"LineWidth=1", "Join"} << 0 << 0;
        QTest::newRow("missing base")
            << DrawParams("<ofd:DrawParam ID=\"1\" Relative=\"99\" LineWidth=\"1\"/>") << "" << 1
            << QStringList{"LineWidth=1", "Relative=99"} << 0 << 0;
        // "x2" is not a number, so nothing merges even though DrawParam 2 exists.
        QTest::newRow("base not a number")
            << DrawParams("<ofd:DrawParam ID=\"1\" Relative=\"x2\"/><ofd:DrawParam ID=\"2\" Join=\"Round\"/>") << ""
            << 1 << QStringList{"Join"} << 0 << 0;
        // ID 4 is in the document part and its base 3 is in a public part, so the chain crosses
        // parts.
        QTest::newRow("document relative to public")
            << DrawParams("<ofd:DrawParam ID=\"3\" Cap=\"Round\">" + Fill + "</ofd:DrawParam>")
            << DrawParams("<ofd:DrawParam ID=\"4\" Relative=\"3\" LineWidth=\"0.3\"/>") << 4
            << QStringList{"LineWidth=0.3", "Cap=Round"} << 3 << 0;
    }

    void DrawParamsInheritThroughRelative()
    {
        QFETCH(QString, publicBody);
        QFETCH(QString, documentBody);
        QFETCH(int, id);
        QFETCH(QStringList, attributes);
        QFETCH(int, fillFrom);
        QFETCH(int, strokeFrom);
        Fixture fixture(publicBody, "", documentBody);

        const auto drawParam = fixture.manage->GetDrawParam(id, 1);
        QVERIFY(drawParam);
        QCOMPARE(drawParam->ID, id);
        for (const QString &expected : attributes) {
            const QString name = expected.section('=', 0, 0);
            bool found = false;
            const QString value = drawParam->GetAttribute(name, found);
            // A list entry with no "=" means the attribute must be absent.
            QCOMPARE(found, expected.contains('='));
            if (found)
                QCOMPARE(value, expected.section('=', 1));
        }
        const auto colorOf = [&](int owner, bool fill) {
            const auto own = fixture.OwnDrawParam(owner);
            return own ? (fill ? own->FillColor : own->StrokeColor) : QSharedPointer<OfdTypeColor>();
        };
        QCOMPARE(drawParam->FillColor, colorOf(fillFrom, true));
        QCOMPARE(drawParam->StrokeColor, colorOf(strokeFrom, false));
        // Asking again with another page returns the same merged object.
        QCOMPARE(fixture.manage->GetDrawParam(id, 2), drawParam);
    }

    void InheritingLeavesThePartRecordAsRead()
    {
        Fixture fixture(DrawParams("<ofd:DrawParam ID=\"1\" Join=\"Round\">" + Fill + "</ofd:DrawParam>"
                                   "<ofd:DrawParam ID=\"2\" Relative=\"1\"/>"),
                        "", "");
        const auto merged = fixture.manage->GetDrawParam(2, 1);
        // Only the ID is asked of the manager; the part's own record comes back directly.
        const auto own = fixture.OwnDrawParam(2);
        QVERIFY(merged != own);
        // found starts true, so the check below shows that GetAttribute set it to false.
        bool found = true;
        own->GetAttribute("Join", found);
        QVERIFY(!found);
        QVERIFY(own->FillColor.isNull());
        // The own record still holds only the ID and Relative it was read with.
        QCOMPARE(own->Attributes.size(), 2);
        merged->GetAttribute("Join", found);
        QVERIFY(found);
    }

    // Threads looking up the same resources on a cold manager over parts not yet parsed:
    // each part is read once and every thread gets the same record for an ID.
    void ConcurrentLookupsAgree()
    {
        constexpr int Count = 60;
        QString fonts, drawParams, colorSpaces, units;
        for (int i = 1; i <= Count; ++i) {
            fonts += QString("<ofd:Font ID=\"%1\" FontName=\"F%1\"/>").arg(i);
            // DrawParams 101 to 160 form one ring: each points to the one before, and 101 points
            // back to 160, so every merge walks a 60-step cycle.
            drawParams += QString("<ofd:DrawParam ID=\"%1\" Relative=\"%2\" LineWidth=\"%1\"/>")
                              .arg(100 + i).arg(i > 1 ? 100 + i - 1 : 100 + Count);
            colorSpaces += QString("<ofd:ColorSpace ID=\"%1\" Type=\"RGB\"/>").arg(200 + i);
            units += QString("<ofd:CompositeGraphicUnit ID=\"%1\"/>").arg(300 + i);
        }
        // The parts are not parsed here, so all reads happen inside the threads' first lookups.
        Fixture fixture("<ofd:Fonts>" + fonts + "</ofd:Fonts>", DrawParams(drawParams),
                        "<ofd:ColorSpaces>" + colorSpaces + "</ofd:ColorSpaces><ofd:CompositeGraphicUnits>" + units +
                            "</ofd:CompositeGraphicUnits>",
                        false);

        constexpr int ThreadCount = 8;
        struct Seen
        {
            QVector<QSharedPointer<OfdTypeFont>> fonts;
            QVector<QSharedPointer<OfdTypeDrawParam>> drawParams;
            QVector<QSharedPointer<OfdTypeColorSpace>> colorSpaces;
            QVector<XmlNodePtr> units;
        };
        QVector<Seen> seen(ThreadCount);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < ThreadCount; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                Seen &mine = seen[t];
                for (int round = 0; round < 20; ++round) {
                    for (int n = 0; n < Count; ++n) {
                        // Each thread walks the IDs from another starting point.
                        const int i = 1 + (n + t * 7) % Count;
                        mine.fonts.append(fixture.manage->GetFont(i));
                        mine.drawParams.append(fixture.manage->GetDrawParam(100 + i, t));
                        mine.colorSpaces.append(fixture.manage->GetColorSpace(200 + i));
                        mine.units.append(fixture.manage->GetCompositeGraphicUnit(300 + i, t));
                    }
                }
            });
        }
        go = true;
        for (std::thread &thread : threads)
            thread.join();

        // Three reads, one for each part, however many threads asked first.
        QCOMPARE(fixture.document->reads.load(), 3);
        for (int t = 0; t < ThreadCount; ++t) {
            const Seen &mine = seen.at(t);
            for (int k = 0; k < mine.fonts.size(); ++k) {
                // Each round appends Count entries, so k % Count recovers the n the thread used,
                // and i is rebuilt the same way.
                const int i = 1 + (k % Count + t * 7) % Count;
                QVERIFY(mine.fonts.at(k) && mine.drawParams.at(k) && mine.colorSpaces.at(k) && mine.units.at(k));
                QCOMPARE(mine.fonts.at(k), fixture.manage->GetFont(i));
                // Page 0 was never used by a thread; a match still shows that one record per ID is
                // handed out whatever the page.
                QCOMPARE(mine.drawParams.at(k), fixture.manage->GetDrawParam(100 + i, 0));
                QCOMPARE(mine.colorSpaces.at(k), fixture.manage->GetColorSpace(200 + i));
                QCOMPARE(mine.units.at(k), fixture.manage->GetCompositeGraphicUnit(300 + i, 0));
            }
        }
        for (int i = 1; i <= Count; ++i) {
            QCOMPARE(fixture.manage->GetFont(i)->FontName, QString("F%1").arg(i));
            const auto drawParam = fixture.manage->GetDrawParam(100 + i, 0);
            bool found = false;
            // Each record's own LineWidth and Relative survive the merge; its base does not
            // overwrite them.
            QCOMPARE(drawParam->GetAttribute("LineWidth", found), QString::number(100 + i));
            QCOMPARE(drawParam->GetAttribute("Relative", found), QString::number(i > 1 ? 100 + i - 1 : 100 + Count));
            QCOMPARE(fixture.manage->GetCompositeGraphicUnit(300 + i, 0)->GetAttribute("ID"), QString::number(300 + i));
        }
    }
};

OFD_TEST_MAIN(TestOfdXmlResManage)
#include "tst_ofdxmlresmanage.moc"
