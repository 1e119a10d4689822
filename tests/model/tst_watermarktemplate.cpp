/*
 * Exercises WatermarkTemplate and its text and image item classes, WartermarkTextInfo and
 * WartermarkImageInfo. A template is written by ToJson and read by FromJson as one JSON object
 * whose ListItem array holds each item as Base64 text of the item's own JSON, with a ClassType key
 * choosing the class that parses it. The cases fix page selection, the transparency-to-alpha
 * mapping, defaults, the round trip and exact key set, how absent or mistyped values are read, and
 * the layout enums derived from raw integers. FullTemplate builds the shared fixture with one item
 * of each kind.
 */
#include "model/ImageDecoding.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray Base64Of(const QByteArray &bytes)
{
    return bytes.toBase64();
}

// A template document whose "ListItem" holds these item documents, Base64 encoded.
QByteArray TemplateWithItems(const QList<QByteArray> &itemDocuments)
{
    // Each item goes in as a Base64 string, so entries that are not JSON at all still reach the
    // parser as array elements.
    QJsonArray items;
    for (const QByteArray &document : itemDocuments)
        items.append(QString::fromLatin1(Base64Of(document)));
    QJsonObject object;
    object.insert(QStringLiteral("ListItem"), items);
    return QJsonDocument(object).toJson();
}

QVariantList VariantList(const QList<int> &numbers)
{
    QVariantList list;
    for (int number : numbers)
        list.append(number);
    return list;
}

// Built fresh on each call; RoundTrip and DocumentLayout compare bytes against another call, so
// ImageToPngBytes must give identical output for the same 6x4 image.
QByteArray RedSquarePng()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return ImageToPngBytes(image);
}

// A template with every field away from its default, a text and a picture item.
QSharedPointer<WatermarkTemplate> FullTemplate()
{
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    // The 345 milliseconds are there to show that the written time keeps only whole seconds.
    watermark->CreateTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 345));
    watermark->AlginVert = 2;
    watermark->AlginHor = 0;
    watermark->RotationDegree = 30.5f;
    watermark->Transparency = 40;
    watermark->IsTile = true;
    watermark->TileMode = 1;
    watermark->TileHorSpace = 12.25f;
    watermark->TileVertSpace = 0;
    watermark->VertAlignOffset = -3.5f;
    watermark->HorAlignOffset = 4.75f;
    // Out of order and with a repeated 3, to show PageRange is stored as given, neither sorted nor
    // deduplicated.
    watermark->PageRange = {3, 1, 3};
    auto text = QSharedPointer<WartermarkTextInfo>::create();
    text->PosX = 1.5;
    text->PosY = 2.25;
    text->RotationDegree = 10;
    text->Transparency = 20;
    text->Text = QStringLiteral("内部资料");
    text->Color = QColor(10, 20, 30, 40);
    text->IsBold = true;
    text->IsItalic = true;
    text->FontName = QStringLiteral("黑体");
    text->FontSize = 8.5f;
    watermark->AddItem(text);
    auto image = QSharedPointer<WartermarkImageInfo>::create();
    image->PosX = 30;
    image->PosY = 40;
    image->ImageData = RedSquarePng();
    image->ImageFileName = QStringLiteral("/tmp/logo.png");
    image->WidthPixel = 60;
    // A fractional height checks that pixel sizes survive as floats rather than integers.
    image->HeightPixel = 40.5f;
    watermark->AddItem(image);
    return watermark;
}

} // namespace

class TestWatermarkTemplate : public QObject
{
    Q_OBJECT
private slots:
    // PageRange holds zero-based page indexes; an empty list selects no page, and -1 anywhere in
    // the list, even after other entries, selects every page.
    void AppliesToPage_data()
    {
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<QList<bool>>("pages0to3");
        QTest::newRow("empty") << QList<int>() << QList<bool>{false, false, false, false};
        QTest::newRow("every page") << QList<int>{-1} << QList<bool>{true, true, true, true};
        QTest::newRow("every page later") << QList<int>{3, -1} << QList<bool>{true, true, true, true};
        QTest::newRow("some pages") << QList<int>{0, 2} << QList<bool>{true, false, true, false};
    }

