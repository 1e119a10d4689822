/*
 * Exercises the shading types (axial, radial, Gouraud): parsing their XML into fields and
 * segments, then building a QBrush from them. Parsed hands ParseXml's node to Parse. CreateBrush
 * turns the stored millimetre geometry into a Qt gradient at the pixel density in force when the
 * brush is made, and DpiScope sets that density. Segment colours go through SegmentColor, which
 * needs an owner page item whose file manager resolves colour-space IDs; ColorSpaceDocument
 * supplies one. RedAt paints a brush into an image, so spread modes are checked by pixel values as
 * well as by enum.
 */
#include "core/DpiScope.h"
#include "core/XmlParseWrite.h"
#include "model/OfdPageItem.h"
#include "model/OfdTypeAxialShading.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeGouraudShading.h"
#include "model/OfdTypeRadialShading.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

namespace {

// Two segments running from black at position 0 to white at position 1, the default body for
// Axial.
const char *const TwoStops = R"(<Segment Position="0" Value="0 0 0"/><Segment Position="1" Value="255 255 255"/>)";
// Pixels in 10 mm at 96 dpi: 10 / 25.4 * 96, about 37.795. Coordinates in the markup are
// millimetres.
constexpr double PixelsPer10Mm = 960 / 25.4;

template <typename Shading>
QSharedPointer<Shading> Parsed(const QString &xml)
{
    // The shading is created before parsing so that a failed parse still returns an object whose
    // CreateBrush can be checked for a null result.
    auto shading = QSharedPointer<Shading>::create();
    shading->Parse(ParseXml(xml.toUtf8()));
    return shading;
}

// Wraps the attributes and segments in an AxialShd element. Passing an empty segments string gives
// a shading with no stops.
QSharedPointer<OfdTypeAxialShading> Axial(const QString &attributes, const QString &segments = TwoStops)
{
    return Parsed<OfdTypeAxialShading>(QStringLiteral("<AxialShd %1>%2</AxialShd>").arg(attributes, segments));
}

// Millimetre-to-pixel conversion at other densities goes through floating-point division, so exact
// QPointF equality is not used here.
bool Close(const QPointF &actual, const QPointF &expected)
{
    return qAbs(actual.x() - expected.x()) < 1e-6 && qAbs(actual.y() - expected.y()) < 1e-6;
}

// The red channel along the middle row of a 100 x 10 image filled with the brush.
int RedAt(const QBrush &brush, int x)
{
    // ARGB32 is cleared to transparent first, so pixels the brush leaves unpainted read as zero
    // red rather than as uninitialised memory.
    QImage image(100, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(image.rect(), brush);
    painter.end();
    return qRed(image.pixel(x, 5));
}

// A document with one CMYK colour space, ID 5.
class ColorSpaceDocument : public FakeFileManage
{
public:
    // Only ID 5 resolves; any other ID yields a null pointer, which SegmentColor_data uses to
    // check the fallback when the owner lacks a space.
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override
    {
        if (id != 5)
            return {};
        auto colorSpace = QSharedPointer<OfdTypeColorSpace>::create();
        colorSpace->Type = QStringLiteral("CMYK");
        return colorSpace;
    }
};

} // namespace

// Each slot checks one part of the shading model. The _data slots feed rows to the slot of the
// same name through QFETCH.
class TestOfdTypeShading : public QObject
{
    Q_OBJECT
private slots:
    void AxialGradient()
    {
        // StartPoint 0 0 and EndPoint 10 0 in millimetres; the final stop is expected at 10 mm in
        // pixels, i.e. (37.795, 0).
        const auto shading = Axial(QStringLiteral(R"(StartPoint="0 0" EndPoint="10 0")"));
        QCOMPARE(shading->ShadingType, int(OfdTypeShading::Axial));
        QCOMPARE(shading->Segments.size(), 2);
        const std::unique_ptr<QBrush> brush = shading->CreateBrush(QRectF(0, 0, 50, 10));
        QVERIFY(brush);
        QCOMPARE(brush->style(), Qt::LinearGradientPattern);
        const auto *gradient = static_cast<const QLinearGradient *>(brush->gradient());
        QCOMPARE(gradient->start(), QPointF(0, 0));
        QCOMPARE(gradient->finalStop(), QPointF(PixelsPer10Mm, 0));
        // LogicalMode means the gradient's points are in the painter's coordinates, not fractions
        // of the filled rectangle.
        QCOMPARE(gradient->coordinateMode(), QGradient::LogicalMode);
        QCOMPARE(gradient->stops().size(), 2);
        QCOMPARE(gradient->stops().at(0), QGradientStop(0, QColor(0, 0, 0)));
        QCOMPARE(gradient->stops().at(1), QGradientStop(1, QColor(255, 255, 255)));
    }

