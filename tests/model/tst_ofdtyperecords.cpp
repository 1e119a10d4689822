/*
 * Tests the parsing of draw parameters, fonts and multimedia records from XML elements: which
 * attributes and child elements each reads, the defaults it falls back to, and what it leaves
 * untouched.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "support/TestMain.h"

class TestOfdTypeRecords : public QObject
{
    Q_OBJECT
private slots:
    void DrawParam()
    {
        OfdTypeDrawParam drawParam;
        // Two FillColor children appear; the later one, 255 0 0, is the one kept, and the unknown
        // Other child is skipped.
        drawParam.Parse(ParseXml(R"(<DrawParam ID="12" LineWidth="0.5" Join="Round" Relative="3">)"
                                 R"(<FillColor Value="1 1 1"/><StrokeColor Value="2 2 2"/><Other/>)"
                                 R"(<FillColor Value="255 0 0"/></DrawParam>)"));
        QCOMPARE(drawParam.ID, 12);
        QVERIFY(drawParam.FillColor);
        QCOMPARE(drawParam.FillColor->ToQColor(OfdTypeColorSpace()), QColor(255, 0, 0));
        QVERIFY(drawParam.StrokeColor);
        QCOMPARE(drawParam.StrokeColor->Value, QVector<float>({2, 2, 2}));
        // Colours parsed inside a draw parameter get no owner page item.
        QVERIFY(drawParam.FillColor->Owner.isNull());

        QStringList names;
        for (const XmlAttribute &attribute : drawParam.Attributes)
            names.append(attribute.first);
        // Every attribute is kept in document order, including ones that are also read into
        // fields, such as ID.
        QCOMPARE(names, QStringList({"ID", "LineWidth", "Join", "Relative"}));
        bool found = false;
        QCOMPARE(drawParam.GetAttribute(QStringLiteral("Join"), found, QStringLiteral("Miter")), QStringLiteral("Round"));
        QVERIFY(found);
        // Attribute names match case-sensitively; a miss returns the given default and clears
        // found.
        QCOMPARE(drawParam.GetAttribute(QStringLiteral("join"), found, QStringLiteral("Miter")), QStringLiteral("Miter"));
        QVERIFY(!found);
        QCOMPARE(drawParam.GetAttribute(QStringLiteral("ID"), found), QStringLiteral("12"));
        QVERIFY(found);
    }

    void DrawParamWithoutColors()
    {
        OfdTypeDrawParam drawParam;
        // A non-numeric ID reads as 0, but the raw attribute is still stored.
        drawParam.Parse(ParseXml(R"(<DrawParam ID="abc"/>)"));
        QCOMPARE(drawParam.ID, 0);
        QVERIFY(!drawParam.FillColor);
        QVERIFY(!drawParam.StrokeColor);
        QCOMPARE(drawParam.Attributes.size(), 1);
        // Parsing a null node leaves the previous attributes as they were.
        drawParam.Parse(XmlNodePtr());
        QCOMPARE(drawParam.Attributes.size(), 1);
    }

    void Font_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVector<bool>>("flags"); // Serif, Bold, Italic, FixedWidth
        // Boolean flags accept true in any letter case, and only the first FontFile child is kept.
        QTest::newRow("full") << R"(<Font ID="3" FontName="SimSun" FamilyName="宋体" Charset="GB18030" )"
                                 R"(Serif="true" Bold="TRUE" Italic="false" FixedWidth="True">)"
                                 R"(<FontFile>font_3.ttf</FontFile><FontFile>other.ttf</FontFile></Font>)"
                              << 3 << QString::fromUtf8("宋体") << "GB18030" << "font_3.ttf"
                              << QVector<bool>({true, true, false, true});
        QTest::newRow("defaults") << R"(<Font ID="4" FontName="KaiTi"/>)" << 4 << "" << "unicode" << ""
                                  << QVector<bool>({false, false, false, false});
        // An empty Charset does not replace the unicode default.
        QTest::newRow("empty charset keeps unicode") << R"(<Font ID="x" Charset=""/>)" << 0 << "" << "unicode"
                                                     << "" << QVector<bool>({false, false, false, false});
        // The digits 1 and 0 read as booleans, while yes stays false.
        QTest::newRow("xs:boolean digits") << R"(<Font ID="5" Bold="1" Italic="0" Serif="yes"/>)" << 5 << ""
                                           << "unicode" << "" << QVector<bool>({false, true, false, false});
    }

    void Font()
    {
        QFETCH(QString, xml);
        QFETCH(int, id);
        QFETCH(QString, family);
        QFETCH(QString, charset);
        QFETCH(QString, file);
        QFETCH(QVector<bool>, flags);
        OfdTypeFont font;
        font.Parse(ParseXml(xml.toUtf8()));
        QCOMPARE(font.ID, id);
        QCOMPARE(font.FamilyName, family);
        QCOMPARE(font.Charset, charset);
        QCOMPARE(font.FontFile, file);
        QCOMPARE(QVector<bool>({font.Serif, font.Bold, font.Italic, font.FixedWidth}), flags);
        // Parse reads only the record: no font bytes are loaded and FontFlag stays false.
        QVERIFY(font.FontBytes.isEmpty());
        QVERIFY(!font.FontFlag);
    }

    void MultiMedia_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("suffix");
        // The suffix is the text after the last dot, so a.b.png gives png. A name without a dot,
        // or a missing MediaFile, gives an empty suffix.
        QTest::newRow("image") << R"(<MultiMedia ID="9" Type="Image" Format="PNG"><MediaFile>Res/a.b.png</MediaFile></MultiMedia>)"
                               << "Res/a.b.png" << "png";
        QTest::newRow("no suffix") << R"(<MultiMedia ID="9" Type="Image"><MediaFile>image_9</MediaFile></MultiMedia>)"
                                   << "image_9" << "";
        QTest::newRow("no file") << R"(<MultiMedia ID="9" Type="Image"/>)" << "" << "";
    }

    void MultiMedia()
    {
        QFETCH(QString, xml);
        QFETCH(QString, file);
        QFETCH(QString, suffix);
        OfdTypeMultiMedia media;
        media.Parse(ParseXml(xml.toUtf8()));
        // Every row uses ID 9 and Type Image, so only the file name and suffix vary.
        QCOMPARE(media.ID, 9);
        QCOMPARE(media.Type, QStringLiteral("Image"));
        QCOMPARE(media.MediaFile, file);
        QCOMPARE(media.GetMediaFileSuffix(), suffix);
    }
};

OFD_TEST_MAIN(TestOfdTypeRecords)
#include "tst_ofdtyperecords.moc"
