/*
 * Tests custom tags. An index part lists CustomTag entries whose FileLoc names a tag file, LoadTag
 * resolves that location and reads the file through the document, and each tag file becomes a tree
 * of OfdCustomTagNode objects that mirrors its elements. ObjectRef elements become references on
 * the node that contains them and ObjectData elements become text values, and neither becomes a
 * child node; CollectObjectRefs gathers references in pre-order. The tests also cover renaming a
 * node together with its element, failed reparses, tag files that use namespace forms other parts
 * refuse, and indexes whose entries fail to load or that have no document.
 */
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdCustomTagNode.h"
#include "model/OfdCustomTagObjectRef.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

namespace {

// Tag file locations resolve against this part's folder, Doc_0/Tags.
const QString IndexPath = QStringLiteral("Doc_0/Tags/CustomTags.xml");

QString Index(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:CustomTags xmlns:ofd=\"%1\">%2</ofd:CustomTags>\n")
        .arg(OfdPackageBuilder::OfdNamespace, body);
}

QString CustomTag(const QString &fileLoc)
{
    // TypeID is left empty because the tests use only FileLoc.
    return QStringLiteral("<ofd:CustomTag TypeID=\"\"><ofd:FileLoc>%1</ofd:FileLoc></ofd:CustomTag>").arg(fileLoc);
}

// An e-invoice tag file: references directly under the root, in nested nodes, and an
// ObjectData element with element children of its own.
const char InvoiceTags[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<fp:eInvoice xmlns:fp=\"urn:example:invoice\">"
    "<Buyer><ofd:ObjectRef PageRef=\"1\">11</ofd:ObjectRef><BuyerName/><ObjectRef PageRef=\"1\">12</ObjectRef></Buyer>"
    "<ObjectRef>1</ObjectRef>"
    "<Seller><ObjectRef PageRef=\"2\">21</ObjectRef><ObjectData>销售方</ObjectData>"
    "<Address><ObjectRef PageRef=\"2\">22</ObjectRef><ObjectData>北京<Nested/></ObjectData></Address></Seller>"
    "</fp:eInvoice>";

QSharedPointer<FakeFileManage> OpenDocument(const OfdPackageBuilder &builder)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(builder.Build()))
        return {};
    return FakeFileManage::Create(reader);
}

// Only the document and path are set here; the index is not parsed, so each test calls LoadTag or
// PasrseXml itself.
QSharedPointer<OfdXmlCustomTagManage> MakeIndex(const QSharedPointer<FakeFileManage> &document)
{
    const auto index = QSharedPointer<OfdXmlCustomTagManage>::create();
    index->SetFileManage(document);
    index->SetPath(IndexPath);
    return index;
}

QStringList ObjectIds(const OfdCustomTagNode::ObjectRefList &references)
{
    QStringList ids;
    for (const auto &reference : references)
        ids << reference->ObjectId;
    return ids;
}

} // namespace

