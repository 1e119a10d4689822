/*
 * Exercises XmlNode, a tree of shared-pointer nodes with weak parent links, and the node-id
 * helpers from XmlNodeId. Node ids are paths of "depth:index" steps joined by '*'. Small helpers
 * build a fixed tree, list child names or ids, and run deep-tree work on a thread with a small
 * stack. The cases cover qualified names, ordered attribute lists with duplicates and
 * per-attribute namespaces, typed readers and writers, child lookup and search depths, id
 * assignment and parsing, insertion, find-or-create, removal, cloning, lifetime, and trees deep
 * enough that recursion per level would overflow.
 */
#include "core/XmlNode.h"
#include "core/XmlNodeId.h"
#include "support/TestMain.h"

#include <QThread>

#include <climits>
#include <functional>

namespace {

// Root with two children "A" and "B", each with one child "C".
XmlNodePtr SmallTree()
{
    const XmlNodePtr root = XmlNode::Create(QStringLiteral("Root"));
    root->CreateChild(QStringLiteral("A"))->CreateChild(QStringLiteral("C"));
    root->CreateChild(QStringLiteral("B"))->CreateChild(QStringLiteral("C"));
    return root;
}

// Lists the direct children's names in child order.
QStringList ChildNames(const XmlNodePtr &node)
{
    QStringList names;
    for (const XmlNodePtr &child : node->GetChildren())
        names << child->GetName();
    return names;
}

// Lists the direct children's node ids in child order, with an empty string for a child that has
// no id.
QStringList ChildIds(const XmlNodePtr &node)
{
    QStringList ids;
    for (const XmlNodePtr &child : node->GetChildren())
        ids << child->GetNodeId();
    return ids;
}

// Runs the work on a thread with a small stack, where anything that recurses once
// per tree level would overflow long before the bottom of a deep tree.
void RunOnSmallStack(const std::function<void()> &work)
{
    // The stack size is set before start, because QThread only applies it to a thread that has not
    // yet started.
    QThread *thread = QThread::create(work);
    thread->setStackSize(256 * 1024);
    thread->start();
    // wait with no timeout blocks until the work returns. The thread has no parent, so it is
    // deleted here.
    QVERIFY(thread->wait());
    delete thread;
}

} // namespace

class TestXmlNode : public QObject
{
    Q_OBJECT
private slots:
    // A new node starts with the prefix "ofd", no node id, no parent, no text and no namespace
    // URI.
    void NewNodeAndQualifiedName()
    {
        const XmlNodePtr node = XmlNode::Create();
        QCOMPARE(node->GetPrefix(), QStringLiteral("ofd"));
        QVERIFY(node->GetNodeId().isEmpty());
        QVERIFY(node->GetParent().isNull());
        QVERIFY(!node->HasText());
        QVERIFY(!node->HasNamespaceUri());

        // Only the first colon splits the name, so "a:b:c" gives prefix "a" and name "b:c".
        node->SetQualifiedName(QStringLiteral("a:b:c"));
        QCOMPARE(node->GetPrefix(), QStringLiteral("a"));
        QCOMPARE(node->GetName(), QStringLiteral("b:c"));
        // A name without a colon leaves the previous prefix in place, and ResetPrefix brings back
        // "ofd".
        node->SetQualifiedName(QStringLiteral("Page"));
        QCOMPARE(node->GetPrefix(), QStringLiteral("a"));
        QCOMPARE(node->GetName(), QStringLiteral("Page"));
        node->ResetPrefix();
        QCOMPARE(node->GetPrefix(), QStringLiteral("ofd"));
    }

