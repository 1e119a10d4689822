/*
 * Tests that reading a page layer through the streaming reader (ReadLayerStream) and through the
 * element-tree reader (ReadLayerTree) builds the same page items. The helpers in the anonymous
 * namespace turn each item into one text line, so two readers' results can be compared as string
 * lists. Describe covers type, ID, box, CTM, clip size, the composite context chain and
 * type-specific fields. Types keeps only "type:ID", where only order and kind matter. The test
 * cases cover order across nested PageBlocks, unknown elements, expansion of CompositeObject
 * through document units, recursion limits, malformed input, very deep nesting and reading many
 * pages on several threads against one shared document.
 */
#include "PageObjectFixture.h"

#include "model/OfdClips.h"
#include "model/OfdGraphicsItemParentCompositeObject.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageLayer.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXml.h"
#include "support/TestMain.h"

#include <QtConcurrent>

namespace {

// Renders a colour as "ColorSpace/v1,v2,.../Alpha", so two colours compare equal only when space,
// every component and alpha match. A missing colour gives "none", which keeps "no colour" apart
// from any real one.
QString ColorText(const QSharedPointer<OfdTypeColor> &color)
{
    if (!color)
        return QStringLiteral("none");
    QStringList values;
    for (float value : color->Value)
        values << QString::number(value);
    return QStringLiteral("%1/%2/%3").arg(color->ColorSpace).arg(values.join(QLatin1Char(','))).arg(color->Alpha);
}

// Walks from the given parent outward through GetOuter and collects each composite's unit ID,
// innermost first, joined by '<'. With a chain of units 1 to 7 the deepest item gives
// "7<6<5<4<3<2<1". A parent that is not a composite, or that has no unit node, adds "?". A null
// context gives an empty string, so top-level items have an empty parent field.
QString ContextText(const QSharedPointer<OfdGraphicsItemParent> &context)
{
    QStringList units;
    for (QSharedPointer<OfdGraphicsItemParent> current = context; current; current = current->GetOuter()) {
        const auto composite = current.dynamicCast<OfdGraphicsItemParentCompositeObject>();
        units << (composite && composite->GetUnitNode() ? composite->GetUnitNode()->GetId() : QStringLiteral("?"));
    }
    return units.join(QLatin1Char('<'));
}

// Joins the text style fields, both colours and the glyph text. It then adds one "code@x,y#glyph"
// entry per character, so positions from X/Y and DeltaX, and CGTransform glyph mappings, are all
// part of the comparison.
QString TextDescription(OfdPageItemText &text)
{
    QStringList parts{QString::number(text.Font), QString::number(text.Size), QString::number(text.Fill),
                      QString::number(text.Stroke), QString::number(text.StrokeExplicit), QString::number(text.Italic),
                      QString::number(text.Weight), QString::number(text.ReadDirection),
                      QString::number(text.CharDirection), QString::number(text.LineWidth), QString::number(text.HScale),
                      ColorText(text.FillColor), ColorText(text.StrokeColor), text.GetGlyphText()};
    // TextCodes is dereferenced directly, so every text item described here must carry a code
    // list, even an empty one.
    const int count = text.TextCodes->GetCharCount();
    for (int i = 0; i < count; ++i) {
        uint code = 0;
        double x = 0;
        double y = 0;
        text.TextCodes->GetCharInfo(i, code, x, y);
        // When the item has no CGTransform the glyph index is written as -1, so "no mapping" stays
        // distinct from glyph 0.
        const QSharedPointer<OfdTypeCGTransform> glyphs = text.GetCGTransform();
        parts << QStringLiteral("%1@%2,%3#%4").arg(code).arg(x).arg(y).arg(glyphs ? glyphs->GetGlyphIndex(i) : -1);
    }
    return parts.join(QLatin1Char(' '));
}

// Joins the stroke and fill flags, PathAlpha, line style, dash pattern and fill rule. It adds the
// path commands rewritten by WriteAbbreviatedData, so both readers' commands are compared in one
// normalised text form.
QString PathDescription(const OfdPageItemPath &path)
{
    QStringList dashes;
    for (float dash : path.DashPattern)
        dashes << QString::number(dash);
    return QStringList{QString::number(path.Stroke), QString::number(path.Fill), QString::number(path.PathAlpha),
                       QString::number(path.LineWidth), path.Join, path.Cap, QString::number(path.MiterLimit),
                       QString::number(path.DashOffset), dashes.join(QLatin1Char(',')), path.Rule,
                       ColorText(path.FillColor), ColorText(path.StrokeColor), WriteAbbreviatedData(path.PathCommands)}
        .join(QLatin1Char(' '));
}

// Everything both readers are meant to agree on, as one line per object. Paths read
// from a stream keep the common Alpha at 255: their painter uses PathAlpha.
QString Describe(const QSharedPointer<OfdPageItem> &item)
{
    // Writing -1 for paths takes the common Alpha out of the comparison. For paths only PathAlpha,
    // printed by PathDescription, is checked.
    const int alpha = item->GetType() == OfdPageItem::TypePath ? -1 : item->Alpha;
    // Clips are compared only by the width and height of the bounding box of the combined clip
    // path, not by their exact shape.
    const QSharedPointer<QPainterPath> clip = item->Clips ? item->Clips->GetClipPath() : nullptr;
    QString line = QStringLiteral("%1 id=%2 box=%3,%4,%5,%6 ctm=%7 visible=%8 dp=%9 alpha=%10 clip=%11 parent=%12 | ")
                       .arg(item->GetType())
                       .arg(item->ID)
                       .arg(item->Boundary.x())
                       .arg(item->Boundary.y())
                       .arg(item->Boundary.width())
                       .arg(item->Boundary.height())
                       .arg(item->CTM.ToDebugText())
                       .arg(item->Visible)
                       .arg(item->DrawParam)
                       .arg(alpha)
                       .arg(clip ? QStringLiteral("%1,%2").arg(clip->boundingRect().width()).arg(clip->boundingRect().height())
                                 : QStringLiteral("none"))
                       .arg(ContextText(item->GetItemParent()));
    // The casts are tried in order: text, then path, then image. Any other item, such as the
    // type-4 item the tree reader makes for a VideoObject, gets only the common prefix.
    if (const auto text = item.dynamicCast<OfdPageItemText>())
        line += TextDescription(*text);
    else if (const auto path = item.dynamicCast<OfdPageItemPath>())
        line += PathDescription(*path);
    else if (const auto image = item.dynamicCast<OfdPageItemImage>())
        line += QStringLiteral("%1 %2 %3").arg(image->ResourceID).arg(image->Substitution).arg(image->ImageMask);
    return line;
}

// One line per item, in the block's own list order. Items from nested PageBlocks and expanded
// composites appear here flattened into that single list.
QStringList Describe(const QSharedPointer<OfdXmlPageBlock> &block)
{
    QStringList lines;
    for (const QSharedPointer<OfdPageItem> &item : *block->GetPageItems())
        lines << Describe(item);
    return lines;
}

// "type:ID" per item; the tests expect text as 1, path as 2 and image as 3.
QStringList Types(const QSharedPointer<OfdXmlPageBlock> &block)
{
    QStringList types;
    for (const QSharedPointer<OfdPageItem> &item : *block->GetPageItems())
        types << QStringLiteral("%1:%2").arg(item->GetType()).arg(item->ID);
    return types;
}

// Shared resources for most cases: draw parameter 2, which DrawParam="2" in the layers refers to,
// and unit 50, which holds path 51 and text 52. A CompositeObject with ResourceID 50 is therefore
// expected to add the items 2:51 and 1:52 in place of itself.
QSharedPointer<ResourceDocument> DocumentWithResources()
{
    const auto document = ResourceDocument::Create<ResourceDocument>();
    document->AddDrawParam(QStringLiteral("<DrawParam ID=\"2\" LineWidth=\"0.8\" Join=\"Round\" Stroke=\"true\">"
                                          "<FillColor Value=\"0 128 0\"/><StrokeColor Value=\"1 2 3\"/></DrawParam>"));
    document->AddUnit(50, QStringLiteral("<PathObject ID=\"51\" Boundary=\"0 0 5 5\"><AbbreviatedData>M 0 0 L 5 5"
                                         "</AbbreviatedData></PathObject><TextObject ID=\"52\" Size=\"2\">"
                                         "<TextCode X=\"0\" Y=\"2\">u</TextCode></TextObject>"));
    return document;
}

// A chain of units 1 -> 2 -> ... -> count, each holding one path and the next unit.
void AddUnitChain(ResourceDocument &document, int count)
{
    for (int unit = 1; unit <= count; ++unit) {
        // Only units below count point on to the next one. The last unit holds just its path, so
        // the chain ends there.
        const QString next = unit < count ? QStringLiteral("<CompositeObject ResourceID=\"%1\" Boundary=\"0 0 9 9\"/>").arg(unit + 1)
                                          : QString();
        // Path IDs are 100 + unit, so unit 3 holds path 103. The expected "2:10x" lists then show
        // exactly how deep the expansion went.
        document.AddUnit(unit, QStringLiteral("<PathObject ID=\"%1\"/>%2").arg(100 + unit).arg(next));
    }
}

// Builds depth copies of open, then inner, then depth copies of close. For example depth 2 with
// "<a>", "</a>" and "x" gives "<a><a>x</a></a>". Reserving the final size up front avoids repeated
// growth when depth is 100000.
QString Nested(const QString &open, const QString &close, int depth, const QString &inner)
{
    QString xml;
    xml.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        xml += open;
    xml += inner;
    for (int i = 0; i < depth; ++i)
        xml += close;
    return xml;
}

} // namespace

