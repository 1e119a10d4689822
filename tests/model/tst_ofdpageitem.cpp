/*
 * Checks how page objects are read from layer XML: creation by element name, number and boolean
 * parsing, common attributes, draw-param inheritance, text codes and glyphs, path styles, images,
 * video and actions. Most tests run twice through AddBothModes, once with the streaming reader and
 * once with the parsed tree, so both readers are held to the same expectations. Where the two
 * differ (Alpha on paths, actions, video), the test pins down each side. Every test builds a fresh
 * ResourceDocument that supplies draw params, fonts and media and counts its lookups. That lets
 * tests assert that an item's caches ask the document only once, even across threads.
 */
#include "PageObjectFixture.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "fonts/FreeTypeFace.h"
#include "model/OfdActionTrigger.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageItemVideo.h"
#include "model/OfdPageLayer.h"
#include "model/ImageDecoding.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXml.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtConcurrent>

namespace {

// Chooses the reader ReadOne uses: Stream drives the streaming reader, Tree parses the layer into
// a node tree first.
enum class Mode { Stream, Tree };

// Wraps the object in a layer with the fixture's Layer, reads it in the chosen mode and returns
// the first item; value(0) yields a null pointer when the reader created no item, which
// ReadsVideoFromTreesOnly relies on.
QSharedPointer<OfdPageItem> ReadOne(const QString &objectXml, const QSharedPointer<OfdFileManageBase> &document,
                                    Mode mode)
{
    const QByteArray layer = Layer(objectXml);
    const auto block = mode == Mode::Stream ? ReadLayerStream(layer, document) : ReadLayerTree(layer, document);
    return block->GetPageItems()->value(0);
}

// dynamicCast gives a null pointer when the item is of another type, so verifying the result also
// checks which class the reader created; the template keyword is needed because the call depends
// on Item.
template <typename Item>
QSharedPointer<Item> ReadAs(const QString &objectXml, const QSharedPointer<OfdFileManageBase> &document, Mode mode)
{
    return ReadOne(objectXml, document, mode).template dynamicCast<Item>();
}

// Adds the row once per reading mode.
template <typename... Values>
void AddBothModes(const char *name, Values... values)
{
    for (const Mode mode : {Mode::Stream, Mode::Tree}) {
        // The row name gets a mode suffix, for example "absent/stream", and Mode is always the
        // first value, so each _data function using this must declare the mode column first and
        // then columns matching the order of values.
        QTestData &row = QTest::addRow("%s/%s", name, mode == Mode::Stream ? "stream" : "tree") << mode;
        ((row << values), ...);
    }
}

// Code point and position of one character, filled from the text code list's out-parameters.
struct CharInfo
{
    uint code = 0;
    double x = 0;
    double y = 0;
};

// All fields start at zero before GetCharInfo writes into them.
CharInfo CharAt(const OfdPageItemText &text, int index)
{
    CharInfo info;
    text.TextCodes->GetCharInfo(index, info.code, info.x, info.y);
    return info;
}

// Returns an empty array when the font file cannot be opened;
// BuildsTheGlyphListFromTheEmbeddedFont skips on that.
QByteArray DejaVuBytes()
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Registers Mode as a metatype so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Mode)

