#ifndef TILERECORDINGDEVICE_H
#define TILERECORDINGDEVICE_H

#include "render/TileRenderCmdBuffer.h"

#include <QPaintDevice>

#include <memory>

class TileRecordingEngine;

// A paint device of a tile's pixel size that records what is painted on it (at 96 dpi)
// into a command buffer. Used on the GUI thread; the buffer is then taken out and
// rasterised elsewhere. Give its painter TileRasterizer::PainterHints() first: hint
// changes are recorded as the hints they leave.
class TileRecordingDevice : public QPaintDevice
{
public:
    TileRecordingDevice(int width, int height);
    ~TileRecordingDevice() override;

    QPaintEngine *paintEngine() const override;
    // Moves the recording out once the painter has ended; the device is left empty.
    TileRenderCmdBuffer TakeBuffer();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int pixelWidth;
    int pixelHeight;
    TileRenderCmdBuffer buffer;
    mutable std::unique_ptr<TileRecordingEngine> engine;
};

#endif // TILERECORDINGDEVICE_H
