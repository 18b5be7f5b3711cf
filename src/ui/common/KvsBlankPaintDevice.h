#pragma once

// A paint device that draws nothing: a size and a resolution for a painter to lay a drawing out
// on, at a fraction of the cost of its pixels. A subclass gives the paint engine that notes what
// the drawing paints (its colours, its texts).

#include <QPaintDevice>
#include <QSize>

class KvsBlankPaintDevice : public QPaintDevice
{
public:
    // size in device pixels, dpi the pixels per inch a drawing's fonts and picture replays take.
    KvsBlankPaintDevice(const QSize &size, int dpi) : m_size(size), m_dpi(dpi) {}
    KvsBlankPaintDevice(const KvsBlankPaintDevice &) = delete;
    KvsBlankPaintDevice &operator=(const KvsBlankPaintDevice &) = delete;
    KvsBlankPaintDevice(KvsBlankPaintDevice &&) = delete;
    KvsBlankPaintDevice &operator=(KvsBlankPaintDevice &&) = delete;
    ~KvsBlankPaintDevice() override = default;

protected:
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
};
