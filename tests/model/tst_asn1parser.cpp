/*
 * Exercises the ASN.1 DER parser and the typed value objects built from its nodes. Inputs come
 * from hex literals, the Der builder helpers or a signed value taken from a repository sample, and
 * each is parsed whole. Nodes are then addressed by path IDs such as "0.0*1.11*2.1", whose
 * segments are depth.index joined by "*". Data-driven tests pair an input with whether the tree
 * should be valid and what its root or typed value should report. The last tests check a real
 * signed value and that random or flooding input ends as an invalid tree.
 */
#include "core/OfdFileReader.h"
#include "model/Asn1Node.h"
#include "model/Asn1Object_BitString.h"
#include "model/Asn1Object_IA5String.h"
#include "model/Asn1Object_Integer.h"
#include "model/Asn1Object_ObjectIdentifier.h"
#include "model/Asn1Object_OctetString.h"
#include "model/Asn1Object_Time.h"
#include "model/Asn1Parser.h"
#include "support/CorpusFiles.h"
#include "support/DerBuilder.h"
#include "support/TestMain.h"
#include "support/TimeZoneScope.h"

#include <QRandomGenerator>

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Returns the parser by value after one Parse, so each check works on its own tree.
Asn1Parser Parsed(const QByteArray &bytes)
{
    Asn1Parser parser;
    parser.Parse(bytes);
    return parser;
}

// Null when the node is absent or its kind has no typed object, as TypesOnlyUniversalKindsItReads
// relies on.
QSharedPointer<Asn1Object> Value(const Asn1Parser &parser, const QString &nodeId)
{
    return Asn1Object::FromNode(parser.GetNode(nodeId));
}

// Wraps one integer in depth sequences: Nested(0) is the bare integer and Nested(2) a sequence in
// a sequence, so for depth ≥ 1 the root has exactly one child.
QByteArray Nested(int depth)
{
    QByteArray element = Der::Integer(1);
    for (int level = 0; level < depth; ++level)
        element = Der::Sequence({element});
    return element;
}

// Gives empty bytes when the sample cannot be opened, so a missing sample fails on the size check
// below.
QByteArray CorpusEntry(const QString &file, const QString &entry)
{
    OfdFileReader reader;
    return reader.Open(InTreeCorpusFile(file)) ? reader.GetFileContent(entry) : QByteArray();
}

} // namespace

