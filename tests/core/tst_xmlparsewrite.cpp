/*
 * Tests the XML parse-and-write layer, where ReformatXml and the ParseXml family turn bytes into
 * XmlNode trees and ToXml writes a tree back as CR LF ended lines after a fixed declaration. The
 * data-driven slots pair an input with the exact expected text and all pass through
 * VerifyRoundTrip, which also checks that a second pass changes nothing, that xmllint accepts the
 * output and that XmlTreeDifference finds the two trees equal. Other slots build trees by hand,
 * run corpus packages through OfdFileReader, filter or divert root children, probe the depth limit
 * and malformed input, and parse on several QtConcurrent threads at once. A failed parse logs a
 * debug warning, so tests that expect a failure first register it with ExpectParseFailureLog.
 */
#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"
#include "support/XmlTreeDifference.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtConcurrent>

namespace {

// Written parts start with this line, and it ends in CR LF like every other output line.
const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
// The URI the writer binds, under ofd or as the default namespace, for elements that carry no
// namespace of their own.
const QString OfdUri = QStringLiteral("http://www.ofdspec.org/2016");
// The XMLSchema-instance URI, used only by the xsi row of Namespaces_data.
const QString XsiUri = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// The fixed URI of the xml prefix. Attributes in it are expected under xml: whatever prefix they
// were given.
const QString XmlUri = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// The exact text of a part: declaration line, then the given lines each ended by CR LF.
QString Lines(const QStringList &lines)
{
    // No separator is added after the declaration because it already ends in CR LF. The join plus
    // the trailing CR LF gives each line its own terminator, e.g. {"<a>", "</a>"} becomes the
    // declaration + "<a>\r\n</a>\r\n".
    return Declaration + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Builds depth nested, empty a elements, e.g. Nested(2) is <a><a></a></a>. The innermost element
// sits at nesting level depth.
QByteArray Nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

void ExpectParseFailureLog()
{
    // QTest::ignoreMessage swallows exactly one matching message and fails the test if it never
    // arrives. So this both silences and asserts the log of one failed parse, and a test that
    // fails several times needs one registration per failure.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^warning: QXmlStreamReader::Invalid ")));
}

// xmllint checks namespace well-formedness too; it reports namespace errors on
// stderr while still exiting with 0.
QString XmllintComplaints(const QString &xml)
{
    // An empty result means no complaint. A missing xmllint, a run that never finishes or a
    // nonzero exit with silent stderr each return text instead, so the caller's comparison against
    // an empty string fails.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("xmllint not found");
    QProcess process;
    // --noout suppresses the echo of the document, and - makes xmllint read it from stdin.
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
    process.write(xml.toUtf8());
    // Closing the write channel sends end of file. Without it xmllint keeps waiting for input, and
    // waitForFinished(-1) has no timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(-1))
        return QStringLiteral("xmllint did not run");
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Stderr text wins over the exit code because namespace errors arrive with exit code 0. A
    // failing exit with no text still reports its code.
    if (process.exitCode() != 0 && errors.isEmpty())
        return QStringLiteral("xmllint exit code %1").arg(process.exitCode());
    return errors;
}

// Each of the 20 rounds starts again from the same input and reformats twice, the second time from
// the first result's UTF-8. Only the last round's text is returned, and it equals ReformatXml of
// the input only when reformatting is a fixed point.
QString ReformatRepeatedly(const QByteArray &input)
{
    QString text;
    for (int round = 0; round < 20; ++round)
        text = ReformatXml(ReformatXml(input).toUtf8());
    return text;
}

// Each element's attributes as a namespace-aware reader sees them in the bytes, one line per element.
QStringList AttributesAsRead(const QByteArray &bytes)
{
    QStringList elements;
    QXmlStreamReader reader;
    // InitOfdXmlReader prepares the reader the way the parser does, so both sides of the corpus
    // comparison read with the same prefix bindings.
    InitOfdXmlReader(reader, bytes);
    while (!reader.atEnd()) {
        // Only start tags are counted, one entry each even with no attributes, so the two lists
        // also compare element counts.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            // Each attribute is keyed by URI, qualified name and value, e.g. {urn:p}p:a=1. A
            // changed prefix, binding or value therefore shows as a difference.
            attributes << QStringLiteral("{%1}%2=%3").arg(attribute.namespaceUri(), attribute.qualifiedName(),
                                                          attribute.value());
        }
        elements << attributes.join(QLatin1Char(' '));
    }
    // A reader error replaces the whole list with its message, so both sides must read, or fail,
    // alike.
    return reader.hasError() ? QStringList(reader.errorString()) : elements;
}

} // namespace

// QTest runs the private slots, and each *_data function fills the rows that its slot of the same
// name fetches by column.
class TestXmlParseWrite : public QObject
{
    Q_OBJECT

    // The expected exact text, a fixed point of parse and write, and well-formed to xmllint.
    void VerifyRoundTrip()
    {
        // Shared by RoundTrip and Namespaces, whose tables both declare input and expected
        // columns. QFETCH reads them from the current row.
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        const QString first = ReformatXml(input);
        QCOMPARE(first, expected);
        // Feeding the output back must reproduce it exactly, so every normalisation the writer
        // does is complete after one pass.
        QCOMPARE(ReformatXml(first.toUtf8()), first);
        QCOMPARE(XmllintComplaints(first), QString());
        // An empty difference means the written text parses to the same tree as the input, so
        // reformatting changed only the text form.
        QCOMPARE(XmlTreeDifference(*ParseXml(input), *ParseXml(first.toUtf8())), QString());
    }

private slots:
    void RoundTrip_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        // The expected root line of the commented-document row, whose input already declares ofd
        // with the OFD URI.
        const QString ofdRoot = QStringLiteral("<ofd:OFD xmlns:ofd=\"%1\" Version=\"1.0\">").arg(OfdUri);