class TestOfdXmlCustomTagManage : public QObject
{
    Q_OBJECT
private slots:
    void TreeAndObjectRefsInPreOrder()
    {
        OfdXmlCustomTag tag;
        QVERIFY(tag.GetRootNode().isNull());
        // The node tree is built by parsing, and before it GetRootNode is null.
        QVERIFY(tag.PasrseXml(InvoiceTags));
        // The raw bytes are kept exactly as given.
        QCOMPARE(tag.GetXmlData(), QByteArray(InvoiceTags));
        const auto root = tag.GetRootNode();
        QVERIFY(root);
        QCOMPARE(root->Name, QStringLiteral("eInvoice"));
        // Node is the parsed element; the OfdXml:: qualifier calls the base-class GetRootNode,
        // which the tag's own GetRootNode hides.
        QCOMPARE(root->Node, tag.OfdXml::GetRootNode());
        QVERIFY(root->GetParent().isNull());
        // Only Buyer and Seller are children, because the top-level ObjectRef is a reference and
        // not a node.
        QCOMPARE(root->Children.size(), 2);
        QCOMPARE(ObjectIds(root->ObjectRefs), QStringList({QStringLiteral("1")}));
        // An ObjectRef without a PageRef gives a null PageRef.
        QVERIFY(root->ObjectRefs.at(0)->PageRef.isNull());

        const auto buyer = root->Children.at(0);
        const auto seller = root->Children.at(1);
        QCOMPARE(buyer->Name, QStringLiteral("Buyer"));
        QCOMPARE(seller->Name, QStringLiteral("Seller"));
        QCOMPARE(buyer->GetParent(), root);
        QCOMPARE(buyer->Children.size(), 1);
        QCOMPARE(buyer->Children.at(0)->Name, QStringLiteral("BuyerName"));
        // Both the ofd-prefixed ObjectRef and the bare one count, even though only fp is declared,
        // so references are matched by local name.
        QCOMPARE(ObjectIds(buyer->ObjectRefs), QStringList({QStringLiteral("11"), QStringLiteral("12")}));
        QCOMPARE(buyer->ObjectRefs.at(0)->PageRef, QStringLiteral("1"));

        // ObjectData never becomes a node, whatever it holds.
        QCOMPARE(seller->Children.size(), 1);
        const auto address = seller->Children.at(0);
        QCOMPARE(address->Name, QStringLiteral("Address"));
        QCOMPARE(address->GetParent(), seller);
        QVERIFY(address->Children.isEmpty());
        QCOMPARE(seller->ObjectData.size(), 1);
        QCOMPARE(*seller->ObjectData.at(0), QStringLiteral("销售方"));
        // Address's ObjectData holds a Nested element, yet it is still a single ObjectData entry
        // and Address has no children.
        QCOMPARE(address->ObjectData.size(), 1);

        OfdCustomTagNode::ObjectRefList collected;
        root->CollectObjectRefs(collected);
        // In pre-order a node's own references come before its children's, so the order is root 1,
        // then Buyer 11 and 12, then Seller 21, then Address 22.
        QCOMPARE(ObjectIds(collected), QStringList({QStringLiteral("1"), QStringLiteral("11"), QStringLiteral("12"),
                                                    QStringLiteral("21"), QStringLiteral("22")}));
        // The collected entries are the nodes' own shared objects.
        QCOMPARE(collected.at(1), buyer->ObjectRefs.at(0));

        // Collecting appends to what the caller already holds.
        OfdCustomTagNode::ObjectRefList sellerRefs{collected.at(0)};
        // Starting from Seller adds only its subtree, 21 and 22, after the entry already held.
        seller->CollectObjectRefs(sellerRefs);
        QCOMPARE(ObjectIds(sellerRefs), QStringList({QStringLiteral("1"), QStringLiteral("21"), QStringLiteral("22")}));
    }

    void RenameChangesNodeAndElement()
    {
        OfdXmlCustomTag tag;
        QVERIFY(tag.PasrseXml(InvoiceTags));
        const auto root = tag.GetRootNode();
        // Rename changes both the node's name and its element's name, and the element keeps the fp
        // prefix.
        root->Rename(QStringLiteral("发票"));
        QCOMPARE(root->Name, QStringLiteral("发票"));
        QCOMPARE(root->Node->GetName(), QStringLiteral("发票"));
        QCOMPARE(root->Node->GetPrefix(), QStringLiteral("fp"));
        QVERIFY(root->Node->ToXml().contains(QStringLiteral("<fp:发票 ")));

        // A node with no element renames only its Name.
        OfdCustomTagNode detached;
        detached.Rename(QStringLiteral("新节点"));
        QCOMPARE(detached.Name, QStringLiteral("新节点"));
        QVERIFY(detached.Node.isNull());
    }

    void FailedReparseKeepsTheTree()
    {
        OfdXmlCustomTag tag;
        QVERIFY(tag.PasrseXml(InvoiceTags));
        const auto root = tag.GetRootNode();
        // After a failed reparse, the root node and the raw bytes stay as they were after the last
        // good parse.
        QVERIFY(!tag.PasrseXml("<Root><unclosed></Root>"));
        QCOMPARE(tag.GetRootNode(), root);
        QCOMPARE(tag.GetXmlData(), QByteArray(InvoiceTags));
    }

    // Each row gives a CustomTag element and the resolved tag path expected, or a null string
    // where LoadTag gives null.
    void LoadTag_data()
    {
        QTest::addColumn<QString>("customTag");
        QTest::addColumn<QString>("expectedPath");

        QTest::newRow("relative") << CustomTag(QStringLiteral("CustomTag.xml"))
                                  << QStringLiteral("Doc_0/Tags/CustomTag.xml");
        QTest::newRow("absolute") << CustomTag(QStringLiteral("/Doc_0/Other.xml")) << QStringLiteral("Doc_0/Other.xml");
        // Three .. segments from Doc_0/Tags go above the root, and the extra one is dropped.
        QTest::newRow("climbing out") << CustomTag(QStringLiteral("../../../Top.xml")) << QStringLiteral("Top.xml");
        QTest::newRow("no FileLoc") << QStringLiteral("<ofd:CustomTag/>") << QString();
        QTest::newRow("missing file") << CustomTag(QStringLiteral("Missing.xml")) << QString();
        // No FileLoc, a missing file and an empty file all give null.
        QTest::newRow("empty file") << CustomTag(QStringLiteral("Empty.xml")) << QString();
        // Namespace forms the strict reader refuses are read by local names.
        QTest::newRow("empty default prefix") << CustomTag(QStringLiteral("EmptyPrefix.xml"))
                                              << QStringLiteral("Doc_0/Tags/EmptyPrefix.xml");
        QTest::newRow("undeclared prefix") << CustomTag(QStringLiteral("Undeclared.xml"))
                                           << QStringLiteral("Doc_0/Tags/Undeclared.xml");
    }