class TestOfdPageItem : public QObject
{
    Q_OBJECT
private slots:
    // Names must match exactly: the four known element names map to types 1 to 4, and both a
    // lower-case spelling and an unsupported object name create nothing.
    void CreatesObjectsByExactName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("text") << "TextObject" << 1;
        QTest::newRow("path") << "PathObject" << 2;
        QTest::newRow("image") << "ImageObject" << 3;
        QTest::newRow("video") << "VideoObject" << 4;
        QTest::newRow("lower case") << "textobject" << -1;
        QTest::newRow("other") << "CompositeObject" << -1;
    }

    void CreatesObjectsByExactName()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        const QSharedPointer<OfdPageItem> item = OfdPageItem::CreatePageItemByName(name);
        // A null item is mapped to -1 so a single comparison covers both the created and the
        // rejected rows.
        QCOMPARE(item ? item->GetType() : -1, type);
    }

    // Pins the integer reader's edge cases: leading spaces are skipped but a tab is not, so "\t7"
    // gives 0; reading stops at a unit suffix; a lone sign or empty text gives 0; an exponent is
    // applied (1e3 is 1000); an out-of-range value clamps to INT_MAX.
    void ReadsIntegerCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("blanks and unit") << "  -12px" << -12;
        QTest::newRow("tab") << "\t7" << 0;
        QTest::newRow("lone minus") << "-" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("exponent") << "1e3" << 1000;
        QTest::newRow("too large") << "99999999999" << INT_MAX;
    }

    void ReadsIntegerCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The parser takes a length and a QChar pointer rather than a QString.
        QCOMPARE(OfdPageItem::ParseIntChars(text.size(), text.constData()), value);
    }

    // Unlike the integer reader, the double reader does not skip a leading blank, so " 2" reads as
    // 0. An exponent is applied in either case: "25E-1" is 25 times ten to the minus one, which is
    // 2.5.
    void ReadsDoubleCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("no integer digits") << "-.5" << -0.5;
        QTest::newRow("trailing point") << "3." << 3.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("negative exponent") << "25E-1" << 2.5;
        QTest::newRow("leading blank") << " 2" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
    }

    void ReadsDoubleCharacters()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(OfdPageItem::ParseDoubleChars(text.size(), text.constData()), value);
    }

    // Missing or empty Visible keeps the default true; "1" is true, while "0", "FALSE" and "yes"
    // all read as false.
    void ReadsVisibleAsXsBoolean_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<bool>("visible");
        AddBothModes("absent", QString(), true);
        AddBothModes("empty", QStringLiteral(" Visible=\"\""), true);
        AddBothModes("FALSE", QStringLiteral(" Visible=\"FALSE\""), false);
        AddBothModes("yes", QStringLiteral(" Visible=\"yes\""), false);
        AddBothModes("one", QStringLiteral(" Visible=\"1\""), true);
        AddBothModes("zero", QStringLiteral(" Visible=\"0\""), false);
    }

    void ReadsVisibleAsXsBoolean()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, attribute);
        QFETCH(bool, visible);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        // The same attribute is checked on text, path and image objects; %2 carries its own
        // leading space, so an absent attribute leaves a bare element.
        for (const QString &name : {QStringLiteral("TextObject"), QStringLiteral("PathObject"), QStringLiteral("ImageObject")}) {
            const auto item = ReadOne(QStringLiteral("<%1 ID=\"1\"%2/>").arg(name, attribute), document, mode);
            QVERIFY(item);
            QCOMPARE(item->Visible, visible);
        }
    }

    void ReadsCommonAttributes_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    void ReadsCommonAttributes()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        // Uses the ofd: prefix to show that prefixed element names are accepted.
        const auto item = ReadOne(QStringLiteral("<ofd:PathObject ID=\"700\" Boundary=\"1 2 30 40\" CTM=\"2 0 0 2 5 6\" "
                                                 "DrawParam=\"4\"/>"),
                                  document, mode);
        QCOMPARE(item->ID, 700);
        QCOMPARE(item->Boundary, QRectF(1, 2, 30, 40));
        // The CTM is compared through ToText, so it must round-trip to the same six numbers.
        QCOMPARE(item->CTM.ToText(), QStringLiteral("2 0 0 2 5 6"));
        QCOMPARE(item->DrawParam, QStringLiteral("4"));
        // Every ID read moves the document's counter past it.
        QCOMPARE(document->NewObjectId(), 701);
    }

    void ReadsAlphaWithinRange_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // Alpha is clamped into 0..255: 300 becomes 255, -4 becomes 0, and 128 is kept.
    void ReadsAlphaWithinRange()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        QCOMPARE(ReadOne(QStringLiteral("<TextObject Alpha=\"300\"/>"), document, mode)->Alpha, 255);
        QCOMPARE(ReadOne(QStringLiteral("<ImageObject Alpha=\"-4\"/>"), document, mode)->Alpha, 0);
        QCOMPARE(ReadOne(QStringLiteral("<ImageObject Alpha=\"128\"/>"), document, mode)->Alpha, 128);
    }

    // Raw Alpha text is answered by a streamed text object and by a tree-read path, but not by a
    // streamed path or image, and a text object without the attribute answers a null string.
    void AnswersAlphaOfStreamedTextOnly()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const QString alpha = QStringLiteral("Alpha");
        QCOMPARE(ReadOne(QStringLiteral("<TextObject Alpha=\"128\"/>"), document, Mode::Stream)->GetAttribute(alpha),
                 QStringLiteral("128"));
        QVERIFY(ReadOne(QStringLiteral("<TextObject/>"), document, Mode::Stream)->GetAttribute(alpha).isNull());
        QVERIFY(ReadOne(QStringLiteral("<PathObject Alpha=\"128\"/>"), document, Mode::Stream)->GetAttribute(alpha).isNull());
        QVERIFY(ReadOne(QStringLiteral("<ImageObject Alpha=\"128\"/>"), document, Mode::Stream)->GetAttribute(alpha).isNull());
        QCOMPARE(ReadOne(QStringLiteral("<PathObject Alpha=\"128\"/>"), document, Mode::Tree)->GetAttribute(alpha),
                 QStringLiteral("128"));
    }

    void FallsBackOnTheLayerDrawParam_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // An empty DrawParam on the object lets the layer's DrawParam 12 apply. The layer is built by
    // hand instead of via ReadOne because its own attribute carries the fallback; the page links
    // it to the document.
    void FallsBackOnTheLayerDrawParam()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->AddDrawParam(QStringLiteral("<DrawParam ID=\"12\"><FillColor Value=\"0 0 255\"/></DrawParam>"));
        const auto page = QSharedPointer<OfdXml>::create();
        page->SetFileManage(document);
        const auto layer = QSharedPointer<OfdPageLayer>::create();
        layer->SetWeakSelf(layer);
        layer->SetPage(page);
        const QByteArray xml = "<Layer DrawParam=\"12\"><PathObject ID=\"3\" DrawParam=\"\"/></Layer>";
        // Tree mode hands the parsed layer over whole; stream mode reads the layer's attributes
        // first, then passes each child element to ReadElement in order.
        if (mode == Mode::Tree) {
            layer->ParseXml(ParseXml(xml));
        } else {
            QXmlStreamReader reader(xml);
            reader.readNextStartElement();
            layer->ReadAttributes(reader.attributes());
            while (reader.readNextStartElement())
                layer->ReadElement(reader, reader.name());
        }
        const QSharedPointer<OfdPageItem> item = layer->GetPageItems()->value(0);
        QVERIFY(item);
        QCOMPARE(item->GetDrawParamId(), QStringLiteral("12"));
        // Lookups are counted only after reading, so the cache accessors, colour queries and the
        // FillColor comparison below must together cost exactly one lookup.
        const int lookups = document->drawParamLookups;
        QCOMPARE(item->GetCachedDrawParam(), document->drawParams.value(12).data());
        // Index 0 yields the draw param's fill colour; indexes 1 and 2 yield nothing here because
        // that draw param defines only FillColor.
        QCOMPARE(item->GetCachedDrawParamColor(0)->Value, QVector<float>({0, 0, 255}));
        QVERIFY(!item->GetCachedDrawParamColor(1));
        QVERIFY(!item->GetCachedDrawParamColor(2));
        // The path's own stroke and fill colours came from there too.
        QCOMPARE(item.dynamicCast<OfdPageItemPath>()->FillColor, document->drawParams.value(12)->FillColor);
        QCOMPARE(document->drawParamLookups, lookups + 1);
    }

    // A draw param missing at the first lookup stays missing in the cache even after it is added
    // to the document, and that costs one lookup; GetDrawParam still finds it afterwards.
    void KeepsAMissingDrawParamMissing()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto item = ReadOne(QStringLiteral("<PathObject DrawParam=\"5\"/>"), document, Mode::Stream);
        const int lookups = document->drawParamLookups;
        QVERIFY(!item->GetCachedDrawParam());
        document->AddDrawParam(QStringLiteral("<DrawParam ID=\"5\"/>"));
        QVERIFY(!item->GetCachedDrawParam());
        QCOMPARE(document->drawParamLookups, lookups + 1);
        QVERIFY(item->GetDrawParam());
    }

    void ReadsTextCodesAndGlyphs_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // DeltaX "g 2 3" applies the step 3 twice, so from X=1 the characters sit at 1, 4 and 7. The
    // second TextCode restarts at its own X=20, and with no DeltaX its next character is expected
    // at 22.
    void ReadsTextCodesAndGlyphs()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto text = ReadAs<OfdPageItemText>(
            QStringLiteral("<ofd:TextObject ID=\"5\" Font=\"3\" Size=\"4\" Weight=\"700\" Italic=\"true\" HScale=\"0.5\" "
                           "ReadDirection=\"0\" CTM=\"1 0 0 1 2 3\">"
                           "<ofd:FillColor Value=\"255 0 0\" Alpha=\"128\"/>"
                           "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\"><ofd:Glyphs>36 37</ofd:Glyphs></ofd:CGTransform>"
                           "<ofd:TextCode X=\"1\" Y=\"5\" DeltaX=\"g 2 3\">A\U00020000中</ofd:TextCode>"
                           "<ofd:TextCode X=\"20\" Y=\"6\">xy</ofd:TextCode>"
                           "</ofd:TextObject>"),
            document, mode);
        QVERIFY(text);
        QCOMPARE(text->Font, 3);
        QCOMPARE(text->Size, 4.0f);
        QCOMPARE(text->Weight, 700);
        QVERIFY(text->Italic);
        QCOMPARE(text->HScale, 0.5f);
        QCOMPARE(text->CTM.ToText(), QStringLiteral("1 0 0 1 2 3"));
        QCOMPARE(text->FillColor->Value, QVector<float>({255, 0, 0}));
        QCOMPARE(text->FillColor->Alpha, 128);
        // Each colour's Owner points back to the item that holds it.
        QCOMPARE(text->FillColor->Owner.toStrongRef(), text.staticCast<OfdPageItem>());
        // Five characters: A, the supplementary code point, the CJK character, then x and y; the
        // surrogate pair counts as one.
        QCOMPARE(text->TextCodes->GetCharCount(), 5);
        const QVector<QPointF> positions{{1, 5}, {4, 5}, {7, 5}, {20, 6}, {22, 6}};
        for (int i = 0; i < positions.size(); ++i) {
            const CharInfo info = CharAt(*text, i);
            QCOMPARE(QPointF(info.x, info.y), positions.at(i));
        }
        // A character outside the BMP stays one character.
        QCOMPARE(CharAt(*text, 1).code, 0x20000u);
        // Glyph text comes from the CGTransform, and an index beyond its two glyphs answers -1.
        QCOMPARE(text->GetGlyphText(), QStringLiteral("36 37"));
        QCOMPARE(text->GetCGTransform()->GetGlyphIndex(1), 37);
        QCOMPARE(text->GetCGTransform()->GetGlyphIndex(2), -1);
    }

    void KeepsTheFirstGlyphsAndTheLastColour_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // With repeated children, the second FillColor replaces the first. GetGlyphText reports only
    // the first CGTransform, while Mappings keep both, so code 1 still maps to glyph 6.
    void KeepsTheFirstGlyphsAndTheLastColour()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto text = ReadAs<OfdPageItemText>(
            QStringLiteral("<TextObject Size=\"2\"><FillColor Value=\"1 1 1\"/><FillColor Value=\"2 2 2\"/>"
                           "<CGTransform CodePosition=\"0\" CodeCount=\"1\" GlyphCount=\"1\"><Glyphs>5</Glyphs></CGTransform>"
                           "<CGTransform CodePosition=\"1\" CodeCount=\"1\" GlyphCount=\"1\"><Glyphs>6</Glyphs></CGTransform>"
                           "<TextCode X=\"0\" Y=\"0\">ab</TextCode></TextObject>"),
            document, mode);
        QCOMPARE(text->FillColor->Value, QVector<float>({2, 2, 2}));
        QCOMPARE(text->GetGlyphText(), QStringLiteral("5"));
        QCOMPARE(text->GetCGTransform()->Mappings.size(), 2);
        QCOMPARE(text->GetCGTransform()->GetGlyphIndex(0), 5);
        QCOMPARE(text->GetCGTransform()->GetGlyphIndex(1), 6);
    }

    void KeepsAnEmptyTextCodeList_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // A text object without any TextCode still gets a non-null list with zero characters.
    void KeepsAnEmptyTextCodeList()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto text = ReadAs<OfdPageItemText>(QStringLiteral("<TextObject Size=\"3\"/>"), document, mode);
        QVERIFY(text->TextCodes);
        QCOMPARE(text->TextCodes->GetCharCount(), 0);
        QVERIFY(text->GetGlyphText().isEmpty());
    }

    void InheritsTextSettingsFromDrawParam_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("drawParam");
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<bool>("strokeExplicit");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<double>("lineWidth");
        // Rows cover each rule: an own Stroke is explicit, an inherited one is not, xs:boolean "1"
        // and "0" also work when inherited, and an own Fill beats the draw param's. An explicit
        // LineWidth of 0 is kept instead of the inherited 0.7, and an inherited negative width is
        // taken as is.
        AddBothModes("own stroke", QStringLiteral("Stroke=\"true\""), QString(), true, true, true, 0.0);
        AddBothModes("inherited stroke", QString(), QStringLiteral("Stroke=\"true\""), true, false, true, 0.0);
        AddBothModes("inherited xs:boolean", QString(), QStringLiteral("Stroke=\"1\" Fill=\"0\""), true, false, false, 0.0);
        AddBothModes("own fill wins", QStringLiteral("Fill=\"true\""), QStringLiteral("Fill=\"false\""), false, false, true, 0.0);
        AddBothModes("zero width kept", QStringLiteral("LineWidth=\"0\""), QStringLiteral("LineWidth=\"0.7\""), false, false, true, 0.0);
        AddBothModes("inherited negative width", QString(), QStringLiteral("LineWidth=\"-0.2\""), false, false, true, -0.2);
        AddBothModes("own width", QStringLiteral("LineWidth=\"0.3\""), QStringLiteral("LineWidth=\"0.7\""), false, false, true, 0.3);
    }

    void InheritsTextSettingsFromDrawParam()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, attributes);
        QFETCH(QString, drawParam);
        QFETCH(bool, stroke);
        QFETCH(bool, strokeExplicit);
        QFETCH(bool, fill);
        QFETCH(double, lineWidth);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        // The row's attributes are spliced into draw param 8, which always carries a StrokeColor,
        // so every row also checks that the text takes its stroke colour from there and gets no
        // fill colour.
        document->AddDrawParam(QStringLiteral("<DrawParam ID=\"8\" %1><StrokeColor Value=\"9 9 9\"/></DrawParam>").arg(drawParam));
        const auto text = ReadAs<OfdPageItemText>(QStringLiteral("<TextObject DrawParam=\"8\" %1/>").arg(attributes),
                                                  document, mode);
        QCOMPARE(text->Stroke, stroke);
        QCOMPARE(text->StrokeExplicit, strokeExplicit);
        QCOMPARE(text->Fill, fill);
        QCOMPARE(text->LineWidth, lineWidth);
        QCOMPARE(text->StrokeColor, document->drawParams.value(8)->StrokeColor);
        QVERIFY(!text->FillColor);
    }

    // Before a font service is attached, an embedded font is found but GetGlyphIndex(0) answers -2
    // and no glyph text exists. Once a service is set, EnsureGlyphList builds the list once from
    // the font's glyph indices and returns false on a second call.
    void BuildsTheGlyphListFromTheEmbeddedFont()
    {
        const QByteArray fontBytes = DejaVuBytes();
        if (fontBytes.isEmpty())
            QSKIP("DejaVuSans.ttf is not installed");
        FreeTypeFace face;
        QVERIFY(face.LoadFromData(fontBytes));
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto font = QSharedPointer<OfdTypeFont>::create();
        font->ID = 7;
        font->FontFile = QStringLiteral("Doc_0/Res/font_7.ttf");
        font->FontBytes = fontBytes;
        document->fonts.insert(7, font);
        const auto text = ReadAs<OfdPageItemText>(
            QStringLiteral("<TextObject Font=\"7\" Size=\"3\"><TextCode X=\"0\" Y=\"0\">AB</TextCode></TextObject>"),
            document, Mode::Stream);
        QCOMPARE(text->GetFont(), font);
        QCOMPARE(text->GetGlyphIndex(0), -2);
        QVERIFY(text->GetGlyphText().isEmpty());

        document->fontService = QSharedPointer<AppFontmanage>::create();
        // The face is loaded here independently to obtain the glyph indices the list is expected
        // to contain.
        const int glyphA = face.GetGlyphIndex('A');
        const int glyphB = face.GetGlyphIndex('B');
        QVERIFY(glyphA > 0 && glyphB > 0 && glyphA != glyphB);
        // Index 2 is past the two characters of "AB", so it answers -1 even with a font service.
        QCOMPARE(text->GetGlyphIndex(2), -1);
        QVERIFY(text->EnsureGlyphList());
        QCOMPARE(text->GetGlyphText(), QStringLiteral("%1 %2").arg(glyphA).arg(glyphB));
        QCOMPARE(text->GetCGTransform()->GetGlyphIndex(1), glyphB);
        QVERIFY(!text->EnsureGlyphList());
        // Resolving the font, building the list and the repeated calls together made a single font
        // lookup.
        QCOMPARE(document->fontLookups, 1);
    }

    // Rows where EnsureGlyphList must do nothing: font 0, an unregistered font id, a registered
    // font without a FontFile, and a text whose CGTransform already gives glyphs.
    void LeavesTheGlyphListAloneWithoutAnEmbeddedFont_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("font 0") << "<TextObject Font=\"0\"><TextCode>A</TextCode></TextObject>";
        QTest::newRow("unknown font") << "<TextObject Font=\"99\"><TextCode>A</TextCode></TextObject>";
        QTest::newRow("no font file") << "<TextObject Font=\"2\"><TextCode>A</TextCode></TextObject>";
        QTest::newRow("glyphs given")
            << "<TextObject Font=\"1\"><CGTransform CodeCount=\"1\"><Glyphs>4</Glyphs></CGTransform><TextCode>A</TextCode></TextObject>";
    }

    void LeavesTheGlyphListAloneWithoutAnEmbeddedFont()
    {
        QFETCH(QString, object);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->fontService = QSharedPointer<AppFontmanage>::create();
        const auto embedded = QSharedPointer<OfdTypeFont>::create();
        embedded->FontFile = QStringLiteral("font.ttf");
        document->fonts.insert(1, embedded);
        // Font 2 is registered but has no FontFile, unlike font 1.
        document->fonts.insert(2, QSharedPointer<OfdTypeFont>::create());
        const auto text = ReadAs<OfdPageItemText>(object, document, Mode::Tree);
        const QString glyphs = text->GetGlyphText();
        QVERIFY(!text->EnsureGlyphList());
        QCOMPARE(text->GetGlyphText(), glyphs);
    }

    void ReadsPathDefaults_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    // An empty PathObject yields the path defaults: stroke on, fill off, the listed line settings,
    // no dash pattern, PathAlpha 255, and no commands or colours.
    void ReadsPathDefaults()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto path = ReadAs<OfdPageItemPath>(QStringLiteral("<PathObject/>"), document, mode);
        QVERIFY(path->Stroke);
        QVERIFY(!path->Fill);
        QCOMPARE(path->LineWidth, 0.353);
        QCOMPARE(path->MiterLimit, 3.528);
        QCOMPARE(path->Join, QStringLiteral("Miter"));
        QCOMPARE(path->Cap, QStringLiteral("Butt"));
        QCOMPARE(path->Rule, QStringLiteral("NonZero"));
        QCOMPARE(path->DashOffset, 0.0);
        QVERIFY(!path->HasDashPattern());
        QCOMPARE(path->PathAlpha, 255);
        QVERIFY(path->PathCommands.isEmpty());
        QVERIFY(!path->FillColor && !path->StrokeColor);
    }

    void ReadsPathLineStyles_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<QString>("join");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<double>("miterLimit");
        QTest::addColumn<double>("dashOffset");
        QTest::addColumn<QList<float>>("dashPattern");
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<bool>("fill");
        // Own attributes override draw param 9 one by one; in "own over drawparam" only LineWidth
        // and DashPattern are replaced, while Join, Cap, MiterLimit, DashOffset, Stroke and Fill
        // still come from the draw param. Extra blanks in DashPattern are ignored, and exponents
        // are accepted.
        AddBothModes("own", QStringLiteral("LineWidth=\"0.5\" Join=\"Round\" Cap=\"Square\" MiterLimit=\"4\" "
                                           "DashOffset=\"1\" DashPattern=\"1   2 \" Stroke=\"false\" Fill=\"true\""),
                     0.5, QStringLiteral("Round"), QStringLiteral("Square"), 4.0, 1.0, QList<float>{1, 2}, false, true);
        AddBothModes("drawparam", QStringLiteral("DrawParam=\"9\""), 0.25, QStringLiteral("Bevel"),
                     QStringLiteral("Round"), 2.0, 0.5, QList<float>{3, 1}, true, false);
        AddBothModes("own over drawparam", QStringLiteral("DrawParam=\"9\" LineWidth=\"1\" DashPattern=\"4 4\""), 1.0,
                     QStringLiteral("Bevel"), QStringLiteral("Round"), 2.0, 0.5, QList<float>{4, 4}, true, false);
        AddBothModes("xs:boolean", QStringLiteral("Stroke=\"0\" Fill=\"1\""), 0.353, QStringLiteral("Miter"),
                     QStringLiteral("Butt"), 3.528, 0.0, QList<float>{}, false, true);
        AddBothModes("exponent", QStringLiteral("LineWidth=\"5e-1\" MiterLimit=\"1E1\""), 0.5, QStringLiteral("Miter"),
                     QStringLiteral("Butt"), 10.0, 0.0, QList<float>{}, true, false);
    }

    void ReadsPathLineStyles()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, attributes);
        QFETCH(double, lineWidth);
        QFETCH(QString, join);
        QFETCH(QString, cap);
        QFETCH(double, miterLimit);
        QFETCH(double, dashOffset);
        QFETCH(QList<float>, dashPattern);
        QFETCH(bool, stroke);
        QFETCH(bool, fill);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        // Every attribute of this draw param differs from the path defaults, so an inherited value
        // is always distinguishable from a default one.
        document->AddDrawParam(QStringLiteral("<DrawParam ID=\"9\" LineWidth=\"0.25\" Join=\"Bevel\" Cap=\"Round\" "
                                              "MiterLimit=\"2\" DashOffset=\"0.5\" DashPattern=\"3 1\" Stroke=\"false\" "
                                              "Fill=\"true\"/>"));
        const auto path = ReadAs<OfdPageItemPath>(QStringLiteral("<PathObject %1/>").arg(attributes), document, mode);
        QCOMPARE(path->LineWidth, lineWidth);
        QCOMPARE(path->Join, join);
        QCOMPARE(path->Cap, cap);
        QCOMPARE(path->MiterLimit, miterLimit);
        QCOMPARE(path->DashOffset, dashOffset);
        QCOMPARE(path->GetDashPattern(), dashPattern);
        QCOMPARE(path->Stroke, stroke);
        QCOMPARE(path->Fill, fill);
    }

    void ReadsPathOutlineAndColours_data()
    {
        QTest::addColumn<Mode>("mode");
        AddBothModes("all");
    }

    void ReadsPathOutlineAndColours()
    {
        QFETCH(Mode, mode);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const auto path = ReadAs<OfdPageItemPath>(
            QStringLiteral("<PathObject Alpha=\"100\" Rule=\"Even-Odd\"><StrokeColor ColorSpace=\"4\" Value=\"10\"/>"
                           "<AbbreviatedData>M 0 0 L 10 0 B 1 2 3 4 5 6 C</AbbreviatedData></PathObject>"),
            document, mode);
        // AbbreviatedData must round-trip through WriteAbbreviatedData to the same command text.
        QCOMPARE(WriteAbbreviatedData(path->PathCommands), QStringLiteral("M 0 0 L 10 0 B 1 2 3 4 5 6 C"));
        QCOMPARE(path->PathAlpha, 100);
        // PathAlpha takes the attribute in both modes, but the common Alpha is set from it only in
        // tree mode; a streamed path keeps 255.
        QCOMPARE(path->Alpha, mode == Mode::Tree ? 100 : 255);
        QCOMPARE(path->Rule, QStringLiteral("Even-Odd"));
        QCOMPARE(path->StrokeColor->ColorSpace, 4);
        QCOMPARE(path->StrokeColor->Owner.toStrongRef(), path.staticCast<OfdPageItem>());
        // No FillColor was given, so there is no fill colour space.
        QVERIFY(!path->GetFillColorSpace());
    }

    // Values parsed under a temporary DPI scope must not keep that resolution: device operands and
    // the CTM offset are recomputed for whatever DPI is current when they are read.
    void DerivesDeviceValuesAtThePaintingDpi()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        QSharedPointer<OfdPageItemPath> path;
        {
            // Parsed while an export renders at another resolution on this thread.
            DpiScope exportDpi(300);
            path = ReadAs<OfdPageItemPath>(
                QStringLiteral("<PathObject CTM=\"1 0 0 1 25.4 0\"><AbbreviatedData>M 25.4 0</AbbreviatedData></PathObject>"),
                document, Mode::Stream);
        }
        const double screenPixels = 25.4 * PixelsPerMm();
        // Guards against the screen DPI being close to 300, in which case the test could not tell
        // the two resolutions apart.
        QVERIFY(qAbs(screenPixels - 300) > 1);
        QCOMPARE(path->PathCommands.first().CurrentDeviceOperands().value(0), screenPixels);
        QCOMPARE(path->CTM.Matrix().dx(), screenPixels);
        // 25.4 mm is one inch, so at 600 dpi the operand must be exactly 600 pixels.
        DpiScope printDpi(600);
        QCOMPARE(path->PathCommands.first().CurrentDeviceOperands().value(0), 600.0);
    }

    // Only tree reading builds actions: a streamed path keeps the Actions child in its node but
    // has none, and a tree-read path answers only its own event. A text Action without an Event
    // attribute matches a click trigger in tree mode.
    void KeepsActionsOfTreesOnly()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        const QString xml = QStringLiteral("<PathObject><Actions><Action Event=\"CLICK\"><URI URI=\"https://example.org\"/>"
                                           "</Action></Actions></PathObject>");
        const auto click = QSharedPointer<OfdActionTrigger>::create(ActionEvent_CLICK);
        const auto streamed = ReadOne(xml, document, Mode::Stream);
        QVERIFY(!streamed->HasAction(click));
        QVERIFY(streamed->Node->GetChild(QStringLiteral("Actions")));
        const auto tree = ReadOne(xml, document, Mode::Tree);
        QVERIFY(tree->HasAction(click));
        QVERIFY(!tree->HasAction(QSharedPointer<OfdActionTrigger>::create(ActionEvent_PO)));
        const QString text = QStringLiteral("<TextObject><Actions><Action><URI URI=\"https://example.org\"/></Action>"
                                            "</Actions></TextObject>");
        QVERIFY(!ReadOne(text, document, Mode::Stream)->HasAction(click));
        QVERIFY(ReadOne(text, document, Mode::Tree)->HasAction(click));
    }

    // The mask's white columns 0 and 1 keep the red image opaque, while its black columns 2 and 3
    // make those pixels fully transparent; the format names "png" and "PNG" are both accepted.
    void LoadsAMaskedImage()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->AddMedia(1, QStringLiteral("png"), SolidPng(4, 4, Qt::red));
        QImage mask(4, 4, QImage::Format_RGB32);
        mask.fill(Qt::white);
        for (int y = 0; y < 4; ++y) {
            mask.setPixel(2, y, qRgb(0, 0, 0));
            mask.setPixel(3, y, qRgb(0, 0, 0));
        }
        document->AddMedia(2, QStringLiteral("PNG"), PngBytes(mask));
        const auto image = ReadAs<OfdPageItemImage>(QStringLiteral("<ImageObject ResourceID=\"1\" ImageMask=\"2\"/>"),
                                                    document, Mode::Stream);
        QVERIFY(image->LoadImage());
        const DecodedImage picture = image->TakeDecodedPicture();
        QVERIFY(!picture.substitution);
        QCOMPARE(picture.image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(picture.image.pixel(0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(picture.image.pixel(3, 3)), 0);
        // The primary's own bytes come with it, so the part is not read again.
        QCOMPARE(picture.data, SolidPng(4, 4, Qt::red));
        // Decoding is tried once only.
        QVERIFY(!image->LoadImage());
        QVERIFY(image->TakeDecodedPicture().image.isNull());
    }

    // Decision table: a decodable primary is used; a ResourceID of 0, undecodable bytes (including
    // JBIG2) or an oversized primary fall back to the substitute. A missing mask, or an oversized
    // primary with no substitute, loads nothing.
    void ChoosesBetweenPictureAndSubstitute_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("primaryFormat");
        QTest::addColumn<QByteArray>("primary");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("substitutionUsed");
        const QByteArray red = SolidPng(2, 2, Qt::red);
        QTest::newRow("primary") << "ResourceID=\"1\" Substitution=\"2\"" << "PNG" << red << true << false;
        QTest::newRow("substitute only") << "ResourceID=\"0\" Substitution=\"2\"" << "PNG" << red << true << true;
        QTest::newRow("undecodable jbig2 primary") << "ResourceID=\"1\" Substitution=\"2\"" << "JBIG2" << QByteArray("jb2") << true << true;
        QTest::newRow("undecodable primary") << "ResourceID=\"1\" Substitution=\"2\"" << "PNG" << QByteArray("junk") << true << true;
        QTest::newRow("missing mask") << "ResourceID=\"1\" ImageMask=\"9\"" << "PNG" << red << false << false;
        QTest::newRow("oversized primary") << "ResourceID=\"1\" Substitution=\"2\"" << "PNG" << PngHeaderOnly(30000, 30000) << true << true;
        QTest::newRow("oversized alone") << "ResourceID=\"1\"" << "PNG" << PngHeaderOnly(30000, 30000) << false << false;
    }

    void ChoosesBetweenPictureAndSubstitute()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, primaryFormat);
        QFETCH(QByteArray, primary);
        QFETCH(bool, loaded);
        QFETCH(bool, substitutionUsed);
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->AddMedia(1, primaryFormat, primary);
        document->AddMedia(2, QStringLiteral("PNG"), SolidPng(3, 3, Qt::blue));
        // The oversized rows emit a warning prefixed with the decoder's tag, which is declared
        // here as expected.
        if (primary == PngHeaderOnly(30000, 30000))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[DecodeImageBytes\\] "));
        const auto image = ReadAs<OfdPageItemImage>(QStringLiteral("<ImageObject %1/>").arg(attributes), document, Mode::Tree);
        QCOMPARE(image->LoadImage(), loaded);
        const DecodedImage picture = image->TakeDecodedPicture();
        QCOMPARE(picture.substitution, substitutionUsed);
        QCOMPARE(!picture.image.isNull(), loaded);
        // The primary is 2 pixels wide and the substitute 3, so the width shows which source was
        // decoded.
        if (loaded)
            QCOMPARE(picture.image.width(), substitutionUsed ? 3 : 2);
    }

    // An image whose header declares 30000 by 30000 pixels is refused with a warning before
    // decoding, while a small PNG still decodes with an empty format name.
    void RefusesPicturesAboveThePixelCap()
    {
        QTest::ignoreMessage(QtWarningMsg, "[DecodeImageBytes] Image too large, not decoded: 30000 x 30000");
        QVERIFY(!LoadImageBytes(PngHeaderOnly(30000, 30000), QStringLiteral("PNG")));
        QVERIFY(LoadImageBytes(SolidPng(5, 5, Qt::green), QString()));
    }

    // The streaming reader creates no video item at all; the tree reader keeps the negative
    // ResourceID and Alpha 9, and resolves the media entry from the document.
    void ReadsVideoFromTreesOnly()
    {
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->AddMedia(-3, QStringLiteral("MP4"), QByteArray("video"));
        const QString xml = QStringLiteral("<VideoObject ID=\"40\" ResourceID=\"-3\" Alpha=\"9\"/>");
        QVERIFY(!ReadOne(xml, document, Mode::Stream));
        const auto video = ReadAs<OfdPageItemVideo>(xml, document, Mode::Tree);
        QVERIFY(video);
        QCOMPARE(video->ResourceID, -3);
        QCOMPARE(video->Alpha, 9);
        QCOMPARE(video->GetMultiMedia(), document->media.value(-3));
    }

    // Sixteen concurrent calls each load the image and ensure the glyph list, then encode what
    // they saw as bits: 1 for a draw param, 2 for a font, 4 for a loaded image and 8 for building
    // the list. Exactly one call may build the list, and every call must see the other three.
    void FillsCachesOnceAcrossThreads()
    {
        const QByteArray fontBytes = DejaVuBytes();
        const auto document = ResourceDocument::Create<ResourceDocument>();
        document->fontService = QSharedPointer<AppFontmanage>::create();
        document->AddDrawParam(QStringLiteral("<DrawParam ID=\"3\"/>"));
        const auto font = QSharedPointer<OfdTypeFont>::create();
        font->FontFile = QStringLiteral("font.ttf");
        font->FontBytes = fontBytes;
        document->fonts.insert(4, font);
        document->AddMedia(1, QStringLiteral("PNG"), SolidPng(64, 64, Qt::red));
        const auto block = ReadLayerStream(
            Layer(QStringLiteral("<TextObject DrawParam=\"3\" Font=\"4\"><TextCode>ABCDEFGH</TextCode></TextObject>"
                                 "<ImageObject ResourceID=\"1\"/>")),
            document);
        const auto text = block->GetPageItems()->value(0).dynamicCast<OfdPageItemText>();
        const auto image = block->GetPageItems()->value(1).dynamicCast<OfdPageItemImage>();
        // Counted after reading, so the concurrent calls together must add exactly one draw-param
        // lookup.
        const int drawParamLookups = document->drawParamLookups;
        QVector<int> results(16);
        QtConcurrent::blockingMap(results, [&](int &result) {
            const bool loaded = image->LoadImage();
            const bool built = text->EnsureGlyphList();
            result = (text->GetCachedDrawParam() ? 1 : 0) + (text->GetFont() ? 2 : 0) + (loaded ? 4 : 0) + (built ? 8 : 0);
        });
        QCOMPARE(std::count_if(results.begin(), results.end(), [](int result) { return result & 8; }), 1);
        for (int result : results)
            QCOMPARE(result & 7, 7);
        QCOMPARE(document->drawParamLookups, drawParamLookups + 1);
        QCOMPARE(document->fontLookups, 1);
        // The built list holds one glyph per character of "ABCDEFGH", so splitting on spaces gives
        // eight entries.
        QCOMPARE(text->GetGlyphText().split(QLatin1Char(' ')).size(), 8);
    }
};

OFD_TEST_MAIN(TestOfdPageItem)
#include "tst_ofdpageitem.moc"