        // An element with no prefix and no declaration is written under ofd with the OFD URI
        // declared on the root. An empty element becomes a start and end tag pair.
        QTest::newRow("no namespace becomes OFD")
            << QByteArray("<Page><Area/></Page>")
            << Lines({QStringLiteral("<ofd:Page xmlns:ofd=\"%1\">").arg(OfdUri), "<ofd:Area></ofd:Area>", "</ofd:Page>"});
        // The ofd prefix is accepted undeclared on input, and the writer adds its declaration on
        // the root only.
        QTest::newRow("undeclared ofd prefix")
            << QByteArray("<ofd:Page><ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:Area></ofd:Page>")
            << Lines({QStringLiteral("<ofd:Page xmlns:ofd=\"%1\">").arg(OfdUri), "<ofd:Area>",
                      "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>", "</ofd:Area>", "</ofd:Page>"});
        // The declaration, the comment, the processing instruction and the indentation whitespace
        // are all absent from the output. Each element gets its own unindented line.
        QTest::newRow("indented document with comments")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n"
                          "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\">\n"
                          "  <ofd:DocBody>\n    <?pi x?>\n    <ofd:DocInfo>\n      <ofd:DocID>abc</ofd:DocID>\n"
                          "      <ofd:Title/>\n    </ofd:DocInfo>\n  </ofd:DocBody>\n</ofd:OFD>\n")
            << Lines({ofdRoot, "<ofd:DocBody>", "<ofd:DocInfo>", "<ofd:DocID>abc</ofd:DocID>",
                      "<ofd:Title></ofd:Title>", "</ofd:DocInfo>", "</ofd:DocBody>", "</ofd:OFD>"});
        // An extra declaration on the root stays there, after the ofd one, even though no element
        // uses the xs prefix.
        QTest::newRow("second declaration on root")
            << QByteArray("<ofd:Signature xmlns:ofd=\"http://www.ofdspec.org/2016\" xmlns:xs=\"urn:xs\"><ofd:SignedInfo/></ofd:Signature>")
            << Lines({QStringLiteral("<ofd:Signature xmlns:ofd=\"%1\" xmlns:xs=\"urn:xs\">").arg(OfdUri),
                      "<ofd:SignedInfo></ofd:SignedInfo>", "</ofd:Signature>"});
        // The apostrophe is written bare in both places because values are double-quoted. The
        // attribute keeps <, & and " escaped, and the text keeps > and & escaped.
        QTest::newRow("escaping only where needed")
            << QByteArray("<ofd:T Name=\"a&lt;b &amp; it&apos;s &quot;q&quot;\">x &gt; y &amp; it's</ofd:T>")
            << Lines({QStringLiteral("<ofd:T xmlns:ofd=\"%1\" Name=\"a&lt;b &amp; it's &quot;q&quot;\">"
                                     "x &gt; y &amp; it's</ofd:T>").arg(OfdUri)});
        // CDATA merges with the surrounding text into one escaped string. A leaf whose text is
        // only spaces keeps them.
        QTest::newRow("cdata joined, whitespace leaf kept")
            << QByteArray("<ofd:R><ofd:A>one<![CDATA[<two>]]>three</ofd:A><ofd:B>  </ofd:B></ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\">").arg(OfdUri), "<ofd:A>one&lt;two&gt;three</ofd:A>",
                      "<ofd:B>  </ofd:B>", "</ofd:R>"});
        // Text in an element that also has children is lost, whether it comes before, between or
        // after them.
        QTest::newRow("text around children dropped")
            << QByteArray("<ofd:R>before<ofd:A/>between<ofd:B/>after</ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\">").arg(OfdUri), "<ofd:A></ofd:A>", "<ofd:B></ofd:B>",
                      "</ofd:R>"});
        // Non-ASCII UTF-8 text is written as characters, not as character references.
        QTest::newRow("chinese text")
            << QByteArray("<ofd:R><ofd:Title>\xe5\x8f\x91\xe7\xa5\xa8</ofd:Title></ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\">").arg(OfdUri),
                      QStringLiteral("<ofd:Title>\u53d1\u7968</ofd:Title>"), "</ofd:R>"});
    }
    void RoundTrip() { VerifyRoundTrip(); }

    void Namespaces_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        // Unprefixed names stay unprefixed, and the OFD URI as the default namespace is not
        // rewritten to the ofd prefix.
        QTest::newRow("default namespace stays default")
            << QByteArray("<OFD xmlns=\"http://www.ofdspec.org/2016\"><DocBody/></OFD>")
            << Lines({QStringLiteral("<OFD xmlns=\"%1\">").arg(OfdUri), "<DocBody></DocBody>", "</OFD>"});
        // Any default namespace is kept as it stands.
        QTest::newRow("other default namespace")
            << QByteArray("<Sig xmlns=\"urn:s\"><Value>1</Value></Sig>")
            << Lines({"<Sig xmlns=\"urn:s\">", "<Value>1</Value>", "</Sig>"});
        // Declarations on siblings are not hoisted to the parent. Each branch keeps its own, since
        // x is in scope only inside it.
        QTest::newRow("declaration scoped to each branch")
            << QByteArray("<ofd:R xmlns:ofd=\"http://www.ofdspec.org/2016\"><x:A xmlns:x=\"urn:x\"/><x:B xmlns:x=\"urn:x\"/></ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\">").arg(OfdUri), "<x:A xmlns:x=\"urn:x\"></x:A>",
                      "<x:B xmlns:x=\"urn:x\"></x:B>", "</ofd:R>"});
        // A declaration that repeats the binding already in scope is dropped from the child.
        QTest::newRow("redundant declaration dropped")
            << QByteArray("<x:R xmlns:x=\"urn:x\"><x:A xmlns:x=\"urn:x\"/></x:R>")
            << Lines({"<x:R xmlns:x=\"urn:x\">", "<x:A></x:A>", "</x:R>"});
        // A second prefix for the same URI is kept, not merged into the first, so each element
        // keeps its own prefix.
        QTest::newRow("same URI under a second prefix")
            << QByteArray("<a:R xmlns:a=\"urn:u\"><b:C xmlns:b=\"urn:u\"/></a:R>")
            << Lines({"<a:R xmlns:a=\"urn:u\">", "<b:C xmlns:b=\"urn:u\"></b:C>", "</a:R>"});
        // C keeps its rebinding of p, D inherits urn:2 with no declaration, and E after C is back
        // in urn:1 with none either.
        QTest::newRow("prefix rebound below")
            << QByteArray("<p:R xmlns:p=\"urn:1\"><p:C xmlns:p=\"urn:2\"><p:D/></p:C><p:E/></p:R>")
            << Lines({"<p:R xmlns:p=\"urn:1\">", "<p:C xmlns:p=\"urn:2\">", "<p:D></p:D>", "</p:C>", "<p:E></p:E>",
                      "</p:R>"});
        // When ofd is bound to another URI, that binding is kept and the OFD URI is not forced
        // onto it.
        QTest::newRow("ofd prefix bound elsewhere")
            << QByteArray("<ofd:R xmlns:ofd=\"urn:other\"><ofd:A/></ofd:R>")
            << Lines({"<ofd:R xmlns:ofd=\"urn:other\">", "<ofd:A></ofd:A>", "</ofd:R>"});
        // Undeclaring the default leaves C with no namespace, so it is written under ofd with the
        // OFD URI. The declaration sits on C itself because R uses the default namespace.
        QTest::newRow("no-namespace child of default namespace")
            << QByteArray("<R xmlns=\"urn:x\"><C xmlns=\"\"/></R>")
            << Lines({"<R xmlns=\"urn:x\">", QStringLiteral("<ofd:C xmlns:ofd=\"%1\"></ofd:C>").arg(OfdUri), "</R>"});
        // Output order is the ofd declaration, then the input's declarations, then the attributes.
        // The xsi prefix on the attribute is kept.
        QTest::newRow("prefixed attribute keeps prefix")
            << QByteArray("<ofd:R xmlns:xsi=\"urn:xsi\" xsi:Type=\"t\"/>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" xmlns:xsi=\"urn:xsi\" xsi:Type=\"t\"></ofd:R>").arg(OfdUri)});
        // The input is built as a QString so that the URIs can be filled in with arg, then
        // converted to UTF-8.
        QTest::newRow("xsi type and schema location")
            << QStringLiteral("<ofd:OFD xmlns:ofd=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1 OFD.xsd\">"
                              "<ofd:DocBody xsi:type=\"Body\"/></ofd:OFD>").arg(OfdUri, XsiUri).toUtf8()
            << Lines({QStringLiteral("<ofd:OFD xmlns:ofd=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1 OFD.xsd\">")
                          .arg(OfdUri, XsiUri),
                      "<ofd:DocBody xsi:type=\"Body\"></ofd:DocBody>", "</ofd:OFD>"});
        // The xml prefix is bound by XML itself, so it is used with no xmlns:xml declaration. T
        // keeps the spaces around its text.
        QTest::newRow("xml prefix never declared")
            << QByteArray("<ofd:R xml:space=\"preserve\"><ofd:T xml:lang=\"zh\"> a </ofd:T></ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" xml:space=\"preserve\">").arg(OfdUri),
                      "<ofd:T xml:lang=\"zh\"> a </ofd:T>", "</ofd:R>"});
        // An unprefixed attribute has no namespace even under a default namespace, so a stays
        // plain and p:a stays prefixed on both elements.
        QTest::newRow("default namespace with prefixed attribute")
            << QByteArray("<R xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:a=\"1\" a=\"2\"><C p:a=\"3\"/></R>")
            << Lines({"<R xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:a=\"1\" a=\"2\">", "<C p:a=\"3\"></C>", "</R>"});
        // A prefix used only by a child's attribute stays declared on that child. The root gets
        // the ofd declaration alone.
        QTest::newRow("attribute prefix declared on a child only")
            << QByteArray("<ofd:R><ofd:C xmlns:p=\"urn:p\" p:a=\"1\"/><ofd:D/></ofd:R>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\">").arg(OfdUri),
                      "<ofd:C xmlns:p=\"urn:p\" p:a=\"1\"></ofd:C>", "<ofd:D></ofd:D>", "</ofd:R>"});
        // Type, p:Type and ofd:Type are three distinct attributes because their namespaces differ.
        // All three are kept in input order.
        QTest::newRow("one local name in two namespaces")
            << QByteArray("<ofd:R xmlns:p=\"urn:p\" Type=\"a\" p:Type=\"b\" ofd:Type=\"c\"/>")
            << Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" xmlns:p=\"urn:p\" Type=\"a\" p:Type=\"b\" ofd:Type=\"c\">"
                                     "</ofd:R>").arg(OfdUri)});
        // The attribute prefix follows the element's rebinding, so p:a on C refers to urn:2 and C
        // keeps its own declaration.
        QTest::newRow("attribute prefix rebound below")
            << QByteArray("<p:R xmlns:p=\"urn:1\" p:a=\"1\"><p:C xmlns:p=\"urn:2\" p:a=\"2\"/></p:R>")
            << Lines({"<p:R xmlns:p=\"urn:1\" p:a=\"1\">", "<p:C xmlns:p=\"urn:2\" p:a=\"2\"></p:C>", "</p:R>"});
        // The element is read as an OFD element; the prefix its attribute holds stays the attribute's.
        QTest::newRow("no-namespace element with ofd attribute bound elsewhere")
            << QByteArray("<R xmlns:ofd=\"urn:o\" ofd:a=\"1\"><ofd:C/></R>")
            << Lines({QStringLiteral("<R xmlns=\"%1\" xmlns:ofd=\"urn:o\" ofd:a=\"1\">").arg(OfdUri),
                      "<ofd:C></ofd:C>", "</R>"});
    }
    void Namespaces() { VerifyRoundTrip(); }

    // Checks the tree the parser builds directly, with no write step in between.
    void ParsedNamesAndNamespaces()
    {
        const XmlNodePtr root = ParseXml("<R xmlns=\"urn:d\" xmlns:x=\"urn:x\"><x:A K=\"v\"/><ofd:B/><C/></R>");
        QVERIFY(root);
        // R uses the default namespace, so its prefix is empty and its URI comes from xmlns.
        QCOMPARE(root->GetPrefix(), QString());
        QCOMPARE(root->GetNamespaceUri(), QStringLiteral("urn:d"));
        // Both xmlns and xmlns:x count as declarations held on R.
        QCOMPARE(root->GetNamespaceDeclarations().size(), 2);
        const XmlNodePtr a = root->GetChild(QStringLiteral("A"));
        QCOMPARE(a->GetPrefix(), QStringLiteral("x"));
        QCOMPARE(a->GetNamespaceUri(), QStringLiteral("urn:x"));
        QCOMPARE(a->GetAttribute(QStringLiteral("K")), QStringLiteral("v"));
        // ParseXml leaves node ids empty, whereas XmlNodeParseOneChild fills them.
        QVERIFY(a->GetNodeId().isEmpty());
        QCOMPARE(a->GetParent(), root);
        // B's undeclared ofd prefix resolves to the OFD URI, while unprefixed C takes the default,
        // urn:d.
        QCOMPARE(root->GetChild(QStringLiteral("B"))->GetNamespaceUri(), OfdUri);
        QCOMPARE(root->GetChild(QStringLiteral("C"))->GetNamespaceUri(), QStringLiteral("urn:d"));
    }

    void BuiltTreesAreNamespaceWellFormed()
    {
        // An element without a URI takes the binding of its prefix in scope; an unbound
        // prefix is declared with the OFD URI.
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("Sig"));
        root->SetPrefix(QString());
        // Sig gets an empty prefix and urn:s, so it is written with a default declaration.
        root->SetNamespaceUri(QStringLiteral("urn:s"));
        // A and B are written as ofd:A and ofd:B, with the OFD declaration on A only, and B
        // inherits it.
        root->CreateChild(QStringLiteral("A"))->CreateChild(QStringLiteral("B"));
        // P with an empty prefix and no URI takes the default in scope, urn:s, and needs no
        // declaration.
        root->CreateChild(QStringLiteral("P"))->SetPrefix(QString());
        const XmlNodePtr other = root->CreateChild(QStringLiteral("X"));
        // X has a URI but keeps its prefix, so ofd is bound to urn:other on X, and Y below
        // inherits that binding rather than the OFD URI.
        other->SetNamespaceUri(QStringLiteral("urn:other"));
        other->CreateChild(QStringLiteral("Y"));
        const XmlNodePtr bare = XmlNode::Create(QStringLiteral("Bare"));
        bare->SetPrefix(QString());
        // AppendChild returns the appended node, so bare becomes Z's child. Z declares ofd again
        // because X's binding does not reach its sibling, and Bare takes Sig's default, urn:s.
        root->AppendChild(XmlNode::Create(QStringLiteral("Z")))->AppendChild(bare);
        const QString text = root->ToXml();
        QCOMPARE(text, Lines({"<Sig xmlns=\"urn:s\">", QStringLiteral("<ofd:A xmlns:ofd=\"%1\">").arg(OfdUri),
                              "<ofd:B></ofd:B>", "</ofd:A>", "<P></P>", "<ofd:X xmlns:ofd=\"urn:other\">",
                              "<ofd:Y></ofd:Y>", "</ofd:X>", QStringLiteral("<ofd:Z xmlns:ofd=\"%1\">").arg(OfdUri),
                              "<Bare></Bare>", "</ofd:Z>", "</Sig>"}));
        QCOMPARE(XmllintComplaints(text), QString());
        // The hand-built output is also a fixed point of reformatting.
        QCOMPARE(ReformatXml(text.toUtf8()), text);

        const XmlNodePtr bareRoot = XmlNode::Create(QStringLiteral("Bare"));
        bareRoot->SetPrefix(QString());
        // With no default namespace in scope, an empty-prefix element declares the OFD URI as its
        // own default.
        QCOMPARE(bareRoot->ToXml(), Lines({QStringLiteral("<Bare xmlns=\"%1\"></Bare>").arg(OfdUri)}));
    }

    void NewElementsJoinTheNamespaceOfTheirPart()
    {
        // This URI is not OfdUri, and the new child must still take the root's ofd binding rather
        // than the OFD URI.
        const XmlNodePtr root = ParseXml("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org\"><ofd:Pages/></ofd:Document>");
        QVERIFY(root);
        root->CreateChild(QStringLiteral("Annotations"))->SetText(QStringLiteral("Annots.xml"));
        QCOMPARE(root->ToXml(), Lines({"<ofd:Document xmlns:ofd=\"http://www.ofdspec.org\">", "<ofd:Pages></ofd:Pages>",
                                       "<ofd:Annotations>Annots.xml</ofd:Annotations>", "</ofd:Document>"}));
    }

    void WriterKeepsOutputWellFormed()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("R"));
        // The tree holds both entries of X. The writer keeps only the first, since a repeated
        // attribute is not well-formed XML.
        root->AddAttribute(QStringLiteral("X"), QStringLiteral("1"));
        root->AddAttribute(QStringLiteral("X"), QStringLiteral("2"));
        // U+0001 and U+FFFF are not allowed XML characters, and the expected text shows both
        // dropped, leaving abc.
        root->SetText(QStringLiteral("a") + QChar(0x1) + QStringLiteral("b") + QChar(0xFFFF) + QStringLiteral("c"));
        const QString text = root->ToXml();
        QCOMPARE(text, Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" X=\"1\">abc</ofd:R>").arg(OfdUri)}));
        QCOMPARE(XmllintComplaints(text), QString());
        QCOMPARE(root->GetAttributes().size(), 2); // the tree itself is left as it is
    }

    // An attribute namespace the tree holds is always declared, under another prefix where its
    // own cannot be used on the element; the xml namespace only ever under "xml".
    void BuiltAttributeNamespacesStayWellFormed()
    {
        const XmlNodePtr root = XmlNode::Create(QStringLiteral("R"));
        // An unprefixed attribute cannot carry a namespace, so urn:a gets the generated prefix
        // ns1.
        root->AddNamespacedAttribute(QString(), QStringLiteral("urn:a"), QStringLiteral("x"), QStringLiteral("1"));
        // ofd is already the element's own OFD binding, so urn:b gets ns2.
        root->AddNamespacedAttribute(QStringLiteral("ofd"), QStringLiteral("urn:b"), QStringLiteral("y"), QStringLiteral("2"));
        // xml is reserved for the xml namespace, so urn:c gets ns3.
        root->AddNamespacedAttribute(QStringLiteral("xml"), QStringLiteral("urn:c"), QStringLiteral("z"), QStringLiteral("3"));
        // xmlns cannot prefix an attribute. urn:a already has ns1, so w reuses it rather than
        // getting ns4.
        root->AddNamespacedAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:a"), QStringLiteral("w"), QStringLiteral("4"));
        // The xml namespace is written under xml with no declaration, whatever prefix is given.
        root->AddNamespacedAttribute(QStringLiteral("q"), XmlUri, QStringLiteral("space"), QStringLiteral("preserve"));
        // p:x in urn:a has the same expanded name as the first attribute, and the expected output
        // has a single x, keeping the value 1.
        root->AddNamespacedAttribute(QStringLiteral("p"), QStringLiteral("urn:a"), QStringLiteral("x"), QStringLiteral("5"));
        // A prefix with no URI is dropped, and the attribute is written plain.
        root->AddNamespacedAttribute(QStringLiteral("p"), QString(), QStringLiteral("plain"), QStringLiteral("6"));
        const QString text = root->ToXml();
        // Generated prefixes are numbered in order of first need and declared after the ofd
        // declaration. Attributes keep the order they were added in.
        QCOMPARE(text, Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" xmlns:ns1=\"urn:a\" xmlns:ns2=\"urn:b\" "
                                             "xmlns:ns3=\"urn:c\" ns1:x=\"1\" ns2:y=\"2\" ns3:z=\"3\" ns1:w=\"4\" "
                                             "xml:space=\"preserve\" plain=\"6\"></ofd:R>").arg(OfdUri)}));
        QCOMPARE(XmllintComplaints(text), QString());
        const XmlNodePtr reread = ParseXml(text.toUtf8());
        QVERIFY(reread);
        // The index counts the reread attributes: 1 is ns2:y, 4 is xml:space, and 5 is plain,
        // whose declaration is empty.
        QCOMPARE(reread->GetAttributeNamespace(1), XmlNamespaceDeclaration(QStringLiteral("ns2"), QStringLiteral("urn:b")));
        QCOMPARE(reread->GetAttributeNamespace(4), XmlNamespaceDeclaration(QStringLiteral("xml"), XmlUri));
        QCOMPARE(reread->GetAttributeNamespace(5), XmlNamespaceDeclaration());
    }

    // Every XML part of every corpus package reads back, once written, as the tree it was
    // written from, and keeps each attribute under its prefix and namespace. A part the
    // namespace-aware reader refuses (a tag file with an empty prefix) has no tree to write.
    void CorpusPartsRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        // One row per corpus package, named by its file name.
        for (const QString &path : CorpusFiles())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
    void CorpusPartsRoundTrip()
    {
        QFETCH(QString, path);
        OfdFileReader package;
        QVERIFY(package.Open(path));
        int parts = 0;
        for (const QString &name : package.GetEntryNames()) {
            // Only entries ending in .xml, in any letter case, are checked.
            if (!name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                continue;
            const QByteArray bytes = package.GetFileContent(name);
            const XmlNodePtr tree = ParseXml(bytes);
            // Refused parts are skipped and not counted.
            if (!tree)
                continue;
            const QByteArray written = tree->ToXml().toUtf8();
            const XmlNodePtr reread = ParseXml(written);
            QVERIFY2(reread, qPrintable(name));
            // Putting the part name on both sides makes a failure show which part differs, while
            // an empty difference leaves the two sides equal.
            QCOMPARE(name + XmlTreeDifference(*tree, *reread), name);
            // Also checks each attribute's prefix and URI as a plain namespace-aware reader sees
            // them in the written and original bytes.
            QCOMPARE(AttributesAsRead(written), AttributesAsRead(bytes));
            ++parts;
        }
        // Each package must contribute at least one checked part.
        QVERIFY(parts > 0);
    }

    void Escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("needs");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "abc" << false << "abc";
        // Apostrophe, tab and newline are left alone.
        QTest::newRow("apostrophe, tab, line break") << "it's\t\n" << false << "it's\t\n";
        QTest::newRow("less than") << "a<b" << true << "a&lt;b";
        QTest::newRow("greater than") << "a>b" << true << "a&gt;b";
        QTest::newRow("quote") << "\"" << true << "&quot;";
        // The text is escaped as given, not decoded first, so an existing reference is escaped
        // again.
        QTest::newRow("ampersand") << "&amp;" << true << "&amp;amp;";
        // A control character is removed, so needs is true even though no reference results.
        QTest::newRow("control character") << "a\x02z" << true << "az";
        // CR becomes &#13;, because a bare CR would be normalised away by XML line-end handling.
        // The LF after it stays bare.
        QTest::newRow("carriage return") << "a\r\nb" << true << "a&#13;\nb";
        // A valid surrogate pair forms one character outside the BMP and needs nothing.
        QTest::newRow("surrogate pair kept") << QString::fromUcs4(U"\U0001F600") << false << QString::fromUcs4(U"\U0001F600");
        // An unpaired high surrogate is dropped.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << true << "x";
    }
    void Escaping()
    {
        QFETCH(QString, text);
        QFETCH(bool, needs);
        QFETCH(QString, escaped);
        // Every row with needs false expects the text unchanged, so NeedsXmlEscape predicts
        // whether XmlEscapeIfNeeded changes anything.
        QCOMPARE(NeedsXmlEscape(text), needs);
        QCOMPARE(XmlEscapeIfNeeded(text), escaped);
    }

    // A saved part reads back as the tree it was written from, whitespace included.
    void WhitespaceReferencesSurviveWriting()
    {
        // The references in A decode to a real CR, tab and LF. Written back, they must stay
        // references, or attribute-value normalisation on re-read would turn them into spaces.
        const XmlNodePtr root = ParseXml("<ofd:R A=\"x&#13;y&#9;z&#10;\" B=\"a  b\">t&#13;&#10;u</ofd:R>");
        QVERIFY(root);
        QCOMPARE(root->GetAttribute("A"), QString("x\ry\tz\n"));
        const XmlNodePtr reread = ParseXml(root->ToXml().toUtf8());
        QVERIFY(reread);
        QCOMPARE(reread->GetAttribute("A"), QString("x\ry\tz\n"));
        QCOMPARE(reread->GetAttribute("B"), QString("a  b"));
        // The text's CR LF reads back with the CR intact.
        QCOMPARE(reread->GetText(), QString("t\r\nu"));
    }

    void RawWritesOnlyTheRootUnescaped()
    {
        const QByteArray input("<ofd:R A=\"1&lt;2\">"
                               "<ofd:C B=\"3&gt;4\">&amp;</ofd:C></ofd:R>");
        // Only the root's attribute is raw, with A=1<2. The child C keeps &gt; and &amp;.
        QCOMPARE(ReformatXmlRaw(input), Lines({QStringLiteral("<ofd:R xmlns:ofd=\"%1\" A=\"1<2\">").arg(OfdUri),
                                               "<ofd:C B=\"3&gt;4\">&amp;</ofd:C>", "</ofd:R>"}));

        // Writing a part raw for display never leaves it raw for a later save.
        const XmlNodePtr root = ParseXml(input);
        const XmlNodePtr child = root->GetChild(QStringLiteral("C"));
        // ToXmlRaw on C makes C the root of that write, so its own attribute and text come out
        // raw.
        QVERIFY(child->ToXmlRaw().contains(QStringLiteral("B=\"3>4\">&</ofd:C>")));
        const QString saved = root->ToXml();
        // ToXml on the parent still escapes C afterwards, so the raw write changed nothing in the
        // nodes.
        QVERIFY(saved.contains(QStringLiteral("<ofd:C B=\"3&gt;4\">&amp;</ofd:C>")));
        QCOMPARE(XmllintComplaints(saved), QString());
    }

    void FilterKeepsNamedRootChildren()
    {
        const QByteArray page("<ofd:Page><ofd:Template TemplateID=\"2\"/><ofd:Content><ofd:Layer><ofd:Area/></ofd:Layer>"
                              "</ofd:Content><ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                              "<ofd:Content/></ofd:Area></ofd:Page>");
        // Only root children named Template or Area are built. Content is skipped but still read,
        // and a broken skipped child fails the parse.
        const XmlNodePtr root = ParseXmlKeepChildren(page, QStringLiteral("Template"), QStringLiteral("Area"));
        QVERIFY(root);
        // Template and the Area directly under Page remain, and the Area inside Layer goes with
        // Content.
        QCOMPARE(root->GetChildren().size(), 2);
        QVERIFY(!root->HasChild(QStringLiteral("Content")));
        QVERIFY(!root->FindDescendant(QStringLiteral("Layer"), XmlSearchDepth::Any()));
        const XmlNodePtr area = root->GetChild(QStringLiteral("Area"));
        QCOMPARE(area->GetChild(QStringLiteral("PhysicalBox"))->GetText(), QStringLiteral("0 0 210 297"));
        QVERIFY(area->HasChild(QStringLiteral("Content"))); // deeper elements are never filtered

        // The form that takes a single child name.
        const XmlNodePtr areaOnly = ParseXmlKeepChild(page, QStringLiteral("Area"));
        QCOMPARE(areaOnly->GetChildren().size(), 1);
        XmlNodePtr into;
        // Fills the given pointer and returns whether parsing succeeded.
        QVERIFY(ParseXmlIntoKeepChild(into, page, QStringLiteral("Template")));
        QCOMPARE(into->GetChildren().size(), 1);
        // 0 is the fallback when TemplateID is absent.
        QCOMPARE(into->GetChildren().at(0)->GetAttributeInt(QStringLiteral("TemplateID"), 0), 2);
    }

    // The children of the first element of the name among the root and its children go to the
    // callback, in order, and nothing of them (nor the text between them) into the tree; the
    // rest is the tree of the whole parse.
    void DivertedChildrenStayOutOfTheTree()
    {
        const QByteArray document("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
                                  "<ofd:Pages>deeper, kept</ofd:Pages></ofd:CommonData>\n"
                                  "<ofd:Pages>\n <ofd:Page ID=\"1\"/>\n <!-- two --><ofd:Page ID=\"2\"><ofd:X/></ofd:Page>"
                                  "\n <ofd:Other ID=\"3\"/>\n</ofd:Pages>\n"
                                  "<ofd:Pages><ofd:Page ID=\"4\"/></ofd:Pages></ofd:Document>");
        QStringList handed;
        // The callback reads name and attributes from the reader at each diverted child's start
        // tag.
        const XmlNodePtr root = ParseXmlDivertingChildren(document, QStringLiteral("Pages"),
                                                          [&handed](const QXmlStreamReader &reader) {
                                                              handed.append(reader.name().toString() + QLatin1Char('=')
                                                                            + reader.attributes().value("ID"));
                                                          });
        QVERIFY(root);
        // Only the first root-level Pages is diverted. The Pages in CommonData is a grandchild,
        // the second root-level Pages is built normally, and X inside Page 2 is not handed on.
        QCOMPARE(handed, QStringList({"Page=1", "Page=2", "Other=3"}));
        const XmlNodeList pages = root->GetChildrenByName(QStringLiteral("Pages"));
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages.at(0)->GetChildren().isEmpty());
        // The diverted Pages keeps only the whitespace before its first child.
        QCOMPARE(pages.at(0)->GetText(), QStringLiteral("\n "));
        QCOMPARE(pages.at(1)->GetChildren().size(), 1);
        QCOMPARE(root->GetChild(QStringLiteral("CommonData"))->GetChild(QStringLiteral("Pages"))->GetText(),
                 QStringLiteral("deeper, kept"));
        // Put back, the children make the tree of the whole parse.
        const XmlNodePtr whole = ParseXml(document);
        const XmlNodePtr wholePages = whole->GetChild(QStringLiteral("Pages"));
        for (const XmlNodePtr &child : wholePages->GetChildren())
            pages.at(0)->AppendChild(child);
        // Appending the full parse's children into the emptied Pages reproduces the full write,
        // since text beside children is not written.
        QCOMPARE(root->ToXml(), whole->ToXml());

        ExpectParseFailureLog();
        // Malformed input inside diverted content still fails the whole parse.
        QVERIFY(!ParseXmlDivertingChildren("<ofd:Document><ofd:Pages><ofd:Page></ofd:Pages>", QStringLiteral("Pages"),
                                           [](const QXmlStreamReader &) {}));
    }

    // The document part keeps content nested past the depth limit as it stands: the elements
    // at the limit hold it unread, and writing the tree gives it back, the tree around it and
    // what follows it built as usual.
    void DeepContentOfTheDocumentPartIsKept_data()
    {
        QTest::addColumn<QByteArray>("deep");
        QTest::addColumn<int>("kept");
        // A chain of exactly XmlMaxDepth E elements. Placed inside Document and Outlines it runs
        // two levels past the limit.
        const QByteArray chain = QByteArray("<ofd:E T=\"x &amp; y\">").repeated(XmlMaxDepth)
                                 + QByteArray("tail") + QByteArray("</ofd:E>").repeated(XmlMaxDepth);
        QTest::newRow("one chain") << chain << 1;
        // Document, Outlines and XmlMaxDepth - 2 E elements reach exactly the limit, so F, the
        // text and G are all content past it, held by the innermost E.
        QTest::newRow("children past the limit, text between")
            << QByteArray("<ofd:E>").repeated(XmlMaxDepth - 2) + "<ofd:F/> x <ofd:G T=\"x &amp; y\">tail</ofd:G>"
                   + QByteArray("</ofd:E>").repeated(XmlMaxDepth - 2)
            << 1;
        // A wrapped chain and a bare one put two separate elements at the limit, so the warning
        // counts 2.
        QTest::newRow("two elements at the limit") << QByteArray("<ofd:E>") + chain + "</ofd:E>" + chain << 2;
    }
    void DeepContentOfTheDocumentPartIsKept()
    {
        QFETCH(QByteArray, deep);
        QFETCH(int, kept);
        const QByteArray document = "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Outlines>" + deep
                                    + "</ofd:Outlines><ofd:Bookmarks><ofd:Bookmark Name=\"b\"/></ofd:Bookmarks></ofd:Document>";
        // The warning names how many elements hold unread content, taken from the kept column, and
        // the limit itself.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[ParseXmlDivertingChildren] %1 elements hold content "
                                                                     "nested deeper than %2 levels, kept unread")
                                                          .arg(kept)
                                                          .arg(XmlMaxDepth)));
        const XmlNodePtr root = ParseXmlDivertingChildren(document, QStringLiteral("Pages"), [](const QXmlStreamReader &) {});
        QVERIFY(root);
        QVERIFY(root->GetGrandchild(QStringLiteral("Bookmarks"), QStringLiteral("Bookmark")));
        const QString written = root->ToXml();
        // The escaped attribute inside the unread content comes back as it stood, neither decoded
        // nor escaped twice.
        QVERIFY2(written.contains(QStringLiteral(" T=\"x &amp; y\">tail</ofd:")), qPrintable(written.right(300)));
        // Read again, the same tree is written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept unread$")));
        const XmlNodePtr again = ParseXmlDivertingChildren(written.toUtf8(), QStringLiteral("Pages"),
                                                           [](const QXmlStreamReader &) {});
        QVERIFY(again);
        // The same text is written again, so kept content survives repeated saves.
        QCOMPARE(again->ToXml(), written);
        // Counting E start tags shows no deep element was lost or duplicated.
        QCOMPARE(written.count(QStringLiteral("<ofd:E")), QString::fromUtf8(deep).count(QStringLiteral("<ofd:E")));
    }

    // The reader's offsets count characters it decoded: a part in another encoding is not
    // sliced, and reads as not well-formed as before.
    void DeepContentOfANonUtf8PartIsNotKept()
    {
        // Inside Document and Outlines the nested chain goes past the limit, and with the GBK
        // declaration the deep content is not kept, so the parse fails.
        const QByteArray document = "<?xml version=\"1.0\" encoding=\"GBK\"?><ofd:Document "
                                    "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Outlines>"
                                    + Nested(XmlMaxDepth) + "</ofd:Outlines></ofd:Document>";
        ExpectParseFailureLog();
        QVERIFY(!ParseXmlDivertingChildren(document, QStringLiteral("Pages"), [](const QXmlStreamReader &) {}));
    }

    void MalformedInputGivesNoTree_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("ends inside an element") << QByteArray("<ofd:Page><ofd:Area><ofd:PhysicalBox>0 0");
        QTest::newRow("mismatched end tag") << QByteArray("<ofd:Page><ofd:Area></ofd:Page></ofd:Area>");
        QTest::newRow("content after the root") << QByteArray("<ofd:Page></ofd:Page><ofd:Page/>");
        // Only ofd is predeclared for the reader, so an undeclared x is an error.
        QTest::newRow("undeclared prefix") << QByteArray("<ofd:Page><x:Area/></ofd:Page>");
        QTest::newRow("no element") << QByteArray("<!-- nothing -->");
        QTest::newRow("not xml") << QByteArray("PK\x03\x04 binary");
        QTest::newRow("bad entity") << QByteArray("<ofd:Page>&bogus;</ofd:Page>");
        // Ten entity levels, each ten copies of the one below. a0 is 10 characters, so a9 would
        // expand to 10^10 characters, and the parser must reject it.
        QByteArray bomb("<!DOCTYPE r [<!ENTITY a0 \"aaaaaaaaaa\">");
        for (int i = 1; i <= 9; ++i)
            bomb += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10)).toUtf8();
        QTest::newRow("entity expansion bomb") << bomb + "]><r>&a9;</r>";
        // A skipped child's content is still checked for well-formedness.
        QTest::newRow("broken inside a skipped child") << QByteArray("<ofd:Page><ofd:Content><a></b></ofd:Content></ofd:Page>");
    }
    void MalformedInputGivesNoTree()
    {
        QFETCH(QByteArray, input);
        // Each failing call needs its own registered log message.
        ExpectParseFailureLog();
        QVERIFY(!ParseXml(input));
        ExpectParseFailureLog();
        QVERIFY(!ParseXmlKeepChild(input, QStringLiteral("Area")));
        // ParseXmlInto must also clear the previous root rather than leave Old in place.
        XmlNodePtr root = XmlNode::Create(QStringLiteral("Old"));
        ExpectParseFailureLog();
        QVERIFY(!ParseXmlInto(root, input));
        QVERIFY(!root);
        ExpectParseFailureLog();
        // ReformatXml gives an empty string when parsing fails.
        QCOMPARE(ReformatXml(input), QString());
    }

    void EmptyInputGivesNoTreeQuietly()
    {
        // Static because a captureless lambda, the only kind that converts to QtMessageHandler,
        // cannot touch a local.
        static int messages = 0;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &) { ++messages; });
        const bool parsed = !ParseXml(QByteArray()).isNull();
        const QString text = ReformatXmlRaw(QByteArray());
        // The previous handler is restored before any check, because a failing QVERIFY returns at
        // once and would leave the counter installed.
        qInstallMessageHandler(previous);
        QVERIFY(!parsed);
        QCOMPARE(text, QString());
        // Empty input must log nothing, unlike malformed input, which logs a warning.
        QCOMPARE(messages, 0);
    }

    void DepthLimit_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("wellFormed");
        // Exactly XmlMaxDepth nesting levels parse, and one more fails.
        QTest::newRow("at the limit") << Nested(XmlMaxDepth) << true;
        QTest::newRow("one deeper") << Nested(XmlMaxDepth + 1) << false;
        QTest::newRow("100k deep") << Nested(100000) << false;
        // Depth counts through skipped children too. Page and Content add two levels, so the chain
        // goes past the limit even though Content is never built.
        QTest::newRow("deep inside a skipped child")
            << "<ofd:Page><ofd:Content>" + Nested(XmlMaxDepth) + "</ofd:Content></ofd:Page>" << false;
    }
    void DepthLimit()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, wellFormed);
        if (!wellFormed)
            ExpectParseFailureLog();
        // Keeping root children named a builds the whole chain in the well-formed rows, where the
        // root is itself an a.
        const XmlNodePtr root = ParseXmlKeepChild(input, QStringLiteral("a"));
        QCOMPARE(!root.isNull(), wellFormed);
        if (wellFormed) {
            XmlNodePtr node = root;
            int depth = 1;
            // Walks first children down to the leaf, counting the root as 1, so the built depth
            // must equal the limit.
            while (!node->GetChildren().isEmpty()) {
                node = node->GetChildren().at(0);
                ++depth;
            }
            QCOMPARE(depth, XmlMaxDepth);
            // A tree built at the limit still writes and re-reads to the same text.
            QCOMPARE(ReformatXml(root->ToXml().toUtf8()), root->ToXml());
        }
    }

    void ReaderDeclaresOfdPrefix()
    {
        QXmlStreamReader reader;
        // InitOfdXmlReader binds ofd before reading, so an undeclared ofd:Page parses and gets the
        // OFD URI.
        InitOfdXmlReader(reader, "<ofd:Page/>");
        XmlNodePtr root;
        QVERIFY(XmlNodeParse(root, reader, QStringList()));
        QCOMPARE(root->GetNamespaceUri(), OfdUri);
        QCOMPARE(root->GetName(), QStringLiteral("Page"));
    }

    void ParseOneChildNumbersTheTree()
    {
        QXmlStreamReader reader;
        InitOfdXmlReader(reader, "<ofd:Page><ofd:Template/><ofd:Area><ofd:PhysicalBox/></ofd:Area></ofd:Page>");
        XmlNodePtr root;
        // Only the root child named Area is built, and Template is skipped.
        QVERIFY(XmlNodeParseOneChild(root, reader, QStringLiteral("Area")));
        QCOMPARE(root->GetChildren().size(), 1);
        QCOMPARE(root->GetNodeId(), QStringLiteral("0:0"));
        // Ids join level:index pairs with *, one per level from the root. Area is 1:0 although
        // Template preceded it, so the index counts built children.
        QCOMPARE(root->GetChildren().at(0)->GetChildren().at(0)->GetNodeId(), QStringLiteral("0:0*1:0*2:0"));

        // The same reader is reused with input that ends inside an element.
        InitOfdXmlReader(reader, "<ofd:Page><ofd:Area>");
        // Stricter than ExpectParseFailureLog, this match requires the message to end in a number.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^warning: QXmlStreamReader::Invalid -- \\d+$")));
        QVERIFY(!XmlNodeParseOneChild(root, reader, QString()));
        // The failed call leaves root null, replacing the tree from the first call.
        QVERIFY(!root);
    }

    void ParsesOnSeveralThreadsAtOnce()
    {
        QVector<QByteArray> inputs;
        for (int i = 0; i < 64; ++i) {
            // Each input puts its own index into the ID, the URI and the text, so results crossed
            // between threads would compare unequal.
            inputs << QStringLiteral("<ofd:Page ID=\"%1\"><x:A xmlns:x=\"urn:%1\"><ofd:B>%1 &amp; more</ofd:B></x:A>"
                                     "<x:C xmlns:x=\"urn:%1\"/></ofd:Page>").arg(i).toUtf8();
        }
        // blockingMapped runs ReformatRepeatedly on the global thread pool and returns the results
        // in input order.
        const QVector<QString> texts = QtConcurrent::blockingMapped(inputs, ReformatRepeatedly);
        for (int i = 0; i < inputs.size(); ++i)
            QCOMPARE(texts.at(i), ReformatXml(inputs.at(i)));
        QCOMPARE(XmllintComplaints(texts.last()), QString());
    }
};

// Because the Q_OBJECT class is declared in this .cpp file, the moc output is included after it.
OFD_TEST_MAIN(TestXmlParseWrite)
#include "tst_xmlparsewrite.moc"