    void AppliesToPage()
    {
        QFETCH(QList<int>, range);
        QFETCH(QList<bool>, pages0to3);
        WatermarkTemplate watermark;
        watermark.PageRange = range;
        for (int page = 0; page < pages0to3.size(); ++page)
            QCOMPARE(watermark.AppliesToPage(page), pages0to3.at(page));
    }

    // Transparency is a percent clamped to 0..100, and alpha is 255 * (1 - t / 100) rounded to
    // nearest: 10 gives 229.5, so 230; 99 gives 2.55, so 3.
    void TransparencyToAlpha_data()
    {
        QTest::addColumn<float>("transparency");
        QTest::addColumn<int>("alpha");
        QTest::newRow("below") << -5.0f << 255;
        QTest::newRow("0") << 0.0f << 255;
        QTest::newRow("10") << 10.0f << 230;
        QTest::newRow("25") << 25.0f << 191;
        QTest::newRow("50") << 50.0f << 128;
        QTest::newRow("75") << 75.0f << 64;
        QTest::newRow("99") << 99.0f << 3;
        QTest::newRow("100") << 100.0f << 0;
        QTest::newRow("above") << 120.0f << 0;
    }

    void TransparencyToAlpha()
    {
        QFETCH(float, transparency);
        QFETCH(int, alpha);
        QCOMPARE(::TransparencyToAlpha(transparency), alpha);
        WartermarkTextInfo item;
        item.Transparency = transparency;
        QCOMPARE(item.Alpha(), alpha);
    }

    // The rows fit multiplying the two rounded alphas and dividing by 255: 30 and 60 give 179 and
    // 102, and 179 * 102 / 255 is about 71.6, so 72, while multiplying opacities first (0.7 * 0.4
    // * 255 = 71.4) would give 71.
    void CombinedAlpha_data()
    {
        QTest::addColumn<float>("group");
        QTest::addColumn<float>("item");
        QTest::addColumn<int>("alpha");
        QTest::newRow("half of half") << 50.0f << 50.0f << 64;
        QTest::newRow("opaque group") << 0.0f << 50.0f << 128;
        QTest::newRow("30 and 60") << 30.0f << 60.0f << 72;
        QTest::newRow("invisible group") << 100.0f << 0.0f << 0;
    }

    void CombinedAlpha()
    {
        QFETCH(float, group);
        QFETCH(float, item);
        QFETCH(int, alpha);
        QCOMPARE(::CombinedAlpha(group, item), alpha);
        WartermarkImageInfo image;
        image.Transparency = item;
        // CombinedOpacity is the unrounded product of both alphas as fractions of 255, a float in
        // 0..1 rather than an alpha byte.
        const float expected = (::TransparencyToAlpha(item) / 255.0f) * (::TransparencyToAlpha(group) / 255.0f);
        QCOMPARE(image.CombinedOpacity(group), expected);
    }

    void TextItemDefaultsAndSizes()
    {
        WartermarkTextInfo item;
        // Text items default to -45 degrees, unlike image items, which RoundTrip shows at 0.
        QCOMPARE(item.RotationDegree, -45.0f);
        QCOMPARE(item.Color, QColor(0, 0, 0, 255));
        QCOMPARE(item.FontName, QStringLiteral("宋体"));
        QVERIFY(qAbs(item.FontSize - 12.7f) < 1e-4f);
        // FontSize reads as millimetres: 12.7 * 72 / 25.4 is 36 points, and 25.4 gives 72.
        QCOMPARE(item.FontPointSize(), 36.0f);
        item.FontSize = 0;
        // A zero size falls back to the 36-point default.
        QCOMPARE(item.FontPointSize(), 36.0f);
        item.FontSize = 25.4f;
        QVERIFY(qAbs(item.FontPointSize() - 72.0f) < 1e-3f);
        item.Color = QColor(10, 20, 30, 40);
        item.Transparency = 50;
        // PaintColor keeps the colour's RGB but replaces its alpha 40 with the item's Alpha(), 128
        // for 50 percent.
        QCOMPARE(item.PaintColor(), QColor(10, 20, 30, 128));
    }

