/*
 * Implements a paint device whose engine accepts every call and draws nothing, and whose metrics
 * come from an empty QPicture. A painter opened on it gets the discarding engine from paintEngine,
 * so state changes and draws cost only the painter's own work. Sizes, depth and resolution still
 * match what a pass on a QPicture would read.
 */
#include "render/MeasurePaintDevice.h"

#include <QPaintEngine>
#include <QPicture>

namespace {

// Takes every feature, so the painter hands each call over as it is, and draws nothing.
class DiscardingPaintEngine : public QPaintEngine
{
public:
    // With every feature claimed, QPainter does not emulate any feature through another engine, so
    // each call reaches this engine as it was made.
    DiscardingPaintEngine() : QPaintEngine(AllFeatures) {}

    // begin always succeeds, so a painter opened on the device is active.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawRects(const QRect *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    // Neither a recorder nor a printer to the code that asks.
    Type type() const override { return Type(User + 1); }
};

} // namespace

// The device owns its engine for its whole life, and paintEngine hands out only the raw pointer.
MeasurePaintDevice::MeasurePaintDevice() : engine(std::make_unique<DiscardingPaintEngine>())
{
}

MeasurePaintDevice::~MeasurePaintDevice() = default;

QPaintEngine *MeasurePaintDevice::paintEngine() const
{
    return engine.get();
}

int MeasurePaintDevice::metric(PaintDeviceMetric metric) const
{
    // An empty picture answers from the process's current resolution each time.
    static const QPicture reference;
    switch (metric) {
    case PdmWidth:
        return reference.width();
    case PdmHeight:
        return reference.height();
    case PdmWidthMM:
        return reference.widthMM();
    case PdmHeightMM:
        return reference.heightMM();
    case PdmNumColors:
        return reference.colorCount();
    case PdmDepth:
        return reference.depth();
    case PdmDpiX:
        return reference.logicalDpiX();
    case PdmDpiY:
        return reference.logicalDpiY();
    case PdmPhysicalDpiX:
        return reference.physicalDpiX();
    case PdmPhysicalDpiY:
        return reference.physicalDpiY();
    case PdmDevicePixelRatio:
        return reference.devicePixelRatio();
    case PdmDevicePixelRatioScaled:
        // This metric is the ratio times devicePixelRatioFScale, so fractional ratios survive the
        // integer return.
        return int(reference.devicePixelRatioF() * devicePixelRatioFScale());
    default:
        // Metrics not listed report 0.
        return 0;
    }
}
