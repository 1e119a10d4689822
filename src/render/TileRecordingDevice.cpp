/*
 * Gives a QPainter a surface of a fixed pixel size that records what is painted instead of drawing
 * it. The first paintEngine call creates the engine, which writes into this device's own buffer.
 * TakeBuffer then moves the recording out. The metrics describe a 96 dpi, 32-bit surface.
 */
#include "render/TileRecordingDevice.h"

#include "render/TileRecordingEngine.h"

namespace {

const int RecordingDpi = 96;

} // namespace

TileRecordingDevice::TileRecordingDevice(int width, int height) : pixelWidth(width), pixelHeight(height)
{
    // Sized for a typical page, so recording rarely reallocates.
    buffer.commands.reserve(3072);
    buffer.paths.reserve(512);
    buffer.brushes.reserve(257);
    buffer.pens.reserve(257);
    buffer.transforms.reserve(512);
    buffer.clipPaths.reserve(64);
    buffer.opacities.reserve(64);
    buffer.width = width;
    buffer.height = height;
}

TileRecordingDevice::~TileRecordingDevice() = default;

// The engine is created on first use and kept for the device's lifetime, so every painter on this
// device appends to the same buffer.
QPaintEngine *TileRecordingDevice::paintEngine() const
{
    if (!engine)
        engine = std::make_unique<TileRecordingEngine>(const_cast<TileRenderCmdBuffer *>(&buffer));
    return engine.get();
}

TileRenderCmdBuffer TileRecordingDevice::TakeBuffer()
{
    // The engine holds a pointer to this member, so the member is reset in place to an empty
    // buffer (width and height 0) instead of being replaced, and that pointer stays valid.
    TileRenderCmdBuffer taken = std::move(buffer);
    buffer = TileRenderCmdBuffer();
    return taken;
}

int TileRecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return pixelWidth;
    case PdmHeight:
        return pixelHeight;
    case PdmWidthMM:
        // Millimetres come from pixels at 96 dpi: 960 pixels give 960 × 25.4 / 96 = 254 mm.
        return qRound(pixelWidth * 25.4 / RecordingDpi);
    case PdmHeightMM:
        return qRound(pixelHeight * 25.4 / RecordingDpi);
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return RecordingDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}