    // AddAttribute appends even when the name is already present. AddAttributeIfNotEmpty skips a
    // null value, but an empty non-null value is kept, which gives three attributes. GetAttribute
    // returns the first match.
    void AttributesKeepOrderAndDuplicates()
    {
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        node->AddAttribute(QStringLiteral("X"), QStringLiteral("1"));
        node->AddAttribute(QStringLiteral("X"), QStringLiteral("2"));
        node->AddAttributeIfNotEmpty(QStringLiteral("Empty"), QString());
        node->AddAttribute(QStringLiteral("Blank"), QLatin1String(""));
        QCOMPARE(node->GetAttributes().size(), 3);
        QCOMPARE(node->GetAttribute(QStringLiteral("X")), QStringLiteral("1"));

        // SetAttribute overwrites only the first "X", so the duplicate at index 1 keeps "2". For a
        // name not yet present, it appends at the end.
        node->SetAttribute(QStringLiteral("X"), QStringLiteral("3"));
        QCOMPARE(node->GetAttributes().at(0).second, QStringLiteral("3"));
        QCOMPARE(node->GetAttributes().at(1).second, QStringLiteral("2"));
        node->SetAttribute(QStringLiteral("New"), QStringLiteral("n"));
        QCOMPARE(node->GetAttributes().last(), XmlAttribute(QStringLiteral("New"), QStringLiteral("n")));

        QVERIFY(node->GetAttribute(QStringLiteral("Missing")).isNull());
        QCOMPARE(node->GetAttributeOr(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
        // Present but empty is not missing.
        QCOMPARE(node->GetAttributeOr(QStringLiteral("Blank"), QStringLiteral("d")), QString());
        // A present but empty value reads as false for bool and 0 for int, ignoring their
        // defaults, while the double reader falls back to 7.5.
        QVERIFY(!node->GetAttributeBool(QStringLiteral("Blank"), true));
        QCOMPARE(node->GetAttributeInt(QStringLiteral("Blank"), 7), 0);
        QCOMPARE(node->GetAttributeDouble(QStringLiteral("Blank"), 7.5), 7.5);

        // Each RemoveAttribute call drops only the first matching entry, which exposes the second
        // "X". Once none is left, the call returns false.
        QVERIFY(node->RemoveAttribute(QStringLiteral("X")));
        QCOMPARE(node->GetAttribute(QStringLiteral("X")), QStringLiteral("2"));
        QVERIFY(node->RemoveAttribute(QStringLiteral("X")));
        QVERIFY(!node->RemoveAttribute(QStringLiteral("X")));
    }

    // Each attribute keeps its own prefix and namespace through the edits and copies of its
    // node; lookups go by local name.
    void AttributeNamespacesFollowTheirAttributes()
    {
        // The declaration pairs a prefix (first) with a URI (second).
        const XmlNamespaceDeclaration xsi(QStringLiteral("xsi"), QStringLiteral("urn:xsi"));
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        node->AddAttribute(QStringLiteral("A"), QStringLiteral("1"));
        node->AddNamespacedAttribute(xsi.first, xsi.second, QStringLiteral("type"), QStringLiteral("t"));
        node->AddAttribute(QStringLiteral("B"), QStringLiteral("2"));
        // Namespaces are looked up by attribute position. Plain attributes, and index 3 past the
        // end, give an empty declaration.
        QCOMPARE(node->GetAttributeNamespace(0), XmlNamespaceDeclaration());
        QCOMPARE(node->GetAttributeNamespace(1), xsi);
        QCOMPARE(node->GetAttributeNamespace(2), XmlNamespaceDeclaration());
        QCOMPARE(node->GetAttributeNamespace(3), XmlNamespaceDeclaration());
        QCOMPARE(node->GetAttribute(QStringLiteral("type")), QStringLiteral("t"));

        // SetAttribute matches by local name. After "A" is removed, the xsi namespace moves with
        // "type" to index 0 instead of staying at index 1.
        node->SetAttribute(QStringLiteral("type"), QStringLiteral("u"));
        QVERIFY(node->RemoveAttribute(QStringLiteral("A")));
        QCOMPARE(node->GetAttributes().at(0), XmlAttribute(QStringLiteral("type"), QStringLiteral("u")));
        QCOMPARE(node->GetAttributeNamespace(0), xsi);
        QCOMPARE(node->GetAttributeNamespace(1), XmlNamespaceDeclaration());

        // CloneShallow gives the copy its own attribute and namespace lists, so removing from the
        // copy leaves the original's namespace at index 0.
        const XmlNodePtr copy = node->CloneShallow();
        QCOMPARE(copy->GetAttributeNamespace(0), xsi);
        QVERIFY(copy->RemoveAttribute(QStringLiteral("type")));
        QCOMPARE(copy->GetAttributeNamespace(0), XmlNamespaceDeclaration());
        QCOMPARE(node->GetAttributeNamespace(0), xsi);
    }

    void TypedReaders_data()
    {
        // A null value means the attribute is missing; defaults are true, 42 and -1.5.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("boolValue");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<double>("doubleValue");
        // Bool is true only for "true" in any case or "1". Int accepts blanks, a sign, a trailing
        // point, or a fraction or exponent form whose value is whole, so "1.23457E+06" gives
        // 1234570 but "1.5" gives 0. Any other present text gives 0 rather than the default 42.
        QTest::newRow("missing") << QString() << true << 42 << -1.5;
        QTest::newRow("true any case") << "TRUE" << true << 0 << -1.5;
        QTest::newRow("false") << "false" << false << 0 << -1.5;
        QTest::newRow("one") << "1" << true << 1 << 1.0;
        QTest::newRow("zero") << "0" << false << 0 << 0.0;
        QTest::newRow("other word") << "yes" << false << 0 << -1.5;
        QTest::newRow("trailing letters") << "12abc" << false << 0 << -1.5;
        QTest::newRow("plus sign") << "+12" << false << 12 << 12.0;
        QTest::newRow("negative") << "-7" << false << -7 << -7.0;
        QTest::newRow("surrounding blanks") << " 7 " << false << 7 << 7.0;
        QTest::newRow("fraction") << "1.5" << false << 0 << 1.5;
        QTest::newRow("leading point") << ".5" << false << 0 << 0.5;
        QTest::newRow("trailing point") << "3." << false << 3 << 3.0;
        QTest::newRow("small exponent") << "1e-05" << false << 0 << 1e-5;
        QTest::newRow("tiny exponent") << "6.12323e-17" << false << 0 << 6.12323e-17;
        QTest::newRow("large exponent") << "1.23457E+06" << false << 1234570 << 1234570.0;
        QTest::newRow("integral exponent") << "1e3" << false << 1000 << 1000.0;
        // Int saturates at INT_MAX or INT_MIN instead of failing, while double keeps the full
        // value.
        QTest::newRow("int overflow saturates") << "99999999999" << false << INT_MAX << 99999999999.0;
        QTest::newRow("int underflow saturates") << "-99999999999" << false << INT_MIN << -99999999999.0;
        // The double reader falls back to the default unless the whole text is a finite number in
        // range, so 1e400, "1e", nan, inf, a lone sign and a decimal comma all give -1.5.
        QTest::newRow("double overflow") << "1e400" << false << 0 << -1.5;
        QTest::newRow("exponent without digits") << "1e" << false << 0 << -1.5;
        QTest::newRow("nan") << "nan" << false << 0 << -1.5;
        QTest::newRow("inf") << "inf" << false << 0 << -1.5;
        QTest::newRow("sign only") << "-" << false << 0 << -1.5;
        QTest::newRow("comma decimal") << "1,5" << false << 0 << -1.5;
    }
    // V is added only for a non-null value, so the missing row exercises the default path. The
    // float reader is compared against the same expected double narrowed to float.
    void TypedReaders()
    {
        QFETCH(QString, value);
        QFETCH(bool, boolValue);
        QFETCH(int, intValue);
        QFETCH(double, doubleValue);
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        if (!value.isNull())
            node->AddAttribute(QStringLiteral("V"), value);
        QCOMPARE(node->GetAttributeBool(QStringLiteral("V"), true), boolValue);
        QCOMPARE(node->GetAttributeInt(QStringLiteral("V"), 42), intValue);
        QCOMPARE(node->GetAttributeDouble(QStringLiteral("V"), -1.5), doubleValue);
        QCOMPARE(node->GetAttributeFloat(QStringLiteral("V"), -1.5f), static_cast<float>(doubleValue));
    }

    // 1e39 is beyond float range, so the float reader returns its default, while the double reader
    // gets the exact value.
    void FloatOutOfRangeGivesDefault()
    {
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        node->AddAttribute(QStringLiteral("V"), QStringLiteral("1e39"));
        QCOMPARE(node->GetAttributeFloat(QStringLiteral("V"), 2.0f), 2.0f);
        QCOMPARE(node->GetAttributeDouble(QStringLiteral("V"), 2.0), 1e39);
    }

    // Both writers give six significant digits without exponent notation. For example, 12.345678
    // becomes "12.3457", 1234567 becomes "1234570", and 6.12323e-17 becomes "0".
    void NumberWriters_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("six digits") << 12.345678 << "12.3457";
        QTest::newRow("large") << 1234567.0 << "1234570";
        QTest::newRow("small") << 0.00001 << "0.00001";
        QTest::newRow("cosine of 90 degrees") << 6.12323e-17 << "0";
        QTest::newRow("half") << 1.5 << "1.5";
        QTest::newRow("negative") << -0.25 << "-0.25";
    }
    void NumberWriters()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        // A decimal count of 0 produces the same six-significant-digit text as AddAttributeFloat.
        // Positive counts give fixed decimals instead.
        node->SetAttributeDouble(QStringLiteral("D"), 0, value);
        node->AddAttributeFloat(QStringLiteral("F"), static_cast<float>(value));
        QCOMPARE(node->GetAttribute(QStringLiteral("D")), text);
        QCOMPARE(node->GetAttribute(QStringLiteral("F")), text);
        // What is written reads back.
        QVERIFY(qAbs(node->GetAttributeDouble(QStringLiteral("D"), 99) - value) <= qAbs(value) * 1e-5 + 1e-9);
    }