class TestOfdXmlPageBlock : public QObject
{
    Q_OBJECT
private slots:
    // Each row is a layer fragment and the number of items the stream reader must produce. The
    // composite row expects 3 because the CompositeObject itself is not an item: it becomes path
    // 51 and text 52 of unit 50, plus path 21. The blocks row expects 4 because both PageBlocks
    // are flattened into items 10, 12, 13 and 14.
    void StreamAndTreeGiveTheSameModel_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("count");
        // Covers the ofd: prefix, a colour with an explicit ColorSpace, a CGTransform mapping, a
        // DeltaX that uses the "g" repeat form, and two TextCode runs.
        QTest::newRow("text") << "<ofd:TextObject ID=\"1\" Boundary=\"1 2 3 4\" Font=\"3\" Size=\"3.5\" Weight=\"800\" "
                                 "CTM=\"0.5 0 0 0.5 1 1\" Alpha=\"90\" Visible=\"0\" ReadDirection=\"90\" HScale=\"2\">"
                                 "<ofd:FillColor ColorSpace=\"4\" Value=\"#FF 0 10\"/><ofd:StrokeColor Value=\"3\"/>"
                                 "<ofd:CGTransform CodePosition=\"1\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>7 8</ofd:Glyphs></ofd:CGTransform>"
                                 "<ofd:TextCode X=\"3\" Y=\"4\" DeltaX=\"1 g 2 1.5\" DeltaY=\"0.5\">文本abc</ofd:TextCode>"
                                 "<ofd:TextCode X=\"9\" Y=\"4\">de</ofd:TextCode></ofd:TextObject>"
                              << 1;
        // Fill="false" and DrawParam="2" together; both readers must resolve the draw parameter
        // from the document in the same way.
        QTest::newRow("text with drawparam") << "<TextObject ID=\"2\" DrawParam=\"2\" Size=\"4\" Fill=\"false\">"
                                                "<TextCode X=\"0\" Y=\"0\">中A</TextCode></TextObject>"
                                             << 1;
        // Two CGTransform mappings over one code run, so the glyph index for each character
        // depends on which mapping covers it.
        QTest::newRow("text with mappings") << "<TextObject ID=\"3\" Size=\"1\"><CGTransform CodePosition=\"0\" CodeCount=\"1\" "
                                               "GlyphCount=\"1\"><Glyphs>4</Glyphs></CGTransform><CGTransform CodePosition=\"1\" "
                                               "CodeCount=\"2\" GlyphCount=\"2\"><Glyphs>5 6</Glyphs></CGTransform>"
                                               "<TextCode>xyz</TextCode></TextObject>"
                                            << 1;
        // Uses every abbreviated-data command and a clip. Alpha here is the path attribute that
        // Describe leaves out for paths.
        QTest::newRow("path") << "<PathObject ID=\"4\" Boundary=\"0 0 50 50\" LineWidth=\"0.25\" Cap=\"Round\" Join=\"Bevel\" "
                                 "MiterLimit=\"5\" DashOffset=\"1\" DashPattern=\"2 1\" Stroke=\"false\" Fill=\"true\" "
                                 "Rule=\"Even-Odd\" Alpha=\"40\"><FillColor Value=\"9 9 9\"/>"
                                 "<AbbreviatedData>S 0 0 L 10 0 Q 1 1 2 2 B 1 2 3 4 5 6 A 5 5 0 1 0 20 20 C</AbbreviatedData>"
                                 "<Clips><Clip><Area><Path Boundary=\"0 0 10 10\"><AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C"
                                 "</AbbreviatedData></Path></Area></Clip></Clips></PathObject>"
                              << 1;
        QTest::newRow("path with drawparam") << "<PathObject ID=\"5\" DrawParam=\"2\"><AbbreviatedData>M 1 1</AbbreviatedData>"
                                                "</PathObject>"
                                             << 1;
        QTest::newRow("image") << "<ImageObject ID=\"6\" ResourceID=\"7\" Substitution=\"8\" ImageMask=\"9\" Alpha=\"77\" "
                                  "CTM=\"30 0 0 20 5 5\" Boundary=\"5 5 30 20\"/>"
                               << 1;
        QTest::newRow("blocks") << "<TextObject ID=\"10\"/><PageBlock ID=\"11\"><PathObject ID=\"12\"/><PageBlock>"
                                   "<ImageObject ID=\"13\"/></PageBlock></PageBlock><TextObject ID=\"14\"/>"
                                << 4;
        QTest::newRow("composite") << "<CompositeObject ID=\"20\" ResourceID=\"50\" Boundary=\"0 0 10 10\"/>"
                                      "<PathObject ID=\"21\"/>"
                                   << 3;
        // Unknown child elements inside a PathObject must be skipped by both readers without
        // losing the AbbreviatedData that follows them.
        QTest::newRow("unknown children") << "<PathObject ID=\"30\"><Foo><Bar/></Foo><AbbreviatedData>M 0 0"
                                             "</AbbreviatedData></PathObject>"
                                          << 1;
    }

    // Each row reads the same bytes twice against one document. Since the two lists must be equal,
    // checking the count on the streamed list also fixes the tree list's count.
    void StreamAndTreeGiveTheSameModel()
    {
        QFETCH(QString, content);
        QFETCH(int, count);
        const auto document = DocumentWithResources();
        const QStringList streamed = Describe(ReadLayerStream(Layer(content), document));
        const QStringList tree = Describe(ReadLayerTree(Layer(content), document));
        QCOMPARE(streamed.size(), count);
        QCOMPARE(streamed, tree);
    }

    // Items inside a PageBlock keep their place between the outer items 1 and 4. Each one is owned
    // by the outer block, not by the inner PageBlock. Each has the document as its file manager,
    // and none has an item parent, since no composite is involved.
    void KeepsDocumentOrderAcrossBlocks()
    {
        const auto document = DocumentWithResources();
        const QByteArray layer = Layer(QStringLiteral("<TextObject ID=\"1\"/><PageBlock><PathObject ID=\"2\"/>"
                                                      "<ImageObject ID=\"3\"/></PageBlock><TextObject ID=\"4\"/>"));
        const auto block = ReadLayerStream(layer, document);
        QCOMPARE(Types(block), QStringList({"1:1", "2:2", "3:3", "1:4"}));
        for (const QSharedPointer<OfdPageItem> &item : *block->GetPageItems()) {
            QCOMPARE(item->GetOwnerBlock(), block);
            QCOMPARE(item->GetFileManage(), document.staticCast<OfdFileManageBase>());
            QVERIFY(!item->GetItemParent());
            // Objects outside a page layer belong to no page.
            QCOMPARE(item->GetOwnerPageId(), 0);
        }
    }

    // Unsupported elements are handled differently by the two readers. The stream reader silently
    // drops both VideoObject and Foo. The tree reader keeps VideoObject as a type-4 item and warns
    // about Foo.
    void TreatsOtherElementsByReadingMode()
    {
        const auto document = DocumentWithResources();
        const QByteArray layer = Layer(QStringLiteral("<VideoObject ID=\"1\"/><Foo/><TextObject ID=\"2\"/>"));
        QCOMPARE(Types(ReadLayerStream(layer, document)), QStringList({"1:2"}));
        // ignoreMessage must come before the tree read, because it sets up the expectation for a
        // warning that is logged later. Without it the warning would appear as unexpected test
        // output.
        QTest::ignoreMessage(QtWarningMsg, "[OfdXmlPageBlock::ParseXml] Unknown element type: \"Foo\"");
        QCOMPARE(Types(ReadLayerTree(layer, document)), QStringList({"4:1", "1:2"}));
    }

    void ExpandsCompositeUnits_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::newRow("stream") << true;
        QTest::newRow("tree") << false;
    }

    // Composite 60 is replaced by the items of unit 50. Both items share one context whose node is
    // the composite element and whose unit node is unit 50. Composite 61 points at unit 99, which
    // does not exist, and adds nothing. The context has no outer context because the composite
    // sits directly in the layer.
    void ExpandsCompositeUnits()
    {
        QFETCH(bool, stream);
        const auto document = DocumentWithResources();
        const QByteArray layer = Layer(QStringLiteral("<PathObject ID=\"1\"/><CompositeObject ID=\"60\" ResourceID=\"50\" "
                                                      "Boundary=\"1 1 5 5\"/><CompositeObject ID=\"61\" ResourceID=\"99\"/>"));
        const auto block = stream ? ReadLayerStream(layer, document) : ReadLayerTree(layer, document);
        QCOMPARE(Types(block), QStringList({"2:1", "2:51", "1:52"}));
        const OfdPageObjectList items = *block->GetPageItems();
        QVERIFY(!items.at(0)->GetItemParent());
        const auto context = items.at(1)->GetItemParent().dynamicCast<OfdGraphicsItemParentCompositeObject>();
        QVERIFY(context);
        QCOMPARE(items.at(2)->GetItemParent(), items.at(1)->GetItemParent());
        QCOMPARE(context->GetNode()->GetId(), QStringLiteral("60"));
        QCOMPARE(context->GetUnitNode(), document->units.value(50));
        QVERIFY(!context->GetOuter());
        // Composite IDs count as object IDs of the document.
        QCOMPARE(document->NewObjectId(), 62);
    }

    // Both this case and the next run once per reader: the "stream" row reads with
    // ReadLayerStream, the "tree" row with ReadLayerTree.
    void ExpandsSevenCompositesDeep_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::newRow("stream") << true;
        QTest::newRow("tree") << false;
    }

    // The chain has nine units, but only paths 101 to 107 are expected. The expansion stops after
    // seven nested composites, so units 8 and 9 are never read.
    void ExpandsSevenCompositesDeep()
    {
        QFETCH(bool, stream);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        AddUnitChain(*document, 9);
        const QByteArray layer = Layer(QStringLiteral("<CompositeObject ResourceID=\"1\"/>"));
        const auto block = stream ? ReadLayerStream(layer, document) : ReadLayerTree(layer, document);
        QCOMPARE(Types(block), QStringList({"2:101", "2:102", "2:103", "2:104", "2:105", "2:106", "2:107"}));
        QCOMPARE(ContextText(block->GetPageItems()->last()->GetItemParent()), QStringLiteral("7<6<5<4<3<2<1"));
    }

    // Each row gives the contents of units 1 and 2 and the items expected when the layer holds a
    // composite of unit 1. Rows that loop only through unit 1 leave unit 2 empty. In the mutual
    // row, 1 refers to 2 and 2 refers back to 1, yet each path still appears once.
    void StopsOnUnitsThatContainThemselves_data()
    {
        QTest::addColumn<QString>("unit1");
        QTest::addColumn<QString>("unit2");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("direct") << "<PathObject ID=\"101\"/><CompositeObject ResourceID=\"1\"/>" << QString()
                                << QStringList{"2:101"};
        QTest::newRow("through a page block")
            << "<PathObject ID=\"101\"/><PageBlock><CompositeObject ResourceID=\"1\"/></PageBlock>" << QString()
            << QStringList{"2:101"};
        QTest::newRow("through nested page blocks")
            << "<PageBlock><PageBlock><PathObject ID=\"101\"/><CompositeObject ResourceID=\"1\"/></PageBlock></PageBlock>"
            << QString() << QStringList{"2:101"};
        QTest::newRow("mutual") << "<PathObject ID=\"101\"/><PageBlock><CompositeObject ResourceID=\"2\"/></PageBlock>"
                                << "<PathObject ID=\"102\"/><CompositeObject ResourceID=\"1\"/>"
                                << QStringList{"2:101", "2:102"};
    }

    // Both readers must stop at the repeated unit and give the same item list for each kind of
    // loop.
    void StopsOnUnitsThatContainThemselves()
    {
        QFETCH(QString, unit1);
        QFETCH(QString, unit2);
        QFETCH(QStringList, types);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->AddUnit(1, unit1);
        document->AddUnit(2, unit2);
        const QByteArray layer = Layer(QStringLiteral("<CompositeObject ResourceID=\"1\"/>"));
        QCOMPARE(Types(ReadLayerStream(layer, document)), types);
        QCOMPARE(Types(ReadLayerTree(layer, document)), types);
        // Objects of a page block inside a unit are placed by that unit.
        QVERIFY(ReadLayerTree(layer, document)->GetPageItems()->first()->GetItemParent());
    }

    // The block is parsed with an empty second argument, so it has no document behind it. The
    // composite is then skipped even though unit 50 exists elsewhere. Only path 1 remains, and it
    // has no file manager.
    void SkipsCompositesWithoutADocument()
    {
        const auto document = DocumentWithResources();
        const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
        block->ParseXml(ParseXml(Layer(QStringLiteral("<CompositeObject ResourceID=\"50\"/><PathObject ID=\"1\"/>"))), {});
        QCOMPARE(Types(block), QStringList({"2:1"}));
        QVERIFY(!block->GetPageItems()->first()->GetFileManage());
    }

    // Malformed layers and the items the stream reader must still produce. Items closed before the
    // damage are kept. An element cut off inside its attributes, like ImageObject 3, is dropped.
    // IDs that are not numbers become 0.
    void GivesNeutralValuesForBadInput_data()
    {
        QTest::addColumn<QByteArray>("layer");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("truncated text code")
            << QByteArray("<Layer><PathObject ID=\"1\"/><TextObject ID=\"2\" Size=\"3\"><TextCode X=\"1\">ab")
            << QStringList{"2:1", "1:2"};
        QTest::newRow("truncated attributes") << QByteArray("<Layer><PathObject ID=\"1\"/><ImageObject ID=\"3") << QStringList{"2:1"};
        QTest::newRow("truncated block")
            << QByteArray("<Layer><PageBlock><PathObject ID=\"1\"><AbbreviatedData>M 1") << QStringList{"2:1"};
        QTest::newRow("non-numeric")
            << QByteArray("<Layer><TextObject ID=\"x\" Boundary=\"a b c d\" CTM=\"p q\" Alpha=\"z\" Size=\"big\" Font=\"f\" "
                          "Weight=\"heavy\"><TextCode X=\"left\" DeltaX=\"g g g\">ab</TextCode></TextObject>"
                          "<PathObject LineWidth=\"thin\" DashPattern=\"a b\"><AbbreviatedData>M x y</AbbreviatedData>"
                          "</PathObject><ImageObject ResourceID=\"r\"/></Layer>")
            << QStringList{"1:0", "2:0", "3:0"};
        // The DeltaX repeat count is about two billion. Reading it must not grow the text past its
        // two characters, and the test checks this with its limit on the character count.
        QTest::newRow("huge repeat") << QByteArray("<Layer><TextObject><TextCode DeltaX=\"g 2000000000 1\">ab</TextCode>"
                                                   "</TextObject></Layer>")
                                     << QStringList{"1:0"};
    }

    // Every item must keep a null Boundary and, for text, Font 0, because all of these inputs
    // either lack or garble those values. The tree reader is compared only for rows that end with
    // </Layer>, since the truncated rows are not complete XML.
    void GivesNeutralValuesForBadInput()
    {
        QFETCH(QByteArray, layer);
        QFETCH(QStringList, types);
        const auto document = DocumentWithResources();
        const auto block = ReadLayerStream(layer, document);
        QCOMPARE(Types(block), types);
        for (const QSharedPointer<OfdPageItem> &item : *block->GetPageItems()) {
            QVERIFY(item->Boundary.isNull());
            if (const auto text = item.dynamicCast<OfdPageItemText>()) {
                QCOMPARE(text->Font, 0);
                QVERIFY(text->TextCodes->GetCharCount() <= 2);
            }
        }
        if (layer.endsWith("</Layer>"))
            QCOMPARE(Describe(ReadLayerTree(layer, document)), Describe(block));
    }

    // Uses 100000 nested PageBlocks around path 1 and 100000 nested Clip elements inside path 2.
    // The expected lists show that path 1, nested that deep, is not read, while paths 2 and 3
    // after it are. The tree reader likewise returns no items for the deep blocks alone.
    void SurvivesDeepNesting()
    {
        const auto document = DocumentWithResources();
        const int depth = 100000;
        const QString blocks = Nested(QStringLiteral("<PageBlock>"), QStringLiteral("</PageBlock>"), depth,
                                      QStringLiteral("<PathObject ID=\"1\"/>"));
        const QString clips = QStringLiteral("<PathObject ID=\"2\"><Clips>%1</Clips></PathObject><PathObject ID=\"3\"/>")
                                  .arg(Nested(QStringLiteral("<Clip>"), QStringLiteral("</Clip>"), depth, QString()));
        QCOMPARE(Types(ReadLayerStream(Layer(blocks + clips), document)), QStringList({"2:2", "2:3"}));
        QVERIFY(ReadLayerTree(Layer(blocks), document)->GetPageItems()->isEmpty());
    }

    // Builds 24 pages. Each page holds 50 copies of a text, a PageBlock with a path, and a
    // composite of unit 50. That gives 50 × 4 = 200 items per page once the composite adds path 51
    // and text 52. Text IDs are i*1000+2j and path IDs are one higher, so the highest is 23000 +
    // 98 + 1 = 23099. The next free ID is then 23100. All pages share one OfdXml page and one
    // document.
    void ReadsPagesOnSeveralThreadsAtOnce()
    {
        const auto document = DocumentWithResources();
        const auto page = QSharedPointer<OfdXml>::create();
        page->SetFileManage(document);
        QVector<QByteArray> pages;
        for (int i = 0; i < 24; ++i) {
            QString content;
            for (int j = 0; j < 50; ++j) {
                content += QStringLiteral("<TextObject ID=\"%1\" DrawParam=\"2\" Size=\"3\"><TextCode X=\"%2\" Y=\"1\">第%1页</TextCode>"
                                          "</TextObject><PageBlock><PathObject ID=\"%3\"><AbbreviatedData>M 0 0 L %2 %2"
                                          "</AbbreviatedData></PathObject></PageBlock><CompositeObject ResourceID=\"50\"/>")
                               .arg(i * 1000 + 2 * j)
                               .arg(j)
                               .arg(i * 1000 + 2 * j + 1);
            }
            pages << QStringLiteral("<Layer ID=\"%1\" DrawParam=\"2\">%2</Layer>").arg(i).arg(content).toUtf8();
        }
        // Reads one page the way a layer does: attributes of the root <Layer> first, then each
        // direct child through ReadElement. Each line ends with the item's draw parameter ID, to
        // check that the layer's DrawParam is handled the same way on every thread.
        const std::function<QStringList(const QByteArray &)> readPage = [&page](const QByteArray &xml) {
            const auto layer = QSharedPointer<OfdPageLayer>::create();
            layer->SetWeakSelf(layer);
            layer->SetPage(page);
            QXmlStreamReader reader(xml);
            // The first call moves to the <Layer> start element. The loop then relies on
            // ReadElement consuming each child up to its end tag, and it stops at </Layer>.
            reader.readNextStartElement();
            layer->ReadAttributes(reader.attributes());
            while (reader.readNextStartElement())
                layer->ReadElement(reader, reader.name());
            QStringList lines;
            for (const QSharedPointer<OfdPageItem> &item : *layer->GetPageItems())
                lines << Describe(item) + QStringLiteral(" page dp=") + item->GetDrawParamId();
            return lines;
        };
        QVector<QStringList> expected;
        // A single-threaded pass gives the reference result for each page before any concurrent
        // read.
        for (const QByteArray &xml : pages)
            expected << readPage(xml);
        // blockingMapped runs readPage on the thread pool but returns the results in input order,
        // so the list can be compared with the sequential one directly.
        const QVector<QStringList> concurrent = QtConcurrent::blockingMapped<QVector<QStringList>>(pages, readPage);
        QCOMPARE(concurrent, expected);
        QCOMPARE(expected.first().size(), 200);
        // The shared document must have recorded every object ID from all pages, on both passes,
        // without losing any. The next free ID is the highest ID plus one.
        QCOMPARE(document->NewObjectId(), 23000 + 100);
    }
};

OFD_TEST_MAIN(TestOfdXmlPageBlock)
#include "tst_ofdxmlpageblock.moc"
