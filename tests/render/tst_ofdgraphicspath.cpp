/*
 * Tests how OfdGraphicsPath paints OFD path objects and how it answers geometry, colour and edit
 * calls. Each test builds page XML with the helpers below, opens it through the fixture's
 * OpenPage, wraps an object with MakeItem and paints onto a white image. It then samples pixels
 * with CheckProbes or reads back the item's pen, edit record and guide lines. Data-driven cases
 * pair a *_data method, which adds rows, with the method of the same name that fetches and checks
 * each row. The whole case runs under the DpiScope made in initTestCase, so every pixel
 * expectation assumes that scale; one test nests a second scope to show that a cache reset follows
 * the DPI.
 */
#include "PathPageFixture.h"

#include "core/DpiScope.h"
#include "itemedit/EditPageLines.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdSpecialColor_Pattern.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeDrawParam.h"
#include "render/EditPathInfo.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QPaintEngine>

using namespace PathPageFixture;

namespace {

// A millimetre is one pixel: fixtures read in pixels.
constexpr double OnePixelPerMm = 25.4;

// A 40 mm square in object space; under the default Boundary it covers page x and y 10 to 50, so
// page (30, 30) lies inside it and (5, 5) and (55, 55) lie outside.
const QString Square40 = QStringLiteral("M 0 0 L 40 0 L 40 40 L 0 40 C");
const QString RedFill = QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>");

// Object ID 30 is what EditRecord reads back; attributes go into the tag as given, children come
// before the AbbreviatedData, and the Boundary's x and y shift object coordinates onto the page,
// so object (0, 0) lands at page (10, 10) by default.
QString PathObject(const QString &attributes, const QString &children, const QString &data,
                   const QString &boundary = QStringLiteral("10 10 60 60"))
{
    // The %1 to %4 placeholders are filled by one arg call in the order boundary, attributes,
    // children, data.
    return QStringLiteral("<ofd:PathObject ID=\"30\" Boundary=\"%1\" %2>%3"
                          "<ofd:AbbreviatedData>%4</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(boundary, attributes, children, data);
}

// Fill on and stroke off, so probes see only the fill; an empty children string drops the red
// colour and leaves the fill to drawing parameters or to nothing.
QString FilledSquare(const QString &attributes, const QString &children = RedFill)
{
    return PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\" ") + attributes, children, Square40);
}

// A horizontal line through object y 20 (page y 30) from x 10 to 50.
QString Line(const QString &attributes, const QString &children = QString())
{
    // No Fill or Stroke attribute is set, so the Strokes rows show what the defaults paint.
    return PathObject(attributes, children, QStringLiteral("M 0 20 L 40 20"));
}

// Wraps a red-to-blue axial shading across object x 0 to 40 in the named element, FillColor or
// StrokeColor; RuleLength rewrites its end point to stretch it.
QString AxialShading(const QString &element)
{
    return QStringLiteral("<ofd:%1><ofd:AxialShd StartPoint=\"0 0\" EndPoint=\"40 0\">"
                          "<ofd:Segment Position=\"0\"><ofd:Color Value=\"255 0 0\"/></ofd:Segment>"
                          "<ofd:Segment Position=\"1\"><ofd:Color Value=\"0 0 255\"/></ofd:Segment>"
                          "</ofd:AxialShd></ofd:%1>")
        .arg(element);
}

// A 10 mm cell whose top-left 5 mm are black.
const QString PatternFill = QStringLiteral(
    "<ofd:FillColor><ofd:Pattern Width=\"10\" Height=\"10\" XStep=\"10\" YStep=\"10\"><ofd:CellContent>"
    "<ofd:PathObject ID=\"500\" Boundary=\"0 0 5 5\" Fill=\"true\" Stroke=\"false\">"
    "<ofd:FillColor Value=\"0 0 0\"/><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C</ofd:AbbreviatedData>"
    "</ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>");

// The same cell in red at Alpha 51, beside a black Value, as watermark writers put it.
const QString TranslucentPatternOverBlack = QStringLiteral(
    "<ofd:FillColor Value=\"0 0 0\"><ofd:Pattern Width=\"10\" Height=\"10\" XStep=\"10\" YStep=\"10\">"
    "<ofd:CellContent><ofd:PathObject ID=\"500\" Boundary=\"0 0 5 5\" Fill=\"true\" Stroke=\"false\" "
    "Alpha=\"51\"><ofd:FillColor Value=\"255 0 0\"/><ofd:AbbreviatedData>M 0 0 L 5 0 L 5 5 L 0 5 C"
    "</ofd:AbbreviatedData></ofd:PathObject></ofd:CellContent></ofd:Pattern></ofd:FillColor>");

// Images start white, so a white probe means nothing was painted at that pixel.
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);

// One sampled pixel in image coordinates and the colour expected there, within the caller's
// tolerance.
struct Probe
{
    QPoint point;
    QColor color;
};
using Probes = QVector<Probe>;

// Probes may name a tolerance for pixels on gradients.
void CheckProbes(const QImage &image, const Probes &probes, int tolerance = 3)
{
    // QVERIFY2 returns from this helper at the first miss, so later probes of the same list go
    // unchecked while the calling test carries on with the failure recorded.
    for (const Probe &probe : probes) {
        QVERIFY2(Near(image.pixelColor(probe.point), probe.color, tolerance),
                 Describe(image, probe.point) + " expected " + probe.color.name().toLatin1());
    }
}

// Cell items of pattern fills are path items.
void UsePathItemsForPatterns(const QSharedPointer<OfdPageItem> &object)
{
    // Only path objects that have a fill colour are touched; stroke colours and other item types
    // are left as they are.
    const auto path = object.dynamicCast<OfdPageItemPath>();
    if (!path || !path->FillColor)
        return;
    // The factory makes an OfdGraphicsPath for path cells and returns null for any other type, so
    // cells of other kinds get no item from it.
    if (const auto pattern = path->FillColor->Pattern.dynamicCast<OfdSpecialColor_Pattern>())
        pattern->SetItemFactory([](int type) -> OfdGraphicsItem * {
            return type == OfdPageItem::TypePath ? new OfdGraphicsPath : nullptr;
        });
}

// Objects are painted in document order, so later ones cover earlier ones; a page without objects
// gives a null image, which every caller rejects with QVERIFY.
QImage PaintObjects(const QString &objects, const QTransform &view = QTransform(), const QSize &size = {100, 100})
{
    const Page page = OpenPage(objects);
    if (page.objects.isEmpty())
        return QImage();
    QImage image = WhiteImage(size);
    QPainter painter(&image);
    painter.setTransform(view);
    for (const QSharedPointer<OfdPageItem> &object : page.objects) {
        // The factory is set before the item is made and painted, so the pattern's cells can be
        // built as path items.
        UsePathItemsForPatterns(object);
        // No style option or widget is passed, since these items are painted without a scene.
        MakeItem(object)->paint(&painter, nullptr, nullptr);
    }
    return image;
}

