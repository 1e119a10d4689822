#ifndef MEASUREPAINTDEVICE_H
#define MEASUREPAINTDEVICE_H

#include <QPaintDevice>

#include <memory>

class QPaintEngine;

// A paint device that keeps nothing of what is painted on it, for passes that only
// measure. It answers every metric as an empty QPicture does, so a pass measures alike on
// either, without serialising each state change and draw call as a picture would.
class MeasurePaintDevice : public QPaintDevice
{
public:
    MeasurePaintDevice();
    ~MeasurePaintDevice() override;
    MeasurePaintDevice(const MeasurePaintDevice &) = delete;
    MeasurePaintDevice &operator=(const MeasurePaintDevice &) = delete;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const std::unique_ptr<QPaintEngine> engine;
};

#endif // MEASUREPAINTDEVICE_H
