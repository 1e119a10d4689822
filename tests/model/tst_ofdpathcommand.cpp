/*
 * Tests abbreviated path data. ParseAbbreviatedData turns text into OfdPathCommand entries, each
 * with an operator code, a relative flag and millimetre operands, and WriteAbbreviatedData writes
 * them back in a normalised form. Device operands are derived from the millimetre ones at the DPI
 * that a DpiScope sets. The tests expect the values to follow whichever DPI is in force when they
 * are read, including on several threads at once. Reading from a QXmlStreamReader and the
 * PageBudget cap on commands are checked against the plain text parser.
 */
#include "core/DpiScope.h"
#include "core/XmlNode.h"
#include "model/OfdPathCommand.h"
#include "model/PageBudget.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtConcurrent>

namespace {

// The parser appends to the list it is given, so this wrapper always starts from an empty list.
OfdPathCommandList Parse(const QString &text)
{
    OfdPathCommandList commands;
    ParseAbbreviatedData(commands, text);
    return commands;
}

QVector<double> ToVector(const OfdPathOperands &operands)
{
    return QVector<double>(operands.begin(), operands.end());
}

// Device values come from a division by 25.4, so compare them with a tolerance.
bool Near(const OfdPathOperands &actual, const QVector<double> &expected)
{
    // The tolerance is relative, 1e-9 of the expected value, and becomes absolute for magnitudes
    // below 1.
    if (actual.size() != expected.size())
        return false;
    for (int i = 0; i < expected.size(); ++i) {
        if (qAbs(actual.at(i) - expected.at(i)) > 1e-9 * qMax(1.0, qAbs(expected.at(i))))
            return false;
    }
    return true;
}

} // namespace