// Tells which drawing calls reach the engine, for an engine of the given type.
class RecordingEngine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter the engine needs none of its emulation, so the item's drawing
    // calls arrive at drawLines and drawPath.
    explicit RecordingEngine(Type type) : QPaintEngine(QPaintEngine::AllFeatures), engineType(type) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // Counts lines rather than calls, so one drawLine adds one.
    void drawLines(const QLineF *, int count) override { lines += count; }
    void drawPath(const QPainterPath &) override { ++paths; }
    // The type is all that differs between the rows of PrintersGetTheNormalStroke, so it alone
    // decides whether lines or a path arrive.
    Type type() const override { return engineType; }

    Type engineType;
    int lines = 0;
    int paths = 0;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QPaintEngine::Type type) : engine(type) {}
    // paintEngine is const in QPaintDevice while the engine counts calls, hence the mutable member
    // below.
    QPaintEngine *paintEngine() const override { return &engine; }

    mutable RecordingEngine engine;

protected:
    // A 100 x 100 pixel device at 96 dpi, 32 bits deep and at ratio 1; every other metric goes to
    // the base class.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        default:
            return QPaintDevice::metric(metric);
        }
    }
};

// A document that knows drawing parameters 5, with a red stroke and fill, but no colour
// spaces, as when the document's resources are gone.
class NoColorSpaceDocument : public FakeFileManage
{
public:
    // Answers only id 5 and ignores the second argument; any other id gives a null pointer.
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int) override
    {
        if (id != 5)
            return {};
        auto param = QSharedPointer<OfdTypeDrawParam>::create();
        param->StrokeColor = QSharedPointer<OfdTypeColor>::create();
        param->StrokeColor->Value = {255, 0, 0};
        param->FillColor = QSharedPointer<OfdTypeColor>::create();
        param->FillColor->Value = {255, 0, 0};
        return param;
    }
};

// Flattens a guide-line set into QLineF values so QCOMPARE can match the whole list against the
// expected lines.
QList<QLineF> SegmentLines(const QSharedPointer<EditPageLines> &lines)
{
    QList<QLineF> result;
    for (const QSharedPointer<EditLineSegment> &segment : lines->allLines)
        result.append(QLineF(segment->x1, segment->y1, segment->x2, segment->y2));
    return result;
}

// Compares each edge within 1e-6, since the bounding rects come from divisions such as 4 / 1.8.
bool NearRect(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
        && qAbs(a.height() - b.height()) < 1e-6;
}

} // namespace

// Lets Probes serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(Probes)

class TestOfdGraphicsPath : public QObject
{
    Q_OBJECT

    std::unique_ptr<DpiScope> dpi;

private slots:
    // Made once for the whole case; cleanupTestCase drops the scope after the last test.
    void initTestCase() { dpi = std::make_unique<DpiScope>(OnePixelPerMm); }
    void cleanupTestCase() { dpi.reset(); }

    void Fills_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<Probes>("probes");
        // Red inside the square, white beyond two opposite corners.
        const Probes red{{{30, 30}, Red}, {{5, 5}, White}, {{55, 55}, White}};
        const Probes none{{{30, 30}, White}, {{15, 15}, White}};
        // Neither the colour nor the object names a colour space, yet the red value is used.
        QTest::newRow("own colour without colour space") << FilledSquare(QString()) << red;
        // Parameters 20 carry a blue fill of their own, as the next row shows, yet the object's
        // red wins.
        QTest::newRow("own colour over the drawing parameters'")
            << FilledSquare(QStringLiteral("DrawParam=\"20\"")) << red;
        // Without the object's FillColor the fill falls back to parameters 20, which paint blue.
        QTest::newRow("drawing parameters' colour")
            << FilledSquare(QStringLiteral("DrawParam=\"20\""), QString()) << Probes{{{30, 30}, QColor(0, 0, 255)}};
        // The fixture's colour space 11 takes one component, so Value 128 reads as mid grey.
        QTest::newRow("grey colour space")
            << FilledSquare(QString(), QStringLiteral("<ofd:FillColor ColorSpace=\"11\" Value=\"128\"/>"))
            << Probes{{{30, 30}, QColor(128, 128, 128)}};
        // Parameters 21 give no fill colour either, so the fill draws nothing.
        QTest::newRow("no colour anywhere") << FilledSquare(QStringLiteral("DrawParam=\"21\""), QString()) << none;
        // Fill is absent and defaults to off, even though a colour is present.
        QTest::newRow("fill off")
            << PathObject(QStringLiteral("Stroke=\"false\""), RedFill, Square40) << none;
        // Alpha 128 is 128 / 255 ≈ 0.502 over white, so green and blue become 255 × 0.498 ≈ 127.
        QTest::newRow("object alpha") << FilledSquare(QStringLiteral("Alpha=\"128\""))
                                      << Probes{{{30, 30}, QColor(255, 127, 127)}};
        QTest::newRow("colour alpha")
            << FilledSquare(QString(), QStringLiteral("<ofd:FillColor Value=\"255 0 0\" Alpha=\"128\"/>"))
            << Probes{{{30, 30}, QColor(255, 127, 127)}};
        // The two alphas multiply: 0.502 × 0.502 ≈ 0.252 coverage, so green and blue become 255 ×
        // 0.748 ≈ 191.
        QTest::newRow("object and colour alpha")
            << FilledSquare(QStringLiteral("Alpha=\"128\""),
                            QStringLiteral("<ofd:FillColor Value=\"255 0 0\" Alpha=\"128\"/>"))
            << Probes{{{30, 30}, QColor(255, 191, 191)}};

