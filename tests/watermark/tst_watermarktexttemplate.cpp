/*
 * Tests a parser that reads a flat JSON object describing a single-text watermark and turns it
 * into a WatermarkTemplate holding one WartermarkTextInfo item. FromJson gives a false-testing
 * result for any malformed input, so every test checks the result before using it.
 * ToWatermarkTemplate supplies defaults for fields the object leaves out, and ToJson writes the
 * record back to JSON. The tests cover the defaults, the mapping of every field, a JSON round
 * trip, the accepted colour spellings and a table of refused inputs.
 */
#include "model/WartermarkTextInfo.h"
#include "watermark/WatermarkTextTemplate.h"
#include "support/TestMain.h"

class TestWatermarkTextTemplate : public QObject
{
    Q_OBJECT
private slots:
    // Only "Text": centred, not tiled, no pages, one text item in 6 mm turned by -45 degrees.
    void OnlyText()
    {
        const auto record = WatermarkTextTemplate::FromJson(R"({"Text": "副本"})");
        QVERIFY(record);
        // An absent Color stays invalid in the record, yet the item still gets opaque black, as
        // the last check shows.
        QVERIFY(!record->Color.isValid());
        const QSharedPointer<WatermarkTemplate> watermark = record->ToWatermarkTemplate();
        QCOMPARE(watermark->AlginVert, 1);
        QCOMPARE(watermark->AlginHor, 1);
        QVERIFY(!watermark->IsTile);
        // -1 is the tile mode the template gets when none is taken from the object.
        QCOMPARE(watermark->TileMode, -1);
        QVERIFY(watermark->PageRange.isEmpty());
        // An empty PageRange covers no page at all, not even page 0.
        QVERIFY(!watermark->AppliesToPage(0));
        QCOMPARE(watermark->ListItem.size(), 1);
        const auto item = watermark->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QVERIFY(item);
        QCOMPARE(item->Text, QStringLiteral("副本"));
        QCOMPARE(item->FontSize, 6.0f);
        QCOMPARE(item->FontName, QString());
        QCOMPARE(item->RotationDegree, -45.0f);
        QCOMPARE(item->Color, QColor(0, 0, 0, 255));
    }

