/*
 * Checks how the OFD page text item turns a text object and its font resource into a Qt font,
 * pens, brushes, bounds and per-character records, all measured at 254 dpi so that a millimetre is
 * ten pixels. Each test builds a page from XML through the fixture's OpenPage and TextObject,
 * makes an item from the page's first object, and checks its font, colours, bounds or records.
 * Data-driven tests pair a _data slot that lays out rows with a slot that fetches them by column
 * name. The init and cleanup slots keep a DpiScope alive around every test, so every expected
 * pixel value assumes that scale.
 */
#include "TextItemFixture.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "itemedit/EditCharShowInfo.h"
#include "fonts/AppFontMatcher.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdTypeCGTransform.h"
#include "render/OfdGraphicsTextInfo.h"
#include "render/TextFontResolution.h"
#include "support/TestMain.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QSignalSpy>

using namespace TextItemFixture;

namespace {

// Ten pixels to the millimetre keep the numbers readable.
constexpr double TenPixelsPerMm = 254;

// A plain red fill child element that many objects reuse, so that the ink and fill colour checks
// have a known non-default colour.
const QString RedFill = QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>");

// Expected families go through the same matcher as the item's font, so the comparisons hold
// whichever installed face the matcher picks for a requested name.
QString Resolved(const QString &name)
{
    return AppFontMatcher::Instance()->ResolveFamilyName(name);
}

// Converts millimetres to typographic points, since one inch is 25.4 mm and 72 points; for example
// 3.5 mm gives 3.5 * 72 / 25.4 ≈ 9.92 pt.
double PointsOf(double sizeMm)
{
    return sizeMm * 72.0 / 25.4;
}

} // namespace

// QtTest runs every private slot as a test; init and cleanup run around each one, so no test sees
// another's DPI scope.
class TestOfdGraphicsText : public QObject
{
    Q_OBJECT

private slots:
    // A fresh scope per test keeps the ten-pixels-per-millimetre scale fixed even if one test
    // fails partway.
    void init() { dpi.reset(new DpiScope(TenPixelsPerMm)); }
    // Resetting here destroys the scope before the next init creates one, so two scopes never live
    // at the same time.
    void cleanup() { dpi.reset(); }