        // An outer square plus an inner one at object 10 to 30, page 20 to 40, both drawn turning
        // the same way.
        const QString holed = QStringLiteral("M 0 0 L 40 0 L 40 40 L 0 40 C M 10 10 L 30 10 L 30 30 L 10 30 C");
        const Probes hole{{{30, 30}, White}, {{15, 15}, Red}, {{45, 45}, Red}};
        QTest::newRow("even-odd hole")
            << PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\" Rule=\"Even-Odd\""), RedFill, holed) << hole;
        // The lower-case word is not taken for non-zero, and the fill acts as even-odd.
        QTest::newRow("misspelt rule is even-odd")
            << PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\" Rule=\"nonzero\""), RedFill, holed) << hole;
        // With no Rule, both squares turning the same way fill under non-zero winding, so the
        // inner one is filled too.
        QTest::newRow("non-zero fills the hole")
            << PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\""), RedFill, holed)
            << Probes{{{30, 30}, Red}, {{15, 15}, Red}};

        // The upper half of a disc of radius 20 about object (20, 20).
        const Probes halfDisc{{{30, 20}, Red}, {{30, 11}, Red}, {{30, 40}, White}, {{12, 12}, White}};
        const QString fillOnly = QStringLiteral("Fill=\"true\" Stroke=\"false\"");
        // Sweep flag 1 from object (0, 20) to (40, 20) takes the upper half, so page (30, 40)
        // below the chord stays white.
        QTest::newRow("arc") << PathObject(fillOnly, RedFill, "M 0 20 A 20 20 0 0 1 40 20 C") << halfDisc;
        // The signs of the radii are dropped: this row and the next two give the same half disc.
        QTest::newRow("arc with negative radii")
            << PathObject(fillOnly, RedFill, "M 0 20 A -20 -20 0 0 1 40 20 C") << halfDisc;
        QTest::newRow("arc with negative x radius")
            << PathObject(fillOnly, RedFill, "M 0 20 A -20 20 0 0 1 40 20 C") << halfDisc;
        QTest::newRow("arc with negative y radius")
            << PathObject(fillOnly, RedFill, "M 0 20 A 20 -20 0 0 1 40 20 C") << halfDisc;
        // Two half arcs close the disc about page (30, 30); (12, 12) and (48, 48) lie about 25.5
        // from the centre, outside radius 20.
        QTest::newRow("full circle")
            << PathObject(fillOnly, RedFill, "M 0 20 A 20 20 0 0 1 40 20 A 20 20 0 0 1 0 20 C")
            << Probes{{{30, 30}, Red}, {{30, 48}, Red}, {{12, 12}, White}, {{48, 48}, White}};
        // Lower-case operators give the same square as the upper-case ones.
        QTest::newRow("lower-case letters")
            << PathObject(fillOnly, RedFill, "m 0 0 l 40 0 l 40 40 l 0 40 c") << red;

        // A square of 20 mm clipping the path of 40 mm under a CTM that doubles.
        const QString clip = QStringLiteral(
            "<ofd:Clips%1><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 20 20\">"
            "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
            "</ofd:Clip></ofd:Clips>");
        // The CTM doubles object space, so the 40 mm square spans page 0 to 80 under a Boundary at
        // the origin.
        const QString doubled = QStringLiteral("Fill=\"true\" Stroke=\"false\" CTM=\"2 0 0 2 0 0\"");
        QTest::newRow("CTM without clip")
            << PathObject(doubled, RedFill, Square40, "0 0 100 100") << Probes{{{30, 30}, Red}, {{75, 75}, Red}};
        // With TransFlag absent the clip is mapped by the CTM too, so it covers page 0 to 40 and
        // cuts between the probes at 38 and 42.
        QTest::newRow("clip after the CTM")
            << PathObject(doubled, RedFill + clip.arg(QString()), Square40, "0 0 100 100")
            << Probes{{{30, 30}, Red}, {{38, 38}, Red}, {{42, 42}, White}, {{75, 75}, White}};
        // TransFlag false keeps the clip in unscaled space, page 0 to 20.
        QTest::newRow("clip before the CTM")
            << PathObject(doubled, RedFill + clip.arg(QStringLiteral(" TransFlag=\"false\"")), Square40,
                          "0 0 100 100")
            << Probes{{{15, 15}, Red}, {{22, 22}, White}, {{30, 30}, White}};
    }

    void Fills()
    {
        QFETCH(QString, objects);
        QFETCH(Probes, probes);
        const QImage image = PaintObjects(objects);
        QVERIFY(!image.isNull());
        CheckProbes(image, probes);
    }

    // A colour that names no colour space (-1) is in the document's default one, and it
    // is the object's fill even when drawing parameters carry another.
    void ColourWithoutColourSpace_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::newRow("alone") << QString();
        QTest::newRow("with drawing parameters") << QStringLiteral("DrawParam=\"20\"");
    }

    void ColourWithoutColourSpace()
    {
        QFETCH(QString, attributes);
        const Page page = OpenPage(FilledSquare(attributes));
        const auto path = page.First().dynamicCast<OfdPageItemPath>();
        QVERIFY(path && path->FillColor);
        // Set after parsing, so the row tests how painting treats -1, not how the parser reads a
        // colour.
        path->FillColor->ColorSpace = -1;
        CheckProbes(Paint(*MakeItem(path)), {{{30, 30}, Red}, {{5, 5}, White}});
    }

    // Objects whose colours come from their drawing parameters only, as an object built
    // without inheriting them holds them.
    void DrawingParametersAloneColourTheObject()
    {
        const Page page = OpenPage(PathObject(QStringLiteral("Fill=\"true\" DrawParam=\"20\""), QString(), Square40));
        const auto path = page.First().dynamicCast<OfdPageItemPath>();
        QVERIFY(path);
        // Clears whatever colours parsing gave the object, leaving parameters 20 as the only
        // source of colour.
        path->FillColor.reset();
        path->StrokeColor.reset();
        // Stroke is absent and so on: (10, 30) on the left edge takes the parameters' green
        // stroke, while the centre takes their blue fill.
        CheckProbes(Paint(*MakeItem(path)), {{{30, 30}, QColor(0, 0, 255)}, {{10, 30}, QColor(0, 128, 0)}});
    }

    void Strokes_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<Probes>("probes");
        const QString wide = QStringLiteral("LineWidth=\"4\"");
        // At width 4 the line covers page y 28 to 32, so (30, 35) stays white; without a
        // StrokeColor it paints black.
        QTest::newRow("black by default") << Line(wide) << Probes{{{30, 30}, Black}, {{30, 35}, White}};
        QTest::newRow("own colour") << Line(wide, QStringLiteral("<ofd:StrokeColor Value=\"255 0 0\"/>"))
                                    << Probes{{{30, 30}, Red}};
        // With no LineWidth, parameters 20 give a width that reaches at least one pixel on each
        // side of y 30.
        QTest::newRow("drawing parameters' colour and width")
            << Line(QStringLiteral("DrawParam=\"20\""))
            << Probes{{{30, 29}, QColor(0, 128, 0)}, {{30, 31}, QColor(0, 128, 0)}};
        QTest::newRow("stroke off") << Line(wide + QStringLiteral(" Stroke=\"false\"")) << Probes{{{30, 30}, White}};
        // Black at ≈ 0.502 over white gives 255 × 0.498 ≈ 127 grey.
        QTest::newRow("object alpha") << Line(wide + QStringLiteral(" Alpha=\"128\""))
                                      << Probes{{{30, 30}, QColor(127, 127, 127)}};
        QTest::newRow("colour alpha")
            << Line(wide, QStringLiteral("<ofd:StrokeColor Value=\"0 0 0\" Alpha=\"128\"/>"))
            << Probes{{{30, 30}, QColor(127, 127, 127)}};

        // Caps of an 8 mm line from page x 20 to 40 at y 30.
        const auto capped = [](const QString &cap) {
            return PathObject(QStringLiteral("LineWidth=\"8\" Cap=\"%1\"").arg(cap), QString(),
                              QStringLiteral("M 10 20 L 30 20"));
        };
        // Half width 4: a butt end stops at x 20; a square cap reaches x 16 and the corner (16,
        // 26); a round cap covers (17, 30), 3 from the end, but not (16, 26), about 5.7 away.
        QTest::newRow("butt cap") << capped("Butt") << Probes{{{17, 30}, White}, {{16, 26}, White}, {{25, 30}, Black}};
        QTest::newRow("square cap") << capped("Square") << Probes{{{17, 30}, Black}, {{16, 26}, Black}};
        QTest::newRow("round cap") << capped("Round") << Probes{{{17, 30}, Black}, {{16, 26}, White}};

        // A V of 16 mm lines whose lowest point is page (30, 30).
        const auto joined = [](const QString &join) {
            return PathObject(QStringLiteral("LineWidth=\"16\" Join=\"%1\"").arg(join), QString(),
                              QStringLiteral("M 0 0 L 20 20 L 40 0"));
        };
        // Corner at page (30, 30) with half width 8: a bevel's edge lies 8 × cos 45° ≈ 5.7 below
        // it, a round join 8 below and a miter's tip 8 × √2 ≈ 11.3 below, so the probes at y 36
        // and 39 tell the three apart.
        QTest::newRow("miter join") << joined("Miter") << Probes{{{30, 36}, Black}, {{30, 39}, Black}};
        QTest::newRow("round join") << joined("Round") << Probes{{{30, 36}, Black}, {{30, 39}, White}};
        QTest::newRow("bevel join") << joined("Bevel") << Probes{{{30, 36}, White}, {{30, 39}, White}};
        // A V of 4 mm lines meeting at 30 degrees in page (50, 20.7): its miter would reach page x 57.7,
        // past the default limit of 3.528 widths, so the corner is bevelled; a limit of 10 keeps it.
        const auto sharp = [](const QString &limit) {
            // Each leg rises 10.718 over 40, which is tan 15°, so the miter length over the width
            // is 1 / sin 15° ≈ 3.86.
            return PathObject(QStringLiteral("LineWidth=\"4\" ") + limit, QString(),
                              QStringLiteral("M 0 0 L 40 10.718 L 0 21.436"));
        };
        // (47, 20) lies on the legs near the corner; (54, 20) is inked only when the miter is
        // kept.
        QTest::newRow("sharp miter past the limit") << sharp(QString()) << Probes{{{47, 20}, Black}, {{54, 20}, White}};
        QTest::newRow("sharp miter within the limit")
            << sharp(QStringLiteral("MiterLimit=\"10\"")) << Probes{{{47, 20}, Black}, {{54, 20}, Black}};

        // Dashes of 4 mm on a 2 mm line: on from page x 10 to 14, off to 18, on to 22.
        QTest::newRow("dashes")
            << Line(QStringLiteral("LineWidth=\"2\" DashPattern=\"4 4\""))
            << Probes{{{12, 30}, Black}, {{16, 30}, White}, {{20, 30}, Black}};
        // An offset of 2 starts halfway into the first dash: on from 10 to 12, off to 16, on to
        // 20.
        QTest::newRow("dash offset")
            << Line(QStringLiteral("LineWidth=\"2\" DashPattern=\"4 4\" DashOffset=\"2\""))
            << Probes{{{12, 30}, White}, {{16, 30}, Black}, {{20, 30}, White}};
        // A negative length drops the dash pattern and the line is drawn solid.
        QTest::newRow("negative dash draws solid")
            << Line(QStringLiteral("LineWidth=\"2\" DashPattern=\"-4 4\""))
            << Probes{{{12, 30}, Black}, {{16, 30}, Black}};
    }

    void Strokes()
    {
        QFETCH(QString, objects);
        QFETCH(Probes, probes);
        const QImage image = PaintObjects(objects);
        QVERIFY(!image.isNull());
        CheckProbes(image, probes);
    }

    // A closed path of one segment turns back at both ends, where there is no corner to
    // miter: its ink is the segment's length, as an open segment's is with its caps.
    void RuleLength_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("data");
        QTest::addColumn<double>("inkMm");
        const QString closed = QStringLiteral("M 0 5 L 156 5 C");
        const QString open = QStringLiteral("M 0 5 L 156 5");
        const QString red = QStringLiteral("<ofd:StrokeColor Value=\"255 0 0\"/>");
        // A closed rule counts like an open one without caps: 156 mm.
        QTest::newRow("closed") << QString() << red << closed << 156.0;
        QTest::newRow("closed, square cap") << QStringLiteral("Cap=\"Square\"") << red << closed << 156.0;
        QTest::newRow("closed, miter limit 10") << QStringLiteral("MiterLimit=\"10\"") << red << closed << 156.0;
        // The shading's end point moves to 156 0, so the gradient spans the whole rule.
        const QString shaded = QString(AxialShading("StrokeColor")).replace("40 0", "156 0");
        QTest::newRow("closed, shaded") << QString() << shaded << closed << 156.0;
        QTest::newRow("open") << QString() << red << open << 156.0;
        // A square cap adds half the 1 mm width at each end: 156 + 0.5 + 0.5 = 157 mm.
        QTest::newRow("open, square cap") << QStringLiteral("Cap=\"Square\"") << red << open << 157.0;
    }
    void RuleLength()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QString, data);
        QFETCH(double, inkMm);
        constexpr int PixelsPerMm = 4;
        // Boundary 10 10 160 10 places the rule from page x 10 to 166 at y 15, which is 664 pixels
        // at scale 4 and fits the 720-pixel image.
        const Page page = OpenPage(PathObject(QStringLiteral("LineWidth=\"1\" ") + attributes, children, data,
                                              QStringLiteral("10 10 160 10")));
        QVERIFY(page.First());
        const QImage image = Paint(*MakeItem(page.First()), QTransform::fromScale(PixelsPerMm, PixelsPerMm),
                                   QSize(720, 100));
        // The rule's centre runs along page y 15, the boundary of pixel rows 59 and 60.
        int inked = 0;
        for (int x = 0; x < image.width(); ++x)
            inked += qGreen(image.pixel(x, 59)) < 128 ? 1 : 0;
        // Only one row of pixels is counted, so the test measures the ink's length, not its area;
        // a 156 mm rule must show 623 to 625 pixels.
        QVERIFY2(qAbs(inked - inkMm * PixelsPerMm) <= 1, QByteArray::number(inked) + " pixels of ink");
    }

    void DashLengthsInPenWidths_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVector<qreal>>("dashes");
        // Qt dash lengths are in pen widths: on a 2 mm pen, 3 mm and 2 mm become 1.5 and 1.
        QTest::newRow("two entries") << "3 2" << QVector<qreal>{1.5, 1};
        QTest::newRow("odd list repeats") << "3" << QVector<qreal>{1.5, 1.5};
        QTest::newRow("all zero is solid") << "0 0" << QVector<qreal>{};
    }

    void DashLengthsInPenWidths()
    {
        QFETCH(QString, pattern);
        QFETCH(QVector<qreal>, dashes);
        const Page page = OpenPage(Line(QStringLiteral("LineWidth=\"2\" DashPattern=\"%1\"").arg(pattern)));
        const auto item = MakeItem(page.First());
        // The pen is read only after a paint, the order these tests keep for values the item
        // reports from painting.
        Paint(*item);
        const QSharedPointer<QPen> pen = item->GetPathInfo()->GetPen();
        QVERIFY(pen);
        QCOMPARE(pen->widthF(), 2.0);
        // The style is custom dashes exactly when dash lengths are expected, so the all-zero row
        // must stay solid.
        QCOMPARE(pen->style() == Qt::CustomDashLine, !dashes.isEmpty());
        if (!dashes.isEmpty())
            QCOMPARE(pen->dashPattern(), dashes);
    }

    void PenWidthIsAtLeastOnePixel_data()
    {
        QTest::addColumn<QString>("lineWidth");
        QTest::addColumn<double>("width");
        // At one pixel per mm, any width under one pixel, zero, or text that is not a number is
        // raised to one pixel.
        QTest::newRow("0.1 mm") << "0.1" << 1.0;
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("not a number") << "abc" << 1.0;
        QTest::newRow("3 mm") << "3" << 3.0;
    }

    void PenWidthIsAtLeastOnePixel()
    {
        QFETCH(QString, lineWidth);
        QFETCH(double, width);
        const Page page = OpenPage(Line(QStringLiteral("LineWidth=\"%1\"").arg(lineWidth)));
        const auto item = MakeItem(page.First());
        Paint(*item);
        QCOMPARE(item->GetLineWidth(), width);
    }

    void Hairlines_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("lineWidth");
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<Probes>("probes");
        // The ends sit at fractional coordinates so that snapping to whole pixels shows in the
        // probes.
        const QString horizontal = QStringLiteral("M 0.2 10.3 L 50.7 10.3");
        // Snapped to pixel row 10, without antialiasing.
        QTest::newRow("horizontal hairline")
            << horizontal << "0.1" << QTransform()
            << Probes{{{0, 10}, Black}, {{25, 10}, Black}, {{50, 10}, Black}, {{25, 9}, White}, {{25, 11}, White},
                      {{53, 10}, White}};
        // The same snapping applies to a vertical line, on column 10.
        QTest::newRow("vertical hairline")
            << QStringLiteral("M 10.3 0.2 L 10.3 50.7") << "0.1" << QTransform()
            << Probes{{{10, 0}, Black}, {{10, 25}, Black}, {{10, 50}, Black}, {{9, 25}, White}, {{11, 25}, White}};
        // Two device pixels wide at a zoom of 2: rows 20 and 21, not 19.6 to 21.6.
        QTest::newRow("zoomed hairline")
            << horizontal << "1" << QTransform::fromScale(2, 2)
            << Probes{{{40, 19}, White}, {{40, 20}, Black}, {{40, 21}, Black}, {{40, 22}, White}};
        // Normal strokes: antialiased at their true place.
        QTest::newRow("3-pixel line") << horizontal << "3" << QTransform()
                                      << Probes{{{25, 8}, QColor(204, 204, 204)}, {{25, 10}, Black}};
        // Rotating by 90° and then shifting by 60 maps page y 10.3 to device x 49.7; the one-pixel
        // pen covers x 49.2 to 50.2, which is 0.8 of pixel 49 (255 × 0.2 = 51) and 0.2 of pixel 50
        // (204), so a turned view is antialiased rather than snapped.
        QTest::newRow("rotated view")
            << horizontal << "0.1" << QTransform().rotate(90) * QTransform::fromTranslate(60, 0)
            << Probes{{{49, 25}, QColor(51, 51, 51)}, {{50, 25}, QColor(204, 204, 204)}};
    }

    void Hairlines()
    {
        QFETCH(QString, data);
        QFETCH(QString, lineWidth);
        QFETCH(QTransform, view);
        QFETCH(Probes, probes);
        const QImage image = PaintObjects(
            PathObject(QStringLiteral("LineWidth=\"%1\"").arg(lineWidth), QString(), data, "0 0 60 60"), view);
        QVERIFY(!image.isNull());
        // Tolerance 20 absorbs edge rounding; the 3-pixel row spans 8.8 to 11.8, covering 0.2 of
        // row 8, so that pixel is expected at 255 × 0.8 = 204.
        CheckProbes(image, probes, 20);
    }

    void PrintersGetTheNormalStroke_data()
    {
        QTest::addColumn<int>("engineType");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("paths");
        // An engine of type User counts as a screen: the hairline reaches it as one line, while
        // PDF and PostScript engines get the path itself.
        QTest::newRow("screen") << int(QPaintEngine::User) << 1 << 0;
        QTest::newRow("PDF") << int(QPaintEngine::Pdf) << 0 << 1;
        QTest::newRow("PostScript") << int(QPaintEngine::PostScript) << 0 << 1;
    }

    void PrintersGetTheNormalStroke()
    {
        QFETCH(int, engineType);
        QFETCH(int, lines);
        QFETCH(int, paths);
        // A 0.1 mm hairline, the case where screen and print output differ.
        const Page page = OpenPage(Line(QStringLiteral("LineWidth=\"0.1\"")));
        const auto item = MakeItem(page.First());
        RecordingDevice device{QPaintEngine::Type(engineType)};
        QPainter painter(&device);
        item->paint(&painter, nullptr, nullptr);
        // The painter is ended before the counts are read, so all drawing has reached the engine.
        painter.end();
        QCOMPARE(device.engine.lines, lines);
        QCOMPARE(device.engine.paths, paths);
    }

    void ShadingsAndPatterns_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<Probes>("probes");
        const QString fillOnly = QStringLiteral("Fill=\"true\" Stroke=\"false\"");
        // Pixel 10's centre is 0.5 mm into the 40 mm gradient, t = 0.0125: red 255 × 0.9875 ≈ 252
        // and blue ≈ 3; pixel 49 mirrors it.
        QTest::newRow("axial shading fill")
            << PathObject(fillOnly, AxialShading("FillColor"), Square40)
            << Probes{{{10, 30}, QColor(252, 0, 3)}, {{49, 30}, QColor(3, 0, 252)}, {{5, 30}, White}};
        // Over white at ≈ 0.502: red 252 × 0.502 + 255 × 0.498 ≈ 254, green 127, blue 3 × 0.502 +
        // 127 ≈ 128.
        QTest::newRow("axial shading fill with alpha")
            << PathObject(fillOnly + " Alpha=\"128\"", AxialShading("FillColor"), Square40)
            << Probes{{{10, 30}, QColor(254, 127, 128)}, {{49, 30}, QColor(128, 127, 254)}};
        QTest::newRow("axial shading stroke")
            << Line(QStringLiteral("LineWidth=\"4\""), AxialShading("StrokeColor"))
            << Probes{{{10, 30}, QColor(252, 0, 3)}, {{49, 30}, QColor(3, 0, 252)}, {{30, 35}, White}};
        QTest::newRow("axial shading stroke with alpha")
            << Line(QStringLiteral("LineWidth=\"4\" Alpha=\"128\""), AxialShading("StrokeColor"))
            << Probes{{{10, 30}, QColor(254, 127, 128)}, {{30, 35}, White}};
        // Cells start at the object's origin, page (10, 10): (12, 12) and (22, 22) fall in black
        // quarters, while (17, 17) and (47, 47) fall in white parts of their cells.
        QTest::newRow("pattern")
            << PathObject(fillOnly, PatternFill, Square40)
            << Probes{{{12, 12}, Black}, {{17, 17}, White}, {{22, 22}, Black}, {{47, 47}, White}, {{5, 5}, White},
                      {{55, 55}, White}};
        QTest::newRow("pattern with alpha")
            << PathObject(fillOnly + " Alpha=\"128\"", PatternFill, Square40)
            << Probes{{{12, 12}, QColor(127, 127, 127)}, {{17, 17}, White}};
        // The pattern is used over the black Value, and the cell's Alpha 51 is 0.2, so white × 0.8
        // + red × 0.2 = (255, 204, 204).
        QTest::newRow("pattern beside a black value")
            << PathObject(fillOnly, TranslucentPatternOverBlack, Square40)
            << Probes{{{12, 12}, QColor(255, 204, 204)}, {{22, 22}, QColor(255, 204, 204)}, {{17, 17}, White},
                      {{47, 47}, White}, {{5, 5}, White}};
        // The path covers page 10 to 30, so (32, 32) and (42, 42) stay white even where an
        // unclipped cell would be black at (42, 42).
        QTest::newRow("pattern clipped to the path")
            << PathObject(fillOnly, PatternFill, "M 0 0 L 20 0 L 20 20 L 0 20 C")
            << Probes{{{22, 22}, Black}, {{32, 32}, White}, {{42, 42}, White}};
    }

    void ShadingsAndPatterns()
    {
        QFETCH(QString, objects);
        QFETCH(Probes, probes);
        const QImage image = PaintObjects(objects);
        QVERIFY(!image.isNull());
        // Tolerance 8 allows for rounding in gradients and pattern edges.
        CheckProbes(image, probes, 8);
    }

    void WithoutPenOrColourSpaceNothingIsDrawn()
    {
        const auto document = FakeFileManage::Create<NoColorSpaceDocument>();
        auto path = QSharedPointer<OfdPageItemPath>::create();
        path->SetFileManage(document);
        // Parameters 5 are the only ones this document answers, and the object carries no colours
        // of its own.
        path->DrawParam = QStringLiteral("5");
        path->Boundary = QRectF(10, 10, 60, 60);
        path->LineWidth = 4;
        path->Fill = true;
        // The path is built by hand rather than parsed, so only these fields and the document feed
        // the item.
        ParseAbbreviatedData(path->PathCommands, Square40);
        const auto item = MakeItem(path);

        QImage image = WhiteImage();
        QPainter painter(&image);
        // Whatever the painter holds is not the object's pen or brush.
        painter.setPen(QPen(Qt::blue, 6));
        painter.setBrush(Qt::blue);
        item->paint(&painter, nullptr, nullptr);
        painter.end();
        // Corner, top edge and centre all stay white: neither the painter's blue nor the
        // parameters' red shows.
        CheckProbes(image, {{{10, 10}, White}, {{30, 10}, White}, {{30, 30}, White}});
        // No pen is made, so the reported width is 0 rather than the 4 set above.
        QCOMPARE(item->GetLineWidth(), 0.0);
    }

    void BadInputDrawsWhatItCan_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("boundary");
        QTest::addColumn<Probes>("probes");
        const QRectF box(10, 10, 60, 60);
        const Probes square{{{30, 30}, Red}, {{5, 5}, White}};
        // Page (15, 45) lies in the triangle that remains without the square's second corner.
        const Probes triangle{{{15, 45}, Red}, {{45, 15}, White}};
        // A B command short of its six numbers is skipped, and the square is drawn from the rest.
        QTest::newRow("short cubic") << "M 0 0 L 40 0 L 40 40 B 1 2 3 L 0 40 C" << box << square;
        QTest::newRow("operator without numbers") << "M 0 0 L 40 0 L 40 40 L 0 40 C L" << box << square;
        // The one-number L is dropped, so the outline runs (0, 0), (40, 40), (0, 40).
        QTest::newRow("short line") << "M 0 0 L 40 L 40 40 L 0 40 C" << box << triangle;
        QTest::newRow("word for a number") << "M 0 0 L 40 x L 40 40 L 0 40 C" << box
                                           << Probes{{{15, 45}, Red}, {{5, 5}, White}};
        // A number that overflows to infinity drops its command just as a short one does.
        QTest::newRow("infinite number") << "M 0 0 L 1e999 0 L 40 40 L 0 40 C" << box << triangle;
        QTest::newRow("negative infinite number") << "M 0 0 L -1e999 0 L 40 40 L 0 40 C" << box << triangle;
        // An A with six of its seven numbers is skipped.
        QTest::newRow("short arc") << "M 0 0 L 40 0 A 20 20 0 0 L 40 40 L 0 40 C" << box << square;
        QTest::newRow("arc with an infinite angle")
            << "M 0 0 L 40 0 L 40 40 A 20 20 1e999 0 1 0 40 L 0 40 C" << box << square;
        // A near-infinite radius gives no bulge out to page x 55, so (55, 30) stays white.
        QTest::newRow("arc with huge radii") << "M 0 0 L 40 0 A 1e300 1e300 0 0 1 40 40 L 0 40 C" << box
                                             << Probes{{{30, 30}, Red}, {{5, 5}, White}, {{55, 30}, White}};
        QTest::newRow("arc with tiny radii") << "M 0 0 L 40 0 A 1e-300 1e-300 0 0 1 40 40 L 0 40 C" << box
                                             << Probes{{{30, 30}, Red}, {{5, 5}, White}};
        // Operators without numbers, or no data at all, give nothing to paint.
        QTest::newRow("letters only") << "M L B A Q C" << box << Probes{{{30, 30}, White}};
        QTest::newRow("empty") << "" << box << Probes{{{30, 30}, White}};
        // Without a usable Boundary the path is placed by its CTM alone, here at the origin.
        const Probes atOrigin{{{20, 20}, Red}, {{45, 45}, White}};
        // A NaN in the position or the size makes the Boundary unusable.
        QTest::newRow("NaN Boundary") << Square40 << QRectF(qQNaN(), qQNaN(), 60, 60) << atOrigin;
        QTest::newRow("NaN Boundary size") << Square40 << QRectF(10, 10, qQNaN(), 60) << atOrigin;
        // A Boundary without extent still places the path at its x and y, and clips nothing.
        QTest::newRow("zero Boundary") << Square40 << QRectF(10, 10, 0, 0) << Probes{{{45, 45}, Red}, {{5, 5}, White}};
        // An infinite x is treated like a NaN one.
        QTest::newRow("infinite Boundary") << Square40 << QRectF(qInf(), 0, 60, 60) << atOrigin;
    }

    void BadInputDrawsWhatItCan()
    {
        QFETCH(QString, data);
        QFETCH(QRectF, boundary);
        QFETCH(Probes, probes);
        const Page page = OpenPage(PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\""), RedFill, data));
        QVERIFY(page.First());
        // The Boundary is set after parsing, so values the XML cannot carry, such as NaN, still
        // reach the item.
        page.First()->Boundary = boundary;
        const auto item = MakeItem(page.First());
        const QRectF bounds = item->boundingRect();
        // Whatever the input, the bounding rect must keep a finite size.
        QVERIFY(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
        CheckProbes(Paint(*item), probes);
    }

    void UnknownOperatorCodesAreSkipped()
    {
        const Page page = OpenPage(FilledSquare(QString()));
        const auto path = page.First().dynamicCast<OfdPageItemPath>();
        QVERIFY(path);
        OfdPathCommand unknown;
        unknown.Command = 42;
        unknown.MmOperands = {90, 90};
        // Code 42 goes in at index 2 first; the later insert at 1 shifts it to index 3, right
        // after L 40 0.
        path->PathCommands.insert(2, unknown);
        OfdPathCommand none;
        none.MmOperands = {90, 0};
        // A command whose code keeps its default goes right after the move.
        path->PathCommands.insert(1, none);
        const auto item = MakeItem(path);
        // Neither inserted point, page (100, 100) or (100, 10), is used: the square is intact and
        // (55, 55) and (80, 80) stay white.
        CheckProbes(Paint(*item), {{{30, 30}, Red}, {{45, 45}, Red}, {{55, 55}, White}, {{80, 80}, White}});
    }

    void GeometryFollowsThePaint()
    {
        const Page page = OpenPage(PathObject(QStringLiteral("LineWidth=\"4\""), QString(), Square40));
        const auto item = MakeItem(page.First());
        // Margin 4 / 1.8 around the control points at page (10, 10, 40, 40).
        const double margin = 4 / 1.8;
        QVERIFY(NearRect(item->boundingRect(), QRectF(10, 10, 40, 40).adjusted(-margin, -margin, margin, margin)));
        // GetX and the other getters report the control-point box from the Boundary, without the
        // stroke margin that boundingRect adds.
        QCOMPARE(item->GetX(), 10.0);
        QCOMPARE(item->GetY(), 10.0);
        QCOMPARE(item->GetWidth(), 40.0);
        QCOMPARE(item->GetHeight(), 40.0);
    }

    void APointStillHasABoundingBox()
    {
        const Page page = OpenPage(PathObject(QString(), QString(), QStringLiteral("M 5 5 L 5 5")));
        const auto item = MakeItem(page.First());
        // A zero-size point at page (15, 15) still gets a box reaching 3 on each side.
        QVERIFY(NearRect(item->boundingRect(), QRectF(12, 12, 6, 6)));
        QCOMPARE(item->GetWidth(), 0.0);
        QCOMPARE(item->GetHeight(), 0.0);
    }

    void SizingALineWithoutWidthChangesNothing()
    {
        const Page page = OpenPage(PathObject(QString(), QString(), QStringLiteral("M 10 0 L 10 30")));
        const auto item = MakeItem(page.First());
        // Scaling a zero width has no effect: the size and the modified flag stay as they were.
        item->SetWidth(50, false);
        QCOMPARE(item->GetWidth(), 0.0);
        QCOMPARE(item->GetHeight(), 30.0);
        QVERIFY(!item->IsModified());
    }

    void MovingAndSizing()
    {
        const Page page = OpenPage(FilledSquare(QString()));
        const auto item = MakeItem(page.First());
        // Moving keeps the size, so the square now spans page x 30 to 70.
        item->SetX(30);
        QCOMPARE(item->GetX(), 30.0);
        QCOMPARE(item->GetWidth(), 40.0);
        CheckProbes(Paint(*item), {{{25, 30}, White}, {{65, 30}, Red}, {{75, 30}, White}});

        // MoveBy is relative: 30 − 20 = 10 and 10 + 10 = 20.
        item->MoveBy(-20, 10);
        QCOMPARE(item->GetX(), 10.0);
        QCOMPARE(item->GetY(), 20.0);
        item->SetY(5);
        QCOMPARE(item->GetY(), 5.0);

        // true keeps the aspect ratio, so 40 × 40 becomes 80 × 80; the next call passes false and
        // changes the height alone.
        item->SetWidth(80, true);
        QCOMPARE(item->GetWidth(), 80.0);
        QCOMPARE(item->GetHeight(), 80.0);
        item->SetHeight(20, false);
        QCOMPARE(item->GetHeight(), 20.0);
        QCOMPARE(item->GetWidth(), 80.0);
        QVERIFY(item->IsModified());
        // Probes come from the current frame, so they hold whatever the edits left: the centre and
        // an inner top-right point red, a point just below the bottom-left white.
        const QRectF frame(item->GetX(), item->GetY(), item->GetWidth(), item->GetHeight());
        const QImage image = Paint(*item, QTransform(), QSize(120, 120));
        CheckProbes(image, {{frame.center().toPoint(), Red},
                            {(frame.topRight() + QPointF(-2, 2)).toPoint(), Red},
                            {(frame.bottomLeft() + QPointF(2, 3)).toPoint(), White}});
    }

    void RotationTurnsAboutTheCentre()
    {
        // A bar of 40 x 10 mm centred on page (30, 30).
        const Page page = OpenPage(PathObject(QStringLiteral("Fill=\"true\" Stroke=\"false\""), RedFill,
                                              QStringLiteral("M 0 15 L 40 15 L 40 25 L 0 25 C")));
        const auto item = MakeItem(page.First());
        CheckProbes(Paint(*item), {{{12, 30}, Red}, {{30, 12}, White}});
        // Turned 90° about page (30, 30), the bar spans x 25 to 35 and y 10 to 50, so the size
        // swaps to 10 × 40 and x becomes 25.
        item->SetRotation(90);
        QCOMPARE(item->GetRotation(), 90.0);
        CheckProbes(Paint(*item), {{{12, 30}, White}, {{30, 12}, Red}, {{30, 47}, Red}});
        QVERIFY(qAbs(item->GetWidth() - 10) < 1e-9);
        QVERIFY(qAbs(item->GetHeight() - 40) < 1e-9);
        QVERIFY(qAbs(item->GetX() - 25) < 1e-9);
    }

    void AlphaColourAndLineWidthEdits()
    {
        const Page page = OpenPage(Line(QStringLiteral("LineWidth=\"4\"")));
        const auto item = MakeItem(page.First());
        // No colour is known before the first paint.
        QVERIFY(!item->GetColor());
        Paint(*item);
        // The pen's colour is reported, but it is no edit.
        QCOMPARE(*item->GetColor(), QColor(Qt::black));
        QVERIFY(!item->IsModified());

        // SetAlpha returns whether the value changed: 1.0 is already the alpha, while 0.5 is not.
        QVERIFY(!item->SetAlpha(1.0));
        QVERIFY(item->SetAlpha(0.5));
        QVERIFY(item->IsModified());
        CheckProbes(Paint(*item), {{{30, 30}, QColor(127, 127, 127)}});
        // Returning to 1.0 counts as a change, since the alpha is 0.5 by now.
        QVERIFY(item->SetAlpha(1.0));

        QVERIFY(item->SetColor(Qt::red));
        QCOMPARE(*item->GetColor(), QColor(Qt::red));
        QVERIFY(item->IsModified());
        CheckProbes(Paint(*item), {{{30, 30}, Red}});

        // Half of 10 mm on each side of page y 30 reaches y 25 to 35, so (30, 36) stays white.
        item->SetLineWidth(10);
        QCOMPARE(item->GetLineWidth(), 10.0);
        // The bounding margin follows the width, 10 / 1.8, just as 4 / 1.8 did in
        // GeometryFollowsThePaint.
        const double margin = 10 / 1.8;
        QVERIFY(NearRect(item->boundingRect(), QRectF(10, 29, 40, 2).adjusted(-margin, -margin, margin, margin)));
        CheckProbes(Paint(*item), {{{30, 26}, Red}, {{30, 34}, Red}, {{30, 36}, White}});
    }

    // A shape without an outline takes the chosen colour in its fill, on the page and in the
    // record the save writes from; its fill keeps no outline.
    void ColourOfAShapeWithoutOutlineFillsIt()
    {
        const Page page = OpenPage(FilledSquare(QString()));
        const auto item = MakeItem(page.First());
        Paint(*item);
        // The shape has no stroke, so the colour reported is the fill's red.
        QCOMPARE(*item->GetColor(), Red);
        QVERIFY(!item->IsModified());
        QVERIFY(item->SetColor(Qt::blue));
        QVERIFY(item->IsModified());
        CheckProbes(Paint(*item), {{{30, 30}, QColor(Qt::blue)}, {{5, 5}, White}});
        const QSharedPointer<EditPathInfo> info = item->GetPathInfo();
        QVERIFY(!info->GetPen());
        QVERIFY(info->GetBrush());
        QCOMPARE(info->GetBrush()->color(), QColor(Qt::blue));
    }

    void EditRecord()
    {
        const Page page = OpenPage(Line(QStringLiteral("LineWidth=\"4\"")));
        const auto item = MakeItem(page.First());
        Paint(*item);
        // 0.5 of 255 is 127.5, which the record holds as 128.
        item->SetAlpha(0.5);
        item->SetDeleted(true);
        QVERIFY(!item->isVisible());
        const QSharedPointer<EditPathInfo> info = item->GetPathInfo();
        QCOMPARE(info->GetObjectId(), 30);
        QCOMPARE(info->GetAlpha(), 128);
        QVERIFY(info->IsDeleted());
        // The record keeps the AbbreviatedData as written and the Boundary's (10, 10) offset as
        // its transform.
        QCOMPARE(info->GetPathData(), QStringLiteral("M 0 20 L 40 20"));
        QCOMPARE(info->GetTransform(), QTransform::fromTranslate(10, 10));
        QVERIFY(info->GetPen());
        // The record shares the item's pen: later edits show in it.
        item->SetColor(Qt::green);
        QCOMPARE(info->GetPen()->color(), QColor(Qt::green));

        item->SetDeleted(false);
        QVERIFY(item->isVisible());
    }

    void DeletionAloneIsNoModification()
    {
        const Page page = OpenPage(Line(QString()));
        const auto item = MakeItem(page.First());
        // Deletion is kept in the record and hides the item, but on its own it does not count as a
        // modification.
        item->SetDeleted(true);
        QVERIFY(!item->IsModified());
        QVERIFY(item->GetPathInfo()->IsDeleted());
    }

    void ResetRebuildsAtTheCurrentDpi()
    {
        const Page page = OpenPage(FilledSquare(QString()));
        const auto item = MakeItem(page.First());
        // At the case's scale the square covers pixels 10 to 50.
        CheckProbes(Paint(*item, QTransform(), QSize(120, 120)), {{{45, 45}, Red}, {{70, 70}, White}});
        {
            // Doubling the DPI makes a millimetre two pixels; after ResetRenderCache the square
            // covers 20 to 100 and reports width 80 in pixels.
            DpiScope doubled(2 * OnePixelPerMm);
            item->ResetRenderCache();
            CheckProbes(Paint(*item, QTransform(), QSize(120, 120)),
                        {{{25, 25}, Red}, {{70, 70}, Red}, {{98, 98}, Red}, {{15, 15}, White}, {{102, 102}, White}});
            QCOMPARE(item->GetWidth(), 80.0);
        }
        // Once the inner scope has ended, another reset returns the item to the case's scale.
        item->ResetRenderCache();
        CheckProbes(Paint(*item, QTransform(), QSize(120, 120)), {{{45, 45}, Red}, {{70, 70}, White}});
    }

    void SelectionFrame()
    {
        const Page page = OpenPage(PathObject(QStringLiteral("LineWidth=\"4\""), QString(), Square40));
        const auto item = MakeItem(page.First());
        // The colour expected on the selection frame.
        const QColor frame(77, 86, 151);
        CheckProbes(Paint(*item), {{{7, 30}, White}});
        item->SetSelected(true);
        // These probes lie just outside the 4 mm stroke, which spans 8 to 12 and 48 to 52, so they
        // show frame colour only while the item is selected.
        CheckProbes(Paint(*item), {{{7, 30}, frame}, {{52, 30}, frame}, {{30, 7}, frame}});
        item->SetSelected(false);
        CheckProbes(Paint(*item), {{{7, 30}, White}});
    }

    void PageLines_data()
    {
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QList<QLineF>>("lines");
        QTest::addColumn<double>("width");
        const QString rectangle = QStringLiteral("M 0 0 L 40 0 L 40 20 L 0 20 C");
        // Four edges in page coordinates, each carrying the 2 mm stroke width.
        QTest::newRow("rectangle")
            << PathObject(QStringLiteral("LineWidth=\"2\""), QString(), rectangle)
            << QList<QLineF>{{10, 10, 50, 10}, {50, 10, 50, 30}, {50, 30, 10, 30}, {10, 30, 10, 10}} << 2.0;
        // The CTM maps object x 0 and 10 to 5 and 25, the Boundary adds 10, and the width doubles
        // to 4.
        QTest::newRow("under a CTM")
            << PathObject(QStringLiteral("LineWidth=\"2\" CTM=\"2 0 0 2 5 0\""), QString(),
                          QStringLiteral("M 0 0 L 10 0"))
            << QList<QLineF>{{15, 10, 35, 10}} << 4.0;
        // Curves yield no guide lines, and a path without straight segments adds no set at all.
        QTest::newRow("curves add nothing")
            << PathObject(QString(), QString(), QStringLiteral("M 0 0 B 10 10 20 10 40 0 Q 50 5 60 0"))
            << QList<QLineF>{} << 0.0;
        // The one-number L ends the walk; only the first line, object x 0 to 10, is kept.
        QTest::newRow("a short command ends the walk")
            << PathObject(QStringLiteral("LineWidth=\"1\""), QString(), QStringLiteral("M 0 0 L 10 0 L 5 L 20 0"))
            << QList<QLineF>{{10, 10, 20, 10}} << 1.0;
        // A fill-only path still yields its straight line.
        QTest::newRow("fill only")
            << PathObject(QStringLiteral("LineWidth=\"1\" Fill=\"true\" Stroke=\"false\""), RedFill,
                          QStringLiteral("M 0 0 L 10 0"))
            << QList<QLineF>{{10, 10, 20, 10}} << 1.0;
        QTest::newRow("neither fill nor stroke")
            << PathObject(QStringLiteral("Stroke=\"false\""), QString(), rectangle) << QList<QLineF>{} << 0.0;
        // A pattern fill yields no guide lines, even with a rectangle and fill on.
        QTest::newRow("pattern fill")
            << PathObject(QStringLiteral("Fill=\"true\""), PatternFill, rectangle) << QList<QLineF>{} << 0.0;
    }

    void PageLines()
    {
        QFETCH(QString, objects);
        QFETCH(QList<QLineF>, lines);
        QFETCH(double, width);
        const Page page = OpenPage(objects);
        const auto item = MakeItem(page.First());
        // Editing moves do not move the guide lines.
        item->MoveBy(7, 7);
        QList<QSharedPointer<EditPageLines>> pageLines;
        item->CollectPageLines(pageLines);
        // An empty expectation means CollectPageLines must add no set; otherwise exactly one set
        // is added for the item.
        if (lines.isEmpty()) {
            QVERIFY(pageLines.isEmpty());
            return;
        }
        QCOMPARE(pageLines.size(), 1);
        QCOMPARE(SegmentLines(pageLines.first()), lines);
        for (const QSharedPointer<EditLineSegment> &segment : pageLines.first()->allLines)
            QCOMPARE(segment->width, width);
    }

    void DrawContentPaintsLikePaint()
    {
        const Page page = OpenPage(FilledSquare(QString()));
        const auto item = MakeItem(page.First());
        QImage image = WhiteImage();
        QPainter painter(&image);
        // DrawContent on a fresh painter must match paint()'s image pixel for pixel.
        item->DrawContent(&painter);
        painter.end();
        QCOMPARE(image, Paint(*item));
        CheckProbes(image, {{{30, 30}, Red}});
    }
};

// The moc output is included below because the Q_OBJECT test class is declared in this source
// file.
OFD_TEST_MAIN(TestOfdGraphicsPath)
#include "tst_ofdgraphicspath.moc"