    void FixedDecimalsAndOtherWriters()
    {
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        // Fixed decimals pad with zeros ("1.50"), and with 3 decimals 1234567 keeps every integer
        // digit, unlike the six-digit form.
        node->SetAttributeDouble(QStringLiteral("D"), 2, 1.5);
        QCOMPARE(node->GetAttribute(QStringLiteral("D")), QStringLiteral("1.50"));
        node->SetAttributeDouble(QStringLiteral("D"), 3, 1234567.0);
        QCOMPARE(node->GetAttribute(QStringLiteral("D")), QStringLiteral("1234567.000"));
        node->SetAttributeInt(QStringLiteral("I"), -12);
        node->AddAttributeInt(QStringLiteral("J"), INT_MIN);
        node->AddAttributeBool(QStringLiteral("T"), true);
        node->AddAttributeBool(QStringLiteral("F"), false);
        node->AddAttributeDateTime(QStringLiteral("When"), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
        QCOMPARE(node->GetAttribute(QStringLiteral("I")), QStringLiteral("-12"));
        // INT_MIN written by AddAttributeInt reads back unchanged.
        QCOMPARE(node->GetAttributeInt(QStringLiteral("J"), 0), INT_MIN);
        QCOMPARE(node->GetAttribute(QStringLiteral("T")), QStringLiteral("true"));
        QCOMPARE(node->GetAttribute(QStringLiteral("F")), QStringLiteral("false"));
        // The date-time writer uses a "yyyy-MM-dd HH:mm:ss" form with a space between date and
        // time.
        QCOMPARE(node->GetAttribute(QStringLiteral("When")), QStringLiteral("2024-03-05 07:08:09"));
    }

    // GetId, GetBoundary, GetCtm and GetBaseLoc return the raw text of the ID, Boundary, CTM and
    // BaseLoc attributes.
    void NamedAttributes()
    {
        const XmlNodePtr node = XmlNode::Create(QStringLiteral("E"));
        node->AddAttribute(QStringLiteral("ID"), QStringLiteral("5"));
        node->AddAttribute(QStringLiteral("Boundary"), QStringLiteral("0 0 10 10"));
        node->AddAttribute(QStringLiteral("CTM"), QStringLiteral("1 0 0 1 0 0"));
        node->AddAttribute(QStringLiteral("BaseLoc"), QStringLiteral("Pages/Page_0"));
        QCOMPARE(node->GetId(), QStringLiteral("5"));
        QCOMPARE(node->GetBoundary(), QStringLiteral("0 0 10 10"));
        QCOMPARE(node->GetCtm(), QStringLiteral("1 0 0 1 0 0"));
        QCOMPARE(node->GetBaseLoc(), QStringLiteral("Pages/Page_0"));
    }

    void ChildLookup()
    {
        const XmlNodePtr root = SmallTree();
        // A second "A" child with ID 9 is appended, giving the name lookups a duplicate. GetChild
        // returns the first "A".
        root->CreateChild(QStringLiteral("A"))->AddAttribute(QStringLiteral("ID"), QStringLiteral("9"));
        QCOMPARE(root->GetChild(QStringLiteral("A")), root->GetChildren().at(0));
        QVERIFY(root->HasChild(QStringLiteral("B")));
        // Child names are matched with case.
        QVERIFY(!root->HasChild(QStringLiteral("a")));
        QCOMPARE(root->GetChildLatin1("B", 1), root->GetChildren().at(1));
        // With 1 as the second argument, "BC" still finds a child, so only its first character
        // takes part in the match here.
        QVERIFY(root->GetChildLatin1("BC", 1));
        QCOMPARE(root->GetGrandchild(QStringLiteral("B"), QStringLiteral("C")),
                 root->GetChildren().at(1)->GetChildren().at(0));
        // GetGrandchild gives null when either the child name or the grandchild name is missing.
        QVERIFY(!root->GetGrandchild(QStringLiteral("X"), QStringLiteral("C")));
        QVERIFY(!root->GetGrandchild(QStringLiteral("A"), QStringLiteral("X")));

        const XmlNodeList as = root->GetChildrenByName(QStringLiteral("A"));
        QCOMPARE(as.size(), 2);
        QCOMPARE(as.at(1), root->GetChildren().at(2));
        XmlNodeList collected{root};
        // CollectChildrenByName appends to the given list and returns its new size: one existing
        // entry plus two "A" children is 3.
        QCOMPARE(root->CollectChildrenByName(QStringLiteral("A"), collected), 3);

        QCOMPARE(root->FindChildById(QStringLiteral("A"), QStringLiteral("9")), root->GetChildren().at(2));
        // An empty name matches any child name, but an empty id finds nothing, and a wrong name
        // fails even when the id matches.
        QCOMPARE(root->FindChildById(QString(), QStringLiteral("9")), root->GetChildren().at(2));
        QVERIFY(!root->FindChildById(QStringLiteral("B"), QStringLiteral("9")));
        QVERIFY(!root->FindChildById(QStringLiteral("A"), QString()));
    }

    void FindDescendantDepths()
    {
        const XmlNodePtr root = SmallTree();
        const XmlNodePtr secondC = root->GetChildren().at(1)->GetChildren().at(0);
        secondC->AddAttribute(QStringLiteral("ID"), QStringLiteral("7"));
        // Children searches one level down, so "C" is out of reach. Self looks only at the node
        // itself, which is named "Root".
        QCOMPARE(root->FindDescendant(QStringLiteral("B"), XmlSearchDepth::Children()), root->GetChildren().at(1));
        QVERIFY(!root->FindDescendant(QStringLiteral("C"), XmlSearchDepth::Children()));
        QVERIFY(!root->FindDescendant(QStringLiteral("B"), XmlSearchDepth::Self()));
        // Grandchildren and Any both reach the "C" under "A" first.
        QCOMPARE(root->FindDescendant(QStringLiteral("C"), XmlSearchDepth::Grandchildren()),
                 root->GetChildren().at(0)->GetChildren().at(0));
        QCOMPARE(root->FindDescendant(QStringLiteral("C"), XmlSearchDepth::Any()),
                 root->GetChildren().at(0)->GetChildren().at(0));
        // A depth of -1 is not valid and matches only the node itself, so "Root" is found but "B"
        // is not.
        QCOMPARE(root->FindDescendant(QStringLiteral("Root"), XmlSearchDepth(-1)), root);
        QVERIFY(!root->FindDescendant(QStringLiteral("B"), XmlSearchDepth(-1)));
        // FindDescendantById needs both the name and the ID to match.
        QCOMPARE(root->FindDescendantById(QStringLiteral("C"), QStringLiteral("7")), secondC);
        QVERIFY(!root->FindDescendantById(QStringLiteral("B"), QStringLiteral("7")));

        // Next lowers a positive depth by one (3 gives 2). For Any it gives -2.
        QCOMPARE(XmlSearchDepth(3).Next().value, 2);
        QCOMPARE(XmlSearchDepth::Any().Next().value, -2);
        QVERIFY(!XmlSearchDepth(-1).IsValid());
        QVERIFY(XmlSearchDepth::Self().IsValid());
    }

    void NodeIds()
    {
        const XmlNodePtr root = SmallTree();
        root->AssignNodeIdsFromRoot();
        // Each id is the parent's id plus "*depth:index". The second child's first child is root
        // "0:0", then index 1 at depth 1, then index 0 at depth 2, giving "0:0*1:1*2:0".
        QCOMPARE(root->GetNodeId(), QStringLiteral("0:0"));
        QCOMPARE(ChildIds(root), QStringList({"0:0*1:0", "0:0*1:1"}));
        QCOMPARE(root->GetChildren().at(1)->GetChildren().at(0)->GetNodeId(), QStringLiteral("0:0*1:1*2:0"));
        QCOMPARE(root->GetChildren().at(1)->GetDepth(), 1);
        // GetDepth comes from the id, so a node without one reports -1.
        QCOMPARE(XmlNode::Create()->GetDepth(), -1);

        const XmlNodePtr c = root->GetChildren().at(1)->GetChildren().at(0);
        QCOMPARE(root->FindByNodeId(QStringLiteral("0:0*1:1*2:0")), c);
        // FindByNodeId resolves the whole path and gives null for an index with no child.
        QVERIFY(!root->FindByNodeId(QStringLiteral("0:0*1:2")));
        QCOMPARE(root->FindChildAtNodeId(QStringLiteral("0:0*1:1"), QStringLiteral("C")), c);
        QCOMPARE(root->GetChildAtNodeId(QStringLiteral("0:0*1:1"), 0), c);
        // GetChildAtNodeId picks a child by index under the node at that id. An out-of-range or
        // negative index gives null.
        QVERIFY(!root->GetChildAtNodeId(QStringLiteral("0:0*1:1"), 1));
        QVERIFY(!root->GetChildAtNodeId(QStringLiteral("0:0*1:1"), -1));
        XmlNodeList list;
        root->CollectChildrenAtNodeId(list, QStringLiteral("0:0"), -1);
        root->CollectChildrenAtNodeId(list, QStringLiteral("0:0*1:1"), 0);
        root->CollectChildrenAtNodeId(list, QStringLiteral("0:0*1:1"), 5);
        // An index of -1 collects every child, an index collects that one child, and an
        // out-of-range index adds nothing, which leaves A, B and C in order.
        QCOMPARE(list, XmlNodeList({root->GetChildren().at(0), root->GetChildren().at(1), c}));

        // A child appended with ids under a parent without an id starts at depth 0.
        const XmlNodePtr loose = XmlNode::Create(QStringLiteral("Loose"));
        // The empty parent id still gets the '*' separator, so the first child reads "*0:0".
        QCOMPARE(loose->CreateChild(QStringLiteral("X"), true)->GetNodeId(), QStringLiteral("*0:0"));
    }

    void NodeIdReaders()
    {
        int depth = -1;
        int index = -1;
        // ParseNodeIdLastStep reads the step after the last '*': "2:13" gives depth 2 and index
        // 13. A step with two colons fails.
        QVERIFY(ParseNodeIdLastStep(QStringLiteral("0:0*1:2*2:13"), &depth, &index));
        QCOMPARE(depth, 2);
        QCOMPARE(index, 13);
        QVERIFY(!ParseNodeIdLastStep(QStringLiteral("0:0*1:2:3"), &depth, &index));
        // Non-numeric parts still parse, and both outputs are set to 0.
        QVERIFY(ParseNodeIdLastStep(QStringLiteral("x:y"), &depth, &index));
        QCOMPARE(depth, 0);
        QCOMPARE(index, 0);

        const XmlNodePtr root = SmallTree();
        root->AssignNodeIdsFromRoot();
        // ParseNodeIdStepAfter returns the step that follows the given node's own id. Root is
        // "0:0", so here it is "1:5". It fails when nothing, or an empty step, follows.
        QVERIFY(ParseNodeIdStepAfter(QStringLiteral("0:0*1:5*2:1"), *root, &depth, &index));
        QCOMPARE(depth, 1);
        QCOMPARE(index, 5);
        QVERIFY(!ParseNodeIdStepAfter(QStringLiteral("0:0"), *root, &depth, &index));
        QVERIFY(!ParseNodeIdStepAfter(QStringLiteral("0:0*"), *root, &depth, &index));

        QString text = QStringLiteral("x");
        AppendDepthIndent(text, QStringLiteral("0:0*1:0*2:4"));
        // One tab is appended per depth level of the last step: "2:4" gives two tabs. An id that
        // does not parse appends nothing.
        QCOMPARE(text, QStringLiteral("x\t\t"));
        AppendDepthIndent(text, QStringLiteral("bad"));
        QCOMPARE(text, QStringLiteral("x\t\t"));
    }

    void InsertChildKeepsOtherIds()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("Root"));
        root->AssignNodeIdsFromRoot();
        for (int i = 0; i < 3; ++i)
            root->CreateChild(QStringLiteral("C%1").arg(i), true);
        // With ids, the inserted node gets the next unused index, 3 after C0 to C2, rather than
        // renumbering. It is placed before the given sibling, and the others keep their ids.
        const XmlNodePtr inserted = root->InsertChild(root->GetChildren().at(0), XmlNode::Create(QStringLiteral("N")), true);
        QCOMPARE(ChildNames(root), QStringList({"N", "C0", "C1", "C2"}));
        QCOMPARE(ChildIds(root), QStringList({"0:0*1:3", "0:0*1:0", "0:0*1:1", "0:0*1:2"}));
        QCOMPARE(inserted->GetParent(), root);