    // Every field comes back; CreateTime loses its milliseconds; items are new objects.
    void RoundTrip()
    {
        const QSharedPointer<WatermarkTemplate> original = FullTemplate();
        // FromJson(ToJson()) must rebuild the whole template; a null result would mean the written
        // text did not parse.
        const QSharedPointer<WatermarkTemplate> copy = WatermarkTemplate::FromJson(original->ToJson());
        QVERIFY(copy);
        QCOMPARE(copy->WatermarkId, original->WatermarkId);
        // Milliseconds are lost because CreateTime is written as yyyy-MM-dd HH:mm:ss text, as
        // DocumentLayout checks.
        QCOMPARE(copy->CreateTime, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(copy->AlginVert, 2);
        QCOMPARE(copy->AlginHor, 0);
        QCOMPARE(copy->RotationDegree, 30.5f);
        QCOMPARE(copy->Transparency, 40.0f);
        QCOMPARE(copy->IsTile, true);
        QCOMPARE(copy->TileMode, 1);
        QCOMPARE(copy->TileHorSpace, 12.25f);
        QCOMPARE(copy->TileVertSpace, 0.0f);
        QCOMPARE(copy->VertAlignOffset, -3.5f);
        QCOMPARE(copy->HorAlignOffset, 4.75f);
        QCOMPARE(copy->PageRange, (QList<int>{3, 1, 3}));
        QCOMPARE(copy->ListItem.size(), 2);

        const auto text = copy->ListItem.at(0).dynamicCast<WartermarkTextInfo>();
        QVERIFY(text);
        QVERIFY(text != original->ListItem.at(0));
        QCOMPARE(text->PosX, 1.5);
        QCOMPARE(text->PosY, 2.25);
        QCOMPARE(text->RotationDegree, 10.0f);
        QCOMPARE(text->Transparency, 20.0f);
        QCOMPARE(text->Text, QStringLiteral("内部资料"));
        QCOMPARE(text->Color, QColor(10, 20, 30, 40));
        QVERIFY(text->IsBold && text->IsItalic);
        QCOMPARE(text->FontName, QStringLiteral("黑体"));
        QCOMPARE(text->FontSize, 8.5f);

        const auto image = copy->ListItem.at(1).dynamicCast<WartermarkImageInfo>();
        QVERIFY(image);
        QCOMPARE(image->PosX, 30.0);
        QCOMPARE(image->PosY, 40.0);
        // Never set in FullTemplate, so this is the image item's default rotation.
        QCOMPARE(image->RotationDegree, 0.0f);
        QCOMPARE(image->ImageData, RedSquarePng());
        QCOMPARE(image->ImageFileName, QStringLiteral("/tmp/logo.png"));
        QCOMPARE(image->WidthPixel, 60.0f);
        QCOMPARE(image->HeightPixel, 40.5f);
        // GetImage decodes ImageData; size and a sample pixel show the PNG survived Base64 inside
        // the item document.
        QCOMPARE(image->GetImage().size(), QSize(6, 4));
        QCOMPARE(image->GetImage().pixelColor(2, 2), QColor(Qt::red));

        // A clone's items are its own: editing one leaves the original alone.
        const QSharedPointer<WatermarkTemplate> clone = original->Clone();
        // Clone must copy each item rather than share pointers, or this edit would show through
        // the original.
        clone->ListItem.at(0).dynamicCast<WartermarkTextInfo>()->Text = QStringLiteral("副本");
        QCOMPARE(original->ListItem.at(0).dynamicCast<WartermarkTextInfo>()->Text, QStringLiteral("内部资料"));
    }

    // Every key is written; items are Base64 of their own documents naming their class.
    void DocumentLayout()
    {
        const QByteArray json = FullTemplate()->ToJson();
        // The four-space indent shows the document is written in indented form, not compact.
        QVERIFY(json.contains("\n    \"AlginHor\""));
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        const QStringList keys{"WatermarkId", "CreateTime", "AlginVert", "AlginHor", "RotationDegree",
                               "Transparency", "IsTile", "TileMode", "TileHorSpace", "TileVertSpace",
                               "VertAlignOffset", "HorAlignOffset", "ListItem", "PageRange"};
        // Same count as the list, so ToJson writes no key beyond these fourteen.
        QCOMPARE(object.keys().size(), keys.size());
        for (const QString &key : keys)
            QVERIFY2(object.contains(key), qPrintable(key));
        QCOMPARE(object.value("CreateTime").toString(), QStringLiteral("2024-05-06 07:08:09"));
        const QJsonArray items = object.value("ListItem").toArray();
        const QJsonObject text =
            QJsonDocument::fromJson(QByteArray::fromBase64(items.at(0).toString().toLatin1())).object();
        QCOMPARE(text.value("ClassType").toString(), QStringLiteral("WartermarkTextInfo"));
        QCOMPARE(text.value("ColorA").toInt(), 40);
        const QJsonObject image =
            QJsonDocument::fromJson(QByteArray::fromBase64(items.at(1).toString().toLatin1())).object();
        QCOMPARE(image.value("ClassType").toString(), QStringLiteral("WartermarkImageInfo"));
        // Image bytes are nested Base64: a string inside an item document that is itself Base64
        // within ListItem.
        QCOMPARE(QByteArray::fromBase64(image.value("ImageData").toString().toLatin1()), RedSquarePng());
    }

    // Absent keys keep defaults; present keys of the wrong kind give 0, false or empty.
    void ValueConversion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // These three rows give the defaults for absent keys: TileHorSpace 5, TileMode -1 and
        // AlginVert 1.
        QTest::newRow("absent space") << QByteArray("{}") << "TileHorSpace" << QVariant(5.0f);
        QTest::newRow("absent tile mode") << QByteArray("{}") << "TileMode" << QVariant(-1);
        QTest::newRow("absent alignment") << QByteArray("{}") << "AlginVert" << QVariant(1);
        // A string is not converted to a number, even when it spells one.
        QTest::newRow("space as string") << QByteArray(R"({"TileHorSpace": "7"})") << "TileHorSpace" << QVariant(0.0f);
        // Integer fields accept only whole JSON numbers; 1.5 reads as 0.
        QTest::newRow("fractional integer") << QByteArray(R"({"AlginVert": 1.5})") << "AlginVert" << QVariant(0);
        // 5e10 exceeds the 32-bit int range and reads as 0 rather than wrapping or clamping.
        QTest::newRow("integer beyond 32 bits") << QByteArray(R"({"TileMode": 5e10})") << "TileMode" << QVariant(0);
        // 1e300 cannot be held in a float and reads as 0, not infinity.
        QTest::newRow("float beyond single") << QByteArray(R"({"TileVertSpace": 1e300})") << "TileVertSpace"
                                             << QVariant(0.0f);
        // Booleans must be JSON true or false; the number 1 reads as false.
        QTest::newRow("boolean as number") << QByteArray(R"({"IsTile": 1})") << "IsTile" << QVariant(false);
        QTest::newRow("id as number") << QByteArray(R"({"WatermarkId": 5})") << "WatermarkId" << QVariant(QString());
        QTest::newRow("rotation as null") << QByteArray(R"({"RotationDegree": null})") << "RotationDegree"
                                          << QVariant(0.0f);
        QTest::newRow("pages as text") << QByteArray(R"({"PageRange": "1"})") << "PageRange"
                                       << QVariant(QVariantList());
        // Entries are converted one by one and kept in place: 2.5 and "a" become 0 while 4 and -1
        // pass through.
        QTest::newRow("pages with bad entries") << QByteArray(R"({"PageRange": [4, 2.5, "a", -1]})") << "PageRange"
                                                << QVariant(QVariantList{4, 0, 0, -1});
    }