    // A page parsed under a print scope is painted on the screen, and the other way round.
    void BrushFollowsThePaintingDpi_data()
    {
        QTest::addColumn<double>("parseDpi");
        QTest::addColumn<double>("paintDpi");
        QTest::newRow("parsed at 300, painted at 96") << 300.0 << 96.0;
        QTest::newRow("parsed at 96, painted at 300") << 96.0 << 300.0;
    }

    // EndPoint 25.4 mm is one inch, so under paintDpi it must land exactly paintDpi pixels away,
    // whatever density was active during parsing.
    void BrushFollowsThePaintingDpi()
    {
        QFETCH(double, parseDpi);
        QFETCH(double, paintDpi);
        // Declared outside the inner block so the shadings outlive the parse-time DpiScope, which
        // is destroyed at the closing brace.
        QSharedPointer<OfdTypeAxialShading> axial;
        QSharedPointer<OfdTypeRadialShading> radial;
        {
            DpiScope scope(parseDpi);
            axial = Axial(QStringLiteral(R"(EndPoint="25.4 0")"));
            radial = Parsed<OfdTypeRadialShading>(
                QStringLiteral(R"(<RadialShd EndPoint="25.4 25.4" EndRadius="25.4">%1</RadialShd>)").arg(TwoStops));
        }
        // The second scope is active only now, when CreateBrush runs. A brush that converted at
        // parse time would show parseDpi instead.
        DpiScope scope(paintDpi);
        const std::unique_ptr<QBrush> axialBrush = axial->CreateBrush(QRectF(0, 0, 10, 10));
        QVERIFY(Close(static_cast<const QLinearGradient *>(axialBrush->gradient())->finalStop(), QPointF(paintDpi, 0)));
        const std::unique_ptr<QBrush> radialBrush = radial->CreateBrush(QRectF(0, 0, 10, 10));
        const auto *gradient = static_cast<const QRadialGradient *>(radialBrush->gradient());
        QVERIFY(Close(gradient->center(), QPointF(paintDpi, paintDpi)));
        // EndRadius 25.4 mm is one inch, so the radius equals paintDpi.
        QCOMPARE(gradient->radius(), paintDpi);
    }