        // Inserting before a node that is not a child changes nothing.
        QVERIFY(!root->InsertChild(XmlNode::Create(), XmlNode::Create(QStringLiteral("M"))));
        QCOMPARE(root->GetChildren().size(), 4);
    }

    void FindOrCreateByNodeId()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("Root"));
        root->CreateChild(QStringLiteral("A"));
        root->CreateChild(QStringLiteral("B"));
        root->AssignNodeIdsFromRoot();
        bool created = false;
        // Asking for index 4 under a root with two children appends fillers at indexes 2 and 3, so
        // the new node lands at index 4. Each gets its id.
        const XmlNodePtr node = root->FindOrCreateByNodeId(QStringLiteral("0:0*1:4"), &created);
        QVERIFY(created);
        QCOMPARE(root->GetChildren().size(), 5);
        QCOMPARE(ChildIds(root), QStringList({"0:0*1:0", "0:0*1:1", "0:0*1:2", "0:0*1:3", "0:0*1:4"}));
        QCOMPARE(node, root->GetChildren().at(4));
        QCOMPARE(node->GetParent(), root);
        // A repeated lookup returns the same node and clears created, and the root's own id
        // returns the root.
        QCOMPARE(root->FindOrCreateByNodeId(QStringLiteral("0:0*1:4"), &created), node);
        QVERIFY(!created);
        QCOMPARE(root->FindOrCreateByNodeId(QStringLiteral("0:0"), &created), root);

        // The deeper path goes through the existing "B" (1:1), adds a filler at 2:0, then the node
        // at 2:1.
        const XmlNodePtr deeper = root->FindOrCreateByNodeId(QStringLiteral("0:0*1:1*2:1"), &created);
        QVERIFY(created);
        QCOMPARE(deeper->GetNodeId(), QStringLiteral("0:0*1:1*2:1"));
        QCOMPARE(root->GetChildren().at(1)->GetChildren().size(), 2);

        // A first step that is not the root's id, a negative index, or a malformed step gives null
        // and creates nothing.
        QVERIFY(!root->FindOrCreateByNodeId(QStringLiteral("1:0*1:0"), &created));
        QVERIFY(!root->FindOrCreateByNodeId(QStringLiteral("0:0*1:-3"), &created));
        QVERIFY(!root->FindOrCreateByNodeId(QStringLiteral("0:0*bad"), &created));
        QVERIFY(!created);
        QCOMPARE(root->GetChildren().size(), 5);
    }

    void FindOrCreateDoesNotDescendIntoPrefixSibling()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("Root"));
        for (int i = 0; i < 10; ++i)
            root->CreateChild(QStringLiteral("C"));
        root->AssignNodeIdsFromRoot();
        bool created = false;
        // The ten children have ids 1:0 to 1:9. "1:10" must not match "1:1" plus a trailing "0",
        // so an eleventh child is created and child 1 stays childless.
        const XmlNodePtr node = root->FindOrCreateByNodeId(QStringLiteral("0:0*1:10"), &created);
        QVERIFY(created);
        QCOMPARE(root->GetChildren().size(), 11);
        QCOMPARE(node, root->GetChildren().at(10));
        QVERIFY(root->GetChildren().at(1)->GetChildren().isEmpty());
    }

    void BuildingAndRemoving()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("Root"));
        root->AssignNodeIdsFromRoot();
        bool created = false;
        // GetOrCreateChild gives a new child an id because the parent has one, while GetOrAddChild
        // appends "Y" without an id.
        const XmlNodePtr first = root->GetOrCreateChild(QStringLiteral("X"), &created);
        QVERIFY(created);
        QCOMPARE(first->GetNodeId(), QStringLiteral("0:0*1:0"));
        QCOMPARE(root->GetOrCreateChild(QStringLiteral("X"), &created), first);
        QVERIFY(!created);
        QCOMPARE(root->GetOrAddChild(QStringLiteral("X")), first);
        QVERIFY(root->GetOrAddChild(QStringLiteral("Y"))->GetNodeId().isEmpty());
        // SetChildText writes to the first child with that name, or creates one with an id. A null
        // text leaves the existing text untouched.
        QCOMPARE(root->SetChildText(QStringLiteral("X"), QStringLiteral("t")), first);
        QCOMPARE(first->GetText(), QStringLiteral("t"));
        root->SetChildText(QStringLiteral("X"), QString());
        QCOMPARE(first->GetText(), QStringLiteral("t"));
        const XmlNodePtr z = root->SetChildText(QStringLiteral("Z"), QStringLiteral("z"));
        QCOMPARE(z->GetText(), QStringLiteral("z"));
        QCOMPARE(z->GetNodeId(), QStringLiteral("0:0*1:2"));
        // With a null text the child is still created, but it has no text.
        QVERIFY(!root->CreateChildWithText(QStringLiteral("E"), QString())->HasText());

        root->CreateChild(QStringLiteral("X"));
        root->CreateChild(QStringLiteral("X"));
        QCOMPARE(ChildNames(root), QStringList({"X", "Y", "Z", "E", "X", "X"}));
        // RemoveChildren drops every match, here three "X" children, and returns how many it
        // removed.
        QCOMPARE(root->RemoveChildren(QStringLiteral("X")), 3);
        QCOMPARE(ChildNames(root), QStringList({"Y", "Z", "E"}));
        // RemoveChild returns the removed node, and null when no child has that name.
        QCOMPARE(root->RemoveChild(QStringLiteral("Z")), z);
        QVERIFY(!root->RemoveChild(QStringLiteral("Z")));
        QCOMPARE(z->GetParent(), root); // the child's own link is left as it was

        const XmlNodePtr e = root->GetChild(QStringLiteral("E"));
        // RemoveFromParent succeeds once. A second call, or a call on a node that never had a
        // parent, returns false.
        QVERIFY(e->RemoveFromParent());
        QVERIFY(!e->RemoveFromParent());
        QVERIFY(!XmlNode::Create()->RemoveFromParent());
        QCOMPARE(ChildNames(root), QStringList({"Y"}));
        // AppendChild with a null pointer returns null.
        QVERIFY(!root->AppendChild(XmlNodePtr()));
    }

    void ClonesCopyContentButNotPlace()
    {
        const XmlNodePtr root = SmallTree();
        const XmlNodePtr a = root->GetChildren().at(0);
        a->SetPrefix(QStringLiteral("x"));
        a->SetNamespaceUri(QStringLiteral("urn:x"));
        a->AddAttribute(QStringLiteral("K"), QStringLiteral("v"));
        a->GetChildren().at(0)->SetText(QStringLiteral("leaf"));
        root->AssignNodeIdsFromRoot();

        // DeepClone copies the prefix, namespace URI, attributes, text and children, but no parent
        // and no node ids. Copied children point back to the copy.
        const XmlNodePtr copy = a->DeepClone();
        QVERIFY(copy != a);
        QVERIFY(copy->GetParent().isNull());
        QVERIFY(copy->GetNodeId().isEmpty());
        QCOMPARE(copy->GetPrefix(), QStringLiteral("x"));
        QCOMPARE(copy->GetNamespaceUri(), QStringLiteral("urn:x"));
        QCOMPARE(copy->GetAttributes(), a->GetAttributes());
        QCOMPARE(copy->ToXml(), a->ToXml());
        const XmlNodePtr copiedLeaf = copy->GetChildren().at(0);
        QVERIFY(copiedLeaf != a->GetChildren().at(0));
        QCOMPARE(copiedLeaf->GetParent(), copy);
        QVERIFY(copiedLeaf->GetNodeId().isEmpty());

        const XmlNodePtr target = XmlNode::Create(QStringLiteral("T"));
        // DeepCopyInto appends one deep copy of root under target, with target as its parent and
        // without ids.
        XmlNode::DeepCopyInto(target, root);
        QCOMPARE(target->GetChildren().size(), 1);
        QCOMPARE(target->GetChildren().at(0)->GetParent(), target);
        QCOMPARE(ChildNames(target->GetChildren().at(0)), QStringList({"A", "B"}));
        QVERIFY(target->FindDescendant(QStringLiteral("C"), XmlSearchDepth::Any())->GetNodeId().isEmpty());
    }

    void ParentLinksDoNotKeepTreesAlive()
    {
        XmlNodePtr root = SmallTree();
        const QWeakPointer<XmlNode> leaf = root->GetChildren().at(1)->GetChildren().at(0);
        const XmlNodePtr kept = root->GetChildren().at(0);
        // Parent links are weak. Dropping the root frees the "C" reachable only through it, while
        // "A", still held, keeps its own child but loses its parent.
        root.reset();
        QVERIFY(leaf.isNull());
        QVERIFY(kept->GetParent().isNull());
        QCOMPARE(kept->GetChildren().size(), 1); // a subtree held from outside survives
    }

    void DeepTreesDoNotExhaustTheStack()
    {
        bool done = false;
        // Each check inside returns early on failure, which leaves done false, so the single
        // QVERIFY outside the thread reports it.
        RunOnSmallStack([&done] {
            const int depth = 100000;
            XmlNodePtr root = XmlNode::Create(QStringLiteral("a"));
            XmlNodePtr bottom = root;
            for (int i = 1; i < depth; ++i)
                bottom = bottom->CreateChild(QStringLiteral("a"));
            bottom->SetName(QStringLiteral("b"));
            bottom->AddAttribute(QStringLiteral("ID"), QStringLiteral("1"));
            if (root->FindDescendant(QStringLiteral("b"), XmlSearchDepth::Any()) != bottom
                || root->FindDescendantById(QStringLiteral("b"), QStringLiteral("1")) != bottom)
                return;
            const QString text = root->ToXml();
            // The chain has depth-1 elements named "a" under the default "ofd" prefix, and one "b"
            // element carrying its ID.
            if (text.count(QStringLiteral("<ofd:a")) != depth - 1 || !text.contains(QStringLiteral("<ofd:b ID=\"1\"></ofd:b>")))
                return;
            XmlNodePtr copy = root->DeepClone();
            if (copy->ToXml() != text)
                return;
            // Once every strong reference is gone, the bottom node must be freed, so tearing down
            // the 100000-level chain has finished.
            const QWeakPointer<XmlNode> weakBottom = bottom;
            bottom.reset();
            root.reset();
            copy.reset();
            if (!weakBottom.isNull())
                return;

            // Ids grow with depth, so a shallower chain keeps this test small.
            root = XmlNode::Create(QStringLiteral("a"));
            XmlNodePtr node = root;
            for (int i = 1; i < 1500; ++i)
                node = node->CreateChild(QStringLiteral("a"));
            root->AssignNodeIdsFromRoot();
            // The 1500th node is at depth 1499, and its id resolves back to it.
            done = node->GetDepth() == 1499 && root->FindByNodeId(node->GetNodeId()) == node;
        });
        QVERIFY(done);
    }
};

OFD_TEST_MAIN(TestXmlNode)
#include "tst_xmlnode.moc"
