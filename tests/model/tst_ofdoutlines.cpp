/*
 * Checks that OfdOutlines reads an outline tree from XML: titles, the Expanded flag, parent
 * back-links, file-manage links, and actions with their Goto events. OutlinesXml holds one chapter
 * with nested sections and actions, a Bookmark and an untitled element. Two more inputs give no
 * elements at all.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdOuline_ActionEventGoto.h"
#include "model/OfdOutlineAction.h"
#include "model/OfdOutlineElem.h"
#include "model/OfdOutlines.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

namespace {

// The namespace line stays outside the raw string: moc misreads "//" inside a multi-line one.
const char OutlinesXml[] = "<ofd:Outlines xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    R"(<ofd:OutlineElem Title="第一章" Count="2">
 <ofd:Actions>
  <ofd:Action Event="CLICK">
   <ofd:Goto><ofd:Dest Type="XYZ" PageID="3" Left="10" Top="20.5" Zoom="1.5" Right="1"/><ofd:Dest Type="Fit" PageID="9"/></ofd:Goto>
   <ofd:URI URI="mailto:someone@example.com"/>
   <ofd:Goto><ofd:Dest Type="FitH" PageID="4"/></ofd:Goto>
  </ofd:Action>
  <ofd:Action Event="DO"><ofd:Goto/></ofd:Action>
 </ofd:Actions>
 <ofd:OutlineElem Title="1.1" Expanded="false">
  <ofd:OutlineElem Title="1.1.1" Expanded="0">
   <ofd:OutlineElem Title="1.1.1.1" Expanded="1"/>
  </ofd:OutlineElem>
 </ofd:OutlineElem>
 <ofd:OutlineElem Title="1.2"><ofd:Actions/></ofd:OutlineElem>
</ofd:OutlineElem>
<ofd:Bookmark/>
<ofd:OutlineElem/>
</ofd:Outlines>)";

} // namespace

class TestOfdOutlines : public QObject
{
    Q_OBJECT
private slots:
    void TreeIsReadWithLinks()
    {
        auto document = FakeFileManage::Create();
        OfdOutlines outlines;
        outlines.SetFileManage(document);
        outlines.ParseXml(ParseXml(OutlinesXml));
        const auto elems = outlines.GetElems();
        // The Bookmark is not an OutlineElem and is skipped; the empty OutlineElem still counts.
        QCOMPARE(elems.size(), 2);
        QVERIFY(!outlines.IsEmpty());

        const auto chapter = elems.at(0);
        QCOMPARE(chapter->Title, QStringLiteral("第一章"));
        // Without an Expanded attribute the element is expanded.
        QVERIFY(chapter->Expanded);
        QVERIFY(chapter->GetParent().isNull());
        QVERIFY(chapter->HasChildren());
        QCOMPARE(chapter->GetFileManage().data(), document.data());

        const auto section = chapter->GetChildren().at(0);
        QCOMPARE(section->Title, QStringLiteral("1.1"));
        // Both "false" and "0" read as collapsed; "1" at the deepest level reads as expanded.
        QVERIFY(!section->Expanded);
        // No Actions element leaves the actions null.
        QVERIFY(section->GetActions().isNull());
        const auto subsection = section->GetChildren().at(0);
        QVERIFY(!subsection->Expanded);
        const auto deepest = subsection->GetChildren().at(0);
        QVERIFY(deepest->Expanded);
        QVERIFY(!deepest->HasChildren());
        QCOMPARE(deepest->GetParent(), subsection);
        QCOMPARE(subsection->GetParent(), section);
        QCOMPARE(section->GetParent(), chapter);
        QCOMPARE(deepest->GetFileManage().data(), document.data());

        // An empty Actions element gives an empty list, not none.
        const auto second = chapter->GetChildren().at(1);
        QVERIFY(!second->GetActions().isNull());
        QVERIFY(second->GetActions()->isEmpty());

        const auto untitled = elems.at(1);
        // The untitled element gets a null Title and the default expanded state.
        QVERIFY(untitled->Title.isNull());
        QVERIFY(untitled->Expanded);
    }

    void GotoEventsKeepTheirFirstDest()
    {
        OfdOutlines outlines;
        // No file manage is set here; parsing does not need one.
        outlines.ParseXml(ParseXml(OutlinesXml));
        const auto actions = outlines.GetElems().at(0)->GetActions();
        QVERIFY(!actions.isNull());
        QCOMPARE(actions->size(), 2);
        const auto click = actions->at(0);
        QCOMPARE(click->Event, QStringLiteral("CLICK"));
        // The URI child is not kept as an event, so CLICK keeps only its two Goto children.
        QCOMPARE(click->Events.size(), 2);
        const auto first = click->Events.at(0).dynamicCast<OfdOuline_ActionEventGoto>();
        QVERIFY(first);
        // Only the first Dest of a Goto is read, and its attributes stay strings as written.
        QCOMPARE(first->Type, QStringLiteral("XYZ"));
        QCOMPARE(first->PageID, QStringLiteral("3"));
        QCOMPARE(first->Left, QStringLiteral("10"));
        QCOMPARE(first->Top, QStringLiteral("20.5"));
        QCOMPARE(first->Zoom, QStringLiteral("1.5"));
        const auto second = click->Events.at(1).dynamicCast<OfdOuline_ActionEventGoto>();
        QCOMPARE(second->PageID, QStringLiteral("4"));
        // An attribute that the Dest lacks comes back as a null string.
        QVERIFY(second->Zoom.isNull());

        const auto withoutDest = actions->at(1)->Events.at(0).dynamicCast<OfdOuline_ActionEventGoto>();
        // A Goto without a Dest leaves all its fields null.
        QVERIFY(withoutDest->PageID.isNull());
        QVERIFY(withoutDest->Type.isNull());
    }

    void OutlinesWithoutElementsAreEmpty_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("other children")
            << QByteArray("<ofd:Outlines xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Elem/></ofd:Outlines>");
        // Empty input also parses to no elements.
        QTest::newRow("no element") << QByteArray();
    }

    void OutlinesWithoutElementsAreEmpty()
    {
        QFETCH(QByteArray, xml);
        OfdOutlines outlines;
        outlines.ParseXml(ParseXml(xml));
        QVERIFY(outlines.IsEmpty());
    }

    void BackLinksNeverKeepOwnersAlive()
    {
        auto outlines = QSharedPointer<OfdOutlines>::create();
        outlines->ParseXml(ParseXml(OutlinesXml));
        const auto deepest =
            outlines->GetElems().at(0)->GetChildren().at(0)->GetChildren().at(0)->GetChildren().at(0);
        outlines.reset();
        // Parents are held weakly, so releasing the outlines frees the tree above the element
        // still held.
        QVERIFY(deepest->GetParent().isNull());
    }
};

OFD_TEST_MAIN(TestOfdOutlines)
#include "tst_ofdoutlines.moc"