class TestOfdPathCommand : public QObject
{
    Q_OBJECT
private slots:
    void ReadWriteRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("count");
        QTest::newRow("start move line close") << "S 0 0 M 1 2 L 3 4 C" << "S 0 0 M 1 2 L 3 4 C" << 4;
        QTest::newRow("quadratic") << "M 0 0 Q 1 2 3 4" << "M 0 0 Q 1 2 3 4" << 2;
        QTest::newRow("cubic") << "M 0 0 B 1 2 3 4 5 6" << "M 0 0 B 1 2 3 4 5 6" << 2;
        QTest::newRow("arc") << "M 0 0 A 5 2.5 30 1 0 10 -10" << "M 0 0 A 5 2.5 30 1 0 10 -10" << 2;
        // Lower-case letters mark relative commands but are written back in upper case, with
        // commas and missing spaces normalised.
        QTest::newRow("lower case") << "s0 0 m1,2l3,4q1 2 3 4b1 2 3 4 5 6a5 5 0 0 1 10 0c"
                                    << "S 0 0 M 1 2 L 3 4 Q 1 2 3 4 B 1 2 3 4 5 6 A 5 5 0 0 1 10 0 C" << 7;
        // Exponents and leading plus signs are read, but the values are written as plain decimals.
        QTest::newRow("exponent and plus") << "M 1e3 +4 L 2.5E-1 -1.5e+1" << "M 1000 4 L 0.25 -15" << 2;
        QTest::newRow("tiny and huge written without exponent") << "L 1e-5 2e7" << "L 0.00001 20000000" << 1;
        // A lone minus reads as 0 and a bare point as 0.5.
        QTest::newRow("lone minus and bare point") << "L - .5 -2.5" << "L 0 0.5 -2.5" << 1;
        QTest::newRow("separators") << "M\t1\n2\r\nL,3,,4  " << "M 1 2 L 3 4" << 2;
        QTest::newRow("numbers touch operators") << "M10 20L30,40" << "M 10 20 L 30 40" << 2;
        // Numbers before the first operator belong to no command and are dropped.
        QTest::newRow("numbers before the first operator") << "5 5 M 1 1" << "M 1 1" << 1;
        // An unknown ASCII letter becomes a 0 operand of the current command.
        QTest::newRow("other letter is a zero operand") << "M 1 1 Z" << "M 1 1 0" << 1;
        QTest::newRow("non-ASCII letter is not an operator") << QString::fromUtf8("M 1 1 \u017f 2") << "M 1 1 0 2" << 1;
        QTest::newRow("non-numeric operands") << "L xyz 2?" << "L 0 2" << 1;
        // Each letter of abc starts a new command with no operands, so the text gives 4 commands.
        QTest::newRow("letters a b c are operators") << "L 1 abc" << "L 1 A B C" << 4;
        // Commands with too few operands are kept as read, neither padded nor dropped.
        QTest::newRow("truncated commands kept as read") << "M 1 B 1 2 3" << "M 1 B 1 2 3" << 2;
        // Writing keeps six significant digits, so 123.456789 becomes 123.457.
        QTest::newRow("six significant digits") << "L 123.456789 0" << "L 123.457 0" << 1;
        QTest::newRow("empty") << "" << "" << 0;
        QTest::newRow("blanks only") << " \t\r\n, " << "" << 0;
        // Numbers with no operator give no commands.
        QTest::newRow("numbers only") << "1 2 3" << "" << 0;
    }

    void ReadWriteRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(int, count);
        const OfdPathCommandList commands = Parse(text);
        QCOMPARE(commands.size(), count);
        QCOMPARE(WriteAbbreviatedData(commands), written);
        // Reading the written text back must give the same command codes and the same text, so one
        // write already reaches a stable form.
        const OfdPathCommandList reread = Parse(written);
        QCOMPARE(reread.size(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(reread.at(i).Command, commands.at(i).Command);
        QCOMPARE(WriteAbbreviatedData(reread), written);
    }

    void ParsedValuesAndFlags()
    {
        // Trace: m is a relative Move with 1, 2 and L an absolute Line with -2.5, 0.5. The a is a
        // relative Arc whose 1e1 and +2 read as 10 and 2. Parsing alone leaves the device operands
        // empty.
        const OfdPathCommandList commands = Parse(QStringLiteral("m1,2L-2.5 .5 a 5 4 30 1 0 1e1 +2"));
        QCOMPARE(commands.size(), 3);
        QCOMPARE(commands.at(0).Command, quint32(OfdPathCommand::Move));
        QVERIFY(commands.at(0).Relative);
        QCOMPARE(ToVector(commands.at(0).MmOperands), QVector<double>({1, 2}));
        QCOMPARE(commands.at(1).Command, quint32(OfdPathCommand::Line));
        QVERIFY(!commands.at(1).Relative);
        QCOMPARE(ToVector(commands.at(1).MmOperands), QVector<double>({-2.5, 0.5}));
        QCOMPARE(commands.at(2).Command, quint32(OfdPathCommand::Arc));
        QVERIFY(commands.at(2).Relative);
        QCOMPARE(ToVector(commands.at(2).MmOperands), QVector<double>({5, 4, 30, 1, 0, 10, 2}));
        QVERIFY(commands.at(2).DeviceOperands.isEmpty());
    }

    void ParseAppendsAndReadsElements()
    {
        OfdPathCommandList commands = Parse(QStringLiteral("M 0 0"));
        const XmlNodePtr element = XmlNode::Create(QStringLiteral("AbbreviatedData"));
        element->SetText(QStringLiteral("L 1 1 C"));
        // The element's text is appended after the M 0 0 already in the list, and a null element
        // adds nothing.
        ParseAbbreviatedDataOf(commands, element);
        ParseAbbreviatedDataOf(commands, XmlNodePtr());
        QCOMPARE(WriteAbbreviatedData(commands), QStringLiteral("M 0 0 L 1 1 C"));
    }

    // The reader hands the text out in pieces around comments, character data and child elements.
    void ReadsTheElementTextWhereTheReaderHoldsIt_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("written");
        QTest::newRow("one piece") << "M 1 2 L 3 4" << "M 1 2 L 3 4";
        // The text on either side of a comment joins into one number, so 1 and 2 read as 12.
        QTest::newRow("number across a comment") << "M 1<!-- x -->2 3" << "M 12 3";
        QTest::newRow("operator after a comment") << "M 1 2<!-- x -->L 3 4" << "M 1 2 L 3 4";
        // Character data joins the surrounding text too, so 1, 5 L and 2 read as 15 L 2.
        QTest::newRow("character data section") << "M 1<![CDATA[5 L]]>2 2" << "M 15 L 2 2";
        QTest::newRow("character reference") << "M 1&#x35; 2" << "M 15 2";
        // The child element's text is left out along with its tags.
        QTest::newRow("child element skipped") << "M 1<x>L 9</x>2 C" << "M 12 C";
        QTest::newRow("number ends the text") << "M 1 2<!-- x -->3" << "M 1 23";
        QTest::newRow("empty") << "" << "";
    }

    void ReadsTheElementTextWhereTheReaderHoldsIt()
    {
        QFETCH(QString, content);
        QFETCH(QString, written);
        const QString xml = QStringLiteral("<r><d>%1</d><after/></r>").arg(content);
        QXmlStreamReader reader(xml);
        QVERIFY(reader.readNextStartElement() && reader.readNextStartElement());
        OfdPathCommandList commands;
        ReadAbbreviatedData(commands, reader);
        QCOMPARE(WriteAbbreviatedData(commands), written);
        // The reader is left on d's end element, so the caller can go on to the next sibling.
        QVERIFY(reader.isEndElement());
        QCOMPARE(reader.name(), QLatin1String("d"));
        // As the element's gathered text reads.
        QXmlStreamReader whole(xml);
        whole.readNextStartElement();
        whole.readNextStartElement();
        // The result must equal parsing the text that readElementText gathers with
        // SkipChildElements.
        QCOMPARE(WriteAbbreviatedData(Parse(whole.readElementText(QXmlStreamReader::SkipChildElements))), written);
    }

    // Past the budget the list stops, its room with it, and the commands left out are counted in
    // every piece of the text.
    void BudgetBoundsTheListAndItsRoom()
    {
        // Each half holds MaxPathCommands / 2 + 1000 commands, so two halves overshoot the budget
        // by 2000. The warning reports those 2000 as lost.
        const QString half = QStringLiteral("L 1 1 ").repeated(PageBudget::MaxPathCommands / 2 + 1000);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1 paths lost 2000 commands \\(")));
        OfdPathCommandList commands;
        ParseAbbreviatedData(commands, half);
        ParseAbbreviatedData(commands, half);
        QCOMPARE(commands.size(), PageBudget::MaxPathCommands);
        // The capacity equals the cap exactly, so the list's room stops growing at the budget.
        QCOMPARE(commands.capacity(), PageBudget::MaxPathCommands);

        // With a PageBudget for page 5 alive, the warning names the page. Two halves plus the two
        // trailing commands lose 2002.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("page 5 .*: 1 paths lost 2002 commands \\(")));
        const PageBudget budget(5);
        QXmlStreamReader reader(QStringLiteral("<d>%1<!-- -->%1<!-- -->L 2 2 L 3 3</d>").arg(half));
        reader.readNextStartElement();
        OfdPathCommandList read;
        ReadAbbreviatedData(read, reader);
        QCOMPARE(read.size(), PageBudget::MaxPathCommands);
        QVERIFY(read.capacity() <= PageBudget::MaxPathCommands);
    }

    // Texts appended one by one, as many AbbreviatedData elements of one path, grow the list by
    // doubling its room rather than copying it for each.
    void AppendedTextsGrowTheListByDoubling()
    {
        OfdPathCommandList commands;
        int moves = 0;
        const OfdPathCommand *storage = nullptr;
        // Doubling needs about 12 reallocations for 4096 appends, so at most 16 storage moves are
        // allowed.
        for (int i = 0; i < 4096; ++i) {
            ParseAbbreviatedData(commands, QStringLiteral("L 1 1"));
            moves += commands.constData() != storage ? 1 : 0;
            storage = commands.constData();
        }
        QCOMPARE(commands.size(), 4096);
        QVERIFY2(moves <= 16, qPrintable(QString::number(moves)));
    }

    void ManyNumbersStayWithTheirCommand()
    {
        const OfdPathCommandList commands = Parse(QStringLiteral("L 1 2 3 4 5 6 7 8 9 10 11"));
        QCOMPARE(commands.size(), 1);
        QCOMPARE(commands.at(0).MmOperands.size(), 11);
        // All eleven numbers stay on the one Line command instead of starting implicit repeats.
        QCOMPARE(commands.at(0).MmOperands.at(10), 11.0);
    }

    void CommandWithoutOperatorIsNotWritten()
    {
        OfdPathCommandList commands = Parse(QStringLiteral("M 1 2"));
        // A default command has no operator. It is left out of the output together with its
        // operand 7, which must not attach to M.
        OfdPathCommand unknown;
        unknown.MmOperands.append(7);
        commands.append(unknown);
        commands.append(Parse(QStringLiteral("L 3 4")));
        const QString text = WriteAbbreviatedData(commands);
        QCOMPARE(text, QStringLiteral("M 1 2 L 3 4"));
        // Reading the text back confirms that the 7 did not join M's operands.
        QCOMPARE(ToVector(Parse(text).at(0).MmOperands), QVector<double>({1, 2}));
    }

    void CodeFromLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("code");
        // Letter i of SMLQBAC has code i + 1 in either case, so S is 1 and C is 7.
        const QString letters = QStringLiteral("SMLQBAC");
        for (int i = 0; i < letters.size(); ++i) {
            QTest::addRow("%c", letters.at(i).toLatin1()) << QString(letters.at(i)) << quint32(i + 1);
            QTest::addRow("lower %c", letters.at(i).toLatin1()) << QString(letters.at(i).toLower()) << quint32(i + 1);
        }
        QTest::newRow("other letter") << "Z" << quint32(0);
        QTest::newRow("empty") << "" << quint32(0);
        // Only a single known letter maps. Two letters, other letters, empty text and the long s
        // all give 0.
        QTest::newRow("two letters") << "ML" << quint32(0);
        QTest::newRow("long s") << QString::fromUtf8("\u017f") << quint32(0);
    }

    void CodeFromLetter()
    {
        QFETCH(QString, text);
        QFETCH(quint32, code);
        QCOMPARE(PathCommandCodeFromLetter(text), code);
    }

    void DeviceValuesAndMapping()
    {
        // The test expects 25.4 mm to give 96 device units at the default DPI.
        OfdPathCommandList commands = Parse(QStringLiteral("M 25.4 0 A 25.4 25.4 0 1 1 0 0"));
        UpdatePathCommandsDeviceValues(commands);
        QVERIFY(Near(commands.at(0).DeviceOperands, {96, 0}));
        // An arc keeps all seven of its device operands.
        QCOMPARE(commands.at(1).DeviceOperands.size(), 7);

        OfdPathCommand command;
        command.DeviceOperands = {1, 2, 3};
        // Mapping treats operands in pairs as points: 1, 2 becomes 11, 22, the trailing odd 3 is
        // left as is, and a lone value is unchanged.
        command.MapDeviceOperands(QTransform::fromTranslate(10, 20));
        QCOMPARE(ToVector(command.DeviceOperands), QVector<double>({11, 22, 3}));
        command.DeviceOperands = {5};
        command.MapDeviceOperands(QTransform::fromTranslate(10, 20));
        QCOMPARE(ToVector(command.DeviceOperands), QVector<double>({5}));

        // Scaling by 2 in x maps M's point 96, 0 to 192, 0.
        MapPathCommandsDeviceOperands(commands, QTransform::fromScale(2, 3));
        QVERIFY(Near(commands.at(0).DeviceOperands, {192, 0}));
    }

    // A page parsed while a print scope is open is later painted on the screen.
    void DeviceValuesFollowThePaintingDpi_data()
    {
        QTest::addColumn<double>("parseDpi");
        QTest::addColumn<double>("paintDpi");
        QTest::newRow("parsed at 300, painted at 96") << 300.0 << 96.0;
        QTest::newRow("parsed at 96, painted at 300") << 96.0 << 300.0;
    }

    void DeviceValuesFollowThePaintingDpi()
    {
        QFETCH(double, parseDpi);
        QFETCH(double, paintDpi);
        OfdPathCommandList commands;
        {
            DpiScope scope(parseDpi);
            ParseAbbreviatedData(commands, QStringLiteral("M 25.4 50.8"));
            UpdatePathCommandsDeviceValues(commands);
        }
        DpiScope scope(paintDpi);
        // The values computed at the parse DPI are not used as they are: at the paint DPI, 25.4 mm
        // reads as paintDpi and 50.8 mm as twice that.
        QVERIFY(Near(commands.at(0).CurrentDeviceOperands(), {paintDpi, 2 * paintDpi}));
    }

    void WorkingCopyAtThePaintingDpiKeepsItsMapping()
    {
        OfdPathCommand command = Parse(QStringLiteral("L 25.4 0")).at(0);
        DpiScope scope(300);
        command.UpdateDeviceValues();
        command.MapDeviceOperands(QTransform::fromTranslate(1, 2));
        // Trace: 25.4 mm at 300 DPI gives 300, and the translation by 1, 2 makes it 301, 2. The
        // mapping must survive when the value is read at that same DPI.
        QVERIFY(Near(command.CurrentDeviceOperands(), {301, 2}));
    }

    // Screen, tile and print painters read one parsed path on their own threads.
    void ThreadsReadDeviceValuesAtTheirOwnDpi()
    {
        OfdPathCommandList commands = Parse(QStringLiteral("L 25.4 254"));
        UpdatePathCommandsDeviceValues(commands);
        struct Probe
        {
            double dpi;
            bool matches;
        };
        QVector<Probe> probes;
        for (int i = 0; i < 64; ++i)
            probes.append({i % 2 ? 96.0 : 72.0 + i, false});
        // Each worker opens its own DpiScope, so these checks hold only if the scope applies per
        // thread.
        QtConcurrent::blockingMap(probes, [&commands](Probe &probe) {
            DpiScope scope(probe.dpi);
            probe.matches = Near(commands.at(0).CurrentDeviceOperands(), {probe.dpi, 10 * probe.dpi});
        });
        QVERIFY(std::all_of(probes.begin(), probes.end(), [](const Probe &probe) { return probe.matches; }));
    }
};

OFD_TEST_MAIN(TestOfdPathCommand)
#include "tst_ofdpathcommand.moc"