    void LoadTag()
    {
        QFETCH(QString, customTag);
        QFETCH(QString, expectedPath);
        const auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(QStringLiteral("Doc_0/Tags/CustomTag.xml"), InvoiceTags)
            .SetXml(QStringLiteral("Doc_0/Other.xml"), InvoiceTags)
            .SetXml(QStringLiteral("Top.xml"), InvoiceTags)
            .SetXml(QStringLiteral("Doc_0/Tags/Empty.xml"), QString())
            .SetXml(QStringLiteral("Doc_0/Tags/EmptyPrefix.xml"),
                    QStringLiteral("<:params xmlns:=\"\"><项目><ObjectRef PageRef=\"1\">8</ObjectRef></项目></:params>"))
            .SetXml(QStringLiteral("Doc_0/Tags/Undeclared.xml"), QStringLiteral("<kj:Root><kj:A/></kj:Root>")));
        const auto index = MakeIndex(document);
        // The index's DocIndex of 2 is checked below on the loaded tag.
        index->SetDocIndex(2);
        // The CustomTag element is taken as the first child of a parsed index document.
        const auto element = ParseXml(Index(customTag).toUtf8())->GetChildren().at(0);

        const auto tag = index->LoadTag(element);
        // A null expected path marks the rows where loading fails.
        QCOMPARE(tag.isNull(), expectedPath.isNull());
        if (!tag)
            return;
        QCOMPARE(tag->GetPath(), expectedPath);
        QCOMPARE(tag->GetDocIndex(), 2);
        QCOMPARE(tag->GetFileManage().data(), document.data());
        // The two lenient files give their roots' local names, and every other row gives eInvoice.
        const QHash<QString, QString> rootNames{{QStringLiteral("Doc_0/Tags/EmptyPrefix.xml"), QStringLiteral("params")},
                                                {QStringLiteral("Doc_0/Tags/Undeclared.xml"), QStringLiteral("Root")}};
        QCOMPARE(tag->GetRootNode()->Name, rootNames.value(expectedPath, QStringLiteral("eInvoice")));
    }

    void IndexKeepsTheTagsThatLoad()
    {
        // Of the five children only the last CustomTag loads; the missing file, the entry without
        // a FileLoc, the file that is not well-formed and the foreign Other element all yield no
        // tag.
        const auto document = OpenDocument(OfdPackageBuilder::Minimal()
            .SetXml(IndexPath, Index(CustomTag(QStringLiteral("Missing.xml")) + QStringLiteral("<ofd:CustomTag/>")
                                     + CustomTag(QStringLiteral("Broken.xml")) + QStringLiteral("<ofd:Other/>")
                                     + CustomTag(QStringLiteral("CustomTag.xml"))))
            .SetXml(QStringLiteral("Doc_0/Tags/Broken.xml"), QStringLiteral("<Root><a></Root>"))
            .SetXml(QStringLiteral("Doc_0/Tags/CustomTag.xml"), InvoiceTags));
        const auto index = MakeIndex(document);
        // The index part parses even though most of its entries fail to load.
        QVERIFY(index->PasrseXml(document->ReadFile(IndexPath)));
        // The first tag kept is the only one that loaded.
        const auto first = index->GetFirstTag();
        QVERIFY(first);
        QCOMPARE(first->GetPath(), QStringLiteral("Doc_0/Tags/CustomTag.xml"));

        // A part that does not parse leaves no tags behind.
        QVERIFY(!index->PasrseXml("<ofd:CustomTags"));
        QVERIFY(index->GetFirstTag().isNull());
    }

    void NoDocumentNoTags()
    {
        // Without a document the index parses, but no tag can be loaded.
        const auto index = QSharedPointer<OfdXmlCustomTagManage>::create();
        index->SetPath(IndexPath);
        QVERIFY(index->PasrseXml(Index(CustomTag(QStringLiteral("CustomTag.xml"))).toUtf8()));
        QVERIFY(index->GetFirstTag().isNull());
    }
};

OFD_TEST_MAIN(TestOfdXmlCustomTagManage)
#include "tst_ofdxmlcustomtagmanage.moc"
