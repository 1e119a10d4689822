/*
 * Exercises text codes, text code lists and glyph transforms: how a TextCode element's X, Y,
 * DeltaX and DeltaY turn into a position for each character, how a list numbers characters across
 * all its codes, and how CGTransform maps those object-wide indices to glyph IDs. Characters are
 * counted as code points, so a surrogate pair takes one index and one advance. Advance lists
 * accept the "g count value" repeat form, bounded by the character count so a huge count allocates
 * nothing. Lists built from elements and from TextCodeRecord values must agree, and concurrent
 * first lookups on a fresh list must give the same answers in every thread.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"
#include "support/TestMain.h"

#include <QtConcurrent>

namespace {

const QString Rare = QString::fromUcs4(U"\U00020000"); // outside the BMP: a surrogate pair

XmlNodePtr Element(const QString &xml)
{
    return ParseXml(xml.toUtf8());
}

// The namespace declaration is needed because the element names carry the ofd prefix.
XmlNodePtr TextCodeElement(const QString &attributes, const QString &text)
{
    return Element(QStringLiteral("<ofd:TextCode xmlns:ofd=\"http://www.ofdspec.org/2016\" %1>%2</ofd:TextCode>")
                       .arg(attributes, text));
}

XmlNodePtr CGTransformElement(const QString &attributes, const QString &glyphs)
{
    // A null glyphs string leaves the Glyphs child out entirely, which differs from an empty
    // Glyphs element.
    const QString glyphElement = glyphs.isNull() ? QString() : QStringLiteral("<ofd:Glyphs>%1</ofd:Glyphs>").arg(glyphs);
    return Element(QStringLiteral("<ofd:CGTransform xmlns:ofd=\"http://www.ofdspec.org/2016\" %1>%2</ofd:CGTransform>")
                       .arg(attributes, glyphElement));
}

// A text object of two text codes and one glyph mapping:
// "中AB" at (10, 20) advancing 3 mm, "C𠀀D" at (30, 25) advancing 4 then 1 mm down.
struct TextObject
{
    // A fresh list per object, so lazily computed counts and start indices start empty in each
    // TextObject.
    QSharedPointer<OfdTypeTextCodeList> codes = QSharedPointer<OfdTypeTextCodeList>::create();
    OfdTypeCGTransform glyphs;
};

TextObject MakeTextObject()
{
    TextObject object;
    // "g 2 3" repeats 3 twice, so 中, A and B sit at x 10, 13 and 16.
    object.codes->AddTextCode(TextCodeElement(QStringLiteral("X=\"10\" Y=\"20\" DeltaX=\"g 2 3\""),
                                              QStringLiteral("中AB")));
    // DeltaX 4 is reused for each later character, and DeltaY "g 2 1" moves each later character 1
    // mm down: C (30, 25), the pair (34, 26), D (38, 27).
    object.codes->AddTextCode(TextCodeElement(QStringLiteral("X=\"30\" Y=\"25\" DeltaX=\"4\" DeltaY=\"g 2 1\""),
                                              QStringLiteral("C") + Rare + QStringLiteral("D")));
    // Glyph IDs 7, 8, 9 cover object-wide indices 2 to 4, spanning the boundary between the two
    // text codes.
    object.glyphs.Parse(CGTransformElement(QStringLiteral("CodePosition=\"2\" CodeCount=\"3\""),
                                           QStringLiteral("7 8 9")));
    return object;
}

} // namespace

class TestOfdTypeTextCode : public QObject
{
    Q_OBJECT
private slots:
    void CharacterPositions_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QPointF>("position");

        const QString repeat = QStringLiteral("X=\"10\" Y=\"5\" DeltaX=\"g 3 2\"");
        QTest::newRow("first") << repeat << "ABCDE" << 0 << uint('A') << QPointF(10, 5);
        // Advances 2, 2, 2 before the fourth character: x = 10 + 6 = 16.
        QTest::newRow("repeat") << repeat << "ABCDE" << 3 << uint('D') << QPointF(16, 5);
        // Only three advances exist for five characters, so the last one is reused: 16 + 2 = 18.
        QTest::newRow("last advance repeats") << repeat << "ABCDE" << 4 << uint('E') << QPointF(18, 5);
        QTest::newRow("no advances") << "X=\"7\" Y=\"8\"" << "ABC" << 2 << uint('C') << QPointF(7, 8);
        // "1 g 2 3 4" expands to 1, 3, 3, 4, and their sum places the fifth character at 11.
        QTest::newRow("mixed list") << "X=\"0\" Y=\"0\" DeltaX=\"1 g 2 3 4\"" << "ABCDE" << 4 << uint('E')
                                    << QPointF(11, 0);
        QTest::newRow("vertical") << "X=\"1\" Y=\"2\" DeltaY=\"g 2 5\"" << "ABC" << 2 << uint('C') << QPointF(1, 12);
        // Advances may be negative and fractional: -1.5 + 2.25 = 0.75.
        QTest::newRow("fraction and minus") << "X=\"0\" Y=\"0\" DeltaX=\"-1.5 2.25\"" << "ABC" << 2 << uint('C')
                                            << QPointF(0.75, 0);
        // The surrogate pair is index 1 and takes one advance, so it sits at 5 and B takes the
        // second advance to reach 11.
        QTest::newRow("pair is one character") << "X=\"0\" Y=\"0\" DeltaX=\"5 6\"" << "A" + Rare + "B" << 1
                                               << uint(0x20000) << QPointF(5, 0);
        QTest::newRow("after a pair") << "X=\"0\" Y=\"0\" DeltaX=\"5 6\"" << "A" + Rare + "B" << 2 << uint('B')
                                      << QPointF(11, 0);
        // The repeat count far exceeds the character count and is dropped, leaving no advances, so
        // B stays at X.
        QTest::newRow("huge repeat skipped") << "X=\"3\" Y=\"0\" DeltaX=\"g 2000000000 1\"" << "AB" << 1
                                             << uint('B') << QPointF(3, 0);
    }

    void CharacterPositions()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(uint, code);
        QFETCH(QPointF, position);

        OfdTypeTextCode textCode;
        // Escaped because the text is spliced into XML markup.
        textCode.Parse(TextCodeElement(attributes, text.toHtmlEscaped()));
        uint readCode = 0;
        double x = -1;
        double y = -1;
        QVERIFY(textCode.GetCharInfo(index, readCode, x, y));
        QCOMPARE(readCode, code);
        QCOMPARE(QPointF(x, y), position);
        QCOMPARE(textCode.CharAt(index), code);
        // The free function reads the position straight from an element, and must match the parsed
        // object.
        QCOMPARE(TextCodePositionOfElement(index, TextCodeElement(attributes, text.toHtmlEscaped())), position);
    }

    void SurrogatePairsCountAsOneCharacter()
    {
        OfdTypeTextCode textCode;
        textCode.Parse(TextCodeElement(QStringLiteral("X=\"0\" Y=\"0\""), Rare + Rare));
        // Text.size() counts UTF-16 units (two per pair), while GetLength counts characters.
        QCOMPARE(textCode.Text.size(), 4);
        QCOMPARE(textCode.GetLength(), 2);
        QCOMPARE(textCode.CharAt(1), uint(0x20000));
        // An index past the last character reads as code 0.
        QCOMPARE(textCode.CharAt(2), uint(0));

        // The repeat cap counts characters too: "g 2 1" fits a text of two pairs.
        OfdTypeTextCode capped;
        capped.Parse(TextCodeElement(QStringLiteral("DeltaX=\"g 2 1\""), Rare + Rare));
        // The cap is the character count 2, not the UTF-16 length 4, so both repeats are kept.
        QCOMPARE(capped.DeltaX, QVector<double>({1, 1}));

        // A lone surrogate (not XML-readable, but possible in edited text) stays a character.
        OfdTypeTextCode lone;
        lone.Text = QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B");
        lone.DeltaX = {1};
        QCOMPARE(lone.GetLength(), 3);
        QCOMPARE(lone.CharAt(1), uint(0xD800));
        // The lone surrogate takes one advance like any character, and the single advance 1 is
        // reused: B is at 2.
        QCOMPARE(lone.GetCharPosition(2), QPointF(2, 0));
    }

    void RepeatCountsAreBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QVector<double>>("expected");

        // ParseAdvances returns how many values it appended; maxCount bounds the expansion of
        // repeats.
        QTest::newRow("plain") << "1 2.5 -3" << 5 << QVector<double>{1, 2.5, -3};
        QTest::newRow("repeat") << "g 3 2.5 1" << 5 << QVector<double>{2.5, 2.5, 2.5, 1};
        QTest::newRow("count at the cap") << "g 5 2" << 5 << QVector<double>{2, 2, 2, 2, 2};
        // A count above maxCount is skipped whole, so nothing is reserved for two billion entries.
        QTest::newRow("huge count skipped") << "g 2000000000 1" << 2 << QVector<double>{};
        QTest::newRow("huge count, rest kept") << "4 g 2000000000 1 5" << 3 << QVector<double>{4, 5};
        // Six exceeds the cap of five, so the repeat is skipped but the following plain value is
        // kept.
        QTest::newRow("above the cap skipped") << "g 6 2 7" << 5 << QVector<double>{7};
        // Repeats within the cap are clipped to the room left: 3 ones, then only 2 of the three
        // twos.
        QTest::newRow("repeats share the cap") << "g 3 1 g 3 2" << 5 << QVector<double>{1, 1, 1, 2, 2};
        QTest::newRow("zero and negative counts") << "g 0 1 g -2 3 4" << 5 << QVector<double>{4};
        // The count is truncated toward zero: 2.9 repeats twice.
        QTest::newRow("fractional count truncated") << "g 2.9 1" << 5 << QVector<double>{1, 1};
        // A "g" without both count and value is dropped, keeping earlier values.
        QTest::newRow("incomplete repeat") << "1 g 2" << 5 << QVector<double>{1};
    }

    void RepeatCountsAreBounded()
    {
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QVector<double>, expected);
        QVector<double> values;
        QCOMPARE(OfdTypeTextCode::ParseAdvances(text.size(), text.constData(), maxCount, values), expected.size());
        QCOMPARE(values, expected);
    }

    void HugeRepeatInTextCodeAllocatesNothing()
    {
        OfdTypeTextCode textCode;
        textCode.Parse(TextCodeElement(QStringLiteral("X=\"1\" DeltaX=\"g 2000000000 1\" DeltaY=\"g 2000000000 1\""),
                                       QStringLiteral("AB")));
        QVERIFY(textCode.DeltaX.isEmpty());
        QVERIFY(textCode.DeltaY.isEmpty());
        // A small capacity shows the skipped repeat did not reserve space before being dropped.
        QVERIFY(textCode.DeltaX.capacity() < 1000);
        // With both advance lists empty, B stays at X = 1, and Y defaults to 0.
        QCOMPARE(textCode.GetCharPosition(1), QPointF(1, 0));
    }

    void ObjectWideCharactersAndGlyphs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<int>("glyph");

        QTest::newRow("wide first") << 0 << uint(0x4E2D) << QPointF(10, 20) << -1;
        QTest::newRow("first code, second") << 1 << uint('A') << QPointF(13, 20) << -1;
        // The first character covered by the mapping with CodePosition 2.
        QTest::newRow("mapping starts") << 2 << uint('B') << QPointF(16, 20) << 7;
        // Index 3 is the first character of the second code, so it starts at that code's own X and
        // Y rather than continuing from the first code.
        QTest::newRow("second code at its own X, Y") << 3 << uint('C') << QPointF(30, 25) << 8;
        QTest::newRow("pair keeps one index") << 4 << uint(0x20000) << QPointF(34, 26) << 9;
        // The mapping ends after CodeCount 3 characters, so index 5 has no glyph.
        QTest::newRow("after the pair") << 5 << uint('D') << QPointF(38, 27) << -1;
    }

    void ObjectWideCharactersAndGlyphs()
    {
        QFETCH(int, index);
        QFETCH(uint, code);
        QFETCH(QPointF, position);
        QFETCH(int, glyph);

        TextObject object = MakeTextObject();
        QCOMPARE(object.codes->GetCharCount(), 6);
        uint readCode = 0;
        double x = -1;
        double y = -1;
        QVERIFY(object.codes->GetCharInfo(index, readCode, x, y));
        QCOMPARE(readCode, code);
        QCOMPARE(QPointF(x, y), position);
        QCOMPARE(object.glyphs.GetGlyphIndex(index), glyph);
    }

    void RecordsGiveTheSameCharactersAsElements()
    {
        TextObject object = MakeTextObject();
        QList<TextCodeRecord> records;
        // Records carry X, Y, DeltaX, DeltaY and text; {3, 3} is the expanded form of "g 2 3", so
        // both lists should place characters alike.
        records << TextCodeRecord{10, 20, {3, 3}, {}, QStringLiteral("中AB")}
                << TextCodeRecord{30, 25, {4}, {1, 1}, QStringLiteral("C") + Rare + QStringLiteral("D")};
        OfdTypeTextCodeList fromRecords;
        fromRecords.SetTextCodes(records);
        QCOMPARE(fromRecords.CharCount.load(), 6);
        // StartIndices holds the object-wide index of each code's first character: 0 and 3.
        QCOMPARE(fromRecords.StartIndices, QVector<int>({0, 3}));
        QCOMPARE(fromRecords.Items.at(1)->IndexInList, 1);
        // PrevEndX is the x of the previous code's last character, B at 10 + 3 + 3 = 16.
        QCOMPARE(fromRecords.Items.at(1)->PrevEndX, 16.0);
        for (int i = 0; i < 6; ++i) {
            uint codeA = 0, codeB = 0;
            double xA = 0, yA = 0, xB = 0, yB = 0;
            QVERIFY(object.codes->GetCharInfo(i, codeA, xA, yA));
            QVERIFY(fromRecords.GetCharInfo(i, codeB, xB, yB));
            QCOMPARE(codeB, codeA);
            QCOMPARE(QPointF(xB, yB), QPointF(xA, yA));
        }
    }

    void IndicesOutsideTheListGiveFalse()
    {
        TextObject object = MakeTextObject();
        uint code = 77;
        double x = 5;
        double y = 6;
        QVERIFY(!object.codes->GetCharInfo(-1, code, x, y));
        QVERIFY(!object.codes->GetCharInfo(6, code, x, y));
        // On a false return the output arguments are left untouched.
        QCOMPARE(code, uint(77));
        QCOMPARE(QPointF(x, y), QPointF(5, 6));
        OfdTypeTextCodeList empty;
        QCOMPARE(empty.GetCharCount(), 0);
        QVERIFY(!empty.GetCharInfo(0, code, x, y));
        // An empty list reports 0 rather than failing.
        QCOMPARE(empty.GetFirstX(), 0.0f);
    }

    void EmptyTextCodesArePassedOver()
    {
        OfdTypeTextCodeList list;
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"1\""), QStringLiteral("A")));
        // A code with no text adds no characters, so B after it is index 1 and the X of 50 is
        // never used.
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"50\""), QString()));
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"9\""), QStringLiteral("B")));
        QCOMPARE(list.GetCharCount(), 2);
        uint code = 0;
        double x = 0, y = 0;
        QVERIFY(list.GetCharInfo(1, code, x, y));
        QCOMPARE(code, uint('B'));
        QCOMPARE(x, 9.0);
    }

    void DefaultAdvances()
    {
        OfdTypeTextCodeList list;
        // No advances are given, so ApplyDefaultAdvances fills them: 4 after a wide character and
        // 2 after a narrow one, giving {4, 2} for 中A中.
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"10\""), QStringLiteral("中A中")));
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"0\" DeltaY=\"3\""), QStringLiteral("AB")));
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"0\""), Rare + QStringLiteral("A")));
        QCOMPARE(list.GetCharCount(), 7);
        // A negative size gives the same advances as its magnitude; the call resets CharCount to
        // -1, and GetCharCount later recounts to 7.
        list.ApplyDefaultAdvances(-4);
        QCOMPARE(list.CharCount.load(), -1);
        QCOMPARE(list.Items.at(0)->DeltaX, QVector<double>({4, 2}));
        // A code with DeltaY is left without a generated DeltaX.
        QVERIFY(list.Items.at(1)->DeltaX.isEmpty());
        // The surrogate pair counts as wide, so it takes 4.
        QCOMPARE(list.Items.at(2)->DeltaX, QVector<double>({4}));
        uint code = 0;
        double x = 0, y = 0;
        QVERIFY(list.GetCharInfo(2, code, x, y));
        // Second 中 at 10 + 4 + 2.
        QCOMPARE(x, 16.0);
        QCOMPARE(list.GetCharCount(), 7);

        OfdTypeTextCodeList unchanged;
        unchanged.AddTextCode(TextCodeElement(QString(), QStringLiteral("AB")));
        // A size of 0 generates nothing.
        unchanged.ApplyDefaultAdvances(0);
        QVERIFY(unchanged.Items.at(0)->DeltaX.isEmpty());
    }

    void MergedTexts()
    {
        OfdTypeTextCodeList list;
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"10\" Y=\"4\" DeltaX=\"2 2\""), QStringLiteral("ABC")));
        list.AddTextCode(TextCodeElement(QStringLiteral("X=\"20\" Y=\"4.5\" DeltaX=\"3\""), QStringLiteral("DE")));
        QCOMPARE(list.GetMergedText(), QStringLiteral("ABCDE"));
        // The gap between codes becomes an advance: C sits at 10 + 2 + 2 = 14 and D at 20, so 6
        // joins the two lists.
        QCOMPARE(list.GetMergedDeltaX(), QStringLiteral("2 2 6 3"));
        // The only vertical move is the 0.5 mm step from Y 4 to Y 4.5 at the second code.
        QCOMPARE(list.GetMergedDeltaY(), QStringLiteral("0.5"));
        QCOMPARE(list.GetFirstX(), 10.0f);
        QCOMPARE(list.GetFirstY(), 4.0f);
    }

    void ConcurrentFirstUse()
    {
        // Each round builds a fresh object so every round exercises the first, lazily computed
        // lookup under contention.
        for (int round = 0; round < 20; ++round) {
            TextObject object = MakeTextObject();
            QVector<QPointF> positions(600);
            QtConcurrent::blockingMap(positions, [&](QPointF &position) {
                // Each element's offset in the vector picks its character, so element i checks
                // index i % 6.
                const int index = int(&position - positions.data()) % 6;
                uint code = 0;
                double x = 0, y = 0;
                if (object.codes->GetCharInfo(index, code, x, y))
                    position = QPointF(x, y);
            });
            // Every repeat of an index must match its first occurrence, whichever thread computed
            // it.
            for (int i = 0; i < positions.size(); ++i)
                QCOMPARE(positions.at(i), positions.at(i % 6));
            QCOMPARE(positions.at(4), QPointF(34, 26));
        }
    }

    void GlyphTransforms_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("glyphs");
        QTest::addColumn<QVector<int>>("glyphList");
        QTest::addColumn<int>("codeCount");
        QTest::addColumn<int>("glyphCount");
        QTest::addColumn<QVector<int>>("glyphOfIndex"); // indices 0..5

        // CodePosition 2 shifts the three glyphs to indices 2 to 4.
        QTest::newRow("positioned") << "CodePosition=\"2\" CodeCount=\"3\" GlyphCount=\"3\"" << "7 8 9"
                                    << QVector<int>{7, 8, 9} << 3 << 3 << QVector<int>{-1, -1, 7, 8, 9, -1};
        // Commas and semicolons separate glyphs too; with no counts given, CodeCount and
        // GlyphCount come from the number of glyphs and the position defaults to 0.
        QTest::newRow("counts from glyphs") << "" << "5,6;7" << QVector<int>{5, 6, 7} << 3 << 3
                                            << QVector<int>{5, 6, 7, -1, -1, -1};
        // CodeCount 2 covers indices 0 and 1, but there is only one glyph, so index 1 has none.
        QTest::newRow("more codes than glyphs") << "CodeCount=\"2\" GlyphCount=\"1\"" << "4"
                                                << QVector<int>{4} << 2 << 1 << QVector<int>{4, -1, -1, -1, -1, -1};
        // A minus sign is dropped: "-3" reads as 3.
        QTest::newRow("minus dropped") << "" << "-3 12" << QVector<int>{3, 12} << 2 << 2
                                       << QVector<int>{3, 12, -1, -1, -1, -1};
        QTest::newRow("no glyphs") << "CodeCount=\"2\"" << QString() << QVector<int>{} << 2 << 0
                                   << QVector<int>{-1, -1, -1, -1, -1, -1};
        // An unreadable CodePosition reads as 0.
        QTest::newRow("bad position") << "CodePosition=\"x\"" << "1 2" << QVector<int>{1, 2} << 2 << 2
                                      << QVector<int>{1, 2, -1, -1, -1, -1};
    }

    void GlyphTransforms()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, glyphs);
        QFETCH(QVector<int>, glyphList);
        QFETCH(int, codeCount);
        QFETCH(int, glyphCount);
        QFETCH(QVector<int>, glyphOfIndex);

        OfdTypeCGTransform transform;
        transform.Parse(CGTransformElement(attributes, glyphs));
        QCOMPARE(transform.GlyphList, glyphList);
        QCOMPARE(transform.CodeCount, codeCount);
        QCOMPARE(transform.GlyphCount, glyphCount);
        for (int i = 0; i < glyphOfIndex.size(); ++i)
            QCOMPARE(transform.GetGlyphIndex(i), glyphOfIndex.at(i));
    }

    void MappingListsAndRecords()
    {
        OfdTypeCGTransform tree;
        // AddMapping keeps each element as a separate mapping and sets no top-level Glyphs.
        tree.AddMapping(CGTransformElement(QStringLiteral("CodePosition=\"0\""), QStringLiteral("1 2")));
        tree.AddMapping(CGTransformElement(QStringLiteral("CodePosition=\"5\" CodeCount=\"2\" GlyphCount=\"2\""),
                                           QStringLiteral("8 9")));
        // A mapping with no glyphs covers its position with -1.
        tree.AddMapping(CGTransformElement(QStringLiteral("CodePosition=\"3\""), QString()));
        QCOMPARE(tree.Mappings.size(), 3);
        QVERIFY(tree.Glyphs.isEmpty());

        OfdTypeCGTransform stream;
        // Records carry position, code count, glyph count and glyphs; zero counts are taken from
        // the glyph list as with elements.
        stream.SetMappings({CGTransformRecord{0, 0, 0, QStringLiteral("1 2")},
                            CGTransformRecord{5, 2, 2, QStringLiteral("8 9")},
                            CGTransformRecord{3, 1, 0, QString()}});
        QCOMPARE(stream.Mappings.size(), 3);
        // With several records, the first one's glyphs and position are also copied into the
        // top-level fields, while GlyphList stays unparsed.
        QCOMPARE(stream.Glyphs, QStringLiteral("1 2"));
        QCOMPARE(stream.CodePositionText, QStringLiteral("0"));
        QVERIFY(stream.GlyphList.isEmpty());

        // Both forms must agree: 1 and 2 at 0 and 1, 8 and 9 at 5 and 6, and -1 at 2 to 4 and 7.
        const QVector<int> expected{1, 2, -1, -1, -1, 8, 9, -1};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(tree.GetGlyphIndex(i), expected.at(i));
            QCOMPARE(stream.GetGlyphIndex(i), expected.at(i));
        }

        OfdTypeCGTransform single;
        single.SetMappings({CGTransformRecord{4, 0, 0, QStringLiteral("6 7")}});
        // A single record fills only the top-level fields and adds nothing to Mappings.
        QVERIFY(single.Mappings.isEmpty());
        QCOMPARE(single.CodePositionText, QStringLiteral("4"));
        // Position 4 with two glyphs covers indices 4 and 5.
        QCOMPARE(single.GetGlyphIndex(5), 7);
        QCOMPARE(single.GetGlyphIndex(6), -1);
    }

    void SetGlyphsMapsFromTheStart()
    {
        OfdTypeCGTransform transform;
        // A null glyph string leaves CodePositionText null, setting no mapping at all.
        transform.SetGlyphs(QString());
        QVERIFY(transform.CodePositionText.isNull());
        // Glyphs are mapped from index 0, their count becomes CodeCount, and "-1" reads as 1 as in
        // the element parser.
        transform.SetGlyphs(QStringLiteral("3 -1 5"));
        QCOMPARE(transform.CodeCount, 3);
        QCOMPARE(transform.GetGlyphIndex(0), 3);
        QCOMPARE(transform.GetGlyphIndex(1), 1);
        QCOMPARE(transform.GetGlyphIndex(2), 5);
    }
};

OFD_TEST_MAIN(TestOfdTypeTextCode)
#include "tst_ofdtypetextcode.moc"
