/*
 * Checks the readers that turn OFD attribute text into numbers, booleans, rects, number lists,
 * colours and names. Both a QDomElement wrapper and a QXmlStreamReader wrapper read one shared
 * fixture element. The char-pointer, QString and QStringRef variants of each parser are run on the
 * same rows and must agree. Number lists cover the "g count value" repeat form, hexadecimal floats
 * after '#' and a cap on how far repeats can grow.
 */
#include "core/OfdPackageNames.h"
#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/PageMouseDrag.h"
#include "support/TestMain.h"

#include <QDomDocument>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace {

// Each attribute targets one case: a plain int, letters, two true forms, a float, a tiny exponent,
// a four-number rect, a list with a double blank, a repeat run, a list with a non-number, hex
// floats, two prefixed attributes with the same local name, and an empty value.
const char *AttributesXml = R"(<e i="12" letters="abc" b="TRUE" one="1" f="1.5" d="6.12323e-17" )"
                            R"(r="10 20 30 40" list="1 2  3" repeat="g 3 1.5 2" doubles="1e-05 x 2" )"
                            R"(floats="#FF 128 #0a" x:local="v" y:local="w" empty=""/>)";

QDomElement DomElement(QDomDocument &document)
{
    document.setContent(QByteArray(AttributesXml));
    return document.documentElement();
}

// A reader standing on the start tag of the attribute fixture.
class AttributeReader
{
public:
    AttributeReader()
    {
        reader.addData(QByteArray(AttributesXml));
        // Without these declarations the undeclared x and y prefixes would make the stream reader
        // raise an error at the start tag.
        reader.addExtraNamespaceDeclaration(QXmlStreamNamespaceDeclaration("x", "urn:x"));
        reader.addExtraNamespaceDeclaration(QXmlStreamNamespaceDeclaration("y", "urn:y"));
        // The reader is left standing on the start tag, so attributes() holds the fixture's values
        // for every slot that uses it.
        reader.readNextStartElement();
    }
    QXmlStreamReader reader;
};

} // namespace