    // A bare item with no page object must carry only defaults: object type 1, selectable, left
    // button only, Qt's default font, black text, no records or font resource, a CTM scale of 1
    // and an empty bounding rectangle.
    void NewItemHasNoFontPensOrCharacters()
    {
        OfdGraphicsText item;
        QCOMPARE(item.GetObjectType(), 1);
        QVERIFY(item.flags() & QGraphicsItem::ItemIsSelectable);
        QCOMPARE(item.acceptedMouseButtons(), Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(item.GetQtFont(), QFont());
        // With no CTM scaling the scaled font equals the plain one.
        QCOMPARE(item.GetScaledFont(), item.GetQtFont());
        QCOMPARE(item.GetTextColor(), QColor(Qt::black));
        QVERIFY(item.GetGlyphList().isEmpty());
        QVERIFY(item.GetCharInfos().isEmpty());
        QVERIFY(!item.GetEditCharInfos());
        QVERIFY(!item.GetFontResource());
        QCOMPARE(item.GetTextObjectId(), 0);
        QCOMPARE(item.GetCtmScale(), 1.0);
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 0, 0));
    }

    // Rows pair a font resource (empty uses the fixture's own resources) and object attributes
    // with the family, weight, italic, fixed pitch, style hint and hinting the Qt font must get.
    void QtFontFollowsTheFontResourceAndTheObject_data()
    {
        QTest::addColumn<QString>("fontXml");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("typeWriter");
        QTest::addColumn<int>("styleHint");
        QTest::addColumn<int>("hinting");

        const int normal = QFont::Normal;
        const int anyStyle = QFont::AnyStyle;
        const int noHinting = QFont::PreferNoHinting;
        // Hinting follows the family the matcher picks for names it does not know.
        const int anyHinting = -1;
        // The trailing space lets each row append its own attribute directly.
        const QString simSun = QStringLiteral("Font=\"2\" ");
        // Rows for font 2 show the weight mapping: 350 and 400 keep Normal, 300 is Light, 500
        // Medium, 650 DemiBold and 700 Bold.
        QTest::newRow("weight 400 keeps the default") << "" << simSun + "Weight=\"400\"" << "SimSun" << normal << false
                                                      << false << anyStyle << noHinting;
        QTest::newRow("weight 350 keeps the default") << "" << simSun + "Weight=\"350\"" << "SimSun" << normal << false
                                                      << false << anyStyle << noHinting;
        QTest::newRow("weight 300 is light") << "" << simSun + "Weight=\"300\"" << "SimSun" << int(QFont::Light)
                                             << false << false << anyStyle << noHinting;
        QTest::newRow("weight 500 is medium") << "" << simSun + "Weight=\"500\"" << "SimSun" << int(QFont::Medium)
                                              << false << false << anyStyle << noHinting;
        QTest::newRow("weight 650 is demibold") << "" << simSun + "Weight=\"650\"" << "SimSun"
                                                << int(QFont::DemiBold) << false << false << anyStyle << noHinting;
        QTest::newRow("weight 700 is bold") << "" << simSun + "Weight=\"700\"" << "SimSun" << int(QFont::Bold)
                                            << false << false << anyStyle << noHinting;
        // A Bold flag on the resource alone gives a bold font, with no Weight on the object.
        QTest::newRow("bold resource") << "<ofd:Font ID=\"30\" FontName=\"SimSun\" Bold=\"true\"/>"
                                       << "Font=\"30\"" << "SimSun" << int(QFont::Bold) << false << false << anyStyle
                                       << noHinting;
        // 小标宋 is drawn in its substitute's bold face; asked for bold, heavier still.
        QTest::newRow("xiaobiaosong FontName asked for bold")
            << "<ofd:Font ID=\"30\" FontName=\"方正小标宋简体\"/>" << "Font=\"30\" Weight=\"650\""
            << "方正小标宋简体" << int(QFont::Black) << false << false << anyStyle << noHinting;
        // Named by FamilyName instead of FontName, the same face asked for at weight 650 still
        // gets Black; hinting is not checked because the matcher chooses the family.
        QTest::newRow("FZXBSGB family asked for bold")
            << "<ofd:Font ID=\"30\" FamilyName=\"FZXBSGB\"/>" << "Font=\"30\" Weight=\"650\"" << "FZXBSGB"
            << int(QFont::Black)
            << false << false << anyStyle << anyHinting;
        // When a resource has both names, FontName is requested, and this face expects default
        // hinting instead of no hinting.
        QTest::newRow("FontName before FamilyName") << "<ofd:Font ID=\"30\" FontName=\"Arial\" FamilyName=\"SimSun\"/>"
                                                    << "Font=\"30\"" << "Arial" << normal << false << false << anyStyle
                                                    << int(QFont::PreferDefaultHinting);
        // With both FixedWidth and Serif set, the TypeWriter hint and fixed pitch are expected,
        // not Serif.
        QTest::newRow("fixed width wins over serif")
            << "<ofd:Font ID=\"30\" FontName=\"SimSun\" FixedWidth=\"true\" Serif=\"true\"/>" << "Font=\"30\""
            << "SimSun" << normal << false << true << int(QFont::TypeWriter) << noHinting;
        QTest::newRow("serif") << "<ofd:Font ID=\"30\" FontName=\"SimSun\" Serif=\"true\"/>" << "Font=\"30\""
                               << "SimSun" << normal << false << false << int(QFont::Serif) << noHinting;
        QTest::newRow("italic object") << "" << simSun + "Italic=\"true\"" << "SimSun" << normal << true << false
                                       << anyStyle << noHinting;
        QTest::newRow("italic resource") << "<ofd:Font ID=\"30\" FontName=\"SimSun\" Italic=\"true\"/>"
                                         << "Font=\"30\"" << "SimSun" << normal << true << false << anyStyle
                                         << noHinting;
        // An ID with no resource behind it still yields a font, requested as SimSun.
        QTest::newRow("missing resource asks for SimSun") << "" << "Font=\"99\"" << "SimSun" << normal << false
                                                          << false << anyStyle << noHinting;
        // For the embedded font, 650 stays Normal while 750 becomes Bold.
        QTest::newRow("embedded weight 650 stays default") << "" << "Font=\"5\" Weight=\"650\"" << EmbeddedFamily
                                                           << normal << false << false << anyStyle << anyHinting;
        QTest::newRow("embedded weight 750 is bold") << "" << "Font=\"5\" Weight=\"750\"" << EmbeddedFamily
                                                     << int(QFont::Bold) << false << false << anyStyle << anyHinting;
    }

    void QtFontFollowsTheFontResourceAndTheObject()
    {
        QFETCH(QString, fontXml);
        QFETCH(QString, attributes);
        QFETCH(QString, requested);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, typeWriter);
        QFETCH(int, styleHint);
        QFETCH(int, hinting);
        // Every row appends the same 3.5 mm size, so the point size check below is the same for
        // all rows.
        const Page page = OpenPage(TextObject(attributes + QStringLiteral(" Size=\"3.5\""), "AB", RedFill), fontXml);
        const auto item = MakeItem(page.First());
        const QFont font = item->GetQtFont();
        QCOMPARE(font.family(), Resolved(requested));
        QCOMPARE(font.weight(), weight);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.fixedPitch(), typeWriter);
        QCOMPARE(int(font.styleHint()), styleHint);
        // Rows that set the -1 sentinel skip this comparison.
        if (hinting >= 0)
            QCOMPARE(int(font.hintingPreference()), hinting);
        QCOMPARE(font.pointSizeF(), PointsOf(3.5));
    }

    // A negative Size is used by its magnitude: -3.5 mm gives the same 9.92 pt as 3.5 mm.
    void PointSizeDropsTheSign()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"-3.5\"")));
        const auto item = MakeItem(page.First());
        QCOMPARE(item->GetQtFont().pointSizeF(), PointsOf(3.5));
    }

    // At 5 mm and ten pixels per millimetre the em is 50 pixels, which sets the ascent expected
    // below.
    void EmbeddedFontGivesItsFamilyAndAscent()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"5\" Size=\"5\""), "AB", RedFill));
        const auto item = MakeItem(page.First());
        // The family the document named, not the resource's FontName, goes to the matcher.
        QCOMPARE(item->GetQtFont().family(), Resolved(EmbeddedFamily));
        // The test font's ascender is 0.8 em: 40 of 50 pixels.
        QVERIFY2(qAbs(item->GetAscent() - 40.0f) <= 1.0f, QByteArray::number(item->GetAscent()));
    }

    // Font 6 carries a FontName and falls back to it; font 7 carries no name, so SimSun is used
    // and a warning is logged.
    void UnnamedEmbeddedFontFallsBackToItsName_data()
    {
        QTest::addColumn<int>("fontId");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<bool>("warns");
        QTest::newRow("FontName") << 6 << "Broken" << false;
        QTest::newRow("no name") << 7 << "SimSun" << true;
    }

    // The item is built by hand here, not through MakeItem, so the expected warning can be
    // registered between SetPageItem and Setup.
    void UnnamedEmbeddedFontFallsBackToItsName()
    {
        QFETCH(int, fontId);
        QFETCH(QString, requested);
        QFETCH(bool, warns);
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"%1\" Size=\"4\"").arg(fontId)));
        OfdGraphicsText item;
        item.SetPageItem(page.First());
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, "  → No FontName available, using SimSun as last resort");
        item.Setup();
        QCOMPARE(item.GetQtFont().family(), Resolved(requested));
        QCOMPARE(item.GetQtFont().pointSizeF(), PointsOf(4));
    }

    // A page object made outside any opened document has no file manager, so loading an embedded
    // font file must fail.
    void EmbeddedFontWithoutDocumentIsRefused()
    {
        auto object = QSharedPointer<OfdPageItemText>::create();
        object->Size = 5;
        OfdGraphicsText item;
        item.SetPageItem(object);
        item.Setup();
        // The font is captured first so the failed load can be shown to leave it unchanged.
        const QFont before = item.GetQtFont();
        // The warning is registered before the call that logs it and must match it character for
        // character.
        QTest::ignoreMessage(QtWarningMsg,
                             "[CreateQtFontFromEmbedFile] FileManage is NULL! FontFile: \"Doc_0/Res/a.ttf\"");
        QVERIFY(!item.CreateQtFontFromEmbedFile(QStringLiteral("Doc_0/Res/a.ttf"), 5));
        QCOMPARE(item.GetQtFont(), before);
    }

    // A zero size must produce no Qt font, and bounds then come from the Boundary, which is given
    // in millimetres.
    void SizeZeroMakesNoFontAndFallsBackToTheBoundary()
    {
        // The Boundary 2 3 1 0.5 mm becomes 20, 30, 10, 5 pixels at ten pixels per millimetre.
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"0\""), "AB", RedFill,
                                              QStringLiteral("2 3 1 0.5")));
        const auto item = MakeItem(page.First());
        QVERIFY(!item->CreateQtFont());
        // A small image only supplies a real painter for ApplyQtFont.
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QVERIFY(!item->ApplyQtFont(&painter));
        QCOMPARE(item->GetQtFont(), QFont());
        // Bounds fall back to the Boundary scaled to pixels, and no character records are built.
        QCOMPARE(item->boundingRect(), QRectF(20, 30, 10, 5));
        QVERIFY(item->GetCharInfos().isEmpty());
    }

    // A default object has no size and no Boundary, so the bounds collapse to an empty rectangle
    // at the origin.
    void SizeZeroWithoutBoundaryHasEmptyBounds()
    {
        auto object = QSharedPointer<OfdPageItemText>::create();
        const auto item = MakeItem(object);
        QCOMPARE(item->boundingRect(), QRectF(0, 0, 0, 0));
    }

    // Three ways the font can be missing: an unknown resource ID, a resource whose bytes are not a
    // font, and a negative size.
    void BoundsCoverTheBoundaryWhenTheFontIsMissing_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::newRow("missing font resource") << "Font=\"99\" Size=\"4\"";
        QTest::newRow("garbage font bytes") << "Font=\"6\" Size=\"4\"";
        QTest::newRow("negative size") << "Font=\"2\" Size=\"-4\"";
    }

    void BoundsCoverTheBoundaryWhenTheFontIsMissing()
    {
        QFETCH(QString, attributes);
        const Page page = OpenPage(TextObject(attributes, "AB", RedFill));
        const auto item = MakeItem(page.First());
        const QRectF bounds = item->boundingRect();
        // The bounds must still cover the expected box widened by four pixels on each side and
        // stay finite, however the font failed.
        QVERIFY2(bounds.contains(QRectF(100, 100, 600, 200).adjusted(-4, -4, 4, 4)),
                 qPrintable(RectText(bounds)));
        QVERIFY(qIsFinite(bounds.width()) && qIsFinite(bounds.height()));
    }

    // Size changes after the first measurement do not move the ascent, which is read once and then
    // reused.
    void AscentIsComputedOnce()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"5\"")));
        const auto item = MakeItem(page.First());
        const float first = item->GetAscent();
        QVERIFY(first > 0);
        // Changing the page object's size directly and rebuilding the font gives 9 mm in points,
        // but both ascent getters still return the 5 mm value.
        page.FirstText()->Size = 9;
        QVERIFY(item->CreateQtFont());
        QCOMPARE(item->GetQtFont().pointSizeF(), PointsOf(9));
        QCOMPARE(item->GetAscent(), first);
        QCOMPARE(item->GetAscentForSize(9), first);
    }

    // A bare item has no font, yet 2.5 mm gives 25 pixels at this scale, and that value is what
    // GetAscent then returns.
    void AscentForSizeSharesTheCache()
    {
        OfdGraphicsText item;
        QCOMPARE(item.GetAscentForSize(2.5), 25.0f);
        QCOMPARE(item.GetAscent(), 25.0f);
    }

    // Font 8 is expected to resolve to DejaVu Sans; the test skips rather than fails when the
    // system lacks it, since the expected ascent belongs to that face.
    void InstalledFontAscentComesFromItsFile()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"8\" Size=\"5\"")));
        const auto item = MakeItem(page.First());
        if (ResolvedFontFamily(item->GetQtFont()) != QStringLiteral("DejaVu Sans"))
            QSKIP("DejaVu Sans is not installed");
        // DejaVu Sans: ascender 1901 of 2048 units, rounded up to whole pixels by FreeType.
        QVERIFY2(qAbs(item->GetAscent() - 47.0f) <= 1.0f, QByteArray::number(item->GetAscent()));
    }

    // The font of the painter's device (a widget's, with its style sheet's weight, families and
    // underline) reaches no page text: the page draws in the view as in its pictures.
    void TextTakesNothingFromThePaintersDeviceFont_data()
    {
        // Font 8 is an installed Latin face and font 2 an installed Chinese face, each with text
        // it can draw.
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("text");
        QTest::newRow("installed Latin face") << "8" << "AB";
        QTest::newRow("installed Chinese face") << "2" << QStringLiteral("中国");
    }

    void TextTakesNothingFromThePaintersDeviceFont()
    {
        QFETCH(QString, font);
        QFETCH(QString, text);
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"%1\" Size=\"5\"").arg(font), text));
        const auto item = MakeItem(page.First());
        const QSize size(800, 400);
        // A first paint under the normal application font gives the reference image, which must
        // contain ink.
        const QImage plain = Paint(*item, size);
        QVERIFY(InkPixels(plain) > 0);
        // The application font is kept so it can be put back after the styled one.
        const QFont application = QGuiApplication::font();
        QFont styled(QStringLiteral("DejaVu Serif"));
        styled.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Sans CJK SC")});
        styled.setBold(true);
        styled.setUnderline(true);
        // The styled font changes family, fallback families, weight and underline at once, so any
        // leak into painting would change the image.
        QGuiApplication::setFont(styled);
        const QImage painted = Paint(*item, size);
        // The application font is restored before the comparison so a failure does not leave the
        // styled font for later tests.
        QGuiApplication::setFont(application);
        // The images must match pixel for pixel.
        QVERIFY(painted == plain);
    }

    // Rows pair object attributes and children with the text colour expected from the fill.
    void FillPenFollowsColourAndAlpha_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QColor>("color");
        const QString translucentRed = QStringLiteral("<ofd:FillColor Value=\"255 0 0\" Alpha=\"100\"/>");
        // The fill colour's own Alpha applies when the object has none; an object Alpha of 128
        // replaces it.
        QTest::newRow("fill colour") << "" << RedFill << QColor(255, 0, 0);
        QTest::newRow("own alpha without attribute") << "" << translucentRed << QColor(255, 0, 0, 100);
        QTest::newRow("Alpha 128") << "Alpha=\"128\"" << translucentRed << QColor(255, 0, 0, 128);
        // Object Alpha values of 5 and 0 both give full opacity.
        QTest::newRow("Alpha 5 is opaque") << "Alpha=\"5\"" << translucentRed << QColor(255, 0, 0, 255);
        QTest::newRow("Alpha 0 is opaque") << "Alpha=\"0\"" << translucentRed << QColor(255, 0, 0, 255);
        // Colour from the fixture's draw parameter 20 keeps its alpha of 5, unlike an object Alpha
        // of 5.
        QTest::newRow("DrawParam colour keeps alpha 5") << "DrawParam=\"20\"" << "" << QColor(0, 0, 255, 5);
        // With Fill false the text stays black even though a red FillColor is present.
        QTest::newRow("no fill") << "Fill=\"false\"" << RedFill << QColor(Qt::black);
        // An axial shading gives the text the colour of its first segment.
        QTest::newRow("shading takes its first stop")
            << ""
            << "<ofd:FillColor><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"40 0\">"
               "<ofd:Segment Position=\"0\"><ofd:Color Value=\"0 200 0\"/></ofd:Segment>"
               "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 0 255\"/></ofd:Segment>"
               "</ofd:AxialShd></ofd:FillColor>"
            << QColor(0, 200, 0);
        // A shading without segments leaves the text black.
        QTest::newRow("shading without stops is black")
            << "" << "<ofd:FillColor><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"40 0\"/></ofd:FillColor>"
            << QColor(Qt::black);
    }

    void FillPenFollowsColourAndAlpha()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QColor, color);
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\" ") + attributes, "AB", children));
        const auto item = MakeItem(page.First());
        QCOMPARE(item->GetTextColor(), color);
    }

    // The pen from draw parameter 20 keeps alpha 5 and zero width, while its brush is made opaque;
    // the index 1 pen returns a different colour.
    void DrawParamBrushIsOpaqueButItsPenIsNot()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\" DrawParam=\"20\"")));
        const auto item = MakeItem(page.First());
        QCOMPARE(item->PenFromDrawParam(0)->color(), QColor(0, 0, 255, 5));
        QCOMPARE(item->PenFromDrawParam(0)->widthF(), 0.0);
        QCOMPARE(item->BrushFromDrawParam(0)->color(), QColor(0, 0, 255, 255));
        QCOMPARE(item->PenFromDrawParam(1)->color(), QColor(0, 128, 0));
    }

    // Only text with a CGTransform that maps codes to glyphs gets a fill brush.
    void FillBrushOnlyForGlyphMappedText_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<bool>("brush");
        QTest::newRow("CGTransform with glyphs")
            << RedFill + "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\">"
                         "<ofd:Glyphs>1 1</ofd:Glyphs></ofd:CGTransform>"
            << true;
        QTest::newRow("no CGTransform") << RedFill << false;
    }

    void FillBrushOnlyForGlyphMappedText()
    {
        QFETCH(QString, children);
        QFETCH(bool, brush);
        // The object Alpha of 200 is expected to reach the brush, combined with the red fill.
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"5\" Size=\"4\" Alpha=\"200\""), "AB", children));
        const auto item = MakeItem(page.First());
        QCOMPARE(!item->GetFillBrush().isNull(), brush);
        if (brush)
            QCOMPARE(item->GetFillBrush()->color(), QColor(255, 0, 0, 200));
    }

    // Rows pair attributes and stroke children with the stroke pen's expected colour and width in
    // pixels.
    void StrokePenWidthAndColour_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("width");
        // A zero LineWidth takes 0.353 mm, which is 3.53 pixels at this scale; with no StrokeColor
        // the pen takes the red fill.
        QTest::newRow("line width 0 gives 0.353 mm") << "LineWidth=\"0\"" << RedFill << QColor(255, 0, 0) << 3.53;
        // 0.5 mm is 5 pixels, and an explicit StrokeColor replaces the fill colour.
        QTest::newRow("line width 0.5 mm") << "LineWidth=\"0.5\"" << RedFill + "<ofd:StrokeColor Value=\"0 0 9\"/>"
                                          << QColor(0, 0, 9) << 5.0;
        // The object Alpha of 64 also reaches the stroke colour.
        QTest::newRow("Alpha applies to the stroke") << "Alpha=\"64\" LineWidth=\"1\"" << RedFill
                                                     << QColor(255, 0, 0, 64) << 10.0;
    }

    void StrokePenWidthAndColour()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QColor, color);
        QFETCH(double, width);
        const Page page = OpenPage(
            TextObject(QStringLiteral("Font=\"2\" Size=\"4\" Stroke=\"true\" ") + attributes, "AB", children));
        const auto item = MakeItem(page.First());
        QVERIFY(item->GetStrokePen());
        QCOMPARE(item->GetStrokePen()->color(), color);
        // A tolerance is used because millimetre-to-pixel conversion of values such as 0.353 is
        // not exact in binary floating point.
        QVERIFY2(qAbs(item->GetStrokePen()->widthF() - width) < 1e-9, QByteArray::number(item->GetStrokePen()->widthF()));
    }

    // Two stroked objects share one stroke colour but have different widths; each pen must keep
    // its own, so pens cannot be shared by colour.
    void StrokePensOfOneColourKeepTheirOwnWidths()
    {
        // The two TextObject strings are joined so one page holds both objects, addressed below by
        // position.
        const Page page = OpenPage(
            TextObject(QStringLiteral("Font=\"2\" Size=\"4\" Stroke=\"true\" LineWidth=\"2\""), "AB",
                       QStringLiteral("<ofd:FillColor Value=\"1 2 3\"/><ofd:StrokeColor Value=\"1 2 3\"/>"))
            + TextObject(QStringLiteral("Font=\"2\" Size=\"4\" Stroke=\"true\" LineWidth=\"0.2\""), "AB",
                         QStringLiteral("<ofd:StrokeColor Value=\"1 2 3\"/>")));
        const auto wide = MakeItem(page.objects.at(0));
        const auto thin = MakeItem(page.objects.at(1));
        QCOMPARE(wide->GetTextColor(), QColor(1, 2, 3));
        // 2 mm gives 20 pixels and 0.2 mm gives 2 pixels.
        QCOMPARE(wide->GetStrokePen()->widthF(), 20.0);
        QCOMPARE(thin->GetStrokePen()->widthF(), 2.0);
    }

    // Setup measures the characters and emits the first-paint signal once; later painting and
    // re-measuring must not emit it again.
    void SetupMeasuresOnceAndReportsTheFirstPass()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\""), "AB", RedFill));
        OfdGraphicsText item;
        item.SetPageItem(page.First());
        // The spy must connect before Setup, or the single emission would be missed.
        QSignalSpy spy(&item, &OfdGraphicsItem::signalFirstPaintOver);
        item.Setup();
        QCOMPARE(spy.count(), 1);
        // One record per character of "AB".
        QCOMPARE(item.GetCharInfos().size(), 2);
        Paint(item);
        item.MeasureLayout();
        QCOMPARE(spy.count(), 1);
    }

    // InvalidateLayout discards the records; the next bounds query measures again and must give
    // the same rectangle and two records.
    void InvalidateLayoutRebuildsTheSameBounds()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\""), "AB", RedFill));
        const auto item = MakeItem(page.First());
        const QRectF bounds = item->boundingRect();
        item->InvalidateLayout();
        QVERIFY(item->GetCharInfos().isEmpty());
        QCOMPARE(item->boundingRect(), bounds);
        QCOMPARE(item->GetCharInfos().size(), 2);
    }

    // The measure pass boxes the characters of an installed face without building their
    // outlines; a painting pass that records them boxes the outlines it fills.
    void MeasuredCharactersAreThoseAPaintRecords_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::newRow("Song face") << "Font=\"2\" Size=\"4\"";
        QTest::newRow("synthetic bold") << "Font=\"2\" Size=\"4\" Weight=\"700\"";
        QTest::newRow("large") << "Font=\"2\" Size=\"30\"";
        QTest::newRow("small") << "Font=\"2\" Size=\"1.2\"";
    }

    void MeasuredCharactersAreThoseAPaintRecords()
    {
        QFETCH(QString, attributes);
        // Five characters mixing CJK letters and full-width punctuation test the measurement in
        // both passes.
        const Page page = OpenPage(TextObject(attributes, QStringLiteral("中骨。（國"), RedFill));
        const auto item = MakeItem(page.First());
        QVector<QRectF> measured;
        // Rectangles are copied out, since InvalidateLayout below discards the records themselves.
        for (const QSharedPointer<OfdGraphicsTextInfo> &record : item->GetCharInfos())
            measured.append(record->glyphRect);
        const QRectF bounds = item->boundingRect();
        item->InvalidateLayout();
        // The large image gives the 30 mm row room to paint.
        QVERIFY(InkPixels(Paint(*item, QSize(1600, 800))) > 0);
        const auto painted = item->GetCharInfos();
        QCOMPARE(painted.size(), measured.size());
        QCOMPARE(painted.size(), 5);
        for (int i = 0; i < painted.size(); ++i) {
            QVERIFY2(measured.at(i).width() > 0 && measured.at(i).height() > 0, qPrintable(RectText(measured.at(i))));
            // Measured and painted rectangles must be exactly equal, not just close, and each
            // measured one must have area.
            QVERIFY2(painted.at(i)->glyphRect == measured.at(i),
                     qPrintable(RectText(measured.at(i)) + " / " + RectText(painted.at(i)->glyphRect)));
        }
        QCOMPARE(item->boundingRect(), bounds);
    }

    // ReleaseRenderCaches drops the Qt font but keeps the character records; painting must rebuild
    // the font and draw in the original red.
    void ReleasedCachesComeBackWithTheirColours()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\""), "AB", RedFill));
        const auto item = MakeItem(page.First());
        const QRectF bounds = item->boundingRect();
        item->ReleaseRenderCaches();
        QCOMPARE(item->GetQtFont(), QFont());
        // Copying and selection keep working on the old records.
        QCOMPARE(item->GetCharInfos().size(), 2);

        QColor ink;
        // InkPixels reports a sample ink colour through the pointer, which must be clearly red.
        QVERIFY(InkPixels(Paint(*item, QSize(800, 400)), &ink) > 0);
        QVERIFY2(ink.red() > 200 && ink.green() < 60 && ink.blue() < 60, qPrintable(ink.name()));
        QCOMPARE(item->GetTextColor(), QColor(255, 0, 0));
        QCOMPARE(item->boundingRect(), bounds);
    }

    // Adding a second edit record for a character index replaces the first, so the list holds one
    // record, the later one.
    void EditHooksKeepOneRecordPerCharacter()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\""), "AB", RedFill));
        const auto item = MakeItem(page.First());
        auto first = QSharedPointer<EditCharShowInfo>::create();
        first->SetCharIndex(1);
        auto second = QSharedPointer<EditCharShowInfo>::create();
        second->SetCharIndex(1);
        item->AddEditCharInfo(first);
        item->AddEditCharInfo(second);
        QCOMPARE(item->GetEditCharInfos()->size(), 1);
        QCOMPARE(item->GetEditCharInfos()->first(), second);
        // Removing the only record leaves no list at all, not an empty one.
        item->RemoveEditCharInfo(1);
        // Without records the item holds no list: it paints as the page has it again.
        QVERIFY(!item->GetEditCharInfos());
        // Removing an index that has no record while no list exists keeps the list absent.
        item->RemoveEditCharInfo(7);
        QVERIFY(!item->GetEditCharInfos());
    }

    // An edit record that offsets character 1 by 30 pixels must return a record for the same
    // character whose scene rectangle has moved 30 pixels to the right.
    void MeasuringAnEditedCharacterMeasuresItAgain()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"4\""), "AB", RedFill));
        const auto item = MakeItem(page.First());
        // value returns a null pointer if index 1 is absent, which the next check catches.
        const QSharedPointer<OfdGraphicsTextInfo> before = item->GetCharInfos().value(1);
        QVERIFY(before);
        auto edit = QSharedPointer<EditCharShowInfo>::create();
        edit->SetCharIndex(1);
        edit->SetOffset(30, 0);
        const QSharedPointer<OfdGraphicsTextInfo> after = item->ResizeEditChar(edit);
        QVERIFY(after);
        QCOMPARE(after->charIndex, 1);
        QVERIFY2(qAbs(after->sceneRect.left() - before->sceneRect.left() - 30) < 1e-6,
                 qPrintable(RectText(before->sceneRect) + " / " + RectText(after->sceneRect)));
    }

    // Rows cover an embedded font with and without glyph mapping, an installed font and unreadable
    // font bytes.
    void SetupAndPaintLeaveTheTextObjectAlone_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::newRow("embedded without CGTransform") << "Font=\"5\"" << RedFill;
        QTest::newRow("embedded with CGTransform")
            << "Font=\"5\""
            << RedFill + "<ofd:CGTransform CodePosition=\"0\" CodeCount=\"2\" GlyphCount=\"2\">"
                         "<ofd:Glyphs>1 1</ofd:Glyphs></ofd:CGTransform>";
        QTest::newRow("installed") << "Font=\"2\"" << RedFill;
        QTest::newRow("garbage bytes") << "Font=\"6\"" << RedFill;
    }

    // The glyph text, the CGTransform pointer and its glyph list are captured before the item
    // exists, then compared after two paints with a layout reset between them.
    void SetupAndPaintLeaveTheTextObjectAlone()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        const Page page = OpenPage(TextObject(attributes + QStringLiteral(" Size=\"4\""), "AB中", children));
        OfdPageItemText *text = page.FirstText();
        const QString glyphText = text->GetGlyphText();
        const QSharedPointer<OfdTypeCGTransform> cgTransform = text->GetCGTransform();
        // The glyph list is copied by value so a change through the shared pointer would show in
        // the comparison.
        const QVector<int> glyphs = cgTransform ? cgTransform->GlyphList : QVector<int>();

        const auto item = MakeItem(page.First());
        QVERIFY(InkPixels(Paint(*item, QSize(800, 400))) > 0);
        item->InvalidateLayout();
        Paint(*item, QSize(800, 400));

        QCOMPARE(text->GetGlyphText(), glyphText);
        // The item must not replace the CGTransform, and its glyph list must be unchanged.
        QCOMPARE(text->GetCGTransform(), cgTransform);
        if (cgTransform)
            QCOMPARE(cgTransform->GlyphList, glyphs);
    }

    // U+20000 lies outside the Basic Multilingual Plane, so QString stores it as a surrogate pair
    // of two UTF-16 units; the item must count it as one character.
    void SupplementaryCharacterIsOneCharacter()
    {
        const QString text = QStringLiteral("A") + QString::fromUcs4(U"\U00020000") + QStringLiteral("B");
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"5\" Size=\"4\""), text, RedFill));
        const auto item = MakeItem(page.First());
        QCOMPARE(item->GetGlyphList().size(), 3);
        // The middle glyph carries the full code point 0x20000, and B follows at index 2, not 3.
        QCOMPARE(item->GetGlyphList().at(1).code, 0x20000u);
        QCOMPARE(item->GetGlyphList().at(2).code, uint('B'));
        const auto records = item->GetCharInfos();
        QCOMPARE(records.size(), 3);
        // The middle record's text is the whole surrogate pair.
        QCOMPARE(records.at(1)->text, QString::fromUcs4(U"\U00020000"));
    }

private:
    // Holds the per-test DPI scope between init and cleanup.
    std::unique_ptr<DpiScope> dpi;
};

OFD_TEST_MAIN(TestOfdGraphicsText)
#include "tst_ofdgraphicstext.moc"
