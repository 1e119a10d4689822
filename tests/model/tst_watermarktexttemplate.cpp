/*
 * Checks how WatermarkTextTemplate::FromJson reads a JSON record and how ToWatermarkTemplate turns
 * that record into a WatermarkTemplate holding a WartermarkTextInfo item. Each test parses first,
 * then checks either the record's own fields or the converted template, so a change in either
 * stage shows here.
 */
#include "support/TestMain.h"

#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "model/WatermarkTextTemplate.h"

class TestWatermarkTextTemplate : public QObject
{
    Q_OBJECT

private slots:
    // Each row is input that is not a JSON object, including an empty byte array, and every one
    // must give a null record.
    void OnlyAnObjectGivesARecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("Text");
        QTest::newRow("an array") << QByteArray("[{\"Text\":\"a\"}]");
        QTest::newRow("a string") << QByteArray("\"a\"");
        QTest::newRow("empty") << QByteArray();
    }
    void OnlyAnObjectGivesARecord()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!WatermarkTextTemplate::FromJson(json));
    }

    // Only "Text": centred, not tiled, on no page, one text of 6 mm turned by its own -45 degrees.
    void TextAloneTakesTheDefaults()
    {
        // TileMode 2 is given, yet the template must still report -1 with tiling off, and the
        // absent colour must leave the text colour invalid.
        const auto record = WatermarkTextTemplate::FromJson(R"({"Text":"草稿","TileMode":2})");
        QVERIFY(record);
        const QSharedPointer<WatermarkTemplate> watermark = record->ToWatermarkTemplate();
        QCOMPARE(watermark->AlginVert, 1);
        QCOMPARE(watermark->AlginHor, 1);
        QVERIFY(!watermark->IsTile);
        QCOMPARE(watermark->TileMode, -1);
        QVERIFY(watermark->PageRange.isEmpty());
        QCOMPARE(watermark->ListItem.size(), 1);
        const auto text = watermark->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QVERIFY(text);
        QCOMPARE(text->Text, QStringLiteral("草稿"));
        QCOMPARE(text->FontSize, 6.0f);
        QVERIFY(text->FontName.isEmpty());
        QVERIFY(!text->Color.isValid());
        QCOMPARE(text->RotationDegree, -45.0f);
    }

    // Every key given here must reach either the template or its first text item; PageRange [-1]
    // must make AppliesToPage true for page 7, which is not listed.
    void SettingsReachTheTemplate()
    {
        const auto record = WatermarkTextTemplate::FromJson(
            R"({"WatermarkId":"w1","AlginVert":0,"AlginHor":2,"RotationDegree":45,"Transparency":30,
                "IsTile":true,"TileHorSpace":12,"TileVertSpace":8,"PageRange":[-1],"IsBold":true,
                "FontName":"黑体","FontSize":9,"VertAlignOffset":3,"HorAlignOffset":4})");
        QVERIFY(record);
        const QSharedPointer<WatermarkTemplate> watermark = record->ToWatermarkTemplate();
        QCOMPARE(watermark->WatermarkId, QStringLiteral("w1"));
        QCOMPARE(watermark->AlginVert, 0);
        QCOMPARE(watermark->AlginHor, 2);
        QCOMPARE(watermark->RotationDegree, 45.0f);
        QCOMPARE(watermark->Transparency, 30.0f);
        QVERIFY(watermark->IsTile);
        QCOMPARE(watermark->TileHorSpace, 12.0f);
        QCOMPARE(watermark->TileVertSpace, 8.0f);
        QCOMPARE(watermark->VertAlignOffset, 3.0f);
        QCOMPARE(watermark->HorAlignOffset, 4.0f);
        QVERIFY(watermark->AppliesToPage(7));
        const auto text = watermark->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QVERIFY(text->IsBold);
        // IsItalic is absent from the record, so it must stay false.
        QVERIFY(!text->IsItalic);
        QCOMPARE(text->FontName, QStringLiteral("黑体"));
        QCOMPARE(text->FontSize, 9.0f);
    }

    // A colour is three comma-separated decimal parts or six hexadecimal digits in either case. A
    // part outside 0..255 gives an invalid colour, two parts give black, and an unreadable part
    // counts as 0, so "x,7,0" gives 0, 7, 0.
    void ColourIsDecimalOrHexadecimal_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("decimal red") << "255,0,0" << QColor(255, 0, 0);
        QTest::newRow("hexadecimal red") << "FF0000" << QColor(255, 0, 0);
        QTest::newRow("hexadecimal, small letters") << "00ff80" << QColor(0, 255, 128);
        QTest::newRow("two parts: black") << "255,0" << QColor(0, 0, 0);
        QTest::newRow("a part of 300") << "300,0,0" << QColor();
        QTest::newRow("a negative part") << "0,-1,0" << QColor();
        QTest::newRow("unreadable part") << "x,7,0" << QColor(0, 7, 0);
    }
    void ColourIsDecimalOrHexadecimal()
    {
        QFETCH(QString, color);
        QFETCH(QColor, expected);
        // The colour string is pasted into a one-key object, so the record itself parses even when
        // the colour does not.
        const auto record = WatermarkTextTemplate::FromJson("{\"Color\":\"" + color.toUtf8() + "\"}");
        QVERIFY(record);
        QCOMPARE(record->Color, expected);
    }
};

OFD_TEST_MAIN(TestWatermarkTextTemplate)
#include "tst_watermarktexttemplate.moc"
