/*
 * Checks ZoomSliderScale's mapping between slider positions and zoom factors. The rows expect zoom
 * 1 at the middle of the slider range, a straight line from MinZoom to 1 on the lower half and
 * from 1 to MaxZoom on the upper half, and a mapping back that returns the same position. A slider
 * range that is empty or inverted keeps every position at zoom 1 and maps every zoom to the
 * range's midpoint.
 */
#include "core/ZoomSliderScale.h"
#include "support/TestMain.h"

#include <cmath>

class TestZoomSliderScale : public QObject
{
    Q_OBJECT
private slots:
    void MapsBothWays_data()
    {
        QTest::addColumn<double>("slider");
        QTest::addColumn<double>("zoom");
        QTest::newRow("middle") << 50.0 << 1.0;
        QTest::newRow("top") << 100.0 << 64.0;
        QTest::newRow("bottom") << 0.0 << 0.01;
        // 75 is halfway up the upper half, so the zoom is halfway from 1 to 64: (1 + 64) / 2 =
        // 32.5; likewise 25 gives (0.01 + 1) / 2 = 0.505.
        QTest::newRow("upper half") << 75.0 << 32.5;
        QTest::newRow("lower half") << 25.0 << 0.505;
    }
    void MapsBothWays()
    {
        QFETCH(double, slider);
        QFETCH(double, zoom);
        ZoomSliderScale scale;
        scale.SliderMin = 0;
        scale.SliderMax = 100;
        scale.MaxZoom = 64.0;
        scale.MinZoom = 0.01;
        QCOMPARE(scale.ZoomFromSlider(slider), zoom);
        QCOMPARE(scale.SliderFromZoom(scale.ZoomFromSlider(slider)), slider);
    }

    void EmptyRangeKeepsNaturalSize_data()
    {
        QTest::addColumn<double>("sliderMin");
        QTest::addColumn<double>("sliderMax");
        QTest::newRow("new scale") << 0.0 << 0.0;
        QTest::newRow("single position") << 10.0 << 10.0;
        // SliderMax below SliderMin counts as an empty range too.
        QTest::newRow("inverted") << 10.0 << 5.0;
    }
    void EmptyRangeKeepsNaturalSize()
    {
        QFETCH(double, sliderMin);
        QFETCH(double, sliderMax);
        ZoomSliderScale scale;
        scale.SliderMin = sliderMin;
        scale.SliderMax = sliderMax;
        scale.MaxZoom = 64.0;
        scale.MinZoom = 0.01;
        for (double value : {sliderMin - 1, sliderMin, sliderMax + 1})
            QCOMPARE(scale.ZoomFromSlider(value), 1.0);
        for (double zoom : {0.5, 1.0, 2.0}) {
            const double slider = scale.SliderFromZoom(zoom);
            QVERIFY(std::isfinite(slider));
            QCOMPARE(slider, (sliderMin + sliderMax) / 2);
        }
    }
};

OFD_TEST_MAIN(TestZoomSliderScale)
#include "tst_zoomsliderscale.moc"