class TestAsn1Parser : public QObject
{
    Q_OBJECT
private slots:
    void ReadsTreesAndMarksMalformedOnes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("contentLength");
        // children and contentLength describe the root node "0.0"; a contentLength of -1 skips
        // that comparison.
        QTest::newRow("empty sequence") << Hex("3000") << true << 0 << 0;
        QTest::newRow("one integer") << Hex("3003020105") << true << 1 << 3;
        // Octets after the root element do not make the parse invalid.
        QTest::newRow("trailing octets ignored") << Hex("3003020105FFFF") << true << 1 << 3;
        QTest::newRow("indefinite length") << Hex("3080020105") << true << 0 << 0;
        QTest::newRow("set") << Hex("3103020107") << true << 1 << 3;
        QTest::newRow("non-minimal length") << Hex("308103020105") << true << 1 << 3;
        // Invalid rows still expect a root node, whose child count and content length show how far
        // reading got.
        QTest::newRow("empty input") << QByteArray() << false << 0 << 0;
        QTest::newRow("one octet") << Hex("30") << false << 0 << 0;
        QTest::newRow("five length octets") << Hex("30850000000003020105") << false << 0 << 0;
        // The expected length is the one the header claims, 256, though only ten octets follow.
        QTest::newRow("content past the end") << Hex("04820100") + QByteArray(10, 'x') << false << 0 << 256;
        QTest::newRow("length of 2^31") << Hex("048480000000") << false << 0 << -1;
        QTest::newRow("child without length") << Hex("300402010502") << false << 2 << 4;
        QTest::newRow("truncated content") << Hex("3004020105") << false << 0 << 4;
        // The second integer claims three octets, two past the sequence; the octets after
        // the sequence must not be taken as its content.
        QTest::newRow("child past its parent") << Hex("3006020105020301") + Hex("0203") << false << 2 << 6;
        // Exactly MaxDepth levels of sequence parse; one more marks the tree invalid, though the
        // root keeps its one child.
        QTest::newRow("nesting at the limit") << Nested(Asn1Node::MaxDepth) << true << 1 << -1;
        QTest::newRow("nesting past the limit") << Nested(Asn1Node::MaxDepth + 1) << false << 1 << -1;
    }

    void ReadsTreesAndMarksMalformedOnes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(int, children);
        QFETCH(int, contentLength);
        const Asn1Parser parser = Parsed(bytes);
        QCOMPARE(parser.IsValid(), valid);
        // Even an invalid parse must leave a root node to inspect.
        const QSharedPointer<Asn1Node> root = parser.GetNode("0.0");
        QVERIFY(root);
        QCOMPARE(root->GetChildren().size(), children);
        if (contentLength >= 0)
            QCOMPARE(root->GetContentLength(), contentLength);
    }

    void AddressesNodesById()
    {
        const QByteArray inner = Der::Sequence({Der::Integer(7), Der::Ia5String("x")});
        QList<QByteArray> many;
        // Eleven integers put the inner sequence at index 11, so two-digit indexes are tested:
        // "0.0*1.10" is the integer 10 and "0.0*1.11*2.1" the IA5 string inside the inner
        // sequence.
        for (int i = 0; i < 11; ++i)
            many << Der::Integer(i);
        many << inner;
        const Asn1Parser parser = Parsed(Der::Sequence(many));
        QVERIFY(parser.IsValid());
        QCOMPARE(Value(parser, "0.0*1.10")->GetInt(), 10);
        const QSharedPointer<Asn1Node> deep = parser.GetNode("0.0*1.11*2.1");
        QVERIFY(deep);
        QCOMPARE(deep->GetNodeId(), QString("0.0*1.11*2.1"));
        QCOMPARE(deep->GetDepth(), 2);
        QCOMPARE(deep->GetIndex(), 1);
        QCOMPARE(deep->GetParent()->GetNodeId(), QString("0.0*1.11"));
        // The encoded form includes tag and length octets; the content holds only the value
        // octets.
        QCOMPARE(deep->GetEncoded(), Der::Ia5String("x"));
        QCOMPARE(deep->GetContent(), QByteArray("x"));
        // Index 12 is one past the last child, and "0.0*2.0" skips depth 1, so both lookups find
        // nothing.
        QVERIFY(!parser.GetNode("0.0*1.12"));
        QVERIFY(!parser.GetNode("0.0*2.0"));
        // A parser that never parsed has no nodes and is not valid.
        QVERIFY(!Asn1Parser().GetNode("0.0"));
        QVERIFY(!Asn1Parser().IsValid());
    }

    void DescendsIntoConstructedContextTags()
    {
        // The [0] content of a signedData ContentInfo holds its SignedData.
        const Asn1Parser parser = Parsed(Der::Sequence({Der::Oid("1.2.3"), Der::Context(0, {Der::Integer(9)})}));
        QVERIFY(parser.IsValid());
        // The constructed [0] tag is descended into, so its integer is node 2.0 beneath it, while
        // the tag itself gets no typed value.
        QCOMPARE(Value(parser, "0.0*1.1*2.0")->GetInt(), 9);
        QVERIFY(!Value(parser, "0.0*1.1"));
    }

    void ReadsTypedValues_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");
        QTest::addColumn<QByteArray>("bytes");
        // Each row gives the expected text, integer and bytes; a kind lacking one of them reports
        // an empty string, 0 or empty bytes.
        QTest::newRow("integer 200") << Hex("020200C8") << "200" << 200 << QByteArray();
        QTest::newRow("integer -1") << Hex("0201FF") << "-1" << -1 << QByteArray();
        // A five-octet integer reads through GetInt as its low 32 bits.
        QTest::newRow("integer low 32 bits") << Hex("0205010000002A") << "42" << 42 << QByteArray();
        QTest::newRow("octet string") << Hex("0403010203") << "" << 0 << Hex("010203");
        // The bytes leave out the unused-bits octet, which KeepsTheUnusedBitCount reads as 6.
        QTest::newRow("bit string") << Hex("0303066E5D") << "" << 0 << Hex("6E5D");
        QTest::newRow("empty bit string") << Hex("0300") << "" << 0 << QByteArray();
        QTest::newRow("oid") << Hex("060A2A811CCF550601040202") << "1.2.156.10197.6.1.4.2.2" << 0
                             << QByteArray();
        QTest::newRow("oid of arc 2") << Hex("06028837") << "2.999" << 0 << QByteArray();
        // An OID cut inside its last arc keeps the arcs read before the cut.
        QTest::newRow("oid cut in an arc") << Hex("06032A8181") << "1.2" << 0 << QByteArray();
        QTest::newRow("empty oid") << Hex("0600") << "" << 0 << QByteArray();
        QTest::newRow("ia5") << Der::Ia5String("ES") << "ES" << 0 << QByteArray();
        // UTF-8 text stops at the first zero octet, so the trailing zero is not part of the text.
        QTest::newRow("utf8 up to zero") << Hex("0C07") + QString("印章").toUtf8() + Hex("00")
                                         << QString("印章") << 0 << QByteArray();
    }

    void ReadsTypedValues()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(QByteArray, bytes);
        const QSharedPointer<Asn1Object> value = Value(Parsed(element), "0.0");
        QVERIFY(value);
        QCOMPARE(value->GetText(), text);
        QCOMPARE(value->GetInt(), integer);
        QCOMPARE(value->GetBytes(), bytes);
    }

    void KeepsTheUnusedBitCount()
    {
        const auto bits = Value(Parsed(Hex("0303066E5D")), "0.0").dynamicCast<Asn1Object_BitString>();
        QVERIFY(bits);
        QCOMPARE(bits->GetUnusedBits(), 6);
    }

    void ReadsTimes_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("utc");
        // The text column is the time shown at UTC+8 and the last column the same instant in UTC,
        // e.g. 00:00 UTC reads as 08:00.
        QTest::newRow("utc time, Z") << Der::Element(0x17, "210607000000Z") << "2021-06-07 08:00:00"
                                     << QDateTime(QDate(2021, 6, 7), QTime(0, 0), Qt::UTC);
        QTest::newRow("generalized, Z") << Der::Element(0x18, "20220607155959Z") << "2022-06-07 23:59:59"
                                        << QDateTime(QDate(2022, 6, 7), QTime(15, 59, 59), Qt::UTC);
        // Two-digit years 99 and 49 land in 1999 and 2049, so the century split lies between them.
        QTest::newRow("utc time of 1999") << Der::Element(0x17, "991231160000Z") << "2000-01-01 00:00:00"
                                          << QDateTime(QDate(1999, 12, 31), QTime(16, 0), Qt::UTC);
        QTest::newRow("utc time of 2049") << Der::Element(0x17, "490101000000Z") << "2049-01-01 08:00:00"
                                          << QDateTime(QDate(2049, 1, 1), QTime(0, 0), Qt::UTC);
        // Read at UTC+8 whatever the machine's zone (the test runs in New York's).
        QTest::newRow("no Z: UTC+8") << Der::Element(0x17, "210607000000") << "2021-06-07 00:00:00"
                                     << QDateTime(QDate(2021, 6, 6), QTime(16, 0), Qt::UTC);
        // Forms the reader does not accept give empty text and an invalid date time.
        QTest::newRow("no seconds") << Der::Element(0x17, "2106070000Z") << "" << QDateTime();
        QTest::newRow("offset form") << Der::Element(0x18, "20220607155959+0800") << "" << QDateTime();
        QTest::newRow("month 0") << Der::Element(0x17, "210007000000Z") << "" << QDateTime();
        QTest::newRow("not digits") << Der::Element(0x17, "2106AB000000Z") << "" << QDateTime();
    }

    void ReadsTimes()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, text);
        QFETCH(QDateTime, utc);
        // Holds the zone named in the rows' comment for this test, so times without Z must still
        // come out at UTC+8 rather than in the machine's zone.
        const TimeZoneScope newYork;
        const auto time = Value(Parsed(element), "0.0").dynamicCast<Asn1Object_Time>();
        QVERIFY(time);
        QCOMPARE(time->GetText(), text);
        QCOMPARE(time->GetDateTime().isValid(), utc.isValid());
        // Compared in UTC so the check does not depend on the zone of the returned value.
        if (utc.isValid())
            QCOMPARE(time->GetDateTime().toUTC(), utc);
    }

    // Kinds with no typed object: a sequence, string kinds other than IA5 and UTF-8, a context tag
    // and null.
    void TypesOnlyUniversalKindsItReads_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("sequence") << Hex("3000");
        QTest::newRow("printable string") << Hex("13024142");
        QTest::newRow("bmp string") << Hex("1E020041");
        QTest::newRow("context tag") << Hex("8001FF");
        QTest::newRow("null") << Hex("0500");
    }

    void TypesOnlyUniversalKindsItReads()
    {
        QFETCH(QByteArray, element);
        QVERIFY(!Value(Parsed(element), "0.0"));
        // A null node gives no object either.
        QVERIFY(!Asn1Object::FromNode({}));
    }

    void ReadsARealSignedValue()
    {
        // A signed value from a repository sample; the checks pin its size and the values at fixed
        // paths, so any change in how IDs are numbered or values read shows here.
        const QByteArray bytes = CorpusEntry("itl_bank_receipt_1.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat");
        QCOMPARE(bytes.size(), 5335);
        const Asn1Parser parser = Parsed(bytes);
        QVERIFY(parser.IsValid());
        QCOMPARE(Value(parser, "0.0*1.0*2.0")->GetInt(), 4);
        QCOMPARE(Value(parser, "0.0*1.0*2.1*3.0*4.0*5.0")->GetText(), QString("ES"));
        QCOMPARE(Value(parser, "0.0*1.0*2.1*3.0*4.0*5.2")->GetText(), QString("suwell_T"));
        QCOMPARE(Value(parser, "0.0*1.0*2.1*3.0*4.1")->GetText(), QString("0000000008"));
        QCOMPARE(Value(parser, "0.0*1.0*2.1*3.0*4.2*5.1")->GetText(), QString("客户回单专用章"));
        QCOMPARE(Value(parser, "0.0*1.0*2.1*3.0*4.3*5.0")->GetText(), QString("png"));
        QVERIFY(Value(parser, "0.0*1.0*2.1*3.0*4.3*5.1")->GetBytes().startsWith("\x89PNG"));
        QCOMPARE(Value(parser, "0.0*1.0*2.2")->GetText(), QString("2022-02-21 14:25:31"));
        const auto hash = Value(parser, "0.0*1.0*2.3").dynamicCast<Asn1Object_BitString>();
        QVERIFY(hash);
        QCOMPARE(hash->GetBytes().size(), 32);
        QCOMPARE(Value(parser, "0.0*1.0*2.4")->GetText(), QString("/Doc_0/Signs/Sign_0/Signature.xml"));
        QCOMPARE(Value(parser, "0.0*1.2")->GetText(), QString("1.2.156.10197.1.501"));
        // The value bytes leave out the four header octets that GetEncoded counts: 741 + 4 = 745.
        QCOMPARE(Value(parser, "0.0*1.1")->GetBytes().size(), 741);
        QCOMPARE(parser.GetNode("0.0*1.1")->GetEncoded().size(), 745);
        // The first child starts four octets in, after the root's header, and spans 4509 octets.
        QCOMPARE(parser.GetNode("0.0*1.0")->GetEncoded(), bytes.mid(4, 4509));
    }

    void GarbageEndsAsAnInvalidTreeQuickly()
    {
        // Fixed seed so the garbage is the same on every run.
        QRandomGenerator random(16);
        QByteArray garbage(1 << 20, '\0');
        for (char &octet : garbage)
            octet = char(random.bounded(256));
        // A sequence that holds a megabyte of one-octet elements would be half a million nodes.
        const QByteArray flood = Der::Element(0x30, QByteArray(1 << 20, '\0').replace(QByteArray(2, '\0'), Hex("0500")));
        QVERIFY(!Parsed(garbage).IsValid());
        QVERIFY(!Parsed(Hex("30") + garbage).IsValid());
        // Each zero pair becomes a null element, so the flood must be reported invalid rather than
        // parsed in full.
        QVERIFY(!Parsed(flood).IsValid());
        // Moderate nesting stays valid, so the failures above come from the input and not from
        // nesting as such.
        QVERIFY(Parsed(Nested(20)).IsValid());
    }
};

OFD_TEST_MAIN(TestAsn1Parser)
#include "tst_asn1parser.moc"
