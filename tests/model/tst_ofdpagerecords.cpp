/*
 * Tests the page records of the model: a template list that keeps templates sorted and unique by
 * ID, page areas whose boxes fall back to one another, and layers read two ways. One way streams
 * the layer through QXmlStreamReader, the other parses it from a node tree. StreamLayers drives a
 * layer's ReadAttributes and ReadElement the way a streaming page reader would, so the tests can
 * compare the two readers field by field. Other tests check how layers hand their items to content
 * blocks and reach the document through their page. MakeLayer gives each layer its weak self
 * pointer and page before any reading.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdPageArea.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageLayer.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdXml.h"
#include "model/OfdXmlPageBlock.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QXmlStreamReader>

namespace {

// Parses the ID from a Template element and sets the order afterwards, so a test can choose the ID
// and the sort order independently.
QSharedPointer<OfdPageTemplate> MakeTemplate(int templateId, int order)
{
    const auto pageTemplate = QSharedPointer<OfdPageTemplate>::create();
    pageTemplate->Parse(ParseXml(QStringLiteral("<Template TemplateID=\"%1\"/>").arg(templateId).toUtf8()));
    pageTemplate->SetOrder(order);
    return pageTemplate;
}

// Flattens the list into template IDs in the list's current order, the form every ordering
// assertion compares against.
QList<int> TemplateIds(const OfdPageTemplateList &list)
{
    QList<int> ids;
    for (const auto &pageTemplate : list.GetItems())
        ids << pageTemplate->GetTemplateID();
    return ids;
}

// The default page is a null pointer, which gives a layer with no page and so no document to
// reach.
QSharedPointer<OfdPageLayer> MakeLayer(const QSharedPointer<OfdXml> &page = {})
{
    const auto layer = QSharedPointer<OfdPageLayer>::create();
    layer->SetWeakSelf(layer);
    layer->SetPage(page);
    return layer;
}

// Streams every Layer of the content into a layer of its own, as the page part does.
QVector<QSharedPointer<OfdPageLayer>> StreamLayers(const QByteArray &content, const QSharedPointer<OfdXml> &page = {})
{
    QVector<QSharedPointer<OfdPageLayer>> layers;
    QXmlStreamReader reader(content);
    // Page and Content are entered rather than skipped, because continuing after
    // readNextStartElement leaves the reader inside them. Any other element that is not a Layer is
    // skipped whole, with its children.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("Page") || reader.name() == QLatin1String("Content"))
            continue;
        if (reader.name() != QLatin1String("Layer")) {
            reader.skipCurrentElement();
            continue;
        }
        const auto layer = MakeLayer(page);
        layer->ReadAttributes(reader.attributes());
        // Each child start element goes to ReadElement, which is expected to leave the reader at
        // that child's end. The loop ends when the reader reaches the Layer's end element and
        // readNextStartElement returns false.
        while (reader.readNextStartElement())
            layer->ReadElement(reader, reader.name());
        layers << layer;
    }
    return layers;
}

QByteArray LayerWithId(const QString &attributes)
{
    // An empty argument gives a Layer with no attributes, which the absent rows use.
    return QStringLiteral("<Page><Content><Layer %1/></Content></Page>").arg(attributes).toUtf8();
}

// Object IDs run from 11 to 18. The tests expect four items from the first layer, matching its two
// text objects plus the path and image inside its PageBlock. The later new-object-ID check relies
// on 18 being the highest ID.
const char TwoLayers[] = R"(<ofd:Page xmlns:ofd="urn:x">
<ofd:Content>
<ofd:Layer ID="11" DrawParam="4">
<ofd:TextObject ID="12" Boundary="0 0 10 10" Font="2" Size="3"><ofd:TextCode X="0" Y="3">a</ofd:TextCode></ofd:TextObject>
<ofd:PageBlock ID="13">
<ofd:PathObject ID="14" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject>
<ofd:ImageObject ID="15" Boundary="0 0 10 10" ResourceID="99"/>
</ofd:PageBlock>
<ofd:TextObject ID="16" Boundary="0 0 10 10" Font="2" Size="3"><ofd:TextCode X="0" Y="3">b</ofd:TextCode></ofd:TextObject>
</ofd:Layer>
<ofd:Layer ID="17" Type="Foreground">
<ofd:PathObject ID="18" Boundary="0 0 10 10"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>
</ofd:Layer>
</ofd:Content>
</ofd:Page>)";

} // namespace

class TestOfdPageRecords : public QObject
{
    Q_OBJECT
private slots:
    // Added with orders 2, 0 and 1, the templates come out as IDs 0, 10 and 20. A second ID 10 is
    // refused even though its order of -5 is lower, and a null pointer is refused.
    void TemplatesSortByOrderOncePerId()
    {
        OfdPageTemplateList list;
        QVERIFY(list.AddTemplate(MakeTemplate(20, 2)));
        QVERIFY(list.AddTemplate(MakeTemplate(0, 0)));
        QVERIFY(list.AddTemplate(MakeTemplate(10, 1)));
        QCOMPARE(TemplateIds(list), QList<int>({0, 10, 20}));
        QVERIFY(!list.AddTemplate(MakeTemplate(10, -5)));
        QCOMPARE(TemplateIds(list), QList<int>({0, 10, 20}));
        QCOMPARE(list.GetCount(), 3);
        QVERIFY(!list.AddTemplate({}));
    }

    void EqualOrdersKeepTheirSequence()
    {
        OfdPageTemplateList list;
        // All forty templates share order -1 and are added with IDs 40 down to 1. The list must
        // keep that insertion sequence, so the sort has to be stable for equal keys.
        for (int templateId = 40; templateId > 0; --templateId)
            list.AddTemplate(MakeTemplate(templateId, -1));
        QList<int> expected;
        for (int templateId = 40; templateId > 0; --templateId)
            expected << templateId;
        QCOMPARE(TemplateIds(list), expected);
    }

    void MergeAddsOnlyNewIds()
    {
        OfdPageTemplateList list;
        list.AddTemplate(MakeTemplate(1, 1));
        list.AddTemplate(MakeTemplate(2, 2));
        OfdPageTemplateList same;
        same.AddTemplate(MakeTemplate(2, 0));
        same.AddTemplate(MakeTemplate(1, 0));
        // Merging a list whose IDs are all present adds nothing and returns false, and so does
        // merging the list into itself.
        QVERIFY(!list.MergeFrom(same));
        QVERIFY(!list.MergeFrom(list));
        QCOMPARE(TemplateIds(list), QList<int>({1, 2}));

        OfdPageTemplateList other;
        other.AddTemplate(MakeTemplate(3, 0));
        other.AddTemplate(MakeTemplate(2, 5));
        // Only ID 3 is new. With order 0 it sorts ahead of IDs 1 and 2 (orders 1 and 2), giving 3,
        // 1, 2, and the other list's ID 2 with order 5 is ignored.
        QVERIFY(list.MergeFrom(other));
        QCOMPARE(TemplateIds(list), QList<int>({3, 1, 2}));
    }

    void TemplateReadsItsAttributes_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("templateId");
        QTest::addColumn<QString>("zOrder");
        QTest::newRow("both") << "TemplateID=\"5\" ZOrder=\"Foreground\"" << 5 << "Foreground";
        QTest::newRow("no ZOrder") << "TemplateID=\"6\"" << 6 << QString();
        // A TemplateID that is not a number reads as 0, the same as an absent one.
        QTest::newRow("not a number") << "TemplateID=\"x\"" << 0 << QString();
        QTest::newRow("none") << QString() << 0 << QString();
    }

    void TemplateReadsItsAttributes()
    {
        QFETCH(QString, attributes);
        QFETCH(int, templateId);
        QFETCH(QString, zOrder);
        OfdPageTemplate pageTemplate;
        // A template that has not been parsed yet has order -1.
        QCOMPARE(pageTemplate.GetOrder(), -1);
        const XmlNodePtr element = ParseXml(QStringLiteral("<Template %1/>").arg(attributes).toUtf8());
        pageTemplate.Parse(element);
        QCOMPARE(pageTemplate.GetTemplateID(), templateId);
        QCOMPARE(pageTemplate.GetZOrder(), zOrder);
        // QCOMPARE treats a null QString and an empty one as equal, so nullness is checked
        // separately: an absent ZOrder must stay null.
        QCOMPARE(pageTemplate.GetZOrder().isNull(), zOrder.isNull());
        // The template keeps the very node it was parsed from.
        QCOMPARE(pageTemplate.GetNode(), element);
    }

    void AreaBoxesFallBack_data()
    {
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QList<QRectF>>("expected"); // box types 0 to 4
        const QRectF physical(0, 0, 210, 297);
        const QRectF application(1, 1, 200, 280);
        const QRectF content(2, 2, 100, 100);
        const QRectF bleed(-3, -3, 216, 303);
        // Missing application and content boxes fall back to the physical box, and in every row
        // box type 4 repeats the physical box.
        QTest::newRow("physical and bleed")
            << "<PhysicalBox>0 0 210 297</PhysicalBox><BleedBox>-3 -3 216 303</BleedBox>"
            << QList<QRectF>({physical, physical, physical, bleed, physical});
        // The content box falls back to the application box when one is present, and the bleed box
        // falls back to the physical box.
        QTest::newRow("application")
            << "<PhysicalBox>0 0 210 297</PhysicalBox><ApplicationBox>1 1 200 280</ApplicationBox>"
            << QList<QRectF>({physical, application, application, physical, physical});
        // Of two PhysicalBox elements the later one wins, and the unknown Other element is
        // ignored.
        QTest::newRow("all, later wins")
            << "<PhysicalBox>9 9 9 9</PhysicalBox><PhysicalBox>0 0 210 297</PhysicalBox>"
               "<ApplicationBox>1 1 200 280</ApplicationBox><ContentBox>2 2 100 100</ContentBox>"
               "<BleedBox>-3 -3 216 303</BleedBox><Other>5 5 5 5</Other>"
            << QList<QRectF>({physical, application, content, bleed, physical});
        // A box value that cannot be read leaves an empty QRectF, and every fallback then gives an
        // empty rectangle too.
        QTest::newRow("unreadable") << "<PhysicalBox>0 0 abc</PhysicalBox>"
                                    << QList<QRectF>({QRectF(), QRectF(), QRectF(), QRectF(), QRectF()});
    }

    void AreaBoxesFallBack()
    {
        QFETCH(QString, boxes);
        QFETCH(QList<QRectF>, expected);
        OfdPageArea area;
        area.Parse(ParseXml(QStringLiteral("<Area>%1</Area>").arg(boxes).toUtf8()));
        for (int boxType = 0; boxType < expected.size(); ++boxType)
            QCOMPARE(area.GetBox(boxType), expected.at(boxType));
    }

    void StreamedLayerIdIsLenient_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("id");
        QTest::newRow("plain") << "ID=\"42\"" << 42;
        QTest::newRow("leading blanks") << "ID=\"  42\"" << 42;
        // The streamed reader treats U+00A0 as a leading blank.
        QTest::newRow("no-break space") << QStringLiteral("ID=\"\u00A042\"") << 42;
        QTest::newRow("negative") << "ID=\"-7\"" << -7;
        // The streamed reader stops at the first character that is not a digit, keeping 4.
        QTest::newRow("trailing letters") << "ID=\"4x\"" << 4;
        // A leading plus sign is not accepted, so the ID reads as 0.
        QTest::newRow("plus sign") << "ID=\"+4\"" << 0;
        QTest::newRow("minus only") << "ID=\"-\"" << 0;
        QTest::newRow("blank only") << "ID=\"  \"" << 0;
        QTest::newRow("empty") << "ID=\"\"" << 0;
        QTest::newRow("absent") << QString() << 0;
        // A value past the int range clamps to 2147483647 instead of wrapping.
        QTest::newRow("beyond int") << "ID=\"99999999999\"" << 2147483647;
        // The attribute is found by its local name even when it carries a namespace prefix.
        QTest::newRow("prefixed attribute") << "x:ID=\"8\" xmlns:x=\"urn:x\"" << 8;
    }

    void StreamedLayerIdIsLenient()
    {
        QFETCH(QString, attributes);
        QFETCH(int, id);
        const auto layers = StreamLayers(LayerWithId(attributes));
        QCOMPARE(layers.size(), 1);
        QCOMPARE(layers.first()->GetId(), id);
    }

    void TreeLayerIdIsStrict_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("id");
        QTest::newRow("plain") << "ID=\"42\"" << 42;
        // The tree reader takes the whole value or nothing, so 4x gives 0 where the streamed
        // reader gives 4.
        QTest::newRow("trailing letters") << "ID=\"4x\"" << 0;
        QTest::newRow("absent") << QString() << 0;
    }

    void TreeLayerIdIsStrict()
    {
        QFETCH(QString, attributes);
        QFETCH(int, id);
        const auto layer = MakeLayer();
        const XmlNodePtr element = ParseXml(QStringLiteral("<Layer %1/>").arg(attributes).toUtf8());
        layer->ParseXml(element);
        QCOMPARE(layer->GetId(), id);
        QCOMPARE(layer->GetNode(), element);
    }

    void LayerTypeDefaultsToBody()
    {
        const auto streamed = StreamLayers("<Page><Content><Layer DrawParam=\"5\"/><Layer Type=\"Foreground\"/>"
                                           "</Content></Page>");
        QCOMPARE(streamed.size(), 2);
        // A Layer with no Type attribute reads as Body.
        QCOMPARE(streamed.at(0)->GetType(), QStringLiteral("Body"));
        QCOMPARE(streamed.at(0)->GetDrawParam(), QStringLiteral("5"));
        QCOMPARE(streamed.at(1)->GetType(), QStringLiteral("Foreground"));
        // An absent DrawParam reads as empty.
        QVERIFY(streamed.at(1)->GetDrawParam().isEmpty());

        const auto fromTree = MakeLayer();
        fromTree->ParseXml(ParseXml("<Layer/>"));
        QCOMPARE(fromTree->GetType(), QStringLiteral("Body"));
        // Present but empty stays empty in the tree reader.
        fromTree->ParseXml(ParseXml("<Layer Type=\"\"/>"));
        QVERIFY(fromTree->GetType().isEmpty());
        QVERIFY(!fromTree->GetType().isNull());
    }

    void LayersHoldTheirObjectsInOrder()
    {
        const auto layers = StreamLayers(TwoLayers);
        QCOMPARE(layers.size(), 2);
        const auto first = layers.at(0);
        // The first layer holds objects, so it has a block. That block points back to the same
        // shared layer and carries the layer's DrawParam, 4.
        QVERIFY(first->GetBlock());
        QCOMPARE(first->GetBlock()->GetOwnerLayer(), first);
        QCOMPARE(first->GetBlock()->GetLayerDrawParam(), QStringLiteral("4"));
        QCOMPARE(first->GetPageItems()->size(), 4);
        QCOMPARE(layers.at(1)->GetPageItems()->size(), 1);

        OfdPageContentBlock contentBlock;
        // A default content block has kind 0, an empty type and no area.
        QCOMPARE(contentBlock.GetKind(), 0);
        QVERIFY(contentBlock.GetType().isEmpty());
        QVERIFY(contentBlock.GetArea().isNull());
        contentBlock.AddLayer(first);
        contentBlock.AddLayer(layers.at(1));
        // Collecting joins the items of the added layers in AddLayer order: 4 from the first layer
        // and 1 from the second, 5 in all.
        const auto all = contentBlock.CollectPageItems();
        QCOMPARE(all->size(), 5);
        QCOMPARE(all->mid(0, 4), *first->GetPageItems());
        QCOMPARE(all->last(), layers.at(1)->GetPageItems()->first());
        // A new list: the layers' own lists are untouched.
        all->clear();
        QCOMPARE(first->GetPageItems()->size(), 4);
    }

    void TreeAndStreamReadTheSameObjects()
    {
        const auto streamed = StreamLayers(TwoLayers);
        const XmlNodePtr root = ParseXml(TwoLayers);
        // Both readers run over the same two Layer nodes, which are found through the tree's
        // Content child.
        const XmlNodeList layerNodes = root->GetChild(QStringLiteral("Content"))->GetChildrenByName(QStringLiteral("Layer"));
        QCOMPARE(layerNodes.size(), 2);
        for (int index = 0; index < layerNodes.size(); ++index) {
            const auto layer = MakeLayer();
            layer->ParseXml(layerNodes.at(index));
            QCOMPARE(layer->GetId(), streamed.at(index)->GetId());
            QCOMPARE(layer->GetType(), streamed.at(index)->GetType());
            QCOMPARE(layer->GetDrawParam(), streamed.at(index)->GetDrawParam());
            QCOMPARE(layer->GetPageItems()->size(), streamed.at(index)->GetPageItems()->size());
        }
    }

    void ContentBlockKeepsDuplicateTemplates()
    {
        OfdPageContentBlock contentBlock;
        contentBlock.SetKind(0);
        contentBlock.SetType(QStringLiteral("Body"));
        // Both templates with ID 2 are kept, whereas OfdPageTemplateList refuses the second one.
        contentBlock.AddTemplate(MakeTemplate(2, 0));
        contentBlock.AddTemplate(MakeTemplate(2, 0));
        QCOMPARE(contentBlock.GetTemplates().size(), 2);
        const auto area = QSharedPointer<OfdPageArea>::create();
        contentBlock.SetArea(area);
        QCOMPARE(contentBlock.GetArea(), area);
        QCOMPARE(contentBlock.GetType(), QStringLiteral("Body"));
        // With no layers, collecting gives an empty list that is not null.
        QVERIFY(contentBlock.CollectPageItems()->isEmpty());
    }

    void LayerReachesItsDocumentThroughItsPage()
    {
        auto document = FakeFileManage::Create();
        auto page = QSharedPointer<OfdXml>::create();
        page->SetFileManage(document);
        const auto layers = StreamLayers(TwoLayers, page);
        // The layer and its block both reach the document only through the page's file manager.
        QCOMPARE(layers.first()->GetFileManage().data(), document.data());
        QCOMPARE(layers.first()->GetBlock()->GetFileManage().data(), document.data());
        // Layer IDs are object IDs: new ones must come after them.
        QVERIFY(document->NewObjectId() > 18);

        // The layer does not keep the page alive. Once the test drops its page pointer, the file
        // manager reads as null and the page ID and page kind read as 0.
        page.reset();
        QVERIFY(layers.first()->GetFileManage().isNull());
        QCOMPARE(layers.first()->GetPageId(), 0);
        QCOMPARE(layers.first()->GetPageKind(), 0);
    }

    void TreeLayerIdIsNotedOnTheDocument()
    {
        auto document = FakeFileManage::Create();
        auto page = QSharedPointer<OfdXml>::create();
        page->SetFileManage(document);
        const auto layer = MakeLayer(page);
        layer->ParseXml(ParseXml("<Layer ID=\"500\"/>"));
        // Reading ID 500 through the tree makes the document's next object ID 501.
        QCOMPARE(document->NewObjectId(), 501);
    }

    void LayerWithoutBlockSkipsElements()
    {
        OfdPageLayer layer;
        QXmlStreamReader reader(QByteArray("<Layer><TextObject><TextCode>a</TextCode></TextObject><Next/></Layer>"));
        reader.readNextStartElement();
        reader.readNextStartElement();
        // A bare layer with no page and no block still consumes the TextObject it is given, so the
        // next start element is Next. No item list is created for it.
        layer.ReadElement(reader, reader.name());
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name(), QLatin1String("Next"));
        QVERIFY(layer.GetPageItems().isNull());
    }
};

OFD_TEST_MAIN(TestOfdPageRecords)
#include "tst_ofdpagerecords.moc"