class TestOfdValueReaders : public QObject
{
    Q_OBJECT
private slots:
    void FastDecimalReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("integer") << "210" << 210.0;
        QTest::newRow("negative fraction without integer part") << "-.5" << -0.5;
        QTest::newRow("fraction without integer part") << ".5" << 0.5;
        QTest::newRow("point at the end") << "5." << 5.0;
        QTest::newRow("stops at a letter") << "12px" << 12.0;
        // No white space is skipped, so a leading blank stops the reading at once and gives 0.
        QTest::newRow("leading blank") << " 5" << 0.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("small exponent") << "1e-05" << 1e-05;
        QTest::newRow("cosine of 90 degrees") << "6.12323e-17" << 6.12323e-17;
        QTest::newRow("large exponent") << "1.23457e+06" << 1234570.0;
        QTest::newRow("capital exponent") << "-2.5E2" << -250.0;
        // An 'e' with no digits after it, even with a sign, is not taken as an exponent, and the
        // value read before it is kept.
        QTest::newRow("exponent without digits") << "2e" << 2.0;
        QTest::newRow("exponent sign without digits") << "2e+x" << 2.0;
        QTest::newRow("stops after the exponent") << "3.5e-2mm" << 0.035;
        // Digits past a double's precision still round to the nearest double.
        QTest::newRow("more digits than a double holds") << "123456789012345678901234" << 1.2345678901234568e23;
        QTest::newRow("long fraction") << "0.12345678901234567890123" << 0.12345678901234568;
        // Exponent overflow gives infinity, and underflow gives 0.
        QTest::newRow("huge exponent") << "1e99999999999" << std::numeric_limits<double>::infinity();
        QTest::newRow("tiny exponent") << "1e-99999999999" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
    }
    void FastDecimalReader()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ParseNumberFastChars(text.size(), text.constData()), value);
        // The float reader gets the same rows, compared at float precision.
        QCOMPARE(ParseNumberFast(text), float(value));
    }

    void FastDecimalReaderIsCorrectlyRounded()
    {
        for (const QString text : {"0.1", "3.14159", "210.000001", "0.3", "1234.5678", "-0.000123", "6.12323e-17",
                                   "9007199254740993", "2.2250738585072014e-308"})
            QCOMPARE(ParseNumberFastChars(text.size(), text.constData()), text.toDouble());
    }

    void LoneMinusIsNegativeZero()
    {
        // A lone minus gives negative zero. QCOMPARE treats it as equal to 0.0, so signbit checks
        // the sign.
        const double value = ParseNumberFastChars(1, QString("-").constData());
        QCOMPARE(value, 0.0);
        QVERIFY(std::signbit(value));
        // A zero length returns 0 without reading the null pointer.
        QCOMPARE(ParseNumberFastChars(0, nullptr), 0.0);
    }

    void TextToInt()
    {
        QCOMPARE(::TextToInt("42"), 42);
        QCOMPARE(::TextToInt("-7"), -7);
        QCOMPARE(::TextToInt("abc"), 0);
        // Unlike the decimal reader, TextToInt needs the whole text to be an int, so trailing
        // letters or a value out of int range give 0.
        QCOMPARE(::TextToInt("12px"), 0);
        QCOMPARE(::TextToInt("99999999999"), 0);
    }

    void Booleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("value");
        // Only empty text keeps the default. "true" in any case and "1" give true, and any other
        // text gives false whatever the default.
        QTest::newRow("empty keeps default true") << "" << true << true;
        QTest::newRow("empty keeps default false") << "" << false << false;
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("capitals") << "TRUE" << false << true;
        QTest::newRow("xs:boolean one") << "1" << false << true;
        QTest::newRow("xs:boolean zero") << "0" << true << false;
        QTest::newRow("false") << "false" << true << false;
        QTest::newRow("other text") << "yes" << true << false;
        QTest::newRow("longer text") << "trueish" << true << false;
    }
    void Booleans()
    {
        QFETCH(QString, text);
        QFETCH(bool, defaultValue);
        QFETCH(bool, value);
        QCOMPARE(ParseBoolText(text, defaultValue), value);
        QCOMPARE(ParseBoolChars(text.size(), text.constData(), defaultValue), value);
    }

    void SameLocalName()
    {
        // The prefix is ignored, while the local name must match in full and in case.
        QVERIFY(::SameLocalName("ofd:Page", "Page"));
        QVERIFY(::SameLocalName("a:Page", "b:Page"));
        QVERIFY(!::SameLocalName("ofd:Page", "page"));
        QVERIFY(!::SameLocalName("ofd:Page", "ofd:Pages"));
    }

    void DomAttributes()
    {
        QDomDocument document;
        const QDomElement element = DomElement(document);
        // The fixture element has no text content.
        QCOMPARE(DomElementText(element), QString());
        QCOMPARE(DomAttributeInt(element, "i", 7), 12);
        // Text that is not a number gives 0, not the default. A missing attribute and an empty
        // value both give the default.
        QCOMPARE(DomAttributeInt(element, "letters", 7), 0);
        QCOMPARE(DomAttributeInt(element, "missing", 7), 7);
        QCOMPARE(DomAttributeInt(element, "empty", 7), 7);
        QVERIFY(DomAttributeBool(element, "b", false));
        QVERIFY(DomAttributeBool(element, "one", false));
        QVERIFY(DomAttributeBool(element, "missing", true));
        // Non-boolean text gives false even when the default is true.
        QVERIFY(!DomAttributeBool(element, "letters", true));
        QCOMPARE(DomAttributeFloat(element, "f", 0), 1.5f);
        QCOMPARE(DomAttributeFloat(element, "missing", 2.5f), 2.5f);
        QCOMPARE(DomAttributeDouble(element, "d", 1), 6.12323e-17);
        QCOMPARE(DomAttributeDouble(element, "empty", 1), 1.0);
        QCOMPARE(DomAttributeRect(element, "r"), QRectF(10, 20, 30, 40));
        QCOMPARE(DomAttributeRect(element, "missing"), QRectF());
        QList<float> list{9};
        // Values are appended after the existing 9, and the double blank adds no extra entry, so
        // three numbers are counted.
        QCOMPARE(DomAttributeNumberList(element, "list", list), 3);
        QCOMPARE(list, QList<float>({9, 1, 2, 3}));
        // A missing attribute returns 0 and leaves the list as it was.
        QCOMPARE(DomAttributeNumberList(element, "missing", list), 0);
        QCOMPARE(list.size(), 4);
    }

    void XmlReaderSingleValues()
    {
        AttributeReader fixture;
        const QXmlStreamReader &reader = fixture.reader;
        QVERIFY(XmlReaderHasAttribute(reader, "i"));
        // An attribute with an empty value counts as absent.
        QVERIFY(!XmlReaderHasAttribute(reader, "empty"));
        QVERIFY(!XmlReaderHasAttribute(reader, "missing"));
        QCOMPARE(XmlReaderAttribute(reader, "letters", "d"), QString("abc"));
        QCOMPARE(XmlReaderAttribute(reader, "empty", "d"), QString("d"));
        // Prefixed attributes are looked up by their qualified name.
        QCOMPARE(XmlReaderAttribute(reader, "x:local", "d"), QString("v"));
        QCOMPARE(XmlReaderAttributeInt(reader, "i", 7), 12);
        QCOMPARE(XmlReaderAttributeInt(reader, "letters", 7), 0);
        QCOMPARE(XmlReaderAttributeInt(reader, "missing", 7), 7);
        QVERIFY(XmlReaderAttributeBool(reader, "b", false));
        QVERIFY(XmlReaderAttributeBool(reader, "one", false));
        QVERIFY(!XmlReaderAttributeBool(reader, "letters", true));
        QVERIFY(XmlReaderAttributeBool(reader, "missing", true));
        QCOMPARE(XmlReaderAttributeFloat(reader, "f", 0), 1.5f);
        QCOMPARE(XmlReaderAttributeFloat(reader, "missing", 4), 4.0f);
        QCOMPARE(XmlReaderAttributeDouble(reader, "d", 0), 6.12323e-17);
        QCOMPARE(XmlReaderAttributeDouble(reader, "empty", 3), 3.0);
        QCOMPARE(XmlReaderAttributeRect(reader, "r"), QRectF(10, 20, 30, 40));
        // "list" holds only three numbers, so no rect is made.
        QCOMPARE(XmlReaderAttributeRect(reader, "list"), QRectF());
    }

    void XmlReaderLists()
    {
        AttributeReader fixture;
        const QXmlStreamReader &reader = fixture.reader;
        QList<float> numbers;
        QCOMPARE(XmlReaderAttributeNumberList(reader, "list", numbers), 3);
        QCOMPARE(numbers, QList<float>({1, 2, 3}));
        QList<float> repeated{0};
        QCOMPARE(XmlReaderAttributeRepeatList(reader, "repeat", repeated), 4);
        // "g 3 1.5 2" expands to three copies of 1.5 followed by 2, appended after the existing 0.
        QCOMPARE(repeated, QList<float>({0, 1.5f, 1.5f, 1.5f, 2}));
        QList<double> doubles;
        QCOMPARE(XmlReaderAttributeDoubleList(reader, "doubles", doubles), 3);
        // The non-number token reads as 0 and is still counted.
        QCOMPARE(doubles, QList<double>({1e-05, 0, 2}));
        QVector<float> floats;
        QCOMPARE(XmlReaderAttributeFloatList(reader, "floats", floats), 3);
        // A '#' prefix means hexadecimal: FF is 255 and 0a is 10.
        QCOMPARE(floats, QVector<float>({255, 128, 10}));
        QVector<double> into;
        QCOMPARE(XmlReaderAttributeNumberListInto(reader, "repeat", into), 4);
        QCOMPARE(into, QVector<double>({1.5, 1.5, 1.5, 2}));
        QCOMPARE(XmlReaderAttributeNumberListInto(reader, "missing", into), 0);
        QHash<QString, QString> hash{{"stale", "kept"}};
        // The return value 14 counts every attribute read. x:local and y:local share the key
        // "local", so the later value "w" wins, and keys already in the hash stay.
        QCOMPARE(XmlReaderAttributesToHash(reader, hash), 14);
        QCOMPARE(hash.value("local"), QString("w"));
        QCOMPARE(hash.value("i"), QString("12"));
        QCOMPARE(hash.value("stale"), QString("kept"));
    }

    void OfdPrefixWithoutDeclaration()
    {
        const QByteArray part = "<ofd:OFD><ofd:DocBody/></ofd:OFD>";
        QXmlStreamReader plain(part);
        while (!plain.atEnd())
            plain.readNext();
        // The ofd prefix is never declared, so a plain reader fails on it.
        QVERIFY(plain.hasError());

        QXmlStreamReader reader(part);
        // The added declaration binds the ofd prefix to the OFD namespace, so the same bytes read
        // without error.
        AddOfdNamespaceDeclaration(reader);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.namespaceUri().toString(), OfdPackageNames::Namespace);
        while (!reader.atEnd())
            reader.readNext();
        QVERIFY(!reader.hasError());
    }

    void ParseRect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("four numbers") << "10 20 30 40" << QRectF(10, 20, 30, 40);
        // Fewer than four numbers give a null rect, while extra numbers after the fourth are
        // ignored.
        QTest::newRow("three numbers") << "10 20 30" << QRectF();
        QTest::newRow("five numbers") << "1 2 3 4 5" << QRectF(1, 2, 3, 4);
        QTest::newRow("mixed white space") << "10\t20\n30  40" << QRectF(10, 20, 30, 40);
        // ParseRect also splits on no-break and em spaces, unlike the number-list parser, which
        // does not even split on tabs.
        QTest::newRow("no-break space") << QString("1\u00a02 3\u20034") << QRectF(1, 2, 3, 4);
        QTest::newRow("exponents") << "1e1 +2e1 3E1 0.4e2" << QRectF(10, 20, 30, 40);
        QTest::newRow("empty") << "" << QRectF();
        // Rect values pass through float, so 0.1 comes back as the float nearest 0.1.
        QTest::newRow("single precision") << "0.1 0 1 1" << QRectF(double(0.1f), 0, 1, 1);
    }
    void ParseRect()
    {
        QFETCH(QString, text);
        QFETCH(QRectF, rect);
        QCOMPARE(::ParseRect(text), rect);
        QCOMPARE(ParseRectChars(text.size(), text.constData()), rect);
        // MakeSharedRect points to the same rect that ParseRect returns.
        QCOMPARE(*MakeSharedRect(text), rect);
    }

    void ParseNumberListInto_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<int>("tokens");
        QTest::newRow("repeat") << "g 3 1.5 2" << QVector<double>{1.5, 1.5, 1.5, 2} << 4;
        // A repeat with no value adds nothing, yet all three tokens are counted. A zero or
        // negative count adds no copies.
        QTest::newRow("repeat without value") << "1 g 2" << QVector<double>{1} << 3;
        QTest::newRow("zero count") << "g 0 5 1" << QVector<double>{1} << 4;
        QTest::newRow("negative count") << "g -2 5" << QVector<double>{} << 3;
        // The count is truncated, so 2.9 makes two copies.
        QTest::newRow("count truncated") << "g 2.9 1" << QVector<double>{1, 1} << 3;
        // Only blanks separate values, so the tab ends the number and the rest of the token is
        // dropped.
        QTest::newRow("tab is not a separator") << "10\t20" << QVector<double>{10} << 1;
        QTest::newRow("runs of blanks") << "  1   2 " << QVector<double>{1, 2} << 2;
        QTest::newRow("written with exponents") << "1e-05 +3 6.12323e-17" << QVector<double>{1e-05, 3, 6.12323e-17} << 3;
        // A huge count is capped at 1 << 20 copies, and the value after the run is still read.
        QTest::newRow("huge count") << "g 1e300 4 5" << QVector<double>(1 << 20, 4) + QVector<double>{5} << 4;
        QTest::newRow("empty") << "" << QVector<double>{} << 0;
    }
    void ParseNumberListInto()
    {
        QFETCH(QString, text);
        QFETCH(QVector<double>, values);
        QFETCH(int, tokens);
        QVector<double> appended{-1};
        QCOMPARE(::ParseNumberListInto(text, appended), tokens);
        // The QString form appends after the existing -1, while the QStringRef and char forms
        // start empty and must give the same values.
        QCOMPARE(appended, QVector<double>{-1} + values);
        QVector<double> fromRef;
        QCOMPARE(ParseNumberListRef(QStringRef(&text), fromRef), tokens);
        QCOMPARE(fromRef, values);
        QVector<double> fromChars;
        QCOMPARE(ParseNumberListChars(text.size(), text.constData(), fromChars), tokens);
        QCOMPARE(fromChars, values);
    }

    void RepeatsCannotExhaustMemory()
    {
        QVector<double> values;
        // Two runs of two billion each still leave 1 << 20 values in total, all six tokens are
        // counted, and the vector starts with the first run's 7.
        QCOMPARE(::ParseNumberListInto("g 2000000000 7 g 2000000000 8", values), 6);
        QCOMPARE(values.size(), 1 << 20);
        QCOMPARE(values.first(), 7.0);
    }

    void ParseNumberList()
    {
        QList<float> list{5};
        // In this list form "g" is not a repeat: both "g" and "x" read as 0, and four values are
        // appended after the 5.
        QCOMPARE(::ParseNumberList(" 1.5  -2 g x", list), 4);
        QCOMPARE(list, QList<float>({5, 1.5f, -2, 0, 0}));
    }

    void ParseFloatList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<float>>("values");
        QTest::newRow("hexadecimal") << "#FF 128 #0a" << QVector<float>{255, 128, 10};
        // A lone '#' or bad hex digits give 0, and "#1g" stops at the g, giving 1.
        QTest::newRow("lone hash and bad digits") << "# #zz #1g" << QVector<float>{0, 0, 1};
        QTest::newRow("white space") << "\t-1.5\n2e1 " << QVector<float>{-1.5f, 20};
        // Twenty hex F digits are read without integer overflow and land on the float nearest
        // 2^80.
        QTest::newRow("long hexadecimal") << "#FFFFFFFFFFFFFFFFFFFF" << QVector<float>{float(std::ldexp(1.0, 80))};
        QTest::newRow("empty") << "" << QVector<float>{};
    }
    void ParseFloatList()
    {
        QFETCH(QString, text);
        QFETCH(QVector<float>, values);
        QVector<float> appended{3};
        QCOMPARE(::ParseFloatList(text, appended), values.size());
        QCOMPARE(appended, QVector<float>{3} + values);
    }

    void WrittenNumbersReadBack()
    {
        const QRectF rect(0.00001, 1234567, 6.12323e-17, -0.5);
        // RectTextF writes six significant digits and no exponent, so 1234567 reads back as
        // 1234570 and 6.12323e-17 as 0.
        QCOMPARE(::ParseRect(RectTextF(rect)), QRectF(0.00001f, 1234570, 0, -0.5));
        const QTransform turned = QTransform().rotate(30).scale(0.001, 1000);
        QVector<double> ctm;
        QCOMPARE(::ParseNumberListInto(CtmText(turned, 0, 0), ctm), 6);
        const double expected[] = {turned.m11(), turned.m12(), turned.m21(), turned.m22()};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::fabs(ctm.at(i) - expected[i]) <= std::fabs(expected[i]) * 1e-5, qPrintable(CtmText(turned, 0, 0)));
    }

    void Colours_data()
    {
        QTest::addColumn<QVector<float>>("values");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QColor>("color");
        QTest::newRow("rgb") << QVector<float>{10, 20, 30} << "RGB" << 128 << QColor(10, 20, 30, 128);
        // Any value count other than three for RGB, one for GRAY or four for CMYK gives opaque
        // black, and the alpha is dropped.
        QTest::newRow("rgb with two values") << QVector<float>{10, 20} << "RGB" << 128 << QColor(Qt::black);
        QTest::newRow("gray") << QVector<float>{100} << "GRAY" << 255 << QColor(100, 100, 100);
        QTest::newRow("gray with two values") << QVector<float>{100, 1} << "GRAY" << 255 << QColor(Qt::black);
        // CMYK 0, 255, 255, 0 converts to pure red.
        QTest::newRow("cmyk") << QVector<float>{0, 255, 255, 0} << "CMYK" << 255 << QColor(Qt::red);
        QTest::newRow("cmyk with three values") << QVector<float>{0, 255, 255} << "CMYK" << 255 << QColor(Qt::black);
        // The type name is compared with case, so lower-case "rgb" falls back to black.
        QTest::newRow("lower-case type") << QVector<float>{10, 20, 30} << "rgb" << 255 << QColor(Qt::black);
    }
    void Colours()
    {
        QFETCH(QVector<float>, values);
        QFETCH(QString, type);
        QFETCH(int, alpha);
        QFETCH(QColor, color);
        QCOMPARE(ColorFromCmykOrGray(values, type, alpha), color);
    }

    void ColourHelpers()
    {
        QCOMPARE(DefaultBlack(), QColor(0, 0, 0, 255));
        const QSharedPointer<QBrush> brush = MakeSharedBlackBrush();
        // The shared brush carries black but has no fill style, and each call makes a new brush.
        QCOMPARE(brush->style(), Qt::NoBrush);
        QCOMPARE(brush->color(), QColor(Qt::black));
        QVERIFY(MakeSharedBlackBrush() != brush);
        // The alpha is left out of the RGB text.
        QCOMPARE(ColorToRgbText(QColor(1, 2, 3, 4)), QString("1 2 3"));
    }

    void BoxTypeName()
    {
        QCOMPARE(::BoxTypeName(0), QString("PhysicalBox"));
        QCOMPARE(::BoxTypeName(1), QString("ApplicationBox"));
        QCOMPARE(::BoxTypeName(2), QString("ContentBox"));
        QCOMPARE(::BoxTypeName(3), QString("BleedBox"));
        // Only indexes 0 to 3 have a box name, and anything else gives empty text.
        QCOMPARE(::BoxTypeName(4), QString());
        QCOMPARE(::BoxTypeName(-1), QString());
    }

    void DragRects()
    {
        PageMouseDrag drag;
        drag.pressX = 10;
        drag.pressY = 20;
        drag.currentX = 4;
        drag.currentY = 25;
        drag.x1 = -1;
        drag.y1 = 8;
        drag.x2 = 3;
        drag.y2 = 2;
        // Each rect is normalised from its two points: press (10, 20) with current (4, 25) gives x
        // 4, y 20, width 6, height 5. (-1, 8) with (3, 2) gives -1, 2, 4, 6.
        QCOMPARE(DragRectFromPoints(drag), QRectF(4, 20, 6, 5));
        QCOMPARE(DragRectFromSecondPoints(drag), QRectF(-1, 2, 4, 6));
    }
};

OFD_TEST_MAIN(TestOfdValueReaders)
#include "tst_ofdvaluereaders.moc"
