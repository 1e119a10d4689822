/*
 * Tests colour parsing and conversion. OfdTypeColorSpace reads its ID, type and bit depth and
 * scales components to 0..255. OfdTypeColor reads Value, Alpha, ColorSpace and any shading or
 * pattern child, then turns the values into a QColor through a colour space. ToQColor caches its
 * result until Parse, assignment or InvalidateCache, so later calls ignore the space passed in. A
 * colour reaches its document's colour spaces only through a weakly held owner page item, and the
 * last test converts shared colours from many threads at once.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdPageItem.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeShading.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

#include <QBrush>
#include <QtConcurrent>

namespace {

// Parses raw XML into a node pointer for tests that build an element inline.
XmlNodePtr Element(const char *xml)
{
    return ParseXml(QByteArray(xml));
}

// Builds a colour space with only Type and BitsPerComponent set; these are the only fields the
// tests vary.
QSharedPointer<OfdTypeColorSpace> MakeColorSpace(const QString &type, int bits = 8)
{
    auto colorSpace = QSharedPointer<OfdTypeColorSpace>::create();
    colorSpace->Type = type;
    colorSpace->BitsPerComponent = bits;
    return colorSpace;
}

// A document with one CMYK colour space, ID 5.
class ColorSpaceDocument : public FakeFileManage
{
public:
    // Only ID 5 resolves, to an 8-bit CMYK space; every other ID gives null, so the owner test can
    // check a miss.
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) override
    {
        return id == 5 ? MakeColorSpace(QStringLiteral("CMYK")) : QSharedPointer<OfdTypeColorSpace>();
    }
};

} // namespace

Q_DECLARE_METATYPE(XmlNodePtr)

class TestOfdTypeColor : public QObject
{
    Q_OBJECT
private slots:
    void ColorSpaceParse_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("bits");
        // Absent or zero BitsPerComponent falls back to 8, and a non-numeric ID reads as 0. Type
        // is kept as written, lower case included.
        QTest::newRow("full") << R"(<ColorSpace ID="3" Type="CMYK" BitsPerComponent="16"/>)" << 3 << "CMYK" << 16;
        QTest::newRow("bits absent") << R"(<ColorSpace ID="4" Type="GRAY"/>)" << 4 << "GRAY" << 8;
        QTest::newRow("bits zero") << R"(<ColorSpace ID="4" Type="RGB" BitsPerComponent="0"/>)" << 4 << "RGB" << 8;
        QTest::newRow("not numbers") << R"(<ColorSpace ID="x" Type="rgb" BitsPerComponent="y"/>)" << 0 << "rgb" << 8;
    }

    void ColorSpaceParse()
    {
        QFETCH(QString, xml);
        QFETCH(int, id);
        QFETCH(QString, type);
        QFETCH(int, bits);
        OfdTypeColorSpace colorSpace;
        colorSpace.Parse(ParseXml(xml.toUtf8()));
        QCOMPARE(colorSpace.ID, id);
        QCOMPARE(colorSpace.Type, type);
        QCOMPARE(colorSpace.BitsPerComponent, bits);
    }

    void Normalization_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<float>("largest");
        QTest::addColumn<bool>("needed");
        // In each row the largest value the bit depth holds, 2^bits − 1, must map to 255 and 0
        // must stay 0. At 8 bits the range is already 0..255, so NeedsNormalization is false while
        // the call still returns the values unchanged.
        QTest::newRow("1 bit") << 1 << 1.0f << true;
        QTest::newRow("2 bits") << 2 << 3.0f << true;
        QTest::newRow("4 bits") << 4 << 15.0f << true;
        QTest::newRow("16 bits") << 16 << 65535.0f << true;
        QTest::newRow("8 bits") << 8 << 255.0f << false;
    }

    void Normalization()
    {
        QFETCH(int, bits);
        QFETCH(float, largest);
        QFETCH(bool, needed);
        const auto colorSpace = MakeColorSpace(QStringLiteral("RGB"), bits);
        QCOMPARE(colorSpace->NeedsNormalization(), needed);
        const QVector<float> normalized = colorSpace->NormalizeComponents({largest, 0});
        QCOMPARE(normalized.size(), 2);
        QCOMPARE(normalized.at(0), 255.0f);
        QCOMPARE(normalized.at(1), 0.0f);
    }

    void ToQColor_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("rgb") << R"(<FillColor Value="255 0 0"/>)" << "RGB" << 8 << QColor(255, 0, 0);
        QTest::newRow("rgb with alpha") << R"(<FillColor Value="255 0 0" Alpha="128"/>)" << "RGB" << 8
                                        << QColor(255, 0, 0, 128);
        // An Alpha above 255 is not kept: the expected colour is fully opaque.
        QTest::newRow("alpha above range") << R"(<FillColor Value="0 0 255" Alpha="300"/>)" << "RGB" << 8
                                           << QColor(0, 0, 255);
        // Components may be written in hexadecimal with a leading #, so #80 reads as 128.
        QTest::newRow("hexadecimal") << R"(<FillColor Value="#FF #80 0"/>)" << "RGB" << 8 << QColor(255, 128, 0);
        QTest::newRow("gray") << R"(<FillColor ColorSpace="2" Value="128"/>)" << "GRAY" << 8
                              << QColor(128, 128, 128);
        // CMYK 0 255 255 0 must come out as red: no cyan leaves full red, while full magenta and
        // full yellow remove green and blue.
        QTest::newRow("cmyk") << R"(<FillColor ColorSpace="2" Value="0 255 255 0"/>)" << "CMYK" << 8
                              << QColor(255, 0, 0);
        QTest::newRow("1 bit rgb") << R"(<FillColor Value="1 0 1"/>)" << "RGB" << 1 << QColor(255, 0, 255);
        QTest::newRow("16 bit rgb") << R"(<FillColor Value="0 65535 0"/>)" << "RGB" << 16 << QColor(0, 255, 0);
        // Type matching is case-sensitive. Lower-case rgb goes down the RGB path, and so does
        // lower-case gray, where one value is too few and gives black.
        QTest::newRow("lower-case type converts as rgb") << R"(<FillColor Value="0 0 255"/>)" << "rgb" << 8
                                                         << QColor(0, 0, 255);
        QTest::newRow("lower-case gray is rgb with too few values")
            << R"(<FillColor Value="128"/>)" << "gray" << 8 << QColor(0, 0, 0);
        // With no Value attribute the colour converts to opaque black.
        QTest::newRow("no value") << R"(<FillColor/>)" << "RGB" << 8 << QColor(0, 0, 0);
    }

    void ToQColor()
    {
        QFETCH(QString, xml);
        QFETCH(QString, type);
        QFETCH(int, bits);
        QFETCH(QColor, expected);
        OfdTypeColor color;
        color.Parse(ParseXml(xml.toUtf8()));
        QCOMPARE(color.ToQColor(*MakeColorSpace(type, bits)), expected);
        // ColorFromColorSpace must give the same result as the member function for every row.
        QCOMPARE(ColorFromColorSpace(color, *MakeColorSpace(type, bits)), expected);
    }

    void ParsedFields()
    {
        OfdTypeColor color;
        // An unparsed colour holds -1 as its colour space reference, while the non-numeric
        // attribute below parses to 0, so the two cases stay distinct. Alpha defaults to 255.
        QCOMPARE(color.ColorSpace, -1);
        color.Parse(Element(R"(<StrokeColor ColorSpace="7" Value="1 2.5 3" Alpha="9"/>)"));
        QCOMPARE(color.ColorSpace, 7);
        QCOMPARE(color.Value, QVector<float>({1, 2.5, 3}));
        QCOMPARE(color.Alpha, 9);
        OfdTypeColor bad;
        bad.Parse(Element(R"(<StrokeColor ColorSpace="abc"/>)"));
        QCOMPARE(bad.ColorSpace, 0);
        QCOMPARE(bad.Alpha, 255);
    }

    // The cache holds until Parse, assignment or InvalidateCache clears it.
    void CacheAndInvalidation()
    {
        OfdTypeColor color;
        color.Parse(Element(R"(<FillColor Value="10 20 30"/>)"));
        QCOMPARE(color.ToQColor(*MakeColorSpace(QStringLiteral("RGB"))), QColor(10, 20, 30));
        // The CMYK space is ignored here because the RGB result is already cached.
        QCOMPARE(color.ToQColor(*MakeColorSpace(QStringLiteral("CMYK"))), QColor(10, 20, 30));
        color.InvalidateCache();
        // After invalidation, the GRAY space uses only the first value, 10, for all three
        // channels.
        QCOMPARE(color.ToQColor(*MakeColorSpace(QStringLiteral("GRAY"))), QColor(10, 10, 10));
        OfdTypeColor other;
        other.Parse(Element(R"(<FillColor Value="1 2 3"/>)"));
        // Assignment drops the cached 10 20 30, so the new values are converted.
        color = other;
        QCOMPARE(color.ToQColor(*MakeColorSpace(QStringLiteral("RGB"))), QColor(1, 2, 3));
    }

    void ShadingOrPatternOnlyWithoutComponents_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("shadingType");
        // Axial is type 1, radial type 2, and both Gouraud forms type 3. A shading counts only
        // when the colour has no Value, no ColorSpace and no Pattern, and axial is preferred over
        // radial whatever their order.
        QTest::newRow("axial") << R"(<FillColor><AxialShd><Segment/></AxialShd></FillColor>)" << 1;
        QTest::newRow("radial") << R"(<FillColor><RadialShd/></FillColor>)" << 2;
        QTest::newRow("gouraud") << R"(<FillColor><GouraudShd/></FillColor>)" << 3;
        QTest::newRow("lattice gouraud") << R"(<FillColor><LaGouraudShd/></FillColor>)" << 3;
        QTest::newRow("axial before radial") << R"(<FillColor><RadialShd/><AxialShd/></FillColor>)" << 1;
        QTest::newRow("prefixed") << R"(<ofd:FillColor xmlns:ofd="http://www.ofdspec.org/2016"><ofd:RadialShd/></ofd:FillColor>)"
                                  << 2;
        QTest::newRow("with value") << R"(<FillColor Value="0 0 0"><AxialShd/></FillColor>)" << 0;
        QTest::newRow("with colour space") << R"(<FillColor ColorSpace="4"><AxialShd/></FillColor>)" << 0;
        // Here a bare Pattern child makes HasPattern true even without CellContent, since no Value
        // competes with it.
        QTest::newRow("pattern wins") << R"(<FillColor><Pattern/><AxialShd/></FillColor>)" << 0;
        QTest::newRow("plain") << R"(<FillColor/>)" << 0;
    }

    void ShadingOrPatternOnlyWithoutComponents()
    {
        QFETCH(QString, xml);
        QFETCH(int, shadingType);
        OfdTypeColor color;
        color.Parse(ParseXml(xml.toUtf8()));
        QCOMPARE(color.HasShading(), shadingType != 0);
        // The expected HasPattern value is taken from whether the XML text mentions a Pattern
        // element.
        QCOMPARE(color.HasPattern(), xml.contains(QLatin1String("Pattern")));
        if (shadingType != 0)
            QCOMPARE(color.Shading->ShadingType, shadingType);
    }

    // Documents write a plain Value beside a pattern for readers without patterns; the
    // pattern paints. An empty pattern has nothing to paint and leaves the Value.
    void PatternWithACellWinsOverItsValue_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("pattern");
        QTest::newRow("value") << R"(<FillColor Value="0 0 0"><Pattern><CellContent/></Pattern></FillColor>)" << true;
        QTest::newRow("colour space")
            << R"(<FillColor ColorSpace="4" Value="0 0 0"><Pattern><CellContent/></Pattern></FillColor>)" << true;
        QTest::newRow("prefixed") << R"(<ofd:FillColor xmlns:ofd="http://www.ofdspec.org/2016" Value="0 0 0">)"
                                     R"(<ofd:Pattern><ofd:CellContent/></ofd:Pattern></ofd:FillColor>)"
                                  << true;
        // With a Value present, a Pattern lacking CellContent is dropped and the plain colour is
        // used.
        QTest::newRow("empty pattern") << R"(<FillColor Value="0 0 0"><Pattern/></FillColor>)" << false;
    }

    void PatternWithACellWinsOverItsValue()
    {
        QFETCH(QString, xml);
        QFETCH(bool, pattern);
        OfdTypeColor color;
        color.Parse(ParseXml(xml.toUtf8()));
        QCOMPARE(color.HasPattern(), pattern);
        QVERIFY(!color.HasShading());
        // Value is kept in every row, even when the pattern paints.
        QCOMPARE(color.Value, (QVector<float>{0, 0, 0}));
    }

    void ShadingBrushThroughTheColor()
    {
        OfdTypeColor color;
        // Without a shading no brush is made and a null pointer comes back.
        QVERIFY(!color.CreateShadingBrush(QRectF(0, 0, 10, 10)));
        color.Parse(Element(R"(<FillColor><AxialShd EndPoint="10 0"><Segment Position="0" Value="0 0 0"/>)"
                            R"(<Segment Position="1" Value="255 255 255"/></AxialShd></FillColor>)"));
        // An axial shading with two segments over the given rectangle yields a linear gradient
        // brush, owned by the caller through unique_ptr.
        const std::unique_ptr<QBrush> brush = color.CreateShadingBrush(QRectF(0, 0, 10, 10));
        QVERIFY(brush);
        QCOMPARE(brush->style(), Qt::LinearGradientPattern);
    }

    void CopyAndAssignment()
    {
        OfdTypeColor shaded;
        shaded.Parse(Element(R"(<FillColor><AxialShd/></FillColor>)"));
        const auto owner = QSharedPointer<OfdPageItem>::create();
        shaded.SetOwner(owner);
        OfdTypeColor plain;
        plain.Parse(Element(R"(<FillColor ColorSpace="3" Value="1 2 3" Alpha="7"/>)"));

        // Copy construction keeps neither the shading nor the owner link.
        const OfdTypeColor copy(shaded);
        QVERIFY(!copy.HasShading());
        QVERIFY(copy.Owner.isNull());

        // Assignment copies ColorSpace, Value and Alpha but leaves the target's own shading and
        // owner in place.
        shaded = plain;
        QCOMPARE(shaded.ColorSpace, 3);
        QCOMPARE(shaded.Value, QVector<float>({1, 2, 3}));
        QCOMPARE(shaded.Alpha, 7);
        QVERIFY(shaded.HasShading());
        QCOMPARE(shaded.Owner.toStrongRef(), owner);
    }

    void OwnerLookups()
    {
        OfdTypeColor color;
        // With no owner, the page ID is 0 and colour space lookups give null.
        QCOMPARE(color.GetOwnerPageId(), 0);
        QVERIFY(!color.GetColorSpaceById(5));
        const auto document = FakeFileManage::Create<ColorSpaceDocument>();
        auto owner = QSharedPointer<OfdPageItem>::create();
        owner->SetFileManage(document);
        color.SetOwner(owner);
        // Lookups go from the owner to its file manage to GetColorSpace, so ID 5 finds the CMYK
        // space.
        QVERIFY(color.GetColorSpaceById(5));
        QVERIFY(color.GetColorSpaceById(5)->IsCmyk());
        QVERIFY(!color.GetColorSpaceById(6));
        // A plain OfdPageItem owner still reports page ID 0.
        QCOMPARE(color.GetOwnerPageId(), 0);
        owner.reset();
        // The colour holds its owner weakly, so once the last strong reference is reset, lookups
        // return null.
        QVERIFY(!color.GetColorSpaceById(5));
        color.Parse(Element(R"(<FillColor Value="0 255 0"/>)"));
        // Conversion with an explicit colour space needs no owner.
        QCOMPARE(color.ToQColor(*MakeColorSpace(QStringLiteral("RGB"))), QColor(0, 255, 0));
    }

    // Screen and tile painters convert the same colour at once.
    void ConcurrentConversion()
    {
        QVector<QSharedPointer<OfdTypeColor>> colors;
        for (int i = 0; i < 8; ++i) {
            auto color = QSharedPointer<OfdTypeColor>::create();
            color->Parse(ParseXml(QStringLiteral(R"(<FillColor Value="%1 0 0"/>)").arg(i).toUtf8()));
            colors.append(color);
        }
        const auto colorSpace = MakeColorSpace(QStringLiteral("RGB"));
        struct Round
        {
            int index;
            bool matches;
        };
        QVector<Round> rounds;
        // 4000 rounds are spread over the eight colours, and each round expects red equal to its
        // colour's index. For example, round 14 uses colour 6, first invalidates it because 14 is
        // a multiple of 7, and must still read (6, 0, 0).
        for (int i = 0; i < 4000; ++i)
            rounds.append({i, false});
        QtConcurrent::blockingMap(rounds, [&](Round &round) {
            OfdTypeColor &color = *colors.at(round.index % colors.size());
            // Clearing the cache while other threads read it makes fresh conversions run alongside
            // cached reads.
            if (round.index % 7 == 0)
                color.InvalidateCache();
            round.matches = color.ToQColor(*colorSpace) == QColor(round.index % colors.size(), 0, 0);
        });
        QVERIFY(std::all_of(rounds.begin(), rounds.end(), [](const Round &round) { return round.matches; }));
    }
};

OFD_TEST_MAIN(TestOfdTypeColor)
#include "tst_ofdtypecolor.moc"