    // Only the exact words Repeat and Reflect change the mode: a number or lower-case spelling
    // falls back to mode 0 and pad spread.
    void Extend_data()
    {
        QTest::addColumn<QString>("extend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("redBeyondTheEnd"); // at 1.25 of the gradient's length
        QTest::newRow("absent") << QString() << 0 << int(QGradient::PadSpread) << 255;
        QTest::newRow("Repeat") << "Repeat" << 1 << int(QGradient::RepeatSpread) << 64;
        QTest::newRow("Reflect") << "Reflect" << 2 << int(QGradient::ReflectSpread) << 191;
        QTest::newRow("number") << "1" << 0 << int(QGradient::PadSpread) << 255;
        QTest::newRow("lower case") << "repeat" << 0 << int(QGradient::PadSpread) << 255;
    }

    void Extend()
    {
        QFETCH(QString, extend);
        QFETCH(int, mode);
        QFETCH(int, spread);
        QFETCH(int, redBeyondTheEnd);
        // A null extend string leaves the attribute out entirely, which is the "absent" row.
        const QString extendAttribute = extend.isNull() ? QString() : QStringLiteral(R"(Extend="%1")").arg(extend);
        const auto shading = Axial(QStringLiteral(R"(EndPoint="10 0" %1)").arg(extendAttribute));
        QCOMPARE(shading->ExtendMode, mode);
        const std::unique_ptr<QBrush> brush = shading->CreateBrush(QRectF(0, 0, 100, 10));
        QCOMPARE(int(brush->gradient()->spread()), spread);
        // At pixel 19 the sample centre is 19.5 / 37.795, about 0.516 of the way from black to
        // white, so red is near 131 whatever the spread.
        QVERIFY(qAbs(RedAt(*brush, 19) - 131) <= 12);
        // At pixel 47 the fraction is 47.5 / 37.795, about 1.257. Pad stays white at 255; Repeat
        // wraps to 0.257, about 65; Reflect mirrors to 0.743, about 190. The tolerance of 12
        // absorbs rasterisation.
        QVERIFY2(qAbs(RedAt(*brush, qRound(1.25 * PixelsPer10Mm)) - redBeyondTheEnd) <= 12,
                 qPrintable(QString::number(RedAt(*brush, qRound(1.25 * PixelsPer10Mm)))));
    }

    void RadialGradient()
    {
        // StartRadius 0 gives a plain radial gradient: the centre and radius come from EndPoint
        // and EndRadius, and StartPoint is not used as a focal point.
        const auto plain = Parsed<OfdTypeRadialShading>(
            QStringLiteral(R"(<RadialShd StartPoint="1 1" StartRadius="0" EndPoint="10 10" EndRadius="5">%1</RadialShd>)")
                .arg(TwoStops));
        QCOMPARE(plain->ShadingType, int(OfdTypeShading::Radial));
        std::unique_ptr<QBrush> brush = plain->CreateBrush(QRectF(0, 0, 10, 10));
        QCOMPARE(brush->style(), Qt::RadialGradientPattern);
        auto gradient = static_cast<const QRadialGradient *>(brush->gradient());
        QCOMPARE(gradient->center(), QPointF(PixelsPer10Mm, PixelsPer10Mm));
        QCOMPARE(gradient->focalPoint(), gradient->center());
        // EndRadius 5 mm is half of 10 mm, so half of PixelsPer10Mm.
        QCOMPARE(gradient->radius(), PixelsPer10Mm / 2);
        QCOMPARE(gradient->stops().size(), 2);

        // A nonzero StartRadius makes a two-circle shading. Qt has only a focal point and a focal
        // radius, so StartPoint and StartRadius become those.
        const auto focal = Parsed<OfdTypeRadialShading>(
            QStringLiteral(R"(<RadialShd StartPoint="1 2" StartRadius="2" EndPoint="10 10" EndRadius="5" Extend="Reflect">%1</RadialShd>)")
                .arg(TwoStops));
        // ignoreMessage fails the test if this exact debug message is not emitted, so the warning
        // for the focal approximation is itself checked.
        QTest::ignoreMessage(QtDebugMsg, "[RadialShd Warning] Two-circle radial gradient detected (StartRadius= 2 "
                                         "mm). Qt uses focal point approximation which may differ from OFD standard.");
        brush = focal->CreateBrush(QRectF(0, 0, 10, 10));
        gradient = static_cast<const QRadialGradient *>(brush->gradient());
        // StartPoint 1 2 mm gives one tenth and one fifth of the 10 mm pixel length.
        QCOMPARE(gradient->focalPoint(), QPointF(PixelsPer10Mm / 10, PixelsPer10Mm / 5));
        QVERIFY(qAbs(gradient->focalRadius() - PixelsPer10Mm / 5) < 1e-5);
        QCOMPARE(gradient->spread(), QGradient::ReflectSpread);
    }

    // With MapMode set, gradient points are shifted by the negated top-left of the rectangle
    // passed to CreateBrush. At the origin, mapped and unmapped brushes agree.
    void MapMode()
    {
        const auto mapped = Axial(QStringLiteral(R"(StartPoint="10 0" EndPoint="20 0" MapMode="true")"));
        QVERIFY(mapped->MapMode);
        const auto unmapped = Axial(QStringLiteral(R"(StartPoint="10 0" EndPoint="20 0")"));
        const auto stopsOf = [](const std::unique_ptr<QBrush> &brush) {
            const auto *gradient = static_cast<const QLinearGradient *>(brush->gradient());
            return qMakePair(gradient->start(), gradient->finalStop());
        };
        QCOMPARE(stopsOf(mapped->CreateBrush(QRectF(0, 0, 80, 10))),
                 stopsOf(unmapped->CreateBrush(QRectF(0, 0, 80, 10))));
        // StartPoint x = 10 mm is 37.795 px, minus the rectangle's x of 5; y is 0 minus 6.
        QCOMPARE(stopsOf(mapped->CreateBrush(QRectF(5, 6, 80, 10))).first, QPointF(PixelsPer10Mm - 5, -6));

        const auto radial = Parsed<OfdTypeRadialShading>(
            QStringLiteral(R"(<RadialShd EndPoint="10 10" EndRadius="5" MapMode="TRUE">%1</RadialShd>)").arg(TwoStops));
        const std::unique_ptr<QBrush> brush = radial->CreateBrush(QRectF(5, 6, 80, 10));
        QCOMPARE(static_cast<const QRadialGradient *>(brush->gradient())->center(),
                 QPointF(PixelsPer10Mm - 5, PixelsPer10Mm - 6));
    }

    // A Color child supplies a segment's colour only when the segment has no Value of its own;
    // then the child's ColorSpace, Alpha and Value replace the segment's. Non-Segment children
    // such as Point are not counted.
    void Segments()
    {
        const auto shading = Axial(
            QStringLiteral(R"(EndPoint="10 0")"),
            QStringLiteral(R"(<Segment Position="0.25" ColorSpace="3" Alpha="200" Value="1 2 3"><Color Value="9 9 9" Alpha="10"/></Segment>)"
                           R"(<Segment Position="x" Alpha="99"><Color ColorSpace="5" Alpha="20" Value="4 5 6 7"/></Segment>)"
                           R"(<Segment Alpha="99"><Color Value="8"/></Segment><Point/>)"));
        QCOMPARE(shading->Segments.size(), 3);
        // The segment's own Value is present, so the child's Value 9 9 9 and Alpha 10 are ignored.
        const ShadingSegment &own = *shading->Segments.at(0);
        QCOMPARE(own.Position, 0.25);
        QCOMPARE(own.ColorSpace, 3);
        QCOMPARE(own.Alpha, 200);
        QCOMPARE(own.Value, QVector<float>({1, 2, 3}));
        const ShadingSegment &fromColor = *shading->Segments.at(1);
        // An unreadable Position "x" reads as 0.
        QCOMPARE(fromColor.Position, 0.0);
        QCOMPARE(fromColor.ColorSpace, 5);
        QCOMPARE(fromColor.Alpha, 20);
        QCOMPARE(fromColor.Value, QVector<float>({4, 5, 6, 7}));
        const ShadingSegment &keeps = *shading->Segments.at(2);
        // The child sets no Alpha, so the segment's 99 stays, and the colour space stays at its
        // default of 0.
        QCOMPARE(keeps.ColorSpace, 0);
        QCOMPARE(keeps.Alpha, 99);
        QCOMPARE(keeps.Value, QVector<float>({8}));
    }

    void SegmentColor_data()
    {
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<int>("colorSpace");
        QTest::addColumn<QVector<float>>("value");
        QTest::addColumn<QColor>("expected");
        // With fewer than three values the colour is black, keeping only the segment's alpha of
        // 77.
        QTest::newRow("two values, no owner") << false << 0 << QVector<float>({200, 100}) << QColor(0, 0, 0, 77);
        // Without an owner no colour space can be resolved, so the values are read as RGB,
        // truncated (12.9 becomes 12).
        QTest::newRow("rgb truncated, no owner") << false << 5 << QVector<float>({12.9f, 0, 255}) << QColor(12, 0, 255, 77);
        // Components are clamped to 0 to 255 after truncation: 300 becomes 255 and -4 becomes 0.
        QTest::newRow("out of range, no owner") << false << 0 << QVector<float>({300, -4, 1}) << QColor(255, 0, 1, 77);
        // The owner's file manager resolves ID 5 to CMYK, and C=0, M=255, Y=255, K=0 gives pure
        // red.
        QTest::newRow("owner colour space") << true << 5 << QVector<float>({0, 255, 255, 0}) << QColor(255, 0, 0, 77);
        // ID 4 is unknown to ColorSpaceDocument, so the first three values are used as RGB and the
        // fourth is dropped.
        QTest::newRow("owner without that space") << true << 4 << QVector<float>({1, 2, 3, 4}) << QColor(1, 2, 3, 77);
    }

    void SegmentColor()
    {
        QFETCH(bool, withOwner);
        QFETCH(int, colorSpace);
        QFETCH(QVector<float>, value);
        QFETCH(QColor, expected);
        ShadingSegment segment;
        segment.ColorSpace = colorSpace;
        segment.Value = value;
        segment.Alpha = 77;
        // The document is created even without an owner so both branches build the same fixtures;
        // only the owner makes it reachable from SegmentColor.
        const auto document = FakeFileManage::Create<ColorSpaceDocument>();
        QSharedPointer<OfdPageItem> owner;
        if (withOwner) {
            owner = QSharedPointer<OfdPageItem>::create();
            owner->SetFileManage(document);
        }
        QCOMPARE(OfdTypeShading::SegmentColor(segment, owner), expected);
    }

    // The same segment yields different stop colours depending on whether SetOwner has been
    // called, so the owner is consulted when CreateBrush runs, not at parse.
    void StopsColouredThroughTheOwner()
    {
        const auto shading = Axial(QStringLiteral(R"(EndPoint="10 0")"),
                                   QStringLiteral(R"(<Segment Position="0" ColorSpace="5" Value="0 255 255 0"/>)"));
        const std::unique_ptr<QBrush> ownerless = shading->CreateBrush(QRectF(0, 0, 10, 10));
        // Without an owner the four CMYK values are read as RGB; with no Alpha the stop is opaque.
        QCOMPARE(ownerless->gradient()->stops().at(0).second, QColor(0, 255, 255));
        const auto document = FakeFileManage::Create<ColorSpaceDocument>();
        auto owner = QSharedPointer<OfdPageItem>::create();
        owner->SetFileManage(document);
        // SetOwner is called after Parse, so an owner can be attached at any time before building
        // the brush.
        shading->SetOwner(owner);
        const std::unique_ptr<QBrush> owned = shading->CreateBrush(QRectF(0, 0, 10, 10));
        QCOMPARE(owned->gradient()->stops().at(0).second, QColor(255, 0, 0));
    }

    // Only the segments are used: the brush is a linear gradient across the rectangle's diagonal,
    // from its top-left (2, 3) to its bottom-right (42, 23).
    void Gouraud()
    {
        const auto shading = Parsed<OfdTypeGouraudShading>(
            QStringLiteral(R"(<GouraudShd Extend="Repeat"><Segment Position="0" Alpha="10" Value="10 20"/>)"
                           R"(<Segment Position="1" Value="300.7 40.9 50"/></GouraudShd>)"));
        QCOMPARE(shading->ShadingType, int(OfdTypeShading::Gouraud));
        const std::unique_ptr<QBrush> brush = shading->CreateBrush(QRectF(2, 3, 40, 20));
        QVERIFY(brush);
        const auto *gradient = static_cast<const QLinearGradient *>(brush->gradient());
        QCOMPARE(gradient->start(), QPointF(2, 3));
        QCOMPARE(gradient->finalStop(), QPointF(42, 23));
        // Extend="Repeat" is parsed but the Gouraud brush still pads.
        QCOMPARE(gradient->spread(), QGradient::PadSpread);
        // Here a two-value segment is padded with 0 for blue rather than turned black as in
        // SegmentColor; the expected colours are opaque even though the first segment sets Alpha
        // 10.
        QCOMPARE(gradient->stops().at(0).second, QColor(10, 20, 0));
        // 300.7 clamps to 255 and 40.9 truncates to 40.
        QCOMPARE(gradient->stops().at(1).second, QColor(255, 40, 50));
    }

    // Each shading type returns a null brush when it has no usable segments, including when the
    // markup does not parse at all.
    void NoSegmentsNoBrush()
    {
        const QRectF rect(0, 0, 10, 10);
        QVERIFY(!Parsed<OfdTypeGouraudShading>(
                     QStringLiteral(R"(<GouraudShd><Point X="0" Y="0"/><Point X="1" Y="1"/></GouraudShd>)"))
                     ->CreateBrush(rect));
        QVERIFY(!Axial(QStringLiteral(R"(EndPoint="10 0")"), QString())->CreateBrush(rect));
        QVERIFY(!Parsed<OfdTypeRadialShading>(QStringLiteral("<RadialShd/>"))->CreateBrush(rect));
        QVERIFY(!Parsed<OfdTypeRadialShading>(QStringLiteral("not xml"))->CreateBrush(rect));
    }

    // Unreadable numbers become 0: "a 3" gives StartX 0 and StartY 3, and a single-number "7"
    // gives EndX 7 and EndY 0.
    void BadNumbers()
    {
        const auto shading = Axial(QStringLiteral(R"(StartPoint="a 3" EndPoint="7" MapMode="1")"),
                                   QStringLiteral(R"(<Segment Position="2" Value="1 1 1"/><Segment Position="-1" Value="1 1 1"/>)"
                                                  R"(<Segment Position="0.5" Alpha="900" Value="0 0 0"/>)"));
        QCOMPARE(shading->StartX, 0.0);
        QCOMPARE(shading->StartY, 3.0);
        QCOMPARE(shading->EndX, 7.0);
        QCOMPARE(shading->EndY, 0.0);
        QVERIFY(shading->MapMode);
        // Alpha 900 is clamped to 255.
        QCOMPARE(shading->Segments.at(2)->Alpha, 255);
        const std::unique_ptr<QBrush> brush = shading->CreateBrush(QRectF(0, 0, 10, 10));
        // Positions outside 0 to 1 (2 and -1) are dropped when building stops, leaving only the
        // segment at 0.5.
        QCOMPARE(brush->gradient()->stops().size(), 1);
        QCOMPARE(brush->gradient()->stops().at(0).first, 0.5);

        // Unreadable radii become 0, which is also the plain-radial case with no focal circle.
        const auto radial = Parsed<OfdTypeRadialShading>(
            QStringLiteral(R"(<RadialShd StartRadius="x" EndRadius="y"/>)"));
        QCOMPARE(radial->StartRadius, 0.0);
        QCOMPARE(radial->EndRadius, 0.0);
    }
};

OFD_TEST_MAIN(TestOfdTypeShading)
#include "tst_ofdtypeshading.moc"