    void ValueConversion()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QSharedPointer<WatermarkTemplate> watermark = WatermarkTemplate::FromJson(json);
        QVERIFY(watermark);
        // Fields are wrapped in QVariant with their own types, so each expected value in the rows
        // uses the matching type, e.g. 5.0f for a float.
        const QMap<QString, QVariant> fields{
            {"TileHorSpace", watermark->TileHorSpace},
            {"TileVertSpace", watermark->TileVertSpace},
            {"TileMode", watermark->TileMode},
            {"AlginVert", watermark->AlginVert},
            {"IsTile", watermark->IsTile},
            {"WatermarkId", watermark->WatermarkId},
            {"RotationDegree", watermark->RotationDegree},
            {"PageRange", VariantList(watermark->PageRange)},
        };
        QCOMPARE(fields.value(field), expected);
    }

    // Only a JSON object counts as a template: empty text, a cut-off object, an array and a bare
    // number each make FromJson return null.
    void NotATemplate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("broken") << QByteArray("{\"WatermarkId\": ");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("number") << QByteArray("5");
    }

    void NotATemplate()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!WatermarkTemplate::FromJson(json));
    }

    void CreateTimeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<bool>("now");
        // Text in the written yyyy-MM-dd HH:mm:ss form is read back exactly.
        QTest::newRow("whole") << "2023-11-12 13:14:15" << QDateTime(QDate(2023, 11, 12), QTime(13, 14, 15)) << false;
        // Text not in that form gives the current time instead of an invalid one.
        QTest::newRow("no separators") << "20231112" << QDateTime() << true;
        QTest::newRow("empty, as an invalid time is written") << "" << QDateTime() << true;
        // Text shaped like the format but with month 13, day 40 and hour 25 gives an invalid time,
        // not the current one, unlike the two rows above.
        QTest::newRow("out of range") << "2023-13-40 25:00:00" << QDateTime() << false;
    }

    void CreateTimeText()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(bool, now);
        // One second of slack before the call, so a current time taken inside FromJson still
        // compares at or after it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QJsonObject object;
        object.insert("CreateTime", text);
        const QSharedPointer<WatermarkTemplate> watermark = WatermarkTemplate::FromJson(QJsonDocument(object).toJson());
        QVERIFY(watermark);
        if (now) {
            QVERIFY(watermark->CreateTime >= before);
            QVERIFY(watermark->CreateTime <= QDateTime::currentDateTime());
        } else if (!expected.isValid()) {
            QVERIFY(!watermark->CreateTime.isValid());
        } else {
            QCOMPARE(watermark->CreateTime, expected);
        }
    }

    // Entries no class accepts are dropped, the others kept in order.
    void ItemEntries()
    {
        const QByteArray good1 = R"({"ClassType": "WartermarkTextInfo", "Text": "a"})";
        const QByteArray wrongCase = R"({"ClassType": "wartermarkTextInfo", "Text": "b"})";
        const QByteArray noClass = R"({"Text": "c"})";
        const QByteArray good2 = R"({"ClassType": "WartermarkImageInfo", "ImageFileName": "d.png"})";
        // Of five entries only good1 and good2 survive: a ClassType differing only in case, text
        // that is not JSON and an object without ClassType are each skipped, and order is kept.
        const QSharedPointer<WatermarkTemplate> watermark =
            WatermarkTemplate::FromJson(TemplateWithItems({good1, wrongCase, "not json", noClass, good2}));
        QVERIFY(watermark);
        QCOMPARE(watermark->ListItem.size(), 2);
        QCOMPARE(watermark->ListItem.at(0).dynamicCast<WartermarkTextInfo>()->Text, QStringLiteral("a"));
        QCOMPARE(watermark->ListItem.at(1).dynamicCast<WartermarkImageInfo>()->ImageFileName,
                 QStringLiteral("d.png"));
        // A ListItem that is not an array still gives a template, just with no items.
        QVERIFY(!WatermarkTemplate::FromJson(R"({"ListItem": 3})")->ListItem.size());
    }

    void ItemReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QColor>("color");
        // A position is taken only when both PosX and PosY are present; PosX alone leaves the
        // default (0, 0).
        QTest::newRow("PosX alone") << QByteArray(R"({"ClassType": "WartermarkTextInfo", "PosX": 5})") << QPointF()
                                    << QColor(0, 0, 0, 255);
        QTest::newRow("both positions") << QByteArray(R"({"ClassType": "WartermarkTextInfo", "PosX": 5, "PosY": 6})")
                                        << QPointF(5, 6) << QColor(0, 0, 0, 255);
        // Colour likewise needs all four components; without ColorA the default opaque black
        // stays.
        QTest::newRow("colour without alpha")
            << QByteArray(R"({"ClassType": "WartermarkTextInfo", "ColorR": 9, "ColorG": 9, "ColorB": 9})") << QPointF()
            << QColor(0, 0, 0, 255);
        // Fractional components are truncated, so 9.9 becomes 9, not 10.
        QTest::newRow("colour truncated")
            << QByteArray(R"({"ClassType": "WartermarkTextInfo", "ColorR": 9.9, "ColorG": 8, "ColorB": 7, "ColorA": 6})")
            << QPointF() << QColor(9, 8, 7, 6);
        // A component above 255 gives an invalid QColor rather than clamping or keeping the
        // default.
        QTest::newRow("component out of range")
            << QByteArray(R"({"ClassType": "WartermarkTextInfo", "ColorR": 300, "ColorG": 8, "ColorB": 7, "ColorA": 6})")
            << QPointF() << QColor();
    }

    void ItemReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QPointF, position);
        QFETCH(QColor, color);
        const QSharedPointer<WartermarkTextInfo> item = WartermarkTextInfo::FromJson(json);
        QVERIFY(item);
        QCOMPARE(QPointF(item->PosX, item->PosY), position);
        QCOMPARE(item->Color, color);
        // The same text-class document must not parse as an image item.
        QVERIFY(!WartermarkImageInfo::FromJson(json));
    }

    // A picture that does not decode gives a null image, and the next call tries again.
    void ImageDecodeRetries()
    {
        WartermarkImageInfo image;
        image.ImageData = "not a picture";
        // A failed decode returns a null image and is not remembered, so the next call decodes
        // again.
        QVERIFY(image.GetImage().isNull());
        image.ImageData = RedSquarePng();
        QCOMPARE(image.GetImage().size(), QSize(6, 4));
        image.ImageData.clear();
        // Once decoded, the image is kept: clearing ImageData afterwards still returns the 6x4
        // picture.
        QCOMPARE(image.GetImage().size(), QSize(6, 4));
    }

    void SortAndTopLeft()
    {
        auto older = QSharedPointer<WatermarkTemplate>::create();
        older->CreateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
        auto newer = QSharedPointer<WatermarkTemplate>::create();
        newer->CreateTime = QDateTime(QDate(2021, 1, 1), QTime(0, 0));
        auto middle = QSharedPointer<WatermarkTemplate>::create();
        middle->CreateTime = QDateTime(QDate(2020, 6, 1), QTime(0, 0));
        const QList<QSharedPointer<WatermarkTemplate>> input{older, newer, middle};
        // SortByCreateTime returns a new list, newest first; the input keeps its order.
        QCOMPARE(WatermarkTemplate::SortByCreateTime(input), (QList<QSharedPointer<WatermarkTemplate>>{newer, middle, older}));
        QCOMPARE(input.first(), older);

        // A template with no items reports (0, 0).
        QCOMPARE(older->ItemsTopLeft(), QPointF(0, 0));
        // The text item at (1.5, 2.25) lies above and left of the image at (30, 40), so its
        // position is the result.
        QCOMPARE(FullTemplate()->ItemsTopLeft(), QPointF(1.5, 2.25));
    }

    void LayoutValues_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("tileMode");
        // Values outside the known range, -1 and 3, fall back to Start alignment and the Spaced
        // tile mode.
        QTest::newRow("-1") << -1 << int(WatermarkAlign_Start) << int(WatermarkTileMode_Spaced);
        QTest::newRow("0") << 0 << int(WatermarkAlign_Start) << int(WatermarkTileMode_TwoRows);
        QTest::newRow("2") << 2 << int(WatermarkAlign_End) << int(WatermarkTileMode_FourRows);
        QTest::newRow("3") << 3 << int(WatermarkAlign_Start) << int(WatermarkTileMode_Spaced);
    }

    void LayoutValues()
    {
        QFETCH(int, value);
        QFETCH(int, align);
        QFETCH(int, tileMode);
        WatermarkTemplate watermark;
        watermark.AlginVert = value;
        watermark.AlginHor = value;
        watermark.TileMode = value;
        QCOMPARE(int(watermark.VertAlign()), align);
        QCOMPARE(int(watermark.HorAlign()), align);
        QCOMPARE(int(watermark.EffectiveTileMode()), tileMode);
    }

    void NewIdsAreUuids()
    {
        const QString id = NewWatermarkId();
        // 36 characters without braces matches the textual UUID with four hyphens, here in lower
        // case.
        QCOMPARE(id.size(), 36);
        QCOMPARE(id, id.toLower());
        QVERIFY(!id.contains('{'));
        QVERIFY(id != NewWatermarkId());
    }
};

OFD_TEST_MAIN(TestWatermarkTemplate)
#include "tst_watermarktemplate.moc"