    // Every field reaches the template; TileMode in the object is ignored.
    void FieldsReachTemplate()
    {
        // A TileVertSpace of 0 is accepted; only negative spaces are refused by the malformed
        // table. A PageRange of [-1] covers every page.
        const QByteArray json = R"({"WatermarkId": "wm-1", "CreateTime": "2024-02-03 04:05:06", "AlginVert": 0,
            "AlginHor": 2, "VertAlignOffset": 1.5, "HorAlignOffset": -2.5, "RotationDegree": 45,
            "Transparency": 30, "IsTile": true, "TileHorSpace": 7, "TileVertSpace": 0, "TileMode": 2,
            "PageRange": [-1], "Text": "内部资料", "Color": "255,0,0", "IsBold": true, "IsItalic": true,
            "FontName": "黑体", "FontSize": 9})";
        const auto record = WatermarkTextTemplate::FromJson(json);
        QVERIFY(record);
        const QSharedPointer<WatermarkTemplate> watermark = record->ToWatermarkTemplate();
        QCOMPARE(watermark->WatermarkId, QStringLiteral("wm-1"));
        QCOMPARE(watermark->CreateTime, QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
        QCOMPARE(watermark->AlginVert, 0);
        QCOMPARE(watermark->AlginHor, 2);
        QCOMPARE(watermark->VertAlignOffset, 1.5f);
        QCOMPARE(watermark->HorAlignOffset, -2.5f);
        QCOMPARE(watermark->RotationDegree, 45.0f);
        QCOMPARE(watermark->Transparency, 30.0f);
        QVERIFY(watermark->IsTile);
        // The object asks for TileMode 2, but the template still gets -1.
        QCOMPARE(watermark->TileMode, -1);
        QCOMPARE(watermark->TileHorSpace, 7.0f);
        QCOMPARE(watermark->TileVertSpace, 0.0f);
        // With [-1], pages 0 and 41 are both covered, which shows the range is not read as a
        // single page number.
        QVERIFY(watermark->AppliesToPage(0) && watermark->AppliesToPage(41));
        const auto item = watermark->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QCOMPARE(item->Text, QStringLiteral("内部资料"));
        QCOMPARE(item->Color, QColor(255, 0, 0));
        QVERIFY(item->IsBold && item->IsItalic);
        QCOMPARE(item->FontName, QStringLiteral("黑体"));
        QCOMPARE(item->FontSize, 9.0f);
        // 45 for the group and -45 for the item: the text runs level.
        QCOMPARE(watermark->RotationDegree + item->RotationDegree, 0.0f);

        // Parsing the record's own ToJson and writing it again gives identical bytes, so the
        // written form is stable.
        const auto again = WatermarkTextTemplate::FromJson(record->ToJson());
        QVERIFY(again);
        QCOMPARE(again->ToJson(), record->ToJson());
    }

    void Colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("decimal parts") << "255,0,0" << QColor(255, 0, 0);
        // Blanks around the decimal parts are trimmed.
        QTest::newRow("decimal with blanks") << " 0, 128 ,255" << QColor(0, 128, 255);
        QTest::newRow("hex upper") << "FF0000" << QColor(255, 0, 0);
        // The hex form is accepted in either case, with or without a leading "#".
        QTest::newRow("hex lower with hash") << "#00ff7f" << QColor(0, 255, 127);
    }

    void Colors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The colour text is spliced into the JSON string value with arg, so each table row is
        // tested as the value of Color.
        const auto record = WatermarkTextTemplate::FromJson(QStringLiteral(R"({"Text": "a", "Color": "%1"})").arg(text).toUtf8());
        QVERIFY(record);
        QCOMPARE(record->Color, color);
        // Neither colour form carries an alpha part, so the colour is always fully opaque.
        QCOMPARE(record->Color.alpha(), 255);
    }

    // A host gets no watermark, not a guessed one, for anything malformed.
    void Malformed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"Text\": ");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray(R"(["Text"])");
        QTest::newRow("text as number") << QByteArray(R"({"Text": 5})");
        // Types are not coerced: a numeric field given as a string refuses the whole object.
        QTest::newRow("space as string") << QByteArray(R"({"Text": "a", "TileHorSpace": "7"})");
        QTest::newRow("negative space") << QByteArray(R"({"Text": "a", "TileVertSpace": -1})");
        // Alignments must be whole numbers, and 3 is refused while 0, 1 and 2 are accepted
        // elsewhere.
        QTest::newRow("fractional alignment") << QByteArray(R"({"Text": "a", "AlginVert": 1.5})");
        QTest::newRow("unknown alignment") << QByteArray(R"({"Text": "a", "AlginHor": 3})");
        QTest::newRow("transparency above 100") << QByteArray(R"({"Text": "a", "Transparency": 150})");
        QTest::newRow("tile as number") << QByteArray(R"({"Text": "a", "IsTile": 1})");
        QTest::newRow("pages as text") << QByteArray(R"({"Text": "a", "PageRange": "1,2"})");
        // -1 is the only negative page number accepted.
        QTest::newRow("page below -1") << QByteArray(R"({"Text": "a", "PageRange": [0, -2]})");
        QTest::newRow("fractional page") << QByteArray(R"({"Text": "a", "PageRange": [1.5]})");
        QTest::newRow("time without separators") << QByteArray(R"({"Text": "a", "CreateTime": "yesterday"})");
        QTest::newRow("time out of range") << QByteArray(R"({"Text": "a", "CreateTime": "2024-13-01 00:00:00"})");
        QTest::newRow("two colour parts") << QByteArray(R"({"Text": "a", "Color": "255,0"})");
        QTest::newRow("colour part 300") << QByteArray(R"({"Text": "a", "Color": "300,0,0"})");
        QTest::newRow("colour not hex") << QByteArray(R"({"Text": "a", "Color": "red"})");
        // Seven hex digits exceed the 24 bits of an RGB colour.
        QTest::newRow("colour beyond 24 bits") << QByteArray(R"({"Text": "a", "Color": "1FF0000"})");
        QTest::newRow("colour as number") << QByteArray(R"({"Text": "a", "Color": 255})");
        // 1e300 is a valid JSON number but overflows a float, so it is refused rather than
        // clamped.
        QTest::newRow("font size beyond single") << QByteArray(R"({"Text": "a", "FontSize": 1e300})");
    }

    void Malformed()
    {
        QFETCH(QByteArray, json);
        // Every row must give no record at all, not a partial one.
        QVERIFY(!WatermarkTextTemplate::FromJson(json));
    }
};

OFD_TEST_MAIN(TestWatermarkTextTemplate)
#include "tst_watermarktexttemplate.moc"
